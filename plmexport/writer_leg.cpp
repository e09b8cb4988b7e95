#include "plmexport/writer_leg.h"

#include "plmexport/export_options.h"
#include "plmexport/export_state.h"
#include "plmexport/run_files.h"
#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/child_process.h"
#include "runtime/earlier_output.h"
#include "runtime/file_register.h"
#include "runtime/leg_scripts.h"
#include "runtime/progress.h"
#include "runtime/string_list.h"
#include "runtime/text_utils.h"

namespace {

constexpr const char* dropped_with_value[] = {"progress_file", "write_assembly_script", "zpart"};
constexpr const char* dropped[] = {
    "disable_points", "disable_wireframe", "disable_surfaces", "disable_solids", "disable_axes",
    "read_pmi",       "noshow",            "body_names",       "convert_curves", "convert_conics",
    "convert_cylinder", "convert_cone",    "convert_torus",    "large_assy_process_catia",
    "large_assy_process", "struct_read",   "autorun"};

// The words of the writer's command line.
string_list writer_words(const std::string& script, const std::string& output_path) {
  string_list words;
  string_list_append(words, script);
  string_list_append(words, g_export.expected_gco_file);
  string_list_append(words, "-o");
  string_list_append(words, output_path);
  string_list_append(words, "noheader");
  string_list_append(words, "nofooter");
  string_list_append(words, "nooptions");
  if (!g_progress.progress_xml) string_list_append(words, "noprogress_xml");
  // The configuration file's words come first, as if given before the command line's;
  // each list is filtered on its own, so that a word dropped with the word after it
  // never takes the first word of the other list.
  const option_word_lists options = export_option_words(g_export.args);
  for (const std::vector<std::string>* list : {&options.config, &options.command_line}) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      switch (filter_writer_option((*list)[i])) {
        case 0: string_list_append(words, (*list)[i]); break;
        case 2: ++i; break;
        default: break;
      }
    }
  }
  for (const std::string& option : options.joined())
    if (option == "large_assy_process") string_list_append(words, "disable_scale_mirror");
  if (!g_progress.path.empty()) {
    string_list_append(words, "-catia6");
    string_list_append(words, "-append_progress");
    string_list_append(words, g_progress.path);
  }
  return words;
}

// Deletes the GCO file once the writer had its turn, unless QL_LEAVE_GCO asks to keep it.
void delete_gco_file() {
  if (!port::get_env("QL_LEAVE_GCO") && port::is_removable(g_export.expected_gco_file) &&
      may_remove_run_file(g_export.expected_gco_file, run_role::gco)) {
    msg_info("Delete %s\n", g_export.expected_gco_file.c_str());
    port::remove_file(g_export.expected_gco_file);
  }
}

// No JT file came from the writer.
int writer_failed() {
  msg_error("Failed to create output file : JT\n");
  g_completion.completion_code = 15;
  return 0;
}

}  // namespace

int filter_writer_option(const std::string& word) {
  for (const char* k : dropped_with_value)
    if (equal_nocase(word, k)) return 2;
  for (const char* k : dropped)
    if (equal_nocase(word, k)) return 1;
  return 0;
}

std::string find_writer_script(const std::string& program_path) {
  return find_program_script(program_path, "lxwriter", inst_join::always_separator);
}

int run_writer(const std::string& program_path, const std::string& output_path) {
  if (g_export.expected_gco_file.empty()) {
    msg_error("No lxf file\n");
    g_completion.completion_code = 13;
    return 0;
  }
  const std::optional<std::string> script =
      readable_program_script(program_path, "lxwriter", inst_join::always_separator);
  const std::string role(run_role::output);
  if (!script) {
    // No writer, no JT file: what an earlier run left at the output path goes, as on the
    // other roads on which no JT file comes from lxwriter.
    clear_output({output_path}, role);
    g_completion.completion_code = 14;
    return 0;
  }
  // The JT file at the output path must be lxwriter's own: what an earlier run left there
  // goes first, and an output path that names another file of the run (a JT template,
  // the connection, progress or GCO file ...) is never handed to the writer.
  if (!clear_output({output_path}, role) || !may_write_run_file(output_path, role)) {
    release_refused_output(output_path);
    return writer_failed();
  }

  const child_end end = progress_handover(writer_words(*script, output_path), delete_gco_file);
  // Only a regular file that holds something is a JT file: an empty one, a folder or a
  // device at the output path is no output.
  const bool output_exists = port::regular_file_size(output_path).value_or(0) > 0 && file_readable(output_path);
  if (end.result == 0) {
    msg_info("End sub-process - okay\n");
    if (output_exists) return 1;
  } else {
    msg_info("End sub-process - exit %d\n", end.result);
    // A writer that died by a signal left at most part of a JT file.
    if (!end.killed() && output_exists) {
      if (g_completion.completion_code < 3) g_completion.completion_code += 2;
      return 1;
    }
  }
  // What the writer left at the output path is no JT file (part of one, an empty file);
  // a folder or a device stays.
  clear_output({output_path}, role);
  return writer_failed();
}

#include "plmexport/writer_leg.h"

#include "plmexport/export_state.h"
#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/child_process.h"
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

bool is_absolute(const std::string& path) {
  if (path.empty()) return false;
  if (port::is_separator(path[0])) return true;
  return port::path_sep == '\\' && path.size() > 1 && path[1] == ':';
}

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
  const std::vector<std::string>& args = g_export.args;
  for (std::size_t i = 4; i < args.size(); ++i) {
    switch (filter_writer_option(args[i])) {
      case 0: string_list_append(words, args[i]); break;
      case 2: ++i; break;
      default: break;
    }
  }
  for (std::size_t i = 4; i < args.size(); ++i)
    if (args[i] == "large_assy_process") string_list_append(words, "disable_scale_mirror");
  if (!g_progress.path.empty()) {
    string_list_append(words, "-catia6");
    string_list_append(words, "-append_progress");
    string_list_append(words, g_progress.path);
  }
  return words;
}

// Deletes the GCO file once the writer had its turn, unless QL_LEAVE_GCO asks to keep it.
void delete_gco_file() {
  if (!port::get_env("QL_LEAVE_GCO") && port::path_exists(g_export.expected_gco_file)) {
    msg_info("Delete %s\n", g_export.expected_gco_file.c_str());
    port::remove_file(g_export.expected_gco_file);
  }
}

// Lends the progress file to the child and takes it back afterwards.
int run_with_progress_handover(const std::string& command_line) {
  close_progress_stream();
  const int exit_code = run_process(command_line);
  delete_gco_file();
  if (g_progress.progress_xml) drop_child_closing_tags();
  if (!port::path_exists(g_progress.path)) {
    msg_error("_reopenProgress - failed !\n");
  } else if (reopen_progress_file() != 0) {
    msg_error("failed to open file [%s] to append\n", g_progress.path.c_str());
    msg_error("_reopenProgress - failed !\n");
  }
  return exit_code;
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
  if (program_path.empty()) {
    msg_error("Failed to generate lxwriter exe name from [%s]\n", "NULL");
    g_completion.write_status += 1;
    return std::string();
  }
  std::string dir;
  if (auto inst = port::get_env("QL_INST")) {
    dir = *inst + port::path_sep + "bin" + port::path_sep;
  } else if (auto lib = port::get_env("QLX_LOAD_LIB")) {
    dir = *lib + port::path_sep;
  } else {
    const std::size_t sep = port::last_separator(program_path);
    const std::string program_dir = sep == std::string::npos ? std::string() : program_path.substr(0, sep);
    // A program started by its full path names its folder itself.
    if (!program_dir.empty() && is_absolute(program_dir)) {
      dir = program_dir + port::path_sep;
    } else {
      dir = port::current_directory() + port::path_sep;
      if (!program_dir.empty()) dir += program_dir + port::path_sep;
    }
  }
  const std::string script = dir + "lxwriter.cmd";
  msg_info("Running lxwriter from [%s]\n", script.c_str());
  return script;
}

int run_writer(const std::string& program_path, const std::string& output_path) {
  if (g_export.expected_gco_file.empty()) {
    msg_error("No lxf file\n");
    g_completion.completion_code = 13;
    return 0;
  }
  const std::string script = find_writer_script(program_path);
  if (!file_readable(script)) {
    msg_error("lxwriter.cmd : %s does not exists\n", script.c_str());
    g_completion.completion_code = 14;
    return 0;
  }
  const string_list words = writer_words(script, output_path);
  msg_info("Start sub-process ... \n");
  const std::string command_line = string_list_join_quoted(words, " ").value_or("");
  msg_info("CMD LINE : %s\n", command_line.c_str());

  int exit_code = 0;
  if (const std::optional<std::size_t> refused = first_refused_word(words.items)) {
    report_refused_word(*refused);
    exit_code = refused_command_result;
    delete_gco_file();
  } else {
    exit_code = run_with_progress_handover(command_line);
  }

  const bool output_exists = file_readable(output_path) != 0;
  if (exit_code == 0) {
    msg_info("End sub-process - okay\n");
    if (output_exists) return 1;
  } else {
    msg_info("End sub-process - exit %d\n", exit_code);
    if (output_exists) {
      if (g_completion.completion_code < 3) g_completion.completion_code += 2;
      return 1;
    }
  }
  msg_error("Failed to create output file : JT\n");
  g_completion.completion_code = 15;
  return 0;
}

/*
 * Runs the read leg of a plmimport run. It names the GCO file in a temporary folder, clears
 * whatever an earlier run left under its names, starts the lxreader script on the input, and
 * checks that the GCO file appeared. Outcomes go to g_completion (completion code, read and write
 * status) and to g_import.gco_file, which the write leg reads. read_jt_leg is the entry point and
 * must set gco_file before run_reader, because reader_words passes that name to the script.
 */
#include "plmimport/read_leg.h"

#include "plmimport/import_options.h"
#include "plmimport/import_state.h"
#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/child_process.h"
#include "runtime/earlier_output.h"
#include "runtime/file_register.h"
#include "runtime/leg_scripts.h"
#include "runtime/progress.h"
#include "runtime/string_list.h"
#include "runtime/temp_dir.h"
#include "runtime/text_utils.h"

namespace {

string_list reader_words(const std::string& script, const std::string& input_path) {
  string_list words;
  // Fixed order: script, input file, GCO file, then noheader, nofooter and nooptions.
  for (const std::string& w : {script, input_path, g_import.gco_file, std::string("noheader"),
                               std::string("nofooter"), std::string("nooptions")})
    string_list_append(words, w);
  if (!g_progress.progress_xml) string_list_append(words, "noprogress_xml");
  // Each list is filtered on its own: a word dropped with the word after it never takes
  // the first word of the other list.
  const option_word_lists options = import_option_words(g_import.args);
  // Config-file options come before command-line options.
  for (const std::vector<std::string>* list : {&options.config, &options.command_line})
    for (const std::string& option : reader_options(*list)) string_list_append(words, option);
  // The reader gets the run's progress file so it writes to the same one.
  if (!g_progress.path.empty()) {
    string_list_append(words, "append_progress_file");
    string_list_append(words, g_progress.path);
  }
  return words;
}

}  // namespace

std::string gco_file_name(const std::string& temp_dir, const std::string& input_path, char sep) {
  return temp_dir + sep + port::base_name(input_path, sep) + ".gco";
}

std::string gco_directory() {
  // QLX_TEMP_DIR wins over TEMP, and either is returned as given. Otherwise the found folder loses
  // its trailing separator unless it is a single character, so a root like "/" survives.
  for (const char* variable : {"QLX_TEMP_DIR", "TEMP"})
    if (std::optional<std::string> dir = temp_variable(variable)) return *dir;
  std::string dir = find_temp_dir();
  if (dir.size() > 1) dir = port::without_trailing_separator(dir);
  return dir;
}

std::string find_reader_script(const std::string& program_path) {
  return find_program_script(program_path, "lxreader", inst_join::separator_if_missing);
}

// Drops progress_file together with the word after it, and drops show_axis_system. It adds
// dim2_pmi after any word containing "read_pmi". For example, {"read_pmi_line", "progress_file",
// "p.xml", "fine_facets"} gives {"read_pmi_line", "dim2_pmi", "fine_facets"}. The drops ignore
// case, but the read_pmi test does not.
std::vector<std::string> reader_options(const std::vector<std::string>& words) {
  std::vector<std::string> options;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (equal_nocase(word, "progress_file")) {
      ++i;
      continue;
    }
    if (equal_nocase(word, "show_axis_system")) continue;
    options.push_back(word);
    if (word.find("read_pmi") != std::string::npos) options.push_back("dim2_pmi");
  }
  return options;
}

int run_reader(const std::string& program_path, const std::string& input_path) {
  // Codes used here: 13 for no input file, 14 for no readable script, 15 for no usable GCO file.
  // The function returns 1 only when the reader's output may be used.
  if (input_path.empty()) {
    msg_error("No jt file\n");
    g_completion.completion_code = 13;
    return 0;
  }
  const std::optional<std::string> script =
      readable_program_script(program_path, "lxreader", inst_join::separator_if_missing);
  if (!script) {
    g_completion.completion_code = 14;
    return 0;
  }
  const child_end end = progress_handover(reader_words(*script, input_path));
  if (end.result == 0) {
    msg_info("End sub-process - okay\n");
    return 1;
  }
  msg_info("End sub-process - exit %d\n", end.result);
  // A reader that died by a signal has written nothing usable, whatever it left.
  if (end.killed()) clear_output(gco_file_forms(g_import.gco_file), std::string(run_role::gco));
  else if (file_readable(g_import.gco_file)) {
    // A nonzero exit that still left a readable GCO file is accepted, but it is marked with
    // completion code 1.
    g_completion.completion_code = 1;
    g_completion.read_status = 1;
    msg_info("End sub-process - Okay\n");
    return 1;
  }
  // Reached after a signal death (once its output is cleared) or when no readable GCO file exists.
  msg_error("Failed to create lxf file \n");
  g_completion.completion_code = 15;
  return 0;
}

int read_jt_leg(const std::string& program_path, const std::string& input_path) {
  // Both statuses are reset so an earlier leg's values never carry over.
  g_completion.read_status = 0;
  g_completion.write_status = 0;
  g_import.gco_file = gco_file_name(gco_directory(), input_path, port::path_sep);

  // What an earlier run left under the GCO file's names must never pass for lxreader's
  // work; when it cannot go, lxreader is not started and nothing is imported.
  for (const std::string& form : gco_file_forms(g_import.gco_file)) g_run_files.enter(run_role::gco, form);
  // A failure to clear gives code 15, and the short-circuit below then never starts the reader.
  const bool cleared = clear_output(gco_file_forms(g_import.gco_file), std::string(run_role::gco));
  if (!cleared) g_completion.completion_code = 15;
  if (!cleared || run_reader(program_path, input_path) == 0) {
    g_completion.read_status = -997;
    g_completion.write_status = 1;
    // An earlier, more specific code (13, 14 or 15) is kept; 7 fills only an empty code.
    if (g_completion.completion_code == 0) g_completion.completion_code = 7;
    msg_error("Read Data Failure\n");
  }
  // When clearing failed the lookup is skipped, so the leg fails even if a file exists.
  if (cleared && find_gco_file(g_import.gco_file)) {
    msg_info("Found lxf file name %s\n", g_import.gco_file.c_str());
    msg_info("lxf created ...\n");
  } else {
    msg_error("LXF file not found\n");
    g_completion.read_status = -996;
    if (g_completion.completion_code == 0) g_completion.completion_code = 6;
    msg_error("Read Data Failure (no lxf found)\n");
  }
  // Only codes 0 and 1 count as success. For example, a nonzero exit with a readable file gives 1
  // and logs "Successful".
  const bool read = g_completion.completion_code == 0 || g_completion.completion_code == 1;
  msg_info("jt read %s\n", read ? "Successful" : "Failed");
  return read ? 1 : 0;
}

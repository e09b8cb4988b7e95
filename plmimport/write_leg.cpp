#include "plmimport/write_leg.h"

#include <cstdio>

#include "plmimport/import_options.h"
#include "plmimport/import_state.h"
#include "plmimport/plm_connection.h"
#include "plmimport/write_log_scan.h"
#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "port/system.h"
#include "runtime/child_process.h"
#include "runtime/file_register.h"
#include "runtime/leg_scripts.h"
#include "runtime/progress.h"
#include "runtime/string_list.h"
#include "runtime/temp_dir.h"
#include "runtime/text_writer.h"

namespace {

// A failure of the write leg replaces the code of read errors too: after it nothing was
// imported, and a caller must not take the run for a finished import.
void set_code(int code) {
  if (g_completion.completion_code == 0 || g_completion.completion_code == 1) g_completion.completion_code = code;
}

int finish() {
  msg_info("Catia6 write %s\n", g_completion.completion_code < 4 ? "Successful" : "Failed");
  return g_completion.completion_code < 4 ? 1 : 0;
}

}  // namespace

std::string write_script_name() { return latest_release_script("GCO_3DEXR", "x.cmd", "JT_V6_LXF_3DEXR_CMD_NAME"); }

std::string exchange_directory() {
  if (std::optional<std::string> dir = temp_variable("QLX_TEMP_DIR")) return *dir + port::path_sep;
  return find_temp_dir();
}

std::string write_options_text() {
  std::string text = "* MCAD Write leg Options :\n*\n";
  if (g_options.show_axis_system) text += "show_axis_system\n";
  if (!g_options.axis_label) text += "axis_label_off\n";
  if (g_options.zema_fixup) text += "zema_fixup\n";
  return text;
}

std::optional<int> run_plm_write_script(const std::string& command_line, const std::string& masked_command_line) {
  const std::string base = exchange_directory();
  const std::string pid = std::to_string(port::process_id());
  const std::string write_options_file = base + "qlwriteopts" + pid;
  const std::string output_data_file = base + "qlv6outdata" + pid;
  g_run_files.enter_made_anew(run_role::write_options, write_options_file);
  g_run_files.enter_made_anew(run_role::output_data, output_data_file);
  // Files of an earlier process with the same id must not pass for this run's; a name
  // that is another file of the run is not the leg's to use.
  if (!may_write_run_file(write_options_file, run_role::write_options) ||
      !may_write_run_file(output_data_file, run_role::output_data))
    return std::nullopt;
  port::remove_file(write_options_file);
  port::remove_file(output_data_file);

  port::set_env("QL_MCAD_WRITE_OPTION_FILE", write_options_file);
  port::set_env("QL_V6_OUTPUT_DATA", output_data_file);
  msg_info("QL_V6_OUTPUT_DATA set to : %s\n", port::get_env("QL_V6_OUTPUT_DATA").value_or("").c_str());
  if (!import_option_words(g_import.args).empty()) {
    const text_file_write written = write_text_file(write_options_file, write_options_text(), run_role::write_options);
    if (written != text_file_write::written) {
      msg_error("Failed to write write options file %s\n", write_options_file.c_str());
      // A part of the options is no options file: it goes, unless asked to stay.
      if (written == text_file_write::failed && !port::get_env("QL_LEAVE_WR_OPTS_FILE"))
        port::remove_file(write_options_file);
      return std::nullopt;
    }
    port::set_env("QLX_IGNORE_JT_CATSETTINGS", "1");
  }
  msg_info("CMD LINE : %s\n", masked_command_line.c_str());
  const int exit_code = run_process(command_line);
  // The output-data file is read on the road of a script that succeeded; on any other
  // road nothing reads it, and it goes now.
  if (exit_code != 0 && port::is_removable(output_data_file) &&
      may_remove_run_file(output_data_file, run_role::output_data))
    port::remove_file(output_data_file);
  if (!port::get_env("QL_LEAVE_WR_OPTS_FILE") && port::is_removable(write_options_file) &&
      may_remove_run_file(write_options_file, run_role::write_options)) {
    msg_info("Delete %s\n", write_options_file.c_str());
    port::remove_file(write_options_file);
  }
  return exit_code;
}

int write_plm_leg() {
  const std::string connection = g_options.plm_connect.value_or("");
  msg_info("Output XML [%s]\n", connection.c_str());
  const std::optional<std::string> script = find_inst_file(write_script_name());
  if (!script) {
    report_v6_script_not_found(write_script_name(), "JT_V6_LXF_3DEXR_CMD_NAME");
    set_code(5);
    g_completion.read_status = -998;
    return finish();
  }
  string_list command;
  string_list_append(command, "\"" + *script + "\"");
  if (connection.empty() || !file_readable(connection)) {
    report_connection_file_not_read(connection);
    g_completion.read_status = -998;
    set_code(10);
    return finish();
  }
  const std::optional<std::string> command_line = build_plm_write_command(g_import.gco_file, command);
  if (!command_line) {
    g_completion.read_status = -998;
    set_code(11);
    return finish();
  }

  int exit_code = refuse_command(write_command_words(*script, g_import.gco_file).items, *command_line);
  if (exit_code == 0) {
    const std::optional<int> script_exit = run_plm_write_script(*command_line, masked_write_command_line(command));
    if (!script_exit) {
      // The script would import without the options the user gave: it is not started.
      g_completion.read_status = -998;
      set_code(6);
      return finish();
    }
    exit_code = *script_exit;
  }
  if (exit_code != 0) {
    set_code(6);
    g_completion.write_status = -997;
    msg_error("Write Data Failure (exit code)\n");
  } else {
    const int scanned = scan_write_log();
    if (g_completion.completion_code == 0) g_completion.completion_code = scanned;
    else if (g_completion.completion_code == 1 && scanned == 2) g_completion.completion_code = 3;
  }
  return finish();
}

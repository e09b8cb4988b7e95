#include "plmexport/read_leg.h"

#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "plmexport/export_options.h"
#include "plmexport/export_state.h"
#include "plmexport/gco_content.h"
#include "plmexport/plm_connection.h"
#include "plmexport/read_options.h"
#include "plmexport/run_files.h"
#include "port/code_page.h"
#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/child_process.h"
#include "runtime/earlier_output.h"
#include "runtime/file_register.h"
#include "runtime/leg_scripts.h"
#include "runtime/progress.h"
#include "runtime/secrets.h"
#include "runtime/string_list.h"
#include "runtime/text_reader.h"
#include "runtime/text_writer.h"
#include "runtime/text_utils.h"

namespace {

/// Pieces of the read script's log and of the assembly batch file.
constexpr std::size_t log_piece_chars = 255;
constexpr std::size_t batch_piece_chars = 1054;

void set_code(int code) {
  if (g_completion.completion_code == 0) g_completion.completion_code = code;
}

// Copies the error section of the script's log into the progress file, marker lines
// included. A line of any length is read in parts and cut into pieces; the markers are
// looked for in each piece as the script wrote it, and the copy shows the piece with the
// secrets hidden as in the whole line (a script may echo its words there), so that a
// secret never hides a marker and hiding never moves a piece's edge.
void copy_error_section() {
  port::unique_file log(port::open_file(read_leg_log_path(), "r"));
  if (!log) return;
  open_read_leg_section("3DEXPERIENCE", "");
  bool inside = false;
  const auto copy_piece = [&inside](const std::string& piece, const std::string& shown) {
    const bool start = piece.find("#ERR_LOG_FILE_START") != std::string::npos;
    const bool end = piece.find("#ERR_LOG_FILE_END") != std::string::npos;
    if (inside && !end) msg_text(channel::info, shown);
    if (start) {
      msg_text(channel::info, shown);
      inside = true;
    }
    if (end) {
      msg_text(channel::info, shown);
      inside = false;
    }
  };
  // Each piece is copied once the next is read, so that the log's last line, when it has no
  // line end, gets one in its copy: the progress file's next line stands on its own. The
  // held piece keeps its strings from piece to piece.
  std::optional<std::pair<std::string, std::string>> held;
  const progress_flush_hold one_flush;
  for_each_hidden_piece(log.get(), g_progress.hidden, log_piece_chars,
                        [&held, &copy_piece](const std::string& piece, const std::string& shown) {
                          if (!held) {
                            held.emplace(piece, shown);
                            return;
                          }
                          copy_piece(held->first, held->second);
                          held->first = piece;
                          held->second = shown;
                        });
  if (held && !held->first.ends_with('\n')) {
    held->first += '\n';
    held->second += '\n';
  }
  if (held) copy_piece(held->first, held->second);
  close_read_leg_section();
}

// The SAVE_DIR value of the assembly batch file: the output's folder and file name
// without the extension after the file name's last '.'. The command processor reads the
// line: a percent sign is doubled so that it stays one.
std::string save_dir_value(const std::string& output_path) {
  const std::size_t name = port::last_separator(output_path) + 1;  // 0 without a separator
  const std::size_t dot = output_path.rfind('.');
  const std::string save_dir = dot == std::string::npos || dot < name ? output_path : output_path.substr(0, dot);
  std::string value;
  for (char c : save_dir) value += c == '%' ? std::string("%%") : std::string(1, c);
  return value;
}

// Moves the assembly batch file that the script wrote beside the GCO file next to the
// output file, pointing its SAVE_DIR at the output's folder and name. The SAVE_DIR line
// is written as the command processor reads it (`port::narrow_to_batch_file`); the
// script's own lines keep their bytes. The source is deleted only once the whole copy is
// written and closed; otherwise it stays, the failure goes to the error channel and the
// run ends with code 12. So also when the command processor could not read the output's
// name: it would read another folder.
void move_assembly_batch_file(const std::string& output_path) {
  const std::string source = assembly_batch_path(g_export.expected_gco_file);
  const std::string target = assembly_batch_path(output_path);
  if (source == target || port::same_file(source, target)) return;
  port::unique_file in(port::open_file(source, "r"));
  if (!in) return;
  bool copied = false;
  const std::optional<std::string> save_dir = port::narrow_to_batch_file(save_dir_value(output_path));
  if (!save_dir)
    msg_error("Error - SAVE_DIR %s holds a character that the command processor cannot read - not written\n",
              save_dir_value(output_path).c_str());
  // The target is made anew, never written through a link found at its name, and never
  // over another file of the run.
  port::unique_file out;
  if (save_dir && may_write_run_file(target, run_role::assembly_batch)) out.reset(port::create_file_anew(target, "w"));
  if (out) {
    const std::string save_line = "set \"SAVE_DIR=" + *save_dir + "\"\n";
    text_reader reader(in.get());
    std::string piece;
    copied = true;
    while (copied && reader.next_piece(piece, batch_piece_chars)) {
      const std::string& line = piece.find("set SAVE_DIR=") != std::string::npos ? save_line : piece;
      copied = std::fputs(line.c_str(), out.get()) >= 0;
    }
    if (std::ferror(in.get())) copied = false;
    if (std::fclose(out.release()) != 0) copied = false;
    if (!copied) port::remove_file(target);
  }
  in.reset();
  if (copied) {
    if (may_remove_run_file(source, run_role::assembly_batch)) port::remove_file(source);
    return;
  }
  msg_error("Failed to copy assembly batch file %s to %s - kept\n", source.c_str(), target.c_str());
  set_code(12);
  g_completion.read_status = -997;
}

// The words of the read script's command line as they reach the script: the script and
// the connection values in their order.
std::vector<std::string> read_command_words(const std::string& script) {
  const export_plm_connection& c = g_plm_connection;
  std::vector<std::string> words{script};
  for (const std::optional<std::string>* v :
       {&c.repository, &c.server, &c.user_name, &c.password, &c.context, &c.plm_type, &c.report_directory,
        &c.license_data, &c.batch_xml, &c.external_id_key, &c.external_id_value, &c.version_key,
        &c.version_value, &c.minor_version_key, &c.minor_version_value})
    if (*v) words.push_back(**v);
  return words;
}

int finish(int outcome) {
  const int code = g_completion.completion_code;
  msg_info("3DExperience read %s\n", (code <= 3 || code == 16 || code == 17) ? "Successful" : "Failed");
  return outcome;
}

}  // namespace

std::string read_script_name() { return latest_release_script("3DEXR", "x_GCO.cmd", "V6_JT_3DEXR_LXF_CMD_NAME"); }

std::optional<child_end> run_plm_read_script(const std::string& command_line, const std::string& masked_command_line) {
  const std::string options_path = g_export.args.size() > 3 ? read_options_path(g_export.args[3]) : std::string();
  if (g_export.args.size() > 3) {
    // A word that would stand on two lines of the file would be two items for the
    // script: it is refused as a word of the command line is, and the script not started.
    if (const std::optional<std::size_t> line = first_item_with_a_line_end(read_options_items(g_export.args))) {
      msg_error("Error: read options line %d holds a line end - not started\n", static_cast<int>(*line));
      return child_end{refused_command_result, 0};
    }
    const text_file_write written = write_text_file(options_path, read_options_text(g_export.args), run_role::read_options);
    if (written != text_file_write::written) {
      if (written == text_file_write::failed && !port::regular_file_size(options_path))
        msg_debug("Debug: Failed to open temp options file %s\n", options_path.c_str());
      msg_error("Failed to write read options file %s\n", options_path.c_str());
      // A part of the options is no options file: it goes, unless asked to stay.
      if (written == text_file_write::failed && !port::get_env("QL_LEAVE_RD_OPTS_FILE"))
        port::remove_file(options_path);
      return std::nullopt;
    }
    port::set_env("QL_MCAD_READ_OPTION_FILE", options_path);
    port::set_env("QLX_IGNORE_JT_CATSETTINGS", "1");
  }
  msg_info("CMD LINE : %s\n", masked_command_line.c_str());
  const child_end end = run_child(command_line);
  if (!options_path.empty() && !port::get_env("QL_LEAVE_RD_OPTS_FILE") && port::is_removable(options_path) &&
      may_remove_run_file(options_path, run_role::read_options)) {
    msg_info("Delete %s\n", options_path.c_str());
    port::remove_file(options_path);
  }
  return end;
}

int read_plm_leg(const std::string& output_path) {
  msg_info("Input XML [%s]\n", g_export.connection_path.c_str());
  const std::optional<std::string> script = find_inst_file(read_script_name());
  if (!script) {
    report_v6_script_not_found(read_script_name(), "V6_JT_3DEXR_LXF_CMD_NAME");
    set_code(5);
    g_completion.read_status = -998;
    return finish(read_failed);
  }
  string_list command;
  string_list_append(command, "\"" + *script + "\"");
  if (g_export.connection_path.empty() || !file_readable(g_export.connection_path)) {
    report_connection_file_not_read(g_export.connection_path);
    set_code(10);
    g_completion.read_status = -998;
    return finish(read_failed);
  }
  const bool large_assembly = g_options.large_assembly_mode >= 0;
  std::optional<std::string> report_dir_override;
  if (large_assembly) {
    report_dir_override = port::dir_name(output_path);
    if (report_dir_override->empty()) report_dir_override = port::current_directory();
    if (g_options.large_assembly_mode == 0)
      port::set_env("QL_V6_LAP_INPUT_TEMPLATE", g_export.connection_path);
  }
  const std::optional<std::string> command_line = build_plm_read_command(command, report_dir_override);
  if (!command_line) {
    set_code(11);
    g_completion.read_status = -998;
    return finish(read_failed);
  }
  port::set_env("QL_V6_GCO_PROG_FILE", read_leg_log_path());

  // What an earlier run left under the GCO file's names, and its log, must never be judged
  // or copied as this run's; when it cannot go, the script is not started.
  std::vector<std::string> forms;
  if (!g_export.expected_gco_file.empty()) {
    forms = gco_file_forms(g_export.expected_gco_file);
    for (const std::string& form : forms) g_run_files.enter(run_role::gco, form);
    if (large_assembly) g_run_files.enter(run_role::assembly_batch, assembly_batch_path(g_export.expected_gco_file));
  }
  if (!clear_output({read_leg_log_path()}, std::string(run_role::read_leg_log)) ||
      !clear_output(forms, std::string(run_role::gco))) {
    set_code(6);
    g_completion.read_status = -996;
    msg_error("Read Data Failure (no lxf found)\n");
    return finish(read_failed);
  }

  child_end end{refuse_command(read_command_words(*script), *command_line), 0};
  if (end.result == 0) {
    const std::optional<child_end> script_end = run_plm_read_script(*command_line, masked_read_command_line(command));
    if (!script_end) {
      // The script did not run: no GCO file, and none of an earlier run is looked for.
      set_code(6);
      g_completion.read_status = -998;
      return finish(read_failed);
    }
    end = *script_end;
  }
  if (end.result != 0) {
    set_code(6);
    g_completion.read_status = -997;
    msg_error("Read Data Failure (exit code)\n");
  }
  copy_error_section();
  // A script that died by a signal left no usable GCO file, whatever it wrote.
  if (end.killed() && !g_export.expected_gco_file.empty())
    clear_output(forms, std::string(run_role::gco));

  if (g_export.expected_gco_file.empty()) {
    msg_error("Read Data Failure (no lxf)\n");
    set_code(6);
    g_completion.read_status = -997;
    return finish(read_failed);
  }
  if (!find_gco_file(g_export.expected_gco_file)) {
    msg_error("LXF file not found\n");
    set_code(6);
    g_completion.read_status = -996;
    msg_error("Read Data Failure (no lxf found)\n");
    return finish(read_failed);
  }
  msg_info("Found lxf file name %s\n", g_export.expected_gco_file.c_str());
  msg_info("lxf created ...\n");

  int outcome = read_data;
  switch (inspect_gco_file(g_export.expected_gco_file)) {
    case gco_content::data: break;
    case gco_content::no_visible:
      msg_info("3DExperience read found no visible data in product\n");
      set_code(17);
      outcome = read_no_visible;
      break;
    case gco_content::no_data:
      msg_info("3DExperience read found no data in product\n");
      set_code(16);
      outcome = read_no_data;
      break;
  }
  if (large_assembly && !g_options.write_assembly_script) move_assembly_batch_file(output_path);
  return finish(outcome);
}

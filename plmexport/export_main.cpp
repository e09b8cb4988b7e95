#include "plmexport/export_main.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "plmexport/export_options.h"
#include "plmexport/export_print_options.h"
#include "plmexport/export_state.h"
#include "plmexport/read_leg.h"
#include "plmexport/run_files.h"
#include "plmexport/writer_leg.h"
#include "port/console.h"
#include "port/files.h"
#include "port/process.h"
#include "port/resolve_name.h"
#include "port/stream_name.h"
#include "port/system.h"
#include "runtime/banner.h"
#include "runtime/child_process.h"
#include "runtime/confirm_file.h"
#include "runtime/earlier_output.h"
#include "runtime/exit_code_rules.h"
#include "runtime/file_register.h"
#include "runtime/progress.h"

export_run g_export;

namespace {

std::string format_seconds(const char* fmt, double seconds) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, seconds);
  return buf;
}

// The completion box, as it appears on the console and in a text-form progress file.
std::string completion_box(int code, const customer_status& customer, double seconds) {
  const char* result = code >= 0 && code <= 3     ? "  * Translation Completed - Successfully      *\n"
                       : code == 16 || code == 17 ? "  * Translation Completed - With Substitution *\n"
                                                  : "  * Translation Completed - With Errors       *\n";
  return summary_box("  * Catia6 (3DEXPERIENCE) - JT                *\n", result, customer,
                     format_seconds("  * Processing Time in seconds:%6.0f         *\n", seconds));
}

const char* footer_message(int code) {
  if (code >= 0 && code <= 3) return "  Message=\"File successfully created\"/>\n";
  if (code == 16 || code == 17) return "  Message=\"File sucessfully substituted\"/>\n";
  return "  Message=\"Incomplete file created\"/>\n";
}

}  // namespace

completion_message export_completion_table(int code) {
  switch (code) {
    case 1: return same_text("\nCompleted with read errors\n");
    case 2: return same_text("\nCompleted with write errors\n");
    case 3: return same_text("\nCompleted with read and write errors\n");
    case 4: return {"\nUnable to open progress file - program terminating\n", nullptr};
    case 5: return same_text("\nCatia6 Read Commmand Script Missing - program terminating\n");
    case 6: return {"\nFailed to create GCO file\n", "Failed to create GCO file\n"};
    case 7: return same_text("\nIssues with writing JT\n");
    case 10: return same_text("\nCatia6 XML file not found - program terminating\n");
    case 11: return same_text("\nCatia6 XML file invalid content - program terminating\n");
    case 12: return same_text("\nJT write issue - output created\n");
    case 13: return same_text("\nNo GCO File to process\n");
    case 15: return same_text("\nJT write issue - output not crated\n");
    case 16: return same_text("\nCATIA read issue - no geometry was found\n");
    case 17: return same_text("\nCATIA read issue - no visible geometry was found\n");
    default: return {};
  }
}

void export_print_completion_message() {
  if (g_completion.message_shown) return;
  if (g_completion.completion_code != 14) {
    print_completion_message_once(export_completion_table(g_completion.completion_code));
    return;
  }
  const std::string line = "Program code " + g_program_code + " version " + g_export.version_text + "\n";
  port::write_console(stdout, line);
  put_progress(line);
  print_system_info();
  std::fflush(stdout);
  g_completion.message_shown = 1;
}

void export_report_completion(const std::vector<std::string>& args, const std::string& version) {
  settle_progress_failure();
  export_print_completion_message();
  const int code = g_completion.completion_code;
  const customer_status customer = customer_status_of(code);
  const double seconds = static_cast<double>(g_export.end_time - g_export.start_time);
  msg_plain("3DExperience->JT returning completion code %d\n", code);

  std::string footer;
  const std::string output = args.size() > 3 ? args[3] : std::string();
  footer += format_seconds("<ql_info>Processing Time in seconds:%6.0f</ql_info>\n", seconds);
  footer += "<ql_foot Output_type=\"JT\" Version=\"" + xml_attribute_text(version) + "\" \n";
  footer += "  Name=\"" + xml_attribute_text(output) + "\"\n";
  footer += footer_message(code);
  finish_progress_file(footer, completion_box(code, customer, seconds));
}

namespace {

// Copies the template into a file made anew beside the file that the output name reaches
// (a link is followed to its end), then renames it onto that file: the output name never
// holds a part of the template, and a link the caller made stays a link. The copy grants
// what the file it replaces granted. A stream of the process's own takes the bytes as the
// stream it is: nothing is made beside it or replaced.
bool copy_template_whole(const std::string& tmpl, const std::string& output_path) {
  if (port::is_stream_name(output_path)) {
    port::unique_file in(port::open_file(tmpl, "rb"));
    port::unique_file out(port::open_file(output_path, "wb"));
    const bool ok = in && out && port::copy_bytes(in.get(), out.get());
    return port::close_file(std::move(out)) && ok;
  }
  const std::string target = port::resolve_name(output_path).path;
  if (target.empty()) return false;
  const std::string copy = target + "_tmp";
  g_run_files.enter_made_anew(run_role::output_copy, copy);
  if (!may_write_run_file(copy, run_role::output_copy)) return false;
  port::unique_file in(port::open_file(tmpl, "rb"));
  if (!in) return false;
  port::unique_file out(port::create_file_anew(copy, "wb"));
  if (!out) return false;
  port::take_access_of(out.get(), target);
  bool ok = port::copy_bytes(in.get(), out.get());
  ok = port::close_file(std::move(out)) && ok;
  if (ok && port::replace_file(copy, target)) return true;
  port::remove_file(copy);
  return false;
}

// The output of another live run is never this run's: nothing is read or written for it,
// and the run fails as one whose writer wrote no JT file.
void refuse_held_output(const std::string& output_path) {
  msg_text(channel::error, "Error - " + held_file_text(run_role::output, output_path) + " - not written\n");
  g_completion.completion_code = 15;
  g_completion.read_status = -997;
  g_completion.write_status = read_data;
}

// Holds the output and the files made beside it: its copies and read options share its
// hold, the assembly batch file has its own. False, the output refused, when another live
// run holds one of them; a hold that could not be made is said.
bool hold_export_output(const std::string& output_path) {
  std::vector<std::pair<std::string_view, std::string>> files{{run_role::output, output_path}};
  if (g_options.large_assembly_mode >= 0) files.emplace_back(run_role::assembly_batch, assembly_batch_path(output_path));
  for (const auto& [role, path] : files) {
    const run_file_hold hold = hold_run_file(path);
    if (hold.held_elsewhere) {
      refuse_held_output(output_path);
      return false;
    }
    if (!hold.unheld.empty()) msg_text(channel::warning, "Warning - " + unheld_file_text(role, path, hold.unheld) + "\n");
  }
  return true;
}

}  // namespace

void substitute_jt_template(int outcome, const std::string& output_path) {
  const std::optional<std::string> path = jt_template_path(outcome);
  // Only a regular file that can be read is a template: a missing one, a folder or a
  // device named as the template is none, and nothing is substituted.
  const bool have_template = path && port::regular_file_size(*path) && port::is_readable_file(*path);
  if (path && !have_template) {
    // One that is there but cannot be opened is said so, with the system's reason.
    const std::optional<std::string> why = port::open_failure_reason(*path);
    const std::string said = why ? "JT Template file " + *path + " could not be opened: " + *why + "\n"
                                 : "JT Template file " + *path + " was not found\n";
    msg_screen("%s", said.c_str());
    msg_plain("%s", said.c_str());
  }
  // The copy stands in for the output: it never goes over another file of the run (a
  // copy onto the template itself is refused by the copy), and a device at the output
  // path holds no output, so nothing is copied there.
  const registered_file* other = g_run_files.owner(output_path, run_role::output);
  const std::string lost_letter = lost_letter_text(run_role::output, output_path);
  if (have_template && !lost_letter.empty())
    msg_text(channel::error, "Error - " + lost_letter + " - not written\n");
  else if (have_template && other && !port::same_file_name(other->path, *path))
    msg_text(channel::error, "Error - " + collision_text(run_role::output, output_path, *other) + " - not written\n");
  if (have_template && !other && lost_letter.empty() && !port::is_device(output_path) &&
      copy_template_whole(*path, output_path)) {
    msg_screen("JT Template file %s was copied to %s\n", path->c_str(), output_path.c_str());
    msg_plain("JT Template file %s was copied to %s\n", path->c_str(), output_path.c_str());
    return;
  }
  // What an earlier run left at the output path is never this run's output.
  if (!other) clear_output({output_path}, std::string(run_role::output));
  // A failed read without a template keeps its own code: it claims no output.
  if (!have_template && outcome == read_failed) return;
  release_refused_output(output_path);
  if (have_template) msg_error("JT Template file %s could not be copied to %s\n", path->c_str(), output_path.c_str());
  g_completion.completion_code = 15;
  // The copy stands in for the writer: a caller waiting on the confirm file must not read
  // a run without an output file as a success.
  if (g_completion.read_status == 0) {
    g_completion.read_status = -997;
    g_completion.write_status = outcome;
  }
}

int export_main(int argc, char** argv) {
  g_export = export_run{};
  g_run_files.clear();
  g_export.start_time = port::now_seconds();
  g_export.args.assign(argv, argv + argc);
  g_completion = completion_state{};
  g_export.version_text = "27.0.001";
  g_program_code = "716c78Yir0";
  progress_file_path();
  export_option_defaults();
  progress_defaults();
  g_display = display_settings{};

  std::optional<std::string> config_path;
  if (export_parse_options(argc, argv, g_export.mask_file, config_path) != 0) {
    g_completion.read_status = -998;
    g_completion.completion_code = 1;
    export_print_completion_message();
    return g_completion.completion_code;
  }
  g_export.connection_path = g_export.args[1];
  enter_export_run_files(config_path);

  // An earlier progress file moved aside never takes the output's name.
  if (open_progress_file({g_export.args[3]}) != 0) {
    g_completion.read_status = -999;
    g_completion.completion_code = 2;
  } else {
    enter_export_output_files();
    std::vector<banner_row> rows{{"Catia6", g_export.args[1]}, {"JT File", g_export.args[3]}};
    if (config_path) rows.push_back({"Config File", *config_path});
    print_banner("Catia6", "", "JT", "", g_export.version_text, rows);
    export_print_options(g_export.mask_file);

    const std::string& output = g_export.args[3];
    if (!hold_export_output(output)) {
      refuse_held_output(output);
    } else if (const int outcome = read_plm_leg(output); outcome == read_data) {
      g_completion.write_status = 0;
      if (run_writer(g_export.args[0], output) == 0) {
        g_completion.read_status = -997;
        g_completion.write_status = outcome;
        if (g_completion.completion_code == 0) g_completion.completion_code = 7;
        msg_error("Write Data Failure\n");
      }
      msg_info("jt write %s\n", g_completion.completion_code <= 3 ? "Successful" : "Failed");
    } else {
      substitute_jt_template(outcome, output);
    }
    g_export.end_time = port::now_seconds();
    export_report_completion(g_export.args, g_export.version_text);
  }
  g_export.connection_path.clear();
  if (g_options.confirm >= 1) write_confirm_file(g_options.confirm);
  // A stop that ended no child (it ended a wait for a file, or came after the last child)
  // is said all the same.
  report_stop(port::stop_signal());
  export_print_completion_message();
  return g_completion.completion_code;
}

/*
 * Runs one plmimport translation from the command line to the exit code. import_main resets the
 * shared records, parses the options, enters the run files and opens the progress file. It then
 * runs the read leg, runs the write leg only when the read leg returns 1, and writes the report.
 * The completion message goes through print_completion_message_once, so the calls in the report
 * and at the end print it only once. The confirm file is written whether or not the progress file
 * opened.
 */
#include "plmimport/import_main.h"

#include <vector>

#include "plmimport/import_options.h"
#include "plmimport/import_print_options.h"
#include "plmimport/import_state.h"
#include "plmimport/read_leg.h"
#include "plmimport/run_files.h"
#include "plmimport/write_leg.h"
#include "port/process.h"
#include "runtime/banner.h"
#include "runtime/child_process.h"
#include "runtime/confirm_file.h"
#include "runtime/file_register.h"
#include "runtime/progress.h"

// The run's arguments, mask file, version text and option-failure flag, shared by the functions
// below.
import_run g_import;

namespace {

std::string completion_box(int code, const customer_status& customer) {
  // Codes 1 to 3 take the "With Errors" line, and 0 the "Successfully" line; every other code
  // takes the failed line.
  const char* result = code == 0                ? "  * Translation Completed - Successfully      *\n"
                       : code >= 1 && code <= 3 ? "  * Translation Completed - With Errors       *\n"
                                                : "  * Translation Failed    - No Output         *\n";
  return summary_box("  * JT - Catia6 (3DEXPERIENCE)                *\n", result, customer);
}

}  // namespace

completion_message import_completion_table(int code, bool option_failure) {
  switch (code) {
    case 1:
      // Code 1 serves both a failed option parse and a translation that ran with read errors; only
      // the first has a text.
      if (!option_failure) return {};
      return same_text("\nInvalid Args - program terminating\n");
    // Code 4 has a console text but no progress-file text.
    case 4: return {"\nUnable to open progress file - program terminating\n", nullptr};
    case 5: return same_text("\nCatia6 Write Commmand Script Missing - program terminating\n");
    case 6: return {"\nFailed to run CATIA6 import program\n", "Failed to run CATIA6 import program\n"};
    case 7: return same_text("\nIssues with reading JT\n");
    case 10: return same_text("\nCatia6 XML file not found - program terminating\n");
    case 11: return same_text("\nCatia6 XML file invalid content - program terminating\n");
    case 12: return same_text("\nCATIA6 write errors - output created\n");
    case 13: return same_text("\nCATIA6 write warnings - output created\n");
    case 15: return same_text("\nCATIA6 write issue - output not created\n");
    case 19: return same_text("\nCATIA6 data preperation issue found\n");
    case 20: return same_text("\nRead error, Body processed as Open Shell due to failed face read\n");
    case 21: return same_text("\nCATIA6 Write error, Degenerated Body created due to failed face write\n");
    default: return {};
  }
}

void import_print_completion_message() {
  print_completion_message_once(import_completion_table(g_completion.completion_code, g_import.option_failure));
}

void import_report_completion(const std::string& version) {
  settle_progress_failure();
  import_print_completion_message();
  const int code = g_completion.completion_code;
  const customer_status customer = customer_status_of(code);
  msg_plain("JT->CATIA6 returning completion code %d\n", code);

  // Version and connection name pass through xml_attribute_text. Without a connection path, the
  // name is the literal plm_connect. Any non-zero code gives the errors/warnings message.
  std::string footer = "<ql_foot Output_type=\"V6\" Version=\"" + xml_attribute_text(version) + "\" \n";
  footer += "  Name=\"" + xml_attribute_text(g_options.plm_connect.value_or("plm_connect")) + "\"\n";
  footer += code == 0 ? "  Message=\"Output successfully created\"/>\n"
                      : "  Message=\"Output created with errors/warnings\"/>\n";
  finish_progress_file(footer, completion_box(code, customer));
}

int import_main(int argc, char** argv) {
  // Every shared record is reset before the arguments are copied, so nothing from an earlier call
  // survives.
  g_import = import_run{};
  g_run_files.clear();
  g_import.args.assign(argv, argv + argc);
  g_completion = completion_state{};
  g_import.version_text = "27.0.001";
  g_program_code = "716c78iYr0";
  progress_file_path();
  import_option_defaults();

  std::optional<std::string> config_path;
  // A parse failure returns before the run files are entered or the progress file is opened. It
  // sets read status -998, code 1 and option_failure, so that "Invalid Args" is printed.
  if (import_parse_options(argc, argv, g_import.mask_file, config_path) != 0) {
    g_import.option_failure = true;
    g_completion.read_status = -998;
    g_completion.completion_code = 1;
    import_print_completion_message();
    return g_completion.completion_code;
  }

  enter_import_run_files(config_path);
  // When the progress file fails to open, code 2 and read status -999 are set, and neither leg
  // runs nor is a report written.
  if (open_progress_file() != 0) {
    g_completion.read_status = -999;
    g_completion.completion_code = 2;
  } else {
    std::vector<banner_row> rows{{"JT", g_import.args[1]}, {"Catia6", g_import.args[2]}};
    if (config_path) rows.push_back({"Config File", *config_path});
    print_banner("JT", "", "Catia6", "", g_import.version_text, rows);
    import_print_options(g_import.mask_file);

    if (read_jt_leg(g_import.args[0], g_import.args[1]) == 1) write_plm_leg();
    import_report_completion(g_import.version_text);
  }
  g_options.plm_connect.reset();
  // The confirm file is written on both branches when confirm is 1 or more.
  if (g_options.confirm >= 1) write_confirm_file(g_options.confirm);
  // A stop that ended no child (it ended a wait for a file, or came after the last child)
  // is said all the same.
  report_stop(port::stop_signal());
  // Prints nothing when the report already printed the message; on the branch where the progress
  // file failed, this is where any message for code 2 would come.
  import_print_completion_message();
  return g_completion.completion_code;
}

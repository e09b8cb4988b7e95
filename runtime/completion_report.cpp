/*
 * Writes the end of a run: the completion message once, the customer status from a rules file, the
 * summary box, and then the progress file's last lines followed by the console box. They share
 * g_completion, whose message_shown flag and completion code steer the message, and the stream and
 * switches of g_progress.
 */
#include "runtime/completion_report.h"

#include <cstdio>

#include "port/console.h"
#include "port/env.h"
#include "port/files.h"
#include "runtime/progress.h"

void put_progress(const std::string& text) { progress_put(text); }

void print_completion_message_once(const completion_message& message) {
  if (g_completion.message_shown) return;
  if (message.console) std::fputs(message.console, stdout);
  // Code 4 adds the progress-file path after the console text, also when there is no console text.
  if (g_completion.completion_code == 4) port::console_printf(stdout, "program file %s\n", g_progress.path.c_str());
  if (message.progress) put_progress(message.progress);
  std::fflush(stdout);
  g_completion.message_shown = 1;
}

customer_status customer_status_of(int completion_code) {
  customer_status customer;
  if (auto rules = port::get_env("QL_ZEMA_LOG_PROCESS_FILE"); rules && port::path_exists(*rules))
    lookup_exit_code(*rules, completion_code, customer);
  return customer;
}

std::string summary_box(const std::string& title, const std::string& result, const customer_status& customer,
                        const std::string& extra_line) {
  std::string box = "\n";
  box += "  *********************************************\n";
  box += title;
  box += "  *                                           *\n";
  box += result;
  box += "  *                                           *\n";
  // A status below 0, as customer_status_of returns it when no rules file is read, prints no
  // status line.
  if (customer.status >= 0) {
    char line[96];
    std::snprintf(line, sizeof line, "  * Customer Status Code: %d                   *\n", customer.status);
    box += line;
  }
  // A message of one character or none is left out.
  if (customer.message.size() > 1) box += "  * Message: " + customer.message + " *\n";
  box += extra_line;
  box += "  *********************************************\n";
  return box;
}

void finish_progress_file(const std::string& xml_footer, const std::string& box) {
  if (g_progress.stream) {
    if (g_progress.progress_xml) {
      if (g_progress.footer) put_progress(xml_footer);
      put_progress("</ql_progress>\n");
      close_progress_stream();
    } else if (g_progress.footer) {
      put_progress(box);
      close_progress_stream();
    }
  }
  // The box reaches the console in every case, also when the stream was closed or the footer
  // switch was off.
  port::write_console(stdout, box);
  std::fflush(stdout);
  // A footer that could not be written is a failure of the progress file as well.
  settle_progress_failure();
}

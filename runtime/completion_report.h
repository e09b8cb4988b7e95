#pragma once
// The end of a front end's run: the completion message (printed once per run), the
// customer status from the site's log-rules file, the console summary box and the last
// lines of the progress file (the XML footer and closing tag, or the box in text form).
// Each front end supplies its own texts; the order and the rules of writing are shared.
#include <string>

#include "runtime/exit_code_rules.h"

/// The completion message of a code: the console text and the progress-file text.
struct completion_message {
  const char* console = nullptr;   ///< nothing for codes that print nothing
  const char* progress = nullptr;  ///< the progress-file text (nothing: console only)
};

/// A message with the same text on the console and in the progress file.
constexpr completion_message same_text(const char* text) { return {text, text}; }

/// Writes `text` directly to the progress stream (outside every channel) and flushes it;
/// nothing while the stream is closed.
void put_progress(const std::string& text);

/// Prints `message` for the current completion code unless the message was already
/// shown: the console text (for code 4 followed by the progress-file path), then the
/// progress-file text. Marks the message as shown, also when it has no text.
void print_completion_message_once(const completion_message& message);

/// The customer status of `completion_code` from the rules file that
/// QL_ZEMA_LOG_PROCESS_FILE names, when that file exists; status -1 otherwise.
customer_status customer_status_of(int completion_code);

/// The summary box: the frame, `title` and `result` (each a whole box line), the
/// customer status lines and, when not empty, `extra_line` before the closing frame.
std::string summary_box(const std::string& title, const std::string& result, const customer_status& customer,
                        const std::string& extra_line = std::string());

/// Finishes the progress file and prints the box on the console. XML form: `xml_footer`
/// when the footer switch is on, then "</ql_progress>", and the stream is closed. Text
/// form: with the footer switch on the box and the stream is closed; with it off the
/// stream stays open.
void finish_progress_file(const std::string& xml_footer, const std::string& box);

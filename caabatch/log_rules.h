#pragma once
// The log rules of the CAA post-processing: the line patterns and customer statuses of
// the log-rules file (named by QL_ZEMA_LOG_PROCESS_FILE), the conversion of a log line
// into an element line of the XML progress file, and the processing time.
//
// Rules-file lines are read in pieces of at most 255 characters; pieces shorter than two
// characters or beginning with '#' are skipped. Keys read here:
//   IgnoreLinesContaining <pattern>          CountAsErrorLinesContaining <pattern>
//   CountAsWarningLinesContaining <pattern>
//   QLStatusCode<status>,<number>,<message>  QLConfirmCode<code>,<number>,<message>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/caa/CATUnicodeString.h"

/// Empties the three lists and fills them, in file order, with the patterns of the rules
/// file at `path` (none when null or unreadable): the text after the key, without its
/// leading blanks and one final line feed. A piece holding two keys adds to both lists.
void read_log_process_rules(const char* path, CATListValCATUnicodeString& ignore,
                            CATListValCATUnicodeString& count_as_error,
                            CATListValCATUnicodeString& count_as_warning);

/// The customer status for a final run status and confirm code: `number` starts as the
/// run status and `message` empty; every "QLStatusCode" line for the status and every
/// "QLConfirmCode" line for the confirm code overwrites them, so the last match wins.
void lookup_customer_status(const char* path, int run_status, int confirm_code, int* number, std::string& message);

/// The rules file that QL_ZEMA_LOG_PROCESS_FILE names, its %NAME% references expanded.
struct log_rules_file {
  bool named = false;   ///< the variable is set
  std::string path;     ///< the expanded path
  bool exists = false;  ///< something exists at the path
};
log_rules_file find_log_rules_file();

/// One log line (its line feeds at the end dropped) as one element line of the XML
/// progress file, ending in a line feed. A header row passes through without its tag:
/// the tag "<I> " or "<D> " at the line's start followed by nothing but "<ql_header ...>",
/// "</ql_header>" or one "<ql_head ...>text</ql_head>" element; its attribute values and
/// text are escaped. Any other line (one that merely holds such a tag too) becomes the
/// text of a ql_info, ql_warn or ql_error element (a warning or error line that explains
/// the tags, " = Warning" or " = Error", stays ql_info), with every '&', '<' and '>'
/// escaped and control characters as blanks. Bytes of 128 or more follow the runtime's
/// rule for XML text (`xml_attribute_text`): where the system's texts are UTF-8, a
/// well-formed sequence stays as it is; other bytes are taken as 8-bit characters.
std::string to_progress_xml_line(std::string_view line);

/// A log line too long to be held whole, written as one element line in parts: the
/// element is chosen by the first part as `to_progress_xml_line` chooses it (a line that
/// long is never a header row), every part is escaped the same way, and a character cut
/// by the end of a part is completed by the next.
class long_progress_xml_line {
 public:
  /// The start tag and the first part.
  std::string begin(std::string_view part);
  /// A part in the middle.
  std::string more(std::string_view part);
  /// The last part (its line feeds at the end dropped) and the end tag.
  std::string end(std::string_view part);

 private:
  const char* kind_ = "info";
  std::string carry_;
};

/// The seconds from `start` to `end`, both in the C library's asctime form, as decimal
/// text (truncated toward zero; negative when the end is earlier); nothing, with a message
/// on standard error, when either time cannot be read.
/// Each text is read as local time with the daylight-saving flag of its date.
std::optional<std::string> elapsed_seconds(const char* start, const char* end);

/// The seconds from the instant `start` to the instant `end` (difftime, truncated toward
/// zero) as decimal text: right across a daylight-saving change, where the local texts
/// repeat or skip an hour.
std::string elapsed_seconds(std::int64_t start, std::int64_t end);

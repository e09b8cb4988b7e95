#pragma once
// The log rules of the CAA post-processing: the line patterns and customer statuses of
// the log-rules file (named by QL_ZEMA_LOG_PROCESS_FILE), the conversion of a log line
// into an element line of the XML progress file with the markup a copied line may keep,
// and the processing time.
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
#include "port/code_page.h"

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

// Each function below takes a text in the encoding `from` that the reader of the log
// states, and converts it to UTF-8 once (`port::to_utf8`) before anything else: a log
// that is an XML document is UTF-8, the logs that the programs write themselves are in
// the system's narrow encoding.

/// `text` as XML character data: UTF-8, every '&', '<' and '>' escaped, every character
/// that XML does not allow (a control character but TAB, U+FFFE, U+FFFF) as a blank
/// (`xml_text`, runtime/xml_text.h).
std::string xml_character_data(std::string_view text, port::text_encoding from = port::text_encoding::narrow);

/// A text too long to be held whole, escaped as `xml_character_data` part by part: a
/// character cut by the end of a part is completed by the next.
class xml_character_parts {
 public:
  explicit xml_character_parts(port::text_encoding from = port::text_encoding::narrow) : from_(from) {}
  /// The escaped part, without the bytes of a character that the part cuts.
  std::string more(std::string_view part);
  /// The bytes still held, escaped.
  std::string end();

 private:
  port::text_encoding from_;
  std::string carry_;
};

// The markup that a copied line may keep is well-formed on its own line, and needs no
// namespace: element and attribute names start with a letter and hold letters, digits,
// '_', '-' and '.' (no prefix), no attribute stands twice in a tag, no tag declares a
// namespace (xmlns), attribute values stand in double quotes. Text and attribute values
// are escaped as character data, but an entity reference (&amp; &lt; &gt; &quot; &apos;,
// or a character reference naming a character that XML allows) stays as it is.

/// A lone tag of the header block.
enum class header_tag { none, open, close };

/// What a log line is as a tag of the header block: the tag "<I> " or "<D> " at the
/// line's start followed by nothing but "<ql_header ...>" (`open`) or "</ql_header>"
/// (`close`), and blanks; `text` is that markup, without the log's tag. `none` for any
/// other line. Such a row stands alone, so it passes only as one of a pair (the copy of
/// a whole log decides).
struct header_tag_row {
  header_tag tag = header_tag::none;
  std::string text;
};
header_tag_row header_tag_of(std::string_view line, port::text_encoding from = port::text_encoding::narrow);

/// A line of an XML log (its line feeds at the end dropped) that is well-formed on its
/// own: text and whole elements, every element that starts on the line ending on it;
/// escaped as above. Nothing for any other line.
std::optional<std::string> xml_markup_line(std::string_view line,
                                           port::text_encoding from = port::text_encoding::narrow);

/// A line that is one start or end tag and blanks.
struct lone_xml_tag {
  bool end = false;
  std::string name;
  std::string text;  ///< the line, escaped as above
};
std::optional<lone_xml_tag> lone_xml_tag_of(std::string_view line,
                                            port::text_encoding from = port::text_encoding::narrow);

/// True when `line` is an XML declaration alone: "<?xml", the version 1.0, the encoding
/// UTF-8 (in any case) and the standalone flag ("yes" or "no") where they are given, "?>".
bool xml_declaration_line(std::string_view line);

/// One log line (its line feeds at the end dropped) as one element line of the XML
/// progress file, ending in a line feed. A header row passes through without its tag:
/// the tag "<I> " or "<D> " at the line's start followed by nothing but one
/// "<ql_head ...>text</ql_head>" element, escaped as above. Any other line (one that
/// merely holds such a tag too, or a lone tag of the header block) becomes the text of a
/// ql_info, ql_warn or ql_error element (a warning or error line that explains the tags,
/// " = Warning" or " = Error", stays ql_info), as `xml_character_data`.
std::string to_progress_xml_line(std::string_view line, port::text_encoding from = port::text_encoding::narrow);

/// A log line too long to be held whole, written as one element line in parts: the
/// element is chosen by the first part as `to_progress_xml_line` chooses it (a line that
/// long is never a header row), every part is escaped the same way, and a character cut
/// by the end of a part is completed by the next.
class long_progress_xml_line {
 public:
  explicit long_progress_xml_line(port::text_encoding from = port::text_encoding::narrow) : text_(from) {}
  /// The start tag and the first part.
  std::string begin(std::string_view part);
  /// A part in the middle.
  std::string more(std::string_view part);
  /// The last part (its line feeds at the end dropped) and the end tag.
  std::string end(std::string_view part);

 private:
  const char* kind_ = "info";
  xml_character_parts text_;
};

/// The seconds from `start` to `end`, both in the C library's asctime form, as decimal
/// text (truncated toward zero; 0 when the end is earlier, as after a clock set back);
/// nothing, with a message on standard error, when either time cannot be read.
/// Each text is read as local time with the daylight-saving flag of its date.
std::optional<std::string> elapsed_seconds(const char* start, const char* end);

/// The seconds from the instant `start` to the instant `end` (difftime, truncated toward
/// zero; 0 when the end is earlier) as decimal text: right across a daylight-saving
/// change, where the local texts repeat or skip an hour.
std::string elapsed_seconds(std::int64_t start, std::int64_t end);

/*
 * Turns the lines of a run's logs into a log_findings record, then turns that record into a final
 * status, its texts, a confirm code and the summary text. The three line readers
 * (classify_read_leg_line, classify_err_log_line, read_report_line) each write into the findings
 * record they are given, and add_findings merges in a second record. excuse_fixed_write_errors has
 * to run before decide_run_status, because clearing the counts is what keeps a run whose only
 * errors are excused from becoming status 12. The final status selects texts and a confirm code
 * from one static table. summary_text writes the summary's head and its finding lines.
 */
#include "caabatch/log_classification.h"

#include "caabatch/run_header.h"
#include "port/system.h"
#include "runtime/text_number.h"

namespace {

bool contains(std::string_view text, std::string_view pattern) { return text.find(pattern) != std::string_view::npos; }

// CATListValCATUnicodeString is walked from 1 through Size(). An empty list matches no line, while
// an empty pattern in the list matches every line.
bool contains_any(std::string_view line, const CATListValCATUnicodeString& patterns) {
  for (int i = 1; i <= patterns.Size(); ++i)
    if (contains(line, patterns[i].text())) return true;
  return false;
}

// Searched Monday first, and only after the calendar's own weekday has been looked for.
constexpr const char* weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Takes the start time from `line` when it holds a weekday: the line from the weekday's
// first occurrence, without trailing characters below the blank. Markup that follows the
// time in an XML line (a closing tag, a reference) and the blanks before it are no part
// of the time.
void take_start_time(std::string_view line, const run_calendar& now, log_findings& found) {
  // The calendar's weekday is tried first, so a line with several day names starts the time at
  // that day. With weekday Tue, "Started Mon Tue ..." yields "Tue ...". Only when it is absent are
  // the seven names tried in order.
  std::size_t at = now.weekday.empty() ? std::string_view::npos : line.find(now.weekday);
  for (const char* day : weekdays) {
    if (at != std::string_view::npos) break;
    at = line.find(day);
  }
  if (at == std::string_view::npos) return;
  std::string time(line.substr(at));
  // Cutting at the first '<' or '&' drops a closing tag or a character reference such as "&#10;".
  // Trailing blanks are removed only in that case, so a time without markup keeps any trailing
  // blanks.
  if (const std::size_t markup = time.find_first_of("<&"); markup != std::string::npos) {
    time.erase(markup);
    while (!time.empty() && time.back() == ' ') time.pop_back();
  }
  while (!time.empty() && static_cast<unsigned char>(time.back()) < ' ') time.pop_back();
  // Each matching line overwrites the start time, so the last such line wins.
  found.start_time = time;
}

// Gives the same yes/no answer as the search in take_start_time.
bool holds_weekday(std::string_view line, const run_calendar& now) {
  if (!now.weekday.empty() && contains(line, now.weekday)) return true;
  for (const char* day : weekdays)
    if (contains(line, day)) return true;
  return false;
}

// All three fragments must appear, in any order, before a line marks the body as an open shell.
bool open_shell_line(std::string_view line) {
  return contains(line, "PS Solid body tag ") && contains(line, "Stored as") && contains(line, "type open solid");
}

// Used by both classifiers for the faces_independent flag.
constexpr const char* faces_independent_text = "Reprocess body and read shell faces independently";

// The message numbers of errors that the writer repairs itself.
bool excused_error(std::string_view line, const char* annotation_text) {
  // A number counts only with its brackets: "[0903]" excuses a line, a bare "0903" does not. The
  // annotation text excuses the line anywhere in it.
  for (const char* number : {"[0745]", "[0704]", "[0702]", "[0903]", "[0067]"})
    if (contains(line, number)) return true;
  return contains(line, annotation_text);
}

// Every error adds to error_count. Only unexcused errors add to real_error_count, which must stay
// 0 for excuse_fixed_write_errors to apply.
void count_error(std::string_view line, const char* annotation_text, log_findings& found) {
  ++found.error_count;
  if (!excused_error(line, annotation_text)) ++found.real_error_count;
}

// "INFO  " and `line` from the first `word` on.
std::string info_from(std::string_view line, std::string_view word) {
  // Both callers first check that `word` is in the line, so the find cannot miss. A trailing line
  // feed in `line` is kept.
  return "INFO  " + std::string(line.substr(line.find(word)));
}

std::string external_id_part(std::string_view line) {
  const std::size_t at = line.find("PLM_ExternalID");
  // Empty when the line names no external id, so a [2010] or [2011] message still gets its fixed
  // text.
  return at == std::string_view::npos ? std::string() : std::string(line.substr(at));
}

}  // namespace

// struct tm counts tm_year from 1900, tm_mon from 0 for January and tm_wday from 0 for Sunday,
// which is why this day table starts with Sunday. The modulo keeps both indexes in range. The
// start time is left empty.
run_calendar calendar_of(std::int64_t seconds) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const std::tm t = port::local_time(seconds);
  return {std::to_string(1900 + t.tm_year), months[t.tm_mon % 12], days[t.tm_wday % 7], std::string()};
}

// Read-leg flags are set to 1, never counted. The pattern lists apply even to ignored lines. The
// built-in texts apply only to lines that are not ignored.
void classify_read_leg_line(std::string_view line, const std::string& source, const log_patterns& patterns,
                            const run_calendar& now, log_findings& found) {
  const bool ignored = contains_any(line, patterns.ignore);
  if (contains_any(line, patterns.count_as_error)) found.read_errors = 1;
  if (contains_any(line, patterns.count_as_warning)) found.read_warnings = 1;
  if (!ignored) {
    // The source type is spliced into the text, so a line naming another source type matches
    // nothing here.
    if (contains(line, "Errors Occurred Reading " + source + " data")) found.read_errors = 1;
    if (contains(line, "ERROR:")) found.read_errors = 1;
    if (open_shell_line(line)) found.open_shell = 1;
    if (contains(line, "Warnings Occurred Reading " + source + " data")) found.read_warnings = 1;
    if (contains(line, faces_independent_text)) found.faces_independent = 1;
    if (contains(line, "No entities found")) found.no_entities = 1;
  }
  // The start-time check also runs on ignored lines. A line with another month, or one containing
  // "TimeStamp", is passed over even if it carries a weekday.
  if (contains(line, now.year) && contains(line, now.month) && !contains(line, "TimeStamp") &&
      holds_weekday(line, now))
    take_start_time(line, now, found);
}

// Unlike the read leg, this counts errors. Each matching error pattern counts once, and an early
// <E> tag counts once more, so "<E> bad FATAL" with the patterns "bad" and "FATAL" gives
// error_count 3. The start time, the input and output lines, the [2010]/[2011] texts and the
// open-shell flag are taken even from ignored lines; tagged warnings, tagged errors and the faces
// flag are not.
void classify_err_log_line(std::string_view line, const log_patterns& patterns, const run_calendar& now,
                           log_findings& found) {
  const bool ignored = contains_any(line, patterns.ignore);
  const CATListValCATUnicodeString& errors = patterns.count_as_error;
  for (int i = 1; i <= errors.Size(); ++i)
    if (contains(line, errors[i].text()))
      count_error(line, "<E> Tessellated Annotation Error: GetNodeAssociatedAnnotation failed", found);
  // A warning pattern sets the count to 1 rather than adding to it.
  if (contains_any(line, patterns.count_as_warning)) found.warning_count = 1;
  // An input or output line needs a blank before "file" or "File" and a ": ", which keeps "<I>
  // Input: path" out.
  const bool file_word = contains(line, " file") || contains(line, " File");
  if (contains(line, "Input ") && file_word && contains(line, ": ")) found.input_line = info_from(line, "Input ");
  if (contains(line, "Output ") && file_word && contains(line, ": ")) found.output_line = info_from(line, "Output ");
  // With no known start, the calendar decides. With a known start, only a line holding that exact
  // text matches, so a run that began in an earlier month still finds its start line.
  if (contains(line, "Start Time") &&
      (now.start_time.empty() ? contains(line, now.year) && contains(line, now.month) && holds_weekday(line, now)
                              : contains(line, now.start_time)))
    take_start_time(line, now, found);
  // These texts are appended to whatever output line is already held, so several [2010]/[2011]
  // messages accumulate in order.
  if (contains(line, "[2011]")) found.output_line += "INFO  Product Reference created. " + external_id_part(line);
  if (contains(line, "[2010]")) found.output_line += "INFO  3Dshape Representation created. " + external_id_part(line);
  if (!ignored && contains(line, faces_independent_text)) found.faces_independent = 1;
  if (open_shell_line(line)) found.open_shell = 1;
  // From this point on, ignored lines contribute nothing.
  if (ignored) return;
  if (contains(line, "<W>") && !contains(line, "<W> = Warning")) {
    bool excused = false;
    // The excused warning numbers are a separate set from the excused error numbers.
    for (const char* number : {"[0068]", "[0164]", "[0165]", "[0222]", "[0904]"}) excused = excused || contains(line, number);
    if (!excused) ++found.warning_count;
  }
  // The tag must begin at index 8 or earlier: "12345678<E>" counts, "123456789<E>" does not. The
  // legend line and one translator message never count.
  const std::size_t tag = line.find("<E>");
  if (tag != std::string_view::npos && tag <= 8 && !contains(line, "<E> = Error") &&
      !contains(line, "<E> Error in CATPdiZEMAProductTranslator::TranslatePartTo3DXml"))
    count_error(line, "Tessellated Annotation Error: GetNodeAssociatedAnnotation failed", found);
}

// Bars are recorded up to the seventh. field(n) parses the text between bar n and bar n+1,
// counting from 0. In "Result|a|b|7|c|d|3|e" the bars sit at 6, 8, 10, 12, 14, 16 and 18, so
// field(2) reads "7" at 11 and field(5) reads "3" at 17.
void read_report_line(std::string_view line, log_findings& found) {
  if (!contains(line, "Result")) return;
  std::size_t bars[7];
  std::size_t count = 0;
  for (std::size_t i = 0; i < line.size() && count < 7; ++i)
    if (line[i] == '|') bars[count++] = i;
  auto field = [&line, &bars](int after) {
    return text_integer(line.substr(bars[after] + 1, bars[after + 1] - bars[after] - 1));
  };
  if (count >= 4) found.report_error_field = field(2);
  if (count >= 7) found.report_degenerate_field = field(5);
}

// Flags are or-ed and counts added. The two report fields of `found` are left as they are.
void add_findings(log_findings& found, const log_findings& more) {
  found.read_errors |= more.read_errors;
  found.read_warnings |= more.read_warnings;
  found.error_count += more.error_count;
  found.real_error_count += more.real_error_count;
  found.warning_count += more.warning_count;
  found.faces_independent |= more.faces_independent;
  found.open_shell |= more.open_shell;
  found.no_entities |= more.no_entities;
  found.outputs_not_written += more.outputs_not_written;
  if (found.start_time.empty()) found.start_time = more.start_time;
  if (found.input_line.empty()) found.input_line = more.input_line;
  if (found.output_line.empty()) found.output_line = more.output_line;
}

// Applies only when at least one error was counted, none of them was real, and the report field is
// not positive. The default -1 of a report that was never read also passes. Example: error_count
// 2, real_error_count 0 and a report field of 0 give true and zero counts; a report field of 1
// keeps the errors.
bool excuse_fixed_write_errors(log_findings& found) {
  if (found.error_count <= 0 || found.report_error_field > 0 || found.real_error_count != 0) return false;
  found.error_count = 0;
  found.warning_count = 0;
  return true;
}

// The checks follow a fixed precedence and the first true one wins: faces_independent together
// with open_shell gives 19. The read flags and the counts share 12 and 13. An unwritten report
// file matters only when nothing else did.
int decide_run_status(int status_in, const log_findings& found) {
  if (status_in != 0) return status_in;
  if (found.faces_independent) return 19;
  if (found.open_shell) return 20;
  if (found.report_degenerate_field > 0) return 21;
  if (found.read_errors || found.error_count > 0) return 12;
  if (found.read_warnings || found.warning_count > 0) return 13;
  if (found.outputs_not_written > 0) return status_report_not_written;
  return 0;
}

namespace {

// One row per status: the text of the first box, the final message and the confirm code.
struct status_row {
  int status;
  const char* first_box;
  const char* final_message;
  int confirm_code;
};

// Statuses whose texts depend on the source or target type (0, 9, 10) or whose confirm
// code depends on the findings (12) are finished by the functions below.
constexpr status_row status_rows[] = {
    {0, "", "Successful Completion", 0},
    {1, "Invalid Input Arguments", "Invalid Input Arguments", 13},
    {2, "Failed Creating Input Class", "Failed Creating Input Class", 22},
    {3, "Failed Creating TessaryProductStructure", "Failed Creating TessaryProductStructure", 14},
    {4, "Failed Setting CATReport", "Failed Setting CATReport", 20},
    {5, "Failed During Initialization of Input Document", "Failed During Initialization of Input Document", 22},
    {6, "Failed During Initialization of Output Document", "Failed During Initialization of Output Document", 22},
    {7, "Failed Setting Conversion Options", "Failed Setting Conversion Options", 13},
    {8, "Failed During Import", "Failed During Import", 14},
    {9, "Failed Creating", "", 14},
    {10, "Failed Creating CATIA PLM session", "", 14},
    {11, "Failed Creating Output Class", "Failed Creating Output Class", 14},
    {12, "Completed with errors", "Completed with Errors", 0},
    {13, "Failed Closing CATIA PLM session", "Completed with Warnings", 0},
    {15, "Translation failure", "Translation failure", 14},
    {16, "Empty file encountered", "Empty file encountered", 14},
    {17, "Empty file encountered, hidden data", "Empty file encountered, Hidden data", 14},
    {18, "Translation failure, template file substituted", "Translation failure, Template substituted", 14},
    {19, "Preparation error, Body split into faces", "Preparation error, Body split into faces", 1},
    {20, "Unknown Error", "Read error, Body processed as Open Shell due to failed face read", 1},
    {21, "Unknown Error", "Write error, Degenerated Body created due to failed face write", 2},
};
// Returned for any status absent from the table, such as 14 or 22.
constexpr status_row unknown_status{-1, "Unknown Error", "Unknown Error", 14};

// A linear search; the first row with the status wins.
const status_row& row_of(int status) {
  for (const status_row& row : status_rows)
    if (row.status == status) return row;
  return unknown_status;
}

}  // namespace

std::string first_box_text(int status, const std::string& source) {
  // Status 0 has two texts, chosen by whether the source equals the one type named here. Every
  // other status reads the table, so 9 gives the bare "Failed Creating".
  if (status == 0) return source == "3DXML" ? "Output Completed" : "Input Completed";
  return row_of(status).first_box;
}

std::string final_message(int status, const std::string& target) {
  // Statuses 9 and 10 build their message with the target type; their table message is empty and
  // never returned.
  if (status == 9) return "Failed Saving " + target + " Output";
  if (status == 10) return "Failed Creating " + target + " Session";
  return row_of(status).final_message;
}

int confirm_code_of(int status, int status_in, const log_findings& found) {
  // Only status 12 is computed. Example: read_errors 1 with error_count 2 gives 3. A 12 derived
  // here always has read errors or counted errors, so the last line matters for a 12 that came in:
  // it maps to 14, and any other empty case maps to 0.
  if (status != 12) return row_of(status).confirm_code;
  const bool errors = found.error_count > 0;
  if (found.read_errors && errors) return 3;
  if (found.read_errors) return 1;
  if (errors) return 2;
  return status_in == 12 ? 14 : 0;
}

std::string summary_text(const summary_facts& f, const log_findings& found) {
  // The rule row is "INFO " followed by 80 stars, 85 characters before its line feed. The title
  // and version rows close at the same column only when the owner, type and version texts have the
  // lengths their padding assumes.
  const std::string rule = "INFO " + std::string(80, '*') + "\n";
  std::string s = rule;
  s += "INFO *       " + std::string(summary_owner_name) + " " + f.source + " - " + f.target +
       " ZEMA Process Summary File            *\n";
  s += "INFO *       Version " + std::string(caa_version_text) + std::string(55, ' ') + "*\n";
  s += rule;
  // Adds a line feed unless the text already ends in one, so stored lines that kept the log's line
  // feed are not doubled.
  auto line = [&s](std::string text) {
    if (text.empty() || text.back() != '\n') text += '\n';
    s += text;
  };
  if (!found.start_time.empty()) line("INFO  Start Time was " + found.start_time);
  line("INFO  End Time was   " + f.end_time);
  // The processing time is written only when the facts carry one.
  if (f.processing_seconds) line("INFO  Processing Time in seconds: " + *f.processing_seconds);
  if (!found.input_line.empty()) line(found.input_line);
  // When the log gave no output line, the output name from the facts is used instead.
  if (!found.output_line.empty()) line(found.output_line);
  else line("INFO  Output File Name: " + f.output_name);
  if (f.write_errors_fixed) line("INFO    MCAD Write geometry errors were fixed in " + f.target + " data");
  // With a rules file in use, the summary ends here, after the optional note on repaired write
  // errors. It then has no log or summary file names and no warning or error lines.
  if (f.rules_in_use) return s;
  line("INFO  Log File Name: " + f.progress_path);
  line("INFO  Summary File Name: " + f.summary_path);
  // Only the read flags, faces_independent and the two counts trigger this heading. no_entities,
  // open_shell or a degenerate field alone give their own lines without it.
  if (found.read_warnings || found.read_errors || found.faces_independent || found.warning_count > 0 ||
      found.error_count > 0)
    line("INFO    Summary of Warnings and/or Errors");
  if (found.read_warnings) line("INFO    Warnings Occurred while Reading " + f.source + " data");
  if (found.read_errors) line("INFO    Errors Occurred while Reading " + f.source + " data");
  if (found.no_entities) line("INFO    No Entities were read");
  if (found.faces_independent)
    line("INFO    Body Faces were processed independently due to geometry preparation errors");
  if (found.open_shell) line("INFO    Body processed as Open Shell due to failed face read");
  if (found.warning_count > 0) line("INFO    Warnings Occurred while Writing " + f.target + " data");
  if (found.error_count > 0) line("INFO    Errors Occurred while Writing " + f.target + " data");
  if (found.report_degenerate_field > 0)
    line("INFO    Errors Occurred while Writing resulting in Degenerated BREP Geometry");
  return s;
}

#pragma once
// What the logs of a CAA run say: the rules that classify the lines of the read-leg log,
// the run log (its error-log section) and the report file, the run statuses with their
// messages and confirm codes, the decision of the final status and the summary file.
//
// "Contains" is a plain, case-sensitive substring test; an empty pattern is contained in
// every line. A line is ignored when it contains a pattern of the ignore list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/caa/CATUnicodeString.h"

/// The pattern lists of the log-rules file.
struct log_patterns {
  CATListValCATUnicodeString ignore;
  CATListValCATUnicodeString count_as_error;
  CATListValCATUnicodeString count_as_warning;
};

/// The current year ("2026"), month ("Dec") and weekday ("Mon") by which a line that
/// carries the run's start time is recognised; and the run's own start, when it is known,
/// by which the run log's start line is found whatever the month at the end.
struct run_calendar {
  std::string year;
  std::string month;
  std::string weekday;
  std::string start_time;  ///< the time text of the run's start line; empty when unknown
};

/// The calendar of the local time `seconds`.
run_calendar calendar_of(std::int64_t seconds);

/// What the classification found.
struct log_findings {
  int read_errors = 0;
  int read_warnings = 0;
  int error_count = 0;
  int real_error_count = 0;  ///< errors without the excused message numbers
  int warning_count = 0;
  int faces_independent = 0;
  int open_shell = 0;
  int no_entities = 0;
  int report_error_field = -1;
  int report_degenerate_field = -1;
  std::string start_time;   ///< empty until found
  std::string input_line;   ///< "INFO  " and the rest of an input line
  std::string output_line;  ///< "INFO  " and the rest of an output line, and what [2010]/[2011] add
  int outputs_not_written = 0;  ///< progress, summary or confirm files that could not be written
};

/// Adds what `more` found (lines that reached no log file) to `found`: the counts add up,
/// the flags join, and a start time, input line or output line is taken when `found`
/// has none.
void add_findings(log_findings& found, const log_findings& more);

/// The status of a run whose own report files (progress, summary or confirm file) could
/// not be written while its logs say nothing worse.
inline constexpr int status_report_not_written = 4;

/// Applies the read-leg rules to one line of the read-leg log (`source`: the source type).
void classify_read_leg_line(std::string_view line, const std::string& source, const log_patterns& patterns,
                            const run_calendar& now, log_findings& found);

/// Applies the error-log rules to one line of the run log.
void classify_err_log_line(std::string_view line, const log_patterns& patterns, const run_calendar& now,
                           log_findings& found);

/// Reads the error and degenerate fields of a report line holding "Result": the numbers
/// between its third and fourth '|' and between its sixth and seventh '|'. A field whose
/// bars are missing stays as it was.
void read_report_line(std::string_view line, log_findings& found);

/// Errors counted only for excused message numbers, with no report errors: the write
/// errors were fixed. Then both the error and the warning count become 0; true.
bool excuse_fixed_write_errors(log_findings& found);

/// The final status: a status that came in as 0 becomes 19 (faces processed
/// independently), 20 (open shell), 21 (degenerate report field), 12 (errors), 13
/// (warnings), 4 (a report file of the run could not be written) or stays 0; any other
/// status stays.
int decide_run_status(int status_in, const log_findings& found);

/// The text of the first box for a status as it came in.
std::string first_box_text(int status, const std::string& source);

/// The final message of a status.
std::string final_message(int status, const std::string& target);

/// The confirm code of the final status. For status 12 it is 3 (read errors and counted
/// errors), 1 (read errors), 2 (counted errors) or 0; a run that came in with status 12
/// (its conversion failed) never gets 0, but 14 like the other failures.
int confirm_code_of(int status, int status_in, const log_findings& found);

/// The name of the owner in the summary's title row.
inline constexpr const char* summary_owner_name = "CAD data exchange team";

/// What the summary file says besides the findings.
struct summary_facts {
  std::string source;
  std::string target;
  std::string end_time;
  std::optional<std::string> processing_seconds;
  std::string output_name;
  std::string progress_path;
  std::string summary_path;
  bool rules_in_use = false;
  bool write_errors_fixed = false;  ///< the result of `excuse_fixed_write_errors`
};

/// The summary file up to and including its warning and error lines (every line ends in
/// a line feed).
std::string summary_text(const summary_facts& facts, const log_findings& found);

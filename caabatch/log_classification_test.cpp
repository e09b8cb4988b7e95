/*
 * Tests the log classification with gtest. Each line case starts from a fresh log_findings, feeds
 * one line with the fixed patterns of rules() and the calendar `now`, and compares changes() with
 * the expected text, so an empty expectation means the line changed nothing. Decision cases call
 * excuse_fixed_write_errors, decide_run_status, final_message and confirm_code_of in that order on
 * a copy of the findings, because the excuse step clears counts the status decision reads. Table
 * tests pin every status's texts and confirm code, and the summary tests compare whole texts that
 * begin with a fixed head.
 */
#include "caabatch/log_classification.h"

#include <gtest/gtest.h>

namespace {

// The findings that differ from a fresh start, as one compact text.
std::string changes(const log_findings& f) {
  // A default-built record supplies the starting values, so a report field shows up only once it
  // has moved from -1.
  const log_findings fresh;
  std::string out;
  // Writes a numeric field only when it differs from its start, followed by a blank.
  // outputs_not_written is never reported.
  auto num = [&out](const char* name, int value, int start) {
    if (value != start) out += std::string(name) + "=" + std::to_string(value) + " ";
  };
  num("read_errors", f.read_errors, fresh.read_errors);
  num("read_warnings", f.read_warnings, fresh.read_warnings);
  num("errors", f.error_count, fresh.error_count);
  num("real_errors", f.real_error_count, fresh.real_error_count);
  num("warnings", f.warning_count, fresh.warning_count);
  num("faces", f.faces_independent, fresh.faces_independent);
  num("open_shell", f.open_shell, fresh.open_shell);
  num("no_entities", f.no_entities, fresh.no_entities);
  num("rpt_errors", f.report_error_field, fresh.report_error_field);
  num("rpt_degenerate", f.report_degenerate_field, fresh.report_degenerate_field);
  if (!f.start_time.empty()) out += "start[" + f.start_time + "] ";
  if (!f.input_line.empty()) out += "input[" + f.input_line + "] ";
  if (!f.output_line.empty()) out += "output[" + f.output_line + "] ";
  // Drops the blank after the last entry.
  if (!out.empty()) out.pop_back();
  return out;
}

// One ignore text, two error texts and one warning text, built fresh on each call.
log_patterns rules() {
  log_patterns p;
  p.ignore.Append("Unsupported entity");
  p.count_as_error.Append("FATAL");
  p.count_as_error.Append("bad");
  p.count_as_warning.Append("Suspicious");
  return p;
}

// The test calendar has weekday Tue and no known start, so start lines are found by year, month
// and a weekday.
const run_calendar now{"2026", "Dec", "Tue", ""};

struct line_case {
  const char* line;
  const char* want;
};

// Read-leg flags end at 1 however often they match. Ignored lines lose the built-in texts but keep
// their pattern matches and their start times.
TEST(LogClassificationTest, ReadLegRules) {
  // The line naming another source type matches nothing because it differs from the type passed
  // below.
  const line_case cases[] = {
      {"FATAL: Unsupported entity", "read_errors=1"},  // counted although ignored
      {"Suspicious Unsupported entity", "read_warnings=1"},
      {"Errors Occurred Reading 3DXML data", "read_errors=1"},
      {"Errors Occurred Reading JT data", ""},
      {"Errors Occurred Reading 3DXML data Unsupported entity", ""},
      {"ERROR: x", "read_errors=1"},
      {"PS Solid body tag 5 Stored as type open solid", "open_shell=1"},
      {"Warnings Occurred Reading 3DXML data", "read_warnings=1"},
      {"Reprocess body and read shell faces independently", "faces=1"},
      {"No entities found", "no_entities=1"},
      {"No entities found Unsupported entity", ""},
      {"Started Mon Tue Dec 15 10:00:00 2026\n", "start[Tue Dec 15 10:00:00 2026]"},  // the current weekday first
      {"Started Sun Dec 13 10:00:00 2026\r\n", "start[Sun Dec 13 10:00:00 2026]"},
      {"TimeStamp Tue Dec 15 10:00:00 2026", ""},
      {"Tue Nov 15 10:00:00 2026", ""},
      // A line of an XML log: its markup is no part of the time.
      {"<ql_info> Read Tue Dec 15 10:00:00 2026 </ql_info>\n", "start[Tue Dec 15 10:00:00 2026]"},
      {"<ql_info> Read Tue Dec 15 10:00:00 2026&#10;</ql_info>\n", "start[Tue Dec 15 10:00:00 2026]"},
  };
  for (const line_case& c : cases) {
    // A fresh record per line keeps the cases independent of one another.
    log_findings f;
    // The source type given here is the one spliced into the "Reading ... data" texts.
    classify_read_leg_line(c.line, "3DXML", rules(), now, f);
    EXPECT_EQ(changes(f), c.want) << c.line;
  }
}

// Error counts add once per matching pattern and once for an early <E> tag. The cases show which
// bracketed numbers excuse a line and where the tag must sit.
TEST(LogClassificationTest, ErrorLogRules) {
  // "<E> bad FATAL" counts twice by pattern and once by tag. The excused and unexcused numbers sit
  // side by side, so a near miss such as [0746] proves the match is exact.
  const line_case cases[] = {
      {"<E> bad FATAL", "errors=3 real_errors=3"},  // two patterns and the tag
      {"x bad [0745]", "errors=1"},
      {"<I> Unsupported entity FATAL", "errors=1 real_errors=1"},  // ignored, still counted by pattern
      {"Suspicious", "warnings=1"},
      // Every excused message number, by the tag and by a pattern; a number near one is
      // no excuse.
      {"<E> Problem [0745]", "errors=1"},
      {"<E> Problem [0704]", "errors=1"},
      {"<E> Problem [0702]", "errors=1"},
      {"<E> Problem [0903]", "errors=1"},
      {"<E> Problem [0067]", "errors=1"},
      {"<E> Problem [0746]", "errors=1 real_errors=1"},
      {"<E> Problem 0903", "errors=1 real_errors=1"},
      {"x bad [0704]", "errors=1"},
      {"x bad [0702]", "errors=1"},
      {"x bad [0903]", "errors=1"},
      {"x bad [0067]", "errors=1"},
      {"x bad [0068]", "errors=1 real_errors=1"},
      {"<E> Tessellated Annotation Error: GetNodeAssociatedAnnotation failed", "errors=1"},
      // The tag's rule excuses the annotation text anywhere, a pattern's only after the tag.
      {"<E>  Tessellated Annotation Error: GetNodeAssociatedAnnotation failed", "errors=1"},
      {"x bad Tessellated Annotation Error: GetNodeAssociatedAnnotation failed", "errors=1 real_errors=1"},
      {"<E> bad Tessellated Annotation Error: GetNodeAssociatedAnnotation failed", "errors=2 real_errors=1"},
      {"12345678<E> at offset 8", "errors=1 real_errors=1"},
      {"123456789<E> at offset 9", ""},
      {"<E> = Error", ""},
      {"<E> Error in CATPdiZEMAProductTranslator::TranslatePartTo3DXml", ""},
      {"<E> Unsupported entity", ""},
      {"   <W> anywhere", "warnings=1"},
      {"<W> = Warning", ""},
      {"<W> excused [0068]", ""},
      {"<W> excused [0164]", ""},
      {"<W> excused [0165]", ""},
      {"<W> excused [0222]", ""},
      {"<W> excused [0904]", ""},
      {"<W> not excused [0223]", "warnings=1"},
      {"<W> not excused [0903]", "warnings=1"},
      {"<W> Unsupported entity", ""},
      {"<I>   Input File  : C:\\a.jt\n", "input[INFO  Input File  : C:\\a.jt\n]"},
      {"<I>   Output File : C:\\a.3dxml\n", "output[INFO  Output File : C:\\a.3dxml\n]"},
      {"<I>  Input: C:\\a.jt\n", ""},
      {"<I>   Start Time Tue Dec 15 10:00:00 2026\n", "start[Tue Dec 15 10:00:00 2026]"},
      {"<I>   Start Tue Dec 15 10:00:00 2026\n", ""},
      {"<I> [2011] made PLM_ExternalID=prd-1\n", "output[INFO  Product Reference created. PLM_ExternalID=prd-1\n]"},
      {"<I> [2010] made\n", "output[INFO  3Dshape Representation created. ]"},
      {"<I> PS Solid body tag 1 Stored as type open solid Unsupported entity", "open_shell=1"},
      {"<I> Reprocess body and read shell faces independently", "faces=1"},
  };
  for (const line_case& c : cases) {
    log_findings f;
    // The same calendar and patterns apply to every line, so only the line text varies between
    // cases.
    classify_err_log_line(c.line, rules(), now, f);
    EXPECT_EQ(changes(f), c.want) << c.line;
  }
  // A run that knows its start finds its start line by that time, whatever the month or
  // the year at the end.
  const line_case own_start[] = {
      {"<I>   Start Time Mon Nov 30 23:59:50 2026\n", "start[Mon Nov 30 23:59:50 2026]"},
      {"<I>   Start Time Tue Dec  1 00:00:05 2026\n", ""},
      {"<I>   Mon Nov 30 23:59:50 2026\n", ""},
  };
  // The known start lies in the month before the calendar's, so the calendar's month no longer
  // appears in the start line and only the exact start text finds it. A start line with another
  // time, and a line without "Start Time", are both passed over.
  const run_calendar next_month{"2026", "Dec", "Tue", "Mon Nov 30 23:59:50 2026"};
  for (const line_case& c : own_start) {
    log_findings f;
    classify_err_log_line(c.line, rules(), next_month, f);
    EXPECT_EQ(changes(f), c.want) << c.line;
  }
}

// The expectations pin the parse of the fields: blanks around a number are accepted. A value below
// the int range is held at the smallest int, just as values above are held at the largest.
TEST(LogClassificationTest, ReportResultFields) {
  const line_case cases[] = {
      {"Result|a|b|7|c|d|3|e", "rpt_errors=7 rpt_degenerate=3"},
      {"Result|a|b| 2 |c", "rpt_errors=2"},
      {"Result|a|b|7", ""},  // no fourth bar: the field stays
      {"Other|a|b|7|c|d|3|e", ""},
      // A count too large for an int is held at the largest one, never wrapped to 0 or below.
      {"Result|a|b|0|c|d|4294967296|e", "rpt_errors=0 rpt_degenerate=2147483647"},
      {"Result|a|b|0|c|d|2147483648|e", "rpt_errors=0 rpt_degenerate=2147483647"},
      {"Result|a|b|4294967297|c|d| -2147483649 |e", "rpt_errors=2147483647 rpt_degenerate=-2147483648"},
  };
  for (const line_case& c : cases) {
    log_findings f;
    read_report_line(c.line, f);
    EXPECT_EQ(changes(f), c.want) << c.line;
  }
}

// Fields: the case name, the incoming status, the findings, whether excuse_fixed_write_errors
// should return true, the final status, its message for the target passed below, and the confirm
// code.
struct decision_case {
  const char* name;
  int status_in;
  log_findings found;
  bool fixed;
  int status;
  const char* message;
  int confirm;
};

// Findings with one int field set through a pointer to member and the rest at their defaults.
log_findings with(int log_findings::*field, int value) {
  log_findings f;
  f.*field = value;
  return f;
}

// Errors counted in the error log, none of them excused.
log_findings write_errors(int n) {
  // Real equals counted here, so excuse_fixed_write_errors always refuses these findings.
  log_findings f;
  f.error_count = f.real_error_count = n;
  return f;
}

TEST(LogClassificationTest, StatusDecisionAndConfirmCodes) {
  // One counted error, no real one and a report field still at -1, so the excuse applies and the
  // run ends as status 0.
  log_findings excused;
  excused.error_count = 1;
  // Two unexcused errors plus a read error give status 12 with confirm code 3.
  log_findings read_and_write = write_errors(2);
  read_and_write.read_errors = 1;
  // Excused errors that the report file does not call fixed: they are errors all the same.
  log_findings excused_unfixed = excused;
  // A positive report error field blocks the excuse, so the single excused error keeps its count
  // and leads to status 12 with confirm 2.
  excused_unfixed.report_error_field = 1;
  log_findings excused_and_read = excused_unfixed;
  excused_and_read.read_errors = 1;
  // The status-12 cases differ only in status_in and findings. A 12 that came in with no findings
  // stays 12 and maps to confirm 14, while counted errors give 2 either way.
  const decision_case cases[] = {
      {"clean", 0, {}, false, 0, "Successful Completion", 0},
      {"faces first", 0, with(&log_findings::faces_independent, 1), false, 19, "Preparation error, Body split into faces", 1},
      {"open shell", 0, with(&log_findings::open_shell, 1), false, 20,
       "Read error, Body processed as Open Shell due to failed face read", 1},
      {"degenerate", 0, with(&log_findings::report_degenerate_field, 2), false, 21,
       "Write error, Degenerated Body created due to failed face write", 2},
      {"read errors", 0, with(&log_findings::read_errors, 1), false, 12, "Completed with Errors", 1},
      {"write errors", 0, write_errors(1), false, 12, "Completed with Errors", 2},
      {"both", 0, read_and_write, false, 12, "Completed with Errors", 3},
      {"warnings", 0, with(&log_findings::warning_count, 1), false, 13, "Completed with Warnings", 0},
      {"read warnings", 0, with(&log_findings::read_warnings, 1), false, 13, "Completed with Warnings", 0},
      {"excused errors only", 0, excused, true, 0, "Successful Completion", 0},
      {"excused errors the report does not call fixed", 0, excused_unfixed, false, 12, "Completed with Errors", 2},
      {"excused errors and read errors", 0, excused_and_read, false, 12, "Completed with Errors", 3},
      {"failed conversion with excused errors", 12, excused_unfixed, false, 12, "Completed with Errors", 2},
      {"failed conversion without counted errors", 12, {}, false, 12, "Completed with Errors", 14},
      {"failed conversion with counted errors", 12, write_errors(1), false, 12,
       "Completed with Errors", 2},
      {"a failure stays", 2, with(&log_findings::faces_independent, 1), false, 2, "Failed Creating Input Class", 22},
      {"save failure", 9, {}, false, 9, "Failed Saving 3DXML Output", 14},
      {"session", 10, {}, false, 10, "Failed Creating 3DXML Session", 14},
      {"unknown", 14, {}, false, 14, "Unknown Error", 14},
      {"invalid arguments", 1, {}, false, 1, "Invalid Input Arguments", 13},
  };
  for (const decision_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The copy lets excuse_fixed_write_errors clear counts without changing the case. It runs
    // first because the status decision reads the cleared counts.
    log_findings f = c.found;
    EXPECT_EQ(excuse_fixed_write_errors(f), c.fixed);
    const int status = decide_run_status(c.status_in, f);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(final_message(status, "3DXML"), c.message);
    EXPECT_EQ(confirm_code_of(status, c.status_in, f), c.confirm);
  }
  // For status 0 the first box depends on the source type. Statuses 20 and 21, and any status not
  // in the table, read "Unknown Error".
  EXPECT_EQ(first_box_text(0, "3DXML"), "Output Completed");
  EXPECT_EQ(first_box_text(0, "JT"), "Input Completed");
  EXPECT_EQ(first_box_text(9, "JT"), "Failed Creating");
  EXPECT_EQ(first_box_text(13, "JT"), "Failed Closing CATIA PLM session");
  EXPECT_EQ(first_box_text(20, "JT"), "Unknown Error");
  EXPECT_EQ(first_box_text(99, "JT"), "Unknown Error");
}

// Walks statuses -1 and 0 through 22 through all three lookups with empty findings and status_in
// 0. Status 12 therefore yields confirm 0, and 14, 22 and -1, which are absent from the table,
// fall to the unknown row.
TEST(LogClassificationTest, EveryStatusHasItsTextsAndConfirmCode) {
  // Source 3DXML, target JT; status 12 without findings.
  const struct {
    int status;
    const char* first_box;
    const char* message;
    int confirm;
  } rows[] = {
      {0, "Output Completed", "Successful Completion", 0},
      {1, "Invalid Input Arguments", "Invalid Input Arguments", 13},
      {2, "Failed Creating Input Class", "Failed Creating Input Class", 22},
      {3, "Failed Creating TessaryProductStructure", "Failed Creating TessaryProductStructure", 14},
      {4, "Failed Setting CATReport", "Failed Setting CATReport", 20},
      {5, "Failed During Initialization of Input Document", "Failed During Initialization of Input Document", 22},
      {6, "Failed During Initialization of Output Document", "Failed During Initialization of Output Document", 22},
      {7, "Failed Setting Conversion Options", "Failed Setting Conversion Options", 13},
      {8, "Failed During Import", "Failed During Import", 14},
      {9, "Failed Creating", "Failed Saving JT Output", 14},
      {10, "Failed Creating CATIA PLM session", "Failed Creating JT Session", 14},
      {11, "Failed Creating Output Class", "Failed Creating Output Class", 14},
      {12, "Completed with errors", "Completed with Errors", 0},
      {13, "Failed Closing CATIA PLM session", "Completed with Warnings", 0},
      {14, "Unknown Error", "Unknown Error", 14},
      {15, "Translation failure", "Translation failure", 14},
      {16, "Empty file encountered", "Empty file encountered", 14},
      {17, "Empty file encountered, hidden data", "Empty file encountered, Hidden data", 14},
      {18, "Translation failure, template file substituted", "Translation failure, Template substituted", 14},
      {19, "Preparation error, Body split into faces", "Preparation error, Body split into faces", 1},
      {20, "Unknown Error", "Read error, Body processed as Open Shell due to failed face read", 1},
      {21, "Unknown Error", "Write error, Degenerated Body created due to failed face write", 2},
      {22, "Unknown Error", "Unknown Error", 14},
      {-1, "Unknown Error", "Unknown Error", 14},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.status);
    EXPECT_EQ(first_box_text(r.status, "3DXML"), r.first_box);
    EXPECT_EQ(final_message(r.status, "JT"), r.message);
    EXPECT_EQ(confirm_code_of(r.status, 0, {}), r.confirm);
  }
}

// Steps through the conditions one at a time: a positive report error field refuses, then a real
// error refuses, and with both cleared the error and warning counts are both zeroed.
TEST(LogClassificationTest, ExcusedErrorsNeedNoReportErrorsAndNoRealOnes) {
  log_findings f;
  f.error_count = 2;
  f.warning_count = 3;
  f.report_error_field = 1;
  EXPECT_FALSE(excuse_fixed_write_errors(f));
  f.report_error_field = 0;
  f.real_error_count = 1;
  EXPECT_FALSE(excuse_fixed_write_errors(f));
  f.real_error_count = 0;
  EXPECT_TRUE(excuse_fixed_write_errors(f));
  EXPECT_EQ(f.error_count, 0);
  EXPECT_EQ(f.warning_count, 0);
}

// The expected title block for the source and target types used in the summary tests; each row is
// 85 characters and a line feed.
const std::string head =
    "INFO ********************************************************************************\n"
    "INFO *       CAD data exchange team 3DXML - JT ZEMA Process Summary File            *\n"
    "INFO *       Version 27.0.002                                                       *\n"
    "INFO ********************************************************************************\n";

struct summary_case {
  const char* name;
  summary_facts facts;
  log_findings found;
  std::string want;
};

TEST(LogClassificationTest, SummaryLines) {
  // Fields in declaration order: source, target, end time, processing seconds, output name,
  // progress path, summary path, rules in use and write errors repaired.
  summary_facts plain{"3DXML", "JT", "Tue Dec 15 10:00:20 2026", "20", "C:\\o.jt", "C:\\r\\a.log",
                      "C:\\r\\a.log.summary", false, false};
  summary_facts with_rules = plain;
  with_rules.rules_in_use = true;
  // With rules in use and write errors repaired, and without a processing time, the summary ends
  // after the output name and the repaired-write note.
  summary_facts fixed = with_rules;
  fixed.write_errors_fixed = true;
  fixed.processing_seconds.reset();
  log_findings started;
  started.start_time = "Tue Dec 15 10:00:00 2026";
  started.input_line = "INFO  Input File  : a.3dxml\n";
  // The stored output line holds an inner line feed but no final one; summary_text adds only the
  // final one.
  started.output_line = "INFO  Output File : o.jt\nINFO  3Dshape Representation created. ";
  // Every flag and count is set, showing all finding lines in their fixed order under a single
  // heading.
  log_findings everything = with(&log_findings::read_warnings, 1);
  everything.read_errors = everything.no_entities = everything.faces_independent = everything.open_shell = 1;
  everything.warning_count = everything.error_count = everything.report_degenerate_field = 1;
  const summary_case cases[] = {
      {"clean, no rules file", plain, {},
       head + "INFO  End Time was   Tue Dec 15 10:00:20 2026\n"
              "INFO  Processing Time in seconds: 20\n"
              "INFO  Output File Name: C:\\o.jt\n"
              "INFO  Log File Name: C:\\r\\a.log\n"
              "INFO  Summary File Name: C:\\r\\a.log.summary\n"},
      {"start, input and output lines; rules file in use", with_rules, started,
       head + "INFO  Start Time was Tue Dec 15 10:00:00 2026\n"
              "INFO  End Time was   Tue Dec 15 10:00:20 2026\n"
              "INFO  Processing Time in seconds: 20\n"
              "INFO  Input File  : a.3dxml\n"
              "INFO  Output File : o.jt\nINFO  3Dshape Representation created. \n"},
      {"fixed write errors", fixed, {},
       head + "INFO  End Time was   Tue Dec 15 10:00:20 2026\n"
              "INFO  Output File Name: C:\\o.jt\n"
              "INFO    MCAD Write geometry errors were fixed in JT data\n"},
      {"every warning and error line", plain, everything,
       head + "INFO  End Time was   Tue Dec 15 10:00:20 2026\n"
              "INFO  Processing Time in seconds: 20\n"
              "INFO  Output File Name: C:\\o.jt\n"
              "INFO  Log File Name: C:\\r\\a.log\n"
              "INFO  Summary File Name: C:\\r\\a.log.summary\n"
              "INFO    Summary of Warnings and/or Errors\n"
              "INFO    Warnings Occurred while Reading 3DXML data\n"
              "INFO    Errors Occurred while Reading 3DXML data\n"
              "INFO    No Entities were read\n"
              "INFO    Body Faces were processed independently due to geometry preparation errors\n"
              "INFO    Body processed as Open Shell due to failed face read\n"
              "INFO    Warnings Occurred while Writing JT data\n"
              "INFO    Errors Occurred while Writing JT data\n"
              "INFO    Errors Occurred while Writing resulting in Degenerated BREP Geometry\n"},
  };
  for (const summary_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(summary_text(c.facts, c.found), c.want);
  }
  // Guards the expected head itself, so a mistyped width there fails here rather than only inside
  // the summary cases.
  for (const std::string& l : {head.substr(0, 86), head.substr(86, 86), head.substr(172, 86)})
    EXPECT_EQ(l.size(), 86u) << l;  // 85 characters and the line feed: the box closes
}

}  // namespace

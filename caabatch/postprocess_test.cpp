#include "caabatch/postprocess.h"

#include <gtest/gtest.h>

#include "caabatch/log_classification.h"
#include "caabatch/log_error.h"
#include "caabatch/run_clock.h"
#include "caabatch/run_header.h"
#include "port/files.h"
#include "port/path.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_text_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;

const std::string sep(1, port::path_sep);
constexpr std::int64_t end_seconds = 1796000000;
std::int64_t fixed_clock() { return end_seconds; }
const std::string end_time = run_time_text(end_seconds);
const std::string start_time = run_time_text(end_seconds - 20);

// One run of the post-processing in a fresh folder: CATReport is <dir>/rep, TEMP <dir>/tmp.
struct run_setup {
  std::vector<std::string> log_lines;   // messages at level 1, after the start time
  bool xml_header = false;              // the run log carries the XML header block
  bool start_line = true;               // the run log carries the start time
  std::optional<std::string> read_leg;  // content of the read-leg log
  std::optional<std::string> report;    // content of the report file
  std::optional<std::string> rules;     // content of the rules file
  int status = 0;
  int confirm = 3;
  int report_switch = 0;
  std::string source = "3DXML", target = "JT";
  std::string output = "out.jt";
};

struct run_outcome {
  int result = 0;
  int status = 0;
  std::string progress_path;
  std::string progress, summary, console;
  std::optional<std::string> confirm;
};

struct folder {
  scratch_dir dir;
  std::string rep = dir.file("rep");
  std::string tmp = dir.file("tmp");
  std::string input = dir.file("part.3dxml");
  std::string err = rep + sep + "part.err";
  folder() {
    port::make_directory(rep);
    port::make_directory(tmp);
  }
};

run_outcome run(const run_setup& s, folder& f, CATUnicodeString progress_path = CATUnicodeString()) {
  scoped_env report("CATReport", f.rep), temp("TEMP", f.tmp), rules_var("QL_CAA_TEST_RULES_DIR", f.dir.path());
  std::optional<std::string> rules_name;
  if (s.rules) {
    write_file(f.dir.file("rules.txt"), *s.rules);
    rules_name = "%QL_CAA_TEST_RULES_DIR%" + sep + "rules.txt";
  }
  scoped_env rules("QL_ZEMA_LOG_PROCESS_FILE", rules_name);
  set_run_clock(fixed_clock);
  CATIExchangeLogError* log = nullptr;
  init_error_log(f.input, &log);
  if (s.xml_header) log->PutUnicodeMessage("<ql_header Translator=\"3DXML - JT\" Time=\"x\">\n", 4, 2);
  if (s.start_line) put_log_message(&log, 1, "  Start Time %s", start_time.c_str());
  for (const std::string& line : s.log_lines) put_log_message(&log, 1, "%s", line.c_str());
  const std::string read_leg_path = f.dir.file("read_leg.log");
  if (s.read_leg) write_file(read_leg_path, *s.read_leg);
  if (s.report) write_file(f.rep + sep + "part.rpt", *s.report);

  run_outcome o;
  o.status = s.status;
  testing::internal::CaptureStdout();
  o.result = postprocess_logs(&log, &o.status, f.input, s.read_leg ? read_leg_path : std::string(), progress_path,
                              s.source, s.target, s.confirm, s.output, s.report_switch);
  o.console = testing::internal::GetCapturedStdout();
  set_run_clock(nullptr);
  EXPECT_EQ(log, nullptr);
  o.progress_path = progress_path.text();
  o.progress = read_text_file(o.progress_path).value_or("<none>");
  o.summary = read_text_file(o.progress_path + ".summary").value_or("<none>");
  o.confirm = read_text_file(f.tmp + sep + "ql_confirm" + std::to_string(s.confirm));
  return o;
}

std::string box(const std::string& message, const std::string& name) {
  const std::size_t w = std::max(message.size(), name.size());
  const std::string stars = "  " + std::string(w + 4, '*') + "\n";
  std::string out = stars + "  * " + message + std::string(w - message.size() + 1, ' ') + "*\n";
  if (!name.empty()) out += "  * " + name + std::string(w - name.size() + 1, ' ') + "*\n";
  return out + stars;
}

// The run log's lines from the first box on, as the component wrote them.
std::string log_tail(const std::string& first_box, const std::string& name) {
  std::string out;
  std::string b = box(first_box, name);
  std::size_t start = 0;
  while (start < b.size()) {
    const std::size_t end = b.find('\n', start);
    out += "<I> " + b.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return out + "<I> \n<I>   End Time " + end_time + "\n";
}

const std::string no_rules_line = "<I> Environment variable QL_ZEMA_LOG_PROCESS_FILE was not set\n";

std::string summary_of(const folder& f, const std::string& stat, const std::string& extra = "",
                       const std::string& target = "JT", const std::string& output = "out.jt") {
  const std::string rule = "INFO " + std::string(80, '*') + "\n";
  return rule + "INFO *       CAD data exchange team 3DXML - " + target +
         " ZEMA Process Summary File            *\n"
         "INFO *       Version 27.0.002                                                       *\n" +
         rule + "INFO  Start Time was " + start_time + "\nINFO  End Time was   " + end_time +
         "\nINFO  Processing Time in seconds: 20\nINFO  Output File Name: " + output + "\n" +
         "INFO  Log File Name: " + f.rep + sep + "part.log\nINFO  Summary File Name: " + f.rep + sep +
         "part.log.summary\n" + extra + stat;
}

TEST(PostprocessTest, ACleanRunInTextForm) {
  folder f;
  const run_outcome o = run({}, f);
  EXPECT_EQ(o.result, E_FAIL);  // no read-leg log merged
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.progress_path, f.rep + sep + "part.log");
  const std::string summary = summary_of(f, "STAT Error Code = 0; \"Successful Completion\"\n");
  EXPECT_EQ(o.summary, summary);
  EXPECT_EQ(o.progress, "#ERR_LOG_FILE_START\n" + f.err + "\n Input: " + f.input + "\n<I>   Start Time " +
                            start_time + "\n" + no_rules_line + log_tail("Output Completed", "out.jt") +
                            "\n#ERR_LOG_FILE_END\n#SUMMARY_FILE_START\n" + summary + "#SUMMARY_FILE_END\n" +
                            box("Successful Completion", "out.jt") + "\n  " + end_time + "\n");
  EXPECT_EQ(o.confirm, "0,out.jt\n");
  EXPECT_EQ(o.console, "<I>   End Time " + end_time + "\n" + box("Successful Completion", "out.jt") + "\n  " +
                           end_time + "\n");
}

TEST(PostprocessTest, ARunLogWithTheXmlHeaderGivesTheXmlForm) {
  folder f;
  run_setup s;
  s.xml_header = true;
  s.log_lines = {"<E> Error in body <12> & more"};
  s.output = "a&b.jt";
  const run_outcome o = run(s, f);
  EXPECT_EQ(o.status, 12);
  EXPECT_EQ(o.confirm, "2,a&b.jt\n");
  const std::string summary =
      summary_of(f, "STAT Error Code = 12; \"Completed with Errors\"\n",
                 "INFO    Summary of Warnings and/or Errors\nINFO    Errors Occurred while Writing JT data\n", "JT",
                 "a&b.jt");
  EXPECT_EQ(o.summary, summary);
  std::string want = "<ql_info> *** ZEMA ERR LOG START *** </ql_info>\n";
  want += "<ql_info> " + f.err + " </ql_info>\n";
  want += "<ql_info>  Input: " + f.input + " </ql_info>\n";
  want += "<ql_info> &lt;ql_header Translator=\"3DXML - JT\" Time=\"x\"&gt; </ql_info>\n<ql_info>  </ql_info>\n";
  want += "<ql_info> &lt;I&gt;   Start Time " + start_time + " </ql_info>\n";
  want += "<ql_info> &lt;I&gt; &lt;E&gt; Error in body &lt;12&gt; &amp; more </ql_info>\n";
  const std::string tail = no_rules_line + log_tail("Output Completed", "a&b.jt");
  std::size_t start = 0;
  while (start < tail.size()) {
    const std::size_t end = tail.find('\n', start);
    std::string text = tail.substr(start, end - start);
    std::string escaped;
    for (char c : text) escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    want += "<ql_info> " + escaped + " </ql_info>\n";
    start = end + 1;
  }
  want += "<ql_info> *** ZEMA ERR LOG END *** </ql_info>\n<ql_info> *** ZEMA SUMMARY FILE START *** </ql_info>\n";
  start = 0;
  while (start < summary.size()) {
    const std::size_t end = summary.find('\n', start);
    std::string text = summary.substr(start, end - start);
    std::string escaped;
    for (char c : text) escaped += c == '&' ? std::string("&amp;") : std::string(1, c);
    want += "<ql_info> " + escaped + " </ql_info>\n";
    start = end + 1;
  }
  want += "<ql_info> *** ZEMA SUMMARY FILE END *** </ql_info>\n";
  want += "<ql_foot Output_type=\"JT\" Version=\"27.0\" \n  Name=\"a&amp;b.jt\"\n  Message=\"Completed with Errors\"/>\n";
  want += "  " + end_time + "\n";
  EXPECT_EQ(o.progress, want);
}

TEST(PostprocessTest, AnXmlReadLegLogLeadsTheProgressFile) {
  folder f;
  run_setup s;
  s.read_leg = "<?xml version=\"1.0\"?>\n<ql_progress>\n<ql_read_leg Name=\"r\">\n<ql_info> read </ql_info>\n"
               "<?xml version=\"1.0\"?>\n<ql_progress>\n<ql_write_leg>\n</ql_read_leg>\n</ql_progress>\n"
               "<ql_info> last, no line feed </ql_info>";
  const run_outcome o = run(s, f);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.status, 0);
  const std::string head = "<?xml version=\"1.0\"?>\n<ql_progress>\n<ql_info> *** READ LEG START *** </ql_info>\n"
                           "<ql_read_leg Name=\"r\">\n<ql_info> read </ql_info>\n"
                           "<ql_info> last, no line feed </ql_info>\n"
                           "<ql_info> *** READ LEG END *** </ql_info>\n</ql_read_leg>\n"
                           "<ql_info> *** ZEMA ERR LOG START *** </ql_info>\n";
  EXPECT_EQ(o.progress.substr(0, head.size()), head);
  const std::string foot = "<ql_foot Output_type=\"JT\" Version=\"27.0\" \n  Name=\"out.jt\"\n"
                           "  Message=\"Successful Completion\"/>\n  " + end_time + "\n</ql_progress>\n";
  ASSERT_GE(o.progress.size(), foot.size());
  EXPECT_EQ(o.progress.substr(o.progress.size() - foot.size()), foot);
}

struct outcome_case {
  const char* name;
  run_setup setup;
  int status;
  std::optional<std::string> confirm;
  std::vector<std::string> progress_holds;  // texts the progress file holds
  std::vector<std::string> progress_lacks;  // texts it does not hold
  std::vector<std::string> summary_holds;
};

run_setup with_lines(std::vector<std::string> lines) {
  run_setup s;
  s.log_lines = std::move(lines);
  return s;
}

TEST(PostprocessTest, WhatTheLogsSayDecidesStatusSummaryAndConfirmCode) {
  run_setup read_errors;
  read_errors.read_leg = "line one\r\nERROR: cannot read\r\nlast";
  run_setup degenerate;
  degenerate.report = "head\nResult|a|b|0|c|d|2|e\n";
  degenerate.report_switch = 1;
  run_setup report_off = degenerate;
  report_off.report_switch = 0;
  run_setup ignored = with_lines({"<E> Unsupported entity in body"});
  ignored.rules = "IgnoreLinesContaining Unsupported entity\nQLStatusCode0,100,All fine\nQLConfirmCode0,101\n";
  run_setup counted = with_lines({"<I> FATAL thing"});
  counted.rules = "CountAsErrorLinesContaining FATAL\nQLStatusCode12,7,First\nQLStatusCode12,9, Second\n";
  run_setup excused = with_lines({"<E> Problem [0745]"});
  run_setup missing_rules = with_lines({});
  missing_rules.rules = std::nullopt;
  run_setup failed_conversion;
  failed_conversion.status = 12;
  run_setup no_confirm;
  no_confirm.confirm = -1;
  run_setup no_output;
  no_output.output = "";
  run_setup invalid_args;
  invalid_args.status = 1;
  run_setup session;
  session.status = 10;
  session.log_lines = {"<E> not read"};
  run_setup long_line = with_lines({"<W> " + std::string(1500, '<')});
  long_line.xml_header = true;
  run_setup import;
  import.source = "JT";
  import.target = "3DXML";
  import.read_leg = "<I> read PS Solid body tag 7 Stored as type open solid\n";
  import.output = "out.3dxml";
  const outcome_case cases[] = {
      {"read errors from a CR LF read-leg log", read_errors, 12, "1,out.jt\n",
       {"#HALVANE_LOG_FILE_START\nline one\nERROR: cannot read\nlast\n#HALVANE_LOG_FILE_END\n#ERR_LOG_FILE_START\n"},
       {"\r"},
       {"INFO    Errors Occurred while Reading 3DXML data\n"}},
      {"a degenerate report field", degenerate, 21, "2,out.jt\n",
       {"#RPT_FILE_START\nhead\nResult|a|b|0|c|d|2|e\n#RPT_FILE_END\n#SUMMARY_FILE_START\n",
        "Write error, Degenerated Body created due to failed face write"},
       {},
       {"INFO    Errors Occurred while Writing resulting in Degenerated BREP Geometry\n"}},
      {"the report is not merged with the switch off", report_off, 0, "0,out.jt\n", {}, {"#RPT_FILE_START"}, {}},
      {"an ignored error line and a customer status", ignored, 0, "0,out.jt\n",
       {"<I> Log processing file ", "rules.txt will be used\n"}, {"Log File Name", "%QL_CAA_TEST_RULES_DIR%"},
       {"STAT Customer Status Number = 101\n"}},
      {"a counted pattern and the last status line", counted, 12, "2,out.jt\n", {}, {},
       {"INFO  Output File Name: out.jt\nSTAT Customer Status Number = 9\nSTAT Customer Status Message = Second\n"}},
      {"only excused errors", excused, 0, "0,out.jt\n", {}, {},
       {"INFO    MCAD Write geometry errors were fixed in JT data\nINFO  Log File Name"}},
      {"no rules file", missing_rules, 0, "0,out.jt\n",
       {"<I> Environment variable QL_ZEMA_LOG_PROCESS_FILE was not set\n"}, {}, {"STAT Error Code = 0;"}},
      {"a failed conversion never confirms 0", failed_conversion, 12, "14,out.jt\n",
       {"  * Completed with errors ", "  * Completed with Errors "}, {}, {"STAT Error Code = 12; \"Completed with Errors\"\n"}},
      {"no confirm number", no_confirm, 0, std::nullopt, {}, {}, {}},
      {"no output name", no_output, 0, "0\n", {}, {}, {"INFO  Output File Name: \n"}},
      {"invalid arguments", invalid_args, 1, "13,out.jt\n", {"Invalid Input Arguments"}, {}, {}},
      {"status 10 reads no log", session, 10, "14,out.jt\n", {"Failed Creating JT Session"}, {"#ERR_LOG_FILE_START"}, {}},
      {"a long log line is converted in pieces of 999 characters", long_line, 13, "0,out.jt\n",
       {"<ql_info> &lt;I&gt; &lt;W&gt; " + [] { std::string e; for (int i = 0; i < 991; ++i) e += "&lt;"; return e; }() +
            " </ql_info>\n<ql_info> " + [] { std::string e; for (int i = 0; i < 509; ++i) e += "&lt;"; return e; }() +
            " </ql_info>\n"},
       {}, {}},
      {"caaimport's marker and an open shell", import, 20, "1,out.3dxml\n",
       {"#JT_ZEMA_SERVER_LOG_FILE_START\n", "  * Input Completed "}, {}, {"Open Shell"}},
  };
  for (const outcome_case& c : cases) {
    SCOPED_TRACE(c.name);
    folder f;
    const run_outcome o = run(c.setup, f);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.confirm, c.confirm);
    for (const std::string& t : c.progress_holds) EXPECT_NE(o.progress.find(t), std::string::npos) << t << "\n" << o.progress;
    for (const std::string& t : c.progress_lacks) EXPECT_EQ(o.progress.find(t), std::string::npos) << t;
    for (const std::string& t : c.summary_holds) EXPECT_NE(o.summary.find(t), std::string::npos) << t << "\n" << o.summary;
    if (!c.setup.xml_header) {
      EXPECT_NE(o.progress.find(o.summary), std::string::npos);
    }
  }
}

TEST(PostprocessTest, NamesOfTheLogsAndOutputs) {
  {
    // A log that names the progress file is read before the progress file is made.
    folder f;
    run_setup s;
    s.read_leg = "kept line\n";
    const std::string shared = f.dir.file("read_leg.log");
    const run_outcome o = run(s, f, shared);
    EXPECT_EQ(o.progress_path, shared);
    EXPECT_NE(o.progress.find("#HALVANE_LOG_FILE_START\nkept line\n#HALVANE_LOG_FILE_END\n"), std::string::npos);
    EXPECT_TRUE(read_text_file(shared + ".summary"));
  }
  {
    // An input whose base name holds a '.': the shorter name when the longer does not exist.
    folder f;
    scoped_env report("CATReport", f.rep), temp("TEMP", f.tmp);
    write_file(f.rep + sep + "part.err", "<E> from the short name\n");
    CATIExchangeLogError* none = nullptr;
    int status = 0;
    CATUnicodeString progress;
    testing::internal::CaptureStdout();
    postprocess_logs(&none, &status, f.dir.file("part.rev2.3dxml"), "", progress, "3DXML", "JT", -1, "", 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 12);
    EXPECT_EQ(progress.text(), f.rep + sep + "part.log");
    EXPECT_NE(read_text_file(progress.text()).value_or("").find("<E> from the short name\n"), std::string::npos);
  }
  {
    // An input ending in ".err" is the error log itself; only the final ".err" changes.
    folder f;
    const std::string err = f.dir.file("x.err.d") + sep + "run.err";
    port::make_directory(f.dir.file("x.err.d"));
    write_file(err, "<W> warned\n");
    f.input = err;
    run_setup s;
    const run_outcome o = run(s, f);
    EXPECT_EQ(o.status, 13);
    EXPECT_EQ(o.progress_path, f.dir.file("x.err.d") + sep + "run.log");
    EXPECT_NE(o.progress.find("<W> warned\n"), std::string::npos);
  }
}

TEST(PostprocessTest, WithoutCATReportNothingIsWritten) {
  folder f;
  scoped_env temp("TEMP", f.tmp), report("CATReport", std::nullopt);
  CATIExchangeLogError* log = nullptr;
  init_error_log(f.input, &log);
  int status = 5;
  CATUnicodeString progress;
  EXPECT_EQ(postprocess_logs(&log, &status, f.input, "", progress, "3DXML", "JT", 1, "o", 1), E_FAIL);
  EXPECT_EQ(status, 5);
  EXPECT_TRUE(progress.empty());
  EXPECT_FALSE(read_text_file(f.tmp + sep + "ql_confirm1"));
  ASSERT_NE(log, nullptr);  // still open: the caller's
  log->Release();
}

TEST(PostprocessTest, AMissingReadLegLogOrUnwritableProgressFileIsNoCrash) {
  folder f;
  scoped_env report("CATReport", f.rep), temp("TEMP", f.tmp);
  set_run_clock(fixed_clock);
  CATIExchangeLogError* log = nullptr;
  init_error_log(f.input, &log);
  int status = 0;
  CATUnicodeString progress(f.dir.file("no_folder") + sep + "p.log");
  testing::internal::CaptureStdout();
  EXPECT_EQ(postprocess_logs(&log, &status, f.input, f.dir.file("missing.log"), progress, "3DXML", "JT", 2, "o", 1),
            E_FAIL);
  const std::string console = testing::internal::GetCapturedStdout();
  set_run_clock(nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_text_file(f.tmp + sep + "ql_confirm2"), "0,o\n");
  EXPECT_NE(console.find("* Successful Completion *"), std::string::npos);
}

// A clock that gives the start, then 30 seconds later for every further reading.
std::int64_t dst_start = 0;
int dst_readings = 0;
std::int64_t thirty_seconds_clock() { return dst_readings++ == 0 ? dst_start : dst_start + 30; }

TEST(PostprocessTest, TheProcessingTimeIsTheDifferenceOfTheInstantsAcrossADaylightSavingChange) {
  // 10 seconds before the change to summer time (2026-03-08 07:00 UTC) and before the
  // change back (2026-11-01 06:00 UTC): the local texts skip or repeat an hour.
  for (const std::int64_t change : {std::int64_t{1772953200}, std::int64_t{1793512800}}) {
    SCOPED_TRACE(change);
    testing_support::scoped_time_zone zone("EST5EDT,M3.2.0,M11.1.0");
    folder f;
    scoped_env report("CATReport", f.rep), temp("TEMP", f.tmp), rules("QL_ZEMA_LOG_PROCESS_FILE", std::nullopt);
    dst_start = change - 10;
    dst_readings = 0;
    set_run_clock(thirty_seconds_clock);
    CATIExchangeLogError* log = nullptr;
    init_error_log(f.input, &log);
    testing::internal::CaptureStdout();
    write_run_header(&log, "3DXML", "JT", caa_version_text, 0, nullptr, nullptr, nullptr);
    int status = 0;
    CATUnicodeString progress;
    postprocess_logs(&log, &status, f.input, "", progress, "3DXML", "JT", -1, "out.jt", 0);
    testing::internal::GetCapturedStdout();
    set_run_clock(nullptr);
    const std::string summary = read_text_file(progress.text() + ".summary").value_or("");
    EXPECT_NE(summary.find("INFO  Start Time was " + run_time_text(change - 10) + "\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find("INFO  Processing Time in seconds: 30\n"), std::string::npos) << summary;
  }
}

}  // namespace

/*
 * Drives postprocess_logs end to end and checks every text it leaves behind. Each test makes a
 * scratch folder, points CATReport and TEMP into it, and fills a run log through init_error_log
 * and put_log_message. It may add a read-leg log, a report or a rules file, then calls
 * postprocess_logs under a fixed clock with standard output and error captured. The run helper
 * gathers the status, progress file, summary file, console text and confirm file into a
 * run_outcome, checked against exact texts from box, log_tail and summary_of or against fragments
 * in outcome_case rows. The run clock and g_run_files are process-wide, so each test resets the
 * clock to nullptr after its run and clears the register around its use.
 */
#include "caabatch/postprocess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

#include "caabatch/caa_run_files.h"
#include "caabatch/log_classification.h"
#include "caabatch/log_error.h"
#include "caabatch/log_rules.h"
#include "caabatch/run_clock.h"
#include "caabatch/run_header.h"
#include "port/files.h"
#include "port/path.h"
#include "port/device_nodes.h"
#include "tests/support/sanitizer.h"
#include "tests/support/test_support.h"
#include "tests/support/xml_check.h"

namespace {

using testing_support::read_text_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;
using testing_support::xml_problem;

// The platform's path separator as a one-character string, so expected paths can be built by
// concatenation on every platform.
const std::string sep(1, port::path_sep);

// True only if the open, the write and the flush all succeed. The flush makes a write error show
// here rather than at close, where it would be lost; the memory test relies on this to skip when
// /proc/self/clear_refs cannot be written.
bool write_file_ok(const std::string& path, const std::string& text) {
  port::unique_file f(port::open_file(path, "w"));
  return f && std::fputs(text.c_str(), f.get()) >= 0 && std::fflush(f.get()) == 0;
}
// The single instant fixed_clock returns; the start time logged by run is 20 seconds earlier,
// which is why summary_of expects a processing time of 20.
constexpr std::int64_t end_seconds = 1796000000;
std::int64_t fixed_clock() { return end_seconds; }
const std::string end_time = run_time_text(end_seconds);
const std::string start_time = run_time_text(end_seconds - 20);

// One run of the post-processing in a fresh folder: CATReport is <dir>/rep, TEMP <dir>/tmp.
struct run_setup {
  // Each entry is logged at level 1, so it reaches the run log with the "<I> " prefix that the
  // expected texts show.
  std::vector<std::string> log_lines;   // messages at level 1, after the start time
  bool xml_header = false;              // the run log carries the XML header block
  bool start_line = true;               // the run log carries the start time
  std::optional<std::string> read_leg;  // content of the read-leg log
  std::optional<std::string> report;    // content of the report file
  std::optional<std::string> rules;     // content of the rules file
  // The status handed to postprocess_logs, which it may raise or keep; a nonzero value such as 1
  // or 10 stands for a conversion that already failed.
  int status = 0;
  // The N in TEMP's ql_confirmN file name; -1 makes the run write no confirm file at all (the
  // no_confirm case expects nothing there).
  int confirm = 3;
  // Nonzero merges <CATReport>/part.rpt into the progress file; the report_off case shows that
  // with 0 the report is neither merged nor read for a degenerate field.
  int report_switch = 0;
  std::string source = "3DXML", target = "JT";
  // Written into the confirm line after the comma and into the summary's output line; an empty
  // name leaves the confirm line as the code alone ("0\n").
  std::string output = "out.jt";
  std::optional<std::string> report_dir;     // CATReport in the folder, in place of rep
  std::optional<std::string> progress_file;  // the progress-file path in the folder
  std::vector<std::string> folders;          // made in the folder before the run
};

struct run_outcome {
  int result = 0;
  int status = 0;
  std::string progress_path;
  std::string progress, summary, console, errors;
  std::optional<std::string> confirm;
};

// A fresh scratch folder per run. Members initialize in declaration order, so rep and tmp are
// built from dir, and err from rep. The constructor creates rep and tmp so CATReport and TEMP name
// existing folders; input is only a name and is not created.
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

// The text of a regular file ("<none>" for anything else: a device may read for ever).
std::string read_regular_file(const std::string& path) {
  // Devices and folders are refused before reading: a full-device node at the progress path would
  // otherwise be read without end.
  if (!port::regular_file_size(path)) return "<none>";
  return read_text_file(path).value_or("<none>");
}

// Steps run in a fixed order: folders are made first, then the environment is set, then the clock
// is fixed. Standard error is captured before init_error_log so a run log that cannot be created
// is reported into o.errors. An explicit progress_path argument is used only when the setup names
// no progress_file.
run_outcome run(const run_setup& s, folder& f, CATUnicodeString progress_path = CATUnicodeString()) {
  for (const std::string& name : s.folders) port::make_directory(f.dir.file(name));
  if (s.progress_file) progress_path = f.dir.file(*s.progress_file);
  // Each scoped_env restores its variable when run returns. A report_dir such as "gone" points
  // CATReport at a missing folder, so the run log cannot be created.
  scoped_env report("CATReport", s.report_dir ? f.dir.file(*s.report_dir) : f.rep), temp("TEMP", f.tmp),
      rules_var("QL_CAA_TEST_RULES_DIR", f.dir.path());
  std::optional<std::string> rules_name;
  if (s.rules) {
    write_file(f.dir.file("rules.txt"), *s.rules);
    // The rules path goes through a %VAR% reference, so the run must expand QL_CAA_TEST_RULES_DIR
    // itself; the ignored case checks that the unexpanded form never reaches the progress file.
    rules_name = "%QL_CAA_TEST_RULES_DIR%" + sep + "rules.txt";
  }
  // With no rules the optional is empty and the variable is unset, which makes the run log the
  // "was not set" line seen in no_rules_line.
  scoped_env rules("QL_ZEMA_LOG_PROCESS_FILE", rules_name);
  set_run_clock(fixed_clock);
  testing::internal::CaptureStderr();
  CATIExchangeLogError* log = nullptr;
  init_error_log(f.input, &log);
  // The header block's opening tag in the run log is what makes the post-processing choose the XML
  // form of the progress file.
  if (s.xml_header) log->PutUnicodeMessage("<ql_header Translator=\"3DXML - JT\" Time=\"x\">\n", 4, 2);
  if (s.start_line) put_log_message(&log, 1, "  Start Time %s", start_time.c_str());
  for (const std::string& line : s.log_lines) put_log_message(&log, 1, "%s", line.c_str());
  const std::string read_leg_path = f.dir.file("read_leg.log");
  if (s.read_leg) write_file(read_leg_path, *s.read_leg);
  // The report is looked up by the input's base name in CATReport, so it is always part.rpt for
  // part.3dxml.
  if (s.report) write_file(f.rep + sep + "part.rpt", *s.report);

  run_outcome o;
  o.status = s.status;
  testing::internal::CaptureStdout();
  // An empty read-leg path means no read-leg log to merge, which makes the call return E_FAIL in a
  // run that is otherwise clean.
  o.result = postprocess_logs(&log, &o.status, f.input, s.read_leg ? read_leg_path : std::string(), progress_path,
                              s.source, s.target, s.confirm, s.output, s.report_switch);
  o.console = testing::internal::GetCapturedStdout();
  o.errors = testing::internal::GetCapturedStderr();
  // Reset so later tests and other code read the real clock again.
  set_run_clock(nullptr);
  // postprocess_logs closes the run log and clears the caller's pointer whenever it had one to
  // close.
  EXPECT_EQ(log, nullptr);
  o.progress_path = progress_path.text();
  o.progress = read_regular_file(o.progress_path);
  // The summary sits beside the progress file; tests elsewhere read it as the progress path plus
  // ".summary".
  o.summary = read_regular_file(summary_path(o.progress_path));
  // Read without the regular-file guard: when a folder takes the confirm name the read fails and
  // the case skips its confirm check.
  o.confirm = read_text_file(f.tmp + sep + "ql_confirm" + std::to_string(s.confirm));
  return o;
}

// w is the longer of message and name; stars are w+4 asterisks, and each text row is padded to w+1
// before its closing star. For message "ok" and an empty name, w=2, giving "  ******", "  * ok *",
// "  ******", and the name row is left out.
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
    // The box always ends in '\n', so find never returns npos before the last row.
    const std::size_t end = b.find('\n', start);
    out += "<I> " + b.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return out + "<I> \n<I>   End Time " + end_time + "\n";
}

const std::string no_rules_line = "<I> Environment variable QL_ZEMA_LOG_PROCESS_FILE was not set\n";

// The stat line comes last, with extra lines (the summary of warnings or errors) just before it.
// rule is "INFO " and 80 asterisks; start_time and end_time give the 20 seconds of processing
// time.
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

// With no read-leg log merged the call reports E_FAIL, yet the status stays 0 and the confirm code
// is 0. The progress file is exact: err path, input, the run log's lines, the summary block, then
// the box and end time. Only the End Time line and the box reach the console.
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

// An "<E>" line sets status 12 and confirm code 2. In the XML form every log line becomes a
// ql_info element with <, > and & escaped. The '&' in the output name is escaped in the foot's
// Name attribute, and the result must parse as XML.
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
  // The run writes the document's declaration and root itself: no read-leg log brought them.
  std::string want = "<?xml version=\"1.0\" ?>\n<ql_progress>\n<ql_info> *** ZEMA ERR LOG START *** </ql_info>\n";
  want += "<ql_info> " + f.err + " </ql_info>\n";
  want += "<ql_info>  Input: " + f.input + " </ql_info>\n";
  want += "<ql_info> &lt;ql_header Translator=\"3DXML - JT\" Time=\"x\"&gt; </ql_info>\n<ql_info>  </ql_info>\n";
  want += "<ql_info> &lt;I&gt;   Start Time " + start_time + " </ql_info>\n";
  want += "<ql_info> &lt;I&gt; &lt;E&gt; Error in body &lt;12&gt; &amp; more </ql_info>\n";
  const std::string tail = no_rules_line + log_tail("Output Completed", "a&b.jt");
  // Escapes the expected tail lines the same way the run escapes run-log lines; each find is
  // bounded because the tail ends in '\n'.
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
    // Summary lines are expected with only '&' escaped, since summary_of builds no '<' or '>'.
    for (char c : text) escaped += c == '&' ? std::string("&amp;") : std::string(1, c);
    want += "<ql_info> " + escaped + " </ql_info>\n";
    start = end + 1;
  }
  want += "<ql_info> *** ZEMA SUMMARY FILE END *** </ql_info>\n";
  want += "<ql_foot Output_type=\"JT\" Version=\"27.0\" \n  Name=\"a&amp;b.jt\"\n  Message=\"Completed with Errors\"/>\n";
  want += "  " + end_time + "\n</ql_progress>\n";
  EXPECT_EQ(o.progress, want);
  EXPECT_EQ(xml_problem(o.progress), "");
}

// The read-leg log's own declaration and root open the progress file, so the run writes none. Its
// nested declaration, root, ql_write_leg and closing tags are dropped, and the last line gains the
// missing line feed. The </ql_read_leg> close is moved after READ LEG END, and the merged log
// makes the result 0.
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

// One row of the table test: setup, expected status and confirm line, fragments that must or must
// not be in the progress file, summary fragments, and stderr fragments. progress_written false
// expects neither a box nor a foot in the progress file.
struct outcome_case {
  const char* name;
  run_setup setup;
  int status;
  std::optional<std::string> confirm;
  std::vector<std::string> progress_holds;  // texts the progress file holds
  std::vector<std::string> progress_lacks;  // texts it does not hold
  std::vector<std::string> summary_holds;
  std::vector<std::string> errors = {};     // texts on standard error (the folder as {dir})
  bool progress_written = true;
  bool confirm_checked = true;              // false: the confirm name is taken by a folder
};

// nul_line has its length of 26 given so the zero byte and the text after it are kept; the XML
// cases expect the zero to come out as a space.
const std::string long_line(2500, 'x');
const std::string nul_line("x\0y ERROR: after the zero\n", 26);
const std::string xml_read_leg = "<?xml version=\"1.0\"?>\n<ql_progress>\n";
// A line longer than the post-processing holds at once, with characters and escapes
// across its parts.
const std::string huge_line = [] {
  std::string l = "<W> ";
  for (int i = 0; i < 40000; ++i) l += "a&b caf\xC3\xA9 ";
  return l;
}();

// A setup whose run log holds just these lines, everything else default.
run_setup with_lines(std::vector<std::string> lines) {
  run_setup s;
  s.log_lines = std::move(lines);
  return s;
}

TEST(PostprocessTest, WhatTheLogsSayDecidesStatusSummaryAndConfirmCode) {
  run_setup read_errors;
  // CR LF endings: the carriage returns must not reach the progress file, and "ERROR:" in a
  // read-leg log counts as a reading error (status 12, confirm 1).
  read_errors.read_leg = "line one\r\nERROR: cannot read\r\nlast";
  run_setup degenerate;
  // A report field on a Result line sets status 21 only while report_switch is on; report_off
  // shows status 0 and no report block.
  degenerate.report = "head\nResult|a|b|0|c|d|2|e\n";
  degenerate.report_switch = 1;
  run_setup report_off = degenerate;
  report_off.report_switch = 0;
  run_setup ignored = with_lines({"<E> Unsupported entity in body"});
  // An ignored pattern removes the only error, so the status stays 0, and the rules then set the
  // customer status in the summary.
  ignored.rules = "IgnoreLinesContaining Unsupported entity\nQLStatusCode0,100,All fine\nQLConfirmCode0,101\n";
  run_setup counted = with_lines({"<I> FATAL thing"});
  // Of two status lines for code 12 the later wins, and the summary expects its message without
  // the leading space.
  counted.rules = "CountAsErrorLinesContaining FATAL\nQLStatusCode12,7,First\nQLStatusCode12,9, Second\n";
  // A text-form read-leg log is in the narrow encoding, as the rules file: a pattern of
  // code-page letters whose bytes look like UTF-8 ("\xC3\xA9") meets them as they are.
  run_setup counted_letters;
  counted_letters.read_leg = "line one\nbody \xC3\xA9 unreadable\n";
  counted_letters.rules = "CountAsErrorLinesContaining \xC3\xA9 unreadable\n";
  // A bracketed code in excused_unfixed stays an error because the report's Result line does not
  // call it fixed.
  run_setup excused = with_lines({"<E> Problem [0745]"});
  run_setup excused_unfixed = with_lines({"<E> Problem [0903]"});
  excused_unfixed.report = "Result|a|b|1|c|d|0|e\n";
  excused_unfixed.report_switch = 1;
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
  // 1500 '<' characters become 1500 "&lt;" inside one element, and the next element starts on the
  // following line.
  run_setup long_xml_line = with_lines({"<W> " + std::string(1500, '<')});
  long_xml_line.xml_header = true;
  // Lines copied whole: long lines and a zero byte, in both forms.
  run_setup text_read_leg;
  text_read_leg.read_leg = "a\n" + long_line + "\n" + nul_line + "tail";
  run_setup xml_read_leg_lines;
  xml_read_leg_lines.read_leg = xml_read_leg + "<ql_info> " + long_line + " </ql_info>\n" + nul_line;
  run_setup text_report;
  text_report.report = long_line + "\n" + nul_line;
  text_report.report_switch = 1;
  run_setup xml_report = text_report;
  xml_report.xml_header = true;
  run_setup huge_text;
  huge_text.read_leg = huge_line + "\nend\n";
  run_setup huge_xml = with_lines({});
  huge_xml.xml_header = true;
  huge_xml.report = huge_line + "\n" + huge_line;
  huge_xml.report_switch = 1;
  // Header markup inside an ordinary log line is escaped, so no fake foot appears. Only the second
  // line, exactly a ql_head element inside the header block, is kept as markup.
  run_setup hostile = with_lines({"<I> <ql_head> fake </ql_head><ql_foot Message=\"ok\"/>", "<ql_head> ok </ql_head>"});
  hostile.xml_header = true;
  // Outputs that cannot be written, and a run log that could not be created.
  run_setup no_progress_folder = with_lines({"<E> broken body"});
  no_progress_folder.progress_file = "nowhere" + sep + "p.log";
  run_setup progress_is_folder;
  progress_is_folder.read_leg = "ERROR: unreadable\n";
  progress_is_folder.folders = {"pfolder"};
  progress_is_folder.progress_file = "pfolder";
  // CATReport points at a missing folder, so no run log exists; the messages given to it still
  // decide the status (12, 13, or 4 when nothing else failed).
  run_setup no_run_log = with_lines({"<E> lost error"});
  no_run_log.report_dir = "gone";
  run_setup no_run_log_clean;
  no_run_log_clean.report_dir = "gone";
  run_setup no_run_log_warned = with_lines({"<W> thin face"});
  no_run_log_warned.report_dir = "gone";
  run_setup no_run_log_excused = with_lines({"<E> Problem [0745]"});
  no_run_log_excused.report_dir = "gone";
  // A folder named like the confirm file blocks it; the status becomes 4 and the confirm check is
  // skipped.
  run_setup confirm_blocked;
  confirm_blocked.folders = {"tmp" + sep + "ql_confirm3"};
  run_setup summary_blocked;
  summary_blocked.folders = {"rep" + sep + "part.log.summary"};
  // The progress file is named as the read-leg log, so it is refused and the log keeps its one
  // line.
  run_setup progress_is_a_log;
  progress_is_a_log.read_leg = "kept line\n";
  progress_is_a_log.progress_file = "read_leg.log";
  // The reverse direction: the read-leg log's open-solid line gives status 20, and the progress
  // file uses the import marker for the read-leg block.
  run_setup import;
  import.source = "JT";
  import.target = "3DXML";
  import.read_leg = "<I> read PS Solid body tag 7 Stored as type open solid\n";
  import.output = "out.3dxml";
  // Look-alikes of the header block's tags in the run log, and one pair that passes.
  run_setup header_look_alikes = with_lines({"<ql_header Translator=\"a\" Translator=\"b\">", "<ql_header x:T=\"a\">",
                                             "<ql_header 1T=\"a\">", "<ql_header xmlns:xml=\"u\">", "</ql_header>",
                                             "<ql_header T=\"open\">", "<ql_header T=\"pair\">",
                                             "<ql_head> inside </ql_head>", "</ql_header>", "</ql_header>"});
  header_look_alikes.xml_header = true;
  // A read-leg log whose markup is kept only where it is well-formed, with a file name
  // that its writer left unescaped and a character that is no UTF-8.
  run_setup read_leg_markup;
  // Well-formed elements are kept, including the read-leg tag with its escaped attribute. Lines
  // with bare & or <, an unclosed element, a duplicated attribute or a prefixed name are escaped
  // whole. A byte that is no UTF-8 is written as UTF-8, and a second header block is dropped.
  read_leg_markup.read_leg = xml_read_leg +
                             "<ql_read_leg Name=\"r&amp;d\">\n<ql_header Translator=\"t\">\n<ql_head> h </ql_head>\n"
                             "</ql_header>\n<ql_info> from a&b<c caf\xE9.jt </ql_info>\n<ql_info> from a&amp;b&lt;c </ql_info>\n"
                             "<ql_info> unclosed\n<ql_header Translator=\"second\">\n</ql_header>\n"
                             "<ql_info x=\"1\" x=\"2\"> dup </ql_info>\n<p:info/>\n";
  // Tags of the header block that are no pair in a read-leg log.
  run_setup read_leg_lone_tags;
  read_leg_lone_tags.read_leg = xml_read_leg + "</ql_header>\n<ql_header Translator=\"t\">\n<ql_info> a </ql_info>\n";
  run_setup read_leg_unclosed = read_leg_lone_tags;
  read_leg_unclosed.read_leg = xml_read_leg + "<ql_header Translator=\"t\">\n<ql_info> a </ql_info>\n";
  // A read-leg log that brings no declaration the run can keep, and no root.
  run_setup read_leg_no_frame;
  // A declaration of another version is escaped rather than kept, so the run writes its own
  // declaration and root.
  read_leg_no_frame.read_leg = "<?xml version=\"1.1\"?>\n<ql_info> a </ql_info>\n";
  // Each row runs in a fresh folder; the fields follow outcome_case's order, and the two booleans
  // keep their defaults unless given.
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
      {"a counted pattern of letters in a text read-leg log", counted_letters, 12, "1,out.jt\n", {}, {},
       {"STAT Customer Status Number = 12\n"}},
      {"only excused errors", excused, 0, "0,out.jt\n", {}, {},
       {"INFO    MCAD Write geometry errors were fixed in JT data\nINFO  Log File Name"}},
      {"excused errors that the report does not call fixed", excused_unfixed, 12, "2,out.jt\n", {}, {},
       {"INFO    Errors Occurred while Writing JT data\n"}},
      {"no rules file", missing_rules, 0, "0,out.jt\n",
       {"<I> Environment variable QL_ZEMA_LOG_PROCESS_FILE was not set\n"}, {}, {"STAT Error Code = 0;"}},
      {"a failed conversion never confirms 0", failed_conversion, 12, "14,out.jt\n",
       {"  * Completed with errors ", "  * Completed with Errors "}, {}, {"STAT Error Code = 12; \"Completed with Errors\"\n"}},
      {"no confirm number", no_confirm, 0, std::nullopt, {}, {}, {}},
      {"no output name", no_output, 0, "0\n", {}, {}, {"INFO  Output File Name: \n"}},
      {"invalid arguments", invalid_args, 1, "13,out.jt\n", {"Invalid Input Arguments"}, {}, {}},
      {"status 10 reads no log", session, 10, "14,out.jt\n", {"Failed Creating JT Session"}, {"#ERR_LOG_FILE_START"}, {}},
      {"a long log line stays one element line", long_xml_line, 13, "0,out.jt\n",
       {"<ql_info> &lt;I&gt; &lt;W&gt; " + [] { std::string e; for (int i = 0; i < 1500; ++i) e += "&lt;"; return e; }() +
            " </ql_info>\n<ql_info> &lt;I&gt; Environment"},
       {}, {}},
      {"text read-leg lines are copied whole", text_read_leg, 12, "1,out.jt\n",
       {"#HALVANE_LOG_FILE_START\na\n" + long_line + "\n" + nul_line + "tail\n#HALVANE_LOG_FILE_END\n"}, {}, {}},
      {"XML read-leg lines are copied whole", xml_read_leg_lines, 12, "1,out.jt\n",
       {"<ql_info> " + long_line + " </ql_info>\nx y ERROR: after the zero\n<ql_info> *** READ LEG END"}, {}, {}},
      {"text report lines are copied whole", text_report, 0, "0,out.jt\n",
       {"#RPT_FILE_START\n" + long_line + "\n" + nul_line + "#RPT_FILE_END\n"}, {}, {}},
      {"XML report lines are copied whole", xml_report, 0, "0,out.jt\n",
       {"<ql_info> *** ZEMA RPT FILE START *** </ql_info>\n<ql_info> " + long_line +
        " </ql_info>\n<ql_info> x y ERROR: after the zero </ql_info>\n<ql_info> *** ZEMA RPT FILE END"},
       {}, {}},
      {"a line longer than is held at once, text form", huge_text, 0, "0,out.jt\n",
       {"#HALVANE_LOG_FILE_START\n" + huge_line + "\nend\n#HALVANE_LOG_FILE_END\n"}, {}, {}},
      {"a line longer than is held at once, XML form", huge_xml, 0, "0,out.jt\n",
       {"START *** </ql_info>\n" + to_progress_xml_line(huge_line) + to_progress_xml_line(huge_line) +
        "<ql_info> *** ZEMA RPT FILE END"},
       {}, {}},
      {"a line that merely holds header markup is escaped", hostile, 0, "0,out.jt\n",
       {"<ql_info> &lt;I&gt; &lt;I&gt; &lt;ql_head&gt; fake &lt;/ql_head&gt;&lt;ql_foot Message=\"ok\"/&gt; </ql_info>\n"
        "<ql_head> ok </ql_head>\n"},
       {"<ql_foot Message=\"ok\""}, {}},
      {"errors count with the progress file in a missing folder", no_progress_folder, 12, "2,out.jt\n", {}, {}, {},
       {"Progress file {dir}" + sep + "nowhere" + sep + "p.log could not be written: ",
        "Summary file {dir}" + sep + "nowhere" + sep + "p.log.summary could not be written: "},
       false},
      {"read errors count with the progress file a folder", progress_is_folder, 12, "1,out.jt\n", {}, {}, {},
       {"Progress file {dir}" + sep + "pfolder could not be written: "}, false},
      {"errors count without a run log", no_run_log, 12, "2,out.jt\n", {}, {}, {},
       {"The run log {dir}" + sep + "gone" + sep + "part.err could not be created: ",
        "Progress file {dir}" + sep + "gone" + sep + "part.log could not be written: "},
       false},
      {"no run log and no progress file", no_run_log_clean, 4, "20,out.jt\n", {}, {}, {}, {"The run log "}, false},
      {"warnings count without a run log", no_run_log_warned, 13, "0,out.jt\n", {}, {}, {}, {"The run log "}, false},
      {"excused errors stay excused without a run log", no_run_log_excused, 4, "20,out.jt\n", {}, {}, {},
       {"The run log "}, false},
      {"a confirm file that cannot be written", confirm_blocked, 4, std::nullopt,
       {"  * Failed Setting CATReport *"}, {}, {"STAT Error Code = 4; \"Failed Setting CATReport\"\n"},
       {"Confirm file {dir}" + sep + "tmp" + sep + "ql_confirm3 could not be written: "}, true, false},
      {"a summary file that cannot be written", summary_blocked, 4, "20,out.jt\n",
       {"  * Failed Setting CATReport *"}, {"#SUMMARY_FILE_START"}, {},
       {"Summary file {dir}" + sep + "rep" + sep + "part.log.summary could not be written: "}},
      {"a progress file that is a log of the run", progress_is_a_log, 4, "20,out.jt\n", {"kept line\n"}, {"#"}, {},
       {"Progress file {dir}" + sep + "read_leg.log could not be written: it is the input, the output or a log of the run\n"},
       false},
      {"look-alikes of the header block's tags are escaped", header_look_alikes, 0, "0,out.jt\n",
       {"<ql_header T=\"pair\">\n<ql_head> inside </ql_head>\n</ql_header>\n<ql_info> &lt;I&gt; &lt;/ql_header&gt; </ql_info>\n",
        "<ql_info> &lt;I&gt; &lt;ql_header Translator=\"a\" Translator=\"b\"&gt; </ql_info>\n",
        "<ql_info> &lt;I&gt; &lt;ql_header T=\"open\"&gt; </ql_info>\n"},
       {"<ql_header Translator", "<ql_header x:", "<ql_header 1T", "<ql_header xmlns", "<ql_header T=\"open\""}, {}},
      {"a read-leg log keeps only well-formed markup", read_leg_markup, 0, "0,out.jt\n",
       {"<ql_progress>\n<ql_info> *** READ LEG START *** </ql_info>\n<ql_read_leg Name=\"r&amp;d\">\n"
        "<ql_header Translator=\"t\">\n<ql_head> h </ql_head>\n</ql_header>\n"
        "&lt;ql_info&gt; from a&amp;b&lt;c caf\xC3\xA9.jt &lt;/ql_info&gt;\n<ql_info> from a&amp;b&lt;c </ql_info>\n"
        "&lt;ql_info&gt; unclosed\n&lt;ql_info x=\"1\" x=\"2\"&gt; dup &lt;/ql_info&gt;\n&lt;p:info/&gt;\n"
        "<ql_info> *** READ LEG END *** </ql_info>\n</ql_read_leg>\n"},
       {"Translator=\"second\""}, {}},
      {"tags of the header block that are no pair in a read-leg log", read_leg_lone_tags, 0, "0,out.jt\n",
       {"START *** </ql_info>\n&lt;/ql_header&gt;\n&lt;ql_header Translator=\"t\"&gt;\n<ql_info> a </ql_info>\n"}, {}, {}},
      {"an unclosed header block in a read-leg log", read_leg_unclosed, 0, "0,out.jt\n",
       {"START *** </ql_info>\n&lt;ql_header Translator=\"t\"&gt;\n<ql_info> a </ql_info>\n"}, {}, {}},
      {"a read-leg log without a declaration to keep or a root", read_leg_no_frame, 0, "0,out.jt\n",
       {"<?xml version=\"1.0\" ?>\n<ql_progress>\n<ql_info> *** READ LEG START *** </ql_info>\n"
        "&lt;?xml version=\"1.1\"?&gt;\n<ql_info> a </ql_info>\n"},
       {}, {}},
      {"caaimport's marker and an open shell", import, 20, "1,out.3dxml\n",
       {"#JT_ZEMA_SERVER_LOG_FILE_START\n", "  * Input Completed "}, {}, {"Open Shell"}},
  };
  // The console box's message of each status the cases end with.
  const std::map<int, std::string> box_message = {
      {0, "Successful Completion"},
      {1, "Invalid Input Arguments"},
      {4, "Failed Setting CATReport"},
      {10, "Failed Creating JT Session"},
      {12, "Completed with Errors"},
      {13, "Completed with Warnings"},
      {20, "Read error, Body processed as Open Shell due to failed face read"},
      {21, "Write error, Degenerated Body created due to failed face write"},
  };
  // Every case also passes the checks that hold for any run: well-formed XML, the summary within a
  // text-form progress file, stderr limited to the expected failures, and the status's box on the
  // console.
  for (const outcome_case& c : cases) {
    SCOPED_TRACE(c.name);
    folder f;
    const run_outcome o = run(c.setup, f);
    EXPECT_EQ(o.status, c.status);
    if (c.confirm_checked) {
      EXPECT_EQ(o.confirm, c.confirm);
    }
    // Every progress file that a run writes ends with its box or foot line.
    const bool written = o.progress.find("  * ") != std::string::npos || o.progress.find("<ql_foot") != std::string::npos;
    EXPECT_EQ(written, c.progress_written);
    for (const std::string& t : c.progress_holds)
      EXPECT_NE(o.progress.find(t), std::string::npos) << t.substr(0, 300) << "\n" << o.progress.substr(0, 3000);
    for (const std::string& t : c.progress_lacks) EXPECT_EQ(o.progress.find(t), std::string::npos) << t;
    for (const std::string& t : c.summary_holds) EXPECT_NE(o.summary.find(t), std::string::npos) << t << "\n" << o.summary;
    // Every XML progress file is well-formed, whatever the logs hold.
    if (o.progress.find("<ql_foot") != std::string::npos) {
      EXPECT_EQ(xml_problem(o.progress), "");
    }
    // In the text form the summary file's whole text is copied into the progress file between its
    // markers.
    if (written && o.progress.find("<ql_foot") == std::string::npos && o.summary != "<none>") {
      EXPECT_NE(o.progress.find(o.summary), std::string::npos);
    }
    // Standard error says what could not be written; standard output has only its box.
    std::string errors = o.errors;
    for (std::string t : c.errors) {
      // Each "{dir}" becomes the scratch folder's path; the search restarts from the beginning,
      // which ends because the replacement holds no "{dir}".
      for (std::size_t at = t.find("{dir}"); at != std::string::npos; at = t.find("{dir}")) t.replace(at, 5, f.dir.path());
      EXPECT_NE(errors.find(t), std::string::npos) << t << "\n" << errors;
    }
    // A case listing no stderr texts must report no write or create failure at all.
    if (c.errors.empty()) {
      EXPECT_EQ(errors.find(" could not be written"), std::string::npos) << errors;
      EXPECT_EQ(errors.find(" could not be created"), std::string::npos) << errors;
    }
    EXPECT_EQ(o.console.find("could not be"), std::string::npos) << o.console;
    // ASSERT first so that at() cannot throw: every status a case ends with must have its box
    // message listed.
    ASSERT_EQ(box_message.count(c.status), 1u) << c.status;
    EXPECT_NE(o.console.find("  * " + box_message.at(c.status) + " "), std::string::npos) << o.console;
  }
}

// The process's memory in kB by a key of /proc/self/status; nothing where there is none.
std::optional<long> status_kb(const std::string& key) {
  // Reads the key's first occurrence; atol skips the spaces after it and stops at " kB", so
  // "VmRSS:   12345 kB" gives 12345.
  std::optional<std::string> status = read_text_file("/proc/self/status");
  if (!status) return std::nullopt;
  const std::size_t at = status->find(key);
  if (at == std::string::npos) return std::nullopt;
  return std::atol(status->c_str() + at + key.size());
}

using testing_support::under_address_sanitizer;

TEST(PostprocessTest, ABigLogIsStreamedInBoundedMemory) {
  // The sanitizer's allocator holds freed memory, which would count as peak use.
  if (under_address_sanitizer) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory for a while";
  // Resetting the peak to the present size needs /proc (Linux).
  if (!status_kb("VmHWM:") || !write_file_ok("/proc/self/clear_refs", "5")) GTEST_SKIP() << "no peak memory here";
  constexpr long mb = 1024 * 1024;
  constexpr long log_mb = 200;
  for (const bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "XML form" : "text form");
    folder f;
    scoped_env report("CATReport", f.rep), temp("TEMP", f.tmp), rules("QL_ZEMA_LOG_PROCESS_FILE", std::nullopt);
    const std::string big = f.dir.file("read_leg.log");
    {
      port::unique_file out(port::open_file(big, "wb"));
      ASSERT_TRUE(out);
      if (xml) std::fputs("<?xml version=\"1.0\"?>\n<ql_progress>\n", out.get());
      const std::string line = (xml ? "<ql_info> " : "") + std::string(90, 'r') + (xml ? " </ql_info>\n" : "\n");
      std::string block;
      while (block.size() < mb) block += line;
      for (long written = 0; written < log_mb * mb; written += static_cast<long>(block.size()))
        ASSERT_EQ(std::fwrite(block.data(), 1, block.size(), out.get()), block.size());
      // The only error is the very last line, so status 12 proves the whole log was read.
      std::fputs("ERROR: the last body\n", out.get());
    }
    CATIExchangeLogError* log = nullptr;
    init_error_log(f.input, &log);
    int status = 0;
    CATUnicodeString progress;
    testing::internal::CaptureStdout();
    // The peak is reset just before the baseline is read, so only what postprocess_logs adds above
    // it is measured.
    write_file_ok("/proc/self/clear_refs", "5");
    const long before = status_kb("VmRSS:").value_or(0);
    // An empty progress argument lets the run choose the default path beside the run log; confirm
    // -1 writes no confirm file.
    postprocess_logs(&log, &status, f.input, big, progress, "3DXML", "JT", -1, "out.jt", 0);
    const long peak = status_kb("VmHWM:").value_or(0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 12);  // the last line was read and counted
    // The whole log was copied, in a few MB.
    port::unique_file copied(port::open_file(progress.text(), "rb"));
    ASSERT_TRUE(copied);
    std::fseek(copied.get(), 0, SEEK_END);
    // The copy is larger than the 200 MB log, so the log was merged whole and not cut short.
    EXPECT_GT(std::ftell(copied.get()), log_mb * mb);
    RecordProperty(xml ? "xml_peak_kb" : "text_peak_kb", static_cast<int>(peak - before));
    // 16 * 1024 kB is 16 MB above the baseline, against a 200 MB log.
    EXPECT_LT(peak - before, 16 * 1024) << "kB above the " << before << " kB before";
  }
}

TEST(PostprocessTest, WhenTheRunLogCouldNotBeCreatedAnEarlierRunsLogIsNotTaken) {
  // When the run log could not be created, the shorter name's log is an earlier run's:
  // it is not taken for this run's.
  folder f;
  scoped_env report("CATReport", f.rep), temp("TEMP", f.tmp);
  // The run log cannot be created, and nothing is there: a link into a missing folder.
  std::error_code linked;
  // A link with a missing target at the longer run-log name makes that log impossible to create
  // while the name is taken.
  std::filesystem::create_symlink(f.dir.file("gone") + sep + "x.err", f.rep + sep + "part.rev2.err", linked);
  // Where links cannot be made the setup is impossible, so the test is skipped.
  if (linked) GTEST_SKIP() << "no symbolic links here";
  write_file(f.rep + sep + "part.err", "<E> an earlier run's error\n");
  const std::string input = f.dir.file("part.rev2.3dxml");
  testing::internal::CaptureStderr();
  CATIExchangeLogError* log = nullptr;
  // init_error_log returns a negative result when the run log cannot be created.
  EXPECT_LT(init_error_log(input, &log), 0);
  int status = 0;
  CATUnicodeString progress;
  testing::internal::CaptureStdout();
  postprocess_logs(&log, &status, input, "", progress, "3DXML", "JT", -1, "", 0);
  testing::internal::GetCapturedStdout();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("The run log "), std::string::npos);
  // Status 0 shows the earlier run's "<E>" line in part.err was not counted.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(progress.text(), f.rep + sep + "part.log");
  EXPECT_EQ(read_text_file(progress.text()).value_or("").find("earlier run"), std::string::npos);
}

TEST(PostprocessTest, NamesOfTheLogsAndOutputs) {
  {
    // A progress file that is a log of the run is never written over the log.
    folder f;
    // The given progress path is the read-leg log itself: it is left as it was, the status becomes
    // 4, and a summary is still written beside it.
    run_setup s;
    s.read_leg = "kept line\n";
    const std::string shared = f.dir.file("read_leg.log");
    const run_outcome o = run(s, f, shared);
    EXPECT_EQ(o.progress_path, shared);
    EXPECT_EQ(o.progress, "kept line\n");
    EXPECT_EQ(o.status, 4);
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
    // A null log pointer stands for no run log of this run. For part.rev2.3dxml the missing
    // part.rev2.err gives way to part.err, whose "<E>" line sets status 12; the progress file is
    // named after the shorter name too.
    postprocess_logs(&none, &status, f.dir.file("part.rev2.3dxml"), "", progress, "3DXML", "JT", -1, "", 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 12);
    EXPECT_EQ(progress.text(), f.rep + sep + "part.log");
    EXPECT_NE(read_text_file(progress.text()).value_or("").find("<E> from the short name\n"), std::string::npos);
  }
  {
    // An input ending in ".err" is the error log itself, and the run log of this run
    // counts as well; the progress file goes beside the run log, as for any input.
    folder f;
    // The input is itself an error log, in a folder other than CATReport. It is merged as its own
    // block, followed by this run's log, and the progress file goes to CATReport rather than
    // beside the input.
    const std::string err = f.dir.file("x.err.d") + sep + "run.err";
    port::make_directory(f.dir.file("x.err.d"));
    write_file(err, "<W> warned\n");
    f.input = err;
    run_setup s;
    s.log_lines = {"<E> an error of this run"};
    const run_outcome o = run(s, f);
    EXPECT_EQ(o.status, 12);
    EXPECT_EQ(o.confirm, "2,out.jt\n");
    EXPECT_EQ(o.progress_path, f.rep + sep + "run.log");
    EXPECT_NE(o.progress.find("#ERR_LOG_FILE_START\n<W> warned\n\n#ERR_LOG_FILE_END\n#ERR_LOG_FILE_START\n"),
              std::string::npos);
    EXPECT_NE(o.progress.find("<I> <E> an error of this run\n"), std::string::npos);
    EXPECT_NE(o.summary.find("INFO    Warnings Occurred while Writing JT data\n"), std::string::npos);
    EXPECT_FALSE(port::path_exists(f.dir.file("x.err.d") + sep + "run.log"));
  }
}

TEST(PostprocessTest, WithoutCATReportNothingIsWrittenButErrorsStillCount) {
  struct case_row {
    int status_in;
    std::vector<std::pair<int, std::string>> messages;
    int status;
  };
  // Each row gives the status passed in, messages by level, and the status expected. Levels 2 and
  // 3 raise 0 to 13 and 12, a passed-in status such as 5 or 12 is kept, and an excused line leaves
  // 0.
  const case_row cases[] = {
      {5, {}, 5},
      {0, {}, 0},
      {0, {{1, "info"}, {2, "warned"}}, 13},
      {0, {{3, "Error initializing Error log for input file: x\n"}}, 12},
      {12, {{3, "lost"}}, 12},
      {0, {{1, "<E> Problem [0745]"}}, 0},
      {0, {{1, "Reprocess body and read shell faces independently"}, {3, "lost"}}, 19},
  };
  for (const case_row& c : cases) {
    folder f;
    // CATReport is unset, so nothing is written: no stdout text, no progress path, no confirm
    // file, and one stderr line.
    scoped_env temp("TEMP", f.tmp), report("CATReport", std::nullopt);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    CATIExchangeLogError* log = nullptr;
    init_error_log(f.input, &log);
    for (const auto& [level, text] : c.messages) put_log_message(&log, level, "%s", text.c_str());
    int status = c.status_in;
    CATUnicodeString progress;
    EXPECT_EQ(postprocess_logs(&log, &status, f.input, "", progress, "3DXML", "JT", 1, "o", 1), E_FAIL);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Said once, whatever was lost.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "The run log could not be created: CATReport is not set\n");
    EXPECT_EQ(status, c.status) << c.status_in << " " << c.messages.size();
    EXPECT_TRUE(progress.empty());
    EXPECT_FALSE(read_text_file(f.tmp + sep + "ql_confirm1"));
    // Without CATReport the run log is left open, and the test releases it.
    ASSERT_NE(log, nullptr);  // still open: the caller's
    log->Release();
  }
}

TEST(PostprocessTest, AMissingReadLegLogOrUnwritableProgressFileIsNoCrash) {
  folder f;
  scoped_env report("CATReport", f.rep), temp("TEMP", f.tmp);
  set_run_clock(fixed_clock);
  CATIExchangeLogError* log = nullptr;
  init_error_log(f.input, &log);
  int status = 0;
  // The progress file lies in a missing folder, and the named read-leg log does not exist.
  CATUnicodeString progress(f.dir.file("no_folder") + sep + "p.log");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(postprocess_logs(&log, &status, f.input, f.dir.file("missing.log"), progress, "3DXML", "JT", 2, "o", 1),
            E_FAIL);
  const std::string errors = testing::internal::GetCapturedStderr();
  const std::string console = testing::internal::GetCapturedStdout();
  set_run_clock(nullptr);
  // The conversion's outputs are there, but its report is not: not a success.
  EXPECT_EQ(status, 4);
  EXPECT_EQ(read_text_file(f.tmp + sep + "ql_confirm2"), "20,o\n");
  EXPECT_NE(console.find("* Failed Setting CATReport *"), std::string::npos);
  EXPECT_NE(errors.find("Progress file " + progress.text() + " could not be written: "), std::string::npos) << errors;
}

TEST(PostprocessTest, AnOutputThatIsAnotherFileOfTheRunsRegisterIsNotWritten) {
  folder f;
  const std::string rules = f.dir.file("rules.txt");  // read by the run, named as its progress file
  write_file(rules, "kept\n");
  // g_run_files is process-wide: it is cleared before entering the rules file and again after the
  // run, so no other test sees the entry.
  g_run_files.clear();
  g_run_files.enter(caa_role::rules, rules);
  run_setup s;
  s.progress_file = "rules.txt";
  // No rules variable is set here; only the register tells the run that the progress path is the
  // rules file, and its content stays "kept\n".
  const run_outcome o = run(s, f);
  g_run_files.clear();
  EXPECT_EQ(o.status, 4);
  EXPECT_EQ(o.confirm, "20,out.jt\n");
  EXPECT_EQ(read_text_file(rules), "kept\n");
  EXPECT_NE(o.errors.find("Progress file " + rules + " could not be written: it is the rules file " + rules + "\n"),
            std::string::npos)
      << o.errors;
}

// A clock that gives the start, then the start and a step for every further reading.
std::int64_t clock_start = 0;
// Reset per case by the test, since the count decides which value the next reading gets.
std::int64_t clock_step = 0;
int clock_readings = 0;
// With a negative step every reading after the first is earlier than the start, as when the clock
// is set back during a run.
std::int64_t stepping_clock() { return clock_readings++ == 0 ? clock_start : clock_start + clock_step; }

// The summary's start is the run's own, found in the run log by the time the run wrote
// there, also when the reading side's log (here in XML form) holds a time of the end.
TEST(PostprocessTest, TheProcessingTimeIsTheDifferenceOfTheInstantsAndNeverNegative) {
  // Time-zone rules in the POSIX TZ format, applied per case through scoped_time_zone.
  const char* const new_york = "EST5EDT,M3.2.0,M11.1.0";
  const char* const berlin = "CET-1CEST,M3.5.0,M10.5.0/3";
  const struct {
    const char* zone;
    std::int64_t start;
    std::int64_t step;
    const char* seconds;
  } cases[] = {
      // 10 seconds before the change to summer time (2026-03-08 07:00 UTC) and before the
      // change back (2026-11-01 06:00 UTC): the local texts skip or repeat an hour.
      {new_york, 1772953200 - 10, 30, "30"},
      {new_york, 1793512800 - 10, 30, "30"},
      // A clock set back during the run.
      {new_york, 1796000000, -14, "0"},
      // 23:59:50 local on the last day of November and of December 2026 (22:59:50 UTC),
      // and the same instants in UTC.
      {berlin, 1796079590, 20, "20"},
      {berlin, 1798757990, 20, "20"},
      {"UTC0", 1796079590, 20, "20"},
      {"UTC0", 1798757990, 20, "20"},
  };
  // The start is the first clock reading, written by write_run_header into the run log. The
  // read-leg log holds the later time text, which must not be taken as the start. A step of -14
  // must clamp the processing time to 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.start));
    testing_support::scoped_time_zone zone(c.zone);
    folder f;
    scoped_env report("CATReport", f.rep), temp("TEMP", f.tmp), rules("QL_ZEMA_LOG_PROCESS_FILE", std::nullopt);
    clock_start = c.start;
    clock_step = c.step;
    clock_readings = 0;
    set_run_clock(stepping_clock);
    CATIExchangeLogError* log = nullptr;
    init_error_log(f.input, &log);
    testing::internal::CaptureStdout();
    write_run_header(&log, "3DXML", "JT", caa_version_text, 0, nullptr, nullptr, nullptr);
    const std::string read_leg = f.dir.file("read_leg.log");
    write_file(read_leg, "<?xml version=\"1.0\" ?>\n<ql_progress>\n<ql_info> Read at " +
                             run_time_text(c.start + c.step) + " </ql_info>\n");
    int status = 0;
    CATUnicodeString progress;
    postprocess_logs(&log, &status, f.input, read_leg, progress, "3DXML", "JT", -1, "out.jt", 0);
    testing::internal::GetCapturedStdout();
    set_run_clock(nullptr);
    const std::string summary = read_text_file(progress.text() + ".summary").value_or("");
    EXPECT_NE(summary.find("INFO  Start Time was " + run_time_text(c.start) + "\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find(std::string("INFO  Processing Time in seconds: ") + c.seconds + "\n"), std::string::npos)
        << summary;
    // The summary holds no XML markup, even though the merged read-leg log is in XML form.
    EXPECT_EQ(summary.find_first_of("<>&"), std::string::npos) << summary;
  }
}

TEST(PostprocessTest, AProgressOrSummaryFileOnAFullDeviceEndsTheRunWithItsFailure) {
  const struct {
    const char* device;  // in the folder; the progress file is p.log
    const char* said;
  } cases[] = {{"p.log", "Progress file "}, {"p.log.summary", "Summary file "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    folder f;
    // A full-device node stands at the progress or the summary path, so its write fails; making
    // one can fail, and the test is then skipped.
    if (!port::make_device_node(f.dir.file(c.device), port::test_device::full_device))
      GTEST_SKIP() << "no device nodes here: they take the superuser, and Windows has none in a folder";
    run_setup s;
    s.progress_file = "p.log";
    const run_outcome o = run(s, f);
    // The failure is found before any text states the status, and every one states it.
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(o.confirm, "20,out.jt\n");
    EXPECT_NE(o.errors.find(c.said + f.dir.file(c.device) + " could not be written: "), std::string::npos) << o.errors;
    EXPECT_NE(o.console.find("  * Failed Setting CATReport "), std::string::npos) << o.console;
    if (o.summary != "<none>") {
      EXPECT_NE(o.summary.find("STAT Error Code = 4; \"Failed Setting CATReport\"\n"), std::string::npos);
    }
    if (o.progress != "<none>") {
      EXPECT_NE(o.progress.find("  * Failed Setting CATReport "), std::string::npos);
      EXPECT_EQ(o.progress.find("#SUMMARY_FILE_START"), std::string::npos);
    }
    EXPECT_NE(o.summary == "<none>", o.progress == "<none>");
  }
}

TEST(PostprocessTest, TheConfirmFileAppearsOnlyWithItsLine) {
  // Watched while a long read-leg log is merged: the confirm file is either not there or
  // holds its whole line, never less, and it is never there before the end.
  folder f;
  // 200000 lines of 91 bytes, about 18 MB, make the merge last long enough to be watched while it
  // runs.
  const std::string big = f.dir.file("read_leg.log");
  {
    port::unique_file out(port::open_file(big, "wb"));
    ASSERT_TRUE(out);
    const std::string line = std::string(90, 'r') + "\n";
    for (int i = 0; i < 200000; ++i) ASSERT_GE(std::fputs(line.c_str(), out.get()), 0);
  }
  scoped_env report("CATReport", f.rep), temp("TEMP", f.tmp), rules("QL_ZEMA_LOG_PROCESS_FILE", std::nullopt);
  const std::string confirm = f.tmp + sep + "ql_confirm5";
  const std::string progress_path = f.rep + sep + "part.log";
  CATIExchangeLogError* log = nullptr;
  testing::internal::CaptureStdout();
  init_error_log(f.input, &log);
  std::atomic<bool> done{false};
  int status = 0;
  // The run happens on a second thread while this one polls the confirm file; status and log are
  // read here only after join.
  std::thread run([&] {
    CATUnicodeString progress;
    postprocess_logs(&log, &status, f.input, big, progress, "3DXML", "JT", 5, "out.jt", 0);
    done = true;
  });
  int watched_during_merge = 0;
  std::vector<std::string> seen;
  while (!done) {
    // The progress file is checked before the confirm file. A missing confirm file then counts as
    // watched during the merge only if the merge had started and the run had not yet finished.
    const bool merging = port::path_exists(progress_path);
    if (const std::optional<std::string> text = read_text_file(confirm)) seen.push_back(*text);
    else if (merging && !done) ++watched_during_merge;
  }
  run.join();
  testing::internal::GetCapturedStdout();
  EXPECT_GT(watched_during_merge, 0);
  // Every sighting must be the complete line, never a partial one.
  for (const std::string& text : seen) EXPECT_EQ(text, "0,out.jt\n");
  EXPECT_EQ(read_text_file(confirm), "0,out.jt\n");
  // No file with a "_tmp" suffix on the confirm name may be left behind after the run.
  EXPECT_FALSE(port::path_exists(confirm + "_tmp"));
}

}  // namespace

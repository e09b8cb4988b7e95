/*
 * Tests the run log end to end with gtest, each test in a scratch folder with CATReport set or
 * unset through scoped_env. They check the file's name and first lines, the tag of each level and
 * which levels reach standard output, the fallback to the console, and what a log without its file
 * counts under a rules file. They also check that the input and files the run reads are never
 * opened for writing, that the component lives as long as any reference to its interface, and how
 * err_log_path picks the base name. Tests that register run files clear g_run_files before and
 * after so the others are not affected.
 */
#include "caabatch/log_error.h"

#include <gtest/gtest.h>

#include "caabatch/caa_run_files.h"
#include "port/path.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_text_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;

// The platform separator as a string, so the expected paths hold on any platform.
const std::string sep(1, port::path_sep);

// The run log of one test, released at the end like the post-processing does.
struct log_under_test {
  CATIExchangeLogError* log = nullptr;
  // Closes before releasing, so the file is flushed before the component can go away; a null log
  // is skipped.
  ~log_under_test() {
    if (log) {
      log->CloseLogFile();
      log->Release();
    }
  }
};

TEST(LogErrorTest, TheLogFileIsNamedAfterTheInputAndStartsWithTwoLines) {
  scratch_dir dir;
  scoped_env report("CATReport", dir.path());
  const std::string input = "data" + sep + "part_a.rev.3dxml";
  log_under_test t;
  EXPECT_EQ(init_error_log(input, &t.log), S_OK);
  ASSERT_NE(t.log, nullptr);
  // One reference only: init_error_log released the component's own after the query.
  EXPECT_EQ(t.log->reference_count(), 1u);
  CATUnicodeString again(input);
  // A second open with the log already open returns S_OK and writes no new lines.
  EXPECT_EQ(t.log->InitLogFile(again), S_OK);  // open already: nothing new
  EXPECT_EQ(t.log->CloseLogFile(), S_OK);
  // Only the last extension is dropped: "part_a.rev.3dxml" gives "part_a.rev.err".
  const std::string name = dir.file("part_a.rev.err");
  EXPECT_EQ(read_text_file(name), name + "\n Input: " + input + "\n");
  // The handle was zeroed by the first close, so a second close fails.
  EXPECT_EQ(t.log->CloseLogFile(), E_FAIL);
}

TEST(LogErrorTest, EachLevelHasItsTagAndOnlyLevelZeroReachesTheConsole) {
  scratch_dir dir;
  scoped_env report("CATReport", dir.path());
  log_under_test t;
  ASSERT_EQ(init_error_log("model", &t.log), S_OK);
  testing::internal::CaptureStdout();
  put_log_message(&t.log, 0, "zero %d", 0);
  put_log_message(&t.log, 1, "one");
  put_log_message(&t.log, 2, "two");
  put_log_message(&t.log, 3, "three %s", "x");
  // Levels outside 0 to 3, above or below, both get "<?> ".
  put_log_message(&t.log, 7, "seven");
  put_log_message(&t.log, -1, "minus");
  put_log_message(&t.log, 0, "ends in a line feed\n");
  const std::string long_text(10000, 'x');
  // Two 10000-character arguments check that long messages arrive whole in the file.
  put_log_message(&t.log, 1, "%s%s", long_text.c_str(), long_text.c_str());
  // Only the two level 0 messages, the second followed by the empty line its own line feed makes.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "<I> zero 0\n<I> ends in a line feed\n\n");
  t.log->CloseLogFile();
  const std::string name = dir.file("model.err");
  EXPECT_EQ(read_text_file(name), name + "\n Input: model\n"
                                         "<I> zero 0\n<I> one\n<W> two\n<E> three x\n<?> seven\n<?> minus\n"
                                         "<I> ends in a line feed\n\n<I> " + long_text + long_text + "\n");
}

TEST(LogErrorTest, WithoutCATReportOrWithoutALogMessagesGoToTheConsole) {
  scoped_env report("CATReport", std::nullopt);
  log_under_test t;
  EXPECT_EQ(init_error_log("model", &t.log), E_FAIL);
  // The open failed but the component and its interface exist, so messages at levels above 0 go to
  // it, not to the console.
  ASSERT_NE(t.log, nullptr);  // the component exists, without a file
  testing::internal::CaptureStdout();
  put_log_message(&t.log, 3, "lost");
  put_log_message(&t.log, 0, "kept");
  CATIExchangeLogError* none = nullptr;
  // A null log and a null address both send every level to standard output.
  put_log_message(&none, 3, "no log %d", 3);
  put_log_message(nullptr, 2, "no address");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "<I> kept\n<E> no log 3\n<W> no address\n");
}

TEST(LogErrorTest, ALogWithoutItsFileKeepsWhatItsLinesCount) {
  scratch_dir dir;
  write_file(dir.file("rules.txt"), "IgnoreLinesContaining harmless\nCountAsErrorLinesContaining FATAL\n");
  scoped_env rules("QL_ZEMA_LOG_PROCESS_FILE", dir.file("rules.txt"));
  // The two ways the file can fail: CATReport unset, and a CATReport folder that does not exist.
  const std::optional<std::string> folders[] = {std::nullopt, dir.file("missing_folder")};
  for (const std::optional<std::string>& report_dir : folders) {
    scoped_env report("CATReport", report_dir);
    log_under_test t;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(init_error_log("model", &t.log), E_FAIL);
    // Seven messages reach the component, giving seven lost lines: each retry with 4 and 2 is
    // dropped, while the repeated "thin face" is sent first with 0 and 1 and so counts again.
    put_log_message(&t.log, 3, "Error initializing Error log for input file: %s\n", "model");
    put_log_message(&t.log, 3, "harmless thing");  // ignored by the rules file
    put_log_message(&t.log, 1, "FATAL in the reader");
    put_log_message(&t.log, 2, "thin face");
    put_log_message(&t.log, 2, "thin face");  // a second line, not a second attempt
    put_log_message(&t.log, 0, "  Start Time Mon Dec 14 23:59:50 2026");
    // A direct call still counts; its "<E>" tag makes the third error with the first message and
    // "FATAL".
    t.log->PutUnicodeMessage("<E> from a document", 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "<I>   Start Time Mon Dec 14 23:59:50 2026\n");
    const std::string errors = testing::internal::GetCapturedStderr();
    if (report_dir) {
      EXPECT_EQ(errors.rfind("The run log " + *report_dir + sep + "model.err could not be created: ", 0), 0u) << errors;
    } else {
      EXPECT_EQ(errors, "The run log could not be created: CATReport is not set\n");
    }
    // A single line feed at the very end shows the failure was told once across all seven losses.
    EXPECT_EQ(errors.find('\n'), errors.size() - 1);  // said once
    const lost_log_lines* lost = lost_lines_of(t.log);
    ASSERT_NE(lost, nullptr);
    EXPECT_TRUE(lost->not_created);
    EXPECT_EQ(lost->lines, 7);
    EXPECT_EQ(lost->found.error_count, 3);
    EXPECT_EQ(lost->found.real_error_count, 3);
    EXPECT_EQ(lost->found.warning_count, 2);
  }
  EXPECT_EQ(lost_lines_of(nullptr), nullptr);
}

TEST(LogErrorTest, AnInputThatIsTheRunLogIsNeverOpenedForWriting) {
  scratch_dir dir;
  scoped_env report("CATReport", dir.path());
  const std::string input = dir.file("model.err");
  write_file(input, "the input\n");
  log_under_test t;
  testing::internal::CaptureStderr();
  // The "." component checks that the input is matched as the same file, not by equal text.
  EXPECT_EQ(init_error_log(dir.path() + sep + "." + sep + "model.err", &t.log), E_FAIL);
  put_log_message(&t.log, 3, "an error");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "The run log " + input + " could not be created: it is the input\n");
  // The input is unchanged: it was never opened with "w".
  EXPECT_EQ(read_text_file(input), "the input\n");
  const lost_log_lines* lost = lost_lines_of(t.log);
  ASSERT_NE(lost, nullptr);
  EXPECT_TRUE(lost->not_created);
  EXPECT_EQ(lost->found.error_count, 1);
}

TEST(LogErrorTest, AFileThatTheRunReadsIsNeverOpenedForWriting) {
  scratch_dir dir;
  scoped_env report("CATReport", dir.path());
  const std::string configuration = dir.file("model.err");
  write_file(configuration, "-i\nmodel.3dxml\n");
  g_run_files.clear();
  // A configuration file at the log's name makes the log refuse; the output entry elsewhere is
  // irrelevant.
  g_run_files.enter(caa_role::configuration, configuration);
  g_run_files.enter(caa_role::output, dir.file("out.jt"));
  log_under_test t;
  testing::internal::CaptureStderr();
  EXPECT_EQ(init_error_log("model.3dxml", &t.log), E_FAIL);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "The run log " + configuration + " could not be created: it is the configuration file\n");
  EXPECT_EQ(read_text_file(configuration), "-i\nmodel.3dxml\n");
  // A file that the run writes gives way to the run log: that file is refused instead.
  g_run_files.clear();
  // Registered as an output at the same name, the file no longer blocks the log.
  g_run_files.enter(caa_role::output, configuration);
  log_under_test written;
  EXPECT_EQ(init_error_log("model.3dxml", &written.log), S_OK);
  // Cleared again so later tests see no registered files.
  g_run_files.clear();
}

TEST(LogErrorTest, ALogWithItsFileLosesNothing) {
  scratch_dir dir;
  scoped_env report("CATReport", dir.path());
  log_under_test t;
  ASSERT_EQ(init_error_log("model", &t.log), S_OK);
  put_log_message(&t.log, 3, "written");
  const lost_log_lines* lost = lost_lines_of(t.log);
  ASSERT_NE(lost, nullptr);
  EXPECT_FALSE(lost->not_created);
  // Written lines are not counted; only lost ones are.
  EXPECT_EQ(lost->lines, 0);
  EXPECT_EQ(lost->found.error_count, 0);
}

TEST(LogErrorTest, TheComponentLivesWhileItsInterfaceIsHeld) {
  scratch_dir dir;
  scoped_env report("CATReport", dir.path());
  CATIExchangeLogError* log = nullptr;
  ASSERT_EQ(init_error_log("model", &log), S_OK);
  EXPECT_STREQ(log->IsA(), "HalvaneLogError");
  EXPECT_EQ(log->IsAKindOf("CATBaseUnknown"), 1);
  void* base = nullptr;
  // The component's own pointer, taken with a reference of its own.
  ASSERT_EQ(log->QueryInterface(IID_CATBaseUnknown, &base), S_OK);
  auto* impl = static_cast<CATBaseUnknown*>(base);
  EXPECT_EQ(impl->reference_count(), 2u);  // the interface's and ours
  // Adds a reference through the interface, as a document keeping the log would.
  CATIExchangeLogError_var held(log);      // a document keeping the log
  EXPECT_EQ(log->reference_count(), 2u);
  log->Release();
  // Writing still works after the first holder released the interface.
  EXPECT_EQ(held->PutUnicodeMessage("still open", 0, 2), S_OK);
  EXPECT_EQ(held->CloseLogFile(), S_OK);
  held.reset();
  EXPECT_EQ(impl->reference_count(), 1u);
  // Drops the last reference, which frees the component.
  impl->Release();  // the last reference: no leak under the sanitizers
  EXPECT_EQ(read_text_file(dir.file("model.err")), dir.file("model.err") + "\n Input: model\nstill open\n");
}

TEST(LogErrorTest, ErrLogPathUsesTheBaseNameOrTheWholeInput) {
  EXPECT_EQ(err_log_path("R", "a" + sep + "b.c.3dxml"), "R" + sep + "b.c.err");
  EXPECT_EQ(err_log_path("R", "noext"), "R" + sep + "noext.err");
  EXPECT_EQ(err_log_path("R", "d.v" + sep + "noext"), "R" + sep + "noext.err");
  // A trailing separator leaves an empty base, so the whole input is kept before ".err".
  EXPECT_EQ(err_log_path("R", "dir" + sep), "R" + sep + "dir" + sep + ".err");
}

TEST(LogErrorTest, AFailedOpenLeavesNoFileAndNoLines) {
  scratch_dir dir;
  scoped_env report("CATReport", dir.file("missing_folder"));
  log_under_test t;
  EXPECT_EQ(init_error_log("model", &t.log), E_FAIL);
  EXPECT_EQ(t.log->PutUnicodeMessage("x", 0, 2), E_FAIL);
  // The failed open in a missing folder creates no file.
  EXPECT_FALSE(read_text_file(dir.file("missing_folder") + sep + "model.err"));
}

}  // namespace

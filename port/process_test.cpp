#include "port/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "port/background_process.h"
#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::sibling_program;

struct split_case {
  const char* line;
  std::vector<std::string> words;
};

TEST(SplitCommandLineTest, FollowsTheWindowsRules) {
  const split_case cases[] = {
      {"a b  c", {"a", "b", "c"}},
      {"  \t a\t", {"a"}},
      {"\"a b\" c", {"a b", "c"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"a\\\\b", {"a\\\\b"}},              // backslashes not before a quote are literal
      {"a\\\"b", {"a\"b"}},                // an odd run before a quote escapes it
      {"\"a\\\\\" b", {"a\\", "b"}},       // an even run halves and the quote delimits
      {"\"a\\\\\\\"b\"", {"a\\\"b"}},      // 2n+1: n backslashes and a literal quote
      {"\"a\"\"b\"", {"a\"b"}},            // "" inside quotes is a literal quote
      {"\"C:\\dir\\\" x", {"C:\\dir\" x"}},  // a path ending in a backslash swallows its quote
      {"", {}},
  };
  for (const split_case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(port::split_command_line(c.line), c.words);
  }
}

// A word is quoted and split by character in its code page: a word that ends in a letter
// whose second byte is 0x5C ("表" is 95 5C in code page 932) ends in no backslash, so
// nothing is doubled and the quote that closes it stays a quote.
TEST(SplitCommandLineTest, AWordIsQuotedAndSplitByCharacterInItsCodePage) {
  const struct {
    unsigned code_page;
    std::string word;
    std::string quoted;
    std::size_t backslashes_at_end;
  } rows[] = {
      {932, "out\\\x95\x94\x95\x69\x95\x5C", "\"out\\\x95\x94\x95\x69\x95\x5C\"", 0},  // out\部品表
      {932, "\x95\x5C\\", "\"\x95\x5C\\\\\"", 1},                                     // 表 and a backslash
      {932, "say \"\x95\x5C\"", "\"say \\\"\x95\x5C\\\"\"", 0},
      {932, "\x95\x5C\\\"x", "\"\x95\x5C\\\\\\\"x\"", 0},
      {936, "\x81\x5C", "\"\x81\x5C\"", 0},  // 乗
      {950, "\xA5\x5C", "\"\xA5\x5C\"", 0},  // 功
      {1252, "\xE9\\", "\"\xE9\\\\\"", 1},
  };
  for (const auto& r : rows) {
    const std::optional<port::lead_bytes> lead = testing_support::lead_bytes_for_row(r.code_page);
    if (!lead) continue;
    SCOPED_TRACE(std::to_string(r.code_page) + " " + r.word);
    EXPECT_EQ(port::quote_command_word(r.word, *lead), r.quoted);
    EXPECT_EQ(port::split_command_line(r.quoted + " next", *lead), (std::vector<std::string>{r.word, "next"}));
    EXPECT_EQ(port::backslashes_at_end(r.word, *lead), r.backslashes_at_end);
  }
}

TEST(BatchFileTest, OnlyCmdAndBatFilesRunUnderTheCommandProcessorOfWindows) {
  const struct {
    const char* program;
    bool batch;
  } cases[] = {
      {"C:\\inst\\bin\\lxwriter.cmd", true}, {"/inst/bin/GCO_3DEXR2024x.CMD", true}, {"run.Bat", true},
      {".cmd", true},  {"lxwriter.exe", false}, {"lxwriter", false}, {"x.cmd.exe", false}, {"cmd", false}, {"", false},
      // Windows drops the trailing dots and blanks of a name before it runs the file.
      {"C:\\inst\\bin\\GCO_3DEXR2024x.cmd.", true}, {"C:\\inst\\bin\\GCO_3DEXR2024x.cmd ", true},
      {"run.CMD . .", true}, {"x.bat..", true}, {"x.cmd.e", false}, {". .", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(port::is_batch_file_name(c.program), c.batch);
    EXPECT_EQ(port::runs_under_command_processor(c.program), c.batch && port::path_sep == '\\');
  }
}

TEST(RunCommandLineTest, ReturnsTheChildsExitCode) {
  const std::string child = "\"" + sibling_program("ql_test_child") + "\"";
  for (int code : {0, 3, 104}) {
    port::process_outcome out = port::run_command_line(child + " " + std::to_string(code));
    EXPECT_EQ(out.what, port::process_outcome::stage::exited);
    EXPECT_EQ(out.value, code);
  }
}

TEST(RunCommandLineTest, AChildEndedByASignalIsNeverASuccess) {
  const std::string child = "\"" + sibling_program("ql_test_child") + "\"";
  const port::process_outcome out = port::run_command_line(child + " signal");
  EXPECT_EQ(out.what, port::process_outcome::stage::exited);
  if (port::path_sep == '/') {
    EXPECT_EQ(out.signal, SIGTERM);
    EXPECT_EQ(out.value, 128 + SIGTERM);
  } else {
    // A Windows program knows no signals: its C runtime ends it with exit code 3.
    EXPECT_EQ(out.signal, 0);
    EXPECT_EQ(out.value, 3);
  }
  EXPECT_EQ(port::run_command_line(child + " 3").signal, 0);
}

TEST(BackgroundProcessTest, RunsWhileTheTestWatchesItAndEndsAtOnceWhenKilled) {
  scratch_dir dir;
  const std::string child = sibling_program("ql_test_child");
  port::background_process quick({child, "3"}, dir.file("quick.txt"));
  ASSERT_TRUE(quick.started());
  EXPECT_EQ(quick.wait(), 3);
  EXPECT_FALSE(quick.running());
  port::background_process waiting({child, "wait"}, dir.file("waiting.txt"));
  ASSERT_TRUE(waiting.started());
  EXPECT_TRUE(waiting.running());
  waiting.kill();
  EXPECT_NE(waiting.wait(), 0);
  EXPECT_FALSE(waiting.running());
  EXPECT_FALSE(port::background_process({dir.file("no_such_program.exe")}, dir.file("none.txt")).started());
}

// Waits until `path` exists, for at most half a minute.
bool appears(const std::string& path) {
  for (int i = 0; i < 300 && !port::path_exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return port::path_exists(path);
}

// A parent killed by its process id alone, or asked to stop, while its child runs: the
// child ends with it and never writes what it would have written later.
TEST(ChildLifeTest, AChildEndsWithItsParent) {
  const bool posix = port::path_sep == '/';
  const struct {
    const char* name;
    bool stop;  ///< SIGTERM to the parent (POSIX); else a kill that gives it no chance
  } cases[] = {{"killed", false}, {"stopped", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stop && !posix) continue;  // a Windows program is not asked to stop by a signal
    scratch_dir dir;
    const std::string late = dir.file("late.txt");
    const std::string child = sibling_program("ql_test_child");
    port::background_process parent({child, "parent", child, "late", late, "2000"}, dir.file("parent.txt"));
    ASSERT_TRUE(parent.started());
    ASSERT_TRUE(appears(late + ".started"));
    if (c.stop) parent.stop();
    else parent.kill();
    const int code = parent.wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    EXPECT_FALSE(port::path_exists(late)) << "the child outlived its parent";
    if (c.stop) {
      // The parent went on: its child was killed, and the stop is told.
      EXPECT_EQ(code, 0);
      constexpr int kill_signal = 9;  // SIGKILL, which only POSIX names
      EXPECT_EQ(read_file(dir.file("parent.txt")).value_or(""),
                "0 " + std::to_string(128 + kill_signal) + " " + std::to_string(kill_signal) + " " +
                    std::to_string(SIGTERM) + "\n");
    }
  }
}

TEST(ChildLifeTest, NoChildStartsAfterAStop) {
  if (port::path_sep != '/') GTEST_SKIP() << "a Windows program is not asked to stop by a signal";
  scratch_dir dir;
  const std::string late = dir.file("late.txt");
  const std::string child = sibling_program("ql_test_child");
  const testing_support::run_result r =
      testing_support::run_program({child, "stopped_parent", child, "late", late, "0"});
  EXPECT_EQ(r.console, "4 " + std::to_string(SIGTERM) + " 0 " + std::to_string(SIGTERM) + "\n");
  EXPECT_FALSE(port::path_exists(late + ".started"));
}

TEST(RunCommandLineTest, OnlyAnExitCodeWithTheErrorSeverityOfAWindowsStatusIsACrash) {
  for (std::uint32_t code : {0u, 1u, 3u, 255u, 0x40000000u, 0x80000003u, 0xBFFFFFFFu})
    EXPECT_FALSE(port::is_crash_status(code)) << std::hex << code;
  for (std::uint32_t code : {0xC0000000u, 0xC0000005u, 0xC000001Du, 0xC0000409u, 0xFFFFFFFFu})
    EXPECT_TRUE(port::is_crash_status(code)) << std::hex << code;
}

TEST(RunCommandLineTest, AChildThatCrashesIsTold) {
  const std::string child = "\"" + sibling_program("ql_test_child") + "\"";
  const port::process_outcome out = port::run_command_line(child + " crash");
  EXPECT_EQ(out.what, port::process_outcome::stage::exited);
  if (port::path_sep == '/') {
    // A crash on POSIX is a signal.
    EXPECT_EQ(out.signal, SIGSEGV);
    EXPECT_EQ(out.value, 128 + SIGSEGV);
    EXPECT_EQ(out.crash, 0u);
  } else {
    EXPECT_EQ(out.signal, 0);
    EXPECT_EQ(out.crash, 0xC0000005u);
    EXPECT_EQ(static_cast<std::uint32_t>(out.value), 0xC0000005u);
  }
  EXPECT_EQ(port::run_command_line(child + " 3").crash, 0u);
}

TEST(RunCommandLineTest, AMissingProgramIsAStartFailureNumberedTwo) {
  scratch_dir dir;
  port::process_outcome out = port::run_command_line("\"" + dir.file("no_such_program.exe") + "\" 1");
  EXPECT_EQ(out.what, port::process_outcome::stage::start_failed);
  EXPECT_EQ(out.value, 2);
}

TEST(RunCommandLineTest, WordsReachTheChildExactlyAndNothingIsInterpretedByAShell) {
  scratch_dir dir;
  const std::string record = dir.file("args.txt");
  scoped_env out("QL_TEST_CHILD_OUT", record);
  const std::string line = "\"" + sibling_program("ql_test_child") +
                           "\" 0 \"a b\" \"x&y|z\" %PATH% $(touch pwned) \"semi;colon\" >redir";
  port::process_outcome res = port::run_command_line(line);
  ASSERT_EQ(res.what, port::process_outcome::stage::exited);
  EXPECT_EQ(res.value, 0);
  auto text = read_file(record);
  ASSERT_TRUE(text);
  EXPECT_EQ(testing_support::lines_of(*text),
            (std::vector<std::string>{"a b", "x&y|z", "%PATH%", "$(touch", "pwned)", "semi;colon", ">redir"}));
}

TEST(RunCommandLineTest, ChildrenInheritVariablesSetJustBefore) {
  scratch_dir dir;
  const std::string record = dir.file("inherited.txt");
  scoped_env out("QL_TEST_CHILD_OUT", record);
  port::process_outcome res = port::run_command_line("\"" + sibling_program("ql_test_child") + "\" 7 x");
  EXPECT_EQ(res.value, 7);
  EXPECT_TRUE(read_file(record).has_value());
}

}  // namespace

/*
 * Tests starting and waiting for children, mostly the sibling program ql_test_child, whose
 * argument selects an exit code, a signal or a crash, and also the installation lookup and the
 * checks of command words. The fixture opens a progress file in a scratch folder for each test, so
 * the messages a run writes can be compared as text. Because text() closes the stream, it is
 * called once a test, after every report that test expects. The stop test is the only one that may
 * set the process-wide once-only stop flag.
 */
#include "runtime/child_process.h"

#include <gtest/gtest.h>

#include "port/files.h"
#include "port/path.h"
#include "runtime/progress.h"
#include "runtime/string_list.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::lines_of;
using testing_support::read_file;
using testing_support::read_text_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::sibling_program;
using testing_support::write_file;

class ChildProcessTest : public ::testing::Test {
 protected:
  // progress_defaults resets the shared g_progress first, so each test writes p.log in its own
  // scratch folder, and a failed open stops the test before any run.
  void SetUp() override {
    progress_defaults();
    g_progress.path = dir.file("p.log");
    ASSERT_EQ(open_progress_file(), 0);
  }
  void TearDown() override {
    close_progress_stream();
    progress_defaults();
  }
  // Closing the stream before reading makes every message reach the file; a report after a call to
  // text() reaches no file until the stream is reopened.
  std::string text() {
    close_progress_stream();
    return read_text_file(g_progress.path).value_or("");
  }
  // Quoted so that a path with blanks stays a single word 0 of the command line.
  std::string child() const { return "\"" + sibling_program("ql_test_child") + "\""; }
  scratch_dir dir;
};

TEST_F(ChildProcessTest, ExitCodesAndStartFailuresAreResultsWithTheirMessages) {
  EXPECT_EQ(run_process(child() + " 0"), 0);
  EXPECT_EQ(run_process(child() + " 3"), 3);
  // The missing .cmd file starts nothing: 104 and the not-found text come from a failed start,
  // while exit 0 writes nothing and exit 3 writes only the failed line.
  EXPECT_EQ(run_process("\"" + dir.file("missing.cmd") + "\" a"), 104);
  EXPECT_EQ(text(),
            "Error: Subprocess failed - 3\n"
            "Error: CreateProcess: In conversion File or path is not found\n");
}

TEST_F(ChildProcessTest, AChildEndedByASignalIsReported) {
  const child_end end = run_child(child() + " signal");
  // path_sep tells POSIX from Windows here; on POSIX the child's signal 15 gives 128 + 15 = 143.
  if (port::path_sep == '/') {
    EXPECT_TRUE(end.killed());
    EXPECT_EQ(end.result, 143);
    EXPECT_EQ(text(), "Error: Subprocess failed - 143\nError: Subprocess killed by signal 15\n");
  } else {
    // Windows children always exit with a code.
    EXPECT_FALSE(end.killed());
    EXPECT_EQ(text(), "Error: Subprocess failed - 3\n");
  }
  // An exit code of 143 looks like a signal's result but carries no signal, so it is not a killed
  // child.
  EXPECT_FALSE(run_child(child() + " 143").killed());
}

TEST_F(ChildProcessTest, AChildThatCrashedIsAKilledChild) {
  const child_end end = run_child(child() + " crash");
  EXPECT_TRUE(end.killed());
  if (port::path_sep == '/') {
    EXPECT_EQ(text(), "Error: Subprocess failed - 139\nError: Subprocess killed by signal 11\n");
  } else {
    EXPECT_EQ(end.crash, 0xC0000005u);
    // The result is the exit code 0xC0000005 read as a signed int: 3221225477 minus 2^32 is
    // -1073741819.
    EXPECT_EQ(text(), "Error: Subprocess failed - -1073741819\nError: Subprocess crashed with exception 0xC0000005\n");
  }
}

TEST_F(ChildProcessTest, WhatEndedAKilledChildIsSaid) {
  const struct {
    child_end end;
    const char* said;
  } cases[] = {
      {{.result = 143, .signal = 15}, "Error: Subprocess killed by signal 15\n"},
      {{.result = -1073741819, .crash = 0xC0000005u}, "Error: Subprocess crashed with exception 0xC0000005\n"},
      {{.result = -1073741795, .crash = 0xC000001Du}, "Error: Subprocess crashed with exception 0xC000001D\n"},
      {{.result = 3}, ""},
  };
  // Each case reopens the stream, reports, closes it through text() and empties the file, so every
  // case compares only its own output; the child that exited with 3 must say nothing and not count
  // as killed.
  for (const auto& c : cases) {
    ASSERT_EQ(reopen_progress_file(), 0);
    report_child_killed(c.end);
    EXPECT_EQ(c.end.killed(), *c.said != '\0');
    EXPECT_EQ(text(), c.said);
    testing_support::write_file(g_progress.path, "");
  }
}

// The only test that stops: the stop is said once a process.
TEST_F(ChildProcessTest, AStopIsAKillAndIsSaidOnce) {
  // The second report repeats the kill line but not the stop line, since stop_said never clears
  // within the process.
  const child_end stopped{.result = 137, .signal = 9, .stopped = 15};
  EXPECT_TRUE(stopped.killed());
  // A stop with no signal and no crash still counts as killed, as for a child that a stop kept
  // from starting.
  EXPECT_TRUE((child_end{.result = 143, .stopped = 15}).killed());  // kept from starting
  report_child_killed(stopped);
  report_child_killed(stopped);
  EXPECT_EQ(text(), "Error: Subprocess killed by signal 9\nError: Program stopped by signal 15\n"
                    "Error: Subprocess killed by signal 9\n");
}

// A command line longer than its program can be given is never started half: on Windows
// the command processor reads at most 8191 characters of a batch file's line, and
// CreateProcess takes at most 32766; on POSIX only the system's limit of the words holds,
// and a start it refuses for their size is a start failure numbered 7.
TEST_F(ChildProcessTest, ACommandLineLongerThanItsProgramAcceptsIsRefusedOrFailsToStart) {
  const bool windows = port::path_sep == '\\';
  const std::string batch = "\"" + dir.file("lxwriter.cmd") + "\" ";
  const std::string program = child() + " 0 ";
  // Each filler makes the whole line exactly its limit, 8191 or 32766 characters; one more x goes
  // over, which is why the reported line has 8192 characters.
  const std::size_t batch_words = 8191 - batch.size(), program_words = 32766 - program.size();
  const struct {
    std::string line;
    bool too_long;
  } cases[] = {
      {batch + std::string(batch_words, 'x'), false},
      {batch + std::string(batch_words + 1, 'x'), windows},
      {program + std::string(program_words, 'x'), false},
      {program + std::string(program_words + 1, 'x'), windows},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.size());
    EXPECT_EQ(command_line_too_long(c.line), c.too_long);
  }
  // Only on Windows are the lines over their limits; on POSIX every case passes the check, so the
  // start itself is tried.
  if (windows) {
    report_overlong_command_line(cases[1].line);
    EXPECT_EQ(text(), "Error: command line of 8192 characters is longer than the 8191 its program accepts - not started\n");
  } else {
    // A word longer than the system takes (128 kB on Linux) fails the start itself.
    EXPECT_EQ(run_process(program + std::string(200000, 'x')), 102);
    EXPECT_EQ(text(), "Error: CreateProcess: In conversion Argument list exceeds 1024 bytes\n");
  }
}

TEST_F(ChildProcessTest, AClosedStreamGetsNoMessages) {
  // With the stream closed first, neither the failed start nor the exit code 5 writes anything,
  // while the results stay the same.
  close_progress_stream();
  EXPECT_EQ(run_process("\"" + dir.file("missing.cmd") + "\""), 104);
  EXPECT_EQ(run_process(child() + " 5"), 5);
  EXPECT_EQ(read_text_file(g_progress.path), "");
}

TEST_F(ChildProcessTest, EveryWordOfAQuotedJoinReachesTheChildExactly) {
  // Words as the legs pass them: paths ending in backslashes, runs of backslashes, blanks
  // and the characters a command processor would act on.
  const std::vector<std::string> table = {
      R"(C:\dir\)",         R"(C:\dir\\)",       R"(\\server\share\)", R"(a\\b)",
      R"(\)",               "two  blanks",        " lead and trail ", "a&b",
      "100%",               "%PATH%",             "^caret^",          "x|y<z>w",
      "caf\xc3\xa9 \xe9t\xe9", R"(C:\my dir\sub dir\)", "", "last",
  };
  string_list words;
  string_list_append(words, sibling_program("ql_test_child"));
  string_list_append(words, "0");
  for (const std::string& w : table) string_list_append(words, w);
  const std::string record = dir.file("argv.txt");
  scoped_env out("QL_TEST_CHILD_OUT", record);
  // The quoted join must let the child split the line back into the same words; the test expects
  // the file that QL_TEST_CHILD_OUT names to hold the table's words as lines, the empty word
  // included.
  EXPECT_EQ(run_process(*string_list_join_quoted(words, " ")), 0);
  std::vector<std::string> arrived = lines_of(read_file(record).value_or(""));
  EXPECT_EQ(arrived, table);
}

TEST(InstFileTest, FindsProgramsInTheBinFolderUnderQlInst) {
  scratch_dir inst;
  ASSERT_TRUE(port::make_directory(inst.file("bin")));
  write_file(inst.file("bin") + port::path_sep + "lxwriter.cmd", "x");
  {
    scoped_env e("QL_INST", inst.path());
    // inst_path only appends, so the backslash suffix joins as given on every platform.
    EXPECT_EQ(inst_path("\\x"), inst.path() + "\\x");
    EXPECT_EQ(find_inst_file("lxwriter.cmd"), inst.path() + port::path_sep + "bin" + port::path_sep + "lxwriter.cmd");
    EXPECT_EQ(find_inst_file("lxreader.cmd"), std::nullopt);
    EXPECT_EQ(find_inst_file(""), std::nullopt);
  }
  {
    // inst_file_path adds another separator after this one, giving a doubled separator in the path
    // that is checked.
    scoped_env e("QL_INST", inst.path() + port::path_sep);  // a doubled separator still resolves
    EXPECT_TRUE(find_inst_file("lxwriter.cmd").has_value());
  }
  // With QL_INST unset both functions give nothing, even though the file still exists.
  scoped_env e("QL_INST", std::nullopt);
  EXPECT_EQ(inst_path("x"), std::nullopt);
  EXPECT_EQ(find_inst_file("lxwriter.cmd"), std::nullopt);
}

TEST(InstFileTest, OnlyReadableRegularFilesAreReadable) {
  scratch_dir dir;
  write_file(dir.file("f"), "");
  EXPECT_EQ(file_readable(dir.file("f")), 1);
  // A folder is not a regular file, so it gives 0 like an absent path.
  EXPECT_EQ(file_readable(dir.path()), 0);
  EXPECT_EQ(file_readable(dir.file("none")), 0);
}

TEST(CommandWordTest, QuotesAndControlCharactersAreRefused) {
  EXPECT_TRUE(command_word_allowed("C:\\my dir\\a&b %PATH% ;|<>"));
  // Byte 0xE9 is above 127 and passes, as do the ampersand, the percent sign and the pipe when
  // variables are not expanded.
  EXPECT_TRUE(command_word_allowed("caf\xe9"));
  for (const char* bad : {"a\"b", "a\nb", "a\rb", "a\tb", "\x1b[0m"}) EXPECT_FALSE(command_word_allowed(bad)) << bad;
  // Blanks are allowed, so "a b" passes, and the quote in word 2 is reported before the newline in
  // word 3 is looked at.
  EXPECT_EQ(first_refused_word({"prog", "a b", "x\"y", "z\n"}), 2u);
  EXPECT_EQ(first_refused_word({"prog", "a & b"}), std::nullopt);
}

TEST_F(ChildProcessTest, ARefusedWordIsNamedByItsPositionAndWhatItHolds) {
  report_refused_word(7, "%QL_WORD%");
  report_refused_word(3, "say\"hi");
  report_refused_word(2, "50% \"off\"");
  report_refused_word(4, "a\nb");
  EXPECT_EQ(text(),
            "Error: command word 7 holds a percent sign - not started\n"
            "Error: command word 3 holds a double quote or a control character - not started\n"
            "Error: command word 2 holds a double quote or a control character - not started\n"
            "Error: command word 4 holds a double quote or a control character - not started\n");
}

TEST(CommandWordTest, APercentSignIsRefusedOnlyWhereTheCommandProcessorRunsTheChild) {
  for (const char* word : {"%PATH%", "100%", "%", "a%b%c"}) {
    SCOPED_TRACE(word);
    EXPECT_TRUE(command_word_allowed(word));
    EXPECT_TRUE(command_word_allowed(word, false));
    EXPECT_FALSE(command_word_allowed(word, true));
  }
  EXPECT_TRUE(command_word_allowed("C:\\my dir\\a&b ;|<>^!", true));
  EXPECT_FALSE(command_word_allowed("a\"b", false));
  // Word 0, the program, says whether the command processor runs the line.
  const bool windows = port::path_sep == '\\';
  // On Windows each script, whatever the case of its extension, runs under the command processor,
  // so the percent word at 2 is found before the quote at 3; elsewhere only the quote, at 3, is
  // refused.
  for (const char* script : {"C:\\inst\\bin\\lxwriter.cmd", "/inst/bin/GCO_3DEXR2024x.CMD", "run.Bat"}) {
    SCOPED_TRACE(script);
    EXPECT_EQ(first_refused_word({script, "a", "%QL_WORD%"}), windows ? std::optional<std::size_t>(2) : std::nullopt);
    EXPECT_EQ(first_refused_word({script, "a", "%QL_WORD%", "x\"y"}), windows ? 2u : 3u);
  }
  // The program's own path counts as a word like the others.
  EXPECT_EQ(first_refused_word({"C:\\100%\\bin\\lxwriter.cmd", "a"}),
            windows ? std::optional<std::size_t>(0) : std::nullopt);
  // Programs not run by the command processor, "x.cmd.exe" included, keep their percent signs.
  for (const char* program : {"C:\\inst\\bin\\lxwriter.exe", "/inst/bin/lxwriter", "x.cmd.exe"})
    EXPECT_EQ(first_refused_word({program, "%QL_WORD%", "50%"}), std::nullopt) << program;
}

}  // namespace

/*
 * Tests the run header with a fixed clock and a scratch report directory. Each run initialises a
 * "model" log, captures stdout around write_run_header, then closes the log and reads its file
 * back. The box form must give identical log and console lines. The runtime line must show only
 * nonzero packs. The XML form must put the header block in the log and the box on the console.
 */
#include "caabatch/run_header.h"

#include <gtest/gtest.h>

#include "caabatch/log_error.h"
#include "caabatch/run_clock.h"
#include "runtime/banner.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::lines_of;
using testing_support::read_text_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;

// set_run_clock makes every start time this value, and expectations rebuild its text with
// run_time_text.
constexpr std::int64_t fixed_now = 1796000000;  // a fixed instant; its local text is computed below
std::int64_t fixed_clock() { return fixed_now; }

struct header_run {
  std::vector<std::string> file_lines;  // without the two first lines of the log
  std::string console;
};

// Sets CATReport to the scratch directory so the log file "model.err" lands there.
header_run run_header(int xml, const char* source = "3DXML", const char* target = "JT") {
  scratch_dir dir;
  scoped_env report("CATReport", dir.path());
  set_run_clock(fixed_clock);
  CATIExchangeLogError* log = nullptr;
  init_error_log("model", &log);
  testing::internal::CaptureStdout();
  write_run_header(&log, source, target, caa_version_text, xml, "in.jt", "out.3dxml", "p.log");
  header_run r;
  r.console = testing::internal::GetCapturedStdout();
  log->CloseLogFile();
  log->Release();
  // Restores the system clock, which also clears the kept start, so later tests see no fixed
  // clock.
  set_run_clock(nullptr);
  r.file_lines = lines_of(read_text_file(dir.file("model.err")).value_or(""));
  // The two lines before the header are dropped, so index 0 is the header's first line.
  r.file_lines.erase(r.file_lines.begin(), r.file_lines.begin() + 2);
  return r;
}

TEST(RunHeaderTest, TheBoxFormGoesToTheLogAndTheConsoleAtLevelZero) {
  scoped_env ga("QL_CAA_GA_LEVEL", "R27"), sp("QL_CAA_SP_LEVEL", "2"), fp("QL_CAA_HFX_LEVEL", "3");
  const header_run r = run_header(0);
  const std::string owner = banner_owner_line;
  const std::string title = "3DXML - JT Travolex Version 27.0.002";
  const std::size_t w = std::max(owner.size(), title.size());
  const std::string stars(w + 4, '*');
  const std::vector<std::string> want = {
      "<I> ",
      "<I>   " + stars,
      "<I>   * " + owner + std::string(w - owner.size() + 1, ' ') + "*",
      "<I>   * " + title + std::string(w - title.size() + 1, ' ') + "*",
      "<I>   " + stars,
      "<I>   CATIA Runtime Version is R27 SP2 FP3 ",
      "<I>   Start Time " + run_time_text(fixed_now),
      "<I>  ",
  };
  EXPECT_EQ(r.file_lines, want);
  std::string console;
  for (const std::string& l : want) console += l + "\n";
  EXPECT_EQ(r.console, console);
  // Each box line is the 4-character "<I> " prefix plus w+6. This checks that the stars and both
  // padded lines align.
  for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(want[i].size(), 4 + w + 6);
}

TEST(RunHeaderTest, TheRuntimeLineShowsOnlyTheLevelsAboveZero) {
  struct level_case {
    std::optional<std::string> ga, sp, fp;
    std::string line;
  };
  const level_case cases[] = {
      {"R27", "0", "3", "<I>   CATIA Runtime Version is R27 FP3 "},
      {"R27", "0", "0", "<I>   CATIA Runtime Version is R27 "},
      {"R27", "4", "0", "<I>   CATIA Runtime Version is R27 SP4 "},
      {std::string(40, 'L'), "0", "0", "<I>   CATIA Runtime Version is " + std::string(31, 'L') + " "},
      {"none", "1", "1", "<W>   Problem encountered getting CATIA GA level"},
  };
  for (const level_case& c : cases) {
    scoped_env ga("QL_CAA_GA_LEVEL", c.ga), sp("QL_CAA_SP_LEVEL", c.sp), fp("QL_CAA_HFX_LEVEL", c.fp);
    const header_run r = run_header(0);
    ASSERT_GE(r.file_lines.size(), 6u);
    // Index 5 follows the blank line and four box lines, so it is the runtime line or the warning.
    EXPECT_EQ(r.file_lines[5], c.line);
  }
}

TEST(RunHeaderTest, TheXmlFormPutsTheHeaderBlockIntoTheLogAndTheBoxOnTheConsole) {
  scoped_env ga("QL_CAA_GA_LEVEL", "R27"), sp("QL_CAA_SP_LEVEL", std::nullopt), fp("QL_CAA_HFX_LEVEL", std::nullopt);
  // Source and target are swapped, so the file lines name JT first.
  const header_run r = run_header(1, "JT", "3DXML");
  const std::string start = run_time_text(fixed_now);
  // Each block text ends in its own line feed, so the file shows an empty line after each one.
  const std::vector<std::string> want = {
      "<ql_header Translator=\"JT - 3DXML Tess-ary Travolex Version 27.0.002\" Time=\"" + start + "\">", "",
      "<ql_head>   Input  </ql_head>", "",
      "<ql_head>     JT File   : in.jt </ql_head>", "",
      "<ql_head>     3DXML File   : out.3dxml </ql_head>", "",
      "<ql_head>     Progress File : p.log </ql_head>", "",
      "<ql_head>   Input  </ql_head>", "",
      "</ql_header>", "",
      "<I>   CATIA Runtime Version is R27 ",
      "<I>   Start Time " + start,
      "<I>  ",
  };
  EXPECT_EQ(r.file_lines, want);
  const std::vector<std::string> console = lines_of(r.console);
  // Nine lines: a blank, four box lines, a blank from the doubled line feed, then the three
  // level-0 log lines echoed to the console.
  ASSERT_EQ(console.size(), 9u);
  EXPECT_EQ(console[0], "");
  EXPECT_EQ(console[3], "  * JT - 3DXML Travolex Version 27.0.002" +
                            std::string(std::string(banner_owner_line).size() - 36 + 1, ' ') + "*");
  EXPECT_EQ(console[5], "");
  EXPECT_EQ(console[6], "<I>   CATIA Runtime Version is R27 ");
}

}  // namespace

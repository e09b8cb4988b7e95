// End-to-end runs of plmexport and plmimport that a scheduler ends while a child runs:
// killed by the process id alone (POSIX SIGKILL, Windows TerminateProcess), or asked to
// stop (SIGTERM). The child is a stand-in made slow; the job then runs again at once, and
// its output and progress file are checked after the child of the ended run would have
// finished, had it outlived its parent.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "port/background_process.h"
#include "port/files.h"
#include "port/path.h"
#include "tests/support/e2e_support.h"
#include "tests/support/front_end_job.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::files_in;
using testing_support::read_file;
using testing_support::read_text_file;
using testing_support::run_program;
using testing_support::xml_problem;

constexpr char sep = port::path_sep;
constexpr bool posix = sep == '/';
// How long the slow child waits before it writes anything.
constexpr int pause_ms = 2500;

using program = testing_support::front_end;
using job = testing_support::front_end_job;

struct stop_case {
  const char* name;
  program prog;
  const char* slow;  ///< the child made slow, as QL_SIM_PAUSE names it
  const char* role;  ///< the name it records its start under
  bool stop;         ///< asked to stop (SIGTERM); else killed
  int exit_code;     ///< of the stopped run: the road of its killed child
  const char* confirm;
};

class StoppedRun : public ::testing::TestWithParam<stop_case> {};

TEST_P(StoppedRun, LeavesNothingThatTheRerunOrTheCallerTakesForWorkDone) {
  const stop_case& c = GetParam();
  if (c.stop && !posix) GTEST_SKIP() << "a Windows program is not asked to stop by a signal";
  job j(c.prog);
  {
    const auto env = j.environment(std::string(c.slow) + " " + std::to_string(pause_ms));
    std::vector<std::string> words = j.words();
    port::background_process run(words, j.dir.file("console.txt"));
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(j.started(c.role));
    if (c.stop) run.stop();
    else run.kill();
    const int code = run.wait();
    if (c.stop) {
      // The run ended its child and took the road of a killed child.
      EXPECT_EQ(code, c.exit_code);
      EXPECT_EQ(read_text_file(j.confirm()), std::string(c.confirm) + "\n");
      const std::string said = "Program stopped by signal 15";
      EXPECT_NE(read_file(j.dir.file("console.txt")).value_or("").find("Error: " + said), std::string::npos);
      const std::string progress = read_text_file(j.progress()).value_or("");
      EXPECT_NE(progress.find("<ql_error> " + said + " </ql_error>"), std::string::npos) << progress;
      EXPECT_EQ(xml_problem(progress), "");
      if (c.prog == program::plmexport && std::string(c.slow) == "lxwriter") {
        EXPECT_FALSE(port::path_exists(j.output()));
      }
    }
  }
  // The same job again, at once: its confirm line follows the ended run's, if any.
  const std::string confirmed = read_text_file(j.confirm()).value_or("");
  const auto env = j.environment(std::nullopt);
  const testing_support::run_result rerun = run_program(j.words());
  EXPECT_EQ(rerun.exit_code, 0) << rerun.console;
  EXPECT_EQ(read_text_file(j.confirm()), confirmed + "0\n");
  const std::optional<std::string> progress = read_file(j.progress());
  const std::optional<std::string> output = read_file(j.output());
  const std::vector<std::string> files = files_in(j.dir.path());
  const std::vector<std::string> reported = files_in(j.dir.file("report"));
  // Had the ended run's child lived on, it would write now.
  std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms + 1500));
  EXPECT_EQ(read_file(j.progress()), progress) << "a child of the ended run wrote into the rerun's progress file";
  EXPECT_EQ(read_file(j.output()), output);
  EXPECT_EQ(files_in(j.dir.path()), files);
  EXPECT_EQ(files_in(j.dir.file("report")), reported);
  EXPECT_EQ(xml_problem(progress.value_or("")), "");
  if (c.prog == program::plmexport) {
    EXPECT_EQ(read_text_file(j.output()), std::string("QL_SIM_JT\nsource prd-0001.gco\n"));
  }
}

const stop_case stop_cases[] = {
    {"PlmexportKilledWhileLxwriterRuns", program::plmexport, "lxwriter", "lxwriter", false, 0, ""},
    {"PlmexportKilledWhileTheReadScriptRuns", program::plmexport, "read", "3DEXR2013x_GCO", false, 0, ""},
    {"PlmimportKilledWhileLxreaderRuns", program::plmimport, "lxreader", "lxreader", false, 0, ""},
    {"PlmimportKilledWhileTheWriteScriptRuns", program::plmimport, "write", "GCO_3DEXR2013x", false, 0, ""},
    // Asked to stop, a run ends its child and takes that child's killed road.
    {"PlmexportStoppedWhileLxwriterRuns", program::plmexport, "lxwriter", "lxwriter", true, 15, "16"},
    {"PlmexportStoppedWhileTheReadScriptRuns", program::plmexport, "read", "3DEXR2013x_GCO", true, 6, "15"},
    {"PlmimportStoppedWhileLxreaderRuns", program::plmimport, "lxreader", "lxreader", true, 15, "17"},
    {"PlmimportStoppedWhileTheWriteScriptRuns", program::plmimport, "write", "GCO_3DEXR2013x", true, 6, "2"},
};

INSTANTIATE_TEST_SUITE_P(Runs, StoppedRun, ::testing::ValuesIn(stop_cases),
                         [](const ::testing::TestParamInfo<stop_case>& info) { return std::string(info.param.name); });

}  // namespace

// Holds as users and schedulers meet them: the confirm line ends a run's holds, a progress
// file that is a standard stream or a device is written as what it is with no file made
// beside it, users who share a folder with the sticky bit keep their runs apart, and a
// CAA run in a deeply nested folder ends as its twin in a shallow one.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "port/background_process.h"
#include "port/files.h"
#include "port/path.h"
#include "tests/support/caa_run.h"
#include "tests/support/e2e_support.h"
#include "tests/support/front_end_job.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::front_end;
using testing_support::front_end_job;
using testing_support::read_file;
using testing_support::read_text_file;
using testing_support::write_file;

constexpr char sep = port::path_sep;
constexpr bool posix = sep == '/';
// How long a first run's slow step waits: the second run starts and ends meanwhile.
constexpr int pause_ms = 6000;

const char* name_of(front_end p) { return p == front_end::plmexport ? "plmexport" : "plmimport"; }
const char* slow_child(front_end p) { return p == front_end::plmexport ? "lxwriter" : "lxreader"; }

// Waits until `done` holds, for 30 seconds at most.
template <class Done>
bool wait_for(Done done) {
  for (int i = 0; i < 600; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// ---- the confirm line ----

// The first run's confirm file is a pipe that no one reads yet: the run waits in its open
// until the test reads it. By then the run must be done with its files: a second run on
// the same output and progress file does its work while the first still waits.
TEST(ConfirmLine, TheHoldsEndBeforeIt) {
  if (!posix) GTEST_SKIP() << "a pipe at a file's name is POSIX";
  for (const front_end prog : {front_end::plmexport, front_end::plmimport}) {
    SCOPED_TRACE(name_of(prog));
    front_end_job first(prog), second(prog);
    second.output_path = first.output();
    second.progress_path = first.progress();
    ASSERT_EQ(testing_support::run_program({"/usr/bin/mkfifo", first.confirm()}).exit_code, 0);
    std::optional<port::background_process> run;
    {
      const auto env = first.environment(std::nullopt);
      run.emplace(first.words(), first.dir.file("console.txt"));
    }
    ASSERT_TRUE(run->started());
    // Once its progress file stands and its lock file is gone, the first run is done with
    // its files; it waits to write its confirm line, and a second run does its work.
    EXPECT_TRUE(wait_for([&] {
      return port::path_exists(first.progress()) && !port::path_exists(first.progress() + ".qlxhold");
    }));
    {
      const auto env = second.environment(std::nullopt);
      const testing_support::run_result result = testing_support::run_program(second.words());
      EXPECT_EQ(result.exit_code, 0) << result.console;
    }
    EXPECT_EQ(read_text_file(second.confirm()), "0\n");
    EXPECT_TRUE(run->running()) << "the first run ended before its confirm line";
    // The line is read; the first run ends with its own code.
    EXPECT_EQ(read_file(first.confirm()), "0\n");
    EXPECT_EQ(run->wait(), 0);
  }
}

// ---- streams and devices ----

// Two runs whose progress file is their standard output, both appended to one job log, as
// a scheduler starts them: the second runs while the first waits in its slow step, each
// ends with its own codes, the job log keeps the lines of both, and no file is made
// beside the job log or in /dev.
TEST(StreamProgressFile, TwoRunsShareOneJobLog) {
  if (!posix) GTEST_SKIP() << "the stream names of this test are POSIX";
  for (const front_end prog : {front_end::plmexport, front_end::plmimport}) {
    SCOPED_TRACE(name_of(prog));
    front_end_job first(prog), second(prog);
    first.progress_path = second.progress_path = "/dev/stdout";
    testing_support::scratch_dir jobs;
    const std::string job_log = jobs.file("jobs.log");
    // The scheduler's wrapper: the run's output appended to the job log.
    const auto appended = [&job_log](const std::vector<std::string>& words) {
      std::vector<std::string> all{"/bin/sh", "-c", "exec \"$@\" >> \"$0\" 2>&1", job_log};
      all.insert(all.end(), words.begin(), words.end());
      return all;
    };
    const std::vector<std::string> dev_before = testing_support::files_in("/dev");
    std::optional<port::background_process> run;
    {
      const auto env = first.environment(std::string(slow_child(prog)) + " " + std::to_string(pause_ms));
      run.emplace(appended(first.words()), jobs.file("first.txt"));
    }
    ASSERT_TRUE(run->started());
    ASSERT_TRUE(first.started(slow_child(prog)));
    {
      const auto env = second.environment(std::nullopt);
      port::background_process other(appended(second.words()), jobs.file("second.txt"));
      EXPECT_EQ(other.wait(), 0) << read_file(job_log).value_or("");
    }
    EXPECT_EQ(read_text_file(second.confirm()), "0\n");
    ASSERT_TRUE(run->running()) << "the first run ended before the second was done";
    EXPECT_EQ(run->wait(), 0) << read_file(job_log).value_or("");
    EXPECT_EQ(read_text_file(first.confirm()), "0\n");
    const std::string log = read_file(job_log).value_or("");
    EXPECT_EQ(log.find("another run"), std::string::npos) << log;
    // Both runs' ends are in the job log.
    const std::string end_line = "returning completion code 0";
    std::size_t ends = 0;
    for (std::size_t at = log.find(end_line); at != std::string::npos; at = log.find(end_line, at + 1)) ++ends;
    EXPECT_EQ(ends, 2u) << log;
    EXPECT_EQ(testing_support::files_in(jobs.path()), (std::vector<std::string>{"first.txt", "jobs.log", "second.txt"}));
    EXPECT_EQ(testing_support::files_in("/dev"), dev_before);
  }
}

// The same for two caaexport runs whose progress file is their standard output: the first
// waits in its document call while the second runs; no summary is made beside the job log.
TEST(StreamProgressFile, TwoCaaRunsShareOneJobLog) {
  if (!posix) GTEST_SKIP() << "the stream names of this test are POSIX";
  testing_support::scratch_dir jobs;
  const std::string job_log = jobs.file("jobs.log");
  const testing_support::text_lines appended{"/bin/sh", "-c", "exec \"$@\" >> \"$0\" 2>&1", job_log};
  const testing_support::text_lines words{"{in}", "{out}", "confirm", "5", "progress_file", "/dev/stdout"};
  testing_support::caa_run first("part.3dxml", "out.jt"), second("part.3dxml", "out.jt");
  const auto run = first.start("caaexport", words, {{"QL_SIM_CAA_PAUSE", "3dxml.Open " + std::to_string(pause_ms)}},
                               {}, appended);
  ASSERT_TRUE(run->started());
  ASSERT_TRUE(wait_for([&] { return testing_support::has_line_starting(first.calls(), "3dxml.Open"); }));
  const auto other = second.start("caaexport", words, {}, {}, appended);
  EXPECT_EQ(other->wait(), 0) << read_file(job_log).value_or("");
  EXPECT_EQ(second.file_lines("{tmp}{sep}ql_confirm5"), testing_support::text_lines{"0," + second.output});
  ASSERT_TRUE(run->running()) << "the first run ended before the second was done";
  EXPECT_EQ(run->wait(), 0) << read_file(job_log).value_or("");
  EXPECT_EQ(first.file_lines("{tmp}{sep}ql_confirm5"), testing_support::text_lines{"0," + first.output});
  const std::string log = read_file(job_log).value_or("");
  EXPECT_EQ(log.find("another run"), std::string::npos) << log;
  EXPECT_EQ(testing_support::files_in(jobs.path()), std::vector<std::string>{"jobs.log"});
}

// A progress file that is a device: the run ends as its twin, and the files it makes
// beside its progress file go into the temporary folder, never into /dev.
TEST(DeviceProgressFile, NoFileIsMadeBesideIt) {
  if (!posix) GTEST_SKIP() << "/dev is POSIX";
  const std::vector<std::string> dev_before = testing_support::files_in("/dev");
  for (const std::string device : {"/dev/null", "/dev/stdout"}) {
    SCOPED_TRACE(device);
    {
      front_end_job j(front_end::plmexport);
      j.progress_path = device;
      const auto env = j.environment(std::nullopt);
      const testing_support::run_result result = testing_support::run_program(j.words());
      EXPECT_EQ(result.exit_code, 0) << result.console;
      EXPECT_EQ(read_text_file(j.confirm()), "0\n");
      EXPECT_FALSE(port::path_exists(device + "-v6gco"));
    }
    for (const char* program : {"caaexport", "caaimport"}) {
      SCOPED_TRACE(program);
      const bool exports = std::string(program) == "caaexport";
      testing_support::caa_run r(exports ? "part.3dxml" : "part.jt", exports ? "out.jt" : "out.3dxml");
      const testing_support::text_lines words =
          exports ? testing_support::text_lines{"{in}", "{out}", "confirm", "5", "progress_file", device}
                  : testing_support::text_lines{"-i", "{in}", "-o3dxml", "{out}", "confirm", "5", "progress_file", device};
      const testing_support::run_result result = r.run(program, words, {});
      EXPECT_EQ(result.exit_code, 0) << result.console;
      EXPECT_EQ(r.file_lines("{tmp}{sep}ql_confirm5"), testing_support::text_lines{"0," + r.output});
      EXPECT_FALSE(port::path_exists(device + ".summary"));
    }
  }
  EXPECT_EQ(testing_support::files_in("/dev"), dev_before);
}

// ---- users sharing a folder with the sticky bit ----

constexpr long first_user = 4321, second_user = 4322;

// A job folder that a run of another user can use: every folder and file in it open to all.
void open_to_all(const std::string& folder) {
  fs::permissions(folder, fs::perms::all);
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) fs::permissions(e.path(), fs::perms::all);
}

// A shared spool: a folder open to all, with the sticky bit.
struct sticky_spool {
  testing_support::scratch_dir dir;
  std::string path = dir.file("spool");
  sticky_spool() {
    fs::permissions(dir.path(), fs::perms::all);
    fs::create_directory(path);
    fs::permissions(path, fs::perms::all | fs::perms::sticky_bit);
  }
};

// Runs the job `j` to its end as `odd` says: its exit code.
int run_as(const front_end_job& j, const port::odd_surroundings& odd, const std::string& console) {
  const auto env = j.environment(std::nullopt);
  port::background_process run(j.words(), console, odd);
  return run.wait();
}

// The first run is the superuser's, started with umask 077; the second user's run on the
// same progress file in the spool is refused, and the first keeps its lines.
TEST(StickyFolder, ALiveRunWithUmask077KeepsAnotherUsersRunOut) {
  if (!posix) GTEST_SKIP() << "users and the sticky bit are POSIX";
  if (!port::can_start_in({.user = second_user})) GTEST_SKIP() << "a run of another user takes the superuser";
  sticky_spool spool;
  front_end_job first(front_end::plmexport), second(front_end::plmexport);
  first.progress_path = second.progress_path = spool.path + sep + "p.log";
  open_to_all(second.dir.path());
  std::optional<port::background_process> run;
  {
    const auto env = first.environment("lxwriter " + std::to_string(pause_ms));
    run.emplace(first.words(), first.dir.file("console.txt"), port::odd_surroundings{.umask = 077});
  }
  ASSERT_TRUE(run->started());
  ASSERT_TRUE(first.started("lxwriter"));
  EXPECT_EQ(run_as(second, {.user = second_user}, second.dir.file("console.txt")), 2)
      << read_file(second.dir.file("console.txt")).value_or("");
  EXPECT_EQ(read_text_file(second.confirm()), "10\n");
  ASSERT_TRUE(run->running()) << "the first run ended before the second was done";
  EXPECT_EQ(run->wait(), 0);
  EXPECT_EQ(read_text_file(first.confirm()), "0\n");
  const std::string progress = read_text_file(first.progress()).value_or("");
  EXPECT_NE(progress.find("returning completion code 0"), std::string::npos) << progress;
  EXPECT_EQ(testing_support::xml_problem(progress), "");
}

// A run of the first user is killed and leaves its lock file and its read leg's log in the
// spool, which the second user may not remove: the second user's run takes the lock over
// and does its work, and so does the first user's next run.
TEST(StickyFolder, AKilledRunsFilesThatAnotherUserMayNotRemoveStandInNoOnesWay) {
  if (!posix) GTEST_SKIP() << "users and the sticky bit are POSIX";
  if (!port::can_start_in({.user = first_user})) GTEST_SKIP() << "a run of another user takes the superuser";
  sticky_spool spool;
  const std::string shared = spool.path + sep + "p.log";
  front_end_job first(front_end::plmexport), second(front_end::plmexport), again(front_end::plmexport);
  for (front_end_job* j : {&first, &second, &again}) {
    j->progress_path = shared;
    open_to_all(j->dir.path());
  }
  {
    const auto env = first.environment("lxwriter " + std::to_string(pause_ms));
    port::background_process run(first.words(), first.dir.file("console.txt"), {.umask = 0, .user = first_user});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(first.started("lxwriter"));
    run.kill();
    run.wait();
  }
  ASSERT_TRUE(port::path_exists(shared + ".qlxhold"));
  ASSERT_TRUE(port::path_exists(shared + "-v6gco"));
  EXPECT_EQ(run_as(second, {.user = second_user}, second.dir.file("console.txt")), 0)
      << read_file(second.dir.file("console.txt")).value_or("");
  EXPECT_EQ(read_text_file(second.confirm()), "0\n");
  EXPECT_EQ(read_file(second.output()), "QL_SIM_JT\nsource prd-0001.gco\n");
  EXPECT_EQ(run_as(again, {.user = first_user}, again.dir.file("console.txt")), 0)
      << read_file(again.dir.file("console.txt")).value_or("");
  EXPECT_EQ(read_text_file(again.confirm()), "0\n");
  EXPECT_FALSE(port::path_exists(shared + ".qlxhold"));
}

// ---- a lock file given as a file of the run ----

// A run whose output is its own progress file's lock file never removes or writes it: the
// output is refused as that file of the run, and a second run on the progress file is kept
// out for as long as the first runs.
TEST(OwnLockFile, IsNeverTheRunsOutput) {
  front_end_job first(front_end::plmexport), second(front_end::plmimport);
  first.output_path = first.progress() + ".qlxhold";
  second.progress_path = first.progress();
  std::optional<port::background_process> run;
  {
    const auto env = first.environment("read " + std::to_string(pause_ms));
    run.emplace(first.words(), first.dir.file("console.txt"));
  }
  ASSERT_TRUE(run->started());
  ASSERT_TRUE(first.started("3DEXR2013x_GCO")) << read_file(first.dir.file("console.txt")).value_or("");
  {
    const auto env = second.environment(std::nullopt);
    EXPECT_EQ(testing_support::run_program(second.words()).exit_code, 2);
  }
  ASSERT_TRUE(run->running()) << "the first run ended before the second was done";
  const int code = run->wait();
  const std::string said = read_file(first.dir.file("console.txt")).value_or("") +
                           read_text_file(first.progress()).value_or("");
  EXPECT_NE(code, 0) << said;
  EXPECT_NE(said.find(first.output() + " is the lock file"), std::string::npos) << said;
  EXPECT_FALSE(port::path_exists(first.output()));
}

// ---- a deep folder ----

// A CAA run whose input, output and progress file are 25 folders deep holds and checks
// each name once, and ends as its twin whose files are in its own folder.
TEST(DeepFolder, ACaaRunEndsAsItsTwin) {
  std::string deep;
  for (int level = 0; level < 25; ++level) deep += "level" + std::to_string(level) + sep;
  for (const std::string program : {"caaexport", "caaimport"}) {
    SCOPED_TRACE(program);
    const bool exports = program == "caaexport";
    const auto run = [&](const std::string& folder) {
      testing_support::caa_run r("", "");
      fs::create_directories(r.dir + sep + folder);
      r.input = r.dir + sep + folder + (exports ? "part.3dxml" : "part.jt");
      r.output = r.dir + sep + folder + (exports ? "out.jt" : "out.3dxml");
      write_file(r.input, "input bytes\n");
      const std::string progress = r.dir + sep + folder + "p.log";
      const testing_support::text_lines words =
          exports ? testing_support::text_lines{"{in}", "{out}", "confirm", "5", "progress_file", progress}
                  : testing_support::text_lines{"-i", "{in}", "-o3dxml", "{out}", "confirm", "5", "progress_file", progress};
      const testing_support::run_result result = r.run(program, words, {});
      const std::string confirm = read_text_file(r.expand("{tmp}{sep}ql_confirm5")).value_or("");
      return std::pair{result.exit_code, confirm.substr(0, confirm.find(','))};
    };
    const auto twin = run("");
    EXPECT_EQ(twin.first, 0);
    EXPECT_EQ(run(deep), twin);
  }
}

}  // namespace

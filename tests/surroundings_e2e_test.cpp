// End-to-end runs of the four programs in the surroundings that schedulers, services,
// cron, ssh logins and pipelines leave them: closed standard streams, a console whose
// reader quit, signals ignored or blocked, limits of file size, open files and memory, a
// progress file that is a pipe. Each run is compared with the same run, in a folder of its
// own, in ordinary surroundings: the exit code, the confirm line, the console, the
// progress file (and the CAA programs' summary and run log) and the files left behind. A
// surrounding that changes the end by design (a limit that a file of the run exceeds) is
// checked for its own codes and the lines that name the cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "port/background_process.h"
#include "port/device_nodes.h"
#include "port/files.h"
#include "port/path.h"
#include "port/surroundings.h"
#include "tests/support/caa_run.h"
#include "tests/support/e2e_support.h"
#include "tests/support/front_end_job.h"
#include "tests/support/sanitizer.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::caa_run;
using testing_support::env_settings;
using testing_support::files_in;
using testing_support::front_end;
using testing_support::front_end_job;
using testing_support::lines_of;
using testing_support::read_file;
using testing_support::read_text_file;

constexpr bool posix = port::path_sep == '/';

/// What a caller sees of one run. Texts have the run's folder as "{dir}", dates, times and
/// process ids taken out.
struct seen {
  int exit_code = -1;
  std::optional<std::string> confirm;
  std::string console;
  std::optional<std::string> progress, summary, run_log;
  std::optional<std::string> output;
  std::vector<std::string> files;
};

std::string normalised(std::string text, const std::string& dir) {
  for (std::size_t at = text.find(dir); at != std::string::npos; at = text.find(dir, at)) text.replace(at, dir.size(), "{dir}");
  static const std::regex pid(R"((qlwriteopts|qlv6outdata|qlx_progress_)[0-9]+)");
  // A box is padded to the longest path it holds, which is the folder's length.
  static const std::regex box_edge(R"( +\*( *)$)", std::regex::multiline), box_rule(R"(\*{5,})");
  text = std::regex_replace(testing_support::normalise_run_text(text), pid, "$1<pid>");
  return std::regex_replace(std::regex_replace(text, box_edge, " *"), box_rule, "*****");
}

std::optional<std::string> normalised(const std::optional<std::string>& text, const std::string& dir) {
  if (!text) return std::nullopt;
  return normalised(*text, dir);
}

/// The names in `folders` (each below `dir`), the run's console file left out.
std::vector<std::string> files_left(const std::string& dir, const std::vector<std::string>& folders) {
  std::vector<std::string> names;
  for (const std::string& folder : folders)
    for (const std::string& name : files_in(folder))
      if (name != "console.txt") names.push_back(normalised(folder + port::path_sep + name, dir));
  return names;
}

/// A road of a run: the steering of the stand-ins that makes it succeed or fail.
struct road {
  const char* name;
  env_settings env;
};

/// A surrounding that ends a run otherwise than in ordinary surroundings, by design.
struct own_end {
  int exit_code;
  std::optional<std::string> confirm;  ///< the confirm line; nothing: no confirm file
  std::vector<std::string> said;       ///< lines the console holds, in this order
  std::vector<std::string> logged = {};  ///< lines the progress file holds, in this order
};

/// One surrounding of a program's table: as ordinary (no `end`), or with its own end on
/// each road (succeeding, failing).
struct surrounding {
  const char* name;
  port::odd_surroundings odd;
  std::optional<own_end> end_of_success = std::nullopt;
  std::optional<own_end> end_of_failure = std::nullopt;
};

/// Checks an odd run against the ordinary run of the same road.
void expect_as_ordinary(const seen& odd, const seen& ordinary, const port::odd_surroundings& how) {
  EXPECT_EQ(odd.exit_code, ordinary.exit_code) << odd.console;
  EXPECT_EQ(odd.confirm, ordinary.confirm);
  EXPECT_EQ(odd.progress, ordinary.progress);
  EXPECT_EQ(odd.summary, ordinary.summary);
  EXPECT_EQ(odd.run_log, ordinary.run_log);
  EXPECT_EQ(odd.output, ordinary.output);
  EXPECT_EQ(odd.files, ordinary.files);
  if (!how.output_closed && !how.error_closed && !how.output_reader_gone) {
    EXPECT_EQ(odd.console, ordinary.console);
  } else {
    // What the console kept (standard error, or nothing) is part of the ordinary console.
    for (const std::string& line : lines_of(odd.console))
      EXPECT_NE(ordinary.console.find(line), std::string::npos) << line;
  }
}

void expect_own_end(const seen& odd, const own_end& end) {
  EXPECT_EQ(odd.exit_code, end.exit_code) << odd.console;
  EXPECT_EQ(odd.confirm, end.confirm);
  std::string missing;
  EXPECT_TRUE(testing_support::in_order(lines_of(odd.console), end.said, missing))
      << "no line \"" << missing << "\" in:\n" << odd.console;
  const std::string progress = odd.progress.value_or("");
  EXPECT_TRUE(testing_support::in_order(lines_of(progress), end.logged, missing))
      << "no line \"" << missing << "\" in:\n" << progress;
}

/// Runs each road of a program in ordinary surroundings and in each surrounding that
/// applies here, and compares.
void run_table(const std::vector<road>& roads, const std::vector<surrounding>& table,
               const std::function<seen(const road&, const port::odd_surroundings&)>& run) {
  for (const road& r : roads) {
    SCOPED_TRACE(r.name);
    const seen ordinary = run(r, {});
    for (const surrounding& s : table) {
      SCOPED_TRACE(s.name);
      // A sanitized program's own checks need descriptors (a pipe that tests whether memory
      // can be read), which a limit of a few descriptors takes from them.
      if (!port::can_start_in(s.odd) || (testing_support::under_address_sanitizer && s.odd.open_files_limit)) continue;
      const seen odd = run(r, s.odd);
      const std::optional<own_end>& end = &r == &roads.front() ? s.end_of_success : s.end_of_failure;
      if (end) expect_own_end(odd, *end);
      else expect_as_ordinary(odd, ordinary, s.odd);
    }
  }
}

// ---- plmexport and plmimport ----

/// A run of a front end's job in `odd` surroundings: `prepare` may change the job first;
/// with `append` the run appends to the progress file there.
seen run_front_end(front_end program, const road& r, const port::odd_surroundings& odd,
                   const std::function<void(front_end_job&)>& prepare = {}, bool append = false) {
  front_end_job job(program);
  if (prepare) prepare(job);
  const auto env = job.environment(std::nullopt);
  for (const auto& [name, value] : r.env) env->set(name, value);
  std::vector<std::string> words = job.words();
  if (append) words.insert(words.end(), {"append_progress_file", job.progress()});
  port::background_process run(words, job.dir.file("console.txt"), odd);
  seen s;
  s.exit_code = run.wait();
  const std::string& dir = job.dir.path();
  s.confirm = read_text_file(job.confirm());
  s.console = normalised(read_text_file(job.dir.file("console.txt")).value_or(""), dir);
  s.progress = normalised(read_text_file(job.progress()), dir);
  s.output = normalised(read_file(job.output()), dir);
  s.files = files_left(dir, {dir, job.dir.file("report")});
  return s;
}

/// The surroundings in which every program's run ends as its ordinary run.
std::vector<surrounding> harmless_surroundings() {
  return {
      {"output closed", {.output_closed = true}},
      {"no standard streams", {.input_closed = true, .output_closed = true, .error_closed = true}},
      {"no console", {.console_gone = true}},
      {"console reader gone", {.output_reader_gone = true}},
      {"stops blocked", {.stops_blocked = true}},
      {"file size limit above every file", {.file_size_limit = 1 << 20}},
  };
}

/// The surroundings of both front ends; `limited_files` is the end of a run that may hold
/// only five descriptors (its holds on its files take some), whose installation files are
/// there but cannot be opened.
std::vector<surrounding> front_end_table(const own_end& limited_files) {
  const std::string progress_lost = "Failed To Write Progress File [{dir}" + std::string(port::path_sep_text) +
                                    "progress.log]";
  const own_end cut_progress{2, "10\n", {progress_lost}};
  std::vector<surrounding> table = harmless_surroundings();
  table.insert(table.end(), {
                                {"child end ignored", {.child_end_ignored = true}},
                                {"file size limit below the progress file", {.file_size_limit = 1000}, cut_progress,
                                 cut_progress},
                                {"five descriptors", {.open_files_limit = 5}, limited_files, limited_files},
                            });
  return table;
}

// The file a run reads from the installation, in its folder `folder`.
std::string installed(const std::string& folder, const std::string& name) {
  return port::join_path(port::join_path(testing_support::installation(), folder), name);
}

TEST(SurroundingsTest, Plmexport) {
  const std::string no_descriptor = ": Too many open files";
  const own_end limited_files{
      5,
      "13\n",
      {"JT Template file " + installed("data" + std::string(port::path_sep_text) + "jt", "template.jt") +
           " could not be opened" + no_descriptor,
       "Catia6 Read Commmand Script Missing - program terminating"},
      {"<ql_error> Failed to open V6 Script " + installed("bin", "3DEXR2013x_GCO.cmd") + no_descriptor + " </ql_error>"}};
  run_table({{"succeeds", {}}, {"lxwriter crashes", {{"QL_SIM_WRITER_EXIT", "crash"}}}},
            front_end_table(limited_files), [](const road& r, const port::odd_surroundings& odd) {
              return run_front_end(front_end::plmexport, r, odd);
            });
}

TEST(SurroundingsTest, Plmimport) {
  const own_end limited_files{
      14,
      "17\n",
      {"  * Translation Failed    - No Output *"},
      {"<ql_error> lxreader.cmd : " + installed("bin", "lxreader.cmd") + " could not be opened: Too many open files </ql_error>"}};
  run_table({{"succeeds", {}}, {"the write script fails", {{"QL_SIM_WRITE_EXIT", "1"}}}},
            front_end_table(limited_files), [](const road& r, const port::odd_surroundings& odd) {
              return run_front_end(front_end::plmimport, r, odd);
            });
}

// Waits for the end of `run`, for `limit` at most: a run that is still going then fails
// the test with a line and is killed. Its exit code.
int bounded_wait(port::background_process& run, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (run.running()) {
    if (std::chrono::steady_clock::now() > until) {
      ADD_FAILURE() << "the run had not ended after " << limit.count() << " s: killed";
      run.kill();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return run.wait();
}

// A progress file that is a pipe: opening it waits for a reader, as for any program, but
// a stop ends the wait. The run then ends as one whose progress file could not be opened,
// says the stop and starts no child; with a reader it runs as it always does.
TEST(SurroundingsTest, AStopEndsTheWaitForAReaderOfAProgressPipe) {
  for (const front_end program : {front_end::plmexport, front_end::plmimport}) {
    SCOPED_TRACE(program == front_end::plmexport ? "plmexport" : "plmimport");
    front_end_job job(program);
    if (!port::make_pipe(job.progress())) GTEST_SKIP() << "no pipes in the file system here";
    const auto env = job.environment(std::nullopt);
    port::background_process run(job.words(), job.dir.file("console.txt"));
    ASSERT_TRUE(run.started());
    // Time to start (slow under the sanitizers) and to wait for the reader.
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    EXPECT_TRUE(run.running()) << "the open of the pipe did not wait for a reader";
    run.stop();
    EXPECT_EQ(bounded_wait(run), 2);
    EXPECT_EQ(read_text_file(job.confirm()), "10\n");
    const std::string console = read_text_file(job.dir.file("console.txt")).value_or("");
    EXPECT_EQ(testing_support::occurrences(console, "Error: Program stopped by signal 15\n"), 1u) << console;
    EXPECT_EQ(console.find("Check permissions"), std::string::npos) << console;
    EXPECT_EQ(files_in(job.dir.file("capture")), std::vector<std::string>{}) << "a child was started";
  }
}

// A stop that came before the open of a pipe ends that open at once as well: with a pipe
// at the confirm file's name and a stop while a child runs, the run ends on the child's
// road and says that the confirm file could not be written.
TEST(SurroundingsTest, AStopBeforeTheOpenOfAConfirmPipeEndsTheRun) {
  if (!posix) GTEST_SKIP() << "no pipes in a folder on Windows, and no stop for one program";
  for (const auto& [program, child] : {std::pair{front_end::plmexport, "lxwriter"}, std::pair{front_end::plmimport, "lxreader"}}) {
    SCOPED_TRACE(child);
    front_end_job job(program);
    if (!port::make_pipe(job.confirm())) GTEST_SKIP() << "no pipes in the file system here";
    const auto env = job.environment(std::string(child) + " 2500");
    port::background_process run(job.words(), job.dir.file("console.txt"));
    ASSERT_TRUE(job.started(child));
    run.stop();
    EXPECT_EQ(bounded_wait(run), 15);
    const std::string console = read_text_file(job.dir.file("console.txt")).value_or("");
    EXPECT_EQ(testing_support::occurrences(console, "Error: Program stopped by signal 15\n"), 1u) << console;
    EXPECT_NE(console.find("Failed to write confirm file [" + job.confirm() + "]"), std::string::npos) << console;
  }
}

TEST(SurroundingsTest, AProgressPipeWithAReaderTakesTheWholeRun) {
  for (const front_end program : {front_end::plmexport, front_end::plmimport}) {
    SCOPED_TRACE(program == front_end::plmexport ? "plmexport" : "plmimport");
    front_end_job job(program);
    if (!port::make_pipe(job.progress())) GTEST_SKIP() << "no pipes in the file system here";
    // The reader reads the pipe to its end each time the run (or a child) opens it, also
    // when the run wrote its last lines and ended before the read began: they wait in the
    // pipe. Once the run is over, the test opens the pipe for reading and writing (which
    // waits for nobody) and closes it again until the reader has seen that: the open lets
    // a reader that waits for a writer go, the close ends a read that is still going on.
    std::atomic<bool> over{false}, done{false};
    std::string read;
    std::thread reader([&] {
      do {
        std::ifstream in(job.progress(), std::ios::binary);
        read.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      } while (!over);
      done = true;
    });
    const auto env = job.environment(std::nullopt);
    port::background_process run(job.words(), job.dir.file("console.txt"));
    const int code = bounded_wait(run);
    over = true;
    while (!done) {
      std::fstream{job.progress(), std::ios::in | std::ios::out};
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    reader.join();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_text_file(job.confirm()), "0\n");
    EXPECT_NE(read.find("<ql_foot "), std::string::npos) << read;
  }
}

// A caller's mask that blocks the stop requests holds back no stop: the run ends its child
// and takes that child's road, as the ordinary stopped run does.
TEST(SurroundingsTest, AStopReachesARunWhoseCallerBlockedIt) {
  if (!posix) GTEST_SKIP() << "Windows programs inherit no signal mask";
  front_end_job job(front_end::plmexport);
  const auto env = job.environment("lxwriter 2500");
  port::background_process run(job.words(), job.dir.file("console.txt"), {.stops_blocked = true});
  ASSERT_TRUE(job.started("lxwriter"));
  run.stop();
  EXPECT_EQ(bounded_wait(run), 15);
  EXPECT_EQ(read_text_file(job.confirm()), "16\n");
  EXPECT_NE(read_text_file(job.dir.file("console.txt")).value_or("").find("Error: Program stopped by signal 15\n"),
            std::string::npos);
  EXPECT_FALSE(port::path_exists(job.output()));
}

// A child command line longer than the command processor reads (8191 characters) would
// start nothing on Windows: it is refused before the start, with its line, and the leg
// fails as one whose child could not be started. POSIX starts no command processor, and
// the word reaches lxwriter.
TEST(SurroundingsTest, ACommandLineLongerThanTheCommandProcessorReadsIsNeverStarted) {
  front_end_job job(front_end::plmexport);
  const auto env = job.environment(std::nullopt);
  std::vector<std::string> words = job.words();
  words.push_back(std::string(8200, 'x'));
  port::background_process run(words, job.dir.file("console.txt"));
  const int code = run.wait();
  const std::string progress = read_text_file(job.progress()).value_or("");
  const bool refused = progress.find("characters is longer than the 8191 its program accepts - not started </ql_error>") !=
                       std::string::npos;
  const bool started = port::path_exists(port::join_path(job.dir.file("capture"), "lxwriter.args"));
  EXPECT_EQ(code, posix ? 0 : 15) << progress;
  EXPECT_EQ(read_text_file(job.confirm()), posix ? "0\n" : "16\n");
  EXPECT_EQ(refused, !posix) << progress;
  EXPECT_EQ(started, posix);
  EXPECT_EQ(port::path_exists(job.output()), posix);
}

// ---- caaexport and caaimport ----

/// A CAA program, its input and output names and its words.
struct caa_program {
  const char* name;
  const char* input;
  const char* output;
  testing_support::text_lines words;
};

const caa_program caaexport{"caaexport", "model.3dxml", "out.jt", {"{in}", "{out}", "confirm", "3"}};
const caa_program caaimport{"caaimport", "model.jt", "out.3dxml", {"-i", "{in}", "-o3dxml", "{out}", "confirm", "3"}};

seen run_caa(const caa_program& program, const road& r, const port::odd_surroundings& odd) {
  caa_run run(program.input, program.output);
  seen s;
  s.exit_code = run.start(program.name, program.words, r.env, odd)->wait();
  const std::string& dir = run.dir;
  const std::string log = port::join_path(run.report, "model");
  s.confirm = normalised(read_text_file(port::join_path(run.temp, "ql_confirm3")), dir);
  s.console = normalised(read_text_file(run.scratch.file("console.txt")).value_or(""), dir);
  s.progress = normalised(read_text_file(log + ".log"), dir);
  s.summary = normalised(read_text_file(log + ".log.summary"), dir);
  s.run_log = normalised(read_text_file(log + ".err"), dir);
  s.output = normalised(read_file(run.output), dir);
  s.files = files_left(dir, {dir, run.report, run.temp});
  return s;
}

/// The surroundings of both CAA programs; `cut_success` and `cut_failure` are the ends of
/// a run whose progress file grows past the file-size limit, on each road. A run that may
/// hold only four descriptors holds its output and can hold none of its other files, fails
/// to open its input or the reader library's progress file, with `limited_status`, and
/// says which of its files it could not hold or write. Its holds end before the confirm
/// file is written, which leaves it a descriptor: it states "22" and the output `output`.
std::vector<surrounding> caa_table(const own_end& cut_success, const own_end& cut_failure, int limited_status,
                                   const std::string& output) {
  const std::string rep = "{dir}" + std::string(port::path_sep_text) + "rep" + port::path_sep_text;
  const std::string no_descriptor = "could not be made: Too many open files)";
  const own_end limited_files{limited_status,
                              "22," + output + "\n",
                              {"  Log File is not kept from other runs : " + rep + "model.err (its lock file " + rep +
                                   "model.err.qlxhold " + no_descriptor,
                               "  Progress File is not kept from other runs : " + rep + "model.log (its lock file " +
                                   rep + "model.log.qlxhold " + no_descriptor,
                               "Progress file " + rep + "model.log could not be written: Too many open files",
                               "Summary file " + rep + "model.log.summary could not be written: Too many open files"}};
  std::vector<surrounding> table = harmless_surroundings();
  table.insert(table.end(), {
                                {"file size limit below the progress file", {.file_size_limit = 1500}, cut_success,
                                 cut_failure},
                                {"four descriptors", {.open_files_limit = 4}, limited_files, limited_files},
                            });
  return table;
}

// The progress file cut by the size limit: the run ends as one whose progress file could
// not be written, and says which file; a run that failed before keeps its failure.
own_end cut_progress(int exit_code, const std::string& confirm) {
  return {exit_code, confirm + ",{dir}" + port::path_sep_text + "out",
          {"Progress file {dir}" + std::string(port::path_sep_text) + "rep" + port::path_sep_text +
           "model.log could not be written: File too large"}};
}

TEST(SurroundingsTest, Caaexport) {
  own_end success = cut_progress(4, "20"), failure = cut_progress(12, "14");
  success.confirm = *success.confirm + ".jt\n";
  failure.confirm = *failure.confirm + ".jt\n";
  run_table({{"succeeds", {}}, {"the conversion fails", {{"QL_SIM_CAA_FAIL", "reader.doConvertPartial"}}}},
            caa_table(success, failure, 6, "{dir}" + std::string(port::path_sep_text) + "out.jt"),
            [](const road& r, const port::odd_surroundings& odd) { return run_caa(caaexport, r, odd); });
}

TEST(SurroundingsTest, Caaimport) {
  own_end success = cut_progress(4, "20"), failure = cut_progress(9, "14");
  success.confirm = *success.confirm + ".3dxml\n";
  failure.confirm = *failure.confirm + ".3dxml\n";
  run_table({{"succeeds", {}}, {"the save fails", {{"QL_SIM_CAA_FAIL", "v5.Save"}}}}, caa_table(success, failure, 5, "{dir}" + std::string(port::path_sep_text) + "out.3dxml"),
            [](const road& r, const port::odd_surroundings& odd) { return run_caa(caaimport, r, odd); });
}

// ---- a memory limit ----

// Every limit of the address space at which a program can be loaded at all ends its run
// as ordinarily or, where an allocation fails, with the line and the code of a run that
// ran out of memory: never with an abort. The limits tried are those just below the
// lowest at which the run ends as ordinarily, where its allocations start to fail.
void expect_no_abort_under_a_memory_limit(const std::function<seen(const port::odd_surroundings&)>& run) {
  if (testing_support::under_address_sanitizer)
    GTEST_SKIP() << "a sanitized program reserves more address space than any limit allows";
  if (!posix) GTEST_SKIP() << "Windows has no limit of the address space";
  const int ordinary = run({}).exit_code;
  const std::uint64_t step = 16 << 10;
  std::uint64_t failing = 1 << 20, working = 1 << 30;
  while (working - failing > step) {
    const std::uint64_t middle = (failing + working) / 2;
    (run({.memory_limit = middle}).exit_code == ordinary ? working : failing) = middle;
  }
  int ran_out = 0;
  for (std::uint64_t limit = working - 32 * step; limit < working; limit += step) {
    SCOPED_TRACE(limit);
    const seen s = run({.memory_limit = limit});
    EXPECT_EQ(s.console.find("terminate called"), std::string::npos) << s.console;
    EXPECT_LT(s.exit_code, 128) << s.console;
    if (s.exit_code == port::out_of_memory_exit_code) {
      ++ran_out;
      EXPECT_NE(s.console.find("Error: Not enough memory - program terminating\n"), std::string::npos) << s.console;
    }
  }
  EXPECT_GT(ran_out, 0) << "no limit tried made an allocation fail";
}

// A run that appends to an earlier XML progress file whose one element text is a line of
// many megabytes needs no more memory than one whose earlier line is short: the earlier
// file is judged in pieces, and the hand-over after a child reads only what the child
// appended. Under a limit just above what its twin needs, it ends as the twin does and
// leaves no copy of the progress file behind.
TEST(SurroundingsTest, ALongLineInTheEarlierProgressFileNeedsNoMoreMemory) {
  if (testing_support::under_address_sanitizer)
    GTEST_SKIP() << "a sanitized program reserves more address space than any limit allows";
  if (!posix) GTEST_SKIP() << "Windows has no limit of the address space";
  constexpr std::size_t long_line = 64 << 20;
  for (const front_end program : {front_end::plmexport, front_end::plmimport}) {
    SCOPED_TRACE(program == front_end::plmexport ? "plmexport" : "plmimport");
    // A run appending to an earlier document whose element text is `text`.
    const auto run = [program](std::size_t text, const port::odd_surroundings& odd) {
      return run_front_end(program, {"succeeds", {}}, odd, [text](front_end_job& job) {
        testing_support::write_file(job.progress(), "<?xml version=\"1.0\" ?>\n<ql_progress>\n<ql_info> " +
                                                        std::string(text, 'x') + " </ql_info>\n</ql_progress>\n");
      }, true);
    };
    // The lowest limit, in steps of a megabyte, at which the twin ends as ordinarily.
    const seen twin = run(1, {});
    std::uint64_t failing = 1 << 20, working = 1 << 30;
    while (working - failing > (1 << 20)) {
      const std::uint64_t middle = (failing + working) / 2;
      (run(1, {.memory_limit = middle}).exit_code == twin.exit_code ? working : failing) = middle;
    }
    const port::odd_surroundings limited{.memory_limit = working + (4 << 20)};
    const seen short_run = run(1, limited);
    seen long_run = run(long_line, limited);
    if (long_run.progress) {
      const std::size_t text = long_run.progress->find(std::string(long_line, 'x'));
      ASSERT_NE(text, std::string::npos);
      long_run.progress->replace(text, long_line, "x");
    }
    expect_as_ordinary(long_run, short_run, limited);
    EXPECT_EQ(short_run.exit_code, twin.exit_code);
    EXPECT_TRUE(std::none_of(long_run.files.begin(), long_run.files.end(),
                             [](const std::string& name) { return name.ends_with("_tmp"); }));
  }
}

TEST(SurroundingsTest, AMemoryLimitEndsARunWithALineNeverAnAbort) {
  for (const front_end program : {front_end::plmexport, front_end::plmimport}) {
    SCOPED_TRACE(program == front_end::plmexport ? "plmexport" : "plmimport");
    expect_no_abort_under_a_memory_limit(
        [program](const port::odd_surroundings& odd) { return run_front_end(program, {"succeeds", {}}, odd); });
  }
  for (const caa_program* program : {&caaexport, &caaimport}) {
    SCOPED_TRACE(program->name);
    expect_no_abort_under_a_memory_limit(
        [program](const port::odd_surroundings& odd) { return run_caa(*program, {"succeeds", {}}, odd); });
  }
}

}  // namespace

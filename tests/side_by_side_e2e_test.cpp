// Runs side by side that would write one file: two runs of the front ends with one output
// or one progress file, and two runs of the CAA programs with one CATReport folder and
// inputs of one base name from two folders, or with one output or progress file. The
// first run is made slow in one of its steps; the second starts meanwhile and must fail at
// its start, naming the file, and leave it to the first, which ends as it would alone. A
// run after one that was killed outright finds the files free. Each run has its own TEMP,
// as the programs ask of concurrent runs.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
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

using testing_support::caa_run;
using testing_support::files_in;
using testing_support::front_end;
using testing_support::front_end_job;
using testing_support::installation;
using testing_support::lines_of;
using testing_support::normalise_run_text;
using testing_support::read_file;
using testing_support::read_text_file;
using testing_support::run_program;
using testing_support::write_file;
using testing_support::xml_problem;
using testing_support::env_settings;
using settings = std::vector<std::pair<std::string, std::optional<std::string>>>;

constexpr char sep = port::path_sep;
constexpr bool posix = sep == '/';
// How long the first run's slow step waits: the second run starts and ends meanwhile.
constexpr int pause_ms = 6000;
const std::string writer_jt = "QL_SIM_JT\nsource prd-0001.gco\n";

// The names in `folders` that a run leaves only while it runs: its locks and copies.
std::vector<std::string> litter_in(const std::vector<std::string>& folders) {
  std::vector<std::string> found;
  for (const std::string& folder : folders)
    for (const std::string& name : files_in(folder))
      if (name.ends_with(".qlxhold") || name.ends_with("_tmp")) found.push_back(folder + sep + name);
  return found;
}

// What the two front-end runs share.
enum class shared { output, progress };

struct side_case {
  const char* name;
  front_end first;
  const char* slow;  ///< the first run's slow child, as QL_SIM_PAUSE names it
  const char* role;  ///< the name it records its start under
  settings first_env;
  front_end second;
  settings second_env;
  shared file;
  int first_exit;
  const char* first_confirm;
  std::optional<std::string> output;  ///< what stands at the first run's output afterwards
  bool copy_in_the_way = false;       ///< "<output>_tmp" stands for the first run's copy of a template
  const char* end = "";               ///< the second run is given `file` of the first with this end
  std::optional<shared> as = std::nullopt;  ///< as its output or progress file; `file` when nothing
  std::vector<std::string> first_words = {};  ///< further words of the first run
  const char* beside = nullptr;          ///< the file given is this one in the first run's folder
};

void PrintTo(const side_case& c, std::ostream* os) { *os << c.name; }

class SideBySide : public ::testing::TestWithParam<side_case> {};

TEST_P(SideBySide, TheSecondRunFailsAtItsStartAndLeavesTheFileToTheFirst) {
  const side_case& c = GetParam();
  front_end_job first(c.first), second(c.second);
  const std::string held =
      c.beside ? first.dir.file(c.beside) : (c.file == shared::output ? first.output() : first.progress()) + c.end;
  const shared as = c.as.value_or(c.file);
  if (as == shared::output) second.output_path = held;
  else second.progress_path = held;
  const std::string copy = first.output() + "_tmp";
  std::optional<port::background_process> run;
  {
    const auto env = first.environment(std::string(c.slow) + " " + std::to_string(pause_ms), c.first_env);
    std::vector<std::string> words = first.words();
    words.insert(words.end(), c.first_words.begin(), c.first_words.end());
    run.emplace(words, first.dir.file("console.txt"));
  }
  ASSERT_TRUE(run->started());
  ASSERT_TRUE(first.started(c.role));
  if (c.copy_in_the_way) write_file(copy, "the first run's copy\n");

  testing_support::run_result result;
  {
    const auto env = second.environment(std::nullopt, c.second_env);
    result = run_program(second.words());
  }
  // The second run claims no work, says why, and runs no child.
  if (as == shared::output) {
    EXPECT_EQ(result.exit_code, 15) << result.console;
    EXPECT_EQ(read_text_file(second.confirm()), "16\n");
    const std::string progress = read_text_file(second.progress()).value_or("");
    EXPECT_NE(progress.find("<ql_error> output file " + held + " is being written by another run - not written"),
              std::string::npos)
        << progress;
    EXPECT_EQ(xml_problem(progress), "");
  } else {
    EXPECT_EQ(result.exit_code, 2) << result.console;
    EXPECT_EQ(read_text_file(second.confirm()), "10\n");
    EXPECT_NE(normalise_run_text(result.console)
                  .find("Error - progress file " + held + " is being written by another run - not written\n"),
              std::string::npos)
        << result.console;
  }
  EXPECT_EQ(files_in(second.dir.file("capture")), std::vector<std::string>{});
  if (c.copy_in_the_way) {
    EXPECT_EQ(read_file(copy), "the first run's copy\n");
  }
  ASSERT_TRUE(run->running()) << "the first run ended before the second was done";

  // The first run ends as it would alone, with none of the second run's lines.
  EXPECT_EQ(run->wait(), c.first_exit) << read_file(first.dir.file("console.txt")).value_or("");
  EXPECT_EQ(read_text_file(first.confirm()), std::string(c.first_confirm) + "\n");
  const std::string progress = read_text_file(first.progress()).value_or("");
  EXPECT_EQ(xml_problem(progress), "");
  EXPECT_EQ(progress.find("another run"), std::string::npos) << progress;
  EXPECT_EQ(read_file(first.output()), c.output);
  EXPECT_EQ(litter_in({first.dir.path(), second.dir.path()}), std::vector<std::string>{});
}

const settings no_jt = {{"QL_SIM_WRITER_OUTPUT", "none"}};
const settings empty_product = {{"QL_SIM_READ_RESULT", "empty_marker"}};

const side_case side_cases[] = {
    // One output: whichever lxwriter writes nothing, no run ends 0 / 0 with the other's JT.
    {"ExportsWithOneOutputTheSecondWritingNothing", front_end::plmexport, "lxwriter", "lxwriter", {},
     front_end::plmexport, no_jt, shared::output, 0, "0", writer_jt},
    {"ExportsWithOneOutputTheFirstWritingNothing", front_end::plmexport, "lxwriter", "lxwriter", no_jt,
     front_end::plmexport, {}, shared::output, 15, "16", std::nullopt},
    // The template road: the first run's copy beside the output is never removed by the second.
    {"TemplateCopiesToOneOutput", front_end::plmexport, "read", "3DEXR2013x_GCO", empty_product,
     front_end::plmexport, empty_product, shared::output, 16, "0",
     read_file(installation() + sep + "data" + sep + "jt" + sep + "template_empty.jt"), true},
    // One progress file, of two exports, two imports, or one of each.
    {"ExportsWithOneProgressFile", front_end::plmexport, "lxwriter", "lxwriter", {}, front_end::plmexport, {},
     shared::progress, 0, "0", writer_jt},
    {"ImportsWithOneProgressFile", front_end::plmimport, "lxreader", "lxreader", {}, front_end::plmimport, {},
     shared::progress, 0, "0", std::nullopt},
    {"AnExportAndAnImportWithOneProgressFile", front_end::plmexport, "lxwriter", "lxwriter", {},
     front_end::plmimport, {}, shared::progress, 0, "0", writer_jt},
    // The files made beside the output and the progress file, given to the second run as
    // its output or its progress file.
    {"TheOutputsReadOptionsAsAnOutput", front_end::plmexport, "lxwriter", "lxwriter", {}, front_end::plmexport, {},
     shared::output, 0, "0", writer_jt, false, "_rd_opts"},
    {"TheOutputsCopyAsAProgressFile", front_end::plmexport, "lxwriter", "lxwriter", {}, front_end::plmimport, {},
     shared::output, 0, "0", writer_jt, false, "_tmp", shared::progress},
    {"TheAssemblyBatchFileAsAnOutput", front_end::plmexport, "lxwriter", "lxwriter", {}, front_end::plmexport, {},
     shared::output, 0, "0", writer_jt, false, "", shared::output, {"large_assy_process"}, "out.bat"},
    {"TheProgressCopyAsAnOutput", front_end::plmexport, "lxwriter", "lxwriter", {}, front_end::plmexport, {},
     shared::progress, 0, "0", writer_jt, false, "_tmp", shared::output},
    {"TheReadLegsLogAsAnOutput", front_end::plmexport, "lxwriter", "lxwriter", {}, front_end::plmexport, {},
     shared::progress, 0, "0", writer_jt, false, "-v6gco", shared::output},
    {"TheReadLegsLogAsAProgressFile", front_end::plmexport, "lxwriter", "lxwriter", {}, front_end::plmimport, {},
     shared::progress, 0, "0", writer_jt, false, "-v6gco"},
    {"AnImportsProgressCopyAsAProgressFile", front_end::plmimport, "lxreader", "lxreader", {}, front_end::plmexport,
     {}, shared::progress, 0, "0", std::nullopt, false, "_tmp"},
};

INSTANTIATE_TEST_SUITE_P(FrontEnds, SideBySide, ::testing::ValuesIn(side_cases),
                         [](const ::testing::TestParamInfo<side_case>& info) { return std::string(info.param.name); });

// A run killed outright leaves its lock files on POSIX (Windows removes them with the
// process); the next run with the same files takes them over, does its work and leaves
// none behind.
TEST(AfterAKilledRun, TheNextRunWithItsFilesSucceeds) {
  for (const front_end prog : {front_end::plmexport, front_end::plmimport}) {
    SCOPED_TRACE(prog == front_end::plmexport ? "plmexport" : "plmimport");
    const char* slow = prog == front_end::plmexport ? "lxwriter" : "lxreader";
    front_end_job j(prog);
    {
      std::optional<port::background_process> run;
      {
        const auto env = j.environment(std::string(slow) + " " + std::to_string(pause_ms));
        run.emplace(j.words(), j.dir.file("console.txt"));
      }
      ASSERT_TRUE(run->started());
      ASSERT_TRUE(j.started(slow));
      run->kill();
      run->wait();
    }
    if (posix) {
      EXPECT_TRUE(port::path_exists(j.progress() + ".qlxhold"));
    }
    const auto env = j.environment(std::nullopt);
    const testing_support::run_result rerun = run_program(j.words());
    EXPECT_EQ(rerun.exit_code, 0) << rerun.console;
    EXPECT_EQ(read_text_file(j.confirm()), "0\n");
    if (prog == front_end::plmexport) {
      EXPECT_EQ(read_file(j.output()), writer_jt);
    }
    EXPECT_EQ(litter_in({j.dir.path()}), std::vector<std::string>{});
  }
}

// The CAA programs: runs with one CATReport folder whose inputs have one base name share
// the run log "<base>.err" and the default progress file "<base>.log" there; others share
// an output or a progress file given.
enum class caa_shared {
  report_folder,
  output,
  progress,
  lxf,      ///< the second run's output is the first's ".lxf" file
  summary,  ///< the second run's progress file is the first's summary
};

struct caa_side_case {
  const char* name;
  const char* first;  ///< caaexport or caaimport
  env_settings first_env;
  const char* second;
  caa_shared file;
  const char* line;  ///< the second run's refusing line, up to the path
  int first_exit;
  const char* first_confirm;  ///< the first run's confirm code
};

// A run of `program` in its own folder: "part" and the program's input extension, the
// output "out" and its output extension.
caa_run caa_job(const std::string& program, const std::string& base = "part") {
  return program == "caaexport" ? caa_run(base + ".3dxml", "out.jt") : caa_run(base + ".jt", "out.3dxml");
}

testing_support::text_lines caa_words(const std::string& program, const std::optional<std::string>& progress) {
  testing_support::text_lines words = program == "caaexport" ? testing_support::text_lines{"{in}", "{out}"}
                                                             : testing_support::text_lines{"-i", "{in}", "-o3dxml", "{out}"};
  words.insert(words.end(), {"confirm", "5"});
  if (progress) words.insert(words.end(), {"progress_file", *progress});
  return words;
}

// The document call of `program` that waits in the first run.
std::string slow_call(const std::string& program) { return program == "caaexport" ? "3dxml.Open" : "jt.Open"; }

// True once the run of `r` has made the call `call`.
bool called(const caa_run& r, const std::string& call) {
  for (int i = 0; i < 600; ++i) {
    if (testing_support::has_line_starting(r.calls(), call)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void PrintTo(const caa_side_case& c, std::ostream* os) { *os << c.name; }

class CaaSideBySide : public ::testing::TestWithParam<caa_side_case> {};

TEST_P(CaaSideBySide, TheSecondRunIsRefusedAndTheFirstKeepsItsFiles) {
  const caa_side_case& c = GetParam();
  caa_run first = caa_job(c.first);
  caa_run second = caa_job(c.second, c.file == caa_shared::output ? "other" : "part");
  std::optional<std::string> progress, second_progress;
  env_settings second_env;
  std::string held;
  switch (c.file) {
    case caa_shared::report_folder:
      second_env.push_back({"CATReport", first.report});
      held = first.report + sep + "part.err";
      break;
    case caa_shared::output:
      second.output = first.output;
      held = first.output;
      break;
    case caa_shared::progress:
      progress = first.dir + sep + "p.log";
      held = *progress;
      break;
    case caa_shared::lxf:
      second.output = first.output + ".lxf";
      held = second.output;
      break;
    case caa_shared::summary:
      progress = first.dir + sep + "p.log";
      second_progress = *progress + ".summary";
      held = *second_progress;
      break;
  }
  if (!second_progress) second_progress = progress;
  env_settings first_env = c.first_env;
  first_env.push_back({"QL_SIM_CAA_PAUSE", slow_call(c.first) + " " + std::to_string(pause_ms)});
  const auto run = first.start(c.first, caa_words(c.first, progress), first_env);
  ASSERT_TRUE(run->started());
  ASSERT_TRUE(called(first, slow_call(c.first)));

  const testing_support::run_result result = second.run(c.second, caa_words(c.second, second_progress), second_env);
  EXPECT_EQ(result.exit_code, 1) << result.console;
  const std::string tag = std::string(c.second) == "caaimport" ? "<E>" : "";
  EXPECT_NE(normalise_run_text(result.console).find(tag + c.line + held + "\n"), std::string::npos) << result.console;
  EXPECT_EQ(second.file_lines("{tmp}{sep}ql_confirm5"), testing_support::text_lines{"13," + second.output});
  if (c.file != caa_shared::output && c.file != caa_shared::lxf) {
    EXPECT_FALSE(port::path_exists(second.output));
  }
  // Nor does it write the first run's progress file or a summary beside it, which the
  // first run, still in its conversion, has not written yet.
  const std::string first_progress = progress.value_or(first.report + sep + "part.log");
  EXPECT_FALSE(port::path_exists(first_progress));
  EXPECT_FALSE(port::path_exists(first_progress + ".summary"));
  ASSERT_TRUE(run->running()) << "the first run ended before the second was done";

  EXPECT_EQ(run->wait(), c.first_exit) << read_file(first.dir + sep + "console.txt").value_or("");
  EXPECT_EQ(first.file_lines("{tmp}{sep}ql_confirm5"),
            testing_support::text_lines{std::string(c.first_confirm) + "," + first.output});
  // Its run log, progress file and summary hold nothing of the second run.
  for (const std::string& name : {first.report + sep + "part.err", first_progress, first_progress + ".summary"}) {
    const std::string text = read_text_file(name).value_or("");
    EXPECT_NE(text, "") << name;
    EXPECT_EQ(text.find(second.dir), std::string::npos) << name << ":\n" << text;
    EXPECT_EQ(text.find("another run"), std::string::npos) << name << ":\n" << text;
  }
  EXPECT_TRUE(port::regular_file_size(first.output).value_or(0) > 0);
  EXPECT_EQ(litter_in({first.dir, first.report, second.dir, second.report}), std::vector<std::string>{});
}

const env_settings conversion_errors = {{"QL_SIM_READ_LOG", "errors"}};

const caa_side_case caa_side_cases[] = {
    // The first run logs an error and ends with it; the second, clean, never takes it.
    {"ExportsOfOneBaseName", "caaexport", conversion_errors, "caaexport", caa_shared::report_folder,
     "  Log File is being written by another run : ", 12, "1"},
    {"AnExportAndAnImportOfOneBaseName", "caaexport", {}, "caaimport", caa_shared::report_folder,
     "  Log File is being written by another run : ", 0, "0"},
    {"AnImportAndAnExportOfOneBaseName", "caaimport", {}, "caaexport", caa_shared::report_folder,
     "  Log File is being written by another run : ", 0, "0"},
    {"ExportsWithOneOutput", "caaexport", {}, "caaexport", caa_shared::output,
     "  Output File is being written by another run : ", 0, "0"},
    {"ImportsWithOneProgressFile", "caaimport", {}, "caaimport", caa_shared::progress,
     "  Progress File is being written by another run : ", 0, "0"},
    // The files made beside the output and the progress file.
    {"AnExportsLxfFileAsAnOutput", "caaexport", {}, "caaimport", caa_shared::lxf,
     "  Output File is being written by another run : ", 0, "0"},
    {"ASummaryAsAProgressFile", "caaimport", {}, "caaexport", caa_shared::summary,
     "  Progress File is being written by another run : ", 0, "0"},
};

INSTANTIATE_TEST_SUITE_P(CaaPrograms, CaaSideBySide, ::testing::ValuesIn(caa_side_cases),
                         [](const ::testing::TestParamInfo<caa_side_case>& info) { return std::string(info.param.name); });

TEST(AfterAKilledCaaRun, TheNextRunOfItsInputSucceeds) {
  caa_run r = caa_job("caaexport");
  {
    const auto run = r.start("caaexport", caa_words("caaexport", std::nullopt),
                             {{"QL_SIM_CAA_PAUSE", "3dxml.Open " + std::to_string(pause_ms)}});
    ASSERT_TRUE(run->started());
    ASSERT_TRUE(called(r, "3dxml.Open"));
    run->kill();
    run->wait();
  }
  if (posix) {
    EXPECT_TRUE(port::path_exists(r.report + sep + "part.err.qlxhold"));
  }
  const testing_support::run_result rerun = r.run("caaexport", caa_words("caaexport", std::nullopt), {});
  EXPECT_EQ(rerun.exit_code, 0) << rerun.console;
  EXPECT_EQ(r.file_lines("{tmp}{sep}ql_confirm5"), testing_support::text_lines{"0," + r.output});
  EXPECT_EQ(litter_in({r.dir, r.report}), std::vector<std::string>{});
}

}  // namespace

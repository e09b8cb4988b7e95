/*
 * Tests the run's file checks: run_file_collision and progress_collides over a table of clashing
 * names, the way each platform's naming rules and the "\\?\" prefix decide when two names are one
 * file, the order of the register, lookups in g_run_files, holds by another run, and device names.
 * Most tests build a run_folder of scratch files. The tests that enter files or take holds clear
 * g_run_files so the process-wide register does not carry entries from one test into the next.
 */
#include "caabatch/caa_run_files.h"

#include <gtest/gtest.h>

#include "port/file_hold.h"
#include "port/path.h"
#include "port/device_nodes.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::scratch_dir;
using testing_support::write_file;

// The files of a run with `input`, `output` and the progress file `progress`.
run_files run_of(const std::string& input, const std::string& output, const std::string& progress) {
  // Only the three names given are set; every other role stays empty and so takes no part in the
  // checks.
  run_files files;
  files.input = input;
  files.output = output;
  files.progress = progress;
  return files;
}

// The files of a run in a scratch folder; the input and the run log exist.
struct run_folder {
  // dir is declared before files, so it already exists when this initializer calls dir.file.
  run_folder() : files(run_of(dir.file("model.3dxml"), dir.file("out.jt"), dir.file("p.log"))) {
    files.default_progress = dir.file("model.log");
    files.run_log = dir.file("model.err");
    files.report = dir.file("model.rpt");
    files.confirm = dir.file("ql_confirm3");
    files.reader_log = dir.file("viewer_not_required.log");
    files.lxf = dir.file("out.jt.lxf");
    // The input and the run log are written to disk so they exist; the output, progress and other
    // written files do not.
    write_file(files.input, "x");
    write_file(files.run_log, "log");
  }
  scratch_dir dir;
  run_files files;
};

// Each case starts from the clean run and expects the first line run_file_collision gives; a clash
// with a file the run only reads (configuration, report, property map) names the written file's
// role first, since only written roles are checked against the rest.
TEST(CaaRunFilesTest, TheFirstCollisionOfTheRunsFilesIsNamed) {
  run_folder f;
  const run_files& all = f.files;
  const std::string& in = all.input;
  const std::string& out = all.output;
  const std::string& log = all.run_log;
  // with copies the full run and lets one captureless lambda change it, so each case differs from
  // the clean run in one or two names only.
  auto with = [&all](void (*change)(run_files&, const run_files&)) {
    run_files changed = all;
    change(changed, all);
    return changed;
  };
  const struct {
    run_files files;
    std::string line;
    bool progress_collides;
  } cases[] = {
      {all, "", false},
      {with([](run_files& r, const run_files&) { r.progress.clear(); }), "", false},
      {with([](run_files& r, const run_files& a) { r.output = a.input; }), "  Output File is the Input File : " + in,
       false},
      {with([](run_files& r, const run_files& a) { r.progress = a.input; }),
       "  Progress File is the Input File : " + in, true},
      {with([](run_files& r, const run_files& a) { r.progress = a.output; }),
       "  Progress File is the Output File : " + out, true},
      {with([](run_files& r, const run_files& a) {
         // With no progress file given the default one is in use, so an output at its name
         // clashes; the next case keeps the given progress file and so finds no clash.
         r.output = a.default_progress;
         r.progress.clear();
       }),
       "  Output File is the Progress File : " + all.default_progress, false},
      // A progress file given takes the default's place.
      {with([](run_files& r, const run_files& a) { r.output = a.default_progress; }), "", false},
      {with([](run_files& r, const run_files& a) { r.output = a.run_log; }), "  Output File is the Log File : " + log,
       false},
      {with([](run_files& r, const run_files& a) { r.progress = a.run_log; }), "  Progress File is the Log File : " + log,
       true},
      // The reading side's log and the confirm file are files of the run as well.
      {with([](run_files& r, const run_files& a) { r.output = a.reader_log; }),
       "  Output File is the Reader Log File : " + all.reader_log, false},
      {with([](run_files& r, const run_files& a) { r.progress = a.reader_log; }),
       "  Progress File is the Reader Log File : " + all.reader_log, true},
      {with([](run_files& r, const run_files& a) { r.output = a.confirm; }),
       "  Output File is the Confirm File : " + all.confirm, false},
      {with([](run_files& r, const run_files& a) { r.progress = a.confirm; }),
       "  Progress File is the Confirm File : " + all.confirm, true},
      {with([](run_files& r, const run_files& a) { r.confirm = a.input; }), "  Confirm File is the Input File : " + in,
       false},
      {with([](run_files& r, const run_files& a) { r.confirm = a.run_log; }), "  Confirm File is the Log File : " + log,
       false},
      // A progress file whose summary is another file of the run is refused as well.
      {with([](run_files& r, const run_files& a) { r.confirm = a.progress + ".summary"; }),
       "  Summary File is the Confirm File : " + all.progress + ".summary", true},
      {with([](run_files& r, const run_files& a) { r.configuration = a.output; }),
       "  Output File is the Configuration File : " + out, false},
      {with([](run_files& r, const run_files& a) { r.rules = a.progress; }),
       "  Progress File is the Rules File : " + all.progress, true},
      {with([](run_files& r, const run_files& a) { r.report = a.output; }), "  Output File is the Report File : " + out,
       false},
      {with([](run_files& r, const run_files& a) { r.environment_dump = a.input; }),
       "  Environment Dump File is the Input File : " + in, false},
      {with([](run_files& r, const run_files& a) { r.property_map = a.lxf; }),
       "  LXF File is the Property Map File : " + all.lxf, false},
      // caaexport's output document writes its output without the "\\?\" prefix.
      {with([](run_files& r, const run_files& a) {
         // The output is the confirm file's name behind "\\?\"; with the prefix dropped it is
         // written at the confirm file itself, and the line names the registered, unprefixed name.
         r.output = "\\\\?\\" + a.confirm;
         r.output_drops_prefix = true;
       }),
       "  Output File is the Confirm File : " + all.confirm, false},
      {run_of(in, out, all.progress), "", false},
  };
  // progress_collides is true where the progress file given, or its summary, is one side of the
  // clash: with the confirm file at "p.log.summary", the register check finds the summary first,
  // since summary comes before confirm, and reports "Summary File is the Confirm File".
  for (const auto& c : cases) {
    EXPECT_EQ(run_file_collision(c.files), c.line) << c.files.output << " | " << c.files.progress;
    EXPECT_EQ(progress_collides(c.files), c.progress_collides) << c.files.output << " | " << c.files.progress;
  }
}

TEST(CaaRunFilesTest, NamesStillToBeWrittenFollowTheFileSystemsRules) {
  scratch_dir dir;
  const std::string in = dir.file("model.3dxml");
  write_file(in, "x");
  // On Windows names compare without case and a trailing dot or blank is dropped, so "R.JT",
  // "r.jt." and "r.jt " all name "r.jt" and meet the progress-against-output pair; elsewhere each
  // is a different file.
  const bool windows = port::platform_name_rules == port::name_rules::windows;
  const std::string out = dir.file("out") + port::path_sep_text + "r.jt";
  for (const std::string& progress : {dir.file("out") + port::path_sep_text + "R.JT", out + ".", out + " "}) {
    const run_files files = run_of(in, out, progress);
    EXPECT_EQ(run_file_collision(files), windows ? "  Progress File is the Output File : " + progress : "") << progress;
    EXPECT_EQ(progress_collides(files), windows) << progress;
  }
}

// Only caaexport's output document drops the "\\?\" prefix; every other file, and
// caaimport's output, is opened under its name as given, where Windows keeps the trailing
// dots and blanks of a name. So is a folder's trailing blank kept everywhere.
TEST(CaaRunFilesTest, ANameUnderTheLongPathPrefixIsTheFileWindowsOpensForIt) {
  scratch_dir dir;
  const std::string in = dir.file("model.3dxml");
  write_file(in, "x");
  // Under the "\\?\" prefix Windows keeps a trailing dot or blank, so a prefixed "r.jt." is not
  // "r.jt", and a folder "out " is never "out".
  const bool windows = port::platform_name_rules == port::name_rules::windows;
  const std::string sep = port::path_sep_text;
  const std::string out = dir.file("out") + sep + "r.jt";
  const struct {
    std::string output, progress;
    bool output_drops_prefix;
    bool same_on_windows;
  } cases[] = {
      {out, "\\\\?\\" + out + ".", true, false},
      {out, "\\\\?\\" + out + " ", true, false},
      {out, "\\\\?\\" + out + ".", false, false},
      {dir.file("out ") + sep + "r.jt", out, true, false},
      {"\\\\?\\" + dir.file("out ") + sep + "r.jt", out, true, false},
      {"\\\\?\\" + out + ".", out + "_p", true, false},
      // The output document writes "r.jt." without the prefix, which Windows opens as "r.jt".
      {"\\\\?\\" + out + ".", out, true, true},
      {"\\\\?\\" + out + ".", out, false, false},
      {"\\\\?\\" + out, out, false, true},
  };
  // Only two cases are one file, and only on Windows: a prefixed "r.jt." that the output document
  // writes without the prefix, opened as "r.jt", and a prefixed "r.jt" kept under its prefix,
  // which names "r.jt" as well.
  for (const auto& c : cases) {
    run_files files = run_of(in, c.output, c.progress);
    files.output_drops_prefix = c.output_drops_prefix;
    const bool same = windows && c.same_on_windows;
    EXPECT_EQ(run_file_collision(files), same ? "  Progress File is the Output File : " + c.progress : "")
        << c.output << " | " << c.progress;
    EXPECT_EQ(progress_collides(files), same) << c.output << " | " << c.progress;
  }
}

TEST(CaaRunFilesTest, TheRegisterHoldsTheProgressFileInUseAndItsSummary) {
  run_folder f;
  run_files files = f.files;
  // The output is given with the prefix but drops it, so the register is expected to hold
  // f.files.output, the unprefixed name.
  files.output = "\\\\?\\" + files.output;
  files.output_drops_prefix = true;
  auto roles_of = [](const file_register& r) {
    std::vector<std::string> lines;
    for (const registered_file& e : r.entries()) lines.push_back(e.role + " " + e.path);
    return lines;
  };
  const std::vector<std::string> with_progress = roles_of(register_of(files));
  // The expected list follows register_of's table order and leaves out the configuration, property
  // map, rules and environment dump, whose names are empty.
  EXPECT_EQ(with_progress, (std::vector<std::string>{
                               "input file " + f.files.input,
                               "log file " + f.files.run_log,
                               "report file " + f.files.report,
                               "output file " + f.files.output,
                               "progress file " + f.files.progress,
                               "summary file " + f.files.progress + ".summary",
                               "confirm file " + f.files.confirm,
                               "reader log file " + f.files.reader_log,
                               "LXF file " + f.files.lxf,
                           }));
  files.progress.clear();
  const std::vector<std::string> without = roles_of(register_of(files));
  // With no progress file given, positions 4 and 5, right after the output, hold the default
  // progress file and its summary instead.
  EXPECT_EQ(without.at(4), "progress file " + f.files.default_progress);
  EXPECT_EQ(without.at(5), "summary file " + f.files.default_progress + ".summary");
}

TEST(CaaRunFilesTest, WritesAndRemovalsAskTheRegister) {
  run_folder f;
  // other_run_file and file_read_at read the process-wide register, so it is filled here and
  // cleared at the end for the tests that follow.
  enter_run_files(f.files);
  // A name is never another file of its own role, so the output asked as the output gets null,
  // while the input asked as the progress file reaches the input entry.
  EXPECT_EQ(other_run_file(f.files.output, caa_role::output), nullptr);
  const registered_file* other = other_run_file(f.files.input, caa_role::progress);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->role, "input file");
  // Under the "\\?\" prefix a name means the file Windows opens for it.
  const bool windows = port::platform_name_rules == port::name_rules::windows;
  // Elsewhere the prefix is an ordinary part of the name, so the prefixed name reaches no file of
  // the run.
  EXPECT_EQ(other_run_file("\\\\?\\" + f.files.input, caa_role::progress) != nullptr, windows);
  // No letter was lost here, so the register decides: the LXF file at the input's name gets the
  // collision line, and a name no role uses gets an empty line.
  EXPECT_EQ(write_refusal(f.files.input, caa_role::lxf), "  LXF File is the Input File : " + f.files.input);
  EXPECT_EQ(write_refusal(f.dir.file("elsewhere.jt"), caa_role::output), "");
  // Only the files the run reads stand in the run log's way.
  EXPECT_EQ(file_read_at(f.files.output), nullptr);
  ASSERT_NE(file_read_at(f.files.input), nullptr);
  EXPECT_EQ(file_read_at(f.files.input)->role, "input file");
  g_run_files.clear();
}

TEST(CaaRunFilesTest, AFileThatAnotherRunHoldsRefusesTheRun) {
  // Cleared so that no lock entries left by another test stand in the register.
  g_run_files.clear();
  const struct {
    std::string run_files::*held;
    bool progress_given;
    const char* line;  ///< up to the path; empty: no refusal
  } cases[] = {
      {&run_files::output, true, "  Output File is being written by another run : "},
      {&run_files::run_log, true, "  Log File is being written by another run : "},
      {&run_files::progress, true, "  Progress File is being written by another run : "},
      {&run_files::default_progress, false, "  Progress File is being written by another run : "},
      // The default progress file of a run given another one is not its file.
      {&run_files::default_progress, true, ""},
  };
  for (const auto& c : cases) {
    run_folder f;
    // With no progress file given, the default one is the progress file in use and so the one
    // held.
    if (!c.progress_given) f.files.progress.clear();
    const std::string& held = f.files.*c.held;
    SCOPED_TRACE(held);
    // Another run holds the file while this run starts; this run asks again later.
    const port::file_hold other_run(held + std::string(port::hold_suffix));
    ASSERT_EQ(other_run.state(), port::hold_state::held);
    // The table gives the line up to the path; an empty one means no refusal, as for the default
    // progress file of a run given another one, which is never held.
    const std::string line = *c.line ? c.line + held : std::string();
    // Asked twice, as a run asks again later; the second answer must match the first even though
    // this run tried its own hold in between.
    EXPECT_EQ(hold_run_files(f.files), line);
    EXPECT_EQ(hold_run_files(f.files), line);
  }
}

TEST(CaaRunFilesTest, ADeviceIsNeverWritten) {
  scratch_dir dir;
  g_run_files.clear();
  const bool windows = port::platform_name_rules == port::name_rules::windows;
  // On Windows "aux.jt" is a device name in any folder; elsewhere a null device node is made,
  // which needs the superuser, so the test is skipped without it.
  std::string device = windows ? dir.file("aux.jt") : dir.file("null");
  if (!windows && !port::make_device_node(device, port::test_device::null_device))
    GTEST_SKIP() << "a device node takes the superuser";
  EXPECT_EQ(write_refusal(device, caa_role::output), "  Output File is a device : " + device);
  // A device at the output's name refuses the run before the pairs of the run's files.
  run_files files = run_of(dir.file("model.3dxml"), device, "");
  // The ".lxf" name beside the device is no device; the output is checked first in any case, so
  // the device line names the output.
  files.lxf = device + ".lxf";
  EXPECT_EQ(run_file_collision(files), "  Output File is a device : " + device);
  if (windows) {
    // A bare "NUL", with no folder, is a device name on Windows too.
    EXPECT_EQ(write_refusal("NUL", caa_role::output), "  Output File is a device : NUL");
  }
}

}  // namespace

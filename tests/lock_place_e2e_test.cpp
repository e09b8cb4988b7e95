// What stands at the place of a lock file before a run: every program, for every file it
// holds, meets there nothing, a file of the caller's (empty and writable, read-only or of
// another owner, or with bytes), a pipe with a writer waiting, a link that leads nowhere,
// a folder, or a file that a live wrapper locks (`flock`). The place is the system's own
// lock file name beside the held file, and the names that callers and their wrappers use
// (`<file>_lock`, `<file>.lock`). The run ends as its twin with nothing there; the caller's
// thing stays as it was (the same file, bytes and mode), a waiting writer is not let go,
// and a run that met something at its own lock file's name says that the file is not kept
// from other runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "port/background_process.h"
#include "port/file_access.h"
#include "port/files.h"
#include "port/path.h"
#include "tests/support/caa_run.h"
#include "tests/support/e2e_support.h"
#include "tests/support/front_end_job.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::read_text_file;
using testing_support::write_file;

constexpr char sep = port::path_sep;
constexpr bool posix = sep == '/';

// What a run came to, and what it said on its console and in its progress file.
struct run_end {
  int exit_code = -1;
  std::string confirm;  ///< the confirm file's first field
  std::string said;
};

// One run of a program in a folder of its own, and the files it holds.
struct job {
  virtual ~job() = default;
  /// The files the run holds.
  virtual std::vector<std::string> held() const = 0;
  virtual run_end run() const = 0;
};

std::string first_field(const std::optional<std::string>& text) {
  const std::string t = text.value_or("");
  return t.substr(0, t.find_first_of(",\n"));
}

struct front_end_run : job {
  testing_support::front_end_job j;
  explicit front_end_run(testing_support::front_end p) : j(p) {}
  std::vector<std::string> held() const override {
    if (j.prog == testing_support::front_end::plmexport) return {j.output(), j.progress()};
    return {j.progress()};
  }
  run_end run() const override {
    const auto env = j.environment(std::nullopt);
    const testing_support::run_result r = testing_support::run_program(j.words());
    return {r.exit_code, first_field(read_text_file(j.confirm())), r.console + read_text_file(j.progress()).value_or("")};
  }
};

struct caa_job : job {
  std::string program;
  testing_support::caa_run r;
  explicit caa_job(const std::string& p)
      : program(p), r(p == "caaexport" ? testing_support::caa_run("part.3dxml", "out.jt")
                                       : testing_support::caa_run("part.jt", "out.3dxml")) {}
  std::vector<std::string> held() const override {
    return {r.output, r.report + sep + "part.err", r.report + sep + "part.log"};
  }
  run_end run() const override {
    const testing_support::text_lines words = program == "caaexport"
                                                  ? testing_support::text_lines{"{in}", "{out}", "confirm", "5"}
                                                  : testing_support::text_lines{"-i", "{in}", "-o3dxml", "{out}", "confirm", "5"};
    const testing_support::run_result result = r.run(program, words, {});
    return {result.exit_code, first_field(read_text_file(r.expand("{tmp}{sep}ql_confirm5"))), result.console};
  }
};

const std::vector<std::pair<const char*, std::function<std::unique_ptr<job>()>>> programs = {
    {"plmexport", [] { return std::make_unique<front_end_run>(testing_support::front_end::plmexport); }},
    {"plmimport", [] { return std::make_unique<front_end_run>(testing_support::front_end::plmimport); }},
    {"caaexport", [] { return std::make_unique<caa_job>("caaexport"); }},
    {"caaimport", [] { return std::make_unique<caa_job>("caaimport"); }},
};

// What stands at the place.
enum class thing { nothing, empty, read_only, other_owner, bytes, waiting_writer, dangling_link, folder, wrapper_lock };

struct place_case {
  const char* name;
  const char* end;  ///< the place: the held file's name and this
  thing what;
};

const place_case place_cases[] = {
    {"nothing at the lock file", ".qlxhold", thing::nothing},
    {"an empty file", ".qlxhold", thing::empty},
    {"a read-only empty file", ".qlxhold", thing::read_only},
    {"an empty file of another owner", ".qlxhold", thing::other_owner},
    {"a file with bytes", ".qlxhold", thing::bytes},
    {"a pipe with a waiting writer", ".qlxhold", thing::waiting_writer},
    {"a link that leads nowhere", ".qlxhold", thing::dangling_link},
    {"a folder", ".qlxhold", thing::folder},
    {"a wrapper's lock", ".qlxhold", thing::wrapper_lock},
    {"the caller's empty _lock file", "_lock", thing::empty},
    {"the caller's read-only _lock file", "_lock", thing::read_only},
    {"the caller's _lock pipe with a waiting writer", "_lock", thing::waiting_writer},
    {"a wrapper's _lock", "_lock", thing::wrapper_lock},
    {"a wrapper's .lock", ".lock", thing::wrapper_lock},
};

// What was at the place before the run, to compare with afterwards.
struct placed {
  std::string keep;  ///< a second name of the file placed: the same file stays at the place
  std::optional<std::string> bytes;
  std::optional<port::file_access> access;
  std::unique_ptr<port::background_process> helper;  ///< the waiting writer or the wrapper
};

// Puts `what` at `place`; false when it cannot be made here (a skipped row).
bool put(thing what, const std::string& place, const std::string& scratch, placed& p) {
  switch (what) {
    case thing::nothing: return true;
    case thing::empty:
    case thing::read_only:
    case thing::other_owner:
      write_file(place, "");
      if (what == thing::read_only) fs::permissions(place, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      if (what == thing::other_owner && testing_support::run_program({"/bin/chown", "4321", place}).exit_code != 0)
        return false;
      break;
    case thing::bytes: write_file(place, "the caller's bytes\n"); break;
    case thing::waiting_writer:
      if (testing_support::run_program({"/usr/bin/mkfifo", place}).exit_code != 0) return false;
      p.helper = std::make_unique<port::background_process>(
          std::vector<std::string>{"/bin/sh", "-c", "printf 'the writer' > \"$0\"", place}, scratch + sep + "writer.txt");
      break;
    case thing::dangling_link: fs::create_symlink(scratch + sep + "nowhere", place); return true;
    case thing::folder: fs::create_directory(place); return true;
    case thing::wrapper_lock:
      p.helper = std::make_unique<port::background_process>(
          std::vector<std::string>{"/usr/bin/flock", place, "/bin/sleep", "60"}, scratch + sep + "wrapper.txt");
      for (int i = 0; i < 300 && !port::path_exists(place); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (!port::path_exists(place)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the lock follows the file's making
      break;
  }
  p.keep = scratch + sep + "kept";
  fs::create_hard_link(place, p.keep);
  p.bytes = what == thing::waiting_writer ? std::nullopt : read_file(place);
  p.access = port::access_of(place);
  return true;
}

void expect_unchanged(thing what, const std::string& place, const std::string& scratch, const placed& p) {
  switch (what) {
    case thing::nothing: EXPECT_FALSE(port::path_exists(place)); return;
    case thing::dangling_link:
      EXPECT_EQ(fs::read_symlink(place).string(), scratch + sep + "nowhere");
      EXPECT_FALSE(port::path_exists(scratch + sep + "nowhere"));
      return;
    case thing::folder: EXPECT_TRUE(port::is_directory(place)); return;
    default: break;
  }
  EXPECT_TRUE(port::same_file(place, p.keep)) << "another file at " << place;
  EXPECT_EQ(port::access_of(place), p.access);
  if (what != thing::waiting_writer) {
    EXPECT_EQ(read_file(place), p.bytes);
  }
  if (p.helper) {
    EXPECT_TRUE(p.helper->running()) << "the writer or the wrapper was let go";
  }
}

TEST(LockPlace, WhatStandsThereIsLeftAsItWasAndTheRunEndsAsItsTwin) {
  if (!posix) GTEST_SKIP() << "pipes, links and wrappers' locks of this kind are POSIX";
  for (const auto& [program, make] : programs) {
    SCOPED_TRACE(program);
    const run_end twin = make()->run();
    EXPECT_EQ(twin.said.find("not kept from other runs"), std::string::npos) << twin.said;
    for (std::size_t file = 0; file < make()->held().size(); ++file) {
      for (const place_case& c : place_cases) {
        const std::unique_ptr<job> j = make();
        const std::string place = j->held()[file] + c.end;
        SCOPED_TRACE(std::string(c.name) + " at " + place);
        testing_support::scratch_dir scratch;
        placed p;
        if (!put(c.what, place, scratch.path(), p)) {
          ADD_FAILURE() << "could not be placed";
          continue;
        }
        const run_end end = j->run();
        EXPECT_EQ(end.exit_code, twin.exit_code) << end.said;
        EXPECT_EQ(end.confirm, twin.confirm);
        // Only what stands at the run's own lock file's name keeps it from holding the file.
        const bool unheld = std::string(c.end) == ".qlxhold" && c.what != thing::nothing;
        EXPECT_EQ(end.said.find(j->held()[file] + " is not kept from other runs") != std::string::npos ||
                      end.said.find("is not kept from other runs : " + j->held()[file]) != std::string::npos,
                  unheld)
            << end.said;
        expect_unchanged(c.what, place, scratch.path(), p);
        // The run leaves no lock file of its own.
        for (const std::string& held : j->held())
          if (held + ".qlxhold" != place) {
            EXPECT_FALSE(port::path_exists(held + ".qlxhold")) << held;
          }
      }
    }
  }
}

}  // namespace

#pragma once
// Helpers of the end-to-end tables that run the programs against the simulated
// installation: where the installation is, checks of the progress file and of the lines
// a run leaves, and a word that a shell or the command processor would split into
// several commands.
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "port/files.h"
#include "port/held_open_file.h"
#include "port/device_nodes.h"
#include "tests/support/test_support.h"
#include "tests/support/xml_check.h"

namespace testing_support {

using lines = std::vector<std::string>;

/// The simulated installation that the build lays out beside the programs.
std::string installation();

/// Where a case applies: a rule of one platform (its signals, its command processor, its
/// names) is checked only there.
enum class platforms { all, windows, posix };

/// True when a case of `p` runs on this platform.
bool applies_here(platforms p);

/// How a front end tells a simulated program that ended as its exit-code variable steered
/// it ("signal": by SIGTERM; "crash": on Windows with the status 0xC0000005, on POSIX by
/// SIGSEGV), and where that end exists.
struct killed_child {
  std::string said;       ///< the error line without its "Error: "
  std::string exit_code;  ///< the exit code as the legs show it
  platforms runs_on;      ///< no Windows program ends by a signal
};
killed_child killed_by(const std::string& end);

/// The groups of lines one after the other.
lines cat(std::initializer_list<lines> parts);

/// How often `what` occurs in `text`.
std::size_t occurrences(const std::string& text, const std::string& what);

/// A word that a shell or the command processor would take as several commands, each of
/// which would leave a file "hacked<N>.txt" in `dir`.
std::string hostile_word(const std::string& dir);

/// `text` as it stands in an XML progress file: the five special characters escaped.
std::string xml_escaped(const std::string& text);

/// True when `wanted` appears in `have` in this order (other lines may stand between);
/// otherwise `missing` names the first line not found.
bool in_order(const lines& have, const lines& wanted, std::string& missing);

/// Lines as one text, so that a failure shows the lines that differ.
std::string joined(const lines& l);

/// The names in `dir`, sorted.
std::vector<std::string> files_in(const std::string& dir);

/// The placeholders of a case's expected lines ("{dir}", "{progress}", ...) and their values.
struct placeholders {
  std::map<std::string, std::string> vars;

  /// `text` with every placeholder replaced by its value (values hold no placeholders); in
  /// the lines of an XML progress file the values stand escaped, with their bytes of 128
  /// or more as UTF-8 (from the ANSI code page on Windows; on POSIX UTF-8 stays, other
  /// bytes are Latin-1).
  std::string expand(std::string text, bool xml_text = false) const;
  lines expand(const lines& in, bool xml_text = false) const;
  std::string var(const char* key) const { return vars.at(key); }
};

/// Environment variables set (or unset, with nothing) for one run and restored afterwards.
class env_overrides {
 public:
  void set(const std::string& name, const std::optional<std::string>& value) {
    env_.push_back(std::make_unique<scoped_env>(name, value));
  }

 private:
  std::vector<std::unique_ptr<scoped_env>> env_;
};

/// What a simulated program recorded in `capture_dir` under `kind` ("args", "env",
/// "rd_opts", "wr_opts"): its one block (nothing for "[none]"); nothing when it did not
/// run exactly once.
std::optional<lines> captured_block(const std::string& capture_dir, const std::string& role, const std::string& kind);

/// A copy of the simulated installation in `to` (UTF-8, as a caller types it) with only
/// the programs `scripts` of its "bin" folder (and, with `with_data`, its "data" folder),
/// for runs where the others are missing.
void copy_installation(const std::string& to, const std::vector<std::string>& scripts, bool with_data);

/// Success when the XML progress file `raw` is well formed, closes its root once and
/// holds the lines `expected` in this order among its lines `have`, and says no failure of
/// the hand-over ("Failed to copy ...") that `expected` does not hold.
::testing::AssertionResult xml_progress_holds(const std::string& raw, const lines& have, const lines& expected);

/// Makes an empty file at `path` and holds it open as another program would
/// (`port::held_open_file`) until the result is destroyed.
std::unique_ptr<port::held_open_file> hold_open_new_file(const std::string& path);

/// Success when none of `secrets` appears in any of `texts`.
::testing::AssertionResult no_secret_in(std::initializer_list<std::string> texts,
                                        std::initializer_list<std::string> secrets);

/// Something a case puts where a run will write, before the run: a folder, (with
/// `link_to`) a symbolic link to that target, such as a full device, or a hard link to it
/// (`hard_link`), or (with `device`) a device node of its own.
struct in_the_way {
  std::string path;
  std::string link_to;  ///< empty: a folder, or the device node
  std::optional<port::test_device> device = std::nullopt;
  bool hard_link = false;  ///< a hard link to `link_to`, which exists
};

/// `objects` with the placeholders of their paths and targets replaced.
std::vector<in_the_way> expanded(const placeholders& vars, const std::vector<in_the_way>& objects);

/// Creates `objects` in their order. False when this platform cannot hold them (no
/// symbolic or hard links, a link's target such as "/dev/full" does not exist here, or a
/// device node cannot be made, which takes the superuser): the case does not exist here.
bool put_in_the_way(const std::vector<in_the_way>& objects);

/// Success when every object is still what it was put there as: a folder, a link (a hard
/// link still one file with its target), a device node.
::testing::AssertionResult still_in_the_way(const std::vector<in_the_way>& objects);

/// `name` in `folder`; a name that begins with "{drive}" is drive-relative instead: the
/// folder's drive ("Z:") and the rest, or the rest alone where names hold no drive. Such a
/// name means the file in `folder` only while `folder` is the current folder. A name that
/// begins with "{long}" is the rest in `folder` under the long-path prefix "\\?\" (a
/// spelling of Windows names).
std::string in_folder(const std::string& folder, const std::string& name);

/// Makes `folder` the current folder while it lives, when `enter`; the earlier one after.
class current_folder {
 public:
  current_folder(const std::string& folder, bool enter);
  ~current_folder();
  current_folder(const current_folder&) = delete;
  current_folder& operator=(const current_folder&) = delete;

 private:
  std::optional<std::filesystem::path> earlier_;
};

/// The bytes of files that a run must leave as they are, read before the run.
class untouched_files {
 public:
  /// Reads the files at `paths` as they are now.
  void take(const lines& paths);
  /// Success when every file holds the bytes it held when it was taken.
  ::testing::AssertionResult as_before() const;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> files_;
};

/// Runs a front end's case whose progress file fails, in text and XML form (`Run` is the
/// test's run of one case, made from the case and the form; its `untouched` files are read
/// before the run), and checks what a caller sees of it: exit code 2, confirm code 10 in
/// "ql_confirm7", the line `said(run)` once on the console, the untouched files and what
/// was put in the way as they were, and no "_tmp" copy.
template <class Run, class Case, class Said>
void expect_progress_file_fails(const Case& c, const Said& said) {
  for (bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "xml" : "text");
    Run r(c, xml);
    const run_result result = r.run();
    if (!r.placed) GTEST_SKIP() << "this platform cannot put these objects in the way";
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(read_text_file(r.dir.file("ql_confirm7")), "10\n");
    const std::string console = normalise_run_text(result.console);
    EXPECT_EQ(occurrences(console, said(r)), 1u) << console;
    EXPECT_TRUE(r.untouched.as_before());
    EXPECT_TRUE(still_in_the_way(r.blocked()));
    EXPECT_FALSE(port::path_exists(r.var("{progress}") + "_tmp"));
  }
}

/// A progress file that is a link to a full device stops taking writes:
/// "Failed To Write Progress File [path]", and the device is never copied.
template <class Run, class Case>
void expect_progress_file_on_a_full_device_fails(const Case& c) {
  expect_progress_file_fails<Run>(
      c, [](const Run& r) { return "Failed To Write Progress File [" + r.var("{progress}") + "]\n"; });
}

/// The child lent the progress file removes it or puts a folder in its place
/// (QL_SIM_PROGRESS_AFTER): the lines still to come cannot reach it, and the run ends as
/// one whose progress file stopped taking writes, never 0 / 0 in silence.
template <class Run, class Case>
void expect_progress_file_lost_to_the_child_fails(Case c) {
  for (const char* after : {"removed", "folder"}) {
    SCOPED_TRACE(after);
    c.env = {{"QL_SIM_PROGRESS_AFTER", after}};
    expect_progress_file_fails<Run>(
        c, [](const Run& r) { return "Failed To Write Progress File [" + r.var("{progress}") + "]\n"; });
  }
}

/// Each road (a case) runs twice in XML form, appending to one progress file that an
/// earlier run, killed while it wrote an element, left unfinished: after each run the file
/// is one well-formed document with one root, and the earlier run's complete line stays.
template <class Run, class Case>
void expect_appended_xml_stays_one_document(const std::vector<Case>& roads) {
  const std::string killed = "<?xml version=\"1.0\" ?>\n<ql_progress>\n<ql_info> earlier run </ql_info>\n"
                             "<ql_read_leg Name=\"x\" Version=\"\">\n<ql_info> killed whi";
  for (Case c : roads) {
    SCOPED_TRACE(c.name);
    c.options.insert(c.options.begin(), {"append_progress_file", "{progress}"});
    std::string text = killed;
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(run);
      // Each run in a scratch folder of its own, appending to what the runs before left.
      Run r(c, true);
      write_file(r.var("{progress}"), text);
      r.run();
      if (!r.placed) GTEST_SKIP() << "this platform cannot put these objects in the way";
      text = read_file(r.var("{progress}")).value_or("");
      EXPECT_EQ(xml_problem(text), "") << text;
      EXPECT_EQ(occurrences(text, "<ql_progress>"), 1u) << text;
      EXPECT_EQ(occurrences(text, "</ql_progress>"), 1u) << text;
      EXPECT_EQ(occurrences(text, "<ql_info> earlier run </ql_info>\n"), 1u) << text;
      EXPECT_EQ(occurrences(text, "Progress file of an earlier run ended unfinished - closed"), 1u) << text;
    }
  }
}

/// A case whose progress file is another file of the run: `other` (a placeholder, such as
/// "{conn}"), of the role `role`.
template <class Case>
struct progress_refusal {
  Case c;
  const char* role;
  const char* other;
};

/// Each progress file of `cases` is refused and never opened: "Error - progress file <path>
/// is the <role> <other> - not written".
template <class Run, class Case>
void expect_progress_files_refused(const std::vector<progress_refusal<Case>>& cases) {
  for (const progress_refusal<Case>& p : cases) {
    SCOPED_TRACE(p.c.name);
    expect_progress_file_fails<Run>(p.c, [&p](const Run& r) {
      return "Error - progress file " + r.var("{progress}") + " is the " + p.role + " " + r.expand(p.other) +
             " - not written\n";
    });
  }
}

}  // namespace testing_support

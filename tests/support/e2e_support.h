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
#include "port/system.h"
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

/// `l` with every `from` replaced by `to`.
lines with_text(lines l, const std::string& from, const std::string& to);

/// `l` with every line `line` replaced by the lines `by`.
lines with_lines(const lines& l, const std::string& line, const lines& by);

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

/// Success when the XML progress file `raw` is well formed (`xml_problem`, and
/// `xmllint_problem` where it runs), closes its root once and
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

/// A chain of `links` symbolic links from `path` to `target`, each a link to the next
/// (`link_chain_names`), as objects to put in the way.
std::vector<in_the_way> link_chain(const std::string& path, const std::string& target, int links);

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

/// An earlier progress file that a run of `c` in XML form appends to, and what becomes of it.
template <class Case>
struct earlier_progress {
  Case c;
  std::string text;                           ///< what the earlier runs left
  bool moved;                                 ///< moved aside whole; else closed in place
  std::string kept = {};                      ///< closed: what the file begins with afterwards
  std::string aside = "{progress}_unfinished";  ///< moved: where it goes
  std::string written_at = "{progress}";      ///< where the earlier text stands (a link's target)
  bool text_form_too = false;                 ///< a run in text form appends to it as well
};

/// Earlier progress files that no run of the programs wrote, one of each road (the rules
/// of the judgement have their rows in the unit table), and the files of `more`, each
/// appended to by its case's run (`run` with the file's name) in XML form: the run ends
/// with the case's codes and the file, read through the progress name, is one well-formed
/// document with one root. No earlier byte is lost: a file closed in place begins with
/// `kept` (the earlier bytes but the root's end, then what closes what they left open) and
/// moves nothing; a file moved aside stands whole at its aside name, and the new
/// document's first element says where it went. A text-form run appends to a file as it is.
/// A file whose link this platform cannot make does not exist here.
template <class Run, class Case>
void expect_earlier_progress_kept(const Case& run, const std::vector<earlier_progress<Case>>& more) {
  const std::string head = "<?xml version=\"1.0\" ?>\n<ql_progress>\n";
  const std::string earlier = "<ql_info> earlier run </ql_info>\n";
  const std::string section = head + "<ql_read_leg Name=\"x\" Version=\"\">\n" + earlier;
  auto named = [&run](const char* name, std::vector<in_the_way> blocked = {}) {
    Case c = run;
    c.name = name;
    c.blocked = std::move(blocked);
    return c;
  };
  std::vector<earlier_progress<Case>> files = {
      // A text form run appends to a file that begins with "<?" as it is.
      {named("ADeclarationNeverClosed"), "<?xml version=\"1.0\"\n<ql_progress>\n" + earlier, true, {},
       "{progress}_unfinished", "{progress}", true},
      {named("ATextFileBeginningWithAnInstruction"), "<? earlier run\nINFO : earlier run\n", true, {},
       "{progress}_unfinished", "{progress}", true},
      {named("ABareAmpersandInAFinishedDocument"), head + "<ql_info> a & b </ql_info>\n</ql_progress>\n", true},
      {named("AFinishedEmptyRoot"), "<?xml version=\"1.0\" ?>\n<ql_progress/>\n", false, head},
      {named("AFinishedDocumentWithACommentAfterIt"), head + earlier + "</ql_progress>\n<!-- c -->\n", false,
       head + earlier + std::string(14, ' ') + "\n<!-- c -->\n"},
      {named("KilledAtALineEndInsideASection"), section, false,
       section + "</ql_read_leg>\n<ql_warn> Progress file of an earlier run ended unfinished - closed </ql_warn>\n"},
      {named("TheProgressNamesLinkLeadsToTheMovedFilesName", {{"{progress}", "{progress}_unfinished"}}),
       "<? earlier run\n", true, {}, "{progress}_unfinished_unfinished", "{progress}_unfinished"},
  };
  files.insert(files.end(), more.begin(), more.end());
  for (const earlier_progress<Case>& f : files) {
    SCOPED_TRACE(f.c.name);
    for (bool xml : {true, false}) {
      if (!xml && !f.text_form_too) break;
      SCOPED_TRACE(xml ? "xml" : "text");
      Case c = f.c;
      c.options.insert(c.options.begin(), {"append_progress_file", "{progress}"});
      Run r(c, xml);
      write_file(r.expand(f.written_at), f.text);
      const run_result result = r.run();
      if (!r.placed) break;
      EXPECT_EQ(result.exit_code, c.exit_code);
      EXPECT_EQ(read_text_file(r.dir.file("ql_confirm7")), std::to_string(c.confirm_code) + "\n");
      EXPECT_TRUE(still_in_the_way(r.blocked()));
      const std::string text = read_text_file(r.var("{progress}")).value_or("<none>");
      if (!xml) {
        EXPECT_EQ(text.substr(0, f.text.size()), f.text);
        continue;
      }
      EXPECT_EQ(xml_problem(text), "") << text;
      if (const std::optional<std::string> lint = xmllint_problem(text)) {
        EXPECT_EQ(*lint, "") << text;
      }
      EXPECT_EQ(occurrences(text, "<ql_progress>"), 1u) << text;
      EXPECT_EQ(occurrences(text, "</ql_progress>"), 1u) << text;
      const std::string aside = r.expand(f.aside);
      if (f.moved) {
        EXPECT_EQ(read_file(aside), f.text);
        EXPECT_EQ(text.substr(0, head.size()), head);
        const std::string said = "<ql_warn> Unfinished progress file of an earlier run moved to [" +
                                 r.expand(f.aside, true) + "] </ql_warn>\n";
        EXPECT_EQ(text.substr(head.size(), said.size()), said) << text;
      } else {
        EXPECT_EQ(text.substr(0, f.kept.size()), f.kept) << text;
        EXPECT_EQ(occurrences(text, "moved to ["), 0u) << text;
        EXPECT_FALSE(port::path_exists(aside));
      }
    }
  }
}

/// A run of `c` in both forms whose child wrote `line` into a log that the run copies into
/// its progress file; the line holds U+FFFE and U+FFFF in UTF-8, which are no characters of
/// XML. The run ends 0 / 0; the text form keeps the line's bytes; the XML form is
/// well-formed and holds the line as an info element, each of the two a blank said on the
/// console where the system's texts are UTF-8, elsewhere three letters of the code page.
template <class Run, class Case>
void expect_line_without_xml_characters(const Case& c, const std::string& line) {
  std::string shown = line;
  const std::pair<std::string, std::string> forms[] = {{"\xEF\xBF\xBE", "\xC3\xAF\xC2\xBF\xC2\xBE"},
                                                       {"\xEF\xBF\xBF", "\xC3\xAF\xC2\xBF\xC2\xBF"}};
  for (const auto& [character, code_page] : forms)
    for (std::size_t at; (at = shown.find(character)) != std::string::npos;)
      shown.replace(at, character.size(), port::texts_are_utf8 ? " " : code_page);
  for (bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "xml" : "text");
    Run r(c, xml);
    const run_result result = r.run();
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(read_text_file(r.dir.file("ql_confirm7")), "0\n");
    const std::string progress = read_text_file(r.var("{progress}")).value_or("");
    if (!xml) {
      EXPECT_NE(progress.find("\n" + line + "\n"), std::string::npos) << progress;
      continue;
    }
    EXPECT_TRUE(xml_progress_holds(progress, lines_of(progress), {"<ql_info> " + xml_escaped(shown) + " </ql_info>"}));
    if (!port::texts_are_utf8) continue;
    for (const std::string code : {"65534", "65535"}) {
      const std::string said = "Invalid character code \"" + code + "\" found in " + line + "\n";
      EXPECT_EQ(occurrences(result.console, said), 1u) << result.console;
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

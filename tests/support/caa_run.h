#pragma once
// The end-to-end harness of the CAA programs: one run of caaexport or caaimport in a
// scratch folder (input file, CATReport folder, TEMP folder, capture folder), with every
// steering variable of the in-process stand-ins cleared unless the case sets it, and the
// files a caller looks at afterwards.
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "port/background_process.h"
#include "port/files.h"
#include "port/path.h"
#include "tests/support/test_support.h"
#include "tests/support/xml_check.h"

namespace testing_support {

using text_lines = std::vector<std::string>;

/// A piece of a file name that XML texts must escape, with a character that is no UTF-8
/// ('<' cannot stand in a Windows file name).
inline const std::string xml_hostile_name_piece = port::path_sep == '/' ? "&<q\xE9" : "&q\xE9";
using env_settings = std::vector<std::pair<const char*, std::optional<std::string>>>;

/// One scratch folder laid out for a CAA run.
class caa_run {
 public:
  /// `input_name` is created in the folder (with some bytes, and the folder it names
  /// made) unless it is empty; `output_name` is where the output is to go.
  caa_run(const std::string& input_name, const std::string& output_name);

  /// Replaces {dir}, {in}, {out}, {rep}, {tmp}, {sep}, {drive} and {lower drive} in `text`.
  std::string expand(std::string text) const;
  text_lines expand(const text_lines& texts) const;
  /// The same for a text in UTF-8, as a caller types it: the names in UTF-8.
  std::string expand_typed(std::string text) const;

  /// Runs `program` (a program beside the test) with `words` (expanded) and `env` set
  /// (nothing: unset), CATReport and TEMP pointing into the folder unless `env` says
  /// otherwise.
  run_result run(const std::string& program, const text_lines& words, const env_settings& env) const;

  /// Runs as `run` does, as a caller whose words and variables may hold any letter: each
  /// word and each value of `env` is in UTF-8, and its placeholders stand for the
  /// folder's names in UTF-8.
  run_result run_typed(const std::string& program, const text_lines& words, const env_settings& env) const;

  /// Starts the same run without waiting for it, in `odd` surroundings; its console goes
  /// to console.txt in the folder. `wrapper`, when given, is started instead, with the
  /// program's words after its own, as a scheduler's wrapper runs a job.
  std::unique_ptr<port::background_process> start(const std::string& program, const text_lines& words,
                                                  const env_settings& env, const port::odd_surroundings& odd = {},
                                                  const text_lines& wrapper = {}) const;

  /// The lines of a file (expanded name), or nothing when it does not exist.
  std::optional<text_lines> file_lines(const std::string& name) const;
  /// The calls the stand-ins recorded.
  text_lines calls() const;

  std::string dir, input, output, report, temp;
  scratch_dir scratch;
};

/// The lines of a file (expanded name); none when it does not exist.
text_lines file_lines_or_empty(const caa_run& r, const std::string& name);

/// True when anything exists at `path`.
bool file_exists_at(const std::string& path);

/// Empty when `expected` occurs in `actual` in order (other lines between are allowed);
/// otherwise the first expected line that was not found after the ones before it. An
/// expected line that ends in "<any>" stands for every line that begins with the text
/// before it (a system's error text, a box padded to a path's length).
std::string missing_in_order(const text_lines& actual, const text_lines& expected);

/// True when some line of `lines` begins with `prefix`.
bool has_line_starting(const text_lines& lines, const std::string& prefix);

/// `texts` expanded (caa_run::expand) and with "<program>" replaced by the path of the
/// program beside the test.
text_lines expand_for(const caa_run& r, const std::string& program, const text_lines& texts);

/// The output and the progress file that a caller names for a run, typed in UTF-8 with the
/// placeholders of `caa_run::expand`.
struct output_and_progress {
  std::string output;
  std::string progress;
};

/// What a caller would find wrong with a run of `program` on `input_name` with the output
/// and progress file `names` (their folders made first; on Windows under the long-path
/// prefix, which keeps a name's trailing dots and blanks), confirm number 5: where the two
/// are one file (`one_file`) the run is refused with "<console_tag>  Progress File is the
/// Output File : <progress>", exit code 1 and confirm code 13, and no output is written;
/// where they are two files both are written (exit code 0, confirm code 0, the output's
/// first line `output_start`). One text per problem, none when the run is so.
text_lines output_and_progress_problems(const std::string& program, const std::string& input_name,
                                        const output_and_progress& names, bool one_file,
                                        const std::string& console_tag, const std::string& output_start);

/// An output and a progress file that a caller names side by side, which Windows opens
/// as two files or as one by rules of its own: the letter case of its ANSI code page, and
/// the trailing dots and blanks it drops from a name's last part, but not under the
/// long-path prefix. On POSIX each name is a file of its own.
struct name_pair {
  const char* name;
  unsigned code_page;        ///< the code page whose letters the names hold; 0: every one
  output_and_progress names;
  bool one_file_on_windows;
  bool windows_only = false;  ///< a spelling that only Windows reads (the long-path prefix)
};

/// The pairs of names of every program's table.
const std::vector<name_pair>& name_pairs();

inline void PrintTo(const name_pair& p, std::ostream* os) { *os << p.name; }

/// `output_and_progress_problems` for the names of `p`, one file where Windows rules hold
/// and `p` says so; nothing when `p` does not apply to this test: a spelling that only
/// Windows reads, or letters of a code page other than the one the test runs under.
std::optional<text_lines> name_pair_problems(const std::string& program, const std::string& input_name,
                                             const name_pair& p, const std::string& console_tag,
                                             const std::string& output_start);

/// The same for the output "out<sep>r.<extension>" and the progress file
/// "out<sep><spelling>" beside it, as the file system tells names apart: one file where
/// Windows rules hold.
text_lines progress_spelling_problems(const std::string& program, const std::string& input_name,
                                      const std::string& extension, const std::string& spelling,
                                      const std::string& console_tag, const std::string& output_start);

/// What a caller would find wrong with a run of `program` on "in.<input_extension>" with
/// the output "out.<output_extension>" and the confirm number 5, when a caller types one
/// of its names with `letter` (UTF-8) before "b.<extension>" (a letter that the ANSI code
/// page of the Windows test machines cannot hold, `lost_letter`, unless the case chooses
/// another), the file of a near letter's name ("ab.<extension>") standing beside it: the
/// output, the progress file or the input. Where the letter is lost (Windows) the run is refused with
/// exit code 1, confirm code 13 and "<console_tag>  Output File holds a letter that the
/// code page cannot hold : <name as read>" (the progress file likewise; for the input
/// `missing_input` and the name), writes no output and touches neither file of that name;
/// elsewhere it runs as typed (exit code 0, the typed file written or read). One text per
/// problem, none when the runs are so.
text_lines lost_letter_problems(const std::string& program, const std::string& input_extension,
                                const std::string& output_extension, const std::string& console_tag,
                                const std::string& missing_input, const std::string& letter = lost_letter);

/// What a caller would find wrong with `run` of `program` in `r`, whose output was the
/// device `device` and whose confirm number was 5: exit code 1, "<console_tag>  Output
/// File is a device : <device>" on the console and, at level 3, in the run log `err_file`,
/// the confirm line "13,<device>", no "could not" line, and the device still there (on
/// POSIX, a device). One text per problem.
text_lines device_output_problems(const caa_run& r, const run_result& run, const std::string& device,
                                  const std::string& console_tag, const std::string& err_file);

/// What a caller would find wrong with `run` of `program`, judged by a case `c` with the
/// fields exit_code, confirm, log, console, calls, no_calls, summary, progress,
/// output_written, progress_file, progress_written and err_file: one text per problem,
/// none when the run is as the case expects. `confirm_file` names the confirm file to
/// look at.
template <class Case>
text_lines caa_run_problems(const caa_run& r, const std::string& program, const run_result& run, const Case& c,
                            const std::string& confirm_file) {
  text_lines problems;
  auto check_order = [&](const char* what, const text_lines& actual, const text_lines& expected) {
    const std::string missing = missing_in_order(actual, expand_for(r, program, expected));
    if (!missing.empty()) problems.push_back(std::string(what) + ": no line \"" + missing + "\" in its place");
  };
  if (run.exit_code != c.exit_code)
    problems.push_back("exit code " + std::to_string(run.exit_code) + ", console:\n" + run.console);
  check_order("console", lines_of(normalise_run_text(run.console)), c.console);
  check_order("run log", file_lines_or_empty(r, c.err_file), c.log);
  const text_lines calls = r.calls();
  check_order("calls", calls, c.calls);
  for (const std::string& no : expand_for(r, program, c.no_calls))
    if (has_line_starting(calls, no)) problems.push_back("calls: unexpected " + no);
  const std::optional<text_lines> confirm = r.file_lines(confirm_file);
  if (c.confirm && confirm != text_lines{r.expand(*c.confirm)}) problems.push_back("confirm file differs");
  // A progress file is a regular file (a device in its place is never read: it might
  // read for ever); in XML form it is well-formed.
  const bool progress_written = port::regular_file_size(r.expand(c.progress_file)).has_value();
  if (progress_written != c.progress_written)
    problems.push_back((c.progress_written ? "no progress file " : "a progress file ") + r.expand(c.progress_file));
  if (progress_written) {
    check_order("progress file", file_lines_or_empty(r, c.progress_file), c.progress);
    const std::string text = read_text_file(r.expand(c.progress_file)).value_or("");
    if (text.rfind("<?xml", 0) == 0) {
      if (const std::string problem = xml_problem(text); !problem.empty())
        problems.push_back("progress file not well-formed: " + problem);
    }
  }
  check_order("summary file",
              lines_of(normalise_run_text(read_text_file(
                  r.expand(c.summary_file.empty() ? c.progress_file + ".summary" : c.summary_file)).value_or(""))),
              c.summary);
  if (file_exists_at(r.output) != c.output_written) problems.push_back("output file present: " + r.output);
  return problems;
}

}  // namespace testing_support

#pragma once
// The end-to-end harness of the CAA programs: one run of caaexport or caaimport in a
// scratch folder (input file, CATReport folder, TEMP folder, capture folder), with every
// steering variable of the in-process stand-ins cleared unless the case sets it, and the
// files a caller looks at afterwards.
#include <memory>
#include <optional>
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
  /// `input_name` is created in the folder (with some bytes) unless it is empty;
  /// `output_name` is where the output is to go.
  caa_run(const std::string& input_name, const std::string& output_name);

  /// Replaces {dir}, {in}, {out}, {rep}, {tmp}, {sep} and {drive} in `text`.
  std::string expand(std::string text) const;
  text_lines expand(const text_lines& texts) const;

  /// Runs `program` (a program beside the test) with `words` (expanded) and `env` set
  /// (nothing: unset), CATReport and TEMP pointing into the folder unless `env` says
  /// otherwise.
  run_result run(const std::string& program, const text_lines& words, const env_settings& env) const;

  /// Runs as `run` does, as a caller whose words may hold any letter: each word is in
  /// UTF-8, and its placeholders stand for the folder's names in UTF-8.
  run_result run_typed(const std::string& program, const text_lines& words, const env_settings& env) const;

  /// Starts the same run without waiting for it; its console goes to console.txt in the
  /// folder.
  std::unique_ptr<port::background_process> start(const std::string& program, const text_lines& words,
                                                  const env_settings& env) const;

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

/// What a caller would find wrong with a run of `program` on `input_name` with the output
/// "out<sep><output_base>.<extension>" and the progress file "out<sep><spelling>" beside
/// it, as the file system tells names apart: where the two are one file (Windows rules) the
/// run is refused with "<console_tag>  Progress File is the Output File : <progress>", exit
/// code 1 and confirm code 13, and no output is written; where they are two files both are
/// written (exit code 0, confirm code 0, the output's first line `output_start`). One text
/// per problem, none when the run is so.
text_lines progress_spelling_problems(const std::string& program, const std::string& input_name,
                                      const std::string& extension, const std::string& spelling,
                                      const std::string& console_tag, const std::string& output_start,
                                      const std::string& output_base = "r");

/// What a caller would find wrong with a run of `program` on "in.<input_extension>" with
/// the output "out.<output_extension>" and the confirm number 5, when a caller types one
/// of its names with a letter that the ANSI code page cannot hold (`lost_letter`), the
/// file of a near letter's name ("ab.<extension>") standing beside it: the output, the
/// progress file or the input. Where the letter is lost (Windows) the run is refused with
/// exit code 1, confirm code 13 and "<console_tag>  Output File holds a letter that the
/// code page cannot hold : <name as read>" (the progress file likewise; for the input
/// `missing_input` and the name), writes no output and touches neither file of that name;
/// elsewhere it runs as typed (exit code 0, the typed file written or read). One text per
/// problem, none when the runs are so.
text_lines lost_letter_problems(const std::string& program, const std::string& input_extension,
                                const std::string& output_extension, const std::string& console_tag,
                                const std::string& missing_input);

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
              lines_of(normalise_run_text(read_text_file(r.expand(c.progress_file + ".summary")).value_or(""))),
              c.summary);
  if (file_exists_at(r.output) != c.output_written) problems.push_back("output file present: " + r.output);
  return problems;
}

}  // namespace testing_support

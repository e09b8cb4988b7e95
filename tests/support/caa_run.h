#pragma once
// The end-to-end harness of the CAA programs: one run of caaexport or caaimport in a
// scratch folder (input file, CATReport folder, TEMP folder, capture folder), with every
// steering variable of the in-process stand-ins cleared unless the case sets it, and the
// files a caller looks at afterwards.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

namespace testing_support {

using text_lines = std::vector<std::string>;
using env_settings = std::vector<std::pair<const char*, std::optional<std::string>>>;

/// One scratch folder laid out for a CAA run.
class caa_run {
 public:
  /// `input_name` is created in the folder (with some bytes) unless it is empty;
  /// `output_name` is where the output is to go.
  caa_run(const std::string& input_name, const std::string& output_name);

  /// Replaces {dir}, {in}, {out}, {rep}, {tmp} and {sep} in `text`.
  std::string expand(std::string text) const;
  text_lines expand(const text_lines& texts) const;

  /// Runs `program` (a program beside the test) with `words` (expanded) and `env` set
  /// (nothing: unset), CATReport and TEMP pointing into the folder unless `env` says
  /// otherwise.
  run_result run(const std::string& program, const text_lines& words, const env_settings& env) const;

  /// The lines of a file (expanded name), or nothing when it does not exist.
  std::optional<text_lines> file_lines(const std::string& name) const;
  /// The calls the stand-ins recorded.
  text_lines calls() const;

  std::string dir, input, output, report, temp;
  scratch_dir scratch;
};

/// Empty when `expected` occurs in `actual` in order (other lines between are allowed);
/// otherwise the first expected line that was not found after the ones before it.
std::string missing_in_order(const text_lines& actual, const text_lines& expected);

/// True when some line of `lines` begins with `prefix`.
bool has_line_starting(const text_lines& lines, const std::string& prefix);

}  // namespace testing_support

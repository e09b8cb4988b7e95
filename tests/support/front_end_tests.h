#pragma once
// Fixtures and helpers of the front ends' unit tests: a progress file open in a scratch
// folder, the option parsers called with an argument vector, and golden files beside
// the test program.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "port/path.h"
#include "port/system.h"
#include "runtime/banner.h"
#include "runtime/file_register.h"
#include "runtime/progress.h"
#include "tests/support/test_support.h"

namespace testing_support {

/// A test with a text-form progress file "p.log" open in its scratch folder; the run
/// state (and the register of the run's files) is reset before and after.
class progress_file_test : public ::testing::Test {
 protected:
  void SetUp() override {
    g_run_files.clear();
    g_completion = completion_state{};
    progress_defaults();
    g_progress.path = dir.file("p.log");
    ASSERT_EQ(open_progress_file(), 0);
  }
  void TearDown() override {
    close_progress_stream();
    progress_defaults();
    g_completion = completion_state{};
    g_run_files.clear();
  }
  /// Starts the progress file again, empty, in XML form.
  void reopen_as_xml() {
    close_progress_stream();
    g_run_files.clear();
    g_progress.progress_xml = 1;
    ASSERT_EQ(open_progress_file(), 0);
  }
  /// Closes the progress file and returns what it holds.
  std::string log() {
    close_progress_stream();
    return read_text_file(g_progress.path).value_or("");
  }
  scratch_dir dir;
};

/// An option parser's signature: argument count, arguments, mask file, configuration path.
using option_parser = int (*)(int, char**, std::string&, std::optional<std::string>&);

/// Compares `text` with the golden file `name` in the folder `testdata` beside the test
/// program; a difference leaves the text beside it as "<name>.actual" for review.
inline void expect_golden(const std::string& testdata, const std::string& name, const std::string& text) {
  const std::string dir = port::join_path(port::dir_name(port::executable_path()), testdata);
  const std::string path = port::join_path(dir, name);
  const std::optional<std::string> golden = read_file(path);
  ASSERT_TRUE(golden) << path;
  if (*golden != text) write_file(path + ".actual", text);
  EXPECT_EQ(*golden, text) << name;
}

/// One run of an option parser in a table: the option words after the fixed words, the
/// checks on the settings afterwards, the console text and the read status expected.
struct parse_case {
  const char* name;
  std::vector<std::string> options;
  std::function<void()> expect;
  std::string console = "";
  int read_status = 0;
};

/// A test of a front end's option parser, whose settings live in `options`: the run
/// state is reset before and after, and no configuration file is found by accident.
template <class Options, Options& options>
class option_parser_test : public ::testing::Test {
 protected:
  option_parser_test() { reset(); }
  ~option_parser_test() override { reset(); }

  static void reset() {
    options = Options{};
    g_progress = progress_state{};
    g_completion = completion_state{};
    g_display = display_settings{};
  }

  /// Calls `parser` with `words` (word 0 the program); returns what it printed and checks
  /// its result.
  std::string call(option_parser parser, std::vector<std::string> words, int expected_result = 0) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    ::testing::internal::CaptureStdout();
    const int result = parser(static_cast<int>(argv.size()), argv.data(), mask_file, config_path);
    std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, expected_result);
    return console;
  }

  /// The progress file after `words` were parsed and `print` printed the option table
  /// into it (text form, or XML form when the words ask for it).
  std::string table(option_parser parser, const std::vector<std::string>& words,
                    const std::function<void(const std::string& mask_file)>& print) {
    reset();
    call(parser, words);
    g_progress.path = dir.file("progress.log");
    EXPECT_EQ(open_progress_file(), 0);
    ::testing::internal::CaptureStdout();
    print(mask_file);
    close_progress_stream();
    ::testing::internal::GetCapturedStdout();
    // The progress file is a text file: Windows ends its lines with CR LF.
    std::string text = read_file(g_progress.path).value_or("<none>");
    std::erase(text, '\r');
    return text;
  }

  /// Runs every case of a table: resets the state, parses the case's options with
  /// `parse` (which returns the console text) and checks what the case expects.
  void run_cases(const std::vector<parse_case>& cases,
                 const std::function<std::string(const std::vector<std::string>&)>& parse) {
    for (const parse_case& c : cases) {
      SCOPED_TRACE(c.name);
      reset();
      EXPECT_EQ(parse(c.options), c.console);
      EXPECT_EQ(g_completion.read_status, c.read_status);
      c.expect();
    }
  }

  static const Options& o() { return options; }

  scratch_dir dir;
  scoped_env cfile{"QL_CFILE", std::nullopt}, home{"HOME", dir.path()};
  std::string mask_file;
  std::optional<std::string> config_path;
};

/// A test of a front end's option table: the program's fixed words, its parser and its
/// table printer.
template <class Options, Options& options>
class option_table_test : public option_parser_test<Options, options> {
 protected:
  using print_table = void (*)(const std::string& mask_file);

  option_table_test(std::vector<std::string> fixed, option_parser parser, print_table print)
      : fixed_(std::move(fixed)), parser_(parser), print_(print) {}

  /// The progress file after the fixed words and `extra` were parsed and the table was
  /// printed into it.
  std::string table(const std::vector<std::string>& extra) {
    std::vector<std::string> words = fixed_;
    words.insert(words.end(), extra.begin(), extra.end());
    return option_parser_test<Options, options>::table(parser_, words, print_);
  }

  /// Checks the four option-table golden files in `testdata`: all defaults and the
  /// `selected` options, each in text and XML form.
  void expect_table_goldens(const std::string& testdata, std::vector<std::string> selected) {
    expect_golden(testdata, "option_table_defaults.txt", table({}));
    expect_golden(testdata, "option_table_defaults.xml", table({"progress_xml"}));
    expect_golden(testdata, "option_table_selected.txt", table(selected));
    selected.push_back("progress_xml");
    expect_golden(testdata, "option_table_selected.xml", table(selected));
  }

 private:
  std::vector<std::string> fixed_;
  option_parser parser_;
  print_table print_;
};

}  // namespace testing_support

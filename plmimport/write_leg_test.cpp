#include "plmimport/write_leg.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "plmimport/import_state.h"
#include "port/files.h"
#include "port/system.h"
#include "runtime/file_register.h"
#include "tests/support/front_end_tests.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::scoped_env;
using testing_support::sibling_program;
using testing_support::write_file;

// A link found at the name of an exchange file of this process (the id is the test's own).
struct exchange_case {
  const char* name;
  const char* file;    ///< "qlwriteopts" or "qlv6outdata"
  bool hard;           ///< a hard link, else a symbolic link
  const char* target;  ///< "in.jt", the run's input, or "elsewhere", a file of no run
  const char* refusal; ///< the role named when the leg refuses the name; null: made anew
};

void PrintTo(const exchange_case& c, std::ostream* os) { *os << c.name; }

class WriteLegExchangeFiles : public testing_support::progress_file_test,
                              public ::testing::WithParamInterface<exchange_case> {
 protected:
  void SetUp() override {
    progress_file_test::SetUp();
    write_file(dir.file("in.jt"), "input");
    write_file(dir.file("elsewhere"), "no run's");
    g_import.args = {"plmimport", dir.file("in.jt"), dir.file("conn.xml"), "zema_fixup"};
    g_run_files.enter(run_role::input, dir.file("in.jt"));
  }
  void TearDown() override {
    g_import = import_run{};
    progress_file_test::TearDown();
  }
  std::string exchange_file(const std::string& kind) const {
    return dir.file(kind + std::to_string(port::process_id()));
  }
  // The variables the leg sets for the script, restored afterwards.
  scoped_env temp{"QLX_TEMP_DIR", dir.path()}, leave{"QL_LEAVE_WR_OPTS_FILE", std::nullopt},
      options_file{"QL_MCAD_WRITE_OPTION_FILE", std::nullopt}, output_data{"QL_V6_OUTPUT_DATA", std::nullopt},
      ignore{"QLX_IGNORE_JT_CATSETTINGS", std::nullopt};
};

TEST_P(WriteLegExchangeFiles, ALinkAtTheNameIsNeverWrittenThrough) {
  const exchange_case& c = GetParam();
  const std::string name = exchange_file(c.file);
  const std::string target = dir.file(c.target);
  std::error_code error;
  if (c.hard) std::filesystem::create_hard_link(target, name, error);
  else std::filesystem::create_symlink(target, name, error);
  if (error) GTEST_SKIP() << "no such link here: " << error.message();

  const std::string child = "\"" + sibling_program("ql_test_child") + "\" 0";
  const std::optional<int> exit_code = run_plm_write_script(child, child);
  EXPECT_EQ(read_file(dir.file("in.jt")), "input");
  EXPECT_EQ(read_file(dir.file("elsewhere")), "no run's");
  const std::string progress = log();
  if (c.refusal) {
    // The script is not started and the link stays as it was.
    EXPECT_FALSE(exit_code);
    const std::string role = std::string(c.file) == "qlwriteopts" ? "write options file " : "output data file ";
    EXPECT_EQ(progress, "Error - " + role + name + " is the " + c.refusal + " " + target + " - not written\n");
    EXPECT_TRUE(c.hard ? port::same_file(name, target) : port::is_symbolic_link(name));
  } else {
    // The link went: the write-options file was made anew and deleted after the script.
    EXPECT_EQ(exit_code, 0);
    EXPECT_FALSE(port::is_symbolic_link(name));
    if (std::string(c.file) == "qlwriteopts") {
      EXPECT_FALSE(port::path_exists(name));
      EXPECT_NE(progress.find("Delete " + name + "\n"), std::string::npos) << progress;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    WriteLeg, WriteLegExchangeFiles,
    ::testing::Values(exchange_case{"OptionsHardLinkToTheInput", "qlwriteopts", true, "in.jt", "input file"},
                      exchange_case{"OptionsSymbolicLinkToTheInput", "qlwriteopts", false, "in.jt", "input file"},
                      exchange_case{"OutputDataHardLinkToTheInput", "qlv6outdata", true, "in.jt", "input file"},
                      exchange_case{"OutputDataSymbolicLinkToTheInput", "qlv6outdata", false, "in.jt", "input file"},
                      exchange_case{"OptionsHardLinkElsewhere", "qlwriteopts", true, "elsewhere", nullptr},
                      exchange_case{"OptionsSymbolicLinkElsewhere", "qlwriteopts", false, "elsewhere", nullptr},
                      exchange_case{"OutputDataHardLinkElsewhere", "qlv6outdata", true, "elsewhere", nullptr},
                      exchange_case{"OutputDataSymbolicLinkElsewhere", "qlv6outdata", false, "elsewhere", nullptr}),
    [](const ::testing::TestParamInfo<exchange_case>& info) { return std::string(info.param.name); });

}  // namespace

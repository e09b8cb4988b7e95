/*
 * Checks that capture blocks read back in the order they were appended, and that capture_run
 * records each run's arguments, inherited variables and read-options lines, including an unset
 * variable and a missing options file.
 */
#include "platform/sim_capture.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;

TEST(SimCapture, BlocksReadBackInRunOrder) {
  scratch_dir dir;
  const std::string path = dir.file("x.args");
  // The lines "" and "[2]" sit inside a counted block, so the reader takes them as content, not as
  // a new head.
  ASSERT_TRUE(append_capture_block(path, std::vector<std::string>{"a", "", "[2]", "b c"}));
  ASSERT_TRUE(append_capture_block(path, std::nullopt));
  // An empty list writes "[0]" and reads back as an empty block, unlike the "[none]" of no list.
  ASSERT_TRUE(append_capture_block(path, std::vector<std::string>{}));
  const auto blocks = read_capture_blocks(path);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0], (std::vector<std::string>{"a", "", "[2]", "b c"}));
  EXPECT_FALSE(blocks[1]);
  EXPECT_EQ(blocks[2], std::vector<std::string>{});
}

TEST(SimCapture, ARunRecordsItsArgumentsVariablesAndReadOptions) {
  scratch_dir dir;
  const std::string options = dir.file("out.jt_rd_opts");
  write_file(options, "! comment\nexport_system\nJT\n");
  scoped_env a("QL_MCAD_READ_OPTION_FILE", options);
  scoped_env b("QL_V6_GCO_PROG_FILE", dir.file("p-v6gco"));
  // Unset here, so its .env line is the bare name.
  scoped_env c("QL_V6_LAP_INPUT_TEMPLATE", std::nullopt);
  scoped_env d("QLX_IGNORE_JT_CATSETTINGS", "1");
  ASSERT_TRUE(capture_run({"lxwriter", {"a.gco", "-o", "a b.jt"}}, dir.path()));
  // lxwriter is not an import role, so it takes the export profile and its options land in
  // lxwriter.rd_opts.
  ASSERT_TRUE(capture_run({"lxwriter", {"second"}}, dir.path()));

  const auto args = read_capture_blocks(dir.file("lxwriter.args"));
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(args[0], (std::vector<std::string>{"a.gco", "-o", "a b.jt"}));
  EXPECT_EQ(args[1], std::vector<std::string>{"second"});
  const auto env = read_capture_blocks(dir.file("lxwriter.env"));
  ASSERT_EQ(env.size(), 2u);
  EXPECT_EQ(env[0], (std::vector<std::string>{"QL_MCAD_READ_OPTION_FILE=" + options,
                                              "QL_V6_GCO_PROG_FILE=" + dir.file("p-v6gco"),
                                              "QL_V6_LAP_INPUT_TEMPLATE", "QLX_IGNORE_JT_CATSETTINGS=1"}));
  const auto opts = read_capture_blocks(dir.file("lxwriter.rd_opts"));
  ASSERT_EQ(opts.size(), 2u);
  EXPECT_EQ(opts[0], (std::vector<std::string>{"! comment", "export_system", "JT"}));
}

TEST(SimCapture, AMissingReadOptionsFileIsRecordedAsNone) {
  scratch_dir dir;
  scoped_env a("QL_MCAD_READ_OPTION_FILE", dir.file("gone"));
  // The options variable names a file that does not exist, so the run records "[none]".
  ASSERT_TRUE(capture_run({"3DEXR2013x_GCO", {}}, dir.path()));
  const auto opts = read_capture_blocks(dir.file("3DEXR2013x_GCO.rd_opts"));
  ASSERT_EQ(opts.size(), 1u);
  EXPECT_FALSE(opts[0]);
}

}  // namespace

/*
 * Checks the three GCO names and clear_output, which removes what an earlier run left under a
 * run's output names. The fixture gives a scratch folder, log() with the lines written and the
 * global register, which already holds the progress file p.log. Each test adds entries and checks
 * which files go, which stay and which lines appear.
 */
#include "runtime/earlier_output.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "port/files.h"
#include "port/path.h"
#include "runtime/file_register.h"
#include "runtime/progress.h"
#include "tests/support/front_end_tests.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::write_file;

using ClearOutputTest = testing_support::progress_file_test;

TEST(GcoFileFormsTest, AreTheNameAndItsTwoOtherExtensions) {
  // Only the last extension is replaced: "t/pump.jt.gco" keeps "t/pump.jt." and gains "lxf" or
  // "jt.gco", so the third form repeats "jt".
  EXPECT_EQ(gco_file_forms("t/pump.jt.gco"),
            (std::vector<std::string>{"t/pump.jt.gco", "t/pump.jt.lxf", "t/pump.jt.jt.gco"}));
}

TEST_F(ClearOutputTest, FilesOfAnEarlierRunGoAndFoldersStay) {
  write_file(dir.file("a.gco"), "old");
  write_file(dir.file("a.lxf"), "old");
  ASSERT_TRUE(port::make_directory(dir.file("a.jt.gco")));
  g_run_files.enter(run_role::input, dir.file("in.jt"));
  // The folder a.jt.gco and the absent none.gco are passed over without a line, and the result
  // stays true. The empty name is skipped too, so only two Delete lines appear.
  EXPECT_TRUE(clear_output({dir.file("a.gco"), dir.file("a.lxf"), dir.file("a.jt.gco"), dir.file("none.gco"), ""},
                           "GCO file"));
  EXPECT_FALSE(port::path_exists(dir.file("a.gco")));
  EXPECT_FALSE(port::path_exists(dir.file("a.lxf")));
  EXPECT_TRUE(port::is_directory(dir.file("a.jt.gco")));
  EXPECT_EQ(log(), "Delete " + dir.file("a.gco") + "\nDelete " + dir.file("a.lxf") + "\n");
}

TEST_F(ClearOutputTest, AnOutputThatIsALinkClearsTheFileTheLinkReaches) {
  // The link and a chain of two: the earlier output is the target, the links stay.
  write_file(dir.file("target.jt"), "old");
  std::error_code error;
  std::filesystem::create_symlink(dir.file("target.jt"), dir.file("hop.jt"), error);
  if (error) GTEST_SKIP() << "no symbolic links can be made here";
  std::filesystem::create_symlink(dir.file("hop.jt"), dir.file("out.jt"));
  // The name is followed through both links, so target.jt is deleted while out.jt and hop.jt stay
  // as links.
  EXPECT_TRUE(clear_output({dir.file("out.jt")}, "output file"));
  EXPECT_FALSE(port::path_exists(dir.file("target.jt")));
  EXPECT_TRUE(port::is_symbolic_link(dir.file("out.jt")));
  EXPECT_TRUE(port::is_symbolic_link(dir.file("hop.jt")));
  // A link to a file of the register: nothing goes.
  write_file(dir.file("target.jt"), "the run's input");
  g_run_files.enter(run_role::input, dir.file("target.jt"));
  // The chain now reaches the registered input, so may_remove_run_file refuses, the result is
  // false and the input keeps its text.
  EXPECT_FALSE(clear_output({dir.file("out.jt")}, "output file"));
  EXPECT_EQ(read_file(dir.file("target.jt")), "the run's input");
  EXPECT_TRUE(port::is_symbolic_link(dir.file("out.jt")));
}

TEST_F(ClearOutputTest, AFileOfTheRegisterIsNeverRemovedByAnySpellingOrLink) {
  write_file(dir.file("conn.xml"), "keep me");
  ASSERT_TRUE(port::make_directory(dir.file("sub")));
  std::filesystem::create_hard_link(dir.file("conn.xml"), dir.file("linked.gco"));
  const std::string sep(1, port::path_sep);
  g_run_files.enter(run_role::input, dir.file("in.jt"));
  g_run_files.enter(run_role::connection, dir.file("conn.xml"));
  for (const std::string& name : {dir.file("conn.xml"), dir.file("sub") + sep + ".." + sep + "conn.xml",
                                  dir.file("linked.gco")}) {
    SCOPED_TRACE(name);
    // Each spelling is found to be the connection file, so nothing is deleted: the plain name, one
    // through sub and "..", and a hard link.
    EXPECT_FALSE(clear_output({name}, "GCO file"));
    EXPECT_EQ(read_file(name), "keep me");
  }
  // The progress file is the run's own too.
  EXPECT_FALSE(clear_output({dir.file("p.log")}, "GCO file"));
  EXPECT_EQ(read_file(dir.file("conn.xml")), "keep me");
  EXPECT_EQ(log(), "Error - " + dir.file("conn.xml") + " is the connection file - left as it is\n" +
                        "Error - " + dir.file("sub") + sep + ".." + sep + "conn.xml" +
                        " is the connection file - left as it is\n" + "Error - " + dir.file("linked.gco") +
                        " is the connection file - left as it is\n" + "Error - " + dir.file("p.log") +
                        " is the progress file - left as it is\n");
}

}  // namespace

#include "runtime/file_register.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "port/code_page.h"
#include "port/file_hold.h"
#include "port/files.h"
#include "port/path.h"
#include "port/resolve_name.h"
#include "runtime/confirm_file.h"
#include "runtime/progress.h"
#include "runtime/text_writer.h"
#include "tests/support/front_end_tests.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;

// A register with an input and a connection file that exist and an output still to be
// written, in a scratch folder.
class FileRegisterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir.file("in.jt"), "input");
    write_file(dir.file("conn.xml"), "connection");
    ASSERT_TRUE(port::make_directory(dir.file("sub")));
    files.enter(run_role::input, dir.file("in.jt"));
    files.enter(run_role::connection, dir.file("conn.xml"));
    files.enter(run_role::output, dir.file("out.jt"));
    files.enter(run_role::gco, dir.file("a.gco"));
    files.enter(run_role::gco, dir.file("a.lxf"));
  }
  std::string sub_up(const std::string& name) const {
    const std::string sep(1, port::path_sep);
    return dir.file("sub") + sep + ".." + sep + name;
  }
  // The role of the entry that writing `path` as `role` would reach; empty for none.
  std::string owner(const std::string& path, std::string_view role) const {
    const registered_file* f = files.owner(path, role);
    return f ? f->role : std::string();
  }
  scratch_dir dir;
  file_register files;
};

TEST_F(FileRegisterTest, AFileIsAnotherEntrysByAnySpellingOrLink) {
  std::filesystem::create_hard_link(dir.file("conn.xml"), dir.file("hard.xml"));
  std::error_code error;
  std::filesystem::create_symlink(dir.file("in.jt"), dir.file("soft.jt"), error);
  const struct {
    std::string path;
    std::string owner;
  } cases[] = {
      {dir.file("in.jt"), "input file"},
      {sub_up("in.jt"), "input file"},
      {dir.file("hard.xml"), "connection file"},
      {dir.file("soft.jt"), error ? "" : "input file"},
      {dir.file("out.jt"), "output file"},        // not there yet: the same name ...
      {sub_up("out.jt"), "output file"},          // ... in the same folder
      {dir.file("sub") + port::path_sep + "out.jt", ""},
      {dir.file("other.jt"), ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(owner(c.path, run_role::progress), c.owner);
  }
}

TEST_F(FileRegisterTest, EntriesOfOneRoleNeverStandInEachOthersWay) {
  EXPECT_EQ(owner(dir.file("a.lxf"), run_role::gco), "");
  EXPECT_EQ(owner(dir.file("a.lxf"), run_role::read_leg_log), "GCO file");
  EXPECT_EQ(owner(dir.file("out.jt"), run_role::output), "");
  files.forget(run_role::output);
  EXPECT_EQ(owner(dir.file("out.jt"), run_role::progress), "");
  files.enter(run_role::input, "");
  EXPECT_EQ(files.entries().size(), 4u);
}

TEST_F(FileRegisterTest, ALinkMeansItsFinalTargetAlsoWhenThatIsNotThereYet) {
  // Links, and chains of links, to the output that is still to be written.
  const struct {
    std::vector<std::string> chain;  // each a link to the next, the last to the output
  } cases[] = {{{"p1.log"}}, {{"p2.log", "p2b"}}, {{"p3.log", "p3b", "p3c"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chain.front());
    bool made = true;
    for (std::size_t i = 0; i < c.chain.size(); ++i) {
      std::error_code error;
      std::filesystem::create_symlink(i + 1 < c.chain.size() ? dir.file(c.chain[i + 1]) : dir.file("out.jt"),
                                      dir.file(c.chain[i]), error);
      made = made && !error;
    }
    if (!made) GTEST_SKIP() << "no symbolic links can be made here";
    EXPECT_EQ(owner(dir.file(c.chain.front()), run_role::progress), "output file");
    EXPECT_FALSE(port::path_exists(dir.file("out.jt")));
  }
  // A chain of as many links as a name may lead through, and a link whose target is spelt
  // in more bytes than a short read of it would take.
  ASSERT_TRUE(testing_support::make_link_chain(dir.file("p4.log"), dir.file("out.jt"), port::link_chain_bound));
  EXPECT_EQ(owner(dir.file("p4.log"), run_role::progress), "output file");
  std::filesystem::create_symlink(testing_support::spelt_with_dot_folders(dir.path(), "out.jt", 200),
                                  dir.file("p5.log"));
  EXPECT_EQ(owner(dir.file("p5.log"), run_role::progress), "output file");
  EXPECT_FALSE(port::path_exists(dir.file("out.jt")));
}

TEST_F(FileRegisterTest, OtherSpellingsOfAFileNotThereYetAreThatFile) {
  const std::string sep(1, port::path_sep);
  std::vector<std::string> spellings = {sub_up("out.jt"), dir.file(".") + sep + "out.jt", dir.file("sub") + sep + sep +
                                                                                                ".." + sep + "out.jt"};
  if (port::platform_name_rules == port::name_rules::windows) {
    // The drive-relative form against the drive's current folder, and the "\\?\" form.
    const std::string before = port::current_directory();
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(owner(dir.path().substr(0, 2) + "out.jt", run_role::progress), "output file");
    EXPECT_EQ(owner(dir.path().substr(0, 2) + "OUT.JT. ", run_role::progress), "output file");
    std::filesystem::current_path(before);
    spellings.push_back("\\\\?\\" + dir.file("out.jt"));
    EXPECT_EQ(owner("\\\\?\\" + dir.file("out.jt."), run_role::progress), "");
  }
  for (const std::string& name : spellings) EXPECT_EQ(owner(name, run_role::progress), "output file") << name;
}

TEST_F(FileRegisterTest, AFileMadeAnewIsItsPlaceAlone) {
  // A link of the input at the place of a file made anew: writing there would reach the
  // input, yet the input is not the made-anew file's, which only replaces the link.
  std::filesystem::create_hard_link(dir.file("in.jt"), dir.file("p.log_tmp"));
  files.enter_made_anew(run_role::progress_copy, dir.file("p.log_tmp"));
  EXPECT_EQ(owner(dir.file("p.log_tmp"), run_role::progress_copy), "input file");
  EXPECT_EQ(owner(dir.file("in.jt"), run_role::confirm), "input file");
  files.forget(run_role::input);
  EXPECT_EQ(owner(dir.file("in.jt"), run_role::confirm), "");
  EXPECT_EQ(owner(sub_up("p.log_tmp"), run_role::confirm), "progress copy");
}

TEST_F(FileRegisterTest, NamesStillToBeWrittenFollowTheFileSystemsRules) {
  const bool windows = port::platform_name_rules == port::name_rules::windows;
  for (const char* name : {"OUT.JT", "out.jt.", "out.jt "}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(owner(dir.file(name), run_role::progress), windows ? "output file" : "");
  }
}

TEST_F(FileRegisterTest, ACollisionNamesBothFilesAndTheirRoles) {
  const registered_file* other = files.owner(sub_up("in.jt"), run_role::progress);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(collision_text(run_role::progress, sub_up("in.jt"), *other),
            "progress file " + sub_up("in.jt") + " is the input file " + dir.file("in.jt"));
}

// What the runtime's own writes do with a file of the register.
using RuntimeWritesTest = testing_support::progress_file_test;

TEST_F(RuntimeWritesTest, AProgressFileThatIsAnotherFileOfTheRunIsNeverOpened) {
  close_progress_stream();
  write_file(dir.file("in.jt"), "input");
  g_run_files.clear();
  g_run_files.enter(run_role::input, dir.file("in.jt"));
  for (int xml : {0, 1}) {
    for (int append : {0, 1}) {
      g_progress.path = dir.file("in.jt");
      g_progress.progress_xml = xml;
      g_progress.append = append;
      EXPECT_EQ(open_progress_file(), -1);
      EXPECT_EQ(g_progress.stream, nullptr);
      EXPECT_EQ(read_file(dir.file("in.jt")), "input");
    }
  }
  g_progress.append = 0;
  g_progress.progress_xml = 0;
}

TEST_F(RuntimeWritesTest, AProgressFileThatAnotherRunHoldsIsNeverOpened) {
  close_progress_stream();
  g_run_files.clear();
  const std::string held = dir.file("held.log");
  write_file(held, "another run's lines\n");
  // Another run holds the progress file for as long as it runs.
  const port::file_hold other_run(held + ".qlxhold");
  ASSERT_EQ(other_run.state(), port::hold_state::held);
  for (int append : {0, 1}) {
    g_progress.path = held;
    g_progress.append = append;
    testing::internal::CaptureStdout();
    EXPECT_EQ(open_progress_file(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error - progress file " + held + " is being written by another run - not written\n");
    EXPECT_EQ(read_file(held), "another run's lines\n");
  }
  g_progress.append = 0;
  // The files made beside a held file are held with it.
  for (const char* companion : {"_tmp", "_tmp2", "_rd_opts", ".summary", "-v6gco", ".summary_tmp"})
    EXPECT_TRUE(hold_run_file(held + companion).held_elsewhere) << companion;
  // This run asking again for what it holds is no other run, and is told nothing more.
  EXPECT_FALSE(hold_run_file(dir.file("mine.log")).held_elsewhere);
  EXPECT_FALSE(hold_run_file(dir.file("mine.log_tmp")).held_elsewhere);
  EXPECT_FALSE(hold_run_file(dir.file("mine.log")).held_elsewhere);
  // A lock file that would be another file of the run is not made, and that is said once.
  g_run_files.enter(run_role::output, dir.file("out.jt.qlxhold"));
  const run_file_hold unheld = hold_run_file(dir.file("out.jt"));
  EXPECT_FALSE(unheld.held_elsewhere);
  EXPECT_EQ(unheld.unheld, "its lock file " + dir.file("out.jt.qlxhold") + " is the output file " + dir.file("out.jt.qlxhold"));
  EXPECT_EQ(hold_run_file(dir.file("out.jt")).unheld, "");
  EXPECT_FALSE(port::path_exists(dir.file("out.jt.qlxhold")));
  // A held file's lock file is a file of the run: it is never written as another one.
  EXPECT_NE(write_refusal_text(dir.file("mine.log.qlxhold"), run_role::output), "");
  release_run_holds();
  EXPECT_FALSE(port::path_exists(dir.file("mine.log.qlxhold")));
}

TEST(HeldNameTest, TheFilesMadeBesideAFileShareItsName) {
  const struct {
    const char* name;
    const char* held;
  } rows[] = {
      {"/d/out.jt", "/d/out.jt"},         {"/d/out.jt_tmp", "/d/out.jt"},      {"/d/out.jt_tmp12", "/d/out.jt"},
      {"/d/out.jt_rd_opts", "/d/out.jt"}, {"/d/out.jt.lxf", "/d/out.jt"},      {"/d/p.log.summary", "/d/p.log"},
      {"/d/p.log-v6gco", "/d/p.log"},     {"/d/p.log.summary_tmp2", "/d/p.log"}, {"/d/_tmp", "/d/_tmp"},
      {"/d/out.jt_tmpx", "/d/out.jt_tmpx"}, {"/d/out.jt.qlxhold", "/d/out.jt.qlxhold"},
  };
  for (const auto& r : rows) EXPECT_EQ(held_name(r.name), r.held) << r.name;
}

// In code page 932 "表" is 95 5C, ending in the byte of a backslash, and "ダ" is 83 5F,
// ending in the byte of '_': an ending is cut only where a letter begins.
TEST(HeldNameTest, ALetterOfTwoBytesBeforeAnEndIsKeptWhole) {
  if (!testing_support::code_page_applies(932)) GTEST_SKIP() << "letters of the code page 932";
  const std::string sep = port::path_sep_text;
  const std::string hyo = port::utf8_to_narrow("\xE8\xA1\xA8"), da = port::utf8_to_narrow("\xE3\x83\x80");
  EXPECT_EQ(held_name("d" + sep + "out" + hyo + "_tmp"), "d" + sep + "out" + hyo);
  EXPECT_EQ(held_name("d" + sep + hyo + ".lxf"), "d" + sep + hyo);
  EXPECT_EQ(held_name("d" + sep + "out" + da + "tmp"), "d" + sep + "out" + da + "tmp");
}

TEST_F(RuntimeWritesTest, AnOptionsFileIsMadeAnewAndNeverWrittenIntoAnotherFileOfTheRun) {
  g_run_files.enter(run_role::connection, dir.file("conn.xml"));
  write_file(dir.file("conn.xml"), "connection");
  std::filesystem::create_hard_link(dir.file("conn.xml"), dir.file("out.jt_rd_opts"));
  EXPECT_EQ(write_text_file(dir.file("out.jt_rd_opts"), "options\n", run_role::read_options), text_file_write::refused);
  EXPECT_EQ(read_file(dir.file("conn.xml")), "connection");
  EXPECT_TRUE(port::path_exists(dir.file("out.jt_rd_opts")));

  // A link to a file that is none of the run's goes, and the file is made anew.
  write_file(dir.file("elsewhere"), "not the run's");
  std::error_code error;
  std::filesystem::create_symlink(dir.file("elsewhere"), dir.file("x_rd_opts"), error);
  if (!error) {
    EXPECT_EQ(write_text_file(dir.file("x_rd_opts"), "options\n", run_role::read_options), text_file_write::written);
    EXPECT_EQ(read_file(dir.file("elsewhere")), "not the run's");
    EXPECT_FALSE(port::is_symbolic_link(dir.file("x_rd_opts")));
  }
  EXPECT_EQ(log(), "Error - read options file " + dir.file("out.jt_rd_opts") + " is the connection file " +
                       dir.file("conn.xml") + " - not written\n");
}

TEST_F(RuntimeWritesTest, TheHandOversCopyIsNeverWrittenThroughALinkAtItsName) {
  reopen_as_xml();
  close_progress_stream();
  const std::string prolog = "<?xml version=\"1.0\" ?>\n<ql_progress>\n";
  // The child's line holds a control character: the hand-over needs its copy.
  const std::string child = "<ql_info> child\x01 </ql_info>\n";
  write_file(g_progress.path, prolog + child + "</ql_progress>\n");
  // A hard link of the input at the copy's name: the copy is not made there, and the
  // closing tag is cut off in place.
  write_file(dir.file("in.jt"), "input");
  g_run_files.enter(run_role::input, dir.file("in.jt"));
  std::filesystem::create_hard_link(dir.file("in.jt"), progress_copy_path());
  testing::internal::CaptureStdout();
  EXPECT_EQ(drop_child_closing_tags(), closing_tags_result::copy_failed);
  EXPECT_EQ(read_file(dir.file("in.jt")), "input");
  EXPECT_EQ(read_file(g_progress.path), prolog + child);
  // A hard link of a file that is none of the run's: the copy is made anew beside it.
  std::filesystem::remove(progress_copy_path());
  write_file(dir.file("elsewhere"), "not the run's");
  std::filesystem::create_hard_link(dir.file("elsewhere"), progress_copy_path());
  write_file(g_progress.path, prolog + child + "</ql_progress>\n");
  EXPECT_EQ(drop_child_closing_tags(), closing_tags_result::rewritten);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(read_file(dir.file("elsewhere")), "not the run's");
  EXPECT_EQ(read_file(g_progress.path), prolog + "<ql_info> child  </ql_info>\n");
}

TEST_F(RuntimeWritesTest, AHandOverCopyRefusedAsAnotherFileOfTheRunNamesThatFile) {
  write_file(dir.file("in.jt"), "input");
  g_run_files.enter(run_role::input, dir.file("in.jt"));
  std::filesystem::create_hard_link(dir.file("in.jt"), progress_copy_path());
  report_closing_tags_result(closing_tags_result::copy_failed);
  EXPECT_EQ(log(), "Error - progress copy " + progress_copy_path() + " is the input file " + dir.file("in.jt") +
                       " - not written\nFailed to copy progress file [" + g_progress.path + "] to [" +
                       progress_copy_path() + "]\n");
}

TEST_F(RuntimeWritesTest, AConfirmFileThatIsAnotherFileOfTheRunTakesNoLine) {
  scoped_env temp("TEMP", dir.path());
  write_file(dir.file("ql_confirm7"), "input");
  g_run_files.enter(run_role::input, dir.file("ql_confirm7"));
  EXPECT_EQ(write_confirm_file(7), -1);
  EXPECT_EQ(read_file(dir.file("ql_confirm7")), "input");
}

}  // namespace

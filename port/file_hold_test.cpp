#include "port/file_hold.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "port/file_access.h"
#include "port/files.h"
#include "port/path.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::scratch_dir;
using testing_support::write_file;

TEST(FileHoldTest, OneHolderAtATimeAndNoLockFileLeftWhenItEnds) {
  scratch_dir dir;
  const std::string lock = dir.file("out.jt.qlxhold");
  {
    port::file_hold first(lock);
    ASSERT_EQ(first.state(), port::hold_state::held);
    // Windows shares a held lock file with no one; POSIX lets every user read its mark.
    if (port::path_sep == '/') {
      EXPECT_EQ(read_file(lock), std::string(port::hold_mark));
    }
    EXPECT_EQ(port::file_hold(lock).state(), port::hold_state::held_elsewhere);
  }
  EXPECT_FALSE(port::path_exists(lock));
  EXPECT_EQ(port::file_hold(lock).state(), port::hold_state::held);
  // Nothing is left beside the lock file by its making.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(FileHoldTest, AMarkedLockFileOfAnEndedRunIsTakenOverAndRemoved) {
  scratch_dir dir;
  const std::string lock = dir.file("out.jt.qlxhold");
  write_file(lock, std::string(port::hold_mark));
  {
    port::file_hold hold(lock);
    EXPECT_EQ(hold.state(), port::hold_state::held);
  }
  EXPECT_FALSE(port::path_exists(lock));
}

#ifndef _WIN32
TEST(FileHoldTest, TheLockFileCanBeReadByEveryUserWhateverTheUmask) {
  scratch_dir dir;
  const std::string lock = dir.file("out.jt.qlxhold");
  const mode_t before = ::umask(077);
  port::file_hold hold(lock);
  ::umask(before);
  ASSERT_EQ(hold.state(), port::hold_state::held);
  EXPECT_EQ(port::access_of(lock)->mode, 0644u);
}
#endif

#ifndef _WIN32
// A folder that this process may not write into (another user's): a lock file that another
// run made there is met all the same, held or free.
TEST(FileHoldTest, ALockFileInAFolderWhereNoneCanBeMadeIsStillMet) {
  scratch_dir dir;
  const std::string folder = dir.file("theirs");
  ASSERT_TRUE(port::make_directory(folder));
  const std::string held = folder + port::path_sep + "held.jt.qlxhold";
  const std::string left = folder + port::path_sep + "left.jt.qlxhold";
  port::file_hold other_run(held);
  ASSERT_EQ(other_run.state(), port::hold_state::held);
  write_file(left, std::string(port::hold_mark));
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_EQ(port::file_hold(held).state(), port::hold_state::held_elsewhere);
  EXPECT_EQ(port::file_hold(left).state(), port::hold_state::held);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}
#endif

TEST(FileHoldTest, WhatIsNoLockFileOfTheSystemIsLeftAloneAndHoldsNothing) {
  scratch_dir dir;
  // A file of the caller's at the lock file's name, empty or not, and a folder there.
  write_file(dir.file("empty.jt.qlxhold"), "");
  write_file(dir.file("kept.jt.qlxhold"), "the caller's bytes");
  write_file(dir.file("longer.jt.qlxhold"), std::string(port::hold_mark) + "more");
  ASSERT_TRUE(port::make_directory(dir.file("folder.jt.qlxhold")));
  for (const char* name : {"empty.jt.qlxhold", "kept.jt.qlxhold", "longer.jt.qlxhold", "folder.jt.qlxhold"}) {
    port::file_hold hold(dir.file(name));
    EXPECT_EQ(hold.state(), port::hold_state::foreign) << name;
  }
  EXPECT_EQ(read_file(dir.file("empty.jt.qlxhold")), "");
  EXPECT_EQ(read_file(dir.file("kept.jt.qlxhold")), "the caller's bytes");
  EXPECT_TRUE(port::is_directory(dir.file("folder.jt.qlxhold")));
  // No file can be made in a folder that is not there, nor, on Windows, under a name
  // that the system takes for no file.
  port::file_hold missing(dir.file("missing") + port::path_sep + "out.jt.qlxhold");
  EXPECT_EQ(missing.state(), port::hold_state::no_place);
  if (port::path_sep == '\\') {
    port::file_hold refused(dir.file("out & <more>.jt.qlxhold"));
    EXPECT_EQ(refused.state(), port::hold_state::no_place);
  }
}

TEST(FileHoldTest, ALinkAtTheLockFilesNameIsNeverFollowed) {
  scratch_dir dir;
  const std::string lock = dir.file("out.jt.qlxhold");
  std::error_code ec;
  std::filesystem::create_symlink(dir.file("elsewhere"), lock, ec);
  if (ec) GTEST_SKIP() << "no symbolic links here";
  EXPECT_EQ(port::file_hold(lock).state(), port::hold_state::foreign);
  EXPECT_FALSE(port::path_exists(dir.file("elsewhere")));
  // A link to a marked lock file is no lock file either.
  write_file(dir.file("elsewhere"), std::string(port::hold_mark));
  EXPECT_EQ(port::file_hold(lock).state(), port::hold_state::foreign);
  EXPECT_TRUE(port::path_exists(dir.file("elsewhere")));
}

}  // namespace

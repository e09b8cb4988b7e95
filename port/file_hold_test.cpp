#include "port/file_hold.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "port/files.h"
#include "port/path.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::scratch_dir;
using testing_support::write_file;

TEST(FileHoldTest, OneHolderAtATimeAndNoLockFileLeftWhenItEnds) {
  scratch_dir dir;
  const std::string out = dir.file("out.jt");
  const std::string lock = dir.file("out.jt_lock");
  EXPECT_EQ(port::hold_lock_file(out), lock);
  {
    port::file_hold first(out);
    ASSERT_EQ(first.state(), port::hold_state::held);
    EXPECT_TRUE(port::path_exists(lock));
    // Every name of the file asks for the same hold.
    port::file_hold again(dir.path() + port::path_sep + "." + port::path_sep + "out.jt");
    EXPECT_EQ(again.state(), port::hold_state::held_elsewhere);
    // The held file itself stays free for whoever writes it, a child among them.
    write_file(out, "JT");
    EXPECT_TRUE(port::remove_file(out));
  }
  EXPECT_FALSE(port::path_exists(lock));
  port::file_hold later(out);
  EXPECT_EQ(later.state(), port::hold_state::held);
}

TEST(FileHoldTest, ALinkIsHeldAtTheFileItReaches) {
  scratch_dir dir;
  const std::string target = dir.file("target.jt");
  std::error_code ec;
  std::filesystem::create_symlink(target, dir.file("link.jt"), ec);
  if (ec) GTEST_SKIP() << "no symbolic links here";
  port::file_hold by_target(target);
  ASSERT_EQ(by_target.state(), port::hold_state::held);
  EXPECT_EQ(port::file_hold(dir.file("link.jt")).state(), port::hold_state::held_elsewhere);
  EXPECT_FALSE(port::path_exists(dir.file("link.jt_lock")));
}

TEST(FileHoldTest, AnEmptyLockFileOfAnEndedRunIsTakenOverAndRemoved) {
  scratch_dir dir;
  const std::string out = dir.file("out.jt");
  write_file(out + "_lock", "");
  {
    port::file_hold hold(out);
    EXPECT_EQ(hold.state(), port::hold_state::held);
  }
  EXPECT_FALSE(port::path_exists(out + "_lock"));
}

TEST(FileHoldTest, WhatIsNoLockFileIsLeftAloneAndHoldsNothing) {
  scratch_dir dir;
  const std::string sep(1, port::path_sep);
  // A file of the caller's at the lock file's name, a folder there, a missing folder, a device.
  write_file(dir.file("kept.jt_lock"), "the caller's bytes");
  ASSERT_TRUE(port::make_directory(dir.file("folder.jt_lock")));
  const std::string device = sep == "/" ? "/dev/null" : "NUL";
  for (const std::string& name : {dir.file("kept.jt"), dir.file("folder.jt"), dir.file("missing") + sep + "out.jt", device}) {
    port::file_hold hold(name);
    EXPECT_EQ(hold.state(), port::hold_state::not_held) << name;
  }
  EXPECT_EQ(read_file(dir.file("kept.jt_lock")), "the caller's bytes");
  EXPECT_TRUE(port::is_directory(dir.file("folder.jt_lock")));
  EXPECT_EQ(port::hold_lock_file(device), "");
}

}  // namespace

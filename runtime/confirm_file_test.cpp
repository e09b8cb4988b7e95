/*
 * Checks the confirm code table and the writer of the confirm file. The writer tests set TEMP to a
 * scratch folder, or unset or empty it, through scoped_env. They reset the shared g_completion so
 * its statuses reach no later test.
 */
#include "runtime/confirm_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "port/files.h"
#include "port/path.h"
#include "runtime/progress.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_text_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;

TEST(ConfirmFileTest, CodeComesFromReadAndWriteStatus) {
  struct c { int read, write, code; };
  // Each row is a read status, a write status and the code confirm_code must give for them.
  const c cases[] = {{0, 0, 0},       {-999, 0, 10},  {-998, 0, 13}, {-997, 0, 14}, {-996, 0, 15},
                     {1, 0, 1},       {-997, 1, 16},  {0, -999, 11}, {-998, -998, 12}, {0, 5, 2}};
  for (const c& k : cases) {
    g_completion.read_status = k.read;
    g_completion.write_status = k.write;
    EXPECT_EQ(confirm_code(), k.code) << k.read << "," << k.write;
  }
  // g_completion is global: left set, it would change the codes that later tests expect.
  g_completion = completion_state{};
}

TEST(ConfirmFileTest, EachRunAppendsOneLine) {
  scratch_dir dir;
  scoped_env t("TEMP", dir.path());
  g_completion = completion_state{};
  EXPECT_EQ(write_confirm_file(3), 0);
  g_completion.read_status = -999;
  // A read status of -999 gives code 10 (second row of the table), so the file gains a second line
  // after the first call's "0".
  EXPECT_EQ(write_confirm_file(3), 0);
  EXPECT_EQ(write_confirm_file(0), 0);
  g_completion = completion_state{};
  EXPECT_EQ(read_text_file(dir.file("ql_confirm3")), "0\n10\n");
  // Number 0 returned 0 yet made no ql_confirm0.
  EXPECT_FALSE(read_text_file(dir.file("ql_confirm0")));
}

TEST(ConfirmFileTest, FailsWithoutTempOrAWritableFolder) {
  scratch_dir dir;
  {
    scoped_env t("TEMP", std::nullopt);
    EXPECT_EQ(write_confirm_file(1), -1);
  }
  {
    // An empty TEMP is no folder: the line does not go to the file-system root.
    scoped_env t("TEMP", "");
    EXPECT_EQ(write_confirm_file(1), -1);
  }
  scoped_env t("TEMP", dir.file("missing"));
  EXPECT_EQ(write_confirm_file(1), -1);
}

TEST(ConfirmFileTest, AConfirmFileThatTakesNoLineIsAFailure) {
  scratch_dir dir;
  scoped_env t("TEMP", dir.path());
  g_completion = completion_state{};
  // A folder in the file's place.
  ASSERT_TRUE(port::make_directory(dir.file("ql_confirm5")));
  // A folder at the confirm file's name takes no line, so the call gives -1.
  EXPECT_EQ(write_confirm_file(5), -1);
  // A full device in the file's place.
  if (port::path_exists("/dev/full")) {
    std::error_code error;
    std::filesystem::create_symlink("/dev/full", dir.file("ql_confirm6"), error);
    if (!error) {
      EXPECT_EQ(write_confirm_file(6), -1);
    }
  }
}

}  // namespace

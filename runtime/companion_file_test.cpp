/*
 * Checks that a regular path keeps its own name, and that device and stream names become their
 * base names in the temporary folder: NUL and CON on Windows, /dev and /proc entries elsewhere.
 */
#include "runtime/companion_file.h"

#include <gtest/gtest.h>

#include "port/path.h"
#include "tests/support/test_support.h"

namespace {

TEST(CompanionFileTest, BesideADeviceOrAStreamNoFileIsMadeItGoesToTheTemporaryFolder) {
  testing_support::scratch_dir dir;
  const std::string temp = dir.file("tmp");
  const std::string log = dir.file("p.log");
  // The log has not been written yet, so a path where nothing stands keeps its own name.
  EXPECT_EQ(companion_base(log, temp), log);
  const bool windows = port::path_sep == '\\';
  const struct {
    const char* file;
    const char* goes_to;
  } devices[] = {
      {"/dev/null", "null"}, {"/dev/stdout", "stdout"}, {"/dev/fd/1", "1"}, {"/proc/self/fd/2", "2"},
  };
  if (windows) {
    EXPECT_EQ(companion_base("NUL", temp), port::join_path(temp, "NUL"));
    EXPECT_EQ(companion_base("CON", temp), port::join_path(temp, "CON"));
  } else {
    for (const auto& d : devices) EXPECT_EQ(companion_base(d.file, temp), port::join_path(temp, d.goes_to)) << d.file;
  }
}

}  // namespace

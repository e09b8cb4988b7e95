/*
 * Tests the system services through their C-style calls: reading and putting environment variables
 * within the process, writing text files by handle, a write that the device refuses, and the
 * temporary directory and release levels that follow environment variables. Each test sets or
 * unsets the variables it reads through scoped_env, so the cases do not depend on the environment
 * the tests run in.
 */
#include "platform/caa/CATSysServices.h"

#include <gtest/gtest.h>

#include "port/files.h"
#include "port/device_nodes.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_text_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;

TEST(CATSysServicesTest, EnvironmentValuesAreReadAndPutInProcess) {
  scoped_env keep("QL_CAA_TEST_VAR", std::nullopt);
  std::string value = "stale";
  // An unset variable gives -1 and also empties the value it was handed, here the "stale" text.
  EXPECT_EQ(CATGetEnvValue("QL_CAA_TEST_VAR", value), -1);
  EXPECT_EQ(value, "");
  // Only the first '=' ends the name, so the value keeps its later '=' and its space: "a=b c".
  EXPECT_EQ(CATPutEnv("QL_CAA_TEST_VAR=a=b c"), 0);
  EXPECT_EQ(CATGetEnvValue("QL_CAA_TEST_VAR", value), 0);
  EXPECT_EQ(value, "a=b c");
  // A text with no '=', an empty name and a null text are all refused with -1.
  EXPECT_EQ(CATPutEnv("no_equals_sign"), -1);
  EXPECT_EQ(CATPutEnv("=value"), -1);
  EXPECT_EQ(CATPutEnv(nullptr), -1);
}

TEST(CATSysServicesTest, FilesAreWrittenByHandle) {
  scratch_dir dir;
  const std::string path = dir.file("log.err");
  unsigned int h = 0;
  ASSERT_EQ(CATFOpen(path.c_str(), "w", &h), S_OK);
  EXPECT_NE(h, 0u);
  EXPECT_EQ(CATFPuts("one\n", h), S_OK);
  EXPECT_EQ(CATFPuts("two\n", h), S_OK);
  EXPECT_EQ(CATFClose(h), S_OK);
  EXPECT_EQ(read_text_file(path), "one\ntwo\n");
  // Once closed, the handle is unknown, so both a later write and a second close fail.
  EXPECT_EQ(CATFPuts("late\n", h), E_FAIL);
  EXPECT_EQ(CATFClose(h), E_FAIL);
  // A successful open never gives 0, so 0 is always an unknown handle.
  EXPECT_EQ(CATFClose(0), E_FAIL);

  // The handle starts at 7 to show that a failed open sets it to 0.
  unsigned int bad = 7;
  EXPECT_EQ(CATFOpen(dir.file("no/such/dir/x").c_str(), "w", &bad), E_FAIL);
  EXPECT_EQ(bad, 0u);
  EXPECT_EQ(CATDeleteFile(path.c_str()), S_OK);
  // The second delete fails because the file is already gone.
  EXPECT_EQ(CATDeleteFile(path.c_str()), E_FAIL);
}

TEST(CATSysServicesTest, AWriteThatFailsIsSaid) {
  scratch_dir dir;
  const std::string full = dir.file("full.err");
  // Needs a device node that refuses every write; the test is skipped where one cannot be made.
  if (!port::make_device_node(full, port::test_device::full_device)) GTEST_SKIP() << "no device node here";
  unsigned int h = 0;
  ASSERT_EQ(CATFOpen(full.c_str(), "w", &h), S_OK);
  // The write flushes, so the refused write fails at once, and the close then reports it again.
  EXPECT_EQ(CATFPuts("a line\n", h), E_FAIL);
  EXPECT_EQ(CATFClose(h), E_FAIL);
  // The failed write and close leave the node in place as a device.
  EXPECT_TRUE(port::is_device(full));
}

TEST(CATSysServicesTest, TemporaryDirectoryAndReleaseLevelFollowTheEnvironment) {
  // TEMP is read first, ahead of TMP and the system fallback.
  scoped_env temp("TEMP", "/some/temp");
  EXPECT_EQ(CATGetTempDirectory().text(), "/some/temp");

  struct level_case {
    std::optional<std::string> ga, sp, hfx;
    const char* want_ga;
    int want_sp, want_hfx;
  };
  // With nothing set the levels are "R27", 0 and 0; "none" as the general-availability level gives
  // the empty text.
  const level_case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, "R27", 0, 0},
      {"R28", "2", "5", "R28", 2, 5},
      {"none", "0", "3", "", 0, 3},
  };
  for (const level_case& c : cases) {
    // Each case sets its own three variables, and leaves any that are nullopt unset, for this pass
    // of the loop only.
    scoped_env ga("QL_CAA_GA_LEVEL", c.ga), sp("QL_CAA_SP_LEVEL", c.sp), hfx("QL_CAA_HFX_LEVEL", c.hfx);
    EXPECT_STREQ(CATGetGALevel(0), c.want_ga);
    EXPECT_EQ(CATGetSPKLevel(0), c.want_sp);
    EXPECT_EQ(CATGetHFXLevel(0), c.want_hfx);
  }
}

}  // namespace

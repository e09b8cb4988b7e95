/*
 * Checks lookup_exit_code against a table of rules texts. Each case rewrites one rules.txt in a
 * scratch folder and looks up into a fresh customer_status. A status of -1 with an empty message
 * shows that no line was taken.
 */
#include "runtime/exit_code_rules.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

using testing_support::scratch_dir;
using testing_support::write_file;

struct rules_case {
  const char* name;
  const char* rules;
  int completion_code;
  int status;
  const char* message;
};

TEST(ExitCodeRulesTest, LooksUpTheCustomerStatusOfTheCompletionCode) {
  // The "unknown" fields match completion code 0. In the wrap case 4294967300 is held at the
  // largest int instead of wrapping to 4, so only the second line matches code 4.
  const rules_case cases[] = {
      {"plain match", "QLExitCode4,204,JT writer failed\n", 4, 204, "JT writer failed"},
      {"no match", "QLExitCode4,204,JT writer failed\n", 5, -1, ""},
      {"comments and short lines are skipped", "#QLExitCode4,1,x\n\nQLExitCode4,2,y\n", 4, 2, "y"},
      {"key anywhere in the line", "rule QLExitCode 7 ,9,  Please call support\r\n", 7, 9, "Please call support"},
      {"provisional unknown replaced by a later match", " QLExitCode unknown,7,first\nQLExitCode0,8,second\n", 0, 8,
       "second"},
      {"provisional unknown alone", "QLExitCode unknown,7,first\n", 0, 7, "first"},
      {"a final match stops the lookup", "QLExitCode0,8,second\nQLExitCode0,9,third\n", 0, 8, "second"},
      {"a match without a comma sets nothing but stops", "QLExitCode3\nQLExitCode3,5,x\n", 3, -1, ""},
      {"status without message", "QLExitCode3,5\n", 3, 5, ""},
      // Numbers beyond the int range are held at the nearest limit, never wrapped.
      {"a code that wraps to the completion code is none", "QLExitCode4294967300,5,x\nQLExitCode4,6,y\n", 4, 6, "y"},
      {"a code beyond the range is the largest code", "QLExitCode99999999999,5,x\n", 2147483647, 5, "x"},
      {"a status below the range shows no status", "QLExitCode2,-2147483649,x\n", 2, -2147483647 - 1, "x"},
      {"a status beyond the range is the largest status", "QLExitCode2,4294967296,x\n", 2, 2147483647, "x"},
  };
  scratch_dir dir;
  // Rewriting the one file per case leaves no rule of an earlier case behind.
  for (const rules_case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("rules.txt"), c.rules);
    customer_status s;
    lookup_exit_code(dir.file("rules.txt"), c.completion_code, s);
    EXPECT_EQ(s.status, c.status);
    EXPECT_EQ(s.message, c.message);
  }
  customer_status s;
  // A file that cannot be opened leaves the default status of -1.
  lookup_exit_code(dir.file("missing.txt"), 0, s);
  EXPECT_EQ(s.status, -1);
}

}  // namespace

/*
 * Checks import_completion_table's console and progress texts for each code, with nullptr where a
 * code has no text. It also checks that the completion message is printed only once per run by
 * capturing stdout over two calls. g_completion is reset before and after, so the code set here
 * does not reach later tests.
 */
#include "plmimport/import_main.h"

#include <gtest/gtest.h>

#include "runtime/progress.h"

namespace {

TEST(ImportCompletionTest, MessagesOfTheCompletionCodes) {
  struct c {
    int code;
    bool option_failure;
    const char* console;
    const char* progress;
  };
  // Codes 14 and 22 have no case in the table and give two nulls. Code 6's progress text lacks the
  // leading newline of its console text.
  const c cases[] = {
      {0, false, nullptr, nullptr},
      {1, true, "\nInvalid Args - program terminating\n", "\nInvalid Args - program terminating\n"},
      {1, false, nullptr, nullptr},  // a translation that ran, with read errors
      {2, false, nullptr, nullptr},
      {3, false, nullptr, nullptr},
      {4, false, "\nUnable to open progress file - program terminating\n", nullptr},
      {5, false, "\nCatia6 Write Commmand Script Missing - program terminating\n",
       "\nCatia6 Write Commmand Script Missing - program terminating\n"},
      {6, false, "\nFailed to run CATIA6 import program\n", "Failed to run CATIA6 import program\n"},
      {7, false, "\nIssues with reading JT\n", "\nIssues with reading JT\n"},
      {13, false, "\nCATIA6 write warnings - output created\n", "\nCATIA6 write warnings - output created\n"},
      {14, false, nullptr, nullptr},
      {15, false, "\nCATIA6 write issue - output not created\n", "\nCATIA6 write issue - output not created\n"},
      {19, false, "\nCATIA6 data preperation issue found\n", "\nCATIA6 data preperation issue found\n"},
      {20, false, "\nRead error, Body processed as Open Shell due to failed face read\n",
       "\nRead error, Body processed as Open Shell due to failed face read\n"},
      {21, false, "\nCATIA6 Write error, Degenerated Body created due to failed face write\n",
       "\nCATIA6 Write error, Degenerated Body created due to failed face write\n"},
      {22, false, nullptr, nullptr},
  };
  for (const c& k : cases) {
    const completion_message m = import_completion_table(k.code, k.option_failure);
    EXPECT_STREQ(m.console, k.console) << k.code;
    EXPECT_STREQ(m.progress, k.progress) << k.code;
  }
}

TEST(ImportCompletionTest, TheMessageIsPrintedOncePerRun) {
  g_completion = completion_state{};
  g_completion.completion_code = 20;
  // Only stdout is captured, so the console text is what is compared; the second call must add
  // nothing.
  testing::internal::CaptureStdout();
  import_print_completion_message();
  import_print_completion_message();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nRead error, Body processed as Open Shell due to failed face read\n");
  g_completion = completion_state{};
}

}  // namespace

#include "plmexport/export_main.h"

#include <gtest/gtest.h>

#include "plmexport/export_state.h"
#include "runtime/progress.h"

namespace {

TEST(ExportCompletionTest, MessagesOfTheCompletionCodes) {
  struct c { int code; const char* console; const char* progress; };
  const c cases[] = {
      {0, nullptr, nullptr},
      {1, "\nCompleted with read errors\n", "\nCompleted with read errors\n"},
      {4, "\nUnable to open progress file - program terminating\n", nullptr},
      {6, "\nFailed to create GCO file\n", "Failed to create GCO file\n"},
      {8, nullptr, nullptr},
      {15, "\nJT write issue - output not crated\n", "\nJT write issue - output not crated\n"},
      {17, "\nCATIA read issue - no visible geometry was found\n", "\nCATIA read issue - no visible geometry was found\n"},
      {18, nullptr, nullptr},
      {-1, nullptr, nullptr},
  };
  for (const c& k : cases) {
    completion_message m = export_completion_table(k.code);
    EXPECT_STREQ(m.console, k.console) << k.code;
    EXPECT_STREQ(m.progress, k.progress) << k.code;
  }
}

TEST(ExportCompletionTest, TheMessageIsPrintedOncePerRun) {
  g_completion = completion_state{};
  g_completion.completion_code = 2;
  testing::internal::CaptureStdout();
  export_print_completion_message();
  export_print_completion_message();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nCompleted with write errors\n");
  g_completion = completion_state{};
}

}  // namespace

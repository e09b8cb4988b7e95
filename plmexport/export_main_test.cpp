/*
 * Tests the completion-code table, the once-per-run completion message and JT template
 * substitution. The substitution tests check that a template named through environment variables
 * is copied byte for byte onto the output. They also check how a failed copy, or no template at
 * all, changes the completion code and the read and write statuses. Each substitution test writes
 * an eight-byte template with a null byte into the fixture's scratch folder.
 */
#include "plmexport/export_main.h"

#include <gtest/gtest.h>

#include "plmexport/export_state.h"
#include "port/path.h"
#include "runtime/progress.h"
#include "tests/support/front_end_tests.h"
#include "tests/support/test_support.h"

namespace {

TEST(ExportCompletionTest, MessagesOfTheCompletionCodes) {
  // A null pointer means no text. Code 0, codes the table lacks such as 8 and 18, and negative
  // codes all fall to the table's empty default; code 4 has console text only.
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
  // Reset before and after, because the message_shown flag set by the first call would otherwise
  // silence this test or later ones.
  g_completion = completion_state{};
  g_completion.completion_code = 2;
  testing::internal::CaptureStdout();
  export_print_completion_message();
  export_print_completion_message();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nCompleted with write errors\n");
  g_completion = completion_state{};
}

}  // namespace

namespace {

using testing_support::read_file;
using testing_support::read_text_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;

class TemplateSubstitution : public testing_support::progress_file_test {
 protected:
  void SetUp() override {
    progress_file_test::SetUp();
    g_progress.last_shown = 1;
    // The length is given explicitly because the template has a null byte inside. Comparing the
    // whole string then shows that the copy did not stop at the first zero.
    write_file(dir.file("empty.jt"), std::string("JT\0empty", 8));
  }
};

TEST_F(TemplateSubstitution, TheTemplateOfTheOutcomeIsCopiedByteForByte) {
  scoped_env e("QL_JT_TEMPLATE_FILE_EMPTY", dir.file("empty.jt"));
  // Spaces, quotes, an ampersand and percent signs in the name check that it reaches the copy and
  // the printed line as text.
  const std::string out = dir.file("out & 'q' %x%.jt");
  testing::internal::CaptureStdout();
  substitute_jt_template(3, out);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "JT Template file " + dir.file("empty.jt") + " was copied to " + out + "\n");
  EXPECT_EQ(read_file(out), std::string("JT\0empty", 8));
  EXPECT_EQ(g_completion.completion_code, 0);
}

TEST_F(TemplateSubstitution, AFailedCopyIsAnErrorNotASubstitution) {
  scoped_env e("QL_JT_TEMPLATE_FILE_EMPTY", dir.file("empty.jt"));
  g_completion.completion_code = 16;
  // The output's folder does not exist, so the copy cannot be made and the template message goes
  // to the log instead of the console.
  const std::string out = dir.file("missing_dir") + port::path_sep + "out.jt";
  testing::internal::CaptureStdout();
  substitute_jt_template(3, out);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(g_completion.completion_code, 15);
  EXPECT_EQ(log(), "JT Template file " + dir.file("empty.jt") + " could not be copied to " + out + "\n");
  // The confirm file reports the missing output as a failed write, as for a failed writer.
  EXPECT_EQ(g_completion.read_status, -997);
  EXPECT_EQ(g_completion.write_status, 3);
}

TEST_F(TemplateSubstitution, AFailedCopyKeepsTheStatusOfAFailedRead) {
  scoped_env e("QL_JT_TEMPLATE_FILE", dir.file("empty.jt"));
  g_completion.completion_code = 6;
  // A read status that is already nonzero is left alone, and the write status stays 0; only the
  // completion code becomes 15.
  g_completion.read_status = -996;
  substitute_jt_template(0, dir.file("missing_dir") + port::path_sep + "out.jt");
  EXPECT_EQ(g_completion.completion_code, 15);
  EXPECT_EQ(g_completion.read_status, -996);
  EXPECT_EQ(g_completion.write_status, 0);
}

TEST_F(TemplateSubstitution, WithoutAnyTemplatePathNothingIsPrinted) {
  // With these three variables unset no template path is found, so neither the console nor the log
  // gets a template line.
  scoped_env a("QL_JT_TEMPLATE_FILE", std::nullopt);
  scoped_env b("QL_JT_TEMPLATE_FILE_HIDDEN", std::nullopt);
  scoped_env c("QL_INST", std::nullopt);
  testing::internal::CaptureStdout();
  substitute_jt_template(2, dir.file("out.jt"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(log(), "");
}

}  // namespace

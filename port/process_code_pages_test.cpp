#include "port/process_code_pages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "port/env.h"

namespace {

// A Windows test runs under the code page it is registered for (QL_TEST_CODE_PAGE), with
// that code page's OEM code page, so that a Wine prefix that kept another code page fails
// the run instead of skipping the cases of its code page.
TEST(CodePagesOfTheRun, AreTheOnesTheTestIsRegisteredFor) {
  const std::optional<port::code_pages> pages = port::process_code_pages();
  if (!pages) GTEST_SKIP() << "POSIX texts are UTF-8";
  const std::optional<std::string> registered = port::get_env("QL_TEST_CODE_PAGE");
  ASSERT_TRUE(registered) << "every Windows test is registered for a code page";
  const std::map<std::string, unsigned> oem_of = {{"1252", 437}, {"932", 932}, {"1251", 866}, {"1253", 737}};
  ASSERT_EQ(oem_of.count(*registered), 1u) << *registered;
  EXPECT_EQ(std::to_string(pages->ansi), *registered);
  EXPECT_EQ(pages->oem, oem_of.at(*registered));
}

}  // namespace

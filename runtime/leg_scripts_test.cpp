#include "runtime/leg_scripts.h"

#include <gtest/gtest.h>

#include "port/code_page.h"
#include "port/path.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::scoped_env;

// The start script is in the "bin" folder under QL_INST, joined by character: an
// installation folder that ends in a letter whose second byte is that of a backslash ("表"
// is 95 5C in code page 932) ends in no separator and gets one.
TEST(LegScriptsTest, TheBinFolderIsJoinedToTheInstallationFolderByCharacter) {
  const std::string sep = port::path_sep_text;
  const std::string hyo = port::utf8_to_narrow("\xE8\xA1\xA8");
  const struct {
    unsigned code_page;  // 0: every code page
    std::string inst;
    inst_join join;
    std::string script;
  } rows[] = {
      {0, "inst", inst_join::separator_if_missing, "inst" + sep + "bin" + sep + "lxreader.cmd"},
      {0, "inst" + sep, inst_join::separator_if_missing, "inst" + sep + "bin" + sep + "lxreader.cmd"},
      {0, "inst" + sep, inst_join::always_separator, "inst" + sep + sep + "bin" + sep + "lxreader.cmd"},
      {932, "inst" + hyo, inst_join::separator_if_missing, "inst" + hyo + sep + "bin" + sep + "lxreader.cmd"},
      {932, "inst" + hyo, inst_join::always_separator, "inst" + hyo + sep + "bin" + sep + "lxreader.cmd"},
  };
  for (const auto& r : rows) {
    if (r.code_page && !testing_support::code_page_applies(r.code_page)) continue;
    SCOPED_TRACE(r.inst);
    scoped_env inst("QL_INST", r.inst);
    EXPECT_EQ(find_program_script("plmimport", "lxreader", r.join), r.script);
  }
}

}  // namespace

/*
 * Checks how parse_invocation finds the role and arguments from a program path or the Windows
 * batch file's "--as" form, and which names count as read scripts.
 */
#include "platform/sim_invocation.h"

#include <gtest/gtest.h>

#include "port/path.h"

namespace {

struct invocation_case {
  std::vector<std::string> words;
  std::string role;
  std::vector<std::string> args;
};

TEST(SimInvocation, TheRoleComesFromTheProgramNameOrFromTheBatchFile) {
  const std::string bin = port::join_path(port::join_path("inst", "bin"), "");
  // Arguments pass on unchanged, quotes included, since only the role is taken from word 0.
  const invocation_case cases[] = {
      {{bin + "3DEXR2024x_GCO.cmd", "\"repo\""}, "3DEXR2024x_GCO", {"\"repo\""}},
      {{bin + "lxwriter.cmd"}, "lxwriter", {}},
      {{"lxwriter"}, "lxwriter", {}},
      {{"C:\\i\\bin\\ql_platform_sim.exe", "--as", "lxwriter", "a.gco", "-o"}, "lxwriter", {"a.gco", "-o"}},
      // "--as" is only the batch file's word when it comes first.
      {{bin + "lxwriter.cmd", "a.gco", "--as", "x"}, "lxwriter", {"a.gco", "--as", "x"}},
  };
  for (const invocation_case& c : cases) {
    const sim_invocation inv = parse_invocation(c.words);
    EXPECT_EQ(inv.role, c.role) << c.words[0];
    EXPECT_EQ(inv.args, c.args) << c.words[0];
  }
}

TEST(SimInvocation, OnlyTheTwelveReleasesAreReadScripts) {
  // Both ends of 2013 to 2024 pass; 2012, 2025, a write script's name and the empty role fail.
  for (const char* role : {"3DEXR2013x_GCO", "3DEXR2019x_GCO", "3DEXR2024x_GCO"}) EXPECT_TRUE(is_read_script_role(role));
  for (const char* role : {"3DEXR2012x_GCO", "3DEXR2025x_GCO", "GCO_3DEXR2024x", "lxwriter", ""})
    EXPECT_FALSE(is_read_script_role(role)) << role;
}

}  // namespace

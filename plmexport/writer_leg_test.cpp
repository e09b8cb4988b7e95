/*
 * Tests the writer leg's option filter and its lxwriter script lookup. Environment variables are
 * set through scoped_env, so each lookup sees only the variables its scope chose.
 */
#include "plmexport/writer_leg.h"

#include <gtest/gtest.h>

#include "port/files.h"
#include "port/path.h"
#include "runtime/progress.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::scoped_env;

TEST(WriterLegTest, OptionFilterClassesCompareWithoutCase) {
  struct c { const char* word; int cls; };
  // Matching ignores case but takes the whole word. large_assy_process_lxf and read_pmi_off only
  // begin with a dropped keyword and pass as 0, as does the empty word.
  const c cases[] = {{"progress_file", 2}, {"PROGRESS_FILE", 2}, {"write_assembly_script", 2}, {"Zpart", 2},
                     {"read_pmi", 1},      {"LARGE_ASSY_PROCESS", 1}, {"large_assy_process", 1},
                     {"autorun", 1},       {"tess_output", 0},    {"large_assy_process_lxf", 0},
                     {"read_pmi_off", 0},  {"", 0}};
  for (const c& k : cases) EXPECT_EQ(filter_writer_option(k.word), k.cls) << k.word;
}

TEST(WriterLegTest, ScriptComesFromQlInstThenQlxLoadLibThenTheProgramsFolder) {
  const char s = port::path_sep;
  const std::string sep(1, s);
  {
    scoped_env i("QL_INST", "inst" + sep);
    // The trailing separator of QL_INST is kept, so two separators stand in a row before bin.
    EXPECT_EQ(find_writer_script("plmexport"), "inst" + sep + sep + "bin" + sep + "lxwriter.cmd");
  }
  // QL_INST stays unset for the rest of the test, so the later lookups fall past it.
  scoped_env i("QL_INST", std::nullopt);
  {
    scoped_env l("QLX_LOAD_LIB", "lib");
    EXPECT_EQ(find_writer_script("plmexport"), "lib" + sep + "lxwriter.cmd");
  }
  scoped_env l("QLX_LOAD_LIB", std::nullopt);
  const std::string cwd = port::current_directory();
  // A relative program path is resolved against the current folder, with the program's own folder
  // part kept.
  EXPECT_EQ(find_writer_script("plmexport"), cwd + sep + "lxwriter.cmd");
  EXPECT_EQ(find_writer_script("tools" + sep + "plmexport"), cwd + sep + "tools" + sep + "lxwriter.cmd");
  // A program started by its full path is found in its own folder.
  EXPECT_EQ(find_writer_script(cwd + sep + "plmexport"), cwd + sep + "lxwriter.cmd");
}

TEST(WriterLegTest, WithoutAProgramPathThereIsNoScriptAndTheWriteStatusRises) {
  g_completion = completion_state{};
  // An empty program path gives an empty script path and raises write_status to 1.
  EXPECT_EQ(find_writer_script(""), "");
  EXPECT_EQ(g_completion.write_status, 1);
  g_completion = completion_state{};
}

}  // namespace

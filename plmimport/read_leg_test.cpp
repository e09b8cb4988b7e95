/*
 * Table-driven checks of the read leg's pure steps: naming the GCO file, filtering the option
 * words for lxreader and finding its script under QL_INST. Each failing row prints its own input.
 */
#include "plmimport/read_leg.h"

#include <gtest/gtest.h>

#include "port/path.h"
#include "runtime/progress.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::scoped_env;

TEST(ImportReadLeg, TheGcoFileIsNamedAfterTheInputInTheTemporaryDirectory) {
  struct name_case {
    const char* temp;
    const char* input;
    char sep;
    const char* gco;
  };
  // The third row shows '/' ending the directory part even when `sep` is '\\'. An empty input
  // still gets ".gco" after the separator.
  const name_case cases[] = {
      {"C:\\Temp", "D:\\jt\\pump.jt", '\\', "C:\\Temp\\pump.jt.gco"},
      {"C:\\Temp", "pump.jt", '\\', "C:\\Temp\\pump.jt.gco"},
      {"C:\\Temp", "D:/jt/pump.jt", '\\', "C:\\Temp\\pump.jt.gco"},
      {"/tmp", "/data/pump.jt", '/', "/tmp/pump.jt.gco"},
      {"/tmp", "", '/', "/tmp/.gco"},
  };
  for (const name_case& c : cases) EXPECT_EQ(gco_file_name(c.temp, c.input, c.sep), c.gco) << c.input;
}

TEST(ImportReadLeg, TheReaderGetsTheOptionsItUnderstands) {
  struct options_case {
    std::vector<std::string> words;
    std::vector<std::string> passed;
  };
  // dim2_pmi follows read_pmi_off too, since it holds "read_pmi", but not READ_PMI. progress_file
  // and show_axis_system are dropped in any case, and a trailing progress_file with no word after
  // it goes alone.
  const options_case cases[] = {
      {{"read_pmi", "read_pmi_off", "x"}, {"read_pmi", "dim2_pmi", "read_pmi_off", "dim2_pmi", "x"}},
      {{"READ_PMI"}, {"READ_PMI"}},
      {{"show_axis_system", "SHOW_AXIS_SYSTEM", "show_axis_system_off"},
       {"show_axis_system_off"}},
      {{"PROGRESS_FILE", "p.log", "a"}, {"a"}},
      {{"a", "progress_file"}, {"a"}},
      {{"plm_connect", "c.xml"}, {"plm_connect", "c.xml"}},
      {{}, {}},
  };
  for (const options_case& c : cases) EXPECT_EQ(reader_options(c.words), c.passed) << testing::PrintToString(c.words);
}

TEST(ImportReadLeg, TheReaderScriptIsFoundUnderQlInstWithOneSeparator) {
  progress_defaults();
  const std::string sep(1, port::path_sep);
  for (const std::string& inst : {std::string("inst"), "inst" + sep}) {
    scoped_env e("QL_INST", inst);
    EXPECT_EQ(find_reader_script("prog"), "inst" + sep + "bin" + sep + "lxreader.cmd");
  }
}

}  // namespace

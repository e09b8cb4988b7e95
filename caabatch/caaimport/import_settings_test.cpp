/*
 * Tests the word scan and the option builder together. options_of puts the program name first,
 * scans, builds with folder "T" and no progress hook, and flattens the parallel lists into
 * "name=value" lines. expected assembles the builder's fixed row order, putting a case's middle
 * rows before the axis rows and its tail after "single_file". The last test checks where the
 * progress hook runs, using statics because the hook must be a plain function pointer.
 */
#include "caabatch/caaimport/import_settings.h"

#include <gtest/gtest.h>

namespace {

using lines = std::vector<std::string>;

// The options as "name=value" lines.
lines options_of(const lines& words_after_program) {
  lines words = {"caaimport"};
  words.insert(words.end(), words_after_program.begin(), words_after_program.end());
  import_settings s;
  scan_import_words(words, s);
  CATListValCATUnicodeString names, values;
  // A null hook keeps the tests from setting the progress variable.
  build_conversion_options(s, words, "T", names, values, nullptr);
  lines out;
  EXPECT_EQ(names.Size(), values.Size());
  // The lists are indexed from 1.
  for (int i = 1; i <= names.Size(); ++i) out.push_back(names[i].text() + "=" + values[i].text());
  return out;
}

const lines fixed_head = {"ZEMA_JT_BREP_QUERIED=True"};
const lines format_rows = {"Output_data_format=3dxml", "SURFACEDISTANCETOLERANCE=0.1", "SURFACEANGULARTOLERANCE=0.5",
                           "3DXML_MODE=True", "Generated_data_directory=T"};
const lines axis_rows = {"Coordsys_in_tess_mode=True", "Convert_axis_system=True", "show_axis_system_off=True"};

// For example, expected("Tessellated", {"read_tess=True"}) gives the BREP_QUERIED row, the
// geometry row, the five format rows, "read_tess=True", the three axis rows and
// "single_file=True".
lines expected(const std::string& geometry, const lines& middle, const lines& tail = {}) {
  lines out = fixed_head;
  out.push_back("Geometry_type=" + geometry);
  out.insert(out.end(), format_rows.begin(), format_rows.end());
  out.insert(out.end(), middle.begin(), middle.end());
  out.insert(out.end(), axis_rows.begin(), axis_rows.end());
  out.push_back("single_file=True");
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

TEST(ImportSettings, ConversionOptionsFollowTheWords) {
  const struct {
    lines words;
    lines options;
  } cases[] = {
      {{"-i", "a.jt", "-o3dxml", "out.3dxml"}, expected("Tessellated_From_Exact", {"read_brep_pref=True"})},
      {{"-i", "a.jt", "-o3dxml", "out.3dxml", "fine_tristrips"}, expected("Tessellated", {"fine_tristrips=True"})},
      {{"-i", "a.jt", "-o", "out.3dxml", "read_tess", "ZEMA_JT_BREP_QUERIED"},
       expected("Tessellated", {"read_brep_pref=True"})},
      {{"-i", "a.jt", "-o", "b", "read_brep_only", "read_tess"}, expected("Tessellated", {"read_tess=True"})},
      {{"-i", "a.jt", "-o", "b", "read_tess", "read_brep_only"},
       expected("Tessellated_From_Exact", {"read_brep_only=True"})},
      {{"-i", "a.jt", "-o", "b", "read_pmi", "no_pmi"}, expected("Tessellated_From_Exact", {"read_brep_pref=True"})},
      {{"-i", "a.jt", "-o", "b", "read_pmi"},
       expected("Tessellated_From_Exact", {"3D_annotations=True", "read_brep_pref=True"})},
      {{"-i", "a.jt", "-o", "b", "write_tess", "cad_prop_map_file", "m.txt", "pmi_color", "red"},
       [] {
         lines l = expected("Tessellated", {"read_brep_pref=True"});
         // Inserting before the last line places the map and colour rows after
         // "show_axis_system_off" and before "single_file", as the builder emits them.
         l.insert(l.end() - 1, {"cad_prop_map_file=m.txt", "pmi_color=red"});
         return l;
       }()},
      // Free words, the input and output by position among them, are handed on too.
      {{"a.jt", "out.3dxml"},
       expected("Tessellated_From_Exact", {"read_brep_pref=True"}, {"argv1=a.jt", "argv2=out.3dxml"})},
      // Words handed on: "debug" and unknown words by their index; the program name never.
      {{"-i", "a.jt", "-o3dxml", "out.3dxml", "debug", "extra"},
       expected("Tessellated_From_Exact", {"read_brep_pref=True"}, {"argv5=debug", "argv6=extra"})},
      // "progress_file" standing last is handed on; a value word taken is not.
      {{"-i", "a.jt", "-o", "b", "confirm", "4", "progress_file"},
       expected("Tessellated_From_Exact", {"read_brep_pref=True"}, {"argv7=progress_file"})},
      // A value keyword standing last without its value is ignored.
      {{"-i", "a.jt", "-o", "b", "pmi_color"}, expected("Tessellated_From_Exact", {"read_brep_pref=True"})},
  };
  // The failing case's words are printed with the mismatch.
  for (const auto& c : cases) EXPECT_EQ(options_of(c.words), c.options) << testing::PrintToString(c.words);
}

TEST(ImportSettings, InputAndOutputComeFromKeywordsOrFromFreeWords) {
  const struct {
    lines words;
    std::string input, output, progress;
    int confirm;
  } cases[] = {
      {{"caaimport", "a.jt", "b.3dxml"}, "a.jt", "b.3dxml", "", -1},
      {{"caaimport", "-o3dxml", "b.3dxml", "-i", "a.jt", "confirm", "4"}, "a.jt", "b.3dxml", "", 4},
      // A keyword's word is never taken by position.
      {{"caaimport", "-o", "b.3dxml", "a.jt"}, "", "b.3dxml", "", -1},
      {{"caaimport", "a.jt", "debug"}, "a.jt", "", "", -1},
      {{"caaimport", "a.jt", "b.3dxml", "progress_file", "p.log", "-i"}, "a.jt", "b.3dxml", "p.log", -1},
      {{"caaimport"}, "", "", "", -1},
  };
  for (const auto& c : cases) {
    import_settings s;
    scan_import_words(c.words, s);
    EXPECT_EQ(s.input.text(), c.input) << testing::PrintToString(c.words);
    EXPECT_EQ(s.output.text(), c.output) << testing::PrintToString(c.words);
    EXPECT_EQ(s.progress.text(), c.progress) << testing::PrintToString(c.words);
    EXPECT_EQ(s.confirm, c.confirm) << testing::PrintToString(c.words);
  }
}

TEST(ImportSettings, TheProgressVariableIsSetJustBeforeTheAxisRow) {
  import_settings s;
  const lines words = {"caaimport", "a.jt", "b.3dxml"};
  scan_import_words(words, s);
  static int names_before = 0;
  // A captureless lambda is needed to convert to the function pointer, so the list and the count
  // are reached through statics.
  static CATListValCATUnicodeString* seen = nullptr;
  CATListValCATUnicodeString names, values;
  seen = &names;
  build_conversion_options(s, words, "T", names, values, [](const import_settings&) { names_before = seen->Size(); });
  // names_before + 1 is the 1-based position of the next name added after the hook ran.
  EXPECT_EQ(names[names_before + 1].text(), "show_axis_system_off");
}

}  // namespace

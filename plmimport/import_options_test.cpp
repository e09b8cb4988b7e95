/*
 * Tests the plmimport option parser through a fixture whose helpers build a command line, call
 * import_parse_options, check its return value and hand back the console text. Some tests parse
 * single word lists directly. Others give run_cases a table of named cases; each case appends
 * options to "plmimport in.jt conn.xml", checks o() and may also expect console text. The checks
 * cover how the connection path is found, which fields parsing resets, reader and write keywords
 * with their case rules and range errors, and how words from a ql_cfile configuration file are
 * read before the command line and handed on by import_option_words.
 */
#include "plmimport/import_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/banner.h"
#include "runtime/progress.h"
#include "tests/support/front_end_tests.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;

// The fixture is tied to translator_options and the global g_options, so each parse writes into
// that global and the checks read it back.
class ImportOptions : public testing_support::option_parser_test<translator_options, g_options> {
 protected:
  // `words` includes the program name and both positional words; `expected_result` is the parser
  // return the base call checks, 1 in the usage and missing-connection cases below.
  std::string parse_words(const std::vector<std::string>& words, int expected_result = 0) {
    return call(import_parse_options, words, expected_result);
  }

  // Parses "plmimport in.jt conn.xml" and `options`; returns the console text.
  std::string parse(const std::vector<std::string>& options) {
    // The second word ends in lowercase ".xml", so every case built here starts with plm_connect
    // already set to "conn.xml".
    std::vector<std::string> words{"plmimport", "in.jt", "conn.xml"};
    words.insert(words.end(), options.begin(), options.end());
    return parse_words(words);
  }

  void run_cases(const std::vector<testing_support::parse_case>& cases) {
    // Hands the base runner this fixture's parse, so every table case gets the fixed three-word
    // prefix.
    option_parser_test::run_cases(cases, [this](const std::vector<std::string>& options) { return parse(options); });
  }
};

TEST_F(ImportOptions, TooFewWordsPrintTheUsage) {
  // Two words are too few: the parser returns 1 and prints both accepted command forms and an
  // example.
  EXPECT_EQ(parse_words({"plmimport", "in.jt"}, 1),
            "  Usage - plmimport <input_file> <dummy_output_file> plm_connect <plm_connection_xml_file> [options] \n"
            "  Usage - plmimport <input_file> <plm_connection_xml_file> [options] \n"
            "  e.g. plmimport C:\\TEMP\\sample.jt dummy plm_connect C:\\TEMP\\plm_connection.xml\n");
}

// The path comes from the last "plm_connect <value>" pair or, failing that, from a second word
// ending in ".xml". Without either, the parser returns 1 and leaves the path unset.
TEST_F(ImportOptions, TheConnectionPathComesFromPlmConnectOrAnXmlSecondWord) {
  struct connection_case {
    std::vector<std::string> words;
    int result;
    std::optional<std::string> path;
  };
  // Traced: "a.xml" is set first, then "PLM_CONNECT b.xml" replaces it, so the keyword matches in
  // any case. "c.XML" fails because the extension match is case sensitive. "plm_connect" as the
  // last word has no value and fails too.
  const connection_case cases[] = {
      {{"plmimport", "in.jt", "c.xml"}, 0, "c.xml"},
      {{"plmimport", "in.jt", "dummy", "plm_connect", "p.conn"}, 0, "p.conn"},
      {{"plmimport", "in.jt", "a.xml", "PLM_CONNECT", "b.xml"}, 0, "b.xml"},
      {{"plmimport", "in.jt", "a.xml", "plm_connect", "b.xml", "plm_connect", "c.xml"}, 0, "c.xml"},
      {{"plmimport", "in.jt", "dummy"}, 1, std::nullopt},
      {{"plmimport", "in.jt", "dummy", "plm_connect"}, 1, std::nullopt},
      {{"plmimport", "in.jt", "c.XML"}, 1, std::nullopt},
  };
  for (const connection_case& c : cases) {
    // Each case is labelled by its last word, which differs across all seven cases.
    SCOPED_TRACE(c.words.back());
    reset();
    parse_words(c.words, c.result);
    EXPECT_EQ(o().plm_connect, c.path);
  }
}

// The fields are set to odd values before parsing to see which ones parsing resets: from,
// axis_label and plm_connect go back to their parse values, while geom_layer keeps 7.
TEST_F(ImportOptions, DefaultsAreThoseOfTheSharedPassWithQuietOff) {
  g_options.plm_connect = "old.xml";
  g_options.axis_label = 0;
  g_options.geom_layer = 7;  // a reader setting keeps its value
  g_options.from = 3;
  parse({});
  EXPECT_EQ(o().quiet, 0);
  EXPECT_EQ(o().from, -1);
  EXPECT_EQ(o().axis_label, 1);
  EXPECT_EQ(o().geom_layer, 7);
  EXPECT_EQ(o().plm_connect, "conn.xml");
  parse({"quiet"});
  EXPECT_EQ(o().quiet, 1);
}

TEST_F(ImportOptions, ReaderSettings) {
  run_cases({
      {"read_pmi_2", {"semantic_pmi", "read_pmi_2"}, [] {
         EXPECT_EQ(o().read_pmi, 1);
         EXPECT_EQ(o().read_pmi_2, 1);
         EXPECT_EQ(o().semantic_pmi, 0);
         EXPECT_EQ(o().dim2_pmi, 1);
       }},
      {"read_pmi_line", {"dim2_pmi", "READ_PMI_LINE"}, [] { EXPECT_EQ(o().read_pmi, 1); EXPECT_EQ(o().dim2_pmi, 0); }},
      {"layers", {"geom_layer", "12", "pmi_layer", "255"},
       [] { EXPECT_EQ(o().geom_layer, 12); EXPECT_EQ(o().pmi_layer, 255); }},
      {"geom_layer out of range", {"geom_layer", "300"}, [] { EXPECT_EQ(o().geom_layer, 1); },
       "Invalid JT geometry layer 300 specified, using default.\n"},
      {"pmi_layer out of range", {"pmi_layer", "0"}, [] { EXPECT_EQ(o().pmi_layer, 2); },
       "Invalid JT pmi layer 0 specified, using default.\n"},
      {"geom_layer as the last word does nothing", {"geom_layer"}, [] { EXPECT_EQ(o().geom_layer, 1); }},
      {"pmi_color", {"pmi_color", "RED"}, [] { EXPECT_EQ(o().pmi_color, 2); }},
      {"pmi_color with another word uses it", {"pmi_color", "read_pmi"},
       [] { EXPECT_EQ(o().pmi_color, 1); EXPECT_EQ(o().read_pmi, 0); }},
      {"facets choose the brep mode", {"brep_only", "coarse_tristrips"},
       [] { EXPECT_EQ(o().brep, 0); EXPECT_EQ(o().coarse_tristrips, 1); }},
      {"bounding_box", {"bounding_box"}, [] { EXPECT_EQ(o().bounding_box, 1); EXPECT_EQ(o().brep, 1); }},
      {"bounding_box_frac in range", {"bb_exclude_frac", "0.25"}, [] { EXPECT_EQ(o().bounding_box_frac, 0.25); }},
      {"bounding_box_frac out of range", {"bounding_box_frac", "1.5"}, [] { EXPECT_EQ(o().bounding_box_frac, 0.0); },
       "Error: Attempt to set Bounding Box Fraction to 1.5, using default.\n"},
      {"bounding_box_tol_mm negative", {"bb_exclude_value_mm", "-2"}, [] { EXPECT_EQ(o().bounding_box_tol_mm, 0.0); },
       "Error: Attempt to set Bounding Box Tolerance(mm) to -2, using default.\n"},
      {"sew_jt_brep_tol too small", {"sew_jt_brep_tol", "0.0000001"},
       [] { EXPECT_EQ(o().sew_jt_brep_tol, -1.01); },
       "Error: Attempt to set jt brep sewing tolerance to 0.0000001, using default.\n"},
      {"sew_jt_brep_tol as the last word does nothing", {"sew_jt_brep_tol"},
       [] { EXPECT_EQ(o().sew_jt_brep_tol, -1.01); }},
      {"pmi_user_text_height", {"pmi_user_text_height", "0"}, [] {},
       "Error: Attempt to set PMI user text height to 0, using default.\n"},
      {"group_sew_tol above", {"group_sew_tol", "0.5"}, [] { EXPECT_EQ(o().group_sew_tol, 0.0001); },
       "Error: group_sew_tol  0.5, (should be less than 0.1) using default.\n"},
      {"group_sew_tol below", {"group_sew_tol", "0"}, [] { EXPECT_EQ(o().group_sew_tol, 0.0001); },
       "Error: group_sew_tol  0, (should ne greater than 0.00000001) using default.\n"},
      {"layer_filter family", {"layer_filter_env", "L1"},
       [] { EXPECT_EQ(o().layer_filter, "L1"); EXPECT_EQ(o().layer_filter_type, 1); }},
      {"layer_filter_visible", {"LAYER_FILTER_VISIBLE", "L2"}, [] { EXPECT_EQ(o().layer_filter_type, 5); }},
      {"layer_filter_print takes no value", {"layer_filter_print", "read_pmi"},
       [] { EXPECT_EQ(o().layer_filter_type, 3); EXPECT_FALSE(o().layer_filter); EXPECT_EQ(o().read_pmi, 1); }},
      {"layer_filter programmatic", {"layer_filter", "L3"}, [] { EXPECT_EQ(o().layer_filter_type, 4); }},
      {"missing texts", {"detail_name"}, [] { EXPECT_FALSE(o().detail_name); },
       "Error - detail_name <value> missing\n"},
      {"opts forms", {"-z", "a.cfg", "OPTS", "b.cfg", "-Z", "c.cfg"}, [] { EXPECT_EQ(o().opts, "b.cfg"); }},
      {"opts missing", {"-config"}, [] {}, "config options file specified with no value\n"},
      {"replace_char", {"replace_char", "#x"}, [] { EXPECT_EQ(o().replace_char, '#'); }},
      {"ngid_names forms", {"NGID_NAMES"}, [] { EXPECT_EQ(o().ngid_names, 0); }},
      {"NGID_names", {"NGID_names"}, [] { EXPECT_EQ(o().ngid_names, 1); }},
      {"print_refsets turns info on", {"noinfo", "no_subnode", "print_refsets"}, [] {
         // print_refsets turns info back on after an earlier noinfo, and subnode reads 1 even
         // though no_subnode came first.
         EXPECT_EQ(g_progress.info, 1);
         EXPECT_EQ(o().print_refsets, 1);
         EXPECT_EQ(o().subnode, 1);
       }},
      {"any case", {"Read_Axis", "Disable_PMI_Assoc"}, [] {
         // Mixed case works for these keywords; Read_Axis also sets read_pmi, and
         // Disable_PMI_Assoc gives dis_pmi_assoc the value 2.
         EXPECT_EQ(o().read_axis, 1);
         EXPECT_EQ(o().read_pmi, 1);
         EXPECT_EQ(o().dis_pmi_assoc, 2);
       }},
      {"lower only", {"GRP_TO_STRUCT", "APPEND_PROGRESS", "x"}, [] { EXPECT_EQ(o().grp_to_struct, 0); }},
      {"test_jt_trvx", {"test_jt_trvx", "texture", "group_and_sew2"}, [] {
         // test_jt_trvx stores 2, not 1, and group_and_sew2 sets group_and_sew to 2.
         EXPECT_EQ(o().test_jt_trvx, 2);
         EXPECT_EQ(o().texture, 1);
         EXPECT_EQ(o().group_and_sew, 2);
       }},
  });
}

// Uppercase keywords are accepted here, and a later on/off keyword replaces an earlier one in
// either direction.
TEST_F(ImportOptions, WriteSettings) {
  run_cases({
      {"on", {"SHOW_AXIS_SYSTEM", "axis_label_off", "ZEMA_FIXUP"}, [] {
         EXPECT_EQ(o().show_axis_system, 1);
         EXPECT_EQ(o().axis_label, 0);
         EXPECT_EQ(o().zema_fixup, 1);
       }},
      {"off again", {"show_axis_system", "show_axis_system_off", "axis_label_off", "AXIS_LABEL"},
       [] { EXPECT_EQ(o().show_axis_system, 0); EXPECT_EQ(o().axis_label, 1); }},
  });
}

TEST_F(ImportOptions, TheConfigurationFileIsReadFirst) {
  // The parser reads the configuration file as ql_cfile.Y5 inside the directory named after
  // "ql_cfile".
  write_file(dir.file("ql_cfile.Y5"), "plm_connect cfg.xml\ngeom_layer 9\nread_pmi\n");
  parse_words({"plmimport", "in.jt", "conn.xml", "ql_cfile", dir.path(), "geom_layer", "4"});
  EXPECT_EQ(config_path, dir.file("ql_cfile.Y5"));
  // The file's plm_connect overrides word 2, while the command line's geom_layer 4 beats the
  // file's 9 because the command line is parsed after the file.
  EXPECT_EQ(o().plm_connect, "cfg.xml");  // word 2 no longer counts
  EXPECT_EQ(o().geom_layer, 4);
  EXPECT_EQ(o().read_pmi, 1);
  // The file's words come first among the words the legs hand on, as options given before
  // the command line's.
  EXPECT_EQ(import_option_words({"plmimport", "in.jt", "conn.xml", "ql_cfile", dir.path(), "geom_layer", "4"}).joined(),
            (std::vector<std::string>{"plm_connect", "cfg.xml", "geom_layer", "9", "read_pmi", "ql_cfile", dir.path(),
                                      "geom_layer", "4"}));
}

TEST_F(ImportOptions, OnlyWordTwoOfTheCommandLineNamesTheConnectionFile) {
  // A configuration line of two words gives two arguments; its second holds "xml", yet
  // no word of the file has a position.
  write_file(dir.file("ql_cfile.Y5"), "classify noinfo progress_xml\n");
  // QL_CFILE in the environment gives the configuration directory without a ql_cfile keyword.
  scoped_env cfile("QL_CFILE", dir.path());
  parse_words({"plmimport", "in.jt", "conn.xml"});
  EXPECT_EQ(o().plm_connect, "conn.xml");
  // A line splits into its first word and the rest as one argument, so "noinfo progress_xml" stays
  // whole.
  EXPECT_EQ(g_options.config_words, (std::vector<std::string>{"classify", "noinfo progress_xml"}));
  EXPECT_EQ(import_option_words({"plmimport", "in.jt", "conn.xml"}).joined(), g_options.config_words);
  // The file cannot supply the connection by position, so a non-XML second word still fails.
  parse_words({"plmimport", "in.jt", "dummy"}, 1);
}

// The file's words and the command line's are two lists: a value keyword at the file's
// end has no value, never the command line's first word, and is not handed on.
TEST_F(ImportOptions, AValueKeywordAtTheFilesEndHasNoValue) {
  const struct {
    const char* last_line;
  } cases[] = {{"progress_file"}, {"plm_connect"}, {"geom_layer"}, {"mask"}, {"entity_colour 1 2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last_line);
    write_file(dir.file("ql_cfile.Y5"), std::string("read_pmi\n") + c.last_line + "\n");
    scoped_env cfile("QL_CFILE", dir.path());
    // Every case uses the same command line, so any value the file's last keyword wrongly took
    // would show up as a changed quiet or geom_layer.
    const std::vector<std::string> args = {"plmimport", "in.jt", "conn.xml", "quiet", "geom_layer", "4"};
    parse_words(args);
    EXPECT_EQ(o().plm_connect, "conn.xml");
    EXPECT_EQ(o().quiet, 1);
    EXPECT_EQ(o().geom_layer, 4);
    const option_word_lists words = import_option_words(args);
    // command_line holds only the words after the two positional ones.
    EXPECT_EQ(words.command_line, (std::vector<std::string>{"quiet", "geom_layer", "4"}));
    std::vector<std::string> config = {"read_pmi"};
    // "entity_colour 1 2" splits into the keyword and "1 2", so the value stays in the list after
    // read_pmi and only the keyword is dropped.
    if (std::string(c.last_line) == "entity_colour 1 2") config.push_back("1 2");
    EXPECT_EQ(words.config, config);
  }
}

}  // namespace

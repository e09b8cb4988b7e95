/*
 * Checks plmexport's option parser by parsing the fixed words "plmexport in.xml -o out.jt"
 * followed by test options. Each case then compares g_options, the progress switches, the display
 * settings, the mask file and the configuration path with what its words should set. parse builds
 * the word list and returns the printed text. run_cases passes each named case through parse, runs
 * the lambda of checks and compares any expected printed text. The tests cover keyword forms,
 * prefix and contained-text families, taken, rejected and missing values, channel switches, and
 * the configuration file read before the command line.
 */
#include "plmexport/export_options.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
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

class ExportOptions : public testing_support::option_parser_test<translator_options, g_options> {
 protected:
  // Parses "plmexport in.xml -o out.jt" and `options`; returns the console text.
  std::string parse(const std::vector<std::string>& options, int expected_result = 0) {
    // The four fixed words fill positions 0 to 3, so the test options start at word 4, the first
    // word the parser treats as an option.
    std::vector<std::string> words{"plmexport", "in.xml", "-o", "out.jt"};
    words.insert(words.end(), options.begin(), options.end());
    return call(export_parse_options, words, expected_result);
  }

  void run_cases(const std::vector<testing_support::parse_case>& cases) {
    // Each case's option words go through this fixture's parse, so every case starts from the same
    // four fixed words.
    option_parser_test::run_cases(cases, [this](const std::vector<std::string>& options) { return parse(options); });
  }
};

TEST_F(ExportOptions, TooFewWordsPrintTheUsageAndSetNothing) {
  g_options.quiet = 0;
  // Three words are one short of the four needed, so the parser prints the usage, returns 1 and
  // resets nothing. quiet staying 0 shows no reset happened, since the defaults set it to 1.
  char a[] = "plmexport", b[] = "in.xml", c[] = "-o";
  char* argv[] = {a, b, c};
  testing::internal::CaptureStdout();
  EXPECT_EQ(export_parse_options(3, argv, mask_file, config_path), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  Usage - plmexport <xml_file> -o <output file> [options] \n"
            "  e.g. plmexport C:\\TEMP\\sample.xml -o C:\\TEMP\\out.jt\n");
  EXPECT_EQ(g_options.quiet, 0);
}

TEST_F(ExportOptions, TheFixedWordsAloneResetEverySettingButTheLoadValues) {
  // Each value below is set away from its default so that a parse with no options must reset it.
  // fixup_face is a load value, so its 0 survives; the progress path is kept as well.
  g_options.from = 5;
  g_options.search_path = "old";
  g_options.fixup_face = 0;
  g_progress.header = g_progress.info = 0;
  g_progress.debug = g_progress.classify = g_progress.progress_xml = g_progress.append = 1;
  g_progress.progress_bar = 11;
  g_progress.xml_section = 3;
  g_progress.path = "kept.log";
  g_completion.read_status = 7;
  g_completion.write_status = 3;
  g_display.viewer = 1;
  mask_file = "old.msk";
  config_path = "old.cfg";

  EXPECT_EQ(parse({}), "");
  EXPECT_EQ(o().from, -1);
  EXPECT_FALSE(o().search_path);
  EXPECT_EQ(o().fixup_face, 0);
  EXPECT_EQ(o().quiet, 1);
  EXPECT_EQ(o().writeents, 1);
  // These eight channels default to on, so they sum to 8; the seven in the next sum default to
  // off, so they sum to 0.
  EXPECT_EQ(g_progress.header + g_progress.footer + g_progress.errors + g_progress.warnings + g_progress.info +
                g_progress.options + g_progress.readents + g_progress.screenprint,
            8);
  EXPECT_EQ(g_progress.debug + g_progress.classify + g_progress.progress_xml + g_progress.append +
                g_progress.progress_bar + g_progress.xml_section + g_progress.last_shown,
            0);
  EXPECT_EQ(g_progress.path, "kept.log");
  EXPECT_EQ(g_completion.read_status, 0);
  EXPECT_EQ(g_completion.write_status, 0);
  EXPECT_EQ(g_display.viewer, 0);
  // mask_file is emptied by the parse, and with no configuration file read config_path stays
  // empty.
  EXPECT_EQ(mask_file, "");
  EXPECT_FALSE(config_path);
}

TEST_F(ExportOptions, KeywordsMatchInTheirOwnForms) {
  // A keyword matches only in the forms its row lists: lower case, capitals, any case, or one
  // exact spelling. From and -V match nothing, and verbose is read by two passes, setting verbose
  // and clearing quiet.
  run_cases({
      {"capital form", {"FROM", "5", "TO", "9"}, [] { EXPECT_EQ(o().from, 5); EXPECT_EQ(o().to, 9); }},
      {"mixed case is no form", {"From", "5"}, [] { EXPECT_EQ(o().from, -1); }},
      {"listed forms", {"-mF", "a.msk", "MASK", "b.msk", "-MF", "c.msk"}, [] {}},
      {"lower only", {"ASSEMBLY_INFO_FILE", "x", "NO_EXPLODED_VIEWS"},
       [] { EXPECT_FALSE(o().assembly_info_file); EXPECT_EQ(o().no_exploded_views, 0); }},
      {"any case", {"Dev_Debug", "OffDitto"}, [] { EXPECT_EQ(o().dev_debug, 1); EXPECT_EQ(o().off_ditto, 1); }},
      {"-v has no capital form", {"-V"}, [] { EXPECT_EQ(o().verbose, 0); EXPECT_EQ(o().quiet, 1); }},
      {"-v", {"-v"}, [] { EXPECT_EQ(o().verbose, 1); EXPECT_EQ(o().quiet, 0); }},
      {"verbose acts in two passes", {"verbose"}, [] { EXPECT_EQ(o().verbose, 1); EXPECT_EQ(o().quiet, 0); }},
      {"this form only", {"VALIDATE_XT", "la_unique_parts_off"},
       [] { EXPECT_EQ(o().validate_XT, 0); EXPECT_EQ(o().LA_unique_parts_off, 0); }},
      {"validate_XT", {"noinfo", "nowriteents", "validate_XT"}, [] {
         // validate_XT turns writeents and info back on after nowriteents and noinfo turned them
         // off.
         EXPECT_EQ(o().validate_XT, 1);
         EXPECT_EQ(o().writeents, 1);
         EXPECT_EQ(g_progress.info, 1);
       }},
      {"read settings in capitals", {"READ_PMI", "DISABLE_AXES"},
       [] { EXPECT_EQ(o().read_pmi, 1); EXPECT_EQ(o().disable_axes, 1); }},
      {"second writer chain is lower case", {"WASH_GRP_VIS", "Inherit_Parent_Hidestate_OFF"},
       [] { EXPECT_EQ(o().wash_grp_vis, 0); }},
      {"any case in the second writer chain", {"inherit_parent_HIDESTATE"}, [] { EXPECT_EQ(o().wash_grp_vis, 1); }},
      {"check_tol: capitals in the first pass, any case in the third", {"Check_Tol", "0.5"},
       [] { EXPECT_EQ(o().check_tol, -1.0); EXPECT_EQ(o().ps_check_tol, 1); }},
      {"check_tol in both passes", {"check_tol", "0.5"},
       [] { EXPECT_EQ(o().check_tol, 0.5); EXPECT_EQ(o().ps_check_tol, 1); }},
      {"channel keywords in capitals", {"NOHEADER", "NOINFO"},
       [] { EXPECT_EQ(g_progress.header, 0); EXPECT_EQ(g_progress.info, 0); }},
      {"the configuration keyword has no other meaning", {"ql_cfile", "nowhere", "QL_CFILE"}, [] {}},
  });
  // Of the three mask spellings, the value kept is MASK's b.msk, so -MF, which comes after it,
  // does not set the mask file.
  reset();
  parse({"-mF", "a.msk", "MASK", "b.msk", "-MF", "c.msk"});
  EXPECT_EQ(mask_file, "b.msk");
}

TEST_F(ExportOptions, FamiliesMatchByPrefixOrContainedTextAndThenByMember) {
  // Families match by prefix or contained text and then by member. Some words act in two passes:
  // use_parts clears delete_parts after overwrite and also sets use_parts.
  run_cases({
      {"mprops members", {"mprops", "mprops_tol", "0.5"},
       [] { EXPECT_EQ(o().mprops, 11295); EXPECT_EQ(o().mprops_tol, 0.5); }},
      {"mprops_off", {"mprops", "mprops_off"}, [] { EXPECT_EQ(o().mprops, 0); }},
      {"smart_sketch", {"smart_sketch"}, [] { EXPECT_EQ(o().smart, 1); EXPECT_EQ(o().smart_sketch, 1); }},
      {"assoc members", {"assoc", "pt_assoc"}, [] { EXPECT_EQ(o().assoc, 0); EXPECT_EQ(o().pt_assoc, 1); }},
      {"non_assoc", {"assoc", "non_assoc", "pmi_assoc_inst"},
       [] { EXPECT_EQ(o().assoc, 25497); EXPECT_EQ(o().pmi_assoc_inst, 1); }},
      {"stroked PMI", {"write_stroked_pmi"}, [] { EXPECT_EQ(o().pp_pmi, 1); EXPECT_EQ(o().stroke_pmi, 1); }},
      {"non stroked PMI in capitals", {"write_stroked_pmi", "WRITE_NON_STROKED_PMI"},
       [] { EXPECT_EQ(o().pp_pmi, 0); EXPECT_EQ(o().stroke_pmi, 0); }},
      {"contained", {"CONTAINED", "uncontained"}, [] { EXPECT_EQ(o().concat_assy, 0); }},
      {"_parts acts in two passes", {"overwrite", "use_parts"},
       [] { EXPECT_EQ(o().delete_parts, 0); EXPECT_EQ(o().use_parts, 1); }},
      {"components", {"components", "C1"},
       [] { EXPECT_EQ(o().component, 2); EXPECT_EQ(o().component_name, "C1"); }},
      {"print_mask_layer", {"print_mask_layer"}, [] { EXPECT_EQ(g_display.print_mask, 2); }},
      {"tag_ members in any case", {"tag_ALL_holes"},
       [] { EXPECT_EQ(o().tag_holes, 3); EXPECT_EQ(o().remove_features, 1); }},
      {"TAG_ family", {"TAG_HOLES_XML"}, [] { EXPECT_EQ(o().tag_holes, 2); }},
      {"simplify_solids", {"simplify_solids", "5"}, [] {
         // With simplify_solids 5, faces and edges are both turned on. The face tolerance takes 5
         // and the edge tolerance is 0.5; in the next case 20 is out of range and leaves the face
         // tolerance at -1.
         EXPECT_EQ(o().simplify_faces, 1);
         EXPECT_EQ(o().simplify_edges, 1);
         EXPECT_EQ(o().simp_faces_tol, 5.0);
         EXPECT_EQ(o().simp_edges_tol, 0.5);
       }},
      {"simplify tolerance out of range", {"simplify_faces_srev", "20"},
       [] { EXPECT_EQ(o().simplify_faces, 3); EXPECT_EQ(o().simp_faces_tol, -1.0); }},
      {"remove_groups_with_axis_systems acts in two passes", {"remove_groups_with_axis_systems"}, [] {
         // One word sets its own switch and also sets the read setting
         // dont_add_axis_systems_to_groups to 2, which removes groups that hold only axis systems.
         EXPECT_EQ(o().remove_groups_with_axis_systems, 1);
         EXPECT_EQ(o().dont_add_axis_systems_to_groups, 2);
       }},
      {"map_font members", {"map_font_stroked", "f.txt"},
       [] { EXPECT_EQ(o().map_font_stroked, "f.txt"); EXPECT_EQ(o().map_font, 0); }},
      {"map_font family", {"MAPFONT_x", "mapfig2"}, [] { EXPECT_EQ(o().map_font, 1); EXPECT_EQ(o().map_fig, 1); }},
      {"view_ members", {"view_calc_ON", "VIEW_AXIS_TOL_DEFAULT"},
       [] { EXPECT_EQ(o().view_calcs, 2); EXPECT_EQ(o().view_axis_tol, 0.005); }},
      {"pmi_ is lower case, its assoc members any case", {"PMI_scale", "pmi_ASSOC_INST"},
       [] { EXPECT_EQ(o().pmi_scale, 0); EXPECT_EQ(o().pmi_assoc_inst, 1); }},
      {"pmi_attr_width", {"pmi_attr_width", "80"},
       [] { EXPECT_EQ(o().pmi_attr_width, 80); EXPECT_EQ(o().pmi_attr_split, 1); }},
      {"as_ members", {"as_out_dir", "d", "as_other", "x"},
       [] { EXPECT_EQ(o().as_out_dir, "d"); EXPECT_FALSE(o().as_command); }},
      {"switch pairs", {"disable_axes", "enable_axes", "disable_points", "DISABLE_POINTS_OFF", "dont_read_views"},
       [] { EXPECT_EQ(o().disable_axes, 0); EXPECT_EQ(o().disable_points, 0); EXPECT_EQ(o().read_views, 0); }},
      {"spec_tree turns body_names off", {"body_names", "spec_tree"},
       [] { EXPECT_EQ(o().body_names, 0); EXPECT_EQ(o().spec_tree, 1); }},
  });
}

TEST_F(ExportOptions, PrefixAndContainsFamiliesHaveTheirCapitalForms) {
  // Prefix and contained-text families also match in capitals. COMPONENTS with no name word prints
  // its message without a line end and leaves component at 0.
  run_cases({
      {"MPROPS", {"MPROPS"}, [] { EXPECT_EQ(o().mprops, 11295); }},
      {"MPROPS_OFF and MPROPS_TOL", {"mprops", "MPROPS_OFF", "MPROPS_TOL", "0.25"},
       [] { EXPECT_EQ(o().mprops, 0); EXPECT_EQ(o().mprops_tol, 0.25); }},
      {"SMART", {"SMART"}, [] { EXPECT_EQ(o().smart, 1); EXPECT_EQ(o().smart_sketch, 0); }},
      {"SMART_SKETCH", {"SMART_SKETCH"}, [] { EXPECT_EQ(o().smart, 1); EXPECT_EQ(o().smart_sketch, 1); }},
      {"ASSOC and PT_ASSOC", {"ASSOC", "PT_ASSOC"}, [] { EXPECT_EQ(o().assoc, 0); EXPECT_EQ(o().pt_assoc, 1); }},
      {"NON_ASSOC", {"assoc", "NON_ASSOC"}, [] { EXPECT_EQ(o().assoc, 25497); }},
      {"COMPONENT", {"COMPONENT", "C1"},
       [] { EXPECT_EQ(o().component, 1); EXPECT_EQ(o().component_name, "C1"); }},
      {"COMPONENTS", {"COMPONENTS", "C2"},
       [] { EXPECT_EQ(o().component, 2); EXPECT_EQ(o().component_name, "C2"); }},
      {"COMPONENTS without a name", {"COMPONENTS"}, [] { EXPECT_EQ(o().component, 0); },
       "COMPONENTS command line argument specified with no name - ignored"},
      {"PRINT_MASK", {"PRINT_MASK"}, [] { EXPECT_EQ(g_display.print_mask, 1); }},
      {"PRINT_MASK_LAYER", {"PRINT_MASK_LAYER"}, [] { EXPECT_EQ(g_display.print_mask, 2); }},
      {"SIMPLIFY_SOLIDS", {"SIMPLIFY_SOLIDS", "5"}, [] {
         // SIMPLIFY_SOLIDS behaves as the lower-case form: faces and edges on, edge tolerance 0.5.
         EXPECT_EQ(o().simplify_faces, 1);
         EXPECT_EQ(o().simplify_edges, 1);
         EXPECT_EQ(o().simp_edges_tol, 0.5);
       }},
      {"SIMPLIFY_FACES_CADDS and SIMPLIFY_DIAGS", {"SIMPLIFY_FACES_CADDS", "SIMPLIFY_DIAGS"},
       [] { EXPECT_EQ(o().simplify_faces, 2); EXPECT_EQ(o().simplify_diags, 1); }},
      {"AS_OUT_DIR", {"AS_OUT_DIR", "d", "AS_COMMAND", "c"},
       [] { EXPECT_EQ(o().as_out_dir, "d"); EXPECT_EQ(o().as_command, "c"); }},
      {"STRIP_VAL and STRIP_VOIDS", {"STRIP_VAL", "2.5", "STRIP_VOIDS"},
       [] { EXPECT_EQ(o().strip_val, 2.5); EXPECT_EQ(o().strip_voids, 1); }},
      // A word holding the keyword ends the chain before the map_font family, in either form.
      {"STROKE_DEBUG", {"MAP_FONT_STROKE_DEBUG", "map_font_stroke_debug"}, [] { EXPECT_EQ(o().map_font, 0); }},
      {"mixed case is no form", {"Mprops", "Smart", "Assoc", "Print_Mask", "Strip_Voids", "As_Out_Dir", "x"}, [] {
         // Mixed-case spellings match neither the lower-case nor the capital form, so every family
         // keeps its reset value; assoc's reset value is 25497.
         EXPECT_EQ(o().mprops, 0);
         EXPECT_EQ(o().smart, 0);
         EXPECT_EQ(o().assoc, 25497);
         EXPECT_EQ(g_display.print_mask, 0);
         EXPECT_EQ(o().strip_voids, 0);
         EXPECT_FALSE(o().as_out_dir);
       }},
      {"a lower-only family keeps its one form", {"REMOVE_FEATURES"}, [] { EXPECT_EQ(o().remove_features, 0); }},
  });
}

TEST_F(ExportOptions, ValuesAreTakenRejectedKeptOrMissing) {
  const double inf = HUGE_VAL;
  // A rejected value is printed as an error and then examined as a keyword, so scale draft still
  // sets draft to 2. A word taken as a value, such as the noshow after write_assembly_script, is
  // not examined. confirm with 0 or with no value ends at 1. An inline value follows an equals
  // sign, but zpart=ab is too short to carry one, so Z1 is taken. Percent directives in values
  // stay plain text.
  run_cases({
      {"units word", {"units", "inches"}, [] { EXPECT_EQ(o().units, 25.4); }},
      {"units number", {"UNIT", "2.5"}, [] { EXPECT_EQ(o().units, 2.5); }},
      {"units rejected", {"units", "0"}, [] { EXPECT_EQ(o().units, 1.0); }, "Error - Units value invalid - 0\n"},
      {"units missing", {"units"}, [] {}, "Error - Units option specified but no value supplied\n", 1},
      {"from rejected", {"from", "-5"}, [] { EXPECT_EQ(o().from, -1); }, "Error - FROM parameter invalid - -5\n"},
      {"a rejected value is examined as a keyword", {"scale", "draft"},
       [] { EXPECT_EQ(o().scale, 1000.0); EXPECT_EQ(o().draft, 2); }, "Error - Scale value invalid - draft\n"},
      {"missing values that set the read status",
       {"view_axis_tol"}, [] {}, "Error - view_axis_tol option specified but no value supplied\n", 1},
      {"missing value without a status", {"search_path"}, [] {}, "  No search path given\n"},
      {"missing value without a line end", {"subassy"}, [] {},
       "SUBASSY command line argument specified with no name - ignored"},
      {"confirm last", {"confirm"}, [] { EXPECT_EQ(o().confirm, 1); }},
      {"confirm 0", {"confirm", "0"}, [] { EXPECT_EQ(o().confirm, 1); }},
      {"confirm 7", {"confirm", "7"}, [] { EXPECT_EQ(o().confirm, 7); }},
      {"the channel chain tests the value word", {"confirm", "noheader"},
       [] { EXPECT_EQ(o().confirm, 1); EXPECT_EQ(g_progress.header, 0); }},
      {"a value word that is a keyword of another pass", {"mask", "read_pmi"}, [] { EXPECT_EQ(o().read_pmi, 1); }},
      {"max_nerr last", {"max_nerr"}, [] { EXPECT_EQ(o().max_nerr, 50); }},
      {"entity colour", {"entity_colour", "1", "2", "3"},
       [] { EXPECT_EQ(o().entity_colour, (std::array<int, 3>{1, 2, 3})); }},
      {"entity colour needs three words", {"entity_color", "1", "2"},
       [] { EXPECT_EQ(o().entity_colour[0], -1); },
       "ENTITY_COLOUR command line argument specified requires 3 integer args [0-255] - ignored"},
      {"inline value", {"write_assembly_script=C:\\a\\b.bat"},
       [] { EXPECT_EQ(o().write_assembly_script, "C:\\a\\b.bat"); }},
      {"next word as value is skipped", {"write_assembly_script", "noshow"},
       [] { EXPECT_EQ(o().write_assembly_script, "noshow"); EXPECT_EQ(o().noshow, 0); }},
      {"three letters after the separator", {"part_naming=abc"}, [] { EXPECT_EQ(o().part_naming, "abc"); }},
      {"a short carrying word takes the next word", {"zpart=ab", "Z1"}, [] { EXPECT_EQ(o().zpart, "Z1"); }},
      {"kept value is examined as a keyword", {"print_face", "verbose"},
       [] { EXPECT_EQ(o().print_face, 0); EXPECT_EQ(o().verbose, 1); }},
      {"kept value missing", {"split_master_geom"}, [] { EXPECT_EQ(o().split_master_geom, -1); },
       "split_master_geom specified with no value\n"},
      {"kept value rejected", {"data_source", "12345678901234567890"}, [] {}, "data_source specified ls too long\n"},
      {"pmi_if_level above 2", {"pmi_if_level", "5"}, [] { EXPECT_EQ(o().pmi_if_level, 2); },
       "PMI fidelity levels above 2 are not yet supported. Fidelity level set to 2\n"},
      {"pmi_if_level without a value", {"pmi_if_level"}, [] { EXPECT_EQ(o().pmi_if_level, 1); },
       "pmi_if_level specified without a valid value - level 1 used\n"},
      {"jtver version", {"jtver", "10"}, [] { EXPECT_EQ(o().jtversion, 100); }},
      {"jtver tenths", {"JTVERSION", "95"}, [] { EXPECT_EQ(o().jtversion, 95); }},
      {"jtver invalid", {"jtver", "5"}, [] { EXPECT_EQ(o().jtversion, 0); }, " INVALID JT version supplied - ignored"},
      {"output_units checks only", {"output_units", "yards"}, [] { EXPECT_EQ(o().units, 1.0); }},
      {"output_units invalid", {"output_unit", "furlong"}, [] {}, "Error - Units value invalid - furlong\n"},
      {"promote count", {"promote_just_first_part_detail", "3"},
       [] { EXPECT_EQ(o().promote_just_first_part_detail, 3); }},
      {"progress file and channel", {"progress_file", "nooptions"},
       [] { EXPECT_EQ(g_progress.path, "nooptions"); EXPECT_EQ(g_progress.options, 0); }},
      {"append progress file", {"append_progress_file", "p.log"},
       [] { EXPECT_EQ(g_progress.path, "p.log"); EXPECT_EQ(g_progress.append, 1); }},
      {"directives in values stay text", {"env_file", "%s%n", "units", "%d%n"},
       [] { EXPECT_EQ(o().env_file, "%s%n"); }, "Error - Units value invalid - %d%n\n"},
      {"numbers out of range", {"from", "99999999999", "units", "1e999", "set_face_closure_tol", "1e300"}, [inf] {
         // Numbers beyond their type's range end at the type's limit: from becomes INT_MAX, units
         // becomes HUGE_VAL for 1e999, and 1e300 exceeds float, so the face closure tolerance
         // becomes infinite.
         EXPECT_EQ(o().from, INT_MAX);
         EXPECT_EQ(o().units, inf);
         EXPECT_TRUE(std::isinf(o().set_face_closure_tol));
       }},
  });
}

TEST_F(ExportOptions, ChannelKeywordsSetTheProgressSwitches) {
  run_cases({
      {"noprogress", {"noprogress"}, [] {
         // noprogress turns all nine switches off, writeents included.
         EXPECT_EQ(g_progress.header + g_progress.footer + g_progress.errors + g_progress.options + g_progress.debug +
                       g_progress.readents + g_progress.warnings + g_progress.info + o().writeents,
                   0);
       }},
      {"summary", {"noprogress", "debug", "summary"}, [] {
         // summary after noprogress and debug turns back on only header, footer, errors and
         // options, so debug and the rest stay off.
         EXPECT_EQ(g_progress.header + g_progress.footer + g_progress.errors + g_progress.options, 4);
         EXPECT_EQ(g_progress.debug + g_progress.readents + g_progress.warnings + g_progress.info + o().writeents, 0);
       }},
      {"pairs", {"classify", "progress_xml", "noscreenprint", "noreadents", "no_ent_messages", "ent_messages"}, [] {
         // classify and progress_xml turn their switches on, noscreenprint turns screenprint off,
         // and ent_messages after no_ent_messages leaves writeents on.
         EXPECT_EQ(g_progress.classify, 1);
         EXPECT_EQ(g_progress.progress_xml, 1);
         EXPECT_EQ(g_progress.screenprint, 0);
         EXPECT_EQ(g_progress.readents, 1);
         EXPECT_EQ(o().writeents, 1);
       }},
      {"progress bar", {"progress_bar_wr"}, [] { EXPECT_EQ(g_progress.progress_bar, 21); }},
  });
}

TEST_F(ExportOptions, TheConfigurationFileIsReadFirstAndTheCommandLineWins) {
  const std::string cfile = dir.file("ql_cfile.YA");
  // The file has a comment line starting with "*", settings the command line overrides, a mask
  // value the command line does not give, an invalid from value, and its own ql_cfile line.
  write_file(cfile, "* settings of the site\nnowarnings\nunits inches\nmask site.msk\nfrom -3\nql_cfile other\n");

  // ql_cfile given a folder reads ql_cfile.YA inside it. The command line's warnings and units mm
  // win over the file, while the file's mask stays. The file's invalid from -3 is still reported,
  // and its own ql_cfile line does not move config_path away from this file.
  EXPECT_EQ(parse({"ql_cfile", dir.path(), "warnings", "units", "mm"}), "Error - FROM parameter invalid - -3\n");
  EXPECT_EQ(config_path, cfile);
  EXPECT_EQ(g_progress.warnings, 1);
  EXPECT_EQ(g_options.units, 1.0);
  EXPECT_EQ(mask_file, "site.msk");
  EXPECT_EQ(g_progress.last_shown, 1);

  reset();
  scoped_env by_variable("QL_CFILE", cfile);
  // QL_CFILE with no value takes the file from the variable. With no command-line overrides, the
  // file's nowarnings and units inches hold, giving warnings 0 and units 25.4.
  parse({"QL_CFILE"});
  EXPECT_EQ(config_path, cfile);
  EXPECT_EQ(g_progress.warnings, 0);
  EXPECT_EQ(g_options.units, 25.4);

  reset();
  // The variable is still set here, so when the named file is missing, config_path ends at the
  // file the variable names.
  parse({"ql_cfile", dir.file("missing")});
  EXPECT_EQ(config_path, cfile);
}

TEST_F(ExportOptions, WithoutAConfigurationFileNoneIsNamed) {
  // The variable names a missing file and no keyword is given, so no configuration file is read.
  // config_path stays empty and last_shown ends at 0, not the 1 the parse set at its start.
  scoped_env none("QL_CFILE", dir.file("missing"));
  parse({"warnings"});
  EXPECT_FALSE(config_path);
  EXPECT_EQ(g_progress.last_shown, 0);
}

}  // namespace

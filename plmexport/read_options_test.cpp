/*
 * Tests read_options_text, which builds the read-options file's text from the shared g_options and
 * a command line. Each test first resets g_options with export_option_defaults. Tests that change
 * it reset it again at the end, so later tests start from the defaults. The expected texts all
 * begin with the same header block, and each test compares either the whole text or chosen runs of
 * neighbouring lines.
 */
#include "plmexport/read_options.h"

#include <gtest/gtest.h>

#include "plmexport/export_options.h"

namespace {

// The opening lines every read-options text starts with here: two comment lines marked by '!',
// then the export_system keyword with its value JT on the line after it.
const char* const header =
    "! This is default options file for V6 ZEMA JT Exporter\n"
    "!(lines starting with '!' are comments)\n"
    "export_system\n"
    "JT\n";

TEST(ReadOptionsTest, DefaultsGiveTheFortyFiveRowsInTheirOrder) {
  export_option_defaults();
  // With only the defaults set, each row is a keyword on its own line. A numeric value such as
  // promote_just_first_part_detail's 1 takes the line right after its keyword.
  EXPECT_EQ(read_options_text({"plmexport", "p.xml", "-o", "out.jt"}),
            std::string(header) +
                "enable_points\nenable_wireframe\nenable_surfaces\nenable_solids\nenable_axes\n"
                "reduce_nurbs_off\nread_tess_off\nread_pmi_off\nread_axis_planes_off\nfill_pmi_text\n"
                "read_captures\ndont_read_views\nread_geometry_off\nread_torus_off\nread_cylinder_off\n"
                "read_cone_off\nread_conics_off\nbody_names_off\nspec_tree_off\nattr_on\n"
                "show_unbounded_planes\nshow_capture_geom\npromote_first_node_pmi\n"
                "promote_just_first_part_detail\n1\n"
                "promote_just_first_part_construction_geometry_on\nstruct_read_catshapes\n"
                "wash_down_view_vis_off\nnew_captures\nempty_view_off\nfirst_3dshape_off\n"
                "infinite_bodies\nbody_structure\nbody_structure_part_promote\n"
                "remove_groups_with_axis_systems_off\n");
}

TEST(ReadOptionsTest, SetValuesAndTextsFollowTheirKeywords) {
  export_option_defaults();
  translator_options& o = g_options;
  o.disable_points = 1;
  o.noshow = 1;
  o.read_axis = "AXIS*";
  o.fsol2 = 1;
  o.struct_read = 1;
  o.write_assembly_script = "C:\\a b\\asm.bat";
  o.promote_just_first_part_detail = 0;
  o.dont_add_axis_systems_to_groups = 2;
  o.export_system = "JT";
  o.geometrypathestable_off = 1;
  const std::string text = read_options_text({"plmexport", "p.xml", "-o", "out.jt"});
  // Each part is a run of neighbouring lines, so it checks both the changed keyword and where it
  // lands. Setting disable_points gives disable_points where the defaults give enable_points.
  // promote_just_first_part_detail 0 gives its _off form, and dont_add_axis_systems_to_groups 2
  // drops the _off of remove_groups_with_axis_systems. Text values follow their keyword unchanged,
  // spaces and backslashes included.
  for (const char* part : {"disable_points\n", "reduce_nurbs_off\nnoshow\nread_tess_off\n",
                           "read_pmi_off\nread_axis\nAXIS*\nread_axis_planes_off\n",
                           "spec_tree_off\nfsol2\nstruct_read\nwrite_assembly_script\nC:\\a b\\asm.bat\nattr_on\n",
                           "promote_just_first_part_detail_off\n",
                           "remove_groups_with_axis_systems\nexport_system\nJT\ngeometrypathestable_off\n"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  // Restores the defaults so the fields set above do not reach later tests.
  export_option_defaults();
}

TEST(ReadOptionsTest, LargeAssemblyModePassesTheWordsFromTheOutputPathOn) {
  export_option_defaults();
  // Large assembly mode 0 gives another form of text: after the header come the output path and
  // the command-line words after it, one per line, and none of the option rows.
  g_options.large_assembly_mode = 0;
  EXPECT_EQ(read_options_text({"plmexport", "p.xml", "-o", "D:\\out\\asm.jt", "large_assy_process", "verbose"}),
            std::string(header) + "D:\\out\\asm.jt\nlarge_assy_process\nverbose\n");
  export_option_defaults();
}

// The configuration file's words stand between the output path and the command line's
// words, where they would stand had they been given first on the command line.
TEST(ReadOptionsTest, LargeAssemblyModePassesTheConfigurationWordsBeforeTheCommandLines) {
  export_option_defaults();
  g_options.large_assembly_mode = 0;
  // Set directly as the configuration file's words; the expected text puts them between the output
  // path and the command line's verbose.
  g_options.config_words = {"large_assy_process", "tess_output"};
  EXPECT_EQ(read_options_text({"plmexport", "p.xml", "-o", "asm.jt", "verbose"}),
            std::string(header) + "asm.jt\nlarge_assy_process\ntess_output\nverbose\n");
  export_option_defaults();
  // export_option_defaults also empties config_words, which keeps this test's words out of the
  // next test.
  EXPECT_TRUE(g_options.config_words.empty());
}

}  // namespace

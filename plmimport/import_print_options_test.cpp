/*
 * Tests the plmimport option table by parsing options and printing the table through the same
 * fixture. The fixture takes the fixed words "plmimport in.jt conn.xml", the parser and the
 * printer, and table() returns the printed text for the options it is given. One test hands
 * selected_options to expect_table_goldens with the plmimport_testdata directory. The other checks
 * blocks of rows whose presence or text depends on other options.
 */
#include "plmimport/import_print_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plmimport/import_options.h"
#include "tests/support/front_end_tests.h"

namespace {


// A representative run: every row of plmimport's own that a keyword can bring, texts
// holding printf directives and XML special characters, and the shared rows' mask.
const std::vector<std::string> selected_options = {
    "mask", "C:\\masks\\a&b<1>.msk", "from", "10", "confirm", "3", "quiet", "brep_pref", "primitives",
    "coarse_facets", "fine_facets", "fine_tristrips", "coarse_tristrips", "geom_layer", "7", "read_pmi",
    "pmi_layer", "9", "pmi_color", "green", "sew_jt_brep", "sew_jt_brep_tol", "0.05", "read_ref_planes",
    "read_wire_frame", "bounding_box", "bb_exclude_frac", "0.5", "bounding_box_tol", "2", "bounding_box_tol_mm",
    "3", "bb_exclude_vol_frac", "0.1", "add_bbox_attr", "read_pmi_2", "bb_exclusion_file", "ex%s.txt",
    "gco_validate", "val<1>.txt", "use_heid", "layer_filter_imp", "L&1", "hidden_props", "read_points",
    "semantic_pmi", "no_subnode", "no_read_views", "read_stepbom", "opts", "o.cfg", "pmi_pcurves", "tess_ulp",
    "tess_and_read_brep", "fsol2", "detail_name", "D1", "pmi_filter_file", "pf.txt", "isolate_pmi", "ip",
    "motion_file", "m.txt", "read_motion_rel", "no_motion_subpaths", "sanitize_chars", "<>&", "replace_char", "-",
    "spec_tree", "grp_to_struct", "create_occurrences", "ngid_names", "inclusion_file", "inc.txt", "attr_off",
    "match_name_only_on", "texture", "subdir_textures", "colour_diags", "use_step", "external_gco",
    "keep_empty_gco", "test_jt_trvx", "match_verts_off", "print_time", "no_utf8_names", "test_jt_format",
    "no_texture_fix", "empty_nodes", "group_and_sew", "group_sew_tol", "0.001", "reuse_textures", "print_refsets",
    "refset_name", "R1", "old_pmi_assoc", "show_axis_system", "axis_label_off", "zema_fixup"};

class ImportOptionTable : public testing_support::option_table_test<translator_options, g_options> {
 protected:
  // The prefix puts the connection path in the second-word XML position, so every table ends with
  // the "conn.xml" plm_connect row.
  ImportOptionTable() : option_table_test({"plmimport", "in.jt", "conn.xml"}, import_parse_options, import_print_options) {}
};

TEST_F(ImportOptionTable, TheGoldenFiles) { expect_table_goldens("plmimport_testdata", selected_options); }

TEST_F(ImportOptionTable, RowsThatDependOnEachOther) {
  struct rows_case {
    std::vector<std::string> options;
    std::string rows;
  };
  // Each expected block must appear exactly as written. For example, "read_pmi" with no pmi_layer
  // shows the default layer 2 as "  2". With read_axis, the geometry layer row comes straight
  // before pmi_axis, and no pmi_read OFF row appears between them.
  const rows_case cases[] = {
      {{"read_pmi", "pmi_color", "red"},
       "| pmi_read      | ON                 | Read graphical PMI data          |\n"
       "| pmi_layer     |   2                | All PMI data on this layer       |\n"
       "| pmi_color     | Red                | All PMI data will be this color  |\n"
       "| sew jt brep   | OFF                | Don't sew jt open brep into solid|\n"},
      {{"read_axis"},
       "| geom_layer    |   1                | All geometry on this layer       |\n"
       "| pmi_axis      | ON                 | Read Just Axis Data As PMI      |\n"
       "| sew jt brep   | OFF                | Don't sew jt open brep into solid|\n"},
      {{"geom_layer", "300"}, "| geom_layer    |   1                | All geometry on this layer       |\n"},
      {{"fine_facets"},
       "| primitives    | ON (Fsol)          | Process primitives as Fsols      |\n"
       "| fine_facets   | ON                 | Read fine facet tess. form       |\n"},
      {{"no_primitives", "brep_only"},
       "| brep          | ONLY               | Read brep-never read tess. form  |\n"
       "| primitives    | OFF                | Ignore primitives                |\n"},
      {{"texture"},
       "| TEXTURES      | ON                 | Read Shape Texture Maps          |\n"
       "| subdir_       | ON                 | Write texture files alongside    |\n"
       "| textures_off  |                    | output file                      |\n"},
      {{"group_and_sew2"},
       "| group_and_sew | ON                 | Group 1 or 2 Face Solids & Sew   |\n"
       "| group_sew_tol | 0.0001000          | Group Sew Tolerance              |\n"},
      {{"axis_label_off"}, "|axis_label     | OFFF               | Create Axis System PMI labels    |\n"
                           "| plm_connect   | conn.xml|\n"},
  };
  for (const rows_case& c : cases) {
    SCOPED_TRACE(c.options.front());
    const std::string t = table(c.options);
    // find looks for the whole block, so its rows must be adjacent and in this order; the table is
    // streamed into the failure message.
    EXPECT_NE(t.find(c.rows), std::string::npos) << t;
  }
  // With no options, the table contains no row starting "| quiet ".
  EXPECT_EQ(table({}).find("| quiet "), std::string::npos);
}

}  // namespace

/*
 * Checks the option table that export_print_options writes. The fixture runs export_parse_options
 * and then export_print_options, starting from a fixed base command line, for the option words
 * each test gives. One test compares a broad run against golden files. One looks for groups of
 * rows that must appear together and in a set order. One checks that the XML form with "nooptions"
 * stops right after the progress header.
 */
#include "plmexport/export_print_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plmexport/export_options.h"
#include "tests/support/front_end_tests.h"

namespace {


// A representative run: a value of nearly every kind, texts holding printf directives and
// XML special characters, the mask table, and rows that only appear together.
const std::vector<std::string> selected_options = {
    "mask", "C:\\masks\\a&b<1>.msk", "print_mask", "from", "10", "to", "200", "units", "inches", "scale", "1",
    "assoc", "smart", "csg_brep", "stroke_all_pmi", "confirm", "3", "components", "Body%s<1>", "max_nerr", "10",
    "concat_assy", "search_path", "C:\\lib\\100%", "env_file", "e.env", "analyse", "0.01", "map_fig", "surf_check",
    "surf_check_diags_all", "surf_check_tol", "0.001", "base_layer", "5", "progress_bar", "cops_data", "cops.dat",
    "simplify_solids", "2", "validate", "check_tol", "0.1", "as_command", "run \"it\".bat", "entity_colour", "255",
    "0", "10", "create_quads", "tag_all_holes", "create_materials", "attributes_file", "attrs.txt",
    "remove_groups_with_axis_systems", "export_system", "CATIA", "disable_points", "read_axis", "AX*", "read_pmi",
    "read_views", "large_assy_process", "write_assembly_script=asm.bat", "zpart", "Z1", "part_naming=abc", "attr_off",
    "show_capture_geom_off", "promote_just_first_part_detail_off", "expand_solid", "2", "print_face", "0",
    "no_fixup_face", "jt_xt_brep", "set_face_closure_tol", "0.5", "pmi_attr_width", "80", "pmi_2D_glyphs",
    "semantic_pmi", "view_calc_off", "view_axis_tol", "0.01", "instance_output", "modelviews_off",
    "cad_prop_map_file", "map.txt", "layer_filter_hide_empty", "subnode", "export_subnodes", "plmxml_only",
    "use_ref_jt", "jtver", "95", "max_processes", "4", "reuse_parts", "reuse_date", "2024-01-01", "reuse_time",
    "12:00", "create_part_lib", "lib.txt", "LA_unique_parts_off", "validate_sol", "check_tol", "ref_set_list", "L1",
    "ref_set_node_only", "occur_tree"};

// Fixture tying the option type and its global instance to the plmexport parser and printer, so
// that table(words) yields the printed table for those option words.
class ExportOptionTable : public testing_support::option_table_test<translator_options, g_options> {
 protected:
  // Base command line under every table here: program name, input file, and the "-o" output file,
  // so only the option words differ between cases.
  ExportOptionTable() : option_table_test({"plmexport", "in.xml", "-o", "out.jt"}, export_parse_options, export_print_options) {}
};

// The golden files under plmexport_testdata fix the whole table for the selected_options run, so
// any change to row text, padding or order shows up here.
TEST_F(ExportOptionTable, TheGoldenFiles) { expect_table_goldens("plmexport_testdata", selected_options); }

// Each case gives option words and a block of consecutive rows. The block is searched as one
// substring, so the rows must appear adjacent and in this order. For example, "fixup" alone must
// also print the xt_brep and brep_wire rows around its own row, and "jtver 95" must print 9.5,
// matching the tenths rule in the writer settings.
TEST_F(ExportOptionTable, RowsThatDependOnEachOther) {
  // One case: the option words passed to table() and the exact rows expected.
  struct rows_case {
    std::vector<std::string> options;
    std::string rows;
  };
  // The "units 2.5 from 0" case shows that from is printed before units. It also shows that from
  // with 0 still gets a row.
  const rows_case cases[] = {
      {{"fixup"},
       "| xt_brep       | ON                 | Parasolid brep data (direct).    |\n"
       "| fixup         | ON                 | All JT fixup phases enabled      |\n"
       "| brep_wire     | ON                 | Create Brep Wireframe            |\n"},
      {{"no_fixup"},
       "| xt_brep       | ON                 | Parasolid brep data (direct).    |\n"
       "| no_fixup      | ON                 | All JT fixup phases disabled     |\n"
       "| brep_wire     | ON                 | Create Brep Wireframe            |\n"},
      {{"semantic_pmi"},
       "| semantic_PMI  | ON                 | JT Semantic PMI (no stoke data)  |\n"
       "| extended_PMI  | OFF                | No JT Semantic PMI output        |\n"},
      {{"show_capture_geom_off"},
       "|show_capture_geom| OFF              | Show the Capture Geometry        |\n"
       "|promote_first_node_pmi| On           | Promote first part views and PMI to assembly level     |\n"
       "|promote_just_first_part_detail| On           | Promote first part views and PMI to assembly level     |\n"
       "|promote_just_first_part_construction_geometry| On           | Promote first part construction geometry "
       "to assembly level     |\n"
       "|struct_read_catshapes| On            | Read CATShapes in top level for struct_read |\n"
       "|infinite_bodies| ON                 | Read infinite bodies             |\n"},
      {{"jtver", "95"}, "| jtFileVersion |  9.5               | JT file version                  |\n"},
      {{"units", "2.5", "from", "0"},
       "| from          | 0                  | GCO id to start output from      |\n"
       "| units         | 2.5                | Units Factor (1.0 = mm.)         |\n"},
  };
  // Cases run in one test, so one failing case does not stop the others from being checked.
  for (const rows_case& c : cases) {
    // Labels any failure with the first option word so the failing case can be told apart.
    SCOPED_TRACE(c.options.front());
    // On failure the whole table is streamed into the message, which makes it easy to see where
    // the expected block went.
    EXPECT_NE(table(c.options).find(c.rows), std::string::npos) << table(c.options);
  }
}

// The mask file and print_mask are given here, yet nothing beyond the XML declaration and the
// opening ql_progress element may appear. So "nooptions" suppresses the mask table as well as the
// option rows.
TEST_F(ExportOptionTable, WithoutTheOptionsSwitchTheXmlFormHoldsNoTable) {
  EXPECT_EQ(table({"progress_xml", "nooptions", "mask", "m.msk", "print_mask"}),
            "<?xml version=\"1.0\" ?>\n<ql_progress>\n");
}

}  // namespace

#include "plmimport/import_print_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plmimport/import_options.h"
#include "port/path.h"
#include "port/system.h"
#include "runtime/banner.h"
#include "runtime/progress.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;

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

class ImportOptionTable : public ::testing::Test {
 protected:
  ImportOptionTable() : cfile("QL_CFILE", std::nullopt), home("HOME", dir.path()) { reset(); }
  ~ImportOptionTable() override { reset(); }

  static void reset() {
    g_options = translator_options{};
    g_progress = progress_state{};
    g_completion = completion_state{};
    g_display = display_settings{};
  }

  // The progress file after parsing "plmimport in.jt conn.xml" and `options` and printing
  // the table into it.
  std::string table(std::vector<std::string> options) {
    reset();
    std::vector<std::string> words{"plmimport", "in.jt", "conn.xml"};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    std::string mask_file;
    std::optional<std::string> config_path;
    testing::internal::CaptureStdout();
    EXPECT_EQ(import_parse_options(static_cast<int>(argv.size()), argv.data(), mask_file, config_path), 0);
    g_progress.path = dir.file("progress.log");
    EXPECT_EQ(open_progress_file(), 0);
    import_print_options(mask_file);
    close_progress_stream();
    testing::internal::GetCapturedStdout();
    // The progress file is a text file: Windows ends its lines with CR LF.
    std::string text = read_file(g_progress.path).value_or("<none>");
    std::erase(text, '\r');
    return text;
  }

  // Compares `text` with a golden file copied beside the test program; a difference
  // leaves the text beside it as "<name>.actual" for review.
  static void expect_golden(const std::string& name, const std::string& text) {
    const std::string dir = port::join_path(port::dir_name(port::executable_path()), "plmimport_testdata");
    const std::string path = port::join_path(dir, name);
    const std::optional<std::string> golden = read_file(path);
    ASSERT_TRUE(golden) << path;
    if (*golden != text) write_file(path + ".actual", text);
    EXPECT_EQ(*golden, text) << name;
  }

  scratch_dir dir;
  scoped_env cfile, home;
};

TEST_F(ImportOptionTable, AllDefaultsInTextAndXmlForm) {
  expect_golden("option_table_defaults.txt", table({}));
  expect_golden("option_table_defaults.xml", table({"progress_xml"}));
}

TEST_F(ImportOptionTable, ARepresentativeRunInTextAndXmlForm) {
  expect_golden("option_table_selected.txt", table(selected_options));
  std::vector<std::string> xml = selected_options;
  xml.push_back("progress_xml");
  expect_golden("option_table_selected.xml", table(xml));
}

TEST_F(ImportOptionTable, RowsThatDependOnEachOther) {
  struct rows_case {
    std::vector<std::string> options;
    std::string rows;
  };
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
    EXPECT_NE(t.find(c.rows), std::string::npos) << t;
  }
  EXPECT_EQ(table({}).find("| quiet "), std::string::npos);
}

}  // namespace

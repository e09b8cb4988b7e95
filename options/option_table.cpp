/*
 * Prints the table of selected and default options, either as a boxed text table through the
 * option channel or wrapped in an XML element on the progress stream. The opening and closing
 * calls must pair: in XML mode the opening sets the options section and the closing returns it to
 * none. print_common_option_rows writes one row for each option that differs from its default,
 * plus a few rows shown in every state. Rows read the options record, and a few read the global
 * display and progress state.
 */
#include "options/option_table.h"

#include <cstdio>

#include "runtime/banner.h"
#include "runtime/progress.h"

namespace {

// Writes a text directly to the progress stream, outside every channel.
void put_progress(const char* text) { progress_put(text); }

// XML output is chosen by a nonzero progress_xml flag alone.
bool xml_table() { return g_progress.progress_xml != 0; }

}  // namespace

void print_option_table_opening() {
  // Text mode prints system information before the header box and does not look at the options
  // flag.
  if (!xml_table()) {
    print_system_info();
    msg_option("\n");
    msg_option("+-----------------------------------------------------------------------+\n");
    msg_option("|     Print of Selected and Default Options                             |\n");
    msg_option("+-----------------------------------------------------------------------+\n");
    msg_option("| Option        | Value              | Description                      |\n");
    msg_option("+---------------+--------------------+----------------------------------+\n");
    return;
  }
  // In XML mode, nothing is written unless options output is enabled.
  if (!g_progress.options) return;
  // The section is set before the opening tag and is reset only after the closing tag in
  // print_option_table_closing.
  g_progress.xml_section = xml_section_options;
  put_progress("<ql_options Description=\"Print of Selected and Default Options\">\n");
  print_system_info();
}

void print_option_table_closing() {
  // Text mode closes the box with a rule and a blank line.
  if (!xml_table()) {
    msg_option("+---------------+--------------------+----------------------------------+\n\n");
    return;
  }
  // Uses the same test as the opening call, so the closing tag is written only when the opening
  // tag was.
  if (!g_progress.options) return;
  put_progress("</ql_options>\n");
  g_progress.xml_section = xml_section_none;
}

// Most rows appear only when an option differs from its default: from and to below 0 are unset,
// units 1.0 and scale 1000.0 are the defaults. Fixed-width fields such as %-53s fill the value
// column, and longer text runs past the box. Rows are printed in the order written here.
void print_common_option_rows(const common_options& o, const std::string& mask_file, option_table_program program) {
  if (!mask_file.empty()) msg_option("| mask          | %-53s |\n", mask_file.c_str());
  // Depends on g_display.print_mask, not on whether a mask file was named.
  if (g_display.print_mask != 0) print_mask_table();

  if (o.from >= 0) msg_option("| from          | %-7d            | GCO id to start output from      |\n", o.from);
  if (o.to >= 0) msg_option("| to            | %-7d            | GCO id to end output at          |\n", o.to);
  // An exact comparison, so any value other than 1.0 prints the row.
  if (o.units != 1.0) msg_option("| units         | %-7g            | Units Factor (1.0 = mm.)         |\n", o.units);
  if (o.scale != 1000.0) msg_option("| scale         | %-7g            | Scale Factor (Default 1000)      |\n", o.scale);

  // The assoc row is printed as ON when the field is 0.
  if (o.assoc == 0) msg_option("| assoc         | ON                 | Associative dimensions           |\n");
  if (o.pt_assoc == 1) msg_option("| pt assoc dim  | ON                 | Point associative dimensions     |\n");
  if (o.smart == 1) {
    msg_option("| smart solids  | ON                 | Smart solids output              |\n");
    // The Brep row appears only beneath the smart solids row.
    if (o.csg_brep == 1) msg_option("| Brep back-up  | ON                 | Brep kept with smart solids      |\n");
  }
  if (o.smart_sketch == 1) msg_option("| smart sketch  | ON                 | Smart sketches output            |\n");
  if (o.quiet == 1) msg_option("| quiet         | ON                 | Quiet reporting                  |\n");
  // Only that one exact value prints the row; any other value is silent.
  if (o.mprops == 11295) msg_option("| mprops        | ON                 | Mass properties calculated       |\n");
  // When stroke_all_pmi is set, it wins and the stroke_pmi row is not printed.
  if (o.stroke_all_pmi == 1)
    msg_option("| Stroke all PMI| ON                 | Stroke all PMI                   |\n");
  else if (o.stroke_pmi == 1)
    msg_option("| Stroke PMI    | ON                 | Stroke PMI                       |\n");
  if (o.pp_pmi == 1) msg_option("| PreProc PMI   | ON                 | Pre-process PMI                  |\n");
  if (o.pmi_attr == 1) msg_option("| PMI attr      | ON                 | PMI attributes output            |\n");
  if (o.density == 1) msg_option("| Density       | ON                 | Density attributes output        |\n");
  if (o.confirm > 0) msg_option("| confirm       | ON                 | Write confirm file               |\n");
  // Only the value 2 prints the draft row.
  if (o.draft == 2) msg_option("| draft         | ON                 | Process ALL drafts               |\n");

  // An absent component name prints as an empty field.
  const char* name = o.component_name ? o.component_name->c_str() : "";
  // Values 1 to 4 choose the row label and text; any other value prints nothing.
  switch (o.component) {
    case 1: msg_option("| component     | %-18s | Geometry from component only     |\n", name); break;
    case 2: msg_option("| components    | %-18s | Exploded geom from comp and below|\n", name); break;
    case 3: msg_option("| subassy       | %-18s | Assembly/geom from comp and below|\n", name); break;
    case 4: msg_option("| entity_list   | %-18s | Entities specified in file only  |\n", name); break;
    default: break;
  }

  if (o.struct_read == 1) msg_option("| struct_read   | ON                 | Read structure only              |\n");
  // This row reads the global display state, not the options record.
  if (g_display.viewer == 1) msg_option("| viewer        | ON                 | Viewer mode                      |\n");
  // 50 is the default count, so only other counts print a row.
  if (o.max_nerr != 50) msg_option("| max no. err's | %-18d | Maximnum number of err's         |\n", o.max_nerr);

  // concat_assy and delete_parts always print a row, ON or OFF.
  if (o.concat_assy == 0)
    msg_option("| concat_assy   | OFF                | Assy toplevel name NOT prefixed  |\n");
  else
    msg_option("| concat_assy   | ON                 | Assy toplevel name prefixed      |\n");
  if (o.delete_parts == 0)
    msg_option("| delete_parts  | OFF                | Use pre-existing assembly parts  |\n");
  else
    msg_option("| delete_parts  | ON                 | Delete existing assembly parts   |\n");

  // Each of these rows appears only when the optional text is set.
  option_text_row("| search_path   | %-53s |\n", o.search_path);
  option_text_row("| Stroked map   | %-53s |\n", o.map_font_stroked);
  if (!o.env_file.empty()) msg_option("| env_file      | %-53s |\n", o.env_file.c_str());

  if (o.analyse == 1) {
    msg_option("| analyse option| ON                 | Analyse gaps and magnitudes      |\n");
    // The tolerance rows are printed only within an active analyse option, and only for a positive
    // tolerance.
    if (o.analyse_tol > 0) {
      msg_option("| analyse tol   | %-7g            | Upper limit for gaps             |\n", o.analyse_tol);
      msg_option("|               |                    | Lower limit for entity magnitude |\n");
    }
  }

  if (o.bsh == 1) msg_option("| BSH option    | ON                 | BSH processing                   |\n");
  if (o.map_fig == 1) {
    msg_option("| Figure mapping| ON                 | Map figures to patterns with the |\n");
    msg_option("|               |                    | mapping file named by the        |\n");
    msg_option("|               |                    | environment variable             |\n");
    msg_option("|               |                    | QL_PATTERN_MAP_FILE  or          |\n");
    msg_option("|               |                    | QL_EXTREF_MAP_FILE (Plant Design)|\n");
  }
  if (o.map_font == 1) {
    msg_option("| Font mapping  | ON                 | Map fonts with the mapping file  |\n");
    msg_option("|               |                    | named by the environment         |\n");
    msg_option("|               |                    | variable                         |\n");
    msg_option("|               |                    | QL_FONT_MAP_FILE                 |\n");
  }

  if (o.surf_check == 1) {
    msg_option("| Surf_Check    | ON                 | Check surfaces and report the    |\n");
    msg_option("|               |                    | surfaces that fail               |\n");
    // Diagnostics above 1 print the full report row and exactly 1 the summary row; 0 or less
    // prints neither.
    if (o.surf_check_diags > 1)
      msg_option("|Surf_Check Info| ON                 | Full Surf Check Report           |\n");
    else if (o.surf_check_diags == 1)
      msg_option("|Surf_Check Info| ON                 | Summary Surf Check Report        |\n");
    // %-15.10g shows up to ten significant digits of the tolerance.
    if (o.surf_check_tol > 0)
      msg_option("| Surf_Check_Tol| %-15.10g    | Surf Checking tolerance          |\n", o.surf_check_tol);
    if (o.plot_surf_check_error_pts == 1) {
      msg_option("| Surf Check Pts| ON                 | Plot surface check error points  |\n");
      msg_option("|               |                    | as point entities                |\n");
    }
  }

  if (o.face_feat_attr == 1) msg_option("| Face Feat Attr| ON                 | Face feature attributes output   |\n");
  if (o.groups_on == 1) msg_option("| Hierarchy     | ON                 | Groups output as hierarchy       |\n");
  if (o.cycle_layer == 1) msg_option("| Cycle Layers  | ON                 | Cycle through layers             |\n");
  if (o.base_layer >= 0)
    msg_option("| Base Layer    | %-18d | Out of range layers to base lay  |\n", o.base_layer);
  // Progress bar and append rows read the global progress state, not the options record.
  if (g_progress.progress_bar > 0)
    msg_option("| Progress Bar  | ON                 | Progress bar markers written     |\n");
  // The file name is printed on a row of its own beneath the label row.
  if (o.cops_data) {
    msg_option("| COPS data file| Required           | Create COPS data in defined file |\n");
    msg_option("|               | %-54s|\n", o.cops_data->c_str());
  }
  if (o.make_face_force > 0) msg_option("|make_face_force| ON                 | Force creation of faces          |\n");

  // Values 1 to 3 name the simplification; the tolerance row below follows any nonzero value,
  // including ones outside that range.
  switch (o.simplify_faces) {
    case 1: msg_option("| simplify_faces| ON                 | Simplify Psurf->Srev->Analytic   |\n"); break;
    case 2: msg_option("| simplify_faces| ON                 | Simplify Psurf->Srev & Tcyl      |\n"); break;
    case 3: msg_option("| simplify_faces| ON                 | Simplify Psurf->Srev             |\n"); break;
    default: break;
  }
  if (o.simplify_faces != 0)
    msg_option("| simp_faces_tol| %-7g            | Simplify Faces Tolerance         |\n", o.simp_faces_tol);
  // The edge tolerance is printed whenever edge simplification is on, whatever its value.
  if (o.simplify_edges == 1) {
    msg_option("| simplify_edges| ON                 | Simplify edges                   |\n");
    msg_option("| simp_edges_tol| %-7g            | Simplify Edges Tolerance         |\n", o.simp_edges_tol);
  }
  if (o.simplify_diags == 1) msg_option("| simplify_diags| ON                 | Simplification diagnostics       |\n");

  if (o.validate == 1) {
    msg_option("| validate      | ON                 | Validate output geometry         |\n");
    // The check tolerance is printed only under validate and only when positive.
    if (o.check_tol > 0)
      msg_option("| check_tol     | %-7g            | Validation checking tolerance    |\n", o.check_tol);
  }
  if (o.assy_script == 1) msg_option("| assy_script   | ON                 | Write assembly script            |\n");

  option_text_row("| as_command    | %-53s |\n", o.as_command);
  option_text_row("| as_out_dir    | %-53s |\n", o.as_out_dir);
  option_text_row("| as_out_type   | %-53s |\n", o.as_out_type);
  option_text_row("| leaf_node_args| %-53s |\n", o.as_leaf_node_args);
  option_text_row("| top_level_args| %-53s |\n", o.as_top_level_args);
  option_text_row("| as_update_file| %-53s |\n", o.as_update_file);
  option_text_row("| top_level_name| %-53s |\n", o.as_top_level_name);

  if (o.tess_output == 1) msg_option("| tess_output   | ON                 | Tessellated output               |\n");
  if (o.line_tol > 0) msg_option("| line_tol      | %-7g            | Line checking tolerance          |\n", o.line_tol);
  if (o.strip_val > 0)
    msg_option("| strip value   | %-7g            | Solid stripping comparison value |\n", o.strip_val);
  if (o.strip_voids == 1) msg_option("| strip_voids   | ON                 | Strip voids from solids          |\n");
  if (g_progress.append == 1) {
    msg_option("| append_       | ON                 | Open existing progress file and  |\n");
    msg_option("| progress_file |                    | append to it.                    |\n");
  }
  if (o.mfclt_check == 1) msg_option("| mfclt_check   | ON                 | MFCLT checks applied             |\n");
  // A first component of 0 or more marks the colour as set; all three components are then printed.
  if (o.entity_colour[0] >= 0)
    msg_option("| entity colour | %-3d %-3d %-3d        | Colour all entities              |\n", o.entity_colour[0],
               o.entity_colour[1], o.entity_colour[2]);
  if (o.mprops_tol > 0) msg_option("| Mprops tol    | %-7g            | Mprops calculation tolerance     |\n", o.mprops_tol);
  option_text_row("| assy info file| %-53s |\n", o.assembly_info_file);

  if (o.no_exploded_views == 1) {
    msg_option("| no_exploded_  | ON                 | Exploded views are not output    |\n");
    msg_option("| views         |                    |                                  |\n");
  }
  if (o.keep_ql_attrs == 1) msg_option("| keep_ql_attrs | ON                 | Keep attrs added by Halvane      |\n");
  // Only the presence of the mapping file is shown; its name is not printed, and the same holds
  // for the attributes file.
  if (o.material_mapping_file) {
    msg_option("| material_     | ON                 | Map materials with the mapping   |\n");
    msg_option("| mapping_file  |                    | file                             |\n");
  }
  if (o.generate_bom_property == 1)
    msg_option("| BOM properties| ON                 | Generate BOM properties          |\n");
  if (o.remove_features == 1) msg_option("|remove_features| ON                 | Remove features                  |\n");
  if (o.orient_open_solids == 1)
    msg_option("|orient_open_solids| ON              | Orient open solids               |\n");

  // With quads on, the angle, thread count and both flags are always printed, each flag as ON or
  // OFF.
  if (o.create_quads == 1) {
    msg_option("| Create Quads  | ON                 | Create Quads                     |\n");
    msg_option("| Feat. Ang     | %-7g            | Quads Feature Angle              |\n", o.quads_feature_angle);
    msg_option("| Num. Threads  | %-6d             | Num. threads for tri. to. quads  |\n", o.n_threads);
    if (o.any_quads == 1)
      msg_option("| Any Quads     | ON                 | Any Quads                        |\n");
    else
      msg_option("| Any Quads     | OFF                | Any Quads                        |\n");
    if (o.beautiful_quads == 1)
      msg_option("| Beautiful Quad| ON                 | Beautify quads                   |\n");
    else
      msg_option("| Beautiful Quad| OFF                | Beaufity quads                   |\n");
  }

  if (o.dev_debug == 1) msg_option("| Dev Debug     | ON                 | Developer debug output           |\n");
  if (o.direct_indexing == 1) msg_option("|Direct Indexing| ON                 | Direct indexing of entities      |\n");
  if (o.polys_to_tris == 1) msg_option("| Polys to tris | ON                 | Convert polygons to triangles    |\n");
  if (o.off_ditto == 1) msg_option("| off_ditto     | ON                 | Ditto processing off             |\n");
  // tag_holes 1 and 3 have their own rows; any other value prints none.
  if (o.tag_holes == 1)
    msg_option("| tag_holes     | ON                 | Tag unique holes                 |\n");
  else if (o.tag_holes == 3)
    msg_option("| tag_all_holes | ON                 | Tag all holes                    |\n");

  // A materials row is always printed, with wording that depends on the state.
  if (o.create_materials == 1) {
    msg_option("| create_       | ON                 | Create material entities - to be |\n");
    msg_option("| materials     |                    | referenced by solids etc         |\n");
  } else {
    msg_option("| create_       | OFF                | Dont create material entities -  |\n");
    msg_option("| materials     |                    | store colours on solids          |\n");
  }

  if (o.attributes_file) {
    msg_option("| dump_attribute| ON                 | Dump attributes to file          |\n");
    msg_option("| _file         |                    |                                  |\n");
  }
  // "ON " is padded to three characters so that either state fills the same width.
  const char* state = o.remove_groups_with_axis_systems == 1 ? "ON " : "OFF";
  // The column padding after the state differs between plmexport and the other programs.
  if (program == option_table_program::plmexport)
    msg_option("| remove_axis_  | %s                | Create file listing attributes   |\n", state);
  else
    msg_option("| remove_axis_  | %s               | Create file listing attributes   |\n", state);
  // This second line of the row is printed in every case.
  msg_option("| system_groups |                    |                                  |\n");
}

void option_row_on_off(int on, const std::string& on_row, const std::string& off_row) {
  // The chosen text is passed whole to the option channel, with no format arguments.
  msg_text(channel::option, on ? on_row : off_row);
}

void option_text_row(const char* format, const std::optional<std::string>& text) {
  // The format needs one %s; an unset option prints nothing, while a set but empty string still
  // prints the row.
  if (text) msg_option(format, text->c_str());
}

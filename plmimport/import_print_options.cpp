/*
 * Prints plmimport's option table from g_options. The table opens, the rows shared with plmexport
 * follow through print_common_option_rows, then seven groups of plmimport rows come in a fixed
 * order before the table closes. Each group takes the options by const reference and writes
 * fixed-width rows through msg_option, the option_row_on_off and option_text_row helpers, or
 * on_row. Many rows print only for particular values: on_row needs a value of exactly 1, and
 * several groups skip rows for zero, negative or default settings. The call order in
 * import_print_options sets the row order, which the table tests compare as contiguous text.
 */
#include "plmimport/import_print_options.h"

#include "options/option_table.h"
#include "plmimport/import_options.h"
#include "runtime/progress.h"

namespace {

// Short aliases for the shared row helpers; on_off takes the value, then the ON row text, then the
// OFF row text.
constexpr auto on_off = option_row_on_off;
constexpr auto text_row = option_text_row;

// The row of a switch that is shown only when it is on: the label, "ON" and what it does.
void on_row(int field, const char* label, const char* description) {
  // Only the value 1 prints; 0, 2 or -1 give no row.
  if (field != 1) return;
  std::string row = "| " + std::string(label);
  // "| " plus the label is padded or cut to 16 characters. "fine_facets" gives 13 characters plus
  // 3 spaces, and a label longer than 14 characters loses its tail.
  row.resize(16, ' ');
  row += "| ON                 | " + std::string(description);
  // Padding or cutting to 72 characters puts the closing "|" at the same column for any
  // description length.
  row.resize(72, ' ');
  msg_text(channel::option, row + "|\n");
}

void print_facet_rows(const translator_options& o) {
  // Mode 0 prints no brep row; only modes 1 to 3 have text.
  switch (o.brep) {
    case 1: msg_option("| brep          | ONLY               | Read brep-never read tess. form  |\n"); break;
    case 2: msg_option("| brep          | PREF (Fine Facet)  | Read brep -facet tess if none    |\n"); break;
    case 3: msg_option("| brep          | PREF (Fine Tristrp)| Read brep -tristrip  tess if none|\n"); break;
    default: break;
  }
  // For primitives 0 the text depends on brep: with brep 0 (for example after fine_facets)
  // primitives are processed as Fsols, otherwise as Breps. Values other than 1, 0 and -1 print
  // nothing.
  if (o.primitives == 1)
    msg_option("| primitives    | ON (Psol)          | Retain primitive definitions     |\n");
  else if (o.primitives == 0 && o.brep == 0)
    msg_option("| primitives    | ON (Fsol)          | Process primitives as Fsols      |\n");
  else if (o.primitives == 0)
    msg_option("| primitives    | ON (Brep)          | Process primitives as Breps      |\n");
  else if (o.primitives == -1)
    msg_option("| primitives    | OFF                | Ignore primitives                |\n");
  on_row(o.coarse_facets, "coarse_facets", "Read coarse facet tess. form");
  on_row(o.fine_facets, "fine_facets", "Read fine facet tess. form");
  on_row(o.coarse_tristrips, "coarse_strips", "Read coarse tristrip tess. form");
  on_row(o.fine_tristrips, "fine_strips", "Read fine tristrip tess. form");
  // The geometry layer is always printed, right-aligned in three places, so the default 1 shows as
  // "  1".
  msg_option("| geom_layer    | %3d                | All geometry on this layer       |\n", o.geom_layer);
}

void print_pmi_rows(const translator_options& o) {
  // The colours are indexed by pmi_color, and the 0..4 check below keeps the index inside this
  // five-entry array. "red" from the parser gives 2, which is "Red".
  static const char* const colours[] = {"Black", "White", "Red", "Green", "Blue"};
  // read_axis takes precedence, so pmi_layer and pmi_color are shown only when PMI is read without
  // the axis-only mode.
  if (o.read_axis == 1) {
    msg_option("| pmi_axis      | ON                 | Read Just Axis Data As PMI      |\n");
  } else if (o.read_pmi == 1) {
    msg_option("| pmi_read      | ON                 | Read graphical PMI data          |\n");
    msg_option("| pmi_layer     | %3d                | All PMI data on this layer       |\n", o.pmi_layer);
    if (o.pmi_color >= 0 && o.pmi_color <= 4)
      msg_option("| pmi_color     | %-18s | All PMI data will be this color  |\n", colours[o.pmi_color]);
  }
  // This test stands apart from the chain above, so the OFF row depends on read_pmi alone.
  if (o.read_pmi == 0) msg_option("| pmi_read      | OFF                | Do not read graphical PMI data   |\n");
  // The sewing tolerance is printed only when sewing is on, left-aligned in seven places with %g.
  if (o.sew_jt_brep == 1) {
    msg_option("| sew jt brep   | ON                 | Sew jt open brep into solid      |\n");
    msg_option("| sew jt tol    | %-7g            | Sew tolerance for jt opensol     |\n", o.sew_jt_brep_tol);
  } else {
    msg_option("| sew jt brep   | OFF                | Don't sew jt open brep into solid|\n");
  }
  on_off(o.read_ref_planes, "|read_ref_planes| ON                 | Read PMI Reference Planes        |\n",
         "|read_ref_planes| OFF                | PMI Reference Planes not read    |\n");
  on_off(o.read_wire_frame, "| read wireframe| ON                 | Read wireframe and ref geometry  |\n",
         "| read wireframe| OFF                | Don't read wireframe or ref geom |\n");
}

void print_bounding_box_rows(const translator_options& o) {
  on_row(o.bounding_box, "Bounding Box", "Approximate solids by boxes");
  // Each box limit prints only when it is above zero, so the parser's 0.0 default after a rejected
  // value leaves no row.
  if (o.bounding_box_frac > 0)
    msg_option("| BBox Frac     | %-7g            | Ignore solids < Overall BBox*Frac|\n", o.bounding_box_frac);
  if (o.bounding_box_tol > 0)
    msg_option("| BBox Tol      | %-7g            | Ignore solids smaller than this  |\n", o.bounding_box_tol);
  if (o.bounding_box_tol_mm > 0)
    msg_option("| BBox Tol (mm) | %-7g            | Ignore solids smaller than this  |\n", o.bounding_box_tol_mm);
  if (o.bounding_box_vol_frac > 0)
    msg_option("| BBox Vol Frac | %-7g            | Ignore Part Vol < Part BBox*Frac |\n", o.bounding_box_vol_frac);
  if (o.add_bbox_attr == 1) msg_option("| add_bbox_attr | ON              | Store BBox values Of Parts       |\n");
  if (o.read_pmi_2 == 1) msg_option("| read_pmi_2   | ON                 | Read Just Semantic PMI         |\n");
  on_off(o.dim2_pmi, "| Dim2 PMI      | ON                 | PMI processed as Dimensions      |\n",
         "| Dim2 PMI      | OFF                | PMI processed as Lines           |\n");
}

void print_filter_rows(const translator_options& o) {
  text_row("| BB Excl. File | %-53s |\n", o.bb_exclusion_file);
  text_row("| GCO Val. File | %-53s |\n", o.gco_validate);
  on_row(o.use_heid, "Use HEID", "Use HEID for face matching");
  text_row("| Layer Filter  | %-53s |\n", o.layer_filter);
  // These codes match the parser's filter keywords: layer_filter_env 1, layer_filter_imp 2,
  // layer_filter_print 3, layer_filter 4, layer_filter_visible 5. Any other value prints no type
  // row.
  switch (o.layer_filter_type) {
    case 1: msg_option("| Filter Type   | Environment        | Filter applied via environment   |\n"); break;
    case 2: msg_option("| Filter Type   | Importer           | Filter applied via importer      |\n"); break;
    case 3: msg_option("| Filter Type   | Print              | Print Layer/Layer Filters        |\n"); break;
    case 4: msg_option("| Filter Type   | Programmatic       | Filter applied manually          |\n"); break;
    case 5: msg_option("| Filter Type   | Visibility         | Filter sets entity visibility    |\n"); break;
    default: break;
  }
  on_row(o.hidden_props, "Hidden Props", "Process hidden properties");
  on_row(o.read_points, "Read points", "Read points");
  on_row(o.semantic_pmi, "Semantic PMI", "Read semantic PMI");
  on_off(o.subnode, "| SUBNODE       | ON                 | Honour SUBNODE property          |\n",
         "| SUBNODE       | OFF                | Ignore SUBNODE property          |\n");
  on_off(o.read_views, "| Read PMI Views| ON                 | Process PMI views                |\n",
         "| Read PMI Views| OFF                | Do not process PMI views         |\n");
  on_row(o.read_stepbom, "Read STEP BOM", "Process STEP BOM assemblies");
  text_row("| Config File   | %-53s |\n", o.opts);
}

void print_tessellation_and_name_rows(const translator_options& o) {
  // When pmi_pcurves is 1, the row shows PMI lines as OFF, because strokes are read as pcurves
  // instead.
  if (o.pmi_pcurves == 1) msg_option("| Read PMI lines| OFF                | Read PMI strokes as pcurves      |\n");
  on_row(o.tess_ulp, "Tessellate ULP", "Tessellate ULP data");
  // 1 tessellates without the brep and 2 tessellates and reads the brep; other values give no row.
  if (o.tess_brep == 1) msg_option("|Tessellate BREP| ON (No Brep)       | Tessellate Breps (LOD 0 parms)   |\n");
  else if (o.tess_brep == 2) msg_option("|Tessellate BREP| ON (and Brep)      | Tess/Read  Breps (LOD 0 parms)   |\n");
  on_row(o.fsol2, "Fsolid2", "Store facetted data as fsol2");

  text_row("| Detail Name   | %-53s |\n", o.detail_name);
  text_row("|pmi_filter_file| %-53s |\n", o.pmi_filter_file);
  text_row("|isolate_pmi    | %-53s |\n", o.isolate_pmi);
  // The three motion rows appear only when a motion file was given.
  if (o.motion_file) {
    text_row("|motion file    | %-53s |\n", o.motion_file);
    on_off(o.read_motion_rel, "|read_motion_rel| ON                 | REL motion data not converted    |\n",
           "|read_motion_rel| OFF                | REL motion data converted to ABS |\n");
    // The no_motion flags are inverted here, so the ON row means motions are included. For
    // example, the no_motion_subpaths keyword prints "motion_subpaths OFF".
    on_off(o.no_motion_subnodes != 1, "|motion_subnodes| ON                 | Include subnode motions in read  |\n",
           "|motion_subnodes| OFF                | Exclude subnode motions in read  |\n");
    on_off(o.no_motion_subpaths != 1, "|motion_subpaths| ON                 | Include motion sub-paths in read |\n",
           "|motion_subpaths| OFF                | Exclude motion sub-paths in read |\n");
  }
  // The sanitize set and its replacement character print together only when sanitize_chars is set.
  // replace_char prints as one character, so "#x" on the command line shows "#".
  if (o.sanitize_chars) {
    msg_option("| Sanitize chrs | %-18s | Sanitize these chrs in node names|\n", o.sanitize_chars->c_str());
    msg_option("| Replace char  | %c                  | Replacement char for Sanitize    |\n", o.replace_char);
  }
  on_row(o.spec_tree, "Spec Tree", "Read the feature tree");
  on_row(o.grp_to_struct, "grp_to_struct", "Groups converted to structure");
  on_row(o.create_occurrences, "Occurrences", "Create occurrence assembly");
  on_row(o.ngid_names, "NGIDs", "Create NGID attributes");
  text_row("| Inclusion File| %-53s |\n", o.inclusion_file);
  // Properties get a row only when switched off.
  if (o.attr_on == 0) msg_option("| Properties    | OFF                | Suppress read of properties      |\n");
  on_off(o.match_name_only, "|match_name_only| ON                 | Match nodes by name only         |\n",
         "|match_name_only| OFF                | Match nodes by name + filename   |\n");
}

void print_texture_and_test_rows(const translator_options& o) {
  // A texture value of 0 gives one OFF row. Any other value gives the ON row plus two rows for
  // where texture files go, with the alongside rows as the default.
  if (o.texture == 0) {
    msg_option("| TEXTURES      | OFF                | Ignore Shape Texture Maps        |\n");
  } else {
    msg_option("| TEXTURES      | ON                 | Read Shape Texture Maps          |\n");
    if (o.subdir_textures == 1) {
      msg_option("| subdir_       | ON                 | Write texture files in sub folder|\n");
      msg_option("| textures      |                    | named after the output file      |\n");
    } else {
      msg_option("| subdir_       | ON                 | Write texture files alongside    |\n");
      msg_option("| textures_off  |                    | output file                      |\n");
    }
  }
  on_row(o.colour_diags, "Colour Diags", "Colour diagnostics");
  on_row(o.use_step, "Use STEP", "Use the STEP data");
  // The GCO row is forced with 1, since external_gco itself was already checked, and
  // keep_empty_gco is shown only under it.
  if (o.external_gco == 1) {
    on_row(1, "External GCO", "External GCO references");
    on_off(o.keep_empty_gco, "| keep empty GCO| ON                 | Keep Empty GCO External Refs file|\n",
           "| keep empty GCO| OFF                | Bin  Empty GCO External Refs file|\n");
  }
  // Only the value 2 is shown, which is what the test_jt_trvx keyword stores.
  if (o.test_jt_trvx == 2) msg_option("| TEST_JT_TRVX  | ON                 | Test mode for JT TRVX - TESS ONLY|\n");
  if (o.match_verts_off == 1) msg_option("| Match verts   | OFF                | Don't run match verts code       |\n");
  on_row(o.print_time, "Print time", "Print processing times");
  on_row(o.no_utf8_names, "no_utf8_names", "Names not converted to UTF-8");
  on_row(o.test_jt_format, "test_jt_format", "Test the JT file format");
  on_off(o.no_texture_fix, "|no_texture_fix | ON                 | Revert texture file names Pre 24.2\n",
         "|no_texture_fix | OFF                | Texture file naming fix, Post 24.2\n");
  on_off(o.empty_nodes, "| empty_nodes   | ON                 | Empty nodes are read into tree    \n",
         "| empty_nodes   | OFF                | Empty nodes omitted from tree     \n");
}

void print_sewing_and_write_rows(const translator_options& o) {
  // Modes 1 and 2 differ only in the description; the tolerance prints with seven decimals, so the
  // default 0.0001 shows as "0.0001000".
  if (o.group_and_sew == 1 || o.group_and_sew == 2) {
    if (o.group_and_sew == 1) msg_option("| group_and_sew | ON                 | Group Single Face Solids & Sew   |\n");
    else msg_option("| group_and_sew | ON                 | Group 1 or 2 Face Solids & Sew   |\n");
    msg_option("| group_sew_tol | %1.7f          | Group Sew Tolerance              |\n", o.group_sew_tol);
  }
  on_off(o.reuse_textures, "| reuse_textures| ON                 | Regenerate Texture UV tmp files  |\n",
         "| reuse_textures| OFF                | Use existing Texture UV tmp files|\n");
  on_row(o.print_refsets, "print_refsets", "Print the reference sets");
  if (o.refset_name) msg_option("| refset_name   | ON                 | Single Reference Set To Be Read  |\n");
  // 2 comes from the disable_pmi_assoc keyword and prints ON; 1 prints OLD; 0 prints nothing.
  if (o.dis_pmi_assoc == 2) msg_option("| dis_pmi_assoc | ON                 | Disable PMI Associations - debug |\n");
  else if (o.dis_pmi_assoc == 1) msg_option("| dis_pmi_assoc | OLD                | Use old method for setting values|\n");
  if (o.show_axis_system == 1)
    msg_option("|show_axis_system|  ON               | Write Axis Systems as Shown      |\n");
  // Comparing with 1 maps any other axis_label value to the OFF row.
  on_off(o.axis_label == 1, "|axis_label     | ON                 | Create Axis System PMI labels    |\n",
         "|axis_label     | OFFF               | Create Axis System PMI labels    |\n");
  if (o.zema_fixup == 1) msg_option("| zema_fixup    | ON                 | Apply minimal ZEMA geometry fixup|\n");
  // The connection path is not padded, so this row ends right after the path, as in "| plm_connect
  // | conn.xml|".
  text_row("| plm_connect   | %s|\n", o.plm_connect);
}

}  // namespace

void import_print_options(const std::string& mask_file) {
  // The table reads the global options the parser filled, so parsing must run first.
  const translator_options& o = g_options;
  print_option_table_opening();
  // The shared rows come before every plmimport row and get the mask file name for their mask row.
  print_common_option_rows(o, mask_file, option_table_program::plmimport);
  print_facet_rows(o);
  print_pmi_rows(o);
  print_bounding_box_rows(o);
  print_filter_rows(o);
  print_tessellation_and_name_rows(o);
  print_texture_and_test_rows(o);
  print_sewing_and_write_rows(o);
  print_option_table_closing();
}

/*
 * Prints a plain-text table of the export translator's settings, one `msg_option` row per line,
 * read from the global `g_options`. `export_print_options` opens the table, emits the common rows,
 * then runs five helpers in a fixed order, then closes the table. The helpers only read the
 * options struct and share no other state, so rows appear in the order the statements run and
 * moving a statement moves its row. Most rows are guarded by `== 1`, so a flag holding any other
 * nonzero value prints nothing for that row.
 */
#include "plmexport/export_print_options.h"

#include "options/option_table.h"
#include "plmexport/export_options.h"
#include "runtime/progress.h"

namespace {

// Short local names for the row helpers, so each row call fits beside its long format strings;
// calls through them go to the same callables.
constexpr auto on_off = option_row_on_off;
constexpr auto text_row = option_text_row;

// Emits the rows about what is taken from the input model: entity filters, analytic surface
// handling, naming, capture and PMI promotion, and axis-system grouping.
void print_read_settings(const translator_options& o) {
  // `export_system` is tested for presence before `->c_str()` is used, so an unset value prints no
  // row rather than dereferencing nothing.
  if (o.export_system) msg_option("| Export System | %s | Export System           |\n", o.export_system->c_str());

  // Each of these rows needs the flag to be exactly 1; a value such as 2 leaves the row out.
  if (o.disable_points == 1) msg_option("| disable_points| ON                 | Points not read                  |\n");
  if (o.disable_wireframe == 1) msg_option("|disable_wireframe| ON               | Wireframe not read               |\n");
  if (o.disable_surfaces == 1) msg_option("|disable_surfaces| ON                | Surfaces not read                |\n");
  if (o.disable_solids == 1) msg_option("| disable_solids| ON                 | Solids not read                  |\n");
  if (o.disable_axes == 1) msg_option("| disable_axes  | ON                 | Axis systems not read            |\n");
  // When set, prints a fixed row and then a second row carrying the filter text itself.
  if (o.read_axis) {
    msg_option("| read_axis     | ON                 | Read axis systems of the filter  |\n");
    msg_option("| %s|\n", o.read_axis->c_str());
  }
  if (o.read_axis_planes == 1) msg_option("|read_axis_planes| ON                | Read axis system planes          |\n");
  if (o.noshow == 1) msg_option("| noshow        | ON                 | Hidden (noshow) data not read    |\n");
  if (o.read_tess == 1) msg_option("| read_tess     | ON                 | Read tessellated data            |\n");
  if (o.read_pmi == 1) msg_option("| read_pmi      | ON                 | Read PMI                         |\n");

  // Unlike the `if` rows above, these calls are given both an ON and an OFF row, so the table can
  // report these settings in either state.
  on_off(o.fill_pmi_text, "| fill_pmi_text | ON                 | Read PMI/FTA filled text         |\n",
         "| fill_pmi_text | OFF                | Dont read PMI/FTA filled text    |\n");
  on_off(o.read_captures, "| read_captures | ON                 | Read captures                    |\n",
         "| read_captures | OFF                | Dont read captures               |\n");
  on_off(o.read_views, "| read_views    | ON                 | Read views                       |\n",
         "| read_views    | OFF                | Dont read views                  |\n");
  on_off(o.read_geometry, "| read_geometry | ON                 | Read geometry sets               |\n",
         "| read_geometry | OFF                | Dont read geometry sets          |\n");

  if (o.read_torus == 1) msg_option("| read_torus    | ON                 | Read tori as analytic surfaces   |\n");
  if (o.read_cylinder == 1) msg_option("| read_cylinder | ON                 | Read cylinders as analytic surfs |\n");
  if (o.read_cone == 1) msg_option("| read_cone     | ON                 | Read cones as analytic surfaces  |\n");
  if (o.read_conics == 1) msg_option("| read_conics   | ON                 | Read conics as analytic curves   |\n");
  if (o.reduce_nurbs == 1) msg_option("| reduce_nurbs  | ON                 | Reduce NURBS to simpler forms    |\n");
  if (o.body_names == 1) msg_option("| body_names    | ON                 | Nodes named after bodies         |\n");
  if (o.spec_tree == 1) msg_option("| spec_tree     | ON                 | Read the CATIA feature tree      |\n");
  if (o.fsol2 == 1) msg_option("| fsol2         | ON                 | Facetted data read as fsol2      |\n");
  // Only modes 0 and 1 have a row; any other value leaves the large-assembly line out of the
  // table.
  if (o.large_assembly_mode == 0)
    msg_option("| large_assy_process                | Creates parts from Catia read    |\n");
  else if (o.large_assembly_mode == 1)
    msg_option("| large_assy_process_lxf            | Creates parts from lxf read      |\n");
  text_row("| write_assembly_script  %s|\n", o.write_assembly_script);
  if (o.autorun == 1) msg_option("| autorun       | ON                 | Run the assembly script          |\n");
  // `zpart` and the naming values go through `text_row` with their own format string; `%18s`
  // right-aligns the text in 18 columns so the value column keeps its width.
  text_row("| zpart         |  %s  |\n", o.zpart);
  text_row("|instance_naming| %18s |\n", o.instance_naming);
  text_row("| part_naming   | %18s |\n", o.part_naming);
  // The test is inverted here: the row appears when `attr_on` is 0 and reports that user
  // attributes are skipped.
  if (o.attr_on == 0) msg_option("| ATTR_OFF      |                    | Do not Read User Attributes      |\n");

  on_off(o.show_unbounded_planes, "|show_unbounded_planes| ON           | Show the Unbounded Planes        |\n",
         "|show_unbounded_planes| OFF          | Show the Unbounded Planes        |\n");
  // When capture geometry is shown, only that one row prints; the promotion and CATShapes rows
  // below belong to the OFF branch.
  if (o.show_capture_geom == 1) {
    msg_option("|show_capture_geom| ON               | Show the Capture Geometry        |\n");
  } else {
    msg_option("|show_capture_geom| OFF              | Show the Capture Geometry        |\n");
    // `promote` picks both the state text and the start of the description. `"On "` carries a
    // trailing space so it is as wide as `"Off"`. For example, with `promote` true the description
    // reads "Promote first part…", and with it false it reads "Dont promote first part…".
    const bool promote = o.promote_first_node_pmi == 1;
    msg_option("|promote_first_node_pmi| %s          | %sromote first part views and PMI to assembly level     |\n",
               promote ? "On " : "Off", promote ? "P" : "Dont p");
    // The detail and construction-geometry rows are reported only while first-node promotion is
    // on.
    if (promote) {
      const bool detail = o.promote_just_first_part_detail == 1;
      msg_option(
          "|promote_just_first_part_detail| %s          | %sromote first part views and PMI to assembly level     |\n",
          detail ? "On " : "Off", detail ? "P" : "Dont p");
      const bool construction = o.promote_just_first_part_construction_geometry == 1;
      msg_option("|promote_just_first_part_construction_geometry| %s          | %sromote first part construction "
                 "geometry to assembly level     |\n",
                 construction ? "On " : "Off", construction ? "P" : "Dont p");
    }
    // The same prefix trick completes the word: `"R"` gives "Read CATShapes…" and `"Dont r"` gives
    // "Dont read CATShapes…".
    const bool catshapes = o.struct_read_catshapes == 1;
    msg_option("|struct_read_catshapes| %s           | %sead CATShapes in top level for struct_read |\n",
               catshapes ? "On " : "Off", catshapes ? "R" : "Dont r");
  }

  if (o.wash_down_view_vis == 1)
    msg_option("|wash_down_view_vis| ON              | Wash view visibility down        |\n");
  on_off(o.infinite_bodies, "|infinite_bodies| ON                 | Read infinite bodies             |\n",
         "|infinite_bodies| OFF                | Dont read infinite bodies        |\n");
  on_off(o.new_captures, "| new_captures  | ON                 | Read captures the new way        |\n",
         "| new_captures  | OFF                | Read captures the old way        |\n");
  on_off(o.empty_view, "| new_empty_view| ON                 | Create views that are empty      |\n",
         "| new_empty_view| OFF                | Dont create views that are empty |\n");
  on_off(o.first_3dshape, "| first_3dshape | ON                 | Read the first 3D shape only     |\n",
         "| first_3dshape | OFF                | Read every 3D shape              |\n");
  on_off(o.body_structure, "| body_structure| ON                 | Keep the body structure          |\n",
         "| body_structure| OFF                | Flatten the body structure       |\n");
  on_off(o.body_structure_part_promote,
         "|body_structure_part_promote| ON     | Promote bodies to the part level |\n",
         "|body_structure_part_promote| OFF    | Keep bodies below the part level |\n");
  // Values 1, 2 and 0 each print a different label for the same control. Value 2 prints
  // "remove_groups_with_axis_systems ON", and 0 prints it as OFF. Any other value prints no row.
  switch (o.dont_add_axis_systems_to_groups) {
    case 1:
      msg_option("| dont_add_axis_systems_to_groups | ON  | Control removal of groups containing just axis systems  |\n");
      break;
    case 2:
      msg_option("| remove_groups_with_axis_systems | ON  | Control removal of groups containing just axis systems  |\n");
      break;
    case 0:
      msg_option("| remove_groups_with_axis_systems | OFF | Control removal of groups containing just axis systems  |\n");
      break;
    default: break;
  }
  // The row prints when the flag is 1 and reports the table read as OFF.
  if (o.geometrypathestable_off == 1)
    msg_option("| GeometryPathesTable | OFF  | Control read of mcad_GeometryPathesTable   |\n");
}

// Emits the rows for solid and node layout, brep output form, the fixup phases, part expansion and
// CAD id settings.
void print_solid_and_node_settings(const translator_options& o) {
  if (o.solid_nodes == 1) msg_option("| solid_nodes   | ON                 | A node for each solid            |\n");
  // A value of 1 explodes solids into faces, and anything above 1 prints the SET row. A value of 0
  // or below prints nothing.
  if (o.expand_solid == 1)
    msg_option("| expand_solid  | ON                 | Explode Solids into faces        |\n");
  else if (o.expand_solid > 1)
    msg_option("| expand_solid  | SET                | Explode Solids complex faces     |\n");
  // 0 prints the ALL row and values above 1 print SINGLE FACE. A value of 1, or a negative value,
  // prints no row.
  if (o.print_face == 0)
    msg_option("| print_face     | ALL                | Print verbose info on all faces  |\n");
  else if (o.print_face > 1)
    msg_option("| print_face    | SINGLE FACE        | Print verbose info on single face|\n");
  if (o.explodepart == 1) msg_option("| explodepart   | ON                 | Explode parts                    |\n");
  if (o.wireframe_off > 0) msg_option("| wireframe_off | ON                 | Wireframe not written            |\n");
  if (o.expand_node_names == 1) msg_option("| expand_node_names | ON               | Expand node names                |\n");
  if (o.verbose == 1) msg_option("| verbose (-v)  | ON                 | Verbose Reporting                |\n");
  if (o.split_face == 1) msg_option("| split_face    | ON                 | Split faces                      |\n");

  // Chooses which brep form the output reports: 0 JT brep, 1 Parasolid converted from JT brep, 2
  // direct Parasolid. Other values print no row.
  switch (o.jt_brep) {
    case 0: msg_option("| jt_brep       | ON                 | Output JT brep data.             |\n"); break;
    case 1: msg_option("| jt_xt_brep    | ON                 | Parasolid brep data(from JT Brep)|\n"); break;
    case 2: msg_option("| xt_brep       | ON                 | Parasolid brep data (direct).    |\n"); break;
    default: break;
  }

  if (o.set_face_closure_tol > 0)
    msg_option("| set_face_closure_tol | <value>       | omit faces that exceed the tol   |\n");
  if (o.expand_node_names == 1) msg_option("| expand_node_names | ON               | Prefix node names with filenames |\n");
  if (o.split_master_geom > 0) msg_option("| split_master_geom | ON               | split _geom node into many nodes |\n");
  if (o.use_instance_names > 0) msg_option("| use_instance_names | ON              | Instance names used for JT Nodes |\n");
  if (o.hybrid_jt > 0) msg_option("| hybrid        | ON                 | Process assemblies with JT Refs  |\n");

  // The four combinations of `no_fixup` and `fixup_face` each get their own wording. For example,
  // `no_fixup` 0 with `fixup_face` 0 prints two rows: solid fixup on and face fixup off. Values
  // other than 0 or 1 in either field match no branch and print nothing.
  if (o.no_fixup == 0 && o.fixup_face == 1) {
    msg_option("| fixup         | ON                 | All JT fixup phases enabled      |\n");
  } else if (o.no_fixup == 0 && o.fixup_face == 0) {
    msg_option("| fixup         | ON                 | solid fixup phase on             |\n");
    msg_option("| no_fixup_face | ON                 | face fixup phase off             |\n");
  } else if (o.no_fixup == 1 && o.fixup_face == 0) {
    msg_option("| no_fixup      | ON                 | All JT fixup phases disabled     |\n");
  } else if (o.no_fixup == 1 && o.fixup_face == 1) {
    msg_option("| no_fixup      | ON                 | solid fixup phase off            |\n");
    msg_option("| fixup_face    | ON                 | face fixup phase on              |\n");
  }

  // `expand_part` takes precedence: the automatic threshold row, with its count right-aligned in 6
  // columns, shows only when `expand_part` is not 1 and the threshold is positive.
  if (o.expand_part == 1)
    msg_option("| expand_part   | ON                 | Expand parts                     |\n");
  else if (o.auto_expand_part > 0)
    msg_option("| auto_expand_part | %6d         | Solid count to trigger expand part|\n", o.auto_expand_part);
  if (o.reuse_solids == 1) msg_option("| reuse_solids  | ON                 | Reuse identical solids           |\n");
  if (o.is_sub_part == 1) msg_option("| is_sub_part   | ON                 | Output is a sub part             |\n");
  if (o.disable_scale_mirror == 1)
    msg_option("| disable_scale_mirror |              | Do not duplicate mirrored data   |\n");
  // Tested for truthiness rather than `== 1`, so any nonzero value prints the row.
  if (o.ext_detail_naming) msg_option("| ext_detail_naming |                 | JT node names set by input file  |\n");
  if (o.create_cadid == 1) msg_option("| create cadid  | ON                 | ******************************** |\n");
  // The two cadid text rows are issued whatever `create_cadid` holds.
  text_row("| cadid attr    | %s |\n", o.cadid_attr);
  text_row("| cadid fname   | %s |\n", o.cadid_fname);
}

// Emits the rows for PMI attribute mapping and splitting, view recalculation, point creation,
// semantic PMI, glyphs, colours, layers and subnodes.
void print_pmi_and_view_settings(const translator_options& o) {
  on_off(o.brep_wire, "| brep_wire     | ON                 | Create Brep Wireframe            |\n",
         "| brep_wire     | OFF                | Create Line Segment Wireframe    |\n");
  // The negated test is passed so that a zero `pmi_semantic_attr_original` pairs with the CADIQ
  // row, in the position the ON rows take in the other calls.
  on_off(o.pmi_semantic_attr_original == 0,
         "| pmi_semantic_ | CADIQ              | Use Updated Mapping For Setting  |\n",
         "| pmi_semantic_ | ORIGINAL           | Use Original (Pre R27)  Setting  |\n");
  // Printed unconditionally as a label row ahead of the attribute-mapping rows.
  msg_option("| attr_mapping  |                    | Semantic PMI Attribute Values    |\n");
  on_off(o.pmi_attr_map, "| pmi_attr_map  | ON                 | PMI attributes mapped            |\n",
         "| pmi_attr_map  | OFF                | PMI attributes not mapped        |\n");
  // Width and blank-line rows are meaningful only when splitting is on. With splitting off, a
  // single row explains that long attributes wrap instead.
  if (o.pmi_attr_split == 1) {
    msg_option("| pmi_attr_split| ON                 | PMI Attrs split if too wide      |\n");
    msg_option("| pmi_attr_width| %4d           | PMI Attrs max width before split |\n", o.pmi_attr_width);
    on_off(o.pmi_attr_blank, "| pmi_attr_blank| ON                 | PMI Attrs split include blanks   |\n",
           "| pmi_attr_blank| OFF                | PMI Attrs split omit blank lines |\n");
  } else {
    msg_option("| pmi_attr_split| OFF                | PMI Attrs not split, will wrap   |\n");
  }

  // Maps 1 to AUTO, 0 to OFF and 2 to ON; any other value leaves the view_calcs row out.
  switch (o.view_calcs) {
    case 1: msg_option("| view_calcs    | AUTO               | Recalculate VIEW Data If Needed  |\n"); break;
    case 0: msg_option("| view_calcs    | OFF                | Use VIEW Data From Native CAD    |\n"); break;
    case 2: msg_option("| view_calcs    | ON                 | Force VIEW Data Recalculation    |\n"); break;
    default: break;
  }
  // Printed only for a positive tolerance. `%0.5g` keeps at most five significant digits, so 0.001
  // prints as "0.001".
  if (o.view_axis_tol > 0)
    msg_option("| view_axis_tol | %0.5g         | View Aligned To Axis Systems     |\n", o.view_axis_tol);
  on_off(o.inst_attr, "| inst_attr     | ON                 | Leaf Node Instance Attr Supported|\n",
         "| inst_attr     | OFF                | Leaf Nodes Have Common Attributes|\n");

  if (o.create_point_sphere == 1)
    msg_option("|create_point_sphere| ON             | Create points as spheres         |\n");
  if (o.create_point_as_ref_point == 1)
    msg_option("|create_point_as_ref| ON             | Create points as reference points|\n");
  if (o.libra == 1) msg_option("| Libra         | ON                 | Libra output                     |\n");
  if (o.acis_input == 1) msg_option("| ACIS Input    | ON                 | Input data from ACIS             |\n");
  if (o.instance_output == 1)
    msg_option("|instance_output| ON                 | Duplicate Instances->unique parts|\n");
  else if (o.instance_output == 666)
    msg_option("|instance_output| NOT YET SUPPORTED  | Duplicate Instances->unique parts|\n");

  // With extended PMI on, only that row prints. Otherwise the plain semantic row may precede an
  // explicit extended-OFF row.
  if (o.extended_pmi == 1) {
    msg_option("| extended_PMI  | ON                 | JT Semantic (extended) PMI output|\n");
  } else {
    if (o.semantic_pmi == 1) msg_option("| semantic_PMI  | ON                 | JT Semantic PMI (no stoke data)  |\n");
    msg_option("| extended_PMI  | OFF                | No JT Semantic PMI output        |\n");
  }

  if (o.primitives == 1) msg_option("| Primitives    | ON                 | Primitive solids output          |\n");
  on_off(o.modelviews, "| ModelViews    | ON                 | Hidden geometry in model views   |\n",
         "| ModelViews    | OFF                | No hidden geometry in model views|\n");
  if (o.view_name_fix == 1) msg_option("| view_name_fix | ON                 | Fix view names                   |\n");
  if (o.disable_capture_zoom == 1)
    msg_option("|dsbl_cptre_zoom| ON                 |Zoom factor not applied to captres|\n");
  text_row("| GUMID XML file| %s |\n", o.gumid_xml_file);
  // `%-53s` left-aligns the file name and pads it to 53 columns, which fills the combined value
  // and description columns.
  text_row("| Prop Map file | %-53s |\n", o.cad_prop_map_file);

  on_off(o.pmi_polygons, "| PMI Polygons  | ON                 | Switch on PMI Polygons           |\n",
         "| PMI Polygons  | OFF                | Switch off PMI Polygons          |\n");
  // Any nonzero glyph value is printed twice, once per `%-1d`. For example, 3 gives "3D" in the
  // value column and "Create 3D PMI Glyphs".
  if (o.pmi_glyphs == 0)
    msg_option("| PMI Glyphs    | OFF                | Switch off PMI Glyphs            |\n");
  else
    msg_option("| PMI Glyphs    | %-1dD                 | Create %-1dD PMI Glyphs             |\n", o.pmi_glyphs,
               o.pmi_glyphs);
  on_off(o.flush_colours, "|Flush Colours  | ON                 | Flush top (root) colour into geom|\n",
         "|Flush Colours  | OFF                | Ignore top (root) level colour   |\n");
  on_off(o.wash_grp_vis, "| wash_grp_vis  | ON                 | Wash group visibility down       |\n",
         "| wash_grp_vis  | OFF                | Group visibility not washed down |\n");

  if (o.override_colour_off == 1)
    msg_option("|Override Colour| OFF                | Do not create overriding colours |\n");
  if (o.layer_filter == 1) msg_option("| Layer Filter  | ON                 | Apply the layer filters          |\n");
  if (o.layer_filter_hide_empty == 1)
    msg_option("| Hide Empty    | ON                 | Hide empty layer filter nodes    |\n");
  text_row("| Def Layer Fltr| %s |\n", o.default_layer_filter);
  // The export-subnodes row is only considered when subnodes are being created.
  if (o.subnode == 1) {
    msg_option("| Subnode       | ON                 | Create subnodes                  |\n");
    if (o.export_subnodes == 1) msg_option("| Export Subnode| ON                 | Export subnodes                  |\n");
  }
}

// Emits the rows for PLMXML and STEP BOM output, JT version and shape limits, naming, part reuse
// and libraries, and grouping.
void print_output_settings(const translator_options& o) {
  // `use_ref_jt` only matters when a PLMXML file is written, so its row is nested here.
  // `plmxml_only` wins the label when both flags are 1.
  if (o.plmxml_only == 1 || o.write_plmxml == 1) {
    if (o.plmxml_only == 1)
      msg_option("| PLMXML Only   | ON                 | Write PLMXML assy file           |\n");
    else
      msg_option("| Write PLMXML  | ON                 | Also write PLMXML assembly file  |\n");
    on_off(o.use_ref_jt, "| use_ref_jt    | ON                 | Use Referenced JT file paths     |\n",
           "| use_ref_jt    | OFF                | Use local relative JT files      |\n");
  }

  // Edition 1 and edition 2 have separate rows; other values print nothing.
  if (o.write_stepbom == 1)
    msg_option("| STEP BOM ED1  | ON                 | Write STEP BOM edition 1         |\n");
  else if (o.write_stepbom == 2)
    msg_option("| STEP BOM ED2  | ON                 | Write STEP BOM edition 2         |\n");
  text_row("| PLMXML Prp Map| %-53s |\n", o.plmxml_prop_map_file);
  // The version is held as one integer with the minor digit last and is split by `/10` and `%10`.
  // For example, 95 prints as " 9.5" because `%2d` pads the 9. Zero means no row.
  if (o.jtversion != 0)
    msg_option("| jtFileVersion | %2d.%1d               | JT file version                  |\n", o.jtversion / 10,
               o.jtversion % 10);
  text_row("|SavedViews Name| %-53s |\n", o.saved_views_name);
  text_row("|AnnotPlnes Name| %-53s |\n", o.annotation_planes_name);
  text_row("| GenViews Name | %-53s |\n", o.general_views_name);
  // `%-8d` left-aligns the triangle limit in 8 columns; a zero or negative limit prints no row.
  if (o.max_shape_size > 0)
    msg_option("| Max Shape Size| %-8d           | Max JT Shape size (in triangles) |\n", o.max_shape_size);

  on_off(o.name_root_node, "| name root node| ON                 | Name the root node from input    |\n",
         "| name root node| OFF                | Name root node from output file  |\n");
  on_off(o.design_name, "| design_name   | ON                 | Name the root node from design   |\n",
         "| design_name   | OFF                | Name the root node from design   |\n");

  if (o.plmxml_part == 1) msg_option("| PLMXML Parts  | ON                 | Write PLMXML part files          |\n");
  if (o.vertex_pool == 1) msg_option("| Vertex Pool   | ON                 | Shared vertex pools              |\n");
  if (o.vertex_flag == 0) msg_option("| Vertex Flag   | OFF                | Create shape prims without vflag |\n");
  if (o.fsol_faces == 0) msg_option("| Fsol2 Faces   | OFF                | Do not group shape prim as faces |\n");
  // The row appears only when the process count differs from 8, so the table stays silent at that
  // value.
  if (o.max_processes != 8)
    msg_option("| Max Processes | %-8d           | Max number of sub-processes      |\n", o.max_processes);
  if (o.body_colour == 0) msg_option("| Body Colour   | OFF                | Dont Apply Materials to Faces    |\n");
  if (o.use_part == 1) msg_option("| Use part      | ON                 | Use the part file                |\n");
  if (o.use_parts == 1) msg_option("| Use parts     | ON                 | Use the existing part files      |\n");
  if (o.fts_off == 1) msg_option("| FST_OFF       | ON                 | FST processing off               |\n");
  if (o.wr_sub_assy == 1) msg_option("| wr_sub_assy   | ON                 | Write sub-assemblies             |\n");
  if (o.pdn24_images == 1) msg_option("| pdn24_images  | ON                 | PDN24 images                     |\n");
  // The description is too long for one row, so it continues on a second row with empty name and
  // value cells.
  if (o.resolve_ext_refs == 1) {
    msg_option("| resolve_ext_  | ON                 | Resolve external references of   |\n");
    msg_option("| refs          |                    | lxf file                         |\n");
  }

  if (o.reuse_parts == 1) {
    msg_option("| reuse_parts   | ON                 | Reuse existing parts             |\n");
    // `reuse_date` is checked for presence before `->c_str()`. The time row is issued only
    // alongside a date, and only when part reuse is on.
    if (o.reuse_date) {
      msg_option("| reuse_date    | %s         | Create parts after fixed date    |\n", o.reuse_date->c_str());
      text_row("| reuse_time    | %s           | Create parts after fixed time    |\n", o.reuse_time);
    }
  }

  // `library_parts` is tested for truthiness. `create_part_lib` then chooses between the two-row
  // create wording and the single use-library row, and the instances row is nested under either.
  if (o.library_parts) {
    if (o.create_part_lib == 1) {
      msg_option("| create_part   | ON                 | Add part file and JT file to     |\n");
      msg_option("| _lib          |                    | parts lib file - used in assy    |\n");
    } else {
      msg_option("| library_parts | ON                 | Use Library Parts In Assy        |\n");
    }
    if (o.lib_instances == 1) msg_option("| lib_instances | ON                 | Instances of library parts       |\n");
  }

  on_off(o.group_osolids, "| group_osolids | ON                 | Group Single Face Solids Together|\n",
         "| group_osolids | OFF                | No Grouping Single Face Solids   |\n");
  // The same `create_part_lib` flag picks a two-row wording for external-reference runs or a
  // single row otherwise.
  if (o.LA_unique_parts_off == 1) {
    if (o.create_part_lib == 1) {
      msg_option("| LA_unique     | OFF                | Dont check for unique parts when |\n");
      msg_option("| _parts        |                    | doing External Ref lxfs - LA     |\n");
    } else {
      msg_option("| LA_unique_parts | OFF                | Dont check for unique parts - LA |\n");
    }
  }
}

// Emits the rows for validation and tolerance checks, part export scope, PLMXML authoring,
// instance colours, reference sets and occurrence tree output.
void print_check_settings(const translator_options& o) {
  if (o.print_dim2 == 1) msg_option("| print_dim2    | ON                 | Print dimension details          |\n");
  if (o.validate_XT == 1) msg_option("| validate_XT   | ON                 | Validate the Parasolid output    |\n");
  // The gap and angle tolerances print only while solid validation is on. `%0.7g` shows up to
  // seven significant digits.
  if (o.validate_sol == 1) {
    msg_option("| validate_sol  | ON                 | Validate solids                  |\n");
    msg_option("|      gap_tol  | %0.7g              | Gap Tolerance                    |\n", o.validate_sol_tol);
    msg_option("|      ang_tol  | %0.7g                  | Angle Tolerance                  |\n", o.validate_sol_ang);
  }
  if (o.group_and_sew == 1) msg_option("| group_and_sew | ON                 | Group single face solids and sew |\n");
  if (o.export_part) msg_option("| export_part   | ON                 | Export the named part only       |\n");
  if (o.export_parts == 1) msg_option("| export_parts  | ON                 | Export parts as files            |\n");
  if (o.part_root == 1) msg_option("| part_root     | ON                 | Part as the root node            |\n");
  if (o.parameter_topnode_path == 1) {
    msg_option("| PARAMETER_    | ON                 | Do not shorten PARAM attribute   |\n");
    msg_option("| TOPNODE_PATH  |                    | values.                          |\n");
  }
  if (o.pmi_assoc_inst == 1) msg_option("| pmi_assoc_inst| ON                 | PMI associated with instances    |\n");
  if (o.show_top_geom == 1) msg_option("| show_top_geom | ON                 | Show top level geometry          |\n");
  if (o.plmxml_author) msg_option("| plmxml_author | ON                 | PLMXML author set                |\n");
  if (o.osol_2_brep == 1) msg_option("| osol_2_brep   | ON                 | Open solids written as breps     |\n");

  // The check_tol row is always printed, as ON or OFF. `%f` gives six decimals, so a value of
  // 0.0001 appears as "0.000100".
  if (o.ps_check_tol == 1) {
    msg_option("| check_tol     | ON                 | PS Tolerance check and adjust    |\n");
    msg_option("| check_tol_val | %f             | value applied to checks          |\n", o.check_tol_val);
  } else {
    msg_option("| check_tol     | OFF                | PS Tolerance check and adjust    |\n");
  }

  if (o.inst_colour_off == 1) msg_option("| int_colour    | OFF                | Dont write colours On Instances  |\n");
  if (o.pmi_scale == 1) msg_option("| pmi_scale     | ON                 | Scale PMI                        |\n");
  // A hide list takes precedence: `ref_set_hidden` is reported only when no list is present, and
  // the node-only rows are nested under the list.
  if (o.ref_set_list) {
    msg_option("| ref_set_list  | ON                 | Hide the listed reference sets   |\n");
    if (o.ref_set_node_only == 1) {
      msg_option("| ref_set_node  | ON                 | Ref Set Hide List Acts On Named  |\n");
      msg_option("| _only         |                    | Node Only, And Not Child Nodes   |\n");
    }
  } else if (o.ref_set_hidden == 1) {
    msg_option("| ref_set_hidden| ON                 | Reference sets hidden            |\n");
  }
  if (o.ref_set_name) msg_option("| ref_set_name  | ON                 | Single reference set name        |\n");
  if (o.occur_tree == 1) msg_option("| occur_tree    | ON                 | Occurrence tree output           |\n");
}

}  // namespace

// Prints the full option table for the export program from the global options. `mask_file` is used
// only by the common rows. The opening call must come first and the closing call last, so every
// helper's rows fall between them.
void export_print_options(const std::string& mask_file) {
  const translator_options& o = g_options;
  print_option_table_opening();
  // The program tag tells the shared row printer that these are the export translator's options;
  // the rows specific to that program follow in the group order below.
  print_common_option_rows(o, mask_file, option_table_program::plmexport);
  print_read_settings(o);
  print_solid_and_node_settings(o);
  print_pmi_and_view_settings(o);
  print_output_settings(o);
  print_check_settings(o);
  print_option_table_closing();
}

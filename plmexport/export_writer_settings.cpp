// The third pass of plmexport's option parser: the writer settings.
#include <cstdio>
#include <limits>
#include <string>

#include "options/option_number.h"
#include "plmexport/export_option_passes.h"
#include "runtime/progress.h"

namespace {

using options = translator_options;
using fx = effects<options>;
using use = keyword_use;

using namespace keyword_terms;

// A switch set to 1 by its keyword.
keyword_row<options> sets_one(std::vector<std::string_view> forms, int options::*field, spelling spell,
                              match_kind match = match_kind::exact) {
  // Builds a row whose action sets the field to 1; matching is exact unless the caller passes
  // another match kind, and the spelling rule is the caller's.
  return {.forms = std::move(forms), .match = match, .spell = spell,
          .act = fx::sets([field](options& o) { o.*field = 1; })};
}

// A text field that takes the next word.
keyword_row<options> text_value(std::vector<std::string_view> forms, std::optional<std::string> options::*field,
                                spelling spell, match_kind match = match_kind::exact, const char* missing = nullptr) {
  // Builds a row that needs a value and stores it as the field's text, replacing any earlier one.
  // missing, when given, is the message for an absent value.
  return {.forms = std::move(forms), .match = match, .spell = spell, .value = required, .missing = missing,
          .act = fx::takes([field](options& o, std::string_view v) { o.*field = std::string(v); })};
}

// A 32-bit float from a double; values beyond its range become an infinity of their sign.
float to_float(double v) {
  // Largest finite float, as a double, used to clamp before narrowing.
  constexpr double largest = std::numeric_limits<float>::max();
  // For example, 1e39 becomes +infinity rather than an out-of-range conversion.
  if (v > largest) return std::numeric_limits<float>::infinity();
  // For example, -1e39 becomes -infinity.
  if (v < -largest) return -std::numeric_limits<float>::infinity();
  // Within range, the conversion rounds to the nearest float. A NaN fails both comparisons above
  // and reaches this cast unchanged.
  return static_cast<float>(v);
}

// "jtver": a value below 50 is a version (whole number) and becomes tenths; a larger one
// is tenths already. The result is valid from 6.0 to 99.0.
value_use jt_version(options& o, const use& u) {
  // The value is read as an integer. Zero, a negative number or an unreadable word is reported as
  // unused and jtversion is left alone.
  const int v = u.integer();
  if (v <= 0) return value_use::unused;
  // Below 50 the value is whole versions and is multiplied by ten; from 50 up it is already
  // tenths. Examples: 9 gives 90 (9.0), 95 stays 95 (9.5, as the table prints), 49 gives 490.
  const long long tenths = v < 50 ? static_cast<long long>(v) * 10 : v;
  // Range check in tenths: 60 to 990 pass. For example, 5 gives 50 and is rejected, and 991 is
  // rejected; jtversion is then not changed.
  if (tenths < 60 || tenths > 990) return value_use::rejected;
  // The result is at most 990 here, so narrowing back to int cannot lose anything.
  o.jtversion = static_cast<int>(tenths);
  return value_use::used;
}

// "pmi_if_level": fidelity level 1 or 2; the value word is read but never skipped.
value_use pmi_level(options& o, const use& u) {
  // A level above 2 is clamped to 2, with a warning.
  if (u.has_value() && u.integer() > 2) {
    std::fputs("PMI fidelity levels above 2 are not yet supported. Fidelity level set to 2\n", stdout);
    o.pmi_if_level = 2;
  } else if (u.has_value() && u.integer() >= 1) {
    // Stores the integer the value word gave.
    o.pmi_if_level = u.integer();
  } else if (u.has_value() || o.pmi_if_level == 0) {
    std::fputs("pmi_if_level specified without a valid value - level 1 used\n", stdout);
    o.pmi_if_level = 1;
  }
  // Always reports the value word as unused, even when its number was stored.
  return value_use::unused;
}

}  // namespace

// Returns the first writer-settings chain, built once as a function-local static. It is passed to
// run_pass together with the second chain.
const keyword_chain<translator_options>& export_writer_first_chain() {
  static const keyword_chain<options> chain{
      {.forms = {"shine_setting"}, .value = kept, .missing = "shine_control specified with no value\n"},
      {.forms = {"enhance_colour", "enhance_colour_off", "ENHANCE_COLOUR", "ENHANCE_COLOUR_off"}, .spell = listed},
      {.forms = {"expand_node_names"}, .act = fx::sets([](options& o) { o.expand_node_names = 1; })},
      {.forms = {"solid_nodes"}, .act = fx::sets([](options& o) { o.solid_nodes = 1; })},
      {.forms = {"expand_solid"}, .value = kept, .act = [](options& o, const use& u) {
         // Stores the value word's integer with no range check and reports it used.
         o.expand_solid = u.integer();
         return value_use::used;
       }},
      {.forms = {"print_face"}, .value = kept, .act = [](options& o, const use& u) {
         // Same pattern as expand_solid: the integer is stored unchecked.
         o.print_face = u.integer();
         return value_use::used;
       }},
      {.forms = {"fdn"}, .value = kept, .act = [](options& o, const use&) {
         // fdn takes a value word but ignores its content. It only sets expand_node_names and
         // reports the value used.
         o.expand_node_names = 1;
         return value_use::used;
       }},
      {.forms = {"no_fixup_face"}, .act = fx::sets([](options& o) { o.fixup_face = 0; })},
      {.forms = {"fixup_face"}, .act = fx::sets([](options& o) { o.fixup_face = 1; })},
      {.forms = {"no_reduce_face_knots", "reduce_face_knots", "remove_fsol", "keep_fsol"}},
      {.forms = {"split_face"}, .act = fx::sets([](options& o) { o.split_face = 1; })},
      {.forms = {"no_fixup"}, .act = fx::sets([](options& o) {
         // no_fixup also turns face fixup off. "no_fixup_face" clears only fixup_face, so "fixup
         // no_fixup_face" ends with no_fixup 0 and fixup_face 0.
         o.no_fixup = 1;
         o.fixup_face = 0;
       })},
      {.forms = {"fixup"}, .act = fx::sets([](options& o) {
         // fixup undoes both fields at once, the reverse of no_fixup.
         o.no_fixup = 0;
         o.fixup_face = 1;
       })},
      {.forms = {"min_memory_off", "speed_ups"}},
      {.forms = {"split_master_geom"}, .value = kept, .missing = "split_master_geom specified with no value\n",
       .act = [](options& o, const use& u) {
         // Stores the integer unchecked.
         o.split_master_geom = u.integer();
         return value_use::used;
       }},
      {.forms = {"data_source"}, .value = kept, .missing = "data_source specified with no value\n",
       .invalid = "data_source specified ls too long\n",
       .act = [](options&, const use& u) { return accept_or_reject(u.value().size() < 20); }},
      {.forms = {"explodepart"}, .act = fx::sets([](options& o) { o.explodepart = 1; })},
      {.forms = {"wireframe_off"}, .act = fx::sets([](options& o) { o.wireframe_off = 1; })},
      {.forms = {"disable_multi_line_attribs"}},
      {.forms = {"assy_only"}, .act = fx::sets([](options& o) { o.struct_read = 1; })},
      {.forms = {"-v"}, .spell = listed, .act = fx::sets([](options& o) {
         // -v and verbose have the same effect, and verbose clears quiet so the two are never both
         // on from these words.
         o.quiet = 0;
         o.verbose = 1;
       })},
      {.forms = {"verbose"}, .act = fx::sets([](options& o) {
         o.quiet = 0;
         o.verbose = 1;
       })},
      {.forms = {"opts", "OPTS", "-config", "-z"}, .spell = listed, .value = required,
       .missing = "config options file specified with no value\n"},
      {.forms = {"-o", "-output_file"}, .spell = listed, .value = required,
       .missing = "-o option specified with no value\n"},
      {.forms = {"output_units", "output_unit", "OUTPUT_UNIT", "OUTPUT_UNITS"}, .spell = listed, .value = required,
       .missing = "Error - Units option specified but no value supplied\n", .missing_sets_read_status = true,
       .invalid = "Error - Units value invalid - %s\n",
       .act = [](options&, const use& u) { return accept_or_reject(option_unit_factor(u.value()) > 0); }},
      {.forms = {"no_empty_parts"}},
      {.forms = {"jt_brep"}, .act = fx::sets([](options& o) { o.jt_brep = 0; })},
      {.forms = {"xt_brep", "xt_brep2"}, .act = fx::sets([](options& o) { o.jt_brep = 2; })},
      {.forms = {"jt_xt_brep"}, .act = fx::sets([](options& o) { o.jt_brep = 1; })},
      {.forms = {"set_face_closure_tol"}, .value = required,
       .missing = "face_closure_tol option specified with no value\n", .act = [](options& o, const use& u) {
         // The double is narrowed with to_float, so an out-of-range tolerance becomes an infinity
         // instead of an undefined conversion.
         o.set_face_closure_tol = to_float(u.floating());
         return value_use::used;
       }},
      {.forms = {"hybrid_jt"}, .act = fx::sets([](options& o) { o.hybrid_jt = 1; })},
      {.forms = {"use_instance_names"}, .act = fx::sets([](options& o) { o.use_instance_names = 1; })},
      {.forms = {"start_brep_range", "start_osolid_range", "end_brep_range"}, .spell = listed, .value = required},
      {.forms = {"expand_part"}, .act = fx::sets([](options& o) { o.expand_part = 1; })},
      {.forms = {"auto_expand_part"}, .value = required, .act = [](options& o, const use& u) {
         // The integer is stored with no check, so zero and negative values pass through.
         o.auto_expand_part = u.integer();
         return value_use::used;
       }},
      sets_one({"reuse_solids"}, &options::reuse_solids, spelling::with_capitals),
      sets_one({"is_sub_part"}, &options::is_sub_part, spelling::with_capitals),
      sets_one({"create_cadid"}, &options::create_cadid, spelling::with_capitals),
      {.forms = {"cadid_attr"}, .value = kept, .missing = "Error - cadid_attr <value> missing\n",
       .act = fx::takes([](options& o, std::string_view v) { o.cadid_attr = std::string(v); })},
      {.forms = {"cadid_fname"}, .value = kept, .missing = "Error - cadid_fname <value> missing\n",
       .act = fx::takes([](options& o, std::string_view v) { o.cadid_fname = std::string(v); })},
      {.forms = {"enable_standalone_psurf_omit", "disable_standalone_psurf_omit"}, .spell = listed},
      sets_one({"disable_scale_mirror"}, &options::disable_scale_mirror, listed),
      {.forms = {"ext_detail_naming"}, .spell = listed, .value = kept,
       .missing = "Error - ext_detail_name <value> missing - STOP TRANSLATION\n",
       .act = fx::takes([](options& o, std::string_view v) { o.ext_detail_naming = std::string(v); })},
      {.forms = {"brep_wire"}, .spell = listed, .act = fx::sets([](options& o) { o.brep_wire = 1; })},
      {.forms = {"no_brep_wire"}, .spell = listed, .act = fx::sets([](options& o) { o.brep_wire = 0; })},
      {.forms = {"pmi_"}, .match = prefix, .spell = listed,
       .members = {{.forms = {"pmi_if_level"}, .spell = listed, .value = optional, .act = pmi_level},
                   {.forms = {"pmi_polygons"}, .spell = listed, .act = fx::sets([](options& o) { o.pmi_polygons = 1; })},
                   {.forms = {"pmi_polygons_off"}, .spell = listed,
                    .act = fx::sets([](options& o) { o.pmi_polygons = 0; })},
                   sets_one({"pmi_attr_split"}, &options::pmi_attr_split, listed),
                   {.forms = {"pmi_attr_width"}, .spell = listed, .value = required,
                    .act = [](options& o, const use& u) {
                      // Only widths 1 to 1024 are taken. For example, 80 stores 80 and also sets
                      // pmi_attr_split to 1, while 0 or 2000 change neither field and report the
                      // value unused.
                      const int v = u.integer();
                      if (v < 1 || v > 1024) return value_use::unused;
                      o.pmi_attr_width = v;
                      // A valid width implies attribute splitting, so pmi_attr_width alone turns
                      // splitting on.
                      o.pmi_attr_split = 1;
                      return value_use::used;
                    }},
                   sets_one({"pmi_attr_blank"}, &options::pmi_attr_blank, listed),
                   sets_one({"pmi_attr_map"}, &options::pmi_attr_map, listed),
                   {.forms = {"pmi_attr_map_file"}, .spell = listed, .value = required},
                   {.forms = {"pmi_3D_glyphs"}, .spell = listed, .act = fx::sets([](options& o) { o.pmi_glyphs = 3; })},
                   {.forms = {"pmi_2D_glyphs"}, .spell = listed, .act = fx::sets([](options& o) { o.pmi_glyphs = 2; })},
                   {.forms = {"pmi_glyphs_off"}, .spell = listed,
                    .act = fx::sets([](options& o) { o.pmi_glyphs = 0; })},
                   {.forms = {"pmi_assoc_inst"}, .match = any_case,
                    .act = fx::sets([](options& o) { o.pmi_assoc_inst = 1; })},
                   {.forms = {"pmi_assoc_inst_off"}, .match = any_case,
                    .act = fx::sets([](options& o) { o.pmi_assoc_inst = 0; })},
                   sets_one({"pmi_scale"}, &options::pmi_scale, listed),
                   sets_one({"pmi_semantic_attr_original"}, &options::pmi_semantic_attr_original, listed)}},
      sets_one({"create_point_sphere"}, &options::create_point_sphere, spelling::with_capitals),
      sets_one({"create_point_as_ref_point"}, &options::create_point_as_ref_point, spelling::with_capitals),
      {.forms = {"point_sphere_radius"}, .value = required,
       .missing = "Error - point_sphere_radius option specified but no value supplied\n",
       .missing_sets_read_status = true, .invalid = "Error - point_sphere_radius value invalid - %s\n",
       .act = [](options&, const use& u) { return accept_or_reject(u.floating() > 0); }},
      {.forms = {"disable_part_mapping_table"}, .spell = listed},
      sets_one({"libra"}, &options::libra, listed),
      sets_one({"acis_input"}, &options::acis_input, listed),
  };
  // Same static chain on every call.
  return chain;
}

// Returns the second writer-settings chain, built once as a function-local static. Its rows take
// effect only through run_pass together with the first chain.
const keyword_chain<translator_options>& export_writer_second_chain() {
  // Lower case only unless a row says otherwise.
  static const keyword_chain<options> chain{
      {.forms = {"cad_extension", "cad_extension_on", "disable_cad_extension", "cad_extension_off"}, .spell = listed},
      {.forms = {"ql_rwc_5626_instance_output"}, .spell = listed,
       .act = fx::sets([](options& o) { o.instance_output = 1; })},
      {.forms = {"instance_output"}, .spell = listed, .act = fx::sets([](options& o) { o.instance_output = 666; })},
      {.forms = {"extended_pmi"}, .spell = listed, .act = fx::sets([](options& o) {
         // extended_pmi and semantic_pmi are exclusive: the later one wins. This is why a
         // semantic_pmi run prints extended_PMI as OFF.
         o.extended_pmi = 1;
         o.semantic_pmi = 0;
       })},
      {.forms = {"semantic_pmi"}, .spell = listed, .act = fx::sets([](options& o) {
         o.semantic_pmi = 1;
         o.extended_pmi = 0;
       })},
      {.forms = {"extended_pmi_off"}, .spell = listed, .act = fx::sets([](options& o) { o.extended_pmi = 0; })},
      sets_one({"primitives"}, &options::primitives, listed),
      {.forms = {"modelviews"}, .spell = listed, .act = fx::sets([](options& o) { o.modelviews = 1; })},
      {.forms = {"modelviews_off"}, .spell = listed, .act = fx::sets([](options& o) { o.modelviews = 0; })},
      {.forms = {"enable_capture_zoom"}, .spell = listed,
       .act = fx::sets([](options& o) { o.disable_capture_zoom = 0; })},
      {.forms = {"disable_capture_zoom"}, .spell = listed,
       .act = fx::sets([](options& o) { o.disable_capture_zoom = 1; })},
      text_value({"gumid_xml_file"}, &options::gumid_xml_file, listed),
      text_value({"cad_prop_map_file"}, &options::cad_prop_map_file, listed),
      text_value({"plmxml_prop_map_file"}, &options::plmxml_prop_map_file, listed),
      sets_one({"override_colour_off"}, &options::override_colour_off, listed),
      {.forms = {"layer_filter"}, .spell = listed, .act = fx::sets([](options& o) {
         // Chained assignment: turning the layer filter on also turns on wash_grp_vis.
         o.layer_filter = o.wash_grp_vis = 1;
       })},
      {.forms = {"layer_filter_hide_empty"}, .spell = listed, .act = fx::sets([](options& o) {
         // The hide-empty form implies the plain layer filter and wash_grp_vis as well.
         o.layer_filter = o.wash_grp_vis = o.layer_filter_hide_empty = 1;
       })},
      {.forms = {"default_layer_filter"}, .spell = listed, .value = required,
       .act = fx::takes([](options& o, std::string_view v) {
         // Naming a default layer filter also enables the filter and wash_grp_vis before storing
         // the name.
         o.layer_filter = o.wash_grp_vis = 1;
         o.default_layer_filter = std::string(v);
       })},
      sets_one({"subnode"}, &options::subnode, listed),
      sets_one({"write_plmxml"}, &options::write_plmxml, listed),
      {.forms = {"plmxml_only"}, .spell = listed, .act = fx::sets([](options& o) {
         // plmxml_only implies write_plmxml, so the PLMXML output is requested even without that
         // word.
         o.plmxml_only = o.write_plmxml = 1;
       })},
      {.forms = {"write_stepbom"}, .spell = listed, .act = fx::sets([](options& o) { o.write_stepbom = 1; })},
      {.forms = {"write_stepbom_tc", "write_stepbom_e2", "write_stepbom_ed2"}, .spell = listed,
       .act = fx::sets([](options& o) { o.write_stepbom = 2; })},
      {.forms = {"jtver", "jtversion", "JTVER", "JTVERSION"}, .spell = listed, .value = required,
       .invalid = " INVALID JT version supplied - ignored", .act = jt_version},
      text_value({"saved_views_name"}, &options::saved_views_name, listed),
      text_value({"annotation_planes_name"}, &options::annotation_planes_name, listed),
      text_value({"general_views_name"}, &options::general_views_name, listed),
      {.forms = {"max_shape_size"}, .spell = listed, .value = required, .act = [](options& o, const use& u) {
         // Negative sizes leave max_shape_size unchanged and report the value not used; zero is
         // accepted.
         if (u.integer() >= 0) o.max_shape_size = u.integer();
         return accept_or_ignore(u.integer() >= 0);
       }},
      {.forms = {"max_processes"}, .spell = listed, .value = required, .act = [](options& o, const use& u) {
         // Same rule for max_processes: zero and up are stored, negatives are ignored.
         if (u.integer() >= 0) o.max_processes = u.integer();
         return accept_or_ignore(u.integer() >= 0);
       }},
      sets_one({"name_root_node"}, &options::name_root_node, listed),
      sets_one({"design_name"}, &options::design_name, listed),
      sets_one({"plmxml_part"}, &options::plmxml_part, listed),
      sets_one({"vertex_pool"}, &options::vertex_pool, listed),
      sets_one({"vertex_flag"}, &options::vertex_flag, listed),
      {.forms = {"vertex_pool_off"}, .spell = listed, .act = fx::sets([](options& o) { o.vertex_pool = 0; })},
      {.forms = {"vertex_flag_off"}, .spell = listed, .act = fx::sets([](options& o) { o.vertex_flag = 0; })},
      {.forms = {"fsol_faces"}, .spell = listed, .act = fx::sets([](options& o) { o.fsol_faces = 1; })},
      {.forms = {"fsol_faces_off"}, .spell = listed, .act = fx::sets([](options& o) { o.fsol_faces = 0; })},
      {.forms = {"collapse_hierarchy_false", "collapse_hierarchy_SOLtoDetail", "collapse_hierarchy_toSets",
                 "collapse_hierarchy_toPart", "collapse_hierarchy_SURandFACtoDetail",
                 "collapse_hierarchy_toPartOptimized", "collapse_hierarchy_expandPart"},
       .spell = listed},
      {.forms = {"body_colour"}, .spell = listed, .act = fx::sets([](options& o) { o.body_colour = 1; })},
      {.forms = {"body_colour_off"}, .spell = listed, .act = fx::sets([](options& o) { o.body_colour = 0; })},
      sets_one({"export_subnodes"}, &options::export_subnodes, listed),
      sets_one({"use_part"}, &options::use_part, listed),
      sets_one({"use_parts"}, &options::use_parts, listed),
      sets_one({"view_name_fix"}, &options::view_name_fix, listed),
      sets_one({"flush_colours"}, &options::flush_colours, listed),
      sets_one({"fts_off"}, &options::fts_off, listed),
      sets_one({"wr_sub_assy"}, &options::wr_sub_assy, listed),
      sets_one({"use_ref_jt"}, &options::use_ref_jt, listed),
      sets_one({"pdn24_images"}, &options::pdn24_images, listed),
      sets_one({"reuse_parts"}, &options::reuse_parts, listed),
      sets_one({"lib_instances"}, &options::lib_instances, listed),
      sets_one({"group_osolids"}, &options::group_osolids, listed),
      sets_one({"group_and_sew"}, &options::group_and_sew, listed),
      sets_one({"validate_sol"}, &options::validate_sol, listed),
      sets_one({"part_root"}, &options::part_root, listed),
      sets_one({"export_parts"}, &options::export_parts, listed),
      sets_one({"resolve_ext_refs", "RESOLVE_EXT_REFS"}, &options::resolve_ext_refs, listed),
      text_value({"reuse_date"}, &options::reuse_date, listed),
      text_value({"reuse_time"}, &options::reuse_time, listed),
      text_value({"library_parts"}, &options::library_parts, listed),
      text_value({"export_part"}, &options::export_part, listed),
      {.forms = {"create_part_lib"}, .spell = listed, .value = required,
       .act = fx::takes([](options& o, std::string_view v) {
         // create_part_lib also sets struct_read and stores its value in library_parts, the same
         // field the library_parts word writes. So whichever of the two comes later wins.
         o.struct_read = o.create_part_lib = 1;
         o.library_parts = std::string(v);
       })},
      sets_one({"LA_unique_parts_off"}, &options::LA_unique_parts_off, listed),
      {.forms = {"validate_XT"}, .spell = listed, .act = fx::sets([](options& o) {
         // Besides two option fields, this turns on info in the global progress settings at parse
         // time, outside the options object.
         o.validate_XT = o.writeents = 1;
         g_progress.info = 1;
       })},
      sets_one({"inst_attrs", "inst_attr"}, &options::inst_attr, listed),
      {.forms = {"validate_sol_tol"}, .spell = listed, .value = kept, .act = [](options& o, const use& u) {
         // Only a positive tolerance replaces validate_sol_tol; otherwise the value is reported
         // not used.
         if (u.floating() > 0) o.validate_sol_tol = u.floating();
         return accept_or_ignore(u.floating() > 0);
       }},
      {.forms = {"validate_sol_ang"}, .spell = listed, .value = kept, .act = [](options& o, const use& u) {
         // Same positive-only rule for the angle.
         if (u.floating() > 0) o.validate_sol_ang = u.floating();
         return accept_or_ignore(u.floating() > 0);
       }},
      sets_one({"PARAMETER_TOPNODE_PATH"}, &options::parameter_topnode_path, listed, any_case),
      sets_one({"wash_grp_vis"}, &options::wash_grp_vis, listed),
      sets_one({"inherit_parent_hidestate"}, &options::wash_grp_vis, listed, any_case),
      {.forms = {"inherit_parent_hidestate_off"}, .match = any_case,
       .act = fx::sets([](options& o) { o.wash_grp_vis = 0; })},
      sets_one({"print_dim2"}, &options::print_dim2, listed, any_case),
      sets_one({"show_top_geom"}, &options::show_top_geom, listed, any_case),
      sets_one({"osol_2_brep"}, &options::osol_2_brep, listed, any_case),
      sets_one({"occur_tree"}, &options::occur_tree, listed, any_case),
      sets_one({"ref_set_hidden"}, &options::ref_set_hidden, listed, any_case),
      text_value({"plmxml_author"}, &options::plmxml_author, listed, any_case, "plmxml_author specified with no value\n"),
      text_value({"ref_set_list"}, &options::ref_set_list, listed, any_case, "ref_set_hide_list specified with no value\n"),
      text_value({"ref_set_name"}, &options::ref_set_name, listed, any_case, "ref_set_hide_name specified with no value\n"),
      sets_one({"check_tol"}, &options::ps_check_tol, listed, any_case),
      {.forms = {"check_tol_off"}, .match = any_case, .act = fx::sets([](options& o) { o.ps_check_tol = 0; })},
      {.forms = {"check_tol_val"}, .match = any_case, .value = kept, .act = [](options& o, const use& u) {
         // A non-positive check_tol_val leaves the previous value and reports the word unused.
         if (u.floating() > 0) o.check_tol_val = u.floating();
         return accept_or_ignore(u.floating() > 0);
       }},
      sets_one({"inst_colour_off"}, &options::inst_colour_off, listed, any_case),
      sets_one({"ref_set_node_only"}, &options::ref_set_node_only, listed, any_case),
      {.forms = {"view_", "VIEW_"}, .match = prefix, .spell = listed,
       .members = {{.forms = {"view_axis_tol_default", "VIEW_AXIS_TOL_DEFAULT"}, .spell = listed,
                    .act = fx::sets([](options& o) { o.view_axis_tol = 0.005; })},
                   {.forms = {"view_axis_tol", "VIEW_AXIS_TOL"}, .spell = listed, .value = required,
                    .missing = "Error - view_axis_tol option specified but no value supplied\n",
                    .missing_sets_read_status = true, .invalid = "Error - view_axis_tol value invalid - %s\n",
                    .act = [](options& o, const use& u) {
                      // Unlike the tolerances above, a non-positive view_axis_tol is rejected
                      // rather than ignored, so the row's invalid message applies.
                      if (u.floating() > 0) o.view_axis_tol = u.floating();
                      return accept_or_reject(u.floating() > 0);
                    }},
                   {.forms = {"view_calc_auto"}, .match = any_case, .act = fx::sets([](options& o) { o.view_calcs = 1; })},
                   {.forms = {"view_calc_on"}, .match = any_case, .act = fx::sets([](options& o) { o.view_calcs = 2; })},
                   {.forms = {"view_calc_off"}, .match = any_case,
                    .act = fx::sets([](options& o) { o.view_calcs = 0; })}}},
  };
  // Same static chain on every call.
  return chain;
}

// Runs the writer-settings pass over the words from index first, giving run_pass both writer
// chains; it writes into options and into the global progress settings.
void run_writer_settings_pass(translator_options& options, std::span<const std::string_view> words,
                              std::size_t first) {
  // The first chain is passed by reference and the second by address, which is the slot that gets
  // nullptr in the read-settings pass.
  run_pass(export_writer_first_chain(), &export_writer_second_chain(), options, words, first);
}

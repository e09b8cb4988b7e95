// The second pass of plmexport's option parser: the read settings.
#include <string>

#include "plmexport/export_option_passes.h"

namespace {

using options = translator_options;
using fx = effects<options>;
using use = keyword_use;

using namespace keyword_terms;

// A switch: the words of `on` set it to 1, those of `off` to 0 (each also in capitals).
keyword_row<options> read_switch(std::vector<std::string_view> on, const std::vector<std::string_view>& off,
                                 int options::*field) {
  // The row's accepted forms are the on words followed by the off words, so any of them selects
  // this row.
  std::vector<std::string_view> forms = on;
  forms.insert(forms.end(), off.begin(), off.end());
  // The action gets the word that matched, and the switch value is derived from it: 1 when the
  // word is one of the on forms (exact, capitals allowed), else 0. For example, "enable_points"
  // and "disable_points_off" both leave disable_points at 0.
  return {.forms = std::move(forms), .act = fx::sets_by_word([on = std::move(on), field](options& o, std::string_view word) {
            o.*field = match_form(on, match_kind::exact, spelling::with_capitals, word) ? 1 : 0;
          })};
}

// A text that a word carries after its keyword and one separator, or else the next word.
keyword_row<options> carried_text(std::string_view form, std::optional<std::string> options::*field) {
  // Prefix matching with inline_or_next takes the text either from the same word after one
  // separator or from the next word. For example, "part_naming=abc" stores "abc" and "zpart Z1"
  // stores "Z1". Any earlier value of the field is replaced.
  return {.forms = {form}, .match = prefix, .value = inline_or_next,
          .act = fx::takes([field](options& o, std::string_view v) { o.*field = std::string(v); })};
}

}  // namespace

// Returns the read-settings chain, built once on first call as a function-local static and the
// same object on every later call.
const keyword_chain<translator_options>& export_read_settings_chain() {
  // Rows with forms but no action, such as attr_scale, accept their words without changing any
  // option. Rows with .members match a prefix first and then one of their members.
  static const keyword_chain<options> chain{
      read_switch({"disable_points"}, {"enable_points", "disable_points_off"}, &options::disable_points),
      read_switch({"disable_wireframe"}, {"enable_wireframe", "disable_wireframe_off"}, &options::disable_wireframe),
      read_switch({"disable_surfaces"}, {"enable_surfaces", "disable_surfaces_off"}, &options::disable_surfaces),
      read_switch({"disable_solids"}, {"enable_solids", "disable_solids_off"}, &options::disable_solids),
      read_switch({"disable_axes"}, {"enable_axes", "disable_axes_off"}, &options::disable_axes),
      {.forms = {"noshow"}, .act = fx::sets([](options& o) { o.noshow = 1; })},
      {.forms = {"attr_scale", "attr_scale_off"}},
      read_switch({"read_tess"}, {"read_tess_off"}, &options::read_tess),
      read_switch({"read_pmi"}, {"read_pmi_off"}, &options::read_pmi),
      read_switch({"reduce_nurbs"}, {"reduce_nurbs_off"}, &options::reduce_nurbs),
      read_switch({"fill_pmi_text"}, {"fill_pmi_text_off", "dont_fill_pmi_text"}, &options::fill_pmi_text),
      read_switch({"infinite_bodies"}, {"infinite_bodies_off"}, &options::infinite_bodies),
      read_switch({"body_structure"}, {"body_structure_off"}, &options::body_structure),
      read_switch({"body_structure_part_promote"}, {"body_structure_part_promote_off"},
                  &options::body_structure_part_promote),
      read_switch({"read_captures"}, {"dont_read_captures", "read_captures_off"}, &options::read_captures),
      read_switch({"read_views"}, {"dont_read_views", "no_read_views", "read_views_off"}, &options::read_views),
      read_switch({"read_geometry"}, {"read_geometry_off"}, &options::read_geometry),
      read_switch({"read_torus"}, {"read_torus_off"}, &options::read_torus),
      read_switch({"read_cylinder"}, {"read_cylinder_off"}, &options::read_cylinder),
      read_switch({"read_cone"}, {"read_cone_off"}, &options::read_cone),
      {.forms = {"read_axis"}, .value = required,
       .act = fx::takes([](options& o, std::string_view v) { o.read_axis = std::string(v); })},
      {.forms = {"read_axis_off"}, .act = fx::sets([](options& o) { o.read_axis.reset(); })},
      read_switch({"read_axis_planes"}, {"read_axis_planes_off"}, &options::read_axis_planes),
      read_switch({"read_conics"}, {"read_conics_off"}, &options::read_conics),
      {.forms = {"body_names"}, .act = fx::sets([](options& o) {
         // body_names and spec_tree cannot both be on: turning either one on clears the other.
         // Their _off forms clear only their own field. For example, "spec_tree body_names" ends
         // with body_names 1 and spec_tree 0.
         o.body_names = 1;
         o.spec_tree = 0;
       })},
      {.forms = {"body_names_off"}, .act = fx::sets([](options& o) { o.body_names = 0; })},
      {.forms = {"fsol2"}, .act = fx::sets([](options& o) { o.fsol2 = 1; })},
      {.forms = {"spec_tree"}, .act = fx::sets([](options& o) {
         // Mirror of body_names: the later of the two words wins.
         o.spec_tree = 1;
         o.body_names = 0;
       })},
      {.forms = {"spec_tree_off"}, .act = fx::sets([](options& o) { o.spec_tree = 0; })},
      {.forms = {"large_assy_process"}, .act = fx::sets([](options& o) { o.large_assembly_mode = 0; })},
      {.forms = {"large_assy_process_lxf", "large_assy_process_gco"},
       .act = fx::sets([](options& o) { o.large_assembly_mode = 1; })},
      {.forms = {"autorun"}, .act = fx::sets([](options& o) { o.autorun = 1; })},
      carried_text("write_assembly_script", &options::write_assembly_script),
      carried_text("zpart", &options::zpart),
      carried_text("instance_naming", &options::instance_naming),
      carried_text("part_naming", &options::part_naming),
      read_switch({"attr_on"}, {"attr_off"}, &options::attr_on),
      read_switch({"show_unbounded_planes"}, {"show_unbounded_planes_off"}, &options::show_unbounded_planes),
      read_switch({"struct_read_catshapes"}, {"struct_read_catshapes_off"}, &options::struct_read_catshapes),
      read_switch({"show_capture_geom"}, {"show_capture_geom_off"}, &options::show_capture_geom),
      read_switch({"new_captures"}, {"new_captures_off"}, &options::new_captures),
      read_switch({"empty_view"}, {"empty_view_off"}, &options::empty_view),
      read_switch({"first_3dshape", "all_3dshape"}, {"first_3dshape_off"}, &options::first_3dshape),
      read_switch({"promote_first_node_pmi", "promote_first_node_pmi_on"}, {"promote_first_node_pmi_off"},
                  &options::promote_first_node_pmi),
      {.forms = {"promote_just_first_part_detail", "promote_just_first_part_detail_on"}, .value = optional,
       .act = [](options& o, const use& u) {
         // The value word is optional and only a positive integer counts. For example,
         // "promote_just_first_part_detail 3" stores 3, while a missing, zero or non-positive
         // value stores 1.
         const bool count = u.has_value() && u.integer() > 0;
         o.promote_just_first_part_detail = count ? u.integer() : 1;
         // Reports the value word as used only when it supplied the count; otherwise it is
         // reported as not used.
         return accept_or_ignore(count);
       }},
      {.forms = {"promote_just_first_part_detail_off"},
       .act = fx::sets([](options& o) { o.promote_just_first_part_detail = 0; })},
      read_switch({"promote_just_first_part_construction_geometry", "promote_just_first_part_construction_geometry_on"},
                  {"promote_just_first_part_construction_geometry_off"},
                  &options::promote_just_first_part_construction_geometry),
      read_switch({"wash_down_view_vis"}, {"wash_down_view_vis_off"}, &options::wash_down_view_vis),
      {.forms = {"dont_add_axis_systems_to_groups"}, .match = prefix,
       .act = fx::sets([](options& o) { o.dont_add_axis_systems_to_groups = 1; })},
      {.forms = {"remove_groups_with_axis_systems"}, .match = prefix,
       .members = {{.forms = {"remove_groups_with_axis_systems"},
                    .act = fx::sets([](options& o) { o.dont_add_axis_systems_to_groups = 2; })},
                   {.forms = {"remove_groups_with_axis_systems_off"},
                    .act = fx::sets([](options& o) { o.dont_add_axis_systems_to_groups = 0; })}}},
      {.forms = {"export_system"}, .value = required,
       .act = fx::takes([](options& o, std::string_view v) { o.export_system = std::string(v); })},
      {.forms = {"geometrypathestable_off"}, .act = fx::sets([](options& o) { o.geometrypathestable_off = 1; })},
  };
  // Same static chain on every call; callers may keep the reference.
  return chain;
}

// Runs the read-settings chain alone (no second chain) over the words starting at index first,
// writing into options.
void run_read_settings_pass(translator_options& options, std::span<const std::string_view> words, std::size_t first) {
  run_pass<translator_options>(export_read_settings_chain(), nullptr, options, words, first);
}

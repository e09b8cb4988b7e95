/*
 * Builds the first keyword pass shared by both front ends as two function-local static chains of
 * rows. Each row gives its accepted spellings, a match mode, whether value words follow, texts for
 * a missing or invalid value, and an action on a first_pass_target. run_first_pass hands both
 * chains to run_pass, main chain first. The actions write into the target's common_options and
 * mask-file string and into the process-wide g_progress and g_display. Value actions return a
 * value_use result, directly or through accept_or_reject or accept_or_ignore, so the engine knows
 * whether the value word was taken. first_pass_state_defaults puts the globals back to their
 * starting values.
 */
#include "options/first_pass.h"

#include "options/option_number.h"
#include "runtime/banner.h"
#include "runtime/progress.h"

namespace {

using target = first_pass_target;
using fx = effects<target>;
using use = keyword_use;

using namespace keyword_terms;

// The switches that "noprogress" and "summary" set together.
void set_summary_switches(target& t, int shown) {
  // shown is 1 for summary and 0 for noprogress. The header, footer, errors and options channels
  // follow it.
  g_progress.header = g_progress.footer = g_progress.errors = g_progress.options = shown;
  // These four channels are switched off in both cases, so summary is quieter than the individual
  // switches.
  g_progress.debug = g_progress.readents = g_progress.warnings = g_progress.info = 0;
  // writeents lives in the option record rather than in g_progress, so it is reached through the
  // target. It is cleared in both cases.
  t.options.writeents = 0;
}

// A "simplify_" keyword's optional tolerance: 0 < v < 10 is taken.
bool simplify_tolerance(const use& u, double& v) {
  // With no value word the caller reports the word unused, so it is left for the next keyword.
  if (!u.has_value()) return false;
  v = u.floating();
  // Open range: 0.5 or 9.9 gives true, while 0, a negative or 10 gives false. Callers store v only
  // when this returns true.
  return v > 0 && v < 10;
}

// The member rows of "simplify_faces", "simplify_faces_cadds" and "simplify_faces_srev".
keyword_row<target> simplify_faces_row(std::string_view form, int mode) {
  // mode is captured per row, as the calls below pass it: 1 for simplify_faces, 2 for
  // simplify_faces_cadds, 3 for simplify_faces_srev.
  return {.forms = {form}, .value = optional, .act = [mode](target& t, const use& u) {
            // The mode is set even when the tolerance is absent or out of range; only
            // simp_faces_tol depends on the value.
            t.options.simplify_faces = mode;
            double v = 0;
            // An out-of-range word is reported unused, not rejected, so it is not counted as this
            // keyword's value.
            if (!simplify_tolerance(u, v)) return value_use::unused;
            t.options.simp_faces_tol = v;
            return value_use::used;
          }};
}

// An "as_" member: the named text takes the value word.
keyword_row<target> assembly_script_text(std::string_view form, std::optional<std::string> common_options::*field) {
  // field points at one optional<string> member of common_options, so a single helper serves every
  // as_ keyword. The value is copied into an owned string.
  return {.forms = {form}, .value = required,
          .act = fx::takes([field](target& t, std::string_view v) { t.options.*field = std::string(v); })};
}

}  // namespace

const keyword_chain<first_pass_target>& first_pass_main_chain() {
  // Built once, on the first call, and shared by every later pass. Row order is the order in which
  // keywords are tried, so a prefix or contains group meets a word before any row below it.
  static const keyword_chain<target> chain{
      {.forms = {"mask", "-mF", "MASK"}, .spell = listed, .value = required,
       .missing = "MASK option specified with no file defined\n",
       .act = fx::takes([](target& t, std::string_view v) { t.mask_file = v; })},
      {.forms = {"from"}, .value = required,
       .missing = "Error - FROM option specified but no value supplied\n", .missing_sets_read_status = true,
       .invalid = "Error - FROM parameter invalid - %s\n",
       .act = [](target& t, const use& u) {
         // Zero is accepted. A negative value leaves from unchanged and reaches accept_or_reject
         // as false, the case the row's invalid text with its %s is for.
         if (u.integer() >= 0) t.options.from = u.integer();
         return accept_or_reject(u.integer() >= 0);
       }},
      {.forms = {"to"}, .value = required,
       .missing = "Error - TO option specified but no value supplied\n", .missing_sets_read_status = true,
       .invalid = "Error - TO parameter invalid - %s\n",
       .act = [](target& t, const use& u) {
         // The same rule as from: 0 and above are stored, and a negative value is rejected with
         // the old value kept.
         if (u.integer() >= 0) t.options.to = u.integer();
         return accept_or_reject(u.integer() >= 0);
       }},
      {.forms = {"progress_file"}, .value = required,
       .missing = "Error - 'progress_file' option specified but no filename supplied\n",
       .missing_sets_read_status = true,
       .act = fx::takes([](target&, std::string_view v) { g_progress.path = v; })},
      {.forms = {"equip_id"}},
      {.forms = {"env_file"}, .value = required,
       .missing = "Error - 'env_file' option specified but no filename supplied\n", .missing_sets_read_status = true,
       .act = fx::takes([](target& t, std::string_view v) { t.options.env_file = v; })},
      {.forms = {"units", "unit", "UNIT", "UNITS"}, .spell = listed, .value = required,
       .missing = "Error - Units option specified but no value supplied\n", .missing_sets_read_status = true,
       .invalid = "Error - Units value invalid - %s\n",
       .act = [](target& t, const use& u) {
         // A factor of 0 or less stands for an unrecognised unit word; units is then left as it
         // was and the word is rejected.
         const double factor = option_unit_factor(u.value());
         if (factor > 0) t.options.units = factor;
         return accept_or_reject(factor > 0);
       }},
      {.forms = {"scale"}, .value = required,
       .missing = "Error - Scale option specified but no value supplied\n", .missing_sets_read_status = true,
       .invalid = "Error - Scale value invalid - %s\n",
       .act = [](target& t, const use& u) {
         // scale must be strictly positive. For example, 2.5 is stored, while 0 or -1 is rejected
         // and the earlier scale stays.
         if (u.floating() > 0) t.options.scale = u.floating();
         return accept_or_reject(u.floating() > 0);
       }},
      {.forms = {"_stroked_pmi"}, .match = contains,
       .members = {{.forms = {"write_stroked_pmi"},
                    .act = fx::sets([](target& t) { t.options.pp_pmi = t.options.stroke_pmi = 1; })},
                   {.forms = {"write_non_stroked_pmi"},
                    .act = fx::sets([](target& t) { t.options.pp_pmi = t.options.stroke_pmi = 0; })}}},
      {.forms = {"stroke_pmi"}, .act = fx::sets([](target& t) { t.options.stroke_pmi = 1; })},
      {.forms = {"stroke_all_pmi"},
       .act = fx::sets([](target& t) { t.options.stroke_pmi = t.options.stroke_all_pmi = 1; })},
      {.forms = {"pp_pmi"}, .act = fx::sets([](target& t) { t.options.pp_pmi = 1; })},
      {.forms = {"stroke_debug"}, .match = contains},
      {.forms = {"pmi_attr"}, .act = fx::sets([](target& t) { t.options.pmi_attr = 1; })},
      {.forms = {"mprops"}, .match = prefix,
       .members = {{.forms = {"mprops"},
                    .act = fx::sets([](target& t) { t.options.mprops = 11295; })},
                   {.forms = {"mprops_off"},
                    .act = fx::sets([](target& t) { t.options.mprops = 0; })},
                   {.forms = {"mprops_tol"}, .value = required,
                    .act = [](target& t, const use& u) {
                      // This row uses accept_or_ignore and has no invalid text, so a non-positive
                      // tolerance produces no error text, unlike scale.
                      if (u.floating() > 0) t.options.mprops_tol = u.floating();
                      return accept_or_ignore(u.floating() > 0);
                    }}}},
      {.forms = {"smart"}, .match = prefix,
       .members = {{.forms = {"smart"}, .act = fx::sets([](target& t) { t.options.smart = 1; })},
                   {.forms = {"smart_sketch"},
                    .act = fx::sets([](target& t) { t.options.smart = t.options.smart_sketch = 1; })}}},
      {.forms = {"assoc"}, .match = contains,
       .members = {{.forms = {"non_assoc"},
                    .act = fx::sets([](target& t) { t.options.assoc = 25497; })},
                   {.forms = {"assoc"}, .act = fx::sets([](target& t) { t.options.assoc = 0; })},
                   {.forms = {"pt_assoc"},
                    .act = fx::sets([](target& t) { t.options.pt_assoc = 1; })},
                   {.forms = {"no_pt_assoc"},
                    .act = fx::sets([](target& t) { t.options.pt_assoc = 0; })}}},
      {.forms = {"quiet"}, .act = fx::sets([](target& t) { t.options.quiet = 1; })},
      {.forms = {"verbose"}, .act = fx::sets([](target& t) { t.options.quiet = 0; })},
      {.forms = {"confirm"}, .value = optional,
       .act = [](target& t, const use& u) {
         // A bare confirm means 1, and the following word is left unused.
         if (!u.has_value()) {
           t.options.confirm = 1;
           return value_use::unused;
         }
         // Values below 1 are raised to 1, so 0 or -3 gives 1 while 5 stays 5; both paths leave
         // confirm at 1 or more.
         t.options.confirm = u.integer() < 1 ? 1 : u.integer();
         return value_use::used;
       }},
      {.forms = {"draft"}, .act = fx::sets([](target& t) { t.options.draft = 2; })},
      {.forms = {"component"}, .match = prefix,
       .members = {{.forms = {"component"}, .value = required,
                    .missing = "COMPONENT command line argument specified with no name - ignored",
                    .act = fx::takes([](target& t, std::string_view v) {
                      // The component codes are 1 for component, 2 for components, 3 for subassy
                      // and 4 for entity_list. All four rows write the same two fields, so the
                      // last of them in the words decides both.
                      t.options.component = 1;
                      t.options.component_name = std::string(v);
                    })},
                   {.forms = {"components"}, .value = required,
                    .missing = "COMPONENTS command line argument specified with no name - ignored",
                    .act = fx::takes([](target& t, std::string_view v) {
                      t.options.component = 2;
                      t.options.component_name = std::string(v);
                    })}}},
      {.forms = {"subassy"}, .value = required,
       .missing = "SUBASSY command line argument specified with no name - ignored",
       .act = fx::takes([](target& t, std::string_view v) {
         t.options.component = 3;
         t.options.component_name = std::string(v);
       })},
      {.forms = {"entity_list"}, .value = required,
       .missing = "ENTITY_LIST command line argument specified with no name - ignored",
       .act = fx::takes([](target& t, std::string_view v) {
         t.options.component = 4;
         t.options.component_name = std::string(v);
       })},
      {.forms = {"struct_read"}, .act = fx::sets([](target& t) { t.options.struct_read = 1; })},
      {.forms = {"viewer"}, .act = fx::sets([](target&) { g_display.viewer = 1; })},
      {.forms = {"max_nerr"}, .value = optional,
       .act = [](target& t, const use& u) {
         // A bare max_nerr sets 50 and leaves the next word alone. A given value is stored as it
         // is, with no range check.
         t.options.max_nerr = u.has_value() ? u.integer() : 50;
         return u.has_value() ? value_use::used : value_use::unused;
       }},
      {.forms = {"print_mask"}, .match = prefix,
       .members = {{.forms = {"print_mask"}, .act = fx::sets([](target&) { g_display.print_mask = 1; })},
                   {.forms = {"print_mask_layer"},
                    .act = fx::sets([](target&) { g_display.print_mask = 2; })}}},
      {.forms = {"concat_assy", "contained"}, .match = contains,
       .members = {{.forms = {"no_concat_assy", "uncontained"},
                    .act = fx::sets([](target& t) { t.options.concat_assy = 0; })},
                   {.forms = {"concat_assy", "contained"},
                    .act = fx::sets([](target& t) { t.options.concat_assy = 1; })}}},
      {.forms = {"_parts", "overwrite"}, .match = contains,
       .members = {{.forms = {"delete_parts", "overwrite"},
                    .act = fx::sets([](target& t) { t.options.delete_parts = 1; })},
                   {.forms = {"use_parts", "no_overwrite"},
                    .act = fx::sets([](target& t) { t.options.delete_parts = 0; })}}},
      {.forms = {"search_path"}, .value = required, .missing = "  No search path given\n",
       .act = fx::takes([](target& t, std::string_view v) { t.options.search_path = std::string(v); })},
      {.forms = {"alt_messages"}, .match = prefix,
       .members = {{.forms = {"alt_messages_dir"}, .value = required,
                    .missing = "ALT_MESSAGES_DIR argument specified with no name - ignored\n"}}},
      {.forms = {"analyse"}, .value = optional,
       .act = [](target& t, const use& u) {
         // analyse is switched on whether or not a tolerance follows.
         t.options.analyse = 1;
         // Only a positive number is taken. "analyse 0.01" stores 0.01, while "analyse" or
         // "analyse -1" store -1.0 and leave the word.
         const bool taken = u.has_value() && u.floating() > 0;
         t.options.analyse_tol = taken ? u.floating() : -1.0;
         return accept_or_ignore(taken);
       }},
      {.forms = {"no_level0_msg"}},
      {.forms = {"ent_messages"}, .match = contains,
       .members = {{.forms = {"ent_messages"}, .act = fx::sets([](target& t) {
                      // readents in g_progress and writeents in the option record are set and
                      // cleared together by this group.
                      g_progress.readents = t.options.writeents = 1;
                    })},
                   {.forms = {"no_ent_messages"}, .act = fx::sets([](target& t) {
                      g_progress.readents = t.options.writeents = 0;
                    })}}},
      {.forms = {"bsh"}, .act = fx::sets([](target& t) { t.options.bsh = 1; })},
      {.forms = {"map_fig", "mapfig"}, .match = prefix, .act = fx::sets([](target& t) { t.options.map_fig = 1; })},
      {.forms = {"map_font", "mapfont"}, .match = prefix,
       .act = fx::sets([](target& t) { t.options.map_font = 1; }),
       .members = {{.forms = {"map_font_stroked"}, .value = required,
                    .missing = "  No 'map_font_stroked' filename given\n",
                    .act = fx::takes([](target& t, std::string_view v) {
                      t.options.map_font_stroked = std::string(v);
                    })}}},
      {.forms = {"order_domain", "orderdomain"}, .match = prefix},
      {.forms = {"csg_brep"}, .act = fx::sets([](target& t) { t.options.csg_brep = 1; })},
      {.forms = {"merge_sewn_edges"}},
      {.forms = {"surf_check", "surf_chck"}, .act = fx::sets([](target& t) { t.options.surf_check = 1; })},
      {.forms = {"surf_check_diags", "surf_chck_diags"},
       .act = fx::sets([](target& t) { t.options.surf_check_diags += 1; })},
      {.forms = {"surf_check_diags_all", "surf_chck_diags_all"},
       .act = fx::sets([](target& t) { t.options.surf_check_diags += 2; })},
      {.forms = {"plot_surf_check_error_pts", "plot_surf_chck_error_pts"},
       .act = fx::sets([](target& t) { t.options.plot_surf_check_error_pts = 1; })},
      {.forms = {"surf_check_tol", "surf_chck_tol"}, .value = required,
       .missing = "Error - surf_check_tol option specified but no value supplied\n", .missing_sets_read_status = true,
       .act = [](target& t, const use& u) {
         // There is no range check here: 0 or a negative number becomes surf_check_tol, and the
         // word is always reported used.
         t.options.surf_check_tol = u.floating();
         return value_use::used;
       }},
      {.forms = {"face_feat_attr"}, .act = fx::sets([](target& t) { t.options.face_feat_attr = 1; })},
      {.forms = {"groups_on"}, .act = fx::sets([](target& t) { t.options.groups_on = 1; })},
      {.forms = {"groups_off"}, .act = fx::sets([](target& t) { t.options.groups_on = 0; })},
      {.forms = {"cycle_layer"}, .act = fx::sets([](target& t) { t.options.cycle_layer = 1; })},
      {.forms = {"base_layer"}, .value = required,
       .missing = "Error - base_layer option specified but no value supplied\n", .missing_sets_read_status = true,
       .invalid = "Error - base_layer invalid - %s\n",
       .act = [](target& t, const use& u) {
         // base_layer accepts 0 and above. A negative layer is rejected and the previous value
         // kept.
         if (u.integer() >= 0) t.options.base_layer = u.integer();
         return accept_or_reject(u.integer() >= 0);
       }},
      {.forms = {"density"}, .act = fx::sets([](target& t) { t.options.density = 1; })},
      {.forms = {"progress_bar"}, .act = fx::sets([](target&) { g_progress.progress_bar = 1; })},
      {.forms = {"progress_bar_rd"}, .act = fx::sets([](target&) { g_progress.progress_bar = 11; })},
      {.forms = {"progress_bar_wr"}, .act = fx::sets([](target&) { g_progress.progress_bar = 21; })},
      {.forms = {"cops_data"}, .value = required,
       .act = fx::takes([](target& t, std::string_view v) { t.options.cops_data = std::string(v); })},
      {.forms = {"make_face_force"}, .act = fx::sets([](target& t) { t.options.make_face_force = 1; })},
      {.forms = {"simplify_"}, .match = prefix,
       .members = {{.forms = {"simplify_solids"}, .value = optional,
                    .act = [](target& t, const use& u) {
                      // simplify_solids switches on both face and edge simplification before it
                      // looks at the value.
                      t.options.simplify_faces = t.options.simplify_edges = 1;
                      double v = 0;
                      if (!simplify_tolerance(u, v)) return value_use::unused;
                      t.options.simp_faces_tol = v;
                      // Edges get a tenth of the face tolerance: "simplify_solids 2" gives
                      // simp_faces_tol 2 and simp_edges_tol 0.2.
                      t.options.simp_edges_tol = v / 10;
                      return value_use::used;
                    }},
                   simplify_faces_row("simplify_faces", 1),
                   simplify_faces_row("simplify_faces_cadds", 2),
                   simplify_faces_row("simplify_faces_srev", 3),
                   {.forms = {"simplify_edges"}, .value = optional,
                    .act = [](target& t, const use& u) {
                      // Unlike simplify_solids, only edges are switched on, and the edge tolerance
                      // is the value as given.
                      t.options.simplify_edges = 1;
                      double v = 0;
                      if (!simplify_tolerance(u, v)) return value_use::unused;
                      t.options.simp_edges_tol = v;
                      return value_use::used;
                    }},
                   {.forms = {"simplify_diags"},
                    .act = fx::sets([](target& t) { t.options.simplify_diags = 1; })}}},
      {.forms = {"validate"}, .act = fx::sets([](target& t) { t.options.validate = 1; })},
      {.forms = {"assy_script"}, .act = fx::sets([](target& t) { t.options.assy_script = 1; })},
      {.forms = {"as_"}, .match = prefix,
       .members = {assembly_script_text("as_command", &common_options::as_command),
                   assembly_script_text("as_out_dir", &common_options::as_out_dir),
                   assembly_script_text("as_out_type", &common_options::as_out_type),
                   assembly_script_text("as_leaf_node_args", &common_options::as_leaf_node_args),
                   assembly_script_text("as_top_level_args", &common_options::as_top_level_args),
                   assembly_script_text("as_update_file", &common_options::as_update_file),
                   assembly_script_text("as_top_level_name", &common_options::as_top_level_name)}},
      {.forms = {"tess_output"}, .act = fx::sets([](target& t) { t.options.tess_output = 1; })},
      {.forms = {"check_tol"}, .value = required,
       .act = [](target& t, const use& u) {
         // Only the open range 0 < v < 10 is taken, as in simplify_tolerance. For example, 0.01 is
         // stored, while 0 or 10 is ignored and the old tolerance stays.
         const double v = u.floating();
         if (v > 0 && v < 10) t.options.check_tol = v;
         return accept_or_ignore(v > 0 && v < 10);
       }},
      {.forms = {"line_tol"}, .value = required,
       .act = [](target& t, const use& u) {
         // Same open range as check_tol, applied to line_tol.
         const double v = u.floating();
         if (v > 0 && v < 10) t.options.line_tol = v;
         return accept_or_ignore(v > 0 && v < 10);
       }},
      {.forms = {"strip_"}, .match = prefix,
       .members = {{.forms = {"strip_val"}, .value = required,
                    .act = [](target& t, const use& u) {
                      // Any positive strip_val is taken, with no upper bound; anything else is
                      // ignored.
                      if (u.floating() > 0) t.options.strip_val = u.floating();
                      return accept_or_ignore(u.floating() > 0);
                    }},
                   {.forms = {"strip_voids"},
                    .act = fx::sets([](target& t) { t.options.strip_voids = 1; })}}},
      {.forms = {"append_progress_file"}, .value = required,
       .missing = "Error - 'append_progress_file' option specified but no filename supplied\n",
       .missing_sets_read_status = true,
       .act = fx::takes([](target&, std::string_view v) {
         // This shares g_progress.path with progress_file. A later progress_file changes the path
         // but does not clear append.
         g_progress.path = v;
         g_progress.append = 1;
       })},
      {.forms = {"mfclt_check"}, .act = fx::sets([](target& t) { t.options.mfclt_check = 1; })},
      {.forms = {"entity_colour", "entity_color"}, .value = required, .value_words = 3,
       .missing = "ENTITY_COLOUR command line argument specified requires 3 integer args [0-255] - ignored",
       .act = [](target& t, const use& u) {
         // value_words = 3 makes integer(0) to integer(2) the three words after the keyword. They
         // are stored without checking the 0-255 range that the missing text names.
         t.options.entity_colour = {u.integer(0), u.integer(1), u.integer(2)};
         return value_use::used;
       }},
      {.forms = {"assembly_info_file"}, .spell = listed, .value = required,
       .act = fx::takes([](target& t, std::string_view v) { t.options.assembly_info_file = std::string(v); })},
      {.forms = {"no_exploded_views"}, .spell = listed,
       .act = fx::sets([](target& t) { t.options.no_exploded_views = 1; })},
      {.forms = {"keep_ql_attrs"}, .spell = listed, .act = fx::sets([](target& t) { t.options.keep_ql_attrs = 1; })},
      {.forms = {"material_mapping_file"}, .spell = listed, .value = required,
       .act = fx::takes([](target& t, std::string_view v) { t.options.material_mapping_file = std::string(v); })},
      {.forms = {"generate_bom_property"}, .spell = listed,
       .act = fx::sets([](target& t) { t.options.generate_bom_property = 1; })},
      {.forms = {"remove_features"}, .match = prefix, .spell = listed,
       .members = {{.forms = {"remove_features_orig"}, .spell = listed,
                    .act = fx::sets([](target& t) { t.options.remove_features = 1; })},
                   {.forms = {"remove_features"}, .spell = listed,
                    .act = fx::sets([](target& t) { t.options.remove_features = 2; })}}},
      {.forms = {"orient_open_solids"}, .spell = listed,
       .act = fx::sets([](target& t) { t.options.orient_open_solids = 1; })},
      {.forms = {"create_quads"}, .spell = listed, .act = fx::sets([](target& t) { t.options.create_quads = 1; })},
      {.forms = {"quads_feature_angle"}, .spell = listed, .value = required,
       .act = [](target& t, const use& u) {
         // Half-open range: 0 and 45 are stored, while 90 or -1 is ignored.
         const double v = u.floating();
         if (v >= 0 && v < 90) t.options.quads_feature_angle = v;
         return accept_or_ignore(v >= 0 && v < 90);
       }},
      {.forms = {"n_threads"}, .spell = listed, .value = required,
       .act = [](target& t, const use& u) {
         // The count is stored unchecked, so 0 or a negative number passes through.
         t.options.n_threads = u.integer();
         return value_use::used;
       }},
      {.forms = {"wod"}, .spell = listed},
      {.forms = {"beautiful_quads", "bq"}, .spell = listed, .act = fx::sets([](target& t) {
         // beautiful_quads and any_quads exclude each other. Each sets its own flag and clears the
         // other, so the later keyword wins.
         t.options.beautiful_quads = 1;
         t.options.any_quads = 0;
       })},
      {.forms = {"any_quads", "aq"}, .spell = listed, .act = fx::sets([](target& t) {
         t.options.any_quads = 1;
         t.options.beautiful_quads = 0;
       })},
      {.forms = {"dev_debug"}, .match = any_case, .act = fx::sets([](target& t) { t.options.dev_debug = 1; })},
      {.forms = {"print_routine"}, .act = fx::sets([](target& t) { t.options.dev_debug = 1; })},
      {.forms = {"direct_indexing"}, .act = fx::sets([](target& t) { t.options.direct_indexing = 1; })},
      {.forms = {"polys_to_tris_off"}, .act = fx::sets([](target& t) { t.options.polys_to_tris = 0; })},
      {.forms = {"off_ditto", "offditto"}, .match = any_case,
       .act = fx::sets([](target& t) { t.options.off_ditto = 1; })},
      {.forms = {"tag_"}, .match = prefix,
       .members = {{.forms = {"tag_holes"}, .match = any_case, .act = fx::sets([](target& t) {
                      // Every tag_ member also sets remove_features to 1, replacing a 2 left by an
                      // earlier remove_features. tag_holes sets mode 1, tag_holes_xml mode 2 and
                      // tag_all_holes mode 3.
                      t.options.tag_holes = t.options.remove_features = 1;
                    })},
                   {.forms = {"tag_holes_xml"}, .match = any_case, .act = fx::sets([](target& t) {
                      t.options.tag_holes = 2;
                      t.options.remove_features = 1;
                    })},
                   {.forms = {"tag_all_holes"}, .match = any_case, .act = fx::sets([](target& t) {
                      t.options.tag_holes = 3;
                      t.options.remove_features = 1;
                    })}}},
      {.forms = {"create_materials"}, .match = prefix,
       .members = {{.forms = {"create_materials"},
                    .act = fx::sets([](target& t) { t.options.create_materials = 1; })},
                   {.forms = {"create_materials_off"},
                    .act = fx::sets([](target& t) { t.options.create_materials = 0; })}}},
      {.forms = {"attributes_file"}, .value = required,
       .act = fx::takes([](target& t, std::string_view v) { t.options.attributes_file = std::string(v); })},
      {.forms = {"attr_file_include"}, .value = required},
      {.forms = {"remove_groups_with_axis_systems"}, .match = prefix,
       .members = {{.forms = {"remove_groups_with_axis_systems"},
                    .act = fx::sets([](target& t) { t.options.remove_groups_with_axis_systems = 1; })},
                   {.forms = {"remove_groups_with_axis_systems_off"},
                    .act = fx::sets([](target& t) { t.options.remove_groups_with_axis_systems = 0; })}}},
  };
  // Every call returns the same static object, so references kept by callers stay valid for the
  // program's life.
  return chain;
}

// The channel chain has no value rows, so it never consumes a following word. Its only write
// outside g_progress is writeents in the option record.
const keyword_chain<first_pass_target>& first_pass_channel_chain() {
  // Each keyword also in capitals.
  static const keyword_chain<target> chain{
      {.forms = {"noprogress"}, .act = fx::sets([](target& t) { set_summary_switches(t, 0); })},
      {.forms = {"summary"}, .act = fx::sets([](target& t) { set_summary_switches(t, 1); })},
      {.forms = {"header"}, .act = fx::sets([](target&) { g_progress.header = 1; })},
      {.forms = {"noheader"}, .act = fx::sets([](target&) { g_progress.header = 0; })},
      {.forms = {"footer"}, .act = fx::sets([](target&) { g_progress.footer = 1; })},
      {.forms = {"nofooter"}, .act = fx::sets([](target&) { g_progress.footer = 0; })},
      {.forms = {"listents", "nolistents"}},
      {.forms = {"readents"}, .act = fx::sets([](target&) { g_progress.readents = 1; })},
      {.forms = {"noreadents"}, .act = fx::sets([](target&) { g_progress.readents = 0; })},
      {.forms = {"writeents"}, .act = fx::sets([](target& t) { t.options.writeents = 1; })},
      {.forms = {"nowriteents"}, .act = fx::sets([](target& t) { t.options.writeents = 0; })},
      {.forms = {"errors"}, .act = fx::sets([](target&) { g_progress.errors = 1; })},
      {.forms = {"noerrors"}, .act = fx::sets([](target&) { g_progress.errors = 0; })},
      {.forms = {"warnings"}, .act = fx::sets([](target&) { g_progress.warnings = 1; })},
      {.forms = {"nowarnings"}, .act = fx::sets([](target&) { g_progress.warnings = 0; })},
      {.forms = {"info"}, .act = fx::sets([](target&) { g_progress.info = 1; })},
      {.forms = {"noinfo"}, .act = fx::sets([](target&) { g_progress.info = 0; })},
      {.forms = {"debug"}, .act = fx::sets([](target&) { g_progress.debug = 1; })},
      {.forms = {"nodebug"}, .act = fx::sets([](target&) { g_progress.debug = 0; })},
      {.forms = {"classify"}, .act = fx::sets([](target&) { g_progress.classify = 1; })},
      {.forms = {"noclassify"}, .act = fx::sets([](target&) { g_progress.classify = 0; })},
      {.forms = {"screenprint"}, .act = fx::sets([](target&) { g_progress.screenprint = 1; })},
      {.forms = {"noscreenprint"}, .act = fx::sets([](target&) { g_progress.screenprint = 0; })},
      {.forms = {"options"}, .act = fx::sets([](target&) { g_progress.options = 1; })},
      {.forms = {"nooptions"}, .act = fx::sets([](target&) { g_progress.options = 0; })},
      {.forms = {"progress_xml"}, .act = fx::sets([](target&) { g_progress.progress_xml = 1; })},
      {.forms = {"noprogress_xml"}, .act = fx::sets([](target&) { g_progress.progress_xml = 0; })},
  };
  return chain;
}

void run_first_pass(first_pass_target& target, std::span<const std::string_view> words, std::size_t first) {
  // Both static chains are built here on the first call if no earlier caller has built them.
  run_pass(first_pass_main_chain(), &first_pass_channel_chain(), target, words, first);
}

void first_pass_state_defaults() {
  // Clears switches that an earlier parse left, such as readents or viewer. It also clears the
  // read status, which missing values of from, to and similar keywords set to 1.
  progress_defaults();
  g_completion.read_status = 0;
  g_completion.write_status = 0;
  // Value-initialising display_settings resets viewer, print_mask and every other display field at
  // once.
  g_display = display_settings{};
}

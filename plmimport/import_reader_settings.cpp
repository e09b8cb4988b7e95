// The second pass of plmimport's option parser: the reader settings.
#include <string>

#include "plmimport/import_option_passes.h"
#include "runtime/progress.h"

namespace {

using options = translator_options;
using fx = effects<options>;
using use = keyword_use;

using namespace keyword_terms;

// A screen message that names a value word: the word in place of the message's "%s",
// then "using default.\n". The word is never part of a format.
void using_default(const char* message, std::string_view value) {
  // The message is copied so the value word can replace its first "%s" only. The result is then
  // printed through a fixed "%s" format, so a percent sign in the value word or the message is
  // shown as it is. A message without "%s" prints unchanged.
  std::string text(message);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
  msg_screen("%s", text.c_str());
  // Printed as a second call so the tail continues the same screen line, because every message
  // here ends in ", ". For example, "pmi_layer 300" shows "Invalid JT pmi layer 300 specified,
  // using default.".
  msg_screen("using default.\n");
}

// A switch row: the keyword sets `field` to `value`.
keyword_row<options> sets(std::string_view form, int options::*field, int value = 1) {
  // The pointer-to-member lets one helper serve every int field. The default value of 1 makes a
  // plain on switch, for example sets("read_pmi", &options::read_pmi).
  return {.forms = {form}, .act = fx::sets([field, value](options& o) { o.*field = value; })};
}

// A layer number from 1 to 255; another value prints `message` and sets `fallback`.
keyword_row<options> layer(std::string_view form, int options::*field, int fallback, const char* message) {
  // The integer is stored first and then overwritten when it is out of range. For example,
  // "pmi_layer 300" stores 300, fails v > 255, prints the message naming "300" and leaves
  // pmi_layer at its fallback 2. Both ends of the range are inclusive, so 1 and 255 are kept.
  return {.forms = {form}, .value = required, .act = [field, fallback, message](options& o, const use& u) {
            const int v = u.integer();
            o.*field = v;
            if (v < 1 || v > 255) {
              using_default(message, u.value());
              o.*field = fallback;
            }
            // The value word counts as used in both branches, including when it was rejected.
            return value_use::used;
          }};
}

// A floating value from `lo` (and up to `hi` when given); another prints `message`
// and leaves the field as it was.
keyword_row<options> bounded(std::vector<std::string_view> forms, double options::*field, double lo,
                             std::optional<double> hi, const char* message) {
  // Unlike layer, a rejected value never touches the field, so whatever it held before stays. For
  // example, "bounding_box_frac 1.5" with lo 0.0 and hi 1.0 fails 1.5 <= 1.0, prints the message
  // and keeps the old fraction. lo is inclusive, and hi as nullopt means no upper bound. A NaN
  // would fail v >= lo and be rejected.
  return {.forms = std::move(forms), .value = required, .act = [field, lo, hi, message](options& o, const use& u) {
            const double v = u.floating();
            if (v >= lo && (!hi || v <= *hi)) o.*field = v;
            else using_default(message, u.value());
            return value_use::used;
          }};
}

// A text field that takes the next word; without one `missing` is printed.
keyword_row<options> text(std::string_view form, std::optional<std::string> options::*field, const char* missing) {
  // The next word is copied into the optional and replaces any earlier value. `missing` is the
  // text handed over for a keyword with no following word; gco_validate passes nullptr here.
  return {.forms = {form}, .value = required, .missing = missing,
          .act = fx::takes([field](options& o, std::string_view v) { o.*field = std::string(v); })};
}

// The kind of filter a "layer_filter..." word names.
int layer_filter_type_of(std::string_view word) {
  // The test is whether the keyword spelling contains `part`, compared with capitals as spelled.
  auto holds = [word](std::string_view part) {
    return match_form({part}, contains, spelling::with_capitals, word).has_value();
  };
  // The order decides overlapping words: "layer_filter_imp_visible" contains "_imp" before
  // "_visible" is tested, so it gets 2. A word with none of the parts gets 4. Type 3 comes only
  // from the "_print" member row below.
  if (holds("_env")) return 1;
  if (holds("_imp")) return 2;
  if (holds("_visible")) return 5;
  return 4;
}

// These are the colour names the pmi_color row compares against, with the number each one stores.
constexpr std::pair<std::string_view, int> pmi_colours[] = {
    {"black", 0}, {"white", 1}, {"red", 2}, {"green", 3}, {"blue", 4}};

}  // namespace

const keyword_chain<translator_options>& import_reader_settings_chain() {
  // The static chain is built once, on the first call, and the same object is returned by
  // reference on every later call.
  static const keyword_chain<options> chain{
      {.forms = {"read_pmi_2"}, .act = fx::sets([](options& o) {
         // Turns on reading, the second PMI form and 2D PMI together, and turns semantic PMI off.
         o.read_pmi = o.read_pmi_2 = o.dim2_pmi = 1;
         o.semantic_pmi = 0;
       })},
      sets("no_motion_subnodes", &options::no_motion_subnodes),
      sets("no_motion_subpaths", &options::no_motion_subpaths),
      layer("geom_layer", &options::geom_layer, 1, "Invalid JT geometry layer %s specified, "),
      layer("pmi_layer", &options::pmi_layer, 2, "Invalid JT pmi layer %s specified, "),
      {.forms = {"pmi_color"}, .value = required, .act = [](options& o, const use& u) {
         // Every entry is compared and none breaks the loop; the names are distinct, so at most
         // one matches exactly. An unknown colour leaves pmi_color as it was, prints nothing, and
         // still consumes the value word.
         for (const auto& [name, colour] : pmi_colours)
           if (match_form({name}, match_kind::exact, spelling::with_capitals, u.value())) o.pmi_color = colour;
         return value_use::used;
       }},
      sets("read_pmi", &options::read_pmi),
      {.forms = {"read_pmi_line"}, .act = fx::sets([](options& o) {
         // Turns reading on like read_pmi_2 but sets dim2_pmi to 0 instead of 1.
         o.read_pmi = 1;
         o.dim2_pmi = 0;
       })},
      sets("brep_only", &options::brep, 1),
      sets("brep_pref", &options::brep, 2),
      sets("brep_pref_tri", &options::brep, 3),
      {.forms = {"fine_facets"}, .act = fx::sets([](options& o) { o.brep = 0, o.fine_facets = 1; })},
      {.forms = {"coarse_facets"}, .act = fx::sets([](options& o) { o.brep = 0, o.coarse_facets = 1; })},
      {.forms = {"fine_tristrips"}, .act = fx::sets([](options& o) { o.brep = 0, o.fine_tristrips = 1; })},
      {.forms = {"coarse_tristrips"}, .act = fx::sets([](options& o) { o.brep = 0, o.coarse_tristrips = 1; })},
      {.forms = {"pmi_user_text_height"}, .value = required, .act = [](options&, const use& u) {
         // Written as !(v > 0) so zero, negatives and NaN are all rejected. Nothing is stored in
         // the options on either branch.
         if (!(u.floating() > 0)) using_default("Error: Attempt to set PMI user text height to %s, ", u.value());
         return value_use::used;
       }},
      sets("sew_jt_brep", &options::sew_jt_brep),
      bounded({"sew_jt_brep_tol"}, &options::sew_jt_brep_tol, 0.000001, std::nullopt,
              "Error: Attempt to set jt brep sewing tolerance to %s, "),
      {.forms = {"no_eval_topo"}},
      sets("read_wire_frame", &options::read_wire_frame),
      {.forms = {"append_progress"}, .spell = listed, .value = required},
      {.forms = {"bounding_box"}, .act = fx::sets([](options& o) { o.bounding_box = o.brep = 1; })},
      bounded({"bounding_box_frac", "bb_exclude_frac"}, &options::bounding_box_frac, 0.0, 1.0,
              "Error: Attempt to set Bounding Box Fraction to %s, "),
      bounded({"bounding_box_tol", "bb_exclude_value"}, &options::bounding_box_tol, 0.0, std::nullopt,
              "Error: Attempt to set Bounding Box Tolerance to %s, "),
      bounded({"bounding_box_tol_mm", "bb_exclude_value_mm"}, &options::bounding_box_tol_mm, 0.0, std::nullopt,
              "Error: Attempt to set Bounding Box Tolerance(mm) to %s, "),
      sets("add_bbox_attr", &options::add_bbox_attr),
      bounded({"bounding_box_vol_frac", "bb_exclude_vol_frac"}, &options::bounding_box_vol_frac, 0.0, 1.0,
              "Error: Attempt to set Bounding Box Volume Fraction to %s, "),
      sets("dim2_pmi", &options::dim2_pmi),
      {.forms = {"qld_debug"}},
      sets("read_ref_planes", &options::read_ref_planes),
      text("bb_exclusion_file", &options::bb_exclusion_file, "Error - bb_exclusion_file <value> missing\n"),
      sets("primitives", &options::primitives, 1),
      sets("no_primitives", &options::primitives, -1),
      text("gco_validate", &options::gco_validate, nullptr),
      sets("use_heid", &options::use_heid),
      {.forms = {"layer_filter"}, .match = prefix, .value = required,
       .act = [](options& o, const use& u) {
         // The row matches by prefix, so any "layer_filter..." spelling lands here. The next word
         // becomes the filter, and the type comes from the keyword's own spelling: for example,
         // "layer_filter_env x" gives type 1.
         o.layer_filter = std::string(u.value());
         o.layer_filter_type = layer_filter_type_of(u.word);
         return value_use::used;
       },
       .members = {{.forms = {"_print"}, .match = contains,
                    .act = fx::sets([](options& o) { o.layer_filter_type = 3; })}}},
      sets("hidden_props", &options::hidden_props),
      sets("read_points", &options::read_points),
      sets("reuse_textures", &options::reuse_textures),
      sets("semantic_pmi", &options::semantic_pmi, 1),
      sets("linked_pmi", &options::semantic_pmi, 2),
      sets("no_subnode", &options::subnode, 0),
      sets("subnode", &options::subnode, 1),
      sets("read_views", &options::read_views, 1),
      sets("no_read_views", &options::read_views, 0),
      sets("read_stepbom", &options::read_stepbom),
      {.forms = {"opts", "OPTS", "-config", "-z"}, .spell = listed, .value = required,
       .missing = "config options file specified with no value\n",
       .act = fx::takes([](options& o, std::string_view v) { o.opts = std::string(v); })},
      sets("pmi_pcurves", &options::pmi_pcurves, 1),
      sets("no_pmi_pcurves", &options::pmi_pcurves, 0),
      sets("tess_ulp", &options::tess_ulp, 1),
      sets("no_tess_ulp", &options::tess_ulp, 0),
      sets("tess_brep", &options::tess_brep, 1),
      sets("tess_and_read_brep", &options::tess_brep, 2),
      sets("no_tess_brep", &options::tess_brep, 0),
      sets("fsol2", &options::fsol2),
      text("detail_name", &options::detail_name, "Error - detail_name <value> missing\n"),
      text("pmi_filter_file", &options::pmi_filter_file, "Error - pmi_filter_file <value> missing\n"),
      text("motion_file", &options::motion_file, "Error - motion_file <value> missing\n"),
      text("sanitize_chars", &options::sanitize_chars, "Error - sanitize_chars <value> missing\n"),
      text("inclusion_file", &options::inclusion_file, "Error - inclusion_file <value> missing\n"),
      {.forms = {"replace_char"}, .value = required, .missing = "Error - replace_char <value> missing\n",
       .act = fx::takes([](options& o, std::string_view v) {
         // Only the first character of the word is kept, so "__" stores '_'. An empty word leaves
         // replace_char unchanged.
         if (!v.empty()) o.replace_char = v[0];
       })},
      sets("spec_tree", &options::spec_tree),
      sets("create_occurrences", &options::create_occurrences),
      {.forms = {"ngid_names", "NGID_names"}, .spell = listed, .act = fx::sets([](options& o) { o.ngid_names = 1; })},
      sets("attr_off", &options::attr_on, 0),
      {.forms = {"attr_on", "attr"}, .act = fx::sets([](options& o) { o.attr_on = 1; })},
      sets("match_name_only_on", &options::match_name_only, 1),
      sets("match_name_only_off", &options::match_name_only, 0),
      sets("texture_off", &options::texture, 0),
      {.forms = {"texture_on", "texture"}, .act = fx::sets([](options& o) { o.texture = 1; })},
      {.forms = {"colour_diags_on", "colour_diags"}, .act = fx::sets([](options& o) { o.colour_diags = 1; })},
      {.forms = {"use_step_on", "use_step"}, .act = fx::sets([](options& o) { o.use_step = 1; })},
      {.forms = {"external_gco_on", "external_gco"}, .act = fx::sets([](options& o) { o.external_gco = 1; })},
      sets("keep_empty_gco", &options::keep_empty_gco),
      sets("test_jt_trvx", &options::test_jt_trvx, 2),
      sets("match_verts_off", &options::match_verts_off),
      sets("print_time", &options::print_time),
      sets("read_motion_rel", &options::read_motion_rel),
      sets("no_utf8_names", &options::no_utf8_names),
      sets("test_jt_format", &options::test_jt_format),
      sets("no_texture_fix", &options::no_texture_fix),
      sets("empty_nodes", &options::empty_nodes),
      sets("group_and_sew", &options::group_and_sew, 1),
      sets("group_and_sew2", &options::group_and_sew, 2),
      {.forms = {"group_sew_tol"}, .value = required, .act = [](options& o, const use& u) {
         // The range 0.00000001 to 0.1 is inclusive. For example, 0.5 prints the first message and
         // 0 prints the second; in both cases group_sew_tol keeps its earlier value, while 0.01 is
         // stored.
         const double v = u.floating();
         if (v > 0.1) using_default("Error: group_sew_tol  %s, (should be less than 0.1) ", u.value());
         else if (v < 0.00000001) using_default("Error: group_sew_tol  %s, (should ne greater than 0.00000001) ", u.value());
         else o.group_sew_tol = v;
         return value_use::used;
       }},
      sets("subdir_textures", &options::subdir_textures),
      {.forms = {"print_refsets"}, .act = fx::sets([](options& o) {
         // Listing reference sets also forces subnode on and switches on the progress info flag.
         // That flag lives in the global g_progress, outside these options.
         o.print_refsets = o.subnode = 1;
         g_progress.info = 1;
       })},
      {.forms = {"refset_name"}, .value = required, .missing = "Error - refset_name <value> missing\n",
       .act = fx::takes([](options& o, std::string_view v) {
         // Naming a reference set stores the name and, like print_refsets, forces subnode to 1.
         o.refset_name = std::string(v);
         o.subnode = 1;
       })},
      {.forms = {"old_pmi_assoc"}, .match = any_case, .act = fx::sets([](options& o) { o.dis_pmi_assoc = 1; })},
      {.forms = {"disable_pmi_assoc", "dis_pmi_assoc"}, .match = any_case,
       .act = fx::sets([](options& o) { o.dis_pmi_assoc = 2; })},
      text("isolate_pmi", &options::isolate_pmi, "Error - isolate_pmi <value> missing\n"),
      {.forms = {"grp_to_struct"}, .spell = listed, .act = fx::sets([](options& o) { o.grp_to_struct = 1; })},
      {.forms = {"read_axis"}, .match = any_case, .act = fx::sets([](options& o) { o.read_axis = o.read_pmi = 1; })},
  };
  return chain;
}

void run_reader_settings_pass(translator_options& options, std::span<const std::string_view> words,
                              std::size_t first) {
  // Runs the reader-settings chain over the words starting at position `first`, writing into
  // `options`.
  run_pass<translator_options>(import_reader_settings_chain(), nullptr, options, words, first);
}

/*
 * Builds the read-options file as a list of lines. The private `lines` class collects items in
 * order, and `read_options_items` fills it with four fixed header lines and then either the output
 * path and option words or every read setting in a fixed order. `read_options_text` and
 * `first_item_with_a_line_end` both work from that same list, so a line number from the check
 * matches the line in the written text.
 */
#include "plmexport/read_options.h"

#include "plmexport/export_options.h"

namespace {

// Collects file lines in order, with helpers for the setting shapes used: a pair of keywords
// chosen by the setting, a keyword written only when set, and a keyword followed by its text on
// the next line.
class lines {
 public:
  void add(const std::string& line) { items_.push_back(line); }
  /// `on` when the setting is non-zero, else `off`.
  void choose(int setting, const char* on, const char* off) { add(setting ? on : off); }
  /// The keyword, when the setting is non-zero.
  void when(int setting, const char* keyword) {
    if (setting) add(keyword);
  }
  /// The keyword and the text on the next line, when the text is given.
  void with_text(const std::optional<std::string>& text, const char* keyword) {
    if (!text) return;
    add(keyword);
    add(*text);
  }
  // Moves the items out, leaving this object's list valid but unspecified, so it is called once,
  // at the end.
  std::vector<std::string> take() { return std::move(items_); }

 private:
  std::vector<std::string> items_;
};

}  // namespace

std::vector<std::string> read_options_items(const std::vector<std::string>& args) {
  const translator_options& o = g_options;
  lines l;
  l.add("! This is default options file for V6 ZEMA JT Exporter");
  l.add("!(lines starting with '!' are comments)");
  l.add("export_system");
  l.add("JT");
  // A mode of 0 or above takes this branch and returns early, so none of the fixed settings below
  // are written; below 0 writes them all.
  if (o.large_assembly_mode >= 0) {
    // The output path, then the option words: the configuration file's before the
    // command line's.
    if (args.size() > 3) l.add(args[3]);
    for (const std::string& word : export_option_words(args).joined()) l.add(word);
    return l.take();
  }
  l.choose(o.disable_points, "disable_points", "enable_points");
  l.choose(o.disable_wireframe, "disable_wireframe", "enable_wireframe");
  l.choose(o.disable_surfaces, "disable_surfaces", "enable_surfaces");
  l.choose(o.disable_solids, "disable_solids", "enable_solids");
  l.choose(o.disable_axes, "disable_axes", "enable_axes");
  l.choose(o.reduce_nurbs, "reduce_nurbs", "reduce_nurbs_off");
  l.when(o.noshow, "noshow");
  l.choose(o.read_tess, "read_tess", "read_tess_off");
  l.choose(o.read_pmi, "read_pmi", "read_pmi_off");
  l.with_text(o.read_axis, "read_axis");
  l.choose(o.read_axis_planes, "read_axis_planes", "read_axis_planes_off");
  l.choose(o.fill_pmi_text, "fill_pmi_text", "dont_fill_pmi_text");
  l.choose(o.read_captures, "read_captures", "dont_read_captures");
  l.choose(o.read_views, "read_views", "dont_read_views");
  l.choose(o.read_geometry, "read_geometry", "read_geometry_off");
  l.choose(o.read_torus, "read_torus", "read_torus_off");
  l.choose(o.read_cylinder, "read_cylinder", "read_cylinder_off");
  l.choose(o.read_cone, "read_cone", "read_cone_off");
  l.choose(o.read_conics, "read_conics", "read_conics_off");
  l.choose(o.body_names, "body_names", "body_names_off");
  l.choose(o.spec_tree, "spec_tree", "spec_tree_off");
  l.when(o.fsol2, "fsol2");
  l.when(o.struct_read, "struct_read");
  l.with_text(o.write_assembly_script, "write_assembly_script");
  l.with_text(o.zpart, "zpart");
  l.when(o.autorun, "autorun");
  l.with_text(o.instance_naming, "instance_naming");
  l.with_text(o.part_naming, "part_naming");
  l.choose(o.attr_on, "attr_on", "attr_off");
  l.choose(o.show_unbounded_planes, "show_unbounded_planes", "show_unbounded_planes_off");
  l.choose(o.show_capture_geom, "show_capture_geom", "show_capture_geom_off");
  l.choose(o.promote_first_node_pmi, "promote_first_node_pmi", "promote_first_node_pmi_off");
  // A non-zero value is written on its own line after the keyword: 2 gives
  // "promote_just_first_part_detail" then "2"; zero writes only the off keyword.
  if (o.promote_just_first_part_detail) {
    l.add("promote_just_first_part_detail");
    l.add(std::to_string(o.promote_just_first_part_detail));
  } else {
    l.add("promote_just_first_part_detail_off");
  }
  l.choose(o.promote_just_first_part_construction_geometry, "promote_just_first_part_construction_geometry_on",
           "promote_just_first_part_construction_geometry_off");
  l.choose(o.struct_read_catshapes, "struct_read_catshapes", "struct_read_catshapes_off");
  l.choose(o.wash_down_view_vis, "wash_down_view_vis", "wash_down_view_vis_off");
  l.choose(o.new_captures, "new_captures", "new_captures_off");
  l.choose(o.empty_view, "empty_view", "empty_view_off");
  l.choose(o.first_3dshape, "first_3dshape", "first_3dshape_off");
  l.choose(o.infinite_bodies, "infinite_bodies", "infinite_bodies_off");
  l.choose(o.body_structure, "body_structure", "body_structure_off");
  l.choose(o.body_structure_part_promote, "body_structure_part_promote", "body_structure_part_promote_off");
  // Only 1 and 2 have their own keywords; any other value, zero or negative included, writes the
  // off keyword.
  switch (o.dont_add_axis_systems_to_groups) {
    case 1: l.add("dont_add_axis_systems_to_groups"); break;
    case 2: l.add("remove_groups_with_axis_systems"); break;
    default: l.add("remove_groups_with_axis_systems_off"); break;
  }
  // "export_system" can appear twice: once fixed as "JT" in the header, and again here when the
  // option gives a text.
  l.with_text(o.export_system, "export_system");
  l.when(o.geometrypathestable_off, "geometrypathestable_off");
  return l.take();
}

std::string read_options_text(const std::vector<std::string>& args) {
  std::string text;
  // Each item gets exactly one line feed, so item i sits on line i and the text ends with a line
  // feed.
  for (const std::string& item : read_options_items(args)) text += item + "\n";
  return text;
}

std::optional<std::size_t> first_item_with_a_line_end(const std::vector<std::string>& items) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].find_first_of("\r\n") != std::string::npos) return i + 1;
  return std::nullopt;
}

#pragma once
// The option settings that both front ends share: every field that the first keyword pass
// sets. Each front end's `translator_options` derives from this record, so that the first
// pass and the first rows of the option table serve both programs unchanged.
//
// Fields are named after their primary lower-case keyword. Switches hold 0 or 1 unless
// their comment says otherwise; a field named after a keyword that turns something off
// holds 1 when that keyword was given. Texts are absent until a keyword sets them.
// `viewer` and `print_mask` live in `display_settings`, the progress-file and channel
// settings in `progress_state`.
#include <array>
#include <optional>
#include <string>

struct common_options {
  // Output selection.
  int from = -1;             ///< first GCO id to output, -1 all
  int to = -1;               ///< last GCO id to output, -1 all
  int component = 0;         ///< selection: 1 component, 2 components, 3 subassy, 4 entity_list
  std::optional<std::string> component_name;
  int draft = -1;            ///< 2 all drafts
  int struct_read = 0;       ///< read structure only
  int confirm = 0;           ///< confirm-file number, 0 no confirm file

  // Units and scale.
  double units = 1.0;        ///< GCO length unit in millimetres
  double scale = 1000.0;

  // PMI and associativity.
  int stroke_pmi = 0;
  int stroke_all_pmi = 0;
  int pp_pmi = 0;
  int pmi_attr = 0;
  int assoc = 25497;         ///< 0 associative dimensions on, 25497 off
  int pt_assoc = 0;

  // Solids, mass properties and checks.
  int mprops = 0;            ///< 11295 mass properties on
  double mprops_tol = -1.0;
  int smart = 0;
  int smart_sketch = 0;
  int csg_brep = 0;
  int density = 0;
  int analyse = 0;
  double analyse_tol = -1.0;
  int surf_check = 0;
  int surf_check_diags = 0;  ///< 1 summary, 2 or more full report
  int plot_surf_check_error_pts = 0;
  double surf_check_tol = 0.0;
  int validate = 0;
  double check_tol = -1.0;   ///< validation checking tolerance
  double line_tol = -1.0;
  double strip_val = -1.0;
  int strip_voids = 0;
  int mfclt_check = 0;
  int make_face_force = 0;
  int simplify_faces = 0;    ///< 1 analytic, 2 CADDS form, 3 surfaces of revolution
  double simp_faces_tol = -1.0;
  int simplify_edges = 0;
  double simp_edges_tol = -1.0;
  int simplify_diags = 0;
  int polys_to_tris = 1;     ///< convert facet polygons to triangles after reading

  // Reporting.
  int quiet = 1;             ///< plmimport sets 0 with its defaults
  int writeents = 1;         ///< entity-written messages of the writer program
  int max_nerr = 50;
  int dev_debug = 0;

  // Layers, groups and attributes.
  int face_feat_attr = 0;
  int groups_on = 0;
  int cycle_layer = 0;
  int base_layer = -1;
  std::array<int, 3> entity_colour{-1, -1, -1};  ///< -1: no entity colour
  int keep_ql_attrs = 0;
  std::optional<std::string> attributes_file;
  int create_materials = 0;
  std::optional<std::string> material_mapping_file;
  int remove_groups_with_axis_systems = 0;

  // Mapping files and search path.
  int bsh = 0;
  int map_fig = 0;
  int map_font = 0;
  std::optional<std::string> map_font_stroked;
  std::optional<std::string> search_path;
  std::string env_file;
  std::optional<std::string> cops_data;

  // Assemblies and the assembly script.
  int concat_assy = 0;
  int delete_parts = 0;
  int assy_script = 0;
  std::optional<std::string> as_command;
  std::optional<std::string> as_out_dir;
  std::optional<std::string> as_out_type;
  std::optional<std::string> as_leaf_node_args;
  std::optional<std::string> as_top_level_args;
  std::optional<std::string> as_update_file;
  std::optional<std::string> as_top_level_name;
  std::optional<std::string> assembly_info_file;
  int no_exploded_views = 0;
  int generate_bom_property = 0;

  // Tessellation and features.
  int tess_output = 0;
  int orient_open_solids = 0;
  int create_quads = 0;
  int any_quads = 0;
  int beautiful_quads = 1;
  double quads_feature_angle = 0.0;
  int n_threads = 1;
  int direct_indexing = 0;
  int off_ditto = 0;
  int tag_holes = 0;         ///< 1 unique holes, 2 XML form, 3 all holes
  int remove_features = 0;   ///< 1 original form and hole tagging, 2 "remove_features"
};

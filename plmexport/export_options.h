#pragma once
// plmexport's option record and parser.
//
// plmexport is started as "plmexport <xml_file> -o <output file> [options]". Its options
// are the words after the output path, plus the words of its configuration file
// ("ql_cfile.YA"), which are parsed first so that the command line wins. Few options are
// acted on by plmexport itself (the progress-file and channel options, the read settings
// written into the read-options file, units, polys_to_tris, viewer, print_mask, confirm
// and the large-assembly mode); the rest are recorded for the option table, and the
// writer program receives the words themselves.
//
// The parser never rejects a word: a word that no keyword matches is ignored, and a
// missing or invalid value prints its message on standard output while parsing goes on.
// It runs three passes over the words: the first pass shared with plmimport, the read
// settings, and the writer settings.
#include <optional>
#include <string>
#include <vector>

#include "options/common_options.h"
#include "options/config_words.h"

/// The option settings of plmexport (one per process): the shared fields and its own.
/// Fields marked "load value" keep their program-start value; the defaults leave them.
struct translator_options : common_options {
  /// The configuration file's words as the children get them, reset by the defaults:
  /// options given before the command line's, which reach lxwriter and the read-options file as
  /// those do (a keyword that the file's end left without its value is not among them).
  std::vector<std::string> config_words;

  // Read settings, written by the read leg into the read-options file.
  int large_assembly_mode = -1;  ///< -1 off, 0 from the 3DEXPERIENCE read, 1 from the lxf read
  std::optional<std::string> write_assembly_script;
  int disable_points = 0;
  int disable_wireframe = 0;
  int disable_surfaces = 0;
  int disable_solids = 0;
  int disable_axes = 0;
  int reduce_nurbs = 0;
  int noshow = 0;
  int read_tess = 0;
  int read_pmi = 0;
  std::optional<std::string> read_axis;  ///< axis-system filter
  int read_axis_planes = 0;
  int fill_pmi_text = 1;
  int read_captures = 1;
  int read_views = 0;
  int read_geometry = 0;
  int read_torus = 0;
  int read_cylinder = 0;
  int read_cone = 0;
  int read_conics = 0;
  std::optional<std::string> export_system;
  int geometrypathestable_off = 0;
  int dont_add_axis_systems_to_groups = 0;  ///< 1 keep them out of groups, 2 remove groups of only axis systems
  int body_names = 0;
  int spec_tree = 0;
  int fsol2 = 0;
  std::optional<std::string> zpart;
  int autorun = 0;
  std::optional<std::string> instance_naming;
  std::optional<std::string> part_naming;
  int attr_on = 1;
  int show_unbounded_planes = 1;
  int show_capture_geom = 1;
  int promote_first_node_pmi = 1;
  int promote_just_first_part_detail = 1;  ///< a count
  int promote_just_first_part_construction_geometry = 1;  ///< load value
  int struct_read_catshapes = 1;
  int wash_down_view_vis = 0;
  int new_captures = 1;
  int empty_view = 0;
  int first_3dshape = 0;
  int infinite_bodies = 1;
  int body_structure = 1;
  int body_structure_part_promote = 1;

  // Writer settings, recorded for the option table.
  int verbose = 0;
  int expand_solid = 0;
  int print_face = -1;
  int split_master_geom = -1;  ///< load value
  int pmi_if_level = 0;        ///< load value
  int auto_expand_part = 0;
  int jt_brep = 2;             ///< 0 JT brep, 1 Parasolid from JT brep, 2 Parasolid direct
  int pmi_attr_width = 1024;
  int pmi_glyphs = 3;          ///< 0 off, 2 or 3 dimensional glyphs
  int view_calcs = 1;          ///< 0 off, 1 automatic, 2 forced
  int instance_output = 0;     ///< 1 on, 666 not supported
  int write_stepbom = 0;       ///< 1 edition 1, 2 edition 2
  int jtversion = 0;           ///< JT file version times ten
  int max_shape_size = -1;
  int max_processes = 8;
  double validate_sol_tol = 0.001;
  double validate_sol_ang = 2.0;
  double check_tol_val = 0.001;
  double view_axis_tol = -1.0;
  float set_face_closure_tol = 0.0f;

  int expand_node_names = 0;
  int solid_nodes = 0;
  int split_face = 0;
  int explodepart = 0;
  int wireframe_off = 0;
  int no_fixup = 1;
  int fixup_face = 1;          ///< load value
  int hybrid_jt = 0;
  int use_instance_names = 0;
  int expand_part = 0;
  int reuse_solids = 0;
  int is_sub_part = 0;
  int create_cadid = 0;
  std::optional<std::string> cadid_attr;
  std::optional<std::string> cadid_fname;
  int disable_scale_mirror = 0;
  std::optional<std::string> ext_detail_naming;
  int brep_wire = 1;

  int pmi_polygons = 0;
  int pmi_attr_split = 0;
  int pmi_attr_blank = 0;
  int pmi_attr_map = 0;
  int pmi_assoc_inst = 0;
  int pmi_scale = 0;
  int pmi_semantic_attr_original = 0;
  int extended_pmi = 1;
  int semantic_pmi = 0;

  int create_point_sphere = 0;
  int create_point_as_ref_point = 0;
  int libra = 0;
  int acis_input = 0;
  int primitives = 0;
  int modelviews = 1;
  int disable_capture_zoom = 1;
  int view_name_fix = 0;
  std::optional<std::string> gumid_xml_file;
  std::optional<std::string> cad_prop_map_file;
  std::optional<std::string> plmxml_prop_map_file;
  int override_colour_off = 0;
  int flush_colours = 0;
  int wash_grp_vis = 0;
  int layer_filter = 0;
  int layer_filter_hide_empty = 0;
  std::optional<std::string> default_layer_filter;
  int subnode = 0;
  int export_subnodes = 0;

  int write_plmxml = 0;
  int plmxml_only = 0;
  int use_ref_jt = 0;
  std::optional<std::string> saved_views_name;
  std::optional<std::string> annotation_planes_name;
  std::optional<std::string> general_views_name;
  int name_root_node = 0;
  int design_name = 0;
  int plmxml_part = 0;
  int vertex_pool = 0;
  int vertex_flag = 1;
  int fsol_faces = 1;
  int body_colour = 1;
  int use_part = 0;
  int use_parts = 0;
  int fts_off = 0;
  int wr_sub_assy = 0;
  int pdn24_images = 0;
  int resolve_ext_refs = 0;
  int reuse_parts = 0;
  std::optional<std::string> reuse_date;
  std::optional<std::string> reuse_time;
  std::optional<std::string> library_parts;
  int create_part_lib = 0;
  int lib_instances = 0;
  int group_osolids = 0;
  int LA_unique_parts_off = 0;

  int print_dim2 = 0;
  int validate_XT = 0;
  int validate_sol = 0;
  int group_and_sew = 0;
  std::optional<std::string> export_part;
  int export_parts = 0;
  int part_root = 0;
  int parameter_topnode_path = 0;
  int show_top_geom = 0;
  std::optional<std::string> plmxml_author;
  int osol_2_brep = 0;
  int ps_check_tol = 0;
  int inst_attr = 0;
  int inst_colour_off = 0;
  std::optional<std::string> ref_set_list;
  int ref_set_node_only = 0;
  int ref_set_hidden = 0;
  std::optional<std::string> ref_set_name;
  int occur_tree = 0;
};
extern translator_options g_options;

/// Sets every option, switch and status that the parser resets to its default; the load
/// values keep their program-start value.
void export_option_defaults();

/// Parses the configuration file's words and then the command line (options from word
/// 4). `mask_file` is emptied and receives the "mask" value; `config_path` receives the
/// configuration file that was read, `config_words` its words. Returns 0, or 1 when there were fewer than four
/// words and the usage text was printed.
int export_parse_options(int argc, char** argv, std::string& mask_file, std::optional<std::string>& config_path);


/// The run's option words as they reach lxwriter and the read-options file: the
/// configuration file's words as the parse kept them, and the command line's from word
/// 4 (`args` is the whole command line), as two lists.
option_word_lists export_option_words(const std::vector<std::string>& args);

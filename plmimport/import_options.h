#pragma once
// plmimport's option record and parser.
//
// plmimport is started as "plmimport <input_file> <plm_connection_xml_file> [options]" or
// as "plmimport <input_file> <dummy_output_file> plm_connect <plm_connection_xml_file>
// [options]". Its options are the words from the fourth on, plus the words of its
// configuration file ("ql_cfile.Y5"), which are parsed first so that the command line
// wins. plmimport acts itself on the progress-file and channel options, viewer,
// print_mask, confirm, the connection path and the three write settings show_axis_system,
// axis_label and zema_fixup; the rest are recorded for the option table, and the reader
// program receives the words themselves.
//
// The parser never rejects a word: a word that no keyword matches is ignored, and a
// missing or invalid value prints its message while parsing goes on. It runs three
// passes over the words: the first pass shared with plmexport, the reader settings, and
// the write and connection settings.
#include <optional>
#include <string>
#include <vector>

#include "options/common_options.h"
#include "options/config_words.h"

/// The option settings of plmimport (one per process): the shared fields and its own.
/// The reader settings keep their program-start values: the defaults leave them.
struct translator_options : common_options {
  translator_options() { quiet = 0; }

  /// The configuration file's words as the children get them, reset by the defaults:
  /// options given before the command line's, which reach lxreader and the write-options file as
  /// those do (a keyword that the file's end left without its value is not among them).
  std::vector<std::string> config_words;

  // The connection file and the write settings, reset by the defaults.
  std::optional<std::string> plm_connect;  ///< path of the PLM connection file
  int show_axis_system = 0;
  int axis_label = 1;
  int zema_fixup = 0;

  // Reader settings, recorded for the option table.
  int read_pmi = 0;
  int read_pmi_2 = 0;
  int semantic_pmi = 0;       ///< 1 semantic PMI, 2 linked PMI
  int dim2_pmi = 0;           ///< 1 PMI as dimensions, 0 as lines
  int no_motion_subnodes = 0;
  int no_motion_subpaths = 0;
  int geom_layer = 1;         ///< 1 to 255
  int pmi_layer = 2;          ///< 1 to 255
  int pmi_color = 1;          ///< 0 black, 1 white, 2 red, 3 green, 4 blue
  int brep = 3;               ///< 0 facets, 1 brep only, 2 brep with fine facets, 3 brep with fine tristrips
  int fine_facets = 0;
  int coarse_facets = 0;
  int fine_tristrips = 0;
  int coarse_tristrips = 0;
  int sew_jt_brep = 0;
  double sew_jt_brep_tol = -1.01;
  int read_wire_frame = 0;
  int bounding_box = 0;
  double bounding_box_frac = 0.0;
  double bounding_box_tol = 0.0;
  double bounding_box_tol_mm = 0.0;
  double bounding_box_vol_frac = 0.0;
  int add_bbox_attr = 0;
  int read_ref_planes = 0;
  std::optional<std::string> bb_exclusion_file;
  int primitives = 0;         ///< 1 retain, -1 ignore, 0 as `brep` chooses
  std::optional<std::string> gco_validate;
  int use_heid = 0;
  std::optional<std::string> layer_filter;
  int layer_filter_type = 0;  ///< 1 environment, 2 importer, 3 print, 4 programmatic, 5 visibility
  int hidden_props = 0;
  int read_points = 0;
  int reuse_textures = 0;
  int subnode = 1;
  int read_views = 1;
  int read_stepbom = 0;
  std::optional<std::string> opts;
  int pmi_pcurves = 0;
  int tess_ulp = 0;
  int tess_brep = 0;          ///< 1 tessellate breps, 2 tessellate and read breps
  int fsol2 = 0;
  std::optional<std::string> detail_name;
  std::optional<std::string> pmi_filter_file;
  std::optional<std::string> motion_file;
  std::optional<std::string> sanitize_chars;
  std::optional<std::string> inclusion_file;
  std::optional<std::string> isolate_pmi;
  std::optional<std::string> refset_name;
  char replace_char = '_';
  int spec_tree = 0;
  int create_occurrences = 0;
  int ngid_names = 0;
  int attr_on = 1;
  int match_name_only = 0;
  int texture = 0;
  int subdir_textures = 0;
  int colour_diags = 0;
  int use_step = 0;
  int external_gco = 0;
  int keep_empty_gco = 0;
  int test_jt_trvx = 0;       ///< 2 when given
  int match_verts_off = 0;
  int print_time = 0;
  int read_motion_rel = 0;
  int no_utf8_names = 0;
  int test_jt_format = 0;
  int no_texture_fix = 0;
  int empty_nodes = 0;
  int print_refsets = 0;
  int grp_to_struct = 0;
  int read_axis = 0;
  int group_and_sew = 0;      ///< 1 single-face solids, 2 one- or two-face solids
  double group_sew_tol = 0.0001;
  int dis_pmi_assoc = 0;      ///< 1 old association method, 2 associations disabled
};
extern translator_options g_options;

/// Sets every option, switch and status that the parser resets to its default; the
/// reader settings keep their values.
void import_option_defaults();

/// Parses the configuration file's words and then the command line (options from word
/// 3). `mask_file` is emptied and receives the "mask" value; `config_path` receives the
/// configuration file that was read, `config_words` its words. Word 2 of the command line
/// names the connection file when it holds "xml" and no "plm_connect" gave one; a word of
/// the configuration file never does. Returns 0, or 1 when there were fewer than three
/// words (the usage text is printed) or no connection path was found.
int import_parse_options(int argc, char** argv, std::string& mask_file, std::optional<std::string>& config_path);

/// The run's option words as they reach lxreader and decide the write-options file: the
/// configuration file's words as the parse kept them, and the command line's from word
/// 3 (`args` is the whole command line), as two lists.
option_word_lists import_option_words(const std::vector<std::string>& args);

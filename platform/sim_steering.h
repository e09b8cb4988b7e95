#pragma once
// The environment variables that tests set to steer the simulated outside programs.
//
//   QL_SIM_READ_RESULT    what the read script leaves in the report directory under the
//                         product's external id:
//                           data          "<id>.gco" with three entities (default)
//                           one_entity    "<id>.gco" with one entity and no marker
//                           two_entities  "<id>.gco" with two entities and no marker
//                           empty_marker  "<id>.gco", one entity marked QL_READ_EMPTY
//                           hidden_marker "<id>.gco", one entity marked QL_BREP_READ_HIDDEN
//                           design_empty_marker  "<id>.gco", one design entity marked
//                                                QL_READ_EMPTY
//                           design_hidden_marker "<id>.gco", one design entity marked
//                                                QL_BREP_READ_HIDDEN
//                           lxf_only      "<id>.lxf" with three entities, no ".gco"
//                           jt_gco_only   "<id>.jt.gco" with three entities, no ".gco"
//                           none          no file at all
//   QL_SIM_GCO_ENCODING   text (default) or binary: the encoding of that file
//   QL_SIM_READ_EXIT      the read script's exit code (default 0)
//   QL_SIM_WRITER_OUTPUT  jt (default): lxwriter writes the JT file; none: it writes none
//   QL_SIM_WRITER_EXIT    lxwriter's exit code (default 0)
//   QL_SIM_CAPTURE_DIR    when set, every run records what it was given there
//                         (sim_capture.h)
#include <optional>
#include <string>

#include "gco/writer/gco_writer.h"

/// What the read script leaves behind.
enum class read_result {
  data,
  one_entity,
  two_entities,
  empty_marker,
  hidden_marker,
  design_empty_marker,
  design_hidden_marker,
  lxf_only,
  jt_gco_only,
  none
};

/// What lxwriter leaves behind.
enum class writer_output { jt, none };

/// The steering of one run.
struct sim_steering {
  read_result read = read_result::data;
  gco_encoding encoding = gco_encoding::text;
  int read_exit = 0;
  writer_output writer = writer_output::jt;
  int writer_exit = 0;
  std::optional<std::string> capture_dir;
};

/// Reads the QL_SIM_ variables. A value that is not understood gives nothing and a
/// message naming the variable in `error`: a test that mistypes a value fails loudly
/// instead of running with the default.
std::optional<sim_steering> read_steering(std::string& error);

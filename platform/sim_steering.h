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
//   QL_SIM_READ_SCRIPT_LOG plain (default): the read script's log as read_script.h shows
//                         it; echo: its error section also echoes the user name, the
//                         password and the context it was given; cut: its error section
//                         also holds a line of 256 characters whose end marker straddles
//                         the 255th; long_echo: the echo line, made longer than 64 KiB by
//                         x's before "login", with the password across byte 65,536 of the line;
//                         nonchars: its error section also holds a line with U+FFFE and
//                         U+FFFF (in UTF-8), which are no characters of XML
//                         unended: the log stops with its error line, inside the error
//                         section and without a line end
//   QL_SIM_WRITER_OUTPUT  jt (default): lxwriter writes the JT file; none: it writes none;
//                         empty: it writes a JT file of 0 bytes
//   QL_SIM_WRITER_EXIT    lxwriter's exit code (default 0)
//                         Each exit code may also be "signal": the program writes what it
//                         would (lxwriter only the first half of its JT file) and ends by
//                         SIGTERM before it appends its progress lines; or "crash": the
//                         same, ending as a crashed program (0xC0000005 on Windows,
//                         SIGSEGV on POSIX).
//   QL_SIM_READER_RESULT  what lxreader leaves under the GCO file name it is given:
//                           gco   the file itself, three entities (default)
//                           lxf   the same name with the extension "lxf" instead
//                           none  no file
//   QL_SIM_READER_EXIT    lxreader's exit code (default 0)
//   QL_SIM_WRITE_LOG      the batch log that the write script leaves and names in the
//                         output-data file:
//                           clean      an error section without counted errors (default)
//                           errors     a counted error line in the error section
//                           excused    only error lines that are not counted: excused
//                                      message ids, a late "<E>" tag, the legend
//                           outside    error lines before and after the error section
//                           missing    the output-data file names a log that is not there
//                           no_data    no output-data file at all
//                           comments   an output-data file of comment lines only
//                           eof_mark   as errors, with a byte 0x1A (the old end-of-file
//                                      mark) ending a line before the error section
//                           nonchars   as clean, with a warning line holding U+FFFE and
//                                      U+FFFF (in UTF-8) in the error section
//                           unended    as errors, the log stopping with the counted error
//                                      line, inside the error section and without a line end
//   QL_SIM_WRITE_LOG_NAME the log's file name in the report directory (default
//                         "CATIA_import.log")
//   QL_SIM_WRITE_LOG_PATH when set, the output-data file names this path as the log and
//                         no log is written (a log that is some other file of the run)
//   QL_SIM_WRITE_EXIT     the write script's exit code (default 0)
//   QL_SIM_CLOSING_TAG    line (default): lxwriter and lxreader end an XML progress
//                         file with "</ql_progress>" on a line of its own; inline: on
//                         the line of their last element
//   QL_SIM_PROGRESS_AFTER what lxwriter and lxreader do to the progress file they were
//                         lent, once their lines are appended: kept (default); removed:
//                         they delete it; folder: they put a folder in its place
//   QL_SIM_CAPTURE_DIR    when set, every run records what it was given there
//                         (sim_capture.h)
//   QL_SIM_PAUSE          "<program> <milliseconds>": that program (read, lxwriter,
//                         lxreader or write) waits so long after it recorded its run and
//                         before it writes anything, so that a test can stop or kill its
//                         parent meanwhile (0 to 600000 milliseconds)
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

/// What the read script's error section holds besides its error line.
enum class read_script_log { plain, echo, cut, long_echo, nonchars, unended };

/// What lxwriter leaves behind.
enum class writer_output { jt, none, empty };

/// What lxreader leaves behind.
enum class reader_result { gco, lxf, none };

/// The batch log of the write script and how the output-data file names it.
enum class closing_tag { line, inline_tag };

/// What lxwriter and lxreader leave of the progress file they were lent.
enum class progress_after { kept, removed, folder };

enum class batch_log { clean, errors, excused, outside, missing, no_data, comments, eof_mark, nonchars, unended };

/// The steering of one run.
struct sim_steering {
  read_result read = read_result::data;
  gco_encoding encoding = gco_encoding::text;
  int read_exit = 0;  ///< exit codes: 0 to 255, exit_by_signal or exit_by_crash
  read_script_log read_log = read_script_log::plain;
  writer_output writer = writer_output::jt;
  int writer_exit = 0;
  reader_result reader = reader_result::gco;
  int reader_exit = 0;
  batch_log log = batch_log::clean;
  std::string log_name = "CATIA_import.log";
  std::optional<std::string> log_path;
  int write_exit = 0;
  closing_tag close = closing_tag::line;
  progress_after progress = progress_after::kept;
  std::optional<std::string> capture_dir;
  std::string pause_program;  ///< "read", "lxwriter", "lxreader", "write"; empty: none waits
  int pause_ms = 0;
};

/// True when the program playing `role` is the one that `steering` makes wait.
bool pauses(const sim_steering& steering, const std::string& role);

/// Reads the QL_SIM_ variables. A value that is not understood gives nothing and a
/// message naming the variable in `error`: a test that mistypes a value fails loudly
/// instead of running with the default.
std::optional<sim_steering> read_steering(std::string& error);

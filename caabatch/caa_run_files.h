#pragma once
// The files of a caaexport or caaimport run, entered into the run's register
// (runtime/file_register.h), and the checks that keep them apart.
//
// A run enters what it reads (the input, caaexport's configuration file, caaimport's
// property-map file, the rules file, the run log, the batch report) and what it writes
// or removes (the output and caaexport's ".lxf" file, the progress file and its summary,
// the confirm file, the reading side's log, caaimport's environment dump). Before the
// documents are made every file that the run writes is checked against every other one:
// the first two that are one file give the line that refuses the run, in the form
// "  <Role> is the <Other role> : <path of the first>" ("  Output File is the Input File :
// ..."), and the run ends with status 1. A name that is found only later (the names the
// reader library chooses, the progress file it makes, a name the post-processing writes)
// is checked where it is written, and every removal where it is made.
#include <string>
#include <string_view>

#include "runtime/file_register.h"

/// The roles of a CAA run's files, as prose names them; the refusing lines give them with
/// capital initials ("Output File").
namespace caa_role {
inline constexpr std::string_view input = run_role::input;
inline constexpr std::string_view output = run_role::output;
inline constexpr std::string_view progress = run_role::progress;
inline constexpr std::string_view confirm = run_role::confirm;
inline constexpr std::string_view configuration = run_role::configuration;
inline constexpr std::string_view rules = run_role::rules;
inline constexpr std::string_view run_log = "log file";
inline constexpr std::string_view report = "report file";
inline constexpr std::string_view summary = "summary file";
inline constexpr std::string_view reader_log = "reader log file";
inline constexpr std::string_view lxf = "LXF file";
inline constexpr std::string_view document_progress = "document progress file";
inline constexpr std::string_view property_map = "property map file";
inline constexpr std::string_view environment_dump = "environment dump file";
}  // namespace caa_role

/// The files of one run; an empty name is no file.
struct run_files {
  std::string input;
  std::string output;
  std::string progress;          ///< the progress file given; empty when none was
  std::string default_progress;  ///< the progress file written when none is given
  std::string run_log;
  std::string report;            ///< the batch report file that the post-processing reads
  std::string confirm;           ///< the confirm file; empty without a confirm number
  std::string rules;             ///< the rules file that QL_ZEMA_LOG_PROCESS_FILE names
  std::string reader_log;        ///< the reading side's log
  std::string lxf;               ///< caaexport: the output's ".lxf" file
  std::string configuration;     ///< caaexport: the configuration file read
  std::string property_map;      ///< caaimport: the property-map file given
  std::string environment_dump;  ///< caaimport: the file of the environment dump, when made
  /// caaexport: its output document writes the output at its name without a "\\?\"
  /// prefix; every other file is written under its name as given.
  bool output_drops_prefix = false;
};

/// The summary file of the progress file `progress`: its name and ".summary", or in the CAA
/// temporary folder under its base name when it is a device or a stream (`companion_base`).
std::string summary_path(const std::string& progress);

/// The name at which the run writes its output: `files.output`, without its "\\?\"
/// prefix where the output document drops it.
std::string written_output(const run_files& files);

/// The files of a run with `input`, `output`, the progress file `progress` given (empty:
/// none) and `confirm_number` (below 0: none): the run log, the batch report and the
/// default progress file in the CATReport folder (none without CATReport), the confirm
/// file, and the rules file that QL_ZEMA_LOG_PROCESS_FILE names. The program adds its
/// own files.
run_files files_of_run(const std::string& input, const std::string& output, const std::string& progress,
                       int confirm_number);

/// The register of `files` (see above), each name as the run opens it (the output as
/// `written_output`): the progress file given, or else the default one, with its summary
/// file.
file_register register_of(const run_files& files);

/// Clears the run's register and enters `files` (`register_of`).
void enter_run_files(const run_files& files);

/// "  <Role> is the <Other role> : <path>": the line that names a collision.
std::string collision_line(std::string_view role, const std::string& path, std::string_view other_role);

/// The first two of `files` that are one file, as the line that refuses the run; empty
/// when there are none. First the pairs "  Output File is the Input File : <output>",
/// "  Progress File is the Input File : <progress>", "  Progress File is the Output File :
/// <progress>", "  Output File is the Progress File : <output>" (the default progress file
/// when none is given), "  Output File is the Log File : <output>", "  Progress File is the
/// Log File : <progress>"; then a file that the run writes whose name holds a lost letter
/// (`port::holds_lost_letter`: "  Output File holds a letter that the code page cannot hold
/// : <output>") or whose full name does ("  Output File leads into <folder>, whose name
/// holds a letter that the code page cannot hold : <output>"); then an output or ".lxf"
/// file that is a device ("  Output File is a device : <output>"); then every file that the
/// run writes (output, progress file, summary, confirm file, reading side's log, ".lxf"
/// file, environment dump) against every other file of the run.
std::string run_file_collision(const run_files& files);

/// Holds the files of `files` that another run could be given too (`hold_run_file`): the
/// output, the run log and the progress file given, or else the default one. The line
/// that refuses the run for the first of them that another live run holds, "  <Role> is
/// being written by another run : <path>" ("  Log File is being written by another run :
/// ..."); empty when none is. Asked again, it answers the same.
std::string hold_run_files(const run_files& files);

/// True when the progress file given, or its summary, is another file of the run (the
/// post-processing then writes the default progress file instead).
bool progress_collides(const run_files& files);

/// The entry of another role in the run's register that `path` names: writing or removing
/// `path` as the file of `role` would reach it. Null when there is none: the file may be
/// written or removed.
const registered_file* other_run_file(const std::string& path, std::string_view role);

/// The entry of the run's register at `path` that the run only reads (its input,
/// configuration, property-map, rules or report file); null when there is none.
const registered_file* file_read_at(const std::string& path);

/// The line that refuses writing `path` as the file of `role`: "  <Role> holds a letter
/// that the code page cannot hold : <path>" when its name lost a letter, "  <Role> leads
/// into <folder>, whose name holds a letter that the code page cannot hold : <path>" when
/// its full name did (`port::lost_letter_folder`), `collision_line` when it is another
/// file of the run's register, "  <Role> is a device : <path>" when a device stands at the
/// name (a device node, a pipe, a Windows device name); empty when `path` may be written.
std::string write_refusal(const std::string& path, std::string_view role);

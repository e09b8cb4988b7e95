#pragma once
// The register of a run's files.
//
// A run enters every file it reads (its input, the connection and configuration files,
// the JT templates, the rules file, the logs it copies) and every file it writes or
// removes (its output, the progress file and its companions, the confirm file, options,
// exchange and batch files, the names of the GCO file), each with its role. Before a
// file is opened for writing, copied onto or removed, the run asks the register whether
// the file is another entry's by what the names mean (`port::resolve_name`): the full path
// by the platform's rules, every symbolic link followed to its final target also when that
// target is not there yet; one resolved name, or one existing file by identity (a hard
// link). A file of another entry is never written, emptied or removed: the run takes the
// failure road of the file it was about to write. A file the run makes anew (an options
// file, the hand-over's copy) is its place alone: whatever a link found there reaches is
// replaced, never written, so it is told from other files by its folder and its own name
// (`port::resolve_place`).
//
// A name is resolved once in a run: each entry keeps the resolution its name had when it
// was entered, and a name asked for again is not resolved anew.
//
// A run also holds the files it writes that another run could be given too (its output,
// its progress file), so that two live runs never write one file: the second learns at
// its start that the first holds it. One hold covers a file and the files named after it
// that runs make beside it (`held_name`), so that a run given one of those as its own file
// meets the hold too. Each hold's lock file enters the register, so that no file of the
// run is ever its own lock.
#include <string>
#include <string_view>
#include <vector>

#include "port/resolve_name.h"

/// The roles of the register's entries, as the lines that name a collision call them.
namespace run_role {
inline constexpr std::string_view input = "input file";
inline constexpr std::string_view output = "output file";
inline constexpr std::string_view output_copy = "output copy";
inline constexpr std::string_view connection = "connection file";
inline constexpr std::string_view configuration = "configuration file";
inline constexpr std::string_view rules = "rules file";
inline constexpr std::string_view jt_template = "JT template";
inline constexpr std::string_view progress = "progress file";
inline constexpr std::string_view progress_copy = "progress copy";
inline constexpr std::string_view confirm = "confirm file";
inline constexpr std::string_view gco = "GCO file";
inline constexpr std::string_view read_leg_log = "read leg log";
inline constexpr std::string_view read_options = "read options file";
inline constexpr std::string_view write_options = "write options file";
inline constexpr std::string_view output_data = "output data file";
inline constexpr std::string_view batch_log = "batch log";
inline constexpr std::string_view assembly_batch = "assembly batch file";
inline constexpr std::string_view lock = "lock file";  ///< a hold's lock file
}  // namespace run_role

/// One file of a run, and what messages call it ("input file", "progress file", ...).
struct registered_file {
  std::string role;
  std::string path;
  bool made_anew = false;  ///< made anew at its place: compared by name and folder only
  port::resolved_file reached;  ///< what writing it reaches, resolved when it was entered
};

/// The files of one run.
class file_register {
 public:
  /// Enters `path` as a file of `role`. An empty path names no file and is not entered,
  /// nor is a path that the role holds already.
  void enter(std::string_view role, const std::string& path);

  /// Enters `path` as a file of `role` that the run makes anew at that place.
  void enter_made_anew(std::string_view role, const std::string& path);

  /// Forgets every entry of `role`.
  void forget(std::string_view role);

  /// Forgets every entry, and what each name was resolved to: a new run begins.
  void clear();

  /// The entry of another role that `path` names, which writing or removing `path` as a
  /// file of `role` would reach; null when there is none. The entries of one role (the
  /// three names of a GCO file, the templates) never stand in each other's way.
  const registered_file* owner(const std::string& path, std::string_view role) const;

  /// The entries in the order they were made.
  const std::vector<registered_file>& entries() const { return files_; }

 private:
  std::vector<registered_file> files_;
};

/// The register of this process's run; each program clears it when its run begins.
extern file_register g_run_files;

/// "<role> <path> is the <other role> <other path>": how a line names a collision.
std::string collision_text(std::string_view role, const std::string& path, const registered_file& other);

/// "<role> <path> holds a letter that the code page cannot hold": how a line names a name
/// that lost a letter on its way to the program (`port::holds_lost_letter`), which opens
/// no file; "<role> <path> leads into <folder>, whose name holds a letter that the code
/// page cannot hold" for a name whose file lies under a name of the system that lost one
/// (`port::lost_letter_folder`: a relative name in such a current folder, a link into such
/// a folder), whose full name opens no file. Empty when `path` is neither.
std::string lost_letter_text(std::string_view role, const std::string& path);

/// What keeps `path` from being written as a file of `role` in this process's run: the
/// lost letter it holds or leads into (`lost_letter_text`) or the other entry it is (`collision_text`);
/// empty when nothing does.
std::string write_refusal_text(const std::string& path, std::string_view role);

/// The name whose lock file holds the file that `resolved` names (a resolution): the name
/// without the ends of the files that runs make beside a file ("_tmp", "_tmp2", ...,
/// "_rd_opts", ".lxf", ".summary", "-v6gco"), taken off as long as one ends it.
std::string held_name(const std::string& resolved);

/// What holding a file of the run came to.
struct run_file_hold {
  bool held_elsewhere = false;  ///< another live run holds it: the file is not this run's
  /// Why no hold could be made although one was needed, for the one line that says so;
  /// given only the first time the file is asked for, empty otherwise.
  std::string unheld;
};

/// Holds `path`, a file this run writes, for the rest of the process or until
/// `release_run_holds` (`port::file_hold`, its lock file beside `held_name`), so that no
/// other live run takes it for its own. A file is held once: asked again, the answer is
/// the same. No hold is needed for a device or a stream (`port::is_stream_name`). A hold
/// that cannot be made (something that is no lock file stands at the lock file's name, the
/// lock file cannot be made, or it would be another file of the register) leaves the file
/// unguarded, which `unheld` says.
run_file_hold hold_run_file(const std::string& path);

/// Ends every hold of the run: nothing more is written to its files.
void release_run_holds();

/// "<role> <path> is not kept from other runs: <why>": how a line names a file that could
/// not be held (`run_file_hold::unheld`).
std::string unheld_file_text(std::string_view role, const std::string& path, const std::string& why);

/// "<role> <path> is being written by another run": how a line names a file that another
/// live run holds (`hold_run_file`).
std::string held_file_text(std::string_view role, const std::string& path);

/// True when `path` may be written as a file of `role` (`write_refusal_text` is empty).
/// Otherwise nothing is written and the front ends' error channel gets "Error - <refusal
/// text> - not written".
bool may_write_run_file(const std::string& path, std::string_view role);

/// True when `path` may be removed as a file of `role`. Otherwise it stays and the error
/// channel gets "Error - <path> is the <other role> - left as it is".
bool may_remove_run_file(const std::string& path, std::string_view role);

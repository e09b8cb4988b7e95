#pragma once
// A hold on a file for the life of the process, so that two programs running side by side
// never both write one file.
//
// The hold is a lock on a lock file of this system's own beside the file: the file's name
// and `hold_suffix` (`out.jt.qlxhold`). A lock file is made anew by the hold, with an
// exclusive create, holding `hold_mark` and readable by every user whatever the umask, so
// that a run of another user can still open it and learn that it is held. On POSIX it is
// made under the lock file's name and the process number, then takes its name whole and
// never over anything there, so that no process finds it half made. Only a file that
// holds the mark is ever taken for a lock file: one that a killed run left (POSIX) is taken
// over in place, locked and removed when the hold ends. Anything else at that name (a file
// of the caller's, empty or not, a pipe, a device, a link, a folder) is never opened for
// writing, locked, emptied or removed: no hold is made, and the state says so.
//
// The system releases the lock when the process ends in any way, killed or crashed
// included, so a hold never outlives its process. On Windows the system also removes the
// lock file with its last handle; on POSIX a process killed outright leaves it, marked and
// unlocked. The lock stands in the way of no one who does not ask for it: a child that
// writes the file itself is never blocked. The platform's own calls live in the _posix and
// _win32 files.
#include <cstdint>
#include <string>
#include <string_view>

namespace port {

/// The end of a lock file's name, after the name of the file it holds.
inline constexpr std::string_view hold_suffix = ".qlxhold";

/// The bytes of every lock file of this system, and nothing else.
inline constexpr std::string_view hold_mark = "qlx file hold\n";

/// What an attempt to hold a file came to.
enum class hold_state {
  held,            ///< this process holds the file
  held_elsewhere,  ///< another live process holds it, or a lock file stands there that this
                   ///< process can neither open nor tell from a live one
  foreign,         ///< something that is no lock file of this system stands at the lock
                   ///< file's name: it is left alone, and no hold is made
  failed,          ///< the lock file could not be made (a folder the process may not write
                   ///< into, no descriptor left): no hold is made
  no_place,        ///< no file can be made under the lock file's name (its folder is not
                   ///< there, or the system takes no file of that name): the file held
                   ///< cannot be made either, and no hold is made
};

/// Holds the file whose lock file is `lock_file` until the object is destroyed or the
/// process ends.
class file_hold {
 public:
  /// Tries to take the lock at once, without waiting for another holder.
  explicit file_hold(std::string lock_file);
  /// Releases the hold and removes its lock file when it still stands at its name.
  ~file_hold();
  file_hold(const file_hold&) = delete;
  file_hold& operator=(const file_hold&) = delete;

  hold_state state() const { return state_; }
  const std::string& lock_file() const { return lock_file_; }
  /// Why the lock file could not be made (`hold_state::failed`): the system's text.
  const std::string& failure() const { return failure_; }

 private:
  std::string lock_file_;
  std::intptr_t handle_ = -1;  ///< the system's handle or descriptor of the lock file; -1 when none
  hold_state state_ = hold_state::failed;
  std::string failure_;
};

}  // namespace port

#pragma once
// A hold on a file name for the life of the process, so that two programs running side by
// side never both write one file.
//
// The hold is a lock on a lock file beside the file: the name that `resolve_name` gives
// (every link followed) and "_lock", an empty file. The system releases the lock when the
// process ends in any way, killed or crashed included, so a hold never outlives its
// process. A hold that ends with its object removes its lock file. On Windows the system
// also removes the lock file when the process ends; on POSIX a process killed outright
// leaves it, empty and unlocked, and the next hold on the name takes it over. The lock
// stands in the way of no one who does not ask for it: a child that writes the file itself
// is never blocked. The platform's own calls live in the _posix and _win32 files.
#include <cstdint>
#include <string>

namespace port {

/// What an attempt to hold a file name came to.
enum class hold_state {
  held,            ///< this process holds the name
  held_elsewhere,  ///< another live process holds it
  not_held,        ///< no hold can be made: a device, a name that resolves to no file, a
                   ///< folder where the lock file cannot be made, or something other than
                   ///< an empty regular file at the lock file's name
};

/// The lock file of a hold on `path`: its resolution (`resolve_name`) and "_lock"; empty
/// for a name that resolves to no file or to a device.
std::string hold_lock_file(const std::string& path);

/// Holds the file name `path` until the object is destroyed or the process ends.
class file_hold {
 public:
  /// Tries to hold `path` at once, without waiting for another holder.
  explicit file_hold(const std::string& path);
  /// Releases the hold and removes its lock file when it is still the empty file locked.
  ~file_hold();
  file_hold(const file_hold&) = delete;
  file_hold& operator=(const file_hold&) = delete;

  hold_state state() const { return state_; }

 private:
  std::string lock_file_;
  std::intptr_t handle_ = -1;  ///< the system's handle or descriptor of the lock file; -1 when none
  hold_state state_ = hold_state::not_held;
};

}  // namespace port

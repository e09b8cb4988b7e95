#pragma once
// A test helper: things that are no regular files, made where a test wants them, so that
// a test can show that a run neither removes nor writes through them. The platform's own
// calls live in the _posix and _win32 files.
#include <string>

namespace port {

/// The devices a test can place.
enum class test_device {
  null_device,  ///< takes every write and reads as empty (/dev/null)
  full_device,  ///< every write fails as on a full disk (/dev/full)
};

/// Makes a device node at `path` that is `device`. POSIX: a character device made with
/// mknod, which only the superuser may do. False where it cannot be made (not the
/// superuser, no such device, Windows): the case does not exist there.
bool make_device_node(const std::string& path, test_device device);

/// Makes a pipe (FIFO) at `path`; false where the platform has none (Windows).
bool make_pipe(const std::string& path);

}  // namespace port

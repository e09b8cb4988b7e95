#include "port/file_hold.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace port {

namespace {

// Opens the lock file, made when it is not there, never through a link at its name. A
// lock file another user made opens for reading only, which still takes the lock.
int open_lock_file(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0 || errno != EACCES) return fd;
  return ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}

bool same_inode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

file_hold::file_hold(const std::string& path) : lock_file_(hold_lock_file(path)) {
  if (lock_file_.empty()) return;
  // A holder that ends removes its lock file; one that ended while this process opened it
  // leaves a lock on a file that no longer stands at the name, and the lock is taken anew.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const int fd = open_lock_file(lock_file_);
    if (fd < 0) return;
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size != 0) {
      ::close(fd);
      return;
    }
    // flock belongs to the open file, so no other descriptor of this process releases it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) state_ = hold_state::held_elsewhere;
      ::close(fd);
      return;
    }
    struct stat named;
    if (::stat(lock_file_.c_str(), &named) == 0 && same_inode(named, opened)) {
      handle_ = fd;
      state_ = hold_state::held;
      return;
    }
    ::close(fd);
  }
}

file_hold::~file_hold() {
  if (handle_ == -1) return;
  const int fd = static_cast<int>(handle_);
  struct stat opened, named;
  // Removed while still locked, so that the next holder never locks a file gone from the name.
  if (::fstat(fd, &opened) == 0 && opened.st_size == 0 && ::lstat(lock_file_.c_str(), &named) == 0 &&
      same_inode(named, opened))
    ::unlink(lock_file_.c_str());
  ::close(fd);
}

}  // namespace port

#include "port/file_hold.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace port {

namespace {

bool same_inode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True when the file open as `fd` holds the mark and nothing else.
bool holds_mark(int fd) {
  std::string bytes(hold_mark.size() + 1, '\0');
  const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
  return n == static_cast<ssize_t>(hold_mark.size()) && std::string_view(bytes.data(), hold_mark.size()) == hold_mark;
}

// Opens the marked regular file at `name` for reading, never through a link and never a
// pipe's other end; -1 with errno, or with errno 0 when what stands there is no marked
// regular file or was replaced while it was looked at.
int open_marked(const std::string& name, const struct stat& named) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened;
  if (::fstat(fd, &opened) == 0 && same_inode(opened, named) && holds_mark(fd)) return fd;
  ::close(fd);
  errno = 0;
  return -1;
}

// The file `name`, made anew by this process: the mark written, readable by every user,
// locked. A file that a process of this number left there (it was killed while it made
// its lock file) is removed first when it holds the mark. -1 with errno when it cannot be made.
int make_marked(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) {
    struct stat named;
    if (::lstat(name.c_str(), &named) == 0 && S_ISREG(named.st_mode))
      if (const int left = open_marked(name, named); left >= 0) {
        ::unlink(name.c_str());
        ::close(left);
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      }
    if (fd < 0) errno = EEXIST;
  }
  if (fd < 0) return -1;
  // The umask may have taken the other users' reading: they need it to see the lock.
  const bool made = ::fchmod(fd, 0644) == 0 &&
                    ::write(fd, hold_mark.data(), hold_mark.size()) == static_cast<ssize_t>(hold_mark.size()) &&
                    ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (made) return fd;
  const int why = errno;
  ::unlink(name.c_str());
  ::close(fd);
  errno = why;
  return -1;
}

// Puts the made file `from` at `to` unless something stands there (EEXIST).
bool put_in_place(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot refuse the replacement in a rename: a second name refuses it.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

}  // namespace

file_hold::file_hold(std::string lock_file) : lock_file_(std::move(lock_file)) {
  // The lock file appears at its name whole, mark and lock in place, so that a process
  // that finds it there never sees it half made. One that a holder removed while this
  // process looked at it is looked for anew.
  const std::string making = lock_file_ + "." + std::to_string(::getpid());
  for (int attempt = 0; attempt < 16; ++attempt) {
    // A lock file that cannot be made (a folder this process may not write into) may still
    // stand there, made by another user's run: it is looked at all the same.
    int not_made = 0;
    if (const int fd = make_marked(making); fd < 0) {
      not_made = errno;
    } else if (put_in_place(making, lock_file_)) {
      handle_ = fd;
      state_ = hold_state::held;
      return;
    } else {
      const int why = errno;
      ::unlink(making.c_str());
      ::close(fd);
      if (why != EEXIST) {
        failure_ = std::strerror(why);
        return;
      }
    }
    struct stat named;
    if (::lstat(lock_file_.c_str(), &named) != 0) {
      if (not_made == 0) continue;
      if (not_made == ENOENT || not_made == ENOTDIR) state_ = hold_state::no_place;
      else failure_ = std::strerror(not_made);
      return;
    }
    if (!S_ISREG(named.st_mode)) {
      state_ = hold_state::foreign;
      return;
    }
    const int found = open_marked(lock_file_, named);
    if (found < 0) {
      if (errno == ENOENT || errno == ELOOP) continue;
      if (errno == EACCES) state_ = hold_state::held_elsewhere;
      else if (errno == 0) state_ = hold_state::foreign;
      else failure_ = std::strerror(errno);
      return;
    }
    // flock belongs to the open file, so no other descriptor of this process releases it.
    // A lock file that a killed run left is taken over in place, also when this process
    // may not remove it (another user's in a folder with the sticky bit).
    if (::flock(found, LOCK_EX | LOCK_NB) != 0) {
      const int locked = errno;
      ::close(found);
      if (locked == EWOULDBLOCK) {
        state_ = hold_state::held_elsewhere;
      } else {
        failure_ = std::strerror(locked);
      }
      return;
    }
    struct stat still;
    if (::lstat(lock_file_.c_str(), &still) == 0 && same_inode(still, named)) {
      handle_ = found;
      state_ = hold_state::held;
      return;
    }
    ::close(found);
  }
  state_ = hold_state::held_elsewhere;
}

file_hold::~file_hold() {
  if (handle_ == -1) return;
  const int fd = static_cast<int>(handle_);
  struct stat opened, named;
  // Removed while still locked, so that the next holder never locks a file gone from the name.
  if (::fstat(fd, &opened) == 0 && ::lstat(lock_file_.c_str(), &named) == 0 && same_inode(named, opened))
    ::unlink(lock_file_.c_str());
  ::close(fd);
}

}  // namespace port

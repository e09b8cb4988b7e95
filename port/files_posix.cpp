#include "port/files.h"
#include "port/path.h"
#include "port/process.h"
#include "port/stream_name.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace port {

std::FILE* open_file(const std::string& path, const char* mode) {
  // A stop request ends every wait for a pipe's other end (catch_stop_requests), also one
  // that would only begin after the stop came.
  struct stat st;
  if (stop_signal() != 0 && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
    errno = EINTR;
    return nullptr;
  }
  std::string m(mode);
  if (m.starts_with('r') && m.find('b') == std::string::npos) m += 'b';
  // A stream of the process's own is written as the stream it is, at its own place: never
  // opened anew, which would empty the file behind it.
  if (const std::optional<int> stream = stream_descriptor(path)) {
    if (m.starts_with('a')) m[0] = 'w';  // appending would change the caller's stream too
    const int fd = ::fcntl(*stream, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, m.c_str());
    if (!file) ::close(fd);
    return file;
  }
  m += 'e';  // O_CLOEXEC: children inherit only the standard streams
  return std::fopen(path.c_str(), m.c_str());
}

std::optional<std::uint64_t> open_file_size(std::FILE* file) {
  struct stat st;
  if (!file || ::fstat(::fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool seek_file(std::FILE* file, std::uint64_t offset) {
  return ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool path_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_readable_file(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  unique_file f(open_file(path, "r"));
  return f != nullptr;
}

std::optional<std::string> open_failure_reason(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  errno = 0;
  if (unique_file(open_file(path, "r"))) return std::nullopt;
  return std::string(std::strerror(errno));
}

std::optional<std::uint64_t> regular_file_size(const std::string& path) {
  struct stat st;
  if (is_stream_name(path) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool is_symbolic_link(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool truncate_file(const std::string& path, std::uint64_t size) {
  return ::truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool is_device(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 &&
         (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

bool is_removable(const std::string& path) {
  struct stat st;
  return !is_stream_name(path) && ::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode));
}

bool removal_forbidden(const std::string& path) {
  struct stat st, folder;
  if (!is_removable(path) || ::lstat(path.c_str(), &st) != 0) return false;
  const std::string parent = dir_name(path);
  if (::stat(parent.empty() ? "." : parent.c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) return false;
  const uid_t me = ::geteuid();
  return me != 0 && st.st_uid != me && folder.st_uid != me;
}

bool remove_file(const std::string& path) { return is_removable(path) && ::unlink(path.c_str()) == 0; }

std::FILE* create_file_anew(const std::string& path, const char* mode) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && !remove_file(path)) return nullptr;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, mode);
  if (!file) ::close(fd);
  return file;
}

bool rename_file(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool rename_file_anew(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot refuse the replacement itself: what stands there is looked
  // for first.
  struct stat st;
  return ::lstat(to.c_str(), &st) != 0 && errno == ENOENT && std::rename(from.c_str(), to.c_str()) == 0;
}

bool overwrite_file_bytes(const std::string& path, std::uint64_t offset, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n > 0) done += static_cast<std::size_t>(n);
    else if (n < 0 && errno == EINTR) continue;
    else ok = false;
  }
  return ::close(fd) == 0 && ok;
}

namespace {

// The extended attribute that holds a file's access control list.
constexpr const char* access_list = "system.posix_acl_access";

// The names of the extended attributes of the file at `path` (a link followed).
std::vector<std::string> attribute_names(const std::string& path) {
  std::vector<std::string> names;
  std::string list;
  for (ssize_t size = ::listxattr(path.c_str(), nullptr, 0); size > 0; size = ::listxattr(path.c_str(), nullptr, 0)) {
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::listxattr(path.c_str(), list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return names;
  }
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\0', at);
    names.push_back(list.substr(at, end - at));
    at = end == std::string::npos ? list.size() : end + 1;
  }
  return names;
}

// The value of the extended attribute `name` of the file at `path` (a link followed).
std::optional<std::string> attribute_of(const std::string& path, const char* name) {
  for (ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0); size >= 0; size = ::getxattr(path.c_str(), name, nullptr, 0)) {
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return value;
    }
    if (errno != ERANGE) break;
  }
  return std::nullopt;
}

}  // namespace

void take_access_of(std::FILE* file, const std::string& original) {
  struct stat st;
  if (!file || ::stat(original.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  const int fd = ::fileno(file);
  // The owner only a privileged process may give; the group also a member of it. The
  // permission bits come last: a change of owner may clear some of them. A group that
  // cannot be given gets no rights: the group of the new file is another one.
  mode_t mode = st.st_mode & 07777;
  if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0)
    mode &= ~static_cast<mode_t>(S_ISGID | S_IRWXG);
  (void)::fchmod(fd, mode);
  // The extended attributes follow, the access control list among them, which makes the
  // group bits its mask again. One that cannot be given (an attribute only a privileged
  // process sets) stays behind; a list that cannot be given leaves the file to its owner
  // alone, and `replace_file` then refuses to put it in the original's place.
  for (const std::string& name : attribute_names(original)) {
    const std::optional<std::string> value = attribute_of(original, name.c_str());
    if (value && ::fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) != 0 && name == access_list)
      (void)::fchmod(fd, mode & ~static_cast<mode_t>(S_ISGID | S_IRWXG | S_IRWXO));
  }
}

bool replace_file(const std::string& from, const std::string& to) {
  // A file whose access control list the replacement lacks would grant others more.
  if (const std::optional<std::string> list = attribute_of(to, access_list); list && attribute_of(from, access_list) != list) {
    errno = EPERM;
    return false;
  }
  return rename_file(from, to);
}

bool has_other_names(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1;
}

bool make_directory(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0 || is_directory(path);
}

std::string current_directory() {
  std::string buf(256, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) return std::string(buf.c_str());
    if (errno != ERANGE) return std::string();
    buf.resize(buf.size() * 2);
  }
}

}  // namespace port

/*
 * Implements the Windows side of the port file calls with the C runtime and Win32: opening and
 * creating streams, querying the size, kind and identity of a path, and removing, renaming,
 * replacing, truncating and patching files. Most queries read attributes or open a short-lived
 * handle that is closed before returning, so no state is kept between calls. Several calls turn
 * away reserved device names through is_device_name before touching the path. Some calls build on
 * others: create_file_anew goes through remove_file, is_readable_file and open_failure_reason go
 * through open_file, and replace_file falls back to rename_file.
 */
#include "port/files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "port/path.h"
#include "port/resolve_name.h"
#include "port/wide_text_win32.h"

namespace port {

std::FILE* open_file(const std::string& path, const char* mode) {
  std::string m(mode);
  // Read modes are forced to binary so the runtime does no CRLF translation, while write and
  // append modes keep the mode the caller gave.
  if (m.starts_with('r') && m.find('b') == std::string::npos) m += 'b';
  m += 'N';  // not inherited: children get only the standard handles
  return std::fopen(path.c_str(), m.c_str());
}

std::optional<std::uint64_t> open_file_size(std::FILE* file) {
  if (!file) return std::nullopt;
  const intptr_t os_handle = _get_osfhandle(_fileno(file));
  if (os_handle == -1) return std::nullopt;
  const HANDLE h = reinterpret_cast<HANDLE>(os_handle);
  if (GetFileType(h) != FILE_TYPE_DISK) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  // Joins the two 32-bit halves of the size, so high 1 and low 5 give 4294967301 bytes.
  return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

bool seek_file(std::FILE* file, std::uint64_t offset) {
  // _fseeki64 takes a 64-bit offset, so it reaches positions past 2 GiB that fseek's long, which
  // is 32 bits on Windows, cannot.
  return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
}

bool path_exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool is_directory(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_readable_file(const std::string& path) {
  // A reserved name opens its device, in any folder: it is no file.
  if (is_device_name(path)) return false;
  DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return false;
  // Attributes alone do not show that the file may be read, but opening it does, and unique_file
  // closes it again.
  unique_file f(open_file(path, "r"));
  return f != nullptr;
}

std::optional<std::string> open_failure_reason(const std::string& path) {
  // Only a regular file gets a reason: a missing path, a directory or a device gives nothing, and
  // so does a file that opens.
  if (!regular_file_size(path)) return std::nullopt;
  errno = 0;
  if (unique_file(open_file(path, "r"))) return std::nullopt;
  return std::string(std::strerror(errno));
}

std::optional<std::uint64_t> regular_file_size(const std::string& path) {
  if (is_device_name(path)) return std::nullopt;
  // Asking only for attributes with every share mode lets the open succeed while others hold the
  // file, and FILE_FLAG_BACKUP_SEMANTICS lets a directory open too, so it is told apart below
  // instead of failing here.
  HANDLE h = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::uint64_t> size;
  BY_HANDLE_FILE_INFORMATION info;
  // A disk file that is no directory; devices (NUL, CON) and pipes have other types.
  if (GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) != 0 &&
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  CloseHandle(h);
  return size;
}

bool is_symbolic_link(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool truncate_file(const std::string& path, std::uint64_t size) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  // SetEndOfFile puts the end at `size`, which shortens the file or, when `size` lies past the
  // end, lengthens it.
  const bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) != 0 && SetEndOfFile(h) != 0;
  CloseHandle(h);
  return ok;
}

namespace {

// The volume and index that identify the file at `path`; false when it cannot be opened.
bool file_identity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE h = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  return ok;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  if (!file_identity(a, ia) || !file_identity(b, ib)) return false;
  // The volume serial and the 64-bit file index together identify a file, so two hard links or two
  // spellings of one file compare equal.
  return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
         ia.nFileIndexLow == ib.nFileIndexLow;
}

bool is_device(const std::string& path) { return resolve_name(path).device; }

bool is_removable(const std::string& path) {
  if (is_device_name(path)) return false;
  const DWORD a = GetFileAttributesA(path.c_str());
  // Only an existing non-directory counts, so a directory or a missing path is never removable
  // here.
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool removal_forbidden(const std::string&) { return false; }

bool remove_file(const std::string& path) { return is_removable(path) && DeleteFileA(path.c_str()) != 0; }

std::FILE* create_file_anew(const std::string& path, const char* mode) {
  if (is_device_name(path)) return nullptr;
  // An existing name is removed first, and a directory there makes remove_file fail, so nothing is
  // created.
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES && !remove_file(path)) return nullptr;
  // CREATE_NEW fails on any name that exists again; the handle is not inherited.
  const HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  // The descriptor's text or binary mode follows a 'b' in `mode`, as fopen would choose it.
  const int text_mode = std::strchr(mode, 'b') ? _O_BINARY : _O_TEXT;
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | text_mode);
  if (fd == -1) {
    // The runtime did not take the handle, so it is closed here; once it has taken it, closing the
    // descriptor closes the handle, as the _close below does.
    CloseHandle(h);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, mode);
  if (!file) _close(fd);
  return file;
}

bool rename_file(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool rename_file_anew(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails when anything stands at `to`.
  return MoveFileExA(from.c_str(), to.c_str(), 0) != 0;
}

bool overwrite_file_bytes(const std::string& path, std::uint64_t offset, std::string_view bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) != 0;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    DWORD written = 0;
    // WriteFile takes a DWORD count, so the bytes go out in pieces of at most 1 GiB, and a 3 GiB
    // view takes three calls.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    // A call that writes nothing ends the loop, which otherwise would never advance.
    ok = WriteFile(h, bytes.data() + done, want, &written, nullptr) != 0 && written > 0;
    done += written;
  }
  // The handle is closed on every path, and a failed close also fails the write.
  return CloseHandle(h) != 0 && ok;
}

void take_access_of(std::FILE*, const std::string&) {}

bool replace_file(const std::string& from, const std::string& to) {
  const DWORD a = GetFileAttributesA(to.c_str());
  // ReplaceFileA is tried only when a non-directory already stands at `to`; otherwise, or when it
  // fails, the replacing move does the work.
  if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY) &&
      ReplaceFileA(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0)
    return true;
  return rename_file(from, to);
}

bool has_other_names(const std::string& path) {
  if (is_device_name(path)) return false;
  BY_HANDLE_FILE_INFORMATION info;
  // A link count above one means another hard link reaches the same data, so a change in place
  // shows under that name too.
  return file_identity(path, info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && info.nNumberOfLinks > 1;
}

bool make_directory(const std::string& path) {
  // A directory that already exists also counts as success, so a second call returns true as well.
  return CreateDirectoryA(path.c_str(), nullptr) != 0 || is_directory(path);
}

std::string current_directory() {
  // Asked with no buffer, the call returns the length including the terminating null.
  const DWORD need = GetCurrentDirectoryW(0, nullptr);
  if (need == 0) return std::string();
  std::wstring buf(need, L'\0');
  const DWORD got = GetCurrentDirectoryW(need, buf.data());
  // On success the call returns the length without the null, so `got` must be below `need`, and a
  // larger value means the folder changed to a longer name between the two calls.
  if (got == 0 || got >= need) return std::string();
  buf.resize(got);
  return name_from_system(buf);
}

}  // namespace port

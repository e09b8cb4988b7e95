#include "port/resolve_name.h"

#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <vector>

#include "port/path.h"
#include "port/wide_text_win32.h"

namespace port {

namespace {

// A path is carried here in its literal form: a full path ("C:\x\r.jt", "\\srv\sh\x")
// whose every byte counts, as under a "\\?\" prefix.

// `literal` as the system takes it byte for byte: under the "\\?\" prefix.
std::string prefixed(const std::string& literal) {
  return literal.starts_with("\\\\") ? "\\\\?\\UNC\\" + literal.substr(2) : "\\\\?\\" + literal;
}

// True when the system would read a name of `literal` anew without the "\\?\" prefix: a
// name that ends in a dot or a blank, or a reserved device name.
bool needs_prefix(const std::string& literal) {
  std::size_t start = literal.starts_with("\\\\") ? 2 : 0;
  while (start < literal.size()) {
    std::size_t end = next_separator(literal, start, '\\');
    if (end == std::string::npos) end = literal.size();
    const std::string name = literal.substr(start, end - start);
    if (!name.empty() && name != "." && name != ".." && (name.back() == '.' || name.back() == ' ')) return true;
    if (is_device_name(name, name_rules::windows)) return true;
    start = end + 1;
  }
  return false;
}

// `name` made full by the system's own rules (drive-relative forms against that drive's
// current folder, "." and "..", separators, trailing dots and blanks), in UTF-16 against
// the current folder as the system keeps it; empty on failure.
std::string full_path_of(const std::string& name) {
  const std::wstring wide = wide_of(name, CP_ACP);
  const DWORD need = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (need == 0) return std::string();
  std::wstring buf(need, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), need, buf.data(), nullptr);
  if (got == 0 || got >= need) return std::string();
  buf.resize(got);
  return name_from_system(buf);
}

// A name read literally, or the device it opens.
struct literal_name {
  std::string path;
  bool device = false;
};

// `name` as a literal full path: "\\?\" names are taken as they are, "\\.\X:\" names
// are made full and then taken as they are, other "\\.\" names are devices, and every
// other name is made full by the system's rules, a reserved device name opening its
// device in any folder.
literal_name literal_of(std::string_view name) {
  std::string text(name);
  if (text.starts_with("\\\\?\\UNC\\")) return {"\\\\" + text.substr(8)};
  if (text.starts_with("\\\\?\\")) return {text.substr(4)};
  const std::string full = full_path_of(text);
  if (full.empty()) return {};
  const bool dot_form = full.starts_with("\\\\.\\");
  if (dot_form && full.size() >= 7 && full[5] == ':' && full[6] == '\\') return {full.substr(4)};
  if (dot_form || is_device_name(full, name_rules::windows)) return {full, true};
  return {full};
}

// The literal path a link at `literal` points to, made full against the link's folder;
// empty when `literal` is no link or its target cannot be read.
std::string link_target(const std::string& literal) {
  const HANDLE h = CreateFileA(prefixed(literal).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE |
                               FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  std::vector<unsigned char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  unsigned char* const data = buffer.data();
  DWORD got = 0;
  const bool read =
      DeviceIoControl(h, FSCTL_GET_REPARSE_POINT, nullptr, 0, data, static_cast<DWORD>(buffer.size()), &got, nullptr) != 0;
  CloseHandle(h);
  if (!read || got < 20) return std::string();
  // The reparse data: tag, sizes, then the substitute name's offset and length in bytes;
  // a symbolic link has a flags word before its names, a junction does not.
  DWORD tag;
  std::memcpy(&tag, data, sizeof tag);
  WORD offset, length;
  std::memcpy(&offset, data + 8, sizeof offset);
  std::memcpy(&length, data + 10, sizeof length);
  std::size_t names = 16;
  bool relative = false;
  if (tag == IO_REPARSE_TAG_SYMLINK) {
    ULONG flags;
    std::memcpy(&flags, data + 16, sizeof flags);
    relative = (flags & 1) != 0;  // SYMLINK_FLAG_RELATIVE
    names = 20;
  } else if (tag != IO_REPARSE_TAG_MOUNT_POINT) {
    return std::string();
  }
  if (names + offset + length > got) return std::string();
  std::wstring wide(length / sizeof(wchar_t), L'\0');
  std::memcpy(wide.data(), data + names + offset, length);
  if (wide.starts_with(L"\\??\\")) wide.erase(0, 4);
  std::string target = name_from_system(wide);
  if (target.starts_with("UNC\\")) target = "\\" + target.substr(3);
  if (!relative) return literal_of(prefixed(target)).path;
  return literal_of(literal.substr(0, last_separator(literal, '\\') + 1) + target).path;
}

// `final_path`, the literal final path of the file that `literal` opened, with the
// trailing dots and blanks of `literal`'s last name where the final path left them out
// (Wine does; Windows keeps them): "r.jt." is another file than "r.jt", which the final
// path would name.
std::string with_trailing_dots_and_blanks(const std::string& final_path, const std::string& literal) {
  const std::string last = base_name(literal, '\\');
  const std::size_t kept = last.find_last_not_of(". ");  // no trail byte is a dot or a blank
  if (kept == std::string::npos || kept + 1 == last.size()) return final_path;
  if (!same_text_ignoring_case(base_name(final_path, '\\'), std::string_view(last).substr(0, kept + 1))) return final_path;
  return final_path + last.substr(kept + 1);
}

// The file the literal path `literal` reaches, links followed; `links` counts the links
// followed so far.
resolved_file follow(const std::string& literal, int& links) {
  const HANDLE h = CreateFileA(prefixed(literal).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE |
                               FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    std::wstring buf(MAX_PATH * 4, L'\0');
    const DWORD got = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    const bool device = GetFileType(h) != FILE_TYPE_DISK;
    CloseHandle(h);
    if (got == 0 || got >= buf.size()) return {literal, device};
    buf.resize(got);
    const std::string final_path = name_from_system(buf);
    return {with_trailing_dots_and_blanks(literal_of(final_path).path, literal), device};
  }
  const DWORD attributes = GetFileAttributesA(prefixed(literal).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // A link whose target is not there (yet): the target is the file meant.
    const std::string target = link_target(literal);
    if (target.empty() || ++links > link_chain_bound) return {};
    return follow(target, links);
  }
  // Nothing there: the name in its folder, the folder's links followed.
  const std::size_t at = last_separator(literal, '\\');
  const std::size_t share = literal.starts_with("\\\\") ? next_separator(literal, 2, '\\') : std::string::npos;
  const std::size_t root_end =
      literal.starts_with("\\\\") ? (share == std::string::npos ? share : next_separator(literal, share + 1, '\\')) : 2;
  if (at == std::string::npos || root_end == std::string::npos || at <= root_end) return {literal};
  const resolved_file folder = follow(literal.substr(0, at), links);
  if (folder.path.empty()) return {};
  return {join_path(folder.path, literal.substr(at + 1), '\\')};
}

// `r` with the "\\?\" prefix where its names need it.
resolved_file openable(resolved_file r) {
  if (!r.device && !r.path.empty() && needs_prefix(r.path)) r.path = prefixed(r.path);
  return r;
}

}  // namespace

resolved_file resolve_name(std::string_view name) {
  if (name.empty()) return {};
  const literal_name literal = literal_of(name);
  if (literal.path.empty() || literal.device) return {literal.path, literal.device};
  int links = 0;
  return openable(follow(literal.path, links));
}

resolved_file resolve_place(std::string_view name) {
  if (name.empty()) return {};
  const literal_name literal = literal_of(name);
  if (literal.path.empty() || literal.device) return {literal.path, literal.device};
  const std::size_t at = last_separator(literal.path, '\\');
  if (at == std::string::npos || at + 1 == literal.path.size()) return resolve_name(name);
  int links = 0;
  const resolved_file folder = follow(literal.path.substr(0, at), links);
  if (folder.path.empty()) return {};
  resolved_file place = openable({join_path(folder.path, literal.path.substr(at + 1), '\\')});
  place.place = true;
  return place;
}

}  // namespace port

#pragma once
// File services: status, opening, copying, deleting and the working directory.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace port {

/// Closes a C stream owned by a `unique_file`.
struct file_closer {
  void operator()(std::FILE* f) const noexcept { if (f) std::fclose(f); }
};
/// An open C stream that is closed when it goes out of scope.
using unique_file = std::unique_ptr<std::FILE, file_closer>;

/// Closes `file`, a stream written to: true when no write to it failed and the close,
/// which writes what the stream still holds, succeeded (a full disk shows here at the
/// latest). False for no stream. The stream is closed either way.
inline bool close_file(unique_file file) {
  if (!file) return false;
  const bool written = std::ferror(file.get()) == 0;
  return std::fclose(file.release()) == 0 && written;
}

/// Opens `path` with the C library `mode` ("r", "w", "a", "rb", ...), not inherited by
/// child processes where the platform allows it. NULL on failure; a pipe (POSIX) is not
/// waited for once a stop request was caught (`catch_stop_requests`): NULL with EINTR, as
/// when the stop ends the wait. A file opened for
/// reading ("r", "r+") is read in binary on every platform, so that every build reads
/// the same bytes: the text readers drop the CR of a CR LF themselves, and a text-mode
/// read on Windows would end at the first byte 0x1A. Files opened for writing keep the
/// platform's line ends. A POSIX stream name of the process's own (`is_stream_name`) opens
/// a copy of that descriptor, which writes where the stream stands: the file behind it is
/// never opened anew, emptied, or set to append.
std::FILE* open_file(const std::string& path, const char* mode);

/// The size in bytes of the regular file open as `file`, asked of the open file itself
/// (so it names the file whatever bytes its name holds); nothing when it cannot be read
/// or `file` is no regular file.
std::optional<std::uint64_t> open_file_size(std::FILE* file);

/// Moves the position of `file`, a stream of a file, to byte `offset` from its start,
/// wherever that is (beyond 2 GB too); false when that failed.
bool seek_file(std::FILE* file, std::uint64_t offset);

/// True when anything (file or directory) exists at `path`.
bool path_exists(const std::string& path);

/// True when `path` is an existing directory.
bool is_directory(const std::string& path);

/// True when `path` is a regular file that can be opened for reading; never for a device
/// (on Windows a reserved device name, whatever answers to it).
bool is_readable_file(const std::string& path);

/// Why the regular file at `path` (a link is followed) cannot be opened for reading, in
/// the system's words ("Too many open files", "Permission denied"); nothing when it opens,
/// and nothing when no regular file is there (missing, a folder, a device), which is no
/// file that failed to open.
std::optional<std::string> open_failure_reason(const std::string& path);

/// The size in bytes of the regular file at `path` (a link is followed); nothing for
/// anything else: a missing file, a directory, a device (a reserved device name on
/// Windows), a pipe, a stream of the process's own (`is_stream_name`) whatever stands
/// behind it.
std::optional<std::uint64_t> regular_file_size(const std::string& path);

/// True when `path` itself is a symbolic link (or another reparse point), whatever it
/// points to.
bool is_symbolic_link(const std::string& path);

/// Cuts the file at `path` to its first `size` bytes; false when that failed.
bool truncate_file(const std::string& path, std::uint64_t size);

/// True when `path` names a device rather than a file, after resolution (`resolve_name`): on
/// Windows a reserved device name in any folder (also `Z:nul`), whether or not anything
/// answers to it, or a `\\.\` device; on POSIX a character or block device, a pipe or a socket.
bool is_device(const std::string& path);

/// True when `path` itself is a regular file or a symbolic link (not followed): the only
/// things a run ever deletes. Never for a stream name of the process's own (`/dev/stdout`).
bool is_removable(const std::string& path);

/// True when a file stands at `path` that this process may not remove although it is
/// removable (`is_removable`): another user's file in a folder with the sticky bit (POSIX),
/// such as a shared spool. False on Windows, whose rights are asked by the removal itself.
bool removal_forbidden(const std::string& path);

/// Deletes the file at `path` when it is a regular file or a symbolic link (the link, not
/// what it points to); a folder, a device or a pipe stays. False when nothing was deleted.
bool remove_file(const std::string& path);

/// Opens a new file at `path` for writing (`mode` "w" or "wb"), not inherited by child
/// processes: a regular file or a link found at the name is deleted first and the file is
/// created exclusively, so that nothing is ever written through a link that stood there.
/// NULL when something else stands there (a folder, a device) or the file could not be
/// made.
std::FILE* create_file_anew(const std::string& path, const char* mode = "w");

/// Renames `from` to `to`, replacing any file at `to`; false on failure.
bool rename_file(const std::string& from, const std::string& to);

/// Renames `from` to `to` only while nothing stands at `to`, not even a link that leads
/// nowhere; false when something does or the rename failed, and both names stay as they
/// were.
bool rename_file_anew(const std::string& from, const std::string& to);

/// Writes `bytes` over the bytes of the file at `path` (a link is followed) from byte
/// `offset` on, in place: every other byte stays; false when that failed.
bool overwrite_file_bytes(const std::string& path, std::uint64_t offset, std::string_view bytes);

/// Gives the file open as `file`, made anew to take the place of the regular file at
/// `original` (a link followed), what `original` grants: on POSIX its permission bits, its
/// group and its owner, the owner and the group as far as the process may give them (a
/// process that is not privileged gives only a group it is a member of; a group it cannot
/// give gets no rights), then its extended attributes, its access control list among them
/// (whose mask the group bits then are), as far as the process may set them. A list that
/// cannot be given leaves the file to its owner alone. On Windows the attributes and the
/// access control list stay when `replace_file` puts the file in place. Nothing when no
/// regular file stands at `original`.
void take_access_of(std::FILE* file, const std::string& original);

/// Renames `from` onto `to` as `rename_file` does; on Windows a file at `to` is replaced
/// so that the file taking its place keeps its attributes and access control list
/// (ReplaceFile), and where that cannot be done it is renamed as `rename_file` renames.
/// On POSIX a file at `to` with an access control list that `from` does not carry alike is
/// never replaced (false, EPERM): the caller writes it in place or fails.
bool replace_file(const std::string& from, const std::string& to);

/// True when the regular file at `path` (a link followed) has other names besides it
/// (hard links), which keep the file's bytes when another file is renamed onto `path`.
bool has_other_names(const std::string& path);

/// True when `a` and `b` both exist and name one file: the same path, another spelling of
/// it or another link to it (file identity, not the texts).
bool same_file(const std::string& a, const std::string& b);

/// True when writing to `a` and to `b` would reach one file: their resolutions
/// (`resolve_name`: full paths, every link followed to its final target, also one not there
/// yet) are one name by the file system's rules, or one existing file by identity. Two
/// devices are one file when they are the same device.
bool same_file_name(const std::string& a, const std::string& b);

/// True when `a` and `b` are one place (`resolve_place`: the folder resolved, the name as
/// the system reads it), whatever stands there: the place of a file made anew, which a link
/// found there never extends to another file. Two devices are one place when they are the
/// same device.
bool same_place(const std::string& a, const std::string& b);

/// Copies every byte that `in` still holds to `out`; false when a read or a write failed.
/// Both streams stay open and owned by the caller.
bool copy_bytes(std::FILE* in, std::FILE* out);

/// Copies the bytes of `from` to `to`, replacing any file there; false when either file
/// could not be opened or a write failed (a partial `to` is then removed). When both name
/// the same file the copy fails before anything is opened for writing, and the file stays
/// as it was.
bool copy_file(const std::string& from, const std::string& to);

/// Creates the directory `path` (its parent must exist); true when it exists afterwards.
bool make_directory(const std::string& path);

/// The current working directory, empty when it cannot be read.
std::string current_directory();

}  // namespace port

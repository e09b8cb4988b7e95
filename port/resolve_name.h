#pragma once
// The file a name means: what the system opens for a path, whether or not it exists yet.
//
// A name is resolved once, by the platform's own rules: made full against the right
// current folder (on Windows also a drive-relative `Z:name` against that drive's current
// folder), `.` and `..` taken out, and on Windows the trailing dots and blanks of each name
// dropped where the system drops them (never under `\\?\`). Symbolic links are followed to
// their final target, also when that target does not exist yet, up to `link_chain_bound`
// links. Two names mean one file exactly when their resolutions are one name by the file
// system's rules (`same_full_name`), or, where both exist, when they are one file by
// identity (hard links).
#include <string>
#include <string_view>

namespace port {

/// The most links a resolution follows; a longer chain (or a loop) resolves to no file.
inline constexpr int link_chain_bound = 40;

/// What a name resolves to.
struct resolved_file {
  /// The full path the system opens, every link followed; empty when the name resolves to
  /// no file (an empty name, a loop or a chain of links past the bound). On Windows it
  /// keeps a `\\?\` prefix only where a name in it would otherwise be read anew (a trailing
  /// dot or blank, a reserved device name), so that it opens the same file again.
  std::string path;
  /// True when the system opens a device there: a character or block device, a pipe or a
  /// socket (POSIX); a reserved device name in any folder, with or without an extension,
  /// or a `\\.\` device such as `\\.\nul` (Windows).
  bool device = false;
  /// True for a place (`resolve_place`): what stands there is replaced, so only its name
  /// tells it from another file.
  bool place = false;
};

/// The file that `name` means, whether or not it exists yet (see the module comment).
resolved_file resolve_name(std::string_view name);

/// The place of a file made anew at `name`: its folder resolved as `resolve_name` does and
/// its own name as the system reads it, a link that stands there not followed (making the
/// file anew replaces the link). `device` as for `resolve_name`, for what the name itself
/// opens.
resolved_file resolve_place(std::string_view name);

/// True when the resolutions `a` and `b` are one file: one name by the file system's rules
/// (`same_full_name`), or, when neither is a place, two names of one existing file that is
/// no device (hard links).
/// Two devices are one when they resolve to one name. False when either resolves to no file.
bool same_resolution(const resolved_file& a, const resolved_file& b);

}  // namespace port

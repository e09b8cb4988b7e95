#pragma once
// Path texts as the system composes them. Every function takes the separator it is to
// use, so that paths of either platform can be built and tested on any platform; the
// programs pass `path_sep`.
#include <string>
#include <string_view>

namespace port {

/// The separator the system joins paths with on this platform.
#ifdef _WIN32
inline constexpr char path_sep = '\\';
#else
inline constexpr char path_sep = '/';
#endif

/// The separator as a text, for joins written with text pieces.
inline constexpr char path_sep_text[2] = {path_sep, '\0'};

/// True when `c` separates path components for the separator `sep`: with a backslash
/// (Windows) both '\\' and '/' do, otherwise only `sep` itself.
bool is_separator(char c, char sep = path_sep);

/// Position of the last separator in `path`, or npos.
std::size_t last_separator(std::string_view path, char sep = path_sep);

/// `dir` and `name` joined with one `sep`; no separator is added when `dir` is empty
/// or already ends in one.
std::string join_path(std::string_view dir, std::string_view name, char sep = path_sep);

/// Everything before the last separator; empty when there is none.
std::string dir_name(std::string_view path, char sep = path_sep);

/// Everything after the last separator; with a backslash (Windows) everything after the
/// drive of a drive-relative name without a separator ("Z:a.jt" gives "a.jt"); otherwise
/// the whole path.
std::string base_name(std::string_view path, char sep = path_sep);

/// True when `path` begins with a drive ("Z:") and `sep` is a backslash (Windows).
bool has_drive(std::string_view path, char sep = path_sep);

/// The rules by which a file system tells file names apart.
enum class name_rules {
  exact,    ///< every byte counts (POSIX)
  windows,  ///< letter case does not count, trailing dots and blanks of a name are dropped,
            ///< '/' and '\\' both separate, and the reserved names are devices
};

/// The rules of this platform's file system.
#ifdef _WIN32
inline constexpr name_rules platform_name_rules = name_rules::windows;
#else
inline constexpr name_rules platform_name_rules = name_rules::exact;
#endif

/// `path` as the file system resolves its text: under Windows rules every name without
/// its trailing dots and blanks ("." and ".." stay), so that "run.cmd. " is "run.cmd".
/// Unchanged under exact rules.
std::string resolved_name(std::string_view path, name_rules rules = platform_name_rules);

/// True when the texts `a` and `b` spell one path under `rules`: the same bytes, or under
/// Windows rules the same resolved names without regard to letter case (the letters of the
/// code page 1252 included) or to which separator is used.
bool same_name(std::string_view a, std::string_view b, name_rules rules = platform_name_rules);

/// True when the full paths `a` and `b`, both resolved already (`resolve_name`), name one
/// file under `rules`: the same bytes, or under Windows rules the same text without regard
/// to letter case (the letters of the code page 1252 included); their dots and blanks count.
/// False when either is empty.
bool same_full_name(std::string_view a, std::string_view b, name_rules rules = platform_name_rules);

/// Under Windows rules: true when the last name of `path` is a reserved device name (NUL,
/// CON, PRN, AUX, COM1 to COM9, LPT1 to LPT9) in any letter case, with any extension and
/// with blanks before it ("out\\nul.jt", "AUX ", "com1.txt"). Always false under exact
/// rules, where devices are told by what the file system holds (`is_device`).
bool is_device_name(std::string_view path, name_rules rules = platform_name_rules);

}  // namespace port

namespace port {

/// The fallback directory for temporary and progress files when no variable names one
/// ("c:\\temp" on Windows).
#ifdef _WIN32
inline constexpr const char* fallback_temp_dir = "c:\\temp";
/// The fallback temporary directory of last resort, with its separator ("c:\\").
inline constexpr const char* fallback_root_dir = "c:\\";
#else
inline constexpr const char* fallback_temp_dir = "/tmp";
inline constexpr const char* fallback_root_dir = "/tmp/";
#endif

}  // namespace port

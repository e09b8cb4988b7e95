#pragma once
// Path texts as the system composes them. Every function takes the separator it is to
// use and the lead bytes of the code page the text is in (port/lead_bytes.h), so that
// paths of either platform and of any code page can be built and tested on any platform;
// the programs use the defaults, `path_sep` and `narrow_lead_bytes()`. Code outside port/
// never looks at a path's bytes for a separator: these functions read it character by
// character.
#include <string>
#include <string_view>

#include "port/lead_bytes.h"

namespace port {

/// The separator the system joins paths with on this platform.
#ifdef _WIN32
inline constexpr char path_sep = '\\';
#else
inline constexpr char path_sep = '/';
#endif

/// The separator as a text, for joins written with text pieces.
inline constexpr char path_sep_text[2] = {path_sep, '\0'};

/// True when the byte `c` is a separator for the separator `sep`: with a backslash
/// (Windows) both '\\' and '/' are, otherwise only `sep` itself. Only a byte where a
/// character begins may be taken for one (see port/lead_bytes.h); the functions below
/// read a path so.
bool is_separator(char c, char sep = path_sep);

/// Position of the first separator of `path` at or after `from` (where a character
/// begins), or npos. The texts are read in the code page of `lead`, here and below: a
/// byte of a two-byte character is never a separator.
std::size_t next_separator(std::string_view path, std::size_t from, char sep = path_sep,
                           const lead_bytes& lead = narrow_lead_bytes());

/// Position of the last separator in `path`, or npos.
std::size_t last_separator(std::string_view path, char sep = path_sep, const lead_bytes& lead = narrow_lead_bytes());

/// True when the last character of `path` is a separator.
bool ends_in_separator(std::string_view path, char sep = path_sep, const lead_bytes& lead = narrow_lead_bytes());

/// `path` without one trailing separator.
std::string without_trailing_separator(std::string_view path, char sep = path_sep,
                                       const lead_bytes& lead = narrow_lead_bytes());

/// `dir` and `name` joined with one `sep`; no separator is added when `dir` is empty
/// or already ends in one.
std::string join_path(std::string_view dir, std::string_view name, char sep = path_sep,
                      const lead_bytes& lead = narrow_lead_bytes());

/// Everything before the last separator; empty when there is none.
std::string dir_name(std::string_view path, char sep = path_sep, const lead_bytes& lead = narrow_lead_bytes());

/// Everything after the last separator; with a backslash (Windows) everything after the
/// drive of a drive-relative name without a separator ("Z:a.jt" gives "a.jt"); otherwise
/// the whole path.
std::string base_name(std::string_view path, char sep = path_sep, const lead_bytes& lead = narrow_lead_bytes());

/// True when `path` begins with a drive ("Z:") and `sep` is a backslash (Windows).
bool has_drive(std::string_view path, char sep = path_sep);

/// True when `path` begins at a root of its own: with a separator or, with a backslash
/// (Windows), with a drive.
bool is_rooted(std::string_view path, char sep = path_sep);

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

/// `path` as the file system resolves its text: under Windows rules the last name without
/// its trailing dots and blanks ("run.cmd. " is "run.cmd") and each folder's name without
/// one trailing dot; a name of dots only ("." and "..") stays, and so does a folder's
/// trailing blank ("out \\r.jt" is no file of the folder "out"). Unchanged under exact rules.
std::string resolved_name(std::string_view path, name_rules rules = platform_name_rules,
                          const lead_bytes& lead = narrow_lead_bytes());

/// True when the characters `a` and `b` are one letter without regard to letter case by
/// the system's own comparison: on Windows their UTF-16 forms (from the ANSI code page)
/// compared by the system's case-insensitive ordinal comparison, as the file system
/// compares names. POSIX keeps no such table: there only equal bytes are one letter.
bool same_letter_ignoring_case(std::string_view a, std::string_view b);

/// True when the texts `a` and `b` are one text without regard to letter case, read
/// character by character: equal characters, ASCII letters of either case, and other
/// letters that `same_letter_ignoring_case` pairs.
bool same_text_ignoring_case(std::string_view a, std::string_view b, const lead_bytes& lead = narrow_lead_bytes());

/// True when the texts `a` and `b` spell one path under `rules`: the same bytes, or under
/// Windows rules the same resolved names (`resolved_name`) without regard to letter case
/// (`same_text_ignoring_case`) or to which separator is used.
bool same_name(std::string_view a, std::string_view b, name_rules rules = platform_name_rules,
               const lead_bytes& lead = narrow_lead_bytes());

/// True when the full paths `a` and `b`, both resolved already (`resolve_name`), name one
/// file under `rules`: the same bytes, or under Windows rules the same text without regard
/// to letter case (`same_text_ignoring_case`); their dots and blanks count. False when
/// either is empty.
bool same_full_name(std::string_view a, std::string_view b, name_rules rules = platform_name_rules,
                    const lead_bytes& lead = narrow_lead_bytes());

/// Under Windows rules: true when the last name of `path` is a reserved device name (NUL,
/// CON, PRN, AUX, COM1 to COM9, LPT1 to LPT9) in any letter case, with any extension and
/// with blanks before it ("out\\nul.jt", "AUX ", "com1.txt"). Always false under exact
/// rules, where devices are told by what the file system holds (`is_device`).
bool is_device_name(std::string_view path, name_rules rules = platform_name_rules,
                    const lead_bytes& lead = narrow_lead_bytes());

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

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

/// Everything after the last separator; the whole path when there is none.
std::string base_name(std::string_view path, char sep = path_sep);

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

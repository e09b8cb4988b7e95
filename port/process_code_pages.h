#pragma once
// A test helper: the code pages that the running process reads and writes its narrow
// texts in, so that a test of names in one code page can tell whether it runs under that
// one. The platform's own calls live in the _posix and _win32 files.
#include <optional>

namespace port {

/// The code pages of a Windows process.
struct code_pages {
  unsigned ansi = 0;  ///< names, command lines, environment values, the files programs write
  unsigned oem = 0;   ///< what the command processor reads from a batch file
};

/// On Windows the process's ANSI and OEM code pages; nothing on POSIX, where every text is
/// UTF-8.
std::optional<code_pages> process_code_pages();

}  // namespace port

#pragma once
// A test helper: a file kept open by this process as a log viewer or a scheduler would
// keep a progress file open, so that a test can show what a program run meanwhile does
// with it. The platform's own calls live in the _posix and _win32 files.
#include <cstdint>
#include <string>

namespace port {

/// Keeps the existing file `path` open for reading until it is destroyed. Windows: it is
/// shared for reading and writing but not for deletion, so that while it is held the
/// file can be written but neither deleted nor replaced by a rename. POSIX: an open file
/// stands in the way of nothing.
class held_open_file {
 public:
  explicit held_open_file(const std::string& path);
  ~held_open_file();
  held_open_file(const held_open_file&) = delete;
  held_open_file& operator=(const held_open_file&) = delete;

  /// True when the file could be opened.
  bool held() const { return handle_ != -1; }

 private:
  std::intptr_t handle_ = -1;  ///< the system's handle or descriptor; -1 when none
};

}  // namespace port

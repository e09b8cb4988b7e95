#pragma once
// The lines a simulated separate program (lxwriter, lxreader) appends to the progress
// file it is lent, in that file's form: text lines ("INFO : ...", "ERROR: ...") with
// "noprogress_xml", else ql_info / ql_error elements followed by the program's own
// closing "</ql_progress>" line, as every writer of a whole progress file ends; the parent
// removes that line.
#include <string>

#include "platform/sim_steering.h"

class progress_lines {
 public:
  /// With `inline_close` the XML closing tag follows the last element on its line.
  explicit progress_lines(bool xml, bool inline_close = false) : xml_(xml), inline_close_(inline_close) {}
  void info(const std::string& text) { add("INFO : ", "info", text); }
  void error(const std::string& text) { add("ERROR: ", "error", text); }
  /// The lines to append.
  std::string finish() const;
  /// Appends the lines to the file at `path`; false when it could not be opened, or the
  /// write or the close failed.
  bool append_to(const std::string& path) const;
  /// Appends the lines to the file at `path`, then leaves the file as `after` says;
  /// false when the lines or what `after` asks could not be written.
  bool hand_back(const std::string& path, progress_after after) const;

 private:
  void add(const char* prefix, const char* kind, const std::string& text);
  bool xml_;
  bool inline_close_;
  std::string text_;
};

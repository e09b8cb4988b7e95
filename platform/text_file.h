#pragma once
// Whole text files as the simulated programs read and write them.
#include <optional>
#include <string>
#include <vector>

/// The lines of the text file at `path` without their line ends; nothing when it cannot
/// be read.
std::optional<std::vector<std::string>> read_text_lines(const std::string& path);

/// How a written file comes to be.
enum class file_creation {
  /// Opened under its name, replacing what is there: a link the caller made at the name
  /// is followed (files a caller chose).
  follow,
  /// Made anew: a file or link at the name goes first and the file is created
  /// exclusively, so that nothing is written through a link found there (files a program
  /// makes beside others').
  anew,
};

/// Writes `text` to `path` as a text file; false when the file could not be opened, or a
/// write or the close failed (as on a full disk).
bool write_text_file(const std::string& path, const std::string& text,
                     file_creation creation = file_creation::follow);

/// Appends `text` to the text file at `path`, made when it is not there; false when it
/// could not be opened, or the write or the close failed.
bool append_text_file(const std::string& path, const std::string& text);

#pragma once
// Whole text files as the simulated programs read and write them.
#include <optional>
#include <string>
#include <vector>

/// The lines of the text file at `path` without their line ends; nothing when it cannot
/// be read.
std::optional<std::vector<std::string>> read_text_lines(const std::string& path);

/// Writes `text` to `path` as a text file, replacing it; false on failure.
bool write_text_file(const std::string& path, const std::string& text);

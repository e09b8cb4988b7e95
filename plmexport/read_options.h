#pragma once
// The read-options file that tells the 3DEXPERIENCE read script what to read: the
// output path followed by "_rd_opts", one item per line.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

/// The items of the read-options file, one per line. In large-assembly mode it carries
/// the output path and then the option words (the configuration file's, then the command
/// line's); otherwise the read settings in their fixed order.
std::vector<std::string> read_options_items(const std::vector<std::string>& args);

/// The content of the read-options file: each item and a line feed.
std::string read_options_text(const std::vector<std::string>& args);

/// The line number (from 1) of the first item that cannot stay one line of the file: it
/// holds a line feed or a carriage return, which the script would read as two lines.
/// Nothing when every item can.
std::optional<std::size_t> first_item_with_a_line_end(const std::vector<std::string>& items);

#pragma once
// The read-options file that tells the 3DEXPERIENCE read script what to read: the
// output path followed by "_rd_opts", one item per line.
#include <string>
#include <vector>

/// The content of the read-options file. In large-assembly mode it carries the command
/// line's words from the output path on; otherwise the read settings in their fixed order.
std::string read_options_text(const std::vector<std::string>& args);

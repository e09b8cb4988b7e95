#pragma once
// The read-options file that tells the 3DEXPERIENCE read script what to read: the
// output path followed by "_rd_opts", one item per line.
#include <string>
#include <vector>

/// The content of the read-options file. In large-assembly mode it carries the output
/// path and then the option words (the configuration file's, then the command line's);
/// otherwise the read settings in their fixed order.
std::string read_options_text(const std::vector<std::string>& args);

#pragma once
// Writing a small text file that another program reads (the options files of the legs):
// the whole text or a failure, never a file that silently holds only a part of it.
#include <string>

/// Creates (or empties) the file at `path` and writes `text` to it. True only when the
/// file opened, every byte was written and the close succeeded; a partly written file is
/// left for the caller to remove.
bool write_text_file(const std::string& path, const std::string& text);

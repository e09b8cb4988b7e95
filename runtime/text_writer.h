#pragma once
// Writing a small text file that another program reads (the options files of the legs):
// the whole text or a failure, never a file that silently holds only a part of it, and
// never a file that is not the run's own to write.
#include <string>
#include <string_view>

/// What became of a text file.
enum class text_file_write {
  written,  ///< the whole text is in the file
  refused,  ///< another file of the run's register: nothing was opened or written
            ///< ("Error - ... - not written" on the error channel)
  failed,   ///< the file could not be made, or a write or the close failed; a partly
            ///< written file is left for the caller to remove
};

/// Makes the file at `path`, a file of `role` in the run's register, anew and writes
/// `text` to it: whatever file or link stood at the name goes first and the file is
/// created exclusively, so that nothing is written through a link found there.
text_file_write write_text_file(const std::string& path, const std::string& text, std::string_view role);

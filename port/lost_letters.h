#pragma once
// Letters that the system's narrow encoding cannot hold.
//
// On Windows a program reads its command line and its environment in the ANSI code page.
// A letter that the code page cannot hold (such as "ā" in code page 1252) would reach it as
// a near letter ("a"): `out\āb.jt` would become `out\ab.jt`, which names another file. The
// programs read their words (`command_words`) and the environment (`get_env`) with '?' in
// that letter's place instead, as Windows writes such a letter: no file name holds '?', so
// such a name opens no file, and the checks before a write refuse it with a line that
// names it (`holds_lost_letter`). The names that the system gives the program (its current
// folder, a name made full, a link's target, the program's own path) are read so too: a
// relative name in a folder whose name lost a letter, or a link into such a folder, opens
// a file that no name of the program can spell, and the checks before a write refuse it
// with a line that names that folder (`lost_letter_folder`). On POSIX a name is its bytes
// and reaches the program unchanged: no letter is lost.
#include <string>
#include <string_view>
#include <vector>

namespace port {

/// The words of the command line (`argc` and `argv` as main got them) as the program
/// should read them: on Windows a word holding a letter that the ANSI code page cannot
/// hold has '?' in that letter's place; every other word is the one main got.
std::vector<std::string> words_as_read(int argc, char** argv);

/// The program's command-line words (`words_as_read`) in the form main gets them.
class command_words {
 public:
  command_words(int argc, char** argv);
  command_words(const command_words&) = delete;
  command_words& operator=(const command_words&) = delete;

  int argc() const { return static_cast<int>(words_.size()); }
  /// Each word as a C string, then a null pointer, as main's `argv`.
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

/// True when `name` holds a '?' that stands for a letter the code page could not hold:
/// this program read a word, an environment value or a name from the system that lost
/// one, and `name` holds a '?' after its `\\?\`, `\\.\` or `\??\` prefix. Always false on
/// POSIX.
bool holds_lost_letter(std::string_view name);

/// When `name` holds no lost letter itself but the file it means (`resolve_name`: made full
/// against the current folder, links followed) lies under a name that lost a letter: that
/// full name up to the end of its first name that did, such as `Z:\t\w?` for `out\a.jt`
/// in the current folder `Z:\t\wā` under the code page 1252. Empty otherwise, and
/// always on POSIX.
std::string lost_letter_folder(std::string_view name);

}  // namespace port

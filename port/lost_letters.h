#pragma once
// Letters that the system's narrow encoding cannot hold.
//
// On Windows a program reads its command line and its environment in the ANSI code page.
// A letter that the code page cannot hold (such as "ā" in code page 1252) would reach it as
// a near letter ("a"): `out\āb.jt` would become `out\ab.jt`, which names another file. The
// programs read their words (`command_words`) and the environment (`get_env`) with '?' in
// that letter's place instead, as Windows writes such a letter: no file name holds '?', so
// such a name opens no file, and the checks before a write refuse it with a line that
// names it (`holds_lost_letter`). On POSIX a name is its bytes and reaches the program
// unchanged: no letter is lost.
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
/// this program read a word or an environment value that lost one, and `name` holds a
/// '?' after its `\\?\`, `\\.\` or `\??\` prefix. Always false on POSIX.
bool holds_lost_letter(std::string_view name);

}  // namespace port

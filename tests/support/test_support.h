#pragma once
// Helpers shared by the unit and end-to-end tests: scratch directories, whole-file reads
// and writes, environment overrides and the paths of the programs under test.
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

/// A fresh, empty directory for one test, removed with its files when it goes away.
class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  const std::string& path() const { return path_; }
  /// `name` inside the directory.
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

/// The whole content of `path` (binary), or nothing when it cannot be read.
std::optional<std::string> read_file(const std::string& path);

/// The content of the text file at `path` with each CR LF read as LF, as a text-mode
/// reader sees it on the platform that wrote it; nothing when it cannot be read.
std::optional<std::string> read_text_file(const std::string& path);

/// Writes `content` to `path` (binary), replacing it.
void write_file(const std::string& path, const std::string& content);

/// The lines of `text` without their line ends (CR LF or LF).
std::vector<std::string> lines_of(const std::string& text);

/// Sets (or, with nothing, unsets) an environment variable for the life of the object
/// and restores the old value afterwards.
class scoped_env {
 public:
  scoped_env(std::string name, const std::optional<std::string>& value);
  ~scoped_env();
  scoped_env(const scoped_env&) = delete;
  scoped_env& operator=(const scoped_env&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

/// Sets TZ for the life of the object and makes the C library read it again (mktime reads
/// TZ; localtime_r need not), also when the old value is restored.
class scoped_time_zone {
 public:
  explicit scoped_time_zone(const std::string& zone);
  ~scoped_time_zone();
  scoped_time_zone(const scoped_time_zone&) = delete;
  scoped_time_zone& operator=(const scoped_time_zone&) = delete;

 private:
  std::optional<scoped_env> tz_;
};

/// The path of a program built beside the running test, such as "ql_test_child".
std::string sibling_program(const std::string& name);

/// A kind of link that a test puts at a name, so that it can show what a write there does
/// to the file the link leads to.
struct link_kind {
  const char* what;
  /// Makes a link at `link` to the existing file `target`; false where this platform
  /// cannot make one here.
  bool (*make)(const std::string& target, const std::string& link);
};

/// A hard link and a symbolic link.
const std::vector<link_kind>& link_kinds();

/// The names of a chain of `links` symbolic links that leads from `first` to a target:
/// `first`, then the links it leads through, "<first>~2" to "<first>~<links>".
std::vector<std::string> link_chain_names(const std::string& first, int links);

/// Makes the chain of `link_chain_names(first, links)`, each a link to the next and the
/// last to `target`; false where this platform cannot make symbolic links here.
bool make_link_chain(const std::string& first, const std::string& target, int links);

/// `name` in `folder`, spelt with `dots` "." folders between them ("<folder>/./././<name>"):
/// a name of the same file as long as a test needs, such as a link's target of any length.
std::string spelt_with_dot_folders(const std::string& folder, const std::string& name, int dots);

}  // namespace testing_support

namespace testing_support {

/// What a program run left: its exit code and everything it printed.
struct run_result {
  int exit_code = -1;
  std::string console;
};

/// Runs `words` (word 0 the program) as one command line, each word quoted by the
/// Windows rules, and captures its standard output and standard error.
run_result run_program(const std::vector<std::string>& words);

/// Runs `words`, each in UTF-8, as `run_program` does, as a caller whose command line
/// holds any letter: on Windows it reaches the system in UTF-16.
run_result run_program_utf8(const std::vector<std::string>& words);

/// "ā" (U+0101) in UTF-8: a letter that the ANSI code page of the Windows test machines
/// (1252) cannot hold, and that a near letter ("a") would replace. POSIX names hold it as
/// its bytes.
inline const std::string lost_letter = "\xC4\x81";

/// A name that a caller types, which may hold any letter: as typed (UTF-8, the form that
/// `run_program_utf8` takes) and as the program reads it (`read`, in the narrow encoding:
/// on Windows with '?' for a letter that the ANSI code page cannot hold).
struct typed_name {
  std::string typed;
  std::string read;
};

/// `name` (UTF-8) in `folder` (narrow).
typed_name typed_in_folder(const std::string& folder, const std::string& name);

/// Writes `content` to the file named `typed` (UTF-8) as the caller typed it, whatever
/// letters it holds.
void write_typed_file(const std::string& typed, const std::string& content);

/// The bytes of the file named `typed` (UTF-8) as the caller typed it; nothing when there is
/// no such file.
std::optional<std::string> read_typed_file(const std::string& typed);

/// Makes the folder `name` (narrow, full) by its name under the long-path prefix on
/// Windows, which keeps a trailing dot or blank that the plain name loses; false when it
/// was not made.
bool make_long_named_folder(const std::string& name);

/// Removes the file or empty folder `name` (narrow, full) likewise, by its name under the
/// long-path prefix on Windows: a scratch folder's removal, which looks for such a name
/// without its trailing dots and blanks, never ends. False when nothing went.
bool remove_long_named(const std::string& name);

/// True when a case written for the ANSI code page `page` applies to this process: on
/// Windows when the process runs under that code page; on POSIX always, where the case's
/// letters are UTF-8. A Windows test registered for a code page (QL_TEST_CODE_PAGE) that
/// runs under another one fails here, so that no case passes by being skipped.
bool code_page_applies(unsigned page);

/// `text` with every line that holds a run date replaced by "<date>" and every
/// processing time by "<time>", so that runs compare byte for byte.
std::string normalise_run_text(const std::string& text);

}  // namespace testing_support

#include "port/lead_bytes.h"

namespace testing_support {

/// The ANSI code page that this process runs under on Windows; 0 on POSIX, where every text
/// is UTF-8.
unsigned ansi_code_page();

/// The lead bytes of the code page `code_page` as Windows gives them: ranges for 932, 936,
/// 949 and 950, none for any other.
port::lead_bytes lead_bytes_of(unsigned code_page);

/// The lead bytes by which a test row of the code page `code_page` reads its names here, or
/// nothing when the row does not apply: on POSIX each row is read with its code page's lead
/// bytes (the name rules are pure functions of them); on Windows only the rows of the
/// code page the test runs under apply (`code_page_applies`), read with the process's own
/// lead bytes.
std::optional<port::lead_bytes> lead_bytes_for_row(unsigned code_page);

}  // namespace testing_support

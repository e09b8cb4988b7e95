// End-to-end runs of plmexport with a configuration file: the file is found through the
// "ql_cfile" keyword, through QL_CFILE and in the current directory; its words are read
// before the command line, whose own words win, and the banner names the file.
#include <gtest/gtest.h>

#include <string>

#include "port/files.h"
#include "port/path.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::run_program;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::sibling_program;
using testing_support::write_file;

// The site's file holds a comment line starting with '*', a units value that the command line
// overrides, a search_path holding a blank, and concat_assy, which the command line turns off.
const char* const site_settings =
    "* settings of the site\n"
    "units inches\n"
    "search_path C:\\site lib\\parts\n"
    "concat_assy\n";

// Where the configuration file is named.
enum class lookup { keyword, variable, current_directory };

// Removes the file at `path` when it goes out of scope.
class removed_file {
 public:
  // Copying is deleted so that only one object removes the file, and it does so once.
  explicit removed_file(std::string path) : path_(std::move(path)) {}
  ~removed_file() { port::remove_file(path_); }
  removed_file(const removed_file&) = delete;
  removed_file& operator=(const removed_file&) = delete;

 private:
  std::string path_;
};

// Each pass sets up the same settings found another way, so that every lookup is held to the same
// banner row and option rows.
TEST(PlmexportConfigurationFile, IsFoundReadFirstAndNamedInTheBanner) {
  struct lookup_case {
    const char* name;
    lookup how;
  };
  const lookup_case cases[] = {
      {"through the ql_cfile keyword", lookup::keyword},
      {"through QL_CFILE", lookup::variable},
      {"in the current directory", lookup::current_directory},
  };
  for (const lookup_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    scoped_env prog_file("QLX_PROG_FILE", dir.file("progress.log"));
    scoped_env temp("TEMP", dir.path());
    scoped_env inst("QL_INST", dir.file("no_inst"));
    scoped_env rules("QL_ZEMA_LOG_PROCESS_FILE", std::nullopt);
    scoped_env home("HOME", dir.path());

    const std::string site = dir.file("site");
    ASSERT_TRUE(port::make_directory(site));
    std::string cfile = port::join_path(site, "ql_cfile.YA");
    std::vector<std::string> words{sibling_program("plmexport"), "conn.xml", "-o", dir.file("out.jt")};
    std::optional<std::string> variable;
    if (c.how == lookup::keyword) {
      // The keyword names only the folder; the banner row expected below shows the program finding
      // ql_cfile.YA inside it.
      words.insert(words.end(), {"ql_cfile", site});
    } else if (c.how == lookup::variable) {
      variable = cfile;
    } else {
      // This lookup writes into the process's working folder, so a file already there stops the
      // case rather than being overwritten.
      cfile = port::join_path(port::current_directory(), "ql_cfile.YA");
      ASSERT_FALSE(port::path_exists(cfile)) << "a configuration file is in the way";
    }
    scoped_env named("QL_CFILE", variable);
    // Declared before the write, so each pass removes its own file at its end and the next pass's
    // lookup never meets it.
    removed_file cleanup(cfile);
    write_file(cfile, site_settings);
    words.insert(words.end(), {"units", "mm", "no_concat_assy"});

    const testing_support::run_result r = run_program(words);
    std::string progress = read_file(dir.file("progress.log")).value_or("<none>");
    // Carriage returns are dropped so that Windows line ends compare equal to the "\n" of the
    // expected rows.
    std::erase(progress, '\r');
    const std::string banner_row = "    Config File   : " + cfile + "\n";
    EXPECT_NE(r.console.find(banner_row), std::string::npos) << r.console;
    EXPECT_NE(progress.find(banner_row), std::string::npos) << progress;
    // The file's search_path reaches the table whole, its blank included.
    EXPECT_NE(progress.find("| search_path   | C:\\site lib\\parts                                     |\n"),
              std::string::npos)
        << progress;
    // The table holds no units row at all, so it shows neither the file's value nor the command
    // line's.
    EXPECT_EQ(progress.find("| units "), std::string::npos) << progress;
    // OFF comes from the command line's no_concat_assy, which is read after the file's concat_assy
    // and so wins.
    EXPECT_NE(progress.find("| concat_assy   | OFF                | Assy toplevel name NOT prefixed  |\n"),
              std::string::npos)
        << progress;
  }
}

}  // namespace

// The four programs started in a current folder whose name holds a letter outside ASCII,
// with a folder of the near spelling beside it ("wā" and "wa") that holds a user's files
// under the same relative names. Windows keeps the current folder in UTF-16 and opens a
// relative name against it, while a program of the ANSI code page reads the folder's name
// in that code page: where the code page cannot hold the letter, a full name made from the
// relative one would name the near folder. Each run must leave the near folder as it was,
// and end as on Linux or, where the letter is lost, refuse the file with the codes of a
// lost letter and a line that names the folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "port/code_page.h"
#include "port/path.h"
#include "tests/support/front_end_job.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::front_end;
using testing_support::front_end_job;
using testing_support::read_file;
using testing_support::read_typed_file;
using testing_support::run_result;
using testing_support::scratch_dir;
using testing_support::sibling_program;
using testing_support::write_typed_file;

// A folder "w<letter>" and the near folder "w<near>" beside it, for the code page whose
// letters they are.
struct folder_pair {
  const char* name;
  unsigned code_page;
  std::string letter;  ///< UTF-8
  std::string near;
};

const folder_pair folder_pairs[] = {
    {"ALetterThatCodePage1252Loses", 1252, "\xC4\x81", "a"},    // ā
    {"ALetterThatCodePage1250Loses", 1250, "\xC3\xB1", "n"},    // ñ
    {"ALetterWithoutANearOneIn936", 936, "\xC3\xB1", "n"},      // ñ
    {"ALetterThatCodePage1250Holds", 1250, "\xC5\x82", "l"},    // ł
};

// True when the ANSI code page of this process cannot hold `letter` (never on POSIX).
bool lost_here(const std::string& letter) {
  return port::platform_name_rules == port::name_rules::windows &&
         port::utf8_to_narrow(letter).find('?') != std::string::npos;
}

// A run's program and words, and what it ends with.
enum class program { caaexport, caaimport, plmexport, plmimport };

struct road {
  const char* name;
  program prog;
  std::vector<std::string> words;  ///< after the program; relative, or with {dir} and {letter}
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  std::string near_file;  ///< the user's file in the near folder, by its relative name
  int exit_code;          ///< on Linux, and where the letter is held
  int confirm_code;
  int refused_exit_code;  ///< where the letter is lost
  int refused_confirm_code;  ///< -1: the confirm file is refused too, being in that folder
  std::string link = {};  ///< with a link: "{dir}/o/a.<ext>" is a link to this target
};

const std::string sep(1, port::path_sep);

const road roads[] = {
    {"CaaexportConverts", program::caaexport, {"in" + sep + "a.3dxml", "out" + sep + "a.jt", "confirm", "5"}, {},
     "out" + sep + "a.jt", 0, 0, 1, 13},
    {"CaaexportFailsItsConversion", program::caaexport, {"in" + sep + "a.3dxml", "out" + sep + "a.jt", "confirm", "5"},
     {{"QL_SIM_CAA_FAIL", "reader.doConvert"}}, "out" + sep + "a.jt", 12, 14, 1, 13},
    {"CaaimportConverts", program::caaimport, {"in" + sep + "a.jt", "out" + sep + "a.3dxml", "confirm", "5"}, {},
     "out" + sep + "a.3dxml", 0, 0, 1, 13},
    {"CaaexportWritesThroughALinkIntoTheFolder", program::caaexport,
     {"{dir}" + sep + "in" + sep + "a.3dxml", "{dir}" + sep + "o" + sep + "a.jt", "confirm", "5"}, {}, "x.jt",
     0, 0, 1, 13, ".." + sep + "w{letter}" + sep + "x.jt"},
    {"PlmexportWrites", program::plmexport, {"-o", "out" + sep + "a.jt"}, {}, "out" + sep + "a.jt", 0, 0, 15, 13},
    {"PlmexportCopiesTheTemplate", program::plmexport, {"-o", "out" + sep + "a.jt"},
     {{"QL_SIM_READ_RESULT", "one_entity"}}, "out" + sep + "a.jt", 16, 0, 15, 13},
    {"PlmexportInLargeAssemblyMode", program::plmexport, {"-o", "out" + sep + "a.jt", "large_assy_process"}, {},
     "out" + sep + "a.jt", 0, 0, 15, 15},
    {"PlmimportWithARelativeTemp", program::plmimport, {}, {{"TEMP", "t"}, {"TMP", "t"}},
     "t" + sep + "pump.jt.gco", 0, 0, 15, -1},
};

void PrintTo(const folder_pair& f, std::ostream* os) { *os << f.name; }
void PrintTo(const road& r, std::ostream* os) { *os << r.name; }

class CodePagesCurrentFolder : public testing::TestWithParam<std::tuple<folder_pair, road>> {};

// The name `typed` (UTF-8) as the file system library takes it, whatever letters it holds.
fs::path typed_path(const std::string& typed) { return fs::path(std::u8string(typed.begin(), typed.end())); }

// Makes `typed` (UTF-8, full) the current folder for the life of the object.
class scoped_current_folder {
 public:
  explicit scoped_current_folder(const std::string& typed) : before_(fs::current_path()) {
    fs::current_path(typed_path(typed));
  }
  ~scoped_current_folder() { fs::current_path(before_); }

 private:
  fs::path before_;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST_P(CodePagesCurrentFolder, LeavesTheNearFolderAsItWasAndEndsAsOnLinuxOrRefusesTheFolder) {
  const auto& [folders, r] = GetParam();
  if (!testing_support::code_page_applies(folders.code_page)) GTEST_SKIP() << "letters of another code page";
  const bool lost = lost_here(folders.letter);
  front_end_job job(r.prog == program::plmimport ? front_end::plmimport : front_end::plmexport);
  const std::string dir = port::narrow_to_utf8(job.dir.path());  // UTF-8, as typed
  const std::string here = dir + sep + "w" + folders.letter, near = dir + sep + "w" + folders.near;
  for (const std::string& folder : {here, near})
    for (const char* sub : {"in", "out", "t"}) fs::create_directories(typed_path(folder + sep + sub));
  for (const char* sub : {"in", "o"}) fs::create_directories(typed_path(dir + sep + sub));
  const std::string users = "the user's own file\n";
  write_typed_file(near + sep + r.near_file, users);
  for (const std::string& input : {std::string("a.3dxml"), std::string("a.jt")}) {
    write_typed_file(here + sep + "in" + sep + input, "input bytes\n");
    write_typed_file(dir + sep + "in" + sep + input, "input bytes\n");
  }
  const std::string letter = folders.letter;
  const auto expanded = [&](const std::string& word) {
    return replaced(replaced(word, "{dir}", dir), "{letter}", letter);
  };
  if (!r.link.empty()) {
    std::error_code made;
    fs::create_symlink(typed_path(expanded(r.link)), typed_path(dir + sep + "o" + sep + "a.jt"), made);
    if (made) GTEST_SKIP() << "no symbolic links here";
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> env = r.env;
  std::vector<std::string> words;
  std::string confirm;
  if (r.prog == program::caaexport || r.prog == program::caaimport) {
    const std::string tmp = job.dir.file("tmp");
    port::make_directory(tmp);
    port::make_directory(job.dir.file("rep"));
    env.insert(env.end(), {{"CATReport", job.dir.file("rep")}, {"TEMP", tmp}, {"TMP", tmp}});
    words = {sibling_program(r.prog == program::caaexport ? "caaexport" : "caaimport")};
    for (const std::string& w : r.words) words.push_back(port::utf8_to_narrow(expanded(w)));
    confirm = port::join_path(tmp, "ql_confirm5");
  } else {
    words = job.words();
    if (r.prog == program::plmexport) {
      words[3] = r.words[1];
      words.insert(words.end(), r.words.begin() + 2, r.words.end());
    }
    confirm = job.confirm();
  }
  const bool relative_temp = r.prog == program::plmimport;
  const auto set = job.environment(std::nullopt, env);
  run_result run;
  {
    const scoped_current_folder in_here(here);
    run = testing_support::run_program(words);
  }

  // The front ends say it on their error channel: the console or the progress file.
  const std::string said_by_run = run.console + read_file(job.progress()).value_or("");
  EXPECT_EQ(read_typed_file(near + sep + r.near_file), users) << "the user's file in the near folder";
  EXPECT_EQ(run.exit_code, lost ? r.refused_exit_code : r.exit_code) << said_by_run;
  const std::optional<std::string> confirm_text =
      relative_temp ? read_typed_file(here + sep + "t" + sep + "ql_confirm7") : read_file(confirm);
  // The CAA programs write "<code>,<output>", the front ends "<code>".
  const int confirm_code = lost ? r.refused_confirm_code : r.confirm_code;
  const std::string said = confirm_text.value_or("-1");
  EXPECT_EQ(said.substr(0, said.find_first_of(",\r\n")), std::to_string(confirm_code)) << said_by_run;
  const std::string refusal =
      "leads into " + port::utf8_to_narrow(here) + ", whose name holds a letter that the code page cannot hold";
  EXPECT_EQ(said_by_run.find(refusal) != std::string::npos, lost) << said_by_run;
}

INSTANTIATE_TEST_SUITE_P(CodePages, CodePagesCurrentFolder,
                         testing::Combine(testing::ValuesIn(folder_pairs), testing::ValuesIn(roads)),
                         [](const testing::TestParamInfo<std::tuple<folder_pair, road>>& i) {
                           return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
                         });

}  // namespace

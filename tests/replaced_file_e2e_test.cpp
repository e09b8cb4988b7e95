// Files of the caller that a run replaces by renaming a copy onto them: the XML progress
// file of the front ends, which the hand-over to a child rewrites, and plmexport's output,
// onto which a template is copied. The file keeps what it granted (its permission bits,
// its group); a progress file with another name (a hard link) is rewritten in place, so
// that both names show the run, while an output's other name keeps the earlier bytes, as
// on lxwriter's road, which removes the earlier output first.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "port/file_access.h"
#include "port/files.h"
#include "port/path.h"
#include "tests/support/e2e_support.h"
#include "tests/support/front_end_job.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::front_end;
using testing_support::front_end_job;
using testing_support::installation;
using testing_support::read_file;
using testing_support::read_text_file;
using testing_support::run_program;
using testing_support::write_file;
using testing_support::xml_problem;

constexpr char sep = port::path_sep;
const std::string earlier = "bytes of an earlier run\n";

}  // namespace

namespace port {

// Failures show the bits and ids, not the record's bytes.
void PrintTo(const file_access& a, std::ostream* os) {
  *os << "mode " << std::oct << a.mode << std::dec << ", owner " << a.owner << ", group " << a.group;
}

}  // namespace port

namespace {

struct replaced_case {
  const char* name;
  front_end prog;
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  bool output;  ///< the file replaced is the output (else the progress file)
  int exit_code;
  const char* confirm;
  unsigned mode = 0600;  ///< the file's permission bits before the run
};

const replaced_case cases[] = {
    {"TheXmlProgressFileOfAnExport", front_end::plmexport, {}, false, 0, "0"},
    {"TheXmlProgressFileOfAnImport", front_end::plmimport, {}, false, 0, "0"},
    {"TheOutputOntoWhichATemplateIsCopied", front_end::plmexport, {{"QL_SIM_READ_RESULT", "empty_marker"}}, true, 16,
     "0"},
    // The set-user-ID and set-group-ID bits, which a change of owner or group clears.
    {"ASetIdOutputOntoWhichATemplateIsCopied", front_end::plmexport, {{"QL_SIM_READ_RESULT", "empty_marker"}}, true,
     16, "0", 06755},
    {"ASetIdXmlProgressFileOfAnImport", front_end::plmimport, {}, false, 0, "0", 06755},
};

// The file of a case that the run replaces.
std::string replaced_file(const replaced_case& c, const front_end_job& j) { return c.output ? j.output() : j.progress(); }

// Runs the job of a case, its file there before, and checks the codes.
void run_case(const replaced_case& c, const front_end_job& j) {
  const auto env = j.environment(std::nullopt, c.env);
  const testing_support::run_result result = run_program(j.words());
  EXPECT_EQ(result.exit_code, c.exit_code) << result.console;
  EXPECT_EQ(read_text_file(j.confirm()), std::string(c.confirm) + "\n");
  EXPECT_EQ(xml_problem(read_text_file(j.progress()).value_or("")), "");
  EXPECT_FALSE(port::path_exists(replaced_file(c, j) + "_tmp"));
}

TEST(ReplacedFile, KeepsWhatItGranted) {
  for (const replaced_case& c : cases) {
    SCOPED_TRACE(c.name);
    front_end_job j(c.prog);
    const std::string file = replaced_file(c, j);
    write_file(file, earlier);
    // Readable by its owner alone (or with the set-id bits), in another group than the run's own.
    if (!port::set_access(file, c.mode, 4242)) GTEST_SKIP() << "no permission bits and groups here, or not the superuser";
    const std::optional<port::file_access> before = port::access_of(file);
    run_case(c, j);
    EXPECT_EQ(port::access_of(file), before);
    if (c.output) {
      EXPECT_EQ(read_file(file), read_file(installation() + sep + "data" + sep + "jt" + sep + "template_empty.jt"));
    }
  }
}

// An access control list "user::rw- user:1234:rw- group::--- mask::rw- other::---" on a file
// of the mode 0640 and the group 4242, and an extended attribute of the caller's: the file
// that takes its place keeps both, so that the group, whose bits show the mask, gains
// nothing and the user 1234 loses nothing.
TEST(ReplacedFile, KeepsItsAccessControlListAndExtendedAttributes) {
  const std::string list = port::access_list_value({{port::access_entry::owner, -1, 6},
                                                     {port::access_entry::user, 1234, 6},
                                                     {port::access_entry::owning_group, -1, 0},
                                                     {port::access_entry::mask, -1, 6},
                                                     {port::access_entry::other, -1, 0}});
  for (const replaced_case& c : cases) {
    SCOPED_TRACE(c.name);
    front_end_job j(c.prog);
    const std::string file = replaced_file(c, j);
    write_file(file, earlier);
    (void)port::set_access(file, 0640, 4242);  // the group where the superuser may give it
    if (!port::set_extended_attribute(file, port::access_list_attribute, list) ||
        !port::set_extended_attribute(file, "user.origin", "the caller's"))
      GTEST_SKIP() << "no access control lists or extended attributes on this file system";
    const std::optional<port::file_access> before = port::access_of(file);
    run_case(c, j);
    EXPECT_EQ(port::access_of(file), before);
    EXPECT_EQ(port::extended_attribute(file, port::access_list_attribute), list);
    EXPECT_EQ(port::extended_attribute(file, "user.origin"), "the caller's");
    EXPECT_NE(read_file(file), earlier);
  }
}

TEST(ReplacedFile, AnotherNameOfItShowsTheProgressFileAndKeepsAnEarlierOutput) {
  for (const replaced_case& c : cases) {
    SCOPED_TRACE(c.name);
    front_end_job j(c.prog);
    const std::string file = replaced_file(c, j);
    const std::string other_name = j.dir.file("other name");
    write_file(file, earlier);
    std::filesystem::create_hard_link(file, other_name);
    run_case(c, j);
    const std::optional<std::string> now = read_file(file);
    EXPECT_NE(now, earlier);
    EXPECT_EQ(read_file(other_name), c.output ? std::optional<std::string>(earlier) : now);
  }
}

}  // namespace

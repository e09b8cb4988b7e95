#include "runtime/progress_resume.h"

#include <gtest/gtest.h>

#include "port/files.h"
#include "tests/support/test_support.h"
#include "tests/support/xml_check.h"

namespace {

using testing_support::read_file;
using testing_support::scratch_dir;
using testing_support::write_file;

constexpr const char* head = "<?xml version=\"1.0\" ?>\n<ql_progress>\n";

struct resume_case {
  const char* name;
  std::string earlier;       ///< the file the earlier runs left
  std::string kept;          ///< what stays of it, the repair appended
  bool begin_anew = false;
  bool unfinished = false;
  bool moved = false;        ///< moved aside, whole
};

// Each earlier file, with this run's lines and closing tag appended as the run appends
// them, is one well-formed document holding every complete line of the earlier runs.
TEST(ResumeXmlProgress, LeavesOneDocumentThatKeepsEveryCompleteLine) {
  const std::string head_s = head;
  const std::vector<resume_case> cases = {
      {"AFinishedDocumentLosesItsClosingTag", head_s + "<ql_info> a </ql_info>\n</ql_progress>\n",
       head_s + "<ql_info> a </ql_info>\n"},
      {"AClosingTagOnTheLastElementsLine", head_s + "<ql_info> a </ql_info></ql_progress>\n",
       head_s + "<ql_info> a </ql_info>\n"},
      {"AClosingTagWithoutLineEnd", head_s + "<ql_info> a </ql_info>\n</ql_progress>",
       head_s + "<ql_info> a </ql_info>\n"},
      {"KilledAfterACompleteLine", head_s + "<ql_info> a </ql_info>\n", head_s + "<ql_info> a </ql_info>\n"},
      {"KilledInsideAnElement", head_s + "<ql_info> a </ql_info>\n<ql_info> half of", head_s + "<ql_info> a </ql_info>\n",
       false, true},
      {"KilledInsideAnEntity", head_s + "<ql_info> a &am", head_s, false, true},
      {"KilledInsideASection", head_s + "<ql_read_leg Name=\"x\" Version=\"\">\n<ql_info> a </ql_info>\n<ql_in",
       head_s + "<ql_read_leg Name=\"x\" Version=\"\">\n<ql_info> a </ql_info>\n</ql_read_leg>\n", false, true},
      // A line end inside a section is no end of the document: the section was left open.
      {"KilledAtALineEndInsideASection", head_s + "<ql_read_leg Name=\"x\" Version=\"\">\n<ql_info> a </ql_info>\n",
       head_s + "<ql_read_leg Name=\"x\" Version=\"\">\n<ql_info> a </ql_info>\n</ql_read_leg>\n", false, true},
      {"KilledAtALineEndInsideTheRootsStartTag", "<?xml version=\"1.0\" ?>\n<ql_progress\n",
       "<?xml version=\"1.0\" ?>\n<ql_progress\n>\n", false, true},
      {"KilledInsideAMultiLineText", head_s + "<ql_info> line one\nline two",
       head_s + "<ql_info> line one\n</ql_info>\n", false, true},
      {"KilledInsideTheFooterTag",
       head_s + "<ql_foot Output_type=\"JT\" Version=\"1\" \n  Name=\"out.jt\"\n  Mess",
       head_s + "<ql_foot Output_type=\"JT\" Version=\"1\" \n  Name=\"out.jt\"\n/>\n", false, true},
      {"KilledInsideTheDeclaration", "<?xml vers", "", true, true},
      {"KilledAfterTheDeclaration", "<?xml version=\"1.0\" ?>\n<ql_pro", "<?xml version=\"1.0\" ?>\n<ql_progress>\n",
       false, true},
      // A '>' inside "<? ... ?>" before the root ends nothing.
      {"AGreaterThanSignInsideAnInstructionBeforeTheRoot",
       "<?xml version=\"1.0\" ?>\n<?ql-viewer show=\"a>b\"?>\n<ql_progress>\n<ql_info> a </ql_info>\n</ql_progress>\n",
       "<?xml version=\"1.0\" ?>\n<?ql-viewer show=\"a>b\"?>\n<ql_progress>\n<ql_info> a </ql_info>\n"},
      {"AnEmptyFile", "", "", true},
      {"ATextFormProgressFile", "INFO : a\nINFO : b\n", "", true, false, true},
      {"TwoRoots", head_s + "</ql_progress>\n<ql_progress>\n</ql_progress>\n", "", true, false, true},
      {"AForeignRoot", "<?xml version=\"1.0\" ?>\n<other>\n</other>\n", "", true, false, true},
      {"AMismatchedEndTag", head_s + "<ql_info> a </ql_error>\n", "", true, false, true},
  };
  for (const resume_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    const std::string path = dir.file("progress.log");
    write_file(path, c.earlier);
    const resumed_progress r = resume_xml_progress(path, [](const std::string&) { return true; });
    EXPECT_EQ(r.begin_anew, c.begin_anew);
    EXPECT_EQ(r.unfinished, c.unfinished);
    if (c.moved) {
      EXPECT_EQ(r.moved_to, path + "_unfinished");
      EXPECT_EQ(read_file(path + "_unfinished"), c.earlier);
      EXPECT_FALSE(port::path_exists(path));
    } else {
      EXPECT_EQ(r.moved_to, "");
      EXPECT_EQ(read_file(path).value_or("<none>") + r.repair, c.kept);
    }
    // This run appends its lines and its one closing tag.
    const std::string whole =
        (c.moved ? std::string() : read_file(path).value_or("")) + (r.begin_anew ? head_s : std::string()) + r.repair +
        "<ql_info> this run </ql_info>\n</ql_progress>\n";
    EXPECT_EQ(testing_support::xml_problem(whole), "") << whole;
  }
}

// A link at an aside name, even one whose target is not there, is someone's: the file
// goes to the next free name, and the link and what it points to stay as they were.
TEST(ResumeXmlProgress, NeverMovesAnUnfinishedFileOntoALink) {
  scratch_dir dir;
  const std::string path = dir.file("progress.log");
  write_file(path, "no document\n");
  if (!testing_support::make_link_chain(path + "_unfinished", dir.file("elsewhere.log"), 1))
    GTEST_SKIP() << "no symbolic links can be made here";
  const resumed_progress r = resume_xml_progress(path, [](const std::string&) { return true; });
  EXPECT_TRUE(r.begin_anew);
  EXPECT_NE(r.moved_to, "");
  EXPECT_NE(r.moved_to, path + "_unfinished");
  EXPECT_EQ(read_file(r.moved_to), "no document\n");
  EXPECT_TRUE(port::is_symbolic_link(path + "_unfinished"));
  EXPECT_FALSE(port::path_exists(dir.file("elsewhere.log")));
}

// The aside name skips what exists and what the caller refuses.
TEST(ResumeXmlProgress, MovesAnUnfinishedFileToAFreeNameTheCallerAllows) {
  scratch_dir dir;
  const std::string path = dir.file("progress.log");
  write_file(path, "no document\n");
  write_file(path + "_unfinished", "an earlier one\n");
  const resumed_progress r = resume_xml_progress(
      path, [&path](const std::string& name) { return name != path + "_unfinished2"; });
  EXPECT_EQ(r.moved_to, path + "_unfinished3");
  EXPECT_EQ(read_file(path + "_unfinished"), "an earlier one\n");
  EXPECT_EQ(read_file(path + "_unfinished3"), "no document\n");
}

}  // namespace

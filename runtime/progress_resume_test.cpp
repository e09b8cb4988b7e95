/*
 * Tests `resume_xml_progress` against earlier progress files of many forms. The main test writes
 * each case's file into its own scratch directory and calls the function with a `may_take` that
 * accepts every name. It then checks the flags, the aside name and the kept text. Finally it
 * builds the file as this run would continue it and requires that result to be well-formed XML.
 * The remaining tests cover how the aside name is chosen past taken, dangling and refused names, a
 * progress name that is a symbolic link, a file that cannot go aside, and a large file judged
 * under an address-space limit.
 */
#include "runtime/progress_resume.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "port/address_space_limit.h"
#include "port/files.h"
#include "port/resolve_name.h"
#include "runtime/xml_progress_scan.h"
#include "tests/support/test_support.h"
#include "tests/support/xml_check.h"

namespace {

using testing_support::read_file;
using testing_support::scratch_dir;
using testing_support::write_file;

// The declaration and root start tag that a run writes first when `begin_anew` is set; the check
// at the end of the main test prepends it in that case.
constexpr const char* head = "<?xml version=\"1.0\" ?>\n<ql_progress>\n";
const std::string head_s = head;
// What this run appends after the earlier document: its lines and its one closing tag.
const std::string this_run = "<ql_info> this run </ql_info>\n</ql_progress>\n";

// closed: kept in place with `unfinished` false; unfinished: kept in place with `unfinished` true;
// anew: `begin_anew` without a move; moved: `begin_anew` with the file renamed to
// "<path>_unfinished".
enum class outcome { closed, unfinished, anew, moved };

// One earlier file and what resuming it must give; `name` becomes the scoped trace, so a failure
// names its case.
struct resume_case {
  const char* name;
  std::string earlier;   ///< the file the earlier runs left
  outcome result;
  // Left empty for anew and moved, where the file is not compared with it.
  std::string kept = {};  ///< closed: what the file holds afterwards, the repair appended
};

// The four characters XML counts as white space.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// `text` without its blanks.
std::string without_blanks(std::string text) {
  // Blanks are dropped so that the comparisons ignore layout the resume may change: a line removed
  // with the end tag, or an end tag overwritten by spaces in place.
  std::erase_if(text, blank);
  return text;
}

// The earlier bytes that a document closed in place keeps, blanks aside: all but its
// root's end (the end tag, or the '/' of an empty root element).
std::string kept_bytes(std::string earlier) {
  // The last "</ql_progress" is erased up to its '>', so "</ql_progress >" goes whole; with no end
  // tag, the first "/>" after the root's start loses its '/', as "<ql_progress a='1' />" becomes
  // "<ql_progress a='1' >". A file with neither keeps every byte.
  if (const std::size_t tag = earlier.rfind("</ql_progress"); tag != std::string::npos)
    earlier.erase(tag, earlier.find('>', tag) + 1 - tag);
  else if (const std::size_t root = earlier.find("<ql_progress"); root != std::string::npos)
    if (const std::size_t slash = earlier.find("/>", root); slash != std::string::npos) earlier.erase(slash, 1);
  // Compared as a prefix of the resumed text, so the repair may add only what comes after the
  // earlier bytes.
  return without_blanks(earlier);
}

// Each earlier file, with this run's lines appended as the run appends them, is one
// well-formed document, and every earlier byte is kept: in the file before this run's
// lines, or whole in the file moved aside.
TEST(ResumeXmlProgress, KeepsEveryEarlierByteInOneWellFormedDocument) {
  // A footer start tag spread over two lines and never closed, as a run killed between the
  // footer's lines leaves it; other cases add a cut name or close it.
  const std::string foot = "<ql_foot Output_type=\"JT\" Version=\"1\" \n  Name=\"out.jt\"\n";
  // Grouped by expected outcome; the main loop checks every case the same way.
  const std::vector<resume_case> cases = {
      // Finished documents of every form lose their root's end, and only that.
      {"AFinishedDocumentLosesItsClosingTag", head_s + "<ql_info> a </ql_info>\n</ql_progress>\n", outcome::closed,
       head_s + "<ql_info> a </ql_info>\n"},
      {"AClosingTagOnTheLastElementsLine", head_s + "<ql_info> a </ql_info></ql_progress>\n", outcome::closed,
       head_s + "<ql_info> a </ql_info>\n"},
      {"AClosingTagWithoutLineEnd", head_s + "<ql_info> a </ql_info>\n</ql_progress>", outcome::closed,
       head_s + "<ql_info> a </ql_info>\n"},
      {"AnIndentedClosingTagWithBlanksAfterIt", head_s + "<ql_info> a </ql_info>\n  </ql_progress >\t\r\n\n",
       outcome::closed, head_s + "<ql_info> a </ql_info>\n"},
      {"AnEmptyRoot", "<?xml version=\"1.0\" ?>\n<ql_progress/>\n", outcome::closed,
       "<?xml version=\"1.0\" ?>\n<ql_progress>\n"},
      {"AnEmptyRootWithAttributesAndNoLineEnd", "<?xml version='1.0'?><ql_progress a='1' />", outcome::closed,
       "<?xml version='1.0'?><ql_progress a='1' >\n"},
      {"CommentsAndInstructionsAfterTheRoot",
       head_s + "<ql_info> a </ql_info>\n</ql_progress>\n<!-- kept -->\n<?note kept?>", outcome::closed,
       head_s + "<ql_info> a </ql_info>\n              \n<!-- kept -->\n<?note kept?>\n"},
      {"AnEmptyRootWithACommentAfterIt", "<?xml version=\"1.0\" ?>\n<ql_progress/><!-- c -->\n", outcome::closed,
       "<?xml version=\"1.0\" ?>\n<ql_progress ><!-- c -->\n"},
      {"EveryFormXmlAllows",
       "<?xml version=\"1.0\" encoding=\"utf-8\" standalone='no' ?>\n<!-- before -->\n<?note x?>\n"
       "<ql_progress Translator=\"a &amp; b\" Time='&#x41;&#65;\t\"'>\n"
       "<ql_info a='>'>caf\xC3\xA9 \xF0\x9F\x98\x80 &lt;&gt;&apos;&quot; ] ]] <![CDATA[ <x> & ]] ]]> <!-- - --></ql_info>\n"
       "<ql_\xC3\xA9t\xC3\xA9 _x.y-z=\"1\"/><?pi?><?xml-stylesheet href=\"a\"?>\n</ql_progress>\n",
       outcome::closed,
       "<?xml version=\"1.0\" encoding=\"utf-8\" standalone='no' ?>\n<!-- before -->\n<?note x?>\n"
       "<ql_progress Translator=\"a &amp; b\" Time='&#x41;&#65;\t\"'>\n"
       "<ql_info a='>'>caf\xC3\xA9 \xF0\x9F\x98\x80 &lt;&gt;&apos;&quot; ] ]] <![CDATA[ <x> & ]] ]]> <!-- - --></ql_info>\n"
       "<ql_\xC3\xA9t\xC3\xA9 _x.y-z=\"1\"/><?pi?><?xml-stylesheet href=\"a\"?>\n"},
      {"CrLfLineEnds", "<?xml version=\"1.0\" ?>\r\n<ql_progress>\r\n<ql_info> a </ql_info>\r\n</ql_progress>\r\n",
       outcome::closed, "<?xml version=\"1.0\" ?>\r\n<ql_progress>\r\n<ql_info> a </ql_info>\r\n"},
      // A run killed while it wrote: what is open is closed, every byte stays.
      {"KilledAfterACompleteLine", head_s + "<ql_info> a </ql_info>\n", outcome::closed,
       head_s + "<ql_info> a </ql_info>\n"},
      {"KilledAtALineEndInsideASection", head_s + "<ql_read_leg Name=\"x\" Version=\"\">\n<ql_info> a </ql_info>\n",
       outcome::unfinished, head_s + "<ql_read_leg Name=\"x\" Version=\"\">\n<ql_info> a </ql_info>\n</ql_read_leg>\n"},
      {"KilledInsideAnElementsText", head_s + "<ql_info> a </ql_info>\n<ql_info> half of", outcome::unfinished,
       head_s + "<ql_info> a </ql_info>\n<ql_info> half of</ql_info>\n"},
      {"KilledInsideAMultiLineText", head_s + "<ql_info> line one\nline two", outcome::unfinished,
       head_s + "<ql_info> line one\nline two</ql_info>\n"},
      {"KilledAfterAnElementBeforeItsLineEnd", head_s + "<ql_info> a </ql_info>", outcome::unfinished,
       head_s + "<ql_info> a </ql_info>\n"},
      {"KilledBetweenTheFootersLines", head_s + foot, outcome::unfinished, head_s + foot + "/>\n"},
      {"KilledAfterAnAttributesValue", head_s + "<ql_foot Name=\"out.jt\"", outcome::unfinished,
       head_s + "<ql_foot Name=\"out.jt\"/>\n"},
      {"KilledInsideTheRootsStartTag", "<?xml version=\"1.0\" ?>\n<ql_progress Translator=\"x\" ", outcome::unfinished,
       "<?xml version=\"1.0\" ?>\n<ql_progress Translator=\"x\" >\n"},
      {"KilledAfterTheDeclaration", "<?xml version=\"1.0\" ?>\n", outcome::closed,
       "<?xml version=\"1.0\" ?>\n<ql_progress>\n"},
      {"KilledBeforeTheDeclarationsLineEnd", "<?xml version=\"1.0\" ?>", outcome::unfinished,
       "<?xml version=\"1.0\" ?>\n<ql_progress>\n"},
      {"AnEmptyFile", "", outcome::anew},
      // Cut inside markup that cannot be closed with its bytes kept: moved aside whole.
      {"KilledInsideTheDeclaration", "<?xml vers", outcome::moved},
      {"KilledInsideAName", head_s + "<ql_info> a </ql_info>\n<ql_in", outcome::moved},
      {"KilledInsideAnAttributesName", head_s + foot + "  Mess", outcome::moved},
      {"KilledInsideAValue", head_s + "<ql_foot Name=\"out", outcome::moved},
      {"KilledInsideAReference", head_s + "<ql_info> a &am", outcome::moved},
      {"KilledInsideACharacter", head_s + "<ql_info> caf\xC3", outcome::moved},
      {"KilledInsideAComment", head_s + "<!-- a\n", outcome::moved},
      {"KilledInsideAnEndTag", head_s + "<ql_info> a </ql_in", outcome::moved},
      // Files that are no well-formed progress document.
      {"ADeclarationNeverClosed", "<?xml version=\"1.0\"\n<ql_progress>\n<ql_info> a </ql_info>\n", outcome::moved},
      {"ATextFileBeginningWithAnInstruction", "<? a text file\nINFO : a\nINFO : b\n", outcome::moved},
      {"ACompleteLineAfterAnUnterminatedAttribute",
       head_s + "<ql_info Translator=\"a>\n<ql_info> b </ql_info>\n<ql_info> c </ql_info>\n", outcome::moved},
      {"AnAttributeWithoutAValue", head_s + "<ql_info Translator\n", outcome::moved},
      {"AnAttributeWithoutAValueClosed", head_s + "<ql_info Translator>\n", outcome::moved},
      {"AnUnquotedValue", head_s + "<ql_foot Name=out.jt/>\n", outcome::moved},
      {"AttributesWithoutABlankBetween", head_s + "<ql_foot a=\"1\"b=\"2\"/>\n", outcome::moved},
      {"AnAttributeTwice", head_s + "<ql_info a=\"1\" a=\"2\"> x </ql_info>\n", outcome::moved},
      {"ALessThanInAValue", head_s + "<ql_foot Name=\"a<b\"/>\n", outcome::moved},
      {"ABareAmpersand", head_s + "<ql_info> a & b </ql_info>\n", outcome::moved},
      {"AnUnknownEntity", head_s + "<ql_info> a&nbsp;b </ql_info>\n", outcome::moved},
      {"AReferenceToNoCharacter", head_s + "<ql_info> &#0; </ql_info>\n", outcome::moved},
      {"AReferenceToUFFFE", head_s + "<ql_info> &#xFFFE; </ql_info>\n", outcome::moved},
      {"AControlByteInAText", head_s + "<ql_info> a\x01 </ql_info>\n", outcome::moved},
      {"TheLastControlByteInAText", head_s + "<ql_info> a\x1F </ql_info>\n", outcome::moved},
      {"UFFFEInAText", head_s + "<ql_info> a\xEF\xBF\xBE </ql_info>\n", outcome::moved},
      {"UFFFFInAValue", head_s + "<ql_foot Name=\"\xEF\xBF\xBF\"/>\n", outcome::moved},
      {"ASurrogate", head_s + "<ql_info> \xED\xA0\x80 </ql_info>\n", outcome::moved},
      {"Latin1Bytes", head_s + "<ql_info> caf\xE9 </ql_info>\n", outcome::moved},
      {"TwoDeclarations", "<?xml version=\"1.0\" ?>\n" + head_s + "<ql_info> a </ql_info>\n", outcome::moved},
      {"ADeclarationInsideTheRoot", head_s + "<?xml version=\"1.0\" ?>\n<ql_info> a </ql_info>\n", outcome::moved},
      {"AGreaterThanInsideTheDeclaration", "<?xml version=\"1.0\" encoding=\"UTF-8?>\" ?>\n<ql_progress>\n",
       outcome::moved},
      {"AnotherVersion", "<?xml version=\"1.1\" ?>\n<ql_progress>\n", outcome::moved},
      {"AnotherEncoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<ql_progress>\n", outcome::moved},
      {"StandaloneInCapitals", "<?xml version=\"1.0\" standalone=\"YES\" ?>\n<ql_progress>\n", outcome::moved},
      {"NoDeclaration", "<ql_progress>\n<ql_info> a </ql_info>\n</ql_progress>\n", outcome::moved},
      {"BlanksBeforeTheDeclaration", "\n" + head_s + "</ql_progress>\n", outcome::moved},
      {"AByteOrderMark", "\xEF\xBB\xBF" + head_s + "</ql_progress>\n", outcome::moved},
      {"ADocumentType", "<?xml version=\"1.0\" ?>\n<!DOCTYPE ql_progress>\n<ql_progress>\n", outcome::moved},
      {"CdataOutsideTheRoot", "<?xml version=\"1.0\" ?>\n<![CDATA[x]]>\n<ql_progress>\n", outcome::moved},
      {"TheEndOfCdataInAText", head_s + "<ql_info> a ]]> b </ql_info>\n", outcome::moved},
      {"TwoDashesInAComment", head_s + "<!-- a -- b -->\n", outcome::moved},
      {"ANameWithAPrefix", head_s + "<p:info/>\n", outcome::moved},
      {"ANamespaceDeclaration", "<?xml version=\"1.0\" ?>\n<ql_progress xmlns=\"urn:x\">\n", outcome::moved},
      {"ANameThatIsNone", head_s + "<1a/>\n", outcome::moved},
      {"ATextFormProgressFile", "INFO : a\nINFO : b\n", outcome::moved},
      {"TwoRoots", head_s + "</ql_progress>\n<ql_progress>\n</ql_progress>\n", outcome::moved},
      {"TextAfterTheRoot", head_s + "</ql_progress>\ntrailing text\n", outcome::moved},
      {"AForeignRoot", "<?xml version=\"1.0\" ?>\n<other>\n</other>\n", outcome::moved},
      {"AMismatchedEndTag", head_s + "<ql_info> a </ql_error>\n", outcome::moved},
      // Beyond the bounds of the judgement: moved aside, never read into memory.
      {"NestedTooDeep", head_s + [] {
         // Together with the root, max_depth + 1 elements are open at the line's end, and the case
         // expects the file moved aside.
         std::string s;
         for (std::size_t i = 0; i < progress_scan::max_depth; ++i) s += "<a>";
         return s + "\n";
       }(),
       outcome::moved},
      {"ANameTooLong", head_s + "<" + std::string(300, 'a') + "/>\n", outcome::moved},
      {"TooManyAttributes", head_s + "<a" + [] {
         // 65 attributes, a0 to a64, each with an empty value; the case expects a move.
         std::string s;
         for (int i = 0; i < 65; ++i) s += " a" + std::to_string(i) + "=\"\"";
         return s;
       }() + "/>\n",
       outcome::moved},
      // A '>' inside "<? ... ?>" before the root ends nothing.
      {"AGreaterThanSignInsideAnInstructionBeforeTheRoot",
       "<?xml version=\"1.0\" ?>\n<?ql-viewer show=\"a>b\"?>\n<ql_progress>\n<ql_info> a </ql_info>\n</ql_progress>\n",
       outcome::closed,
       "<?xml version=\"1.0\" ?>\n<?ql-viewer show=\"a>b\"?>\n<ql_progress>\n<ql_info> a </ql_info>\n"},
      {"KilledAtALineEndInsideTheRootsStartTag", "<?xml version=\"1.0\" ?>\n<ql_progress\n", outcome::unfinished,
       "<?xml version=\"1.0\" ?>\n<ql_progress\n>\n"},
  };
  // A fresh scratch directory per case, so a name taken by one case's aside file never pushes
  // another case to "_unfinished2".
  for (const resume_case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    const std::string path = dir.file("progress.log");
    write_file(path, c.earlier);
    // Every name is allowed, so a moved file must land on the first candidate,
    // "<path>_unfinished".
    const resumed_progress r = resume_xml_progress(path, [](const std::string&) { return true; });
    EXPECT_TRUE(r.ready);
    // Both anew and moved start a new document; only closed and unfinished keep the earlier file
    // in place.
    EXPECT_EQ(r.begin_anew, c.result == outcome::anew || c.result == outcome::moved);
    EXPECT_EQ(r.unfinished, c.result == outcome::unfinished);
    std::string whole;
    // A move keeps the earlier bytes whole in the aside file and leaves nothing at the progress
    // name.
    if (c.result == outcome::moved) {
      EXPECT_EQ(r.moved_to, path + "_unfinished");
      EXPECT_EQ(read_file(path + "_unfinished"), c.earlier);
      EXPECT_FALSE(port::path_exists(path));
    } else {
      EXPECT_EQ(r.moved_to, "");
      const std::string now = read_file(path).value_or("<none>");
      // Exact text after the repair: KilledInsideAnElementsText keeps the file untouched and the
      // repair is "</ql_info>\n".
      EXPECT_EQ(now + r.repair, c.kept);
      // Every earlier byte but the root's end, blanks aside, before this run's lines.
      EXPECT_EQ(without_blanks(now + r.repair).substr(0, kept_bytes(c.earlier).size()), kept_bytes(c.earlier));
      whole = now;
    }
    // What the file holds once this run has appended: the kept text (nothing when begun anew), the
    // head when begun anew, the repair, then this run's lines with the one closing tag.
    whole += (r.begin_anew ? head_s : std::string()) + r.repair + this_run;
    EXPECT_EQ(testing_support::xml_problem(whole), "") << whole;
    // A second check runs only when `xmllint_problem` returns a value.
    if (const std::optional<std::string> lint = testing_support::xmllint_problem(whole)) {
      EXPECT_EQ(*lint, "") << whole;
    }
  }
}

// The aside name skips what exists, a link that leads nowhere and what the caller refuses.
TEST(ResumeXmlProgress, MovesAFileToAFreeNameTheCallerAllows) {
  scratch_dir dir;
  const std::string path = dir.file("progress.log");
  write_file(path, "no document\n");
  std::error_code error;
  // A link that leads nowhere takes the first aside name; where links cannot be made, a regular
  // file takes it instead, so either way "_unfinished" is occupied.
  std::filesystem::create_symlink(dir.file("nowhere"), path + "_unfinished", error);
  if (error) write_file(path + "_unfinished", "an earlier one\n");
  // "_unfinished2" exists and "_unfinished3" is refused by `may_take`, so the first usable name is
  // "_unfinished4".
  write_file(path + "_unfinished2", "an earlier one\n");
  const resumed_progress r =
      resume_xml_progress(path, [&path](const std::string& name) { return name != path + "_unfinished3"; });
  EXPECT_EQ(r.moved_to, path + "_unfinished4");
  EXPECT_EQ(read_file(path + "_unfinished4"), "no document\n");
  EXPECT_EQ(read_file(path + "_unfinished2"), "an earlier one\n");
  // Checked only when the link was made: it stays a link and its target is never created, so the
  // move did not write through it.
  if (!error) {
    EXPECT_TRUE(port::is_symbolic_link(path + "_unfinished"));
    EXPECT_FALSE(port::path_exists(dir.file("nowhere")));
  }
}

// A progress name that is a link: the file it reaches goes aside beside itself, and the
// link stays, leading to where the new document is written. The link's target may itself
// be named "<progress>_unfinished".
TEST(ResumeXmlProgress, MovesTheFileALinkReachesAndKeepsTheLink) {
  // One target already carries the progress name's first aside name, so its own aside name must be
  // built from the target, "progress.log_unfinished_unfinished", not from the link.
  for (const char* target_name : {"progress.log_unfinished", "elsewhere/target.log"}) {
    SCOPED_TRACE(target_name);
    scratch_dir dir;
    ASSERT_TRUE(port::make_directory(dir.file("elsewhere")));
    const std::string path = dir.file("progress.log");
    const std::string target = dir.file(target_name);
    write_file(target, "<? no document\n");
    std::error_code error;
    std::filesystem::create_symlink(target, path, error);
    // The whole test is skipped when the platform refuses to make the link.
    if (error) GTEST_SKIP() << "no symbolic links here";
    const resumed_progress r = resume_xml_progress(path, [](const std::string&) { return true; });
    EXPECT_TRUE(r.ready);
    EXPECT_TRUE(r.begin_anew);
    // The aside name is built from the resolved target, beside the file the link reaches.
    EXPECT_EQ(r.moved_to, port::resolve_name(target).path + "_unfinished");
    EXPECT_EQ(read_file(r.moved_to), "<? no document\n");
    EXPECT_TRUE(port::is_symbolic_link(path));
    EXPECT_FALSE(port::path_exists(target));
    // Writing through the link that stayed reaches the target's name, which is where the new
    // document goes.
    write_file(path, "new\n");
    EXPECT_EQ(read_file(target), "new\n");
  }
}

// A file that cannot go aside (every name refused) is not ready, and stays as it was.
TEST(ResumeXmlProgress, AFileThatCannotGoAsideIsNotReady) {
  scratch_dir dir;
  const std::string path = dir.file("progress.log");
  write_file(path, "INFO : a\n");
  // Every candidate from "_unfinished" to "_unfinished99" is refused, so no aside name exists;
  // `ready` is false and no byte moves.
  const resumed_progress r = resume_xml_progress(path, [](const std::string&) { return false; });
  EXPECT_FALSE(r.ready);
  EXPECT_EQ(r.moved_to, "");
  EXPECT_EQ(read_file(path), "INFO : a\n");
}

// An earlier file of any size is judged in memory that does not grow with it: a value and
// a text of 32 MB each, on one line, under 24 MB more than the process had.
TEST(ResumeXmlProgress, JudgesALargeFileInBoundedMemory) {
  // The file holds a 32 MiB attribute value and a 32 MiB text on one line, while the limit below
  // allows only 24u << 20 = 25,165,824 bytes more. Passing shows the scan does not hold a line or
  // a value in memory.
  scratch_dir dir;
  const std::string path = dir.file("progress.log");
  {
    port::unique_file out(port::open_file(path, "wb"));
    ASSERT_TRUE(out);
    const std::string piece(1 << 20, 'x');
    std::fputs((head_s + "<ql_info a=\"").c_str(), out.get());
    for (int i = 0; i < 32; ++i) std::fwrite(piece.data(), 1, piece.size(), out.get());
    std::fputs("\">", out.get());
    for (int i = 0; i < 32; ++i) std::fwrite(piece.data(), 1, piece.size(), out.get());
    ASSERT_TRUE(port::close_file(std::move(out)));
  }
  const port::limited_run run = port::run_with_address_space_limit(24u << 20, [&path] {
    const resumed_progress r = resume_xml_progress(path, [](const std::string&) { return true; });
    // The file ends inside the text of an open ql_info with no line end, so the only repair is
    // that element's end tag and `unfinished` is set; the result travels back as the limited run's
    // exit code.
    return r.ready && r.unfinished && !r.begin_anew && r.repair == "</ql_info>\n" ? 0 : 1;
  });
  // The test is skipped where no address-space limit can be set, since the run would then prove
  // nothing.
  if (!run.supported) GTEST_SKIP() << "no address-space limit on this platform";
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace

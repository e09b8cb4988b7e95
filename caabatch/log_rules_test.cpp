/*
 * Runs each log rule through a table of cases and checks the exact output. The rules reader and
 * the status lookup each read one rules file in a scratch directory, rewritten for every case.
 * Every converted line is compared as text and, wrapped by `document`, checked as a whole XML
 * document by `xml_problem`. The part-wise writer is compared with the whole-line conversion over
 * every split. The elapsed-time functions run under a fixed time zone, with standard error
 * captured.
 */
#include "caabatch/log_rules.h"

#include <gtest/gtest.h>

#include "caabatch/run_clock.h"
#include "port/system.h"
#include "runtime/progress.h"
#include "tests/support/test_support.h"
#include "tests/support/xml_check.h"

namespace {

using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;
using testing_support::xml_problem;

// `lines` as the content of an XML progress file.
std::string document(const std::string& lines) {
  // The declaration and the root element turn a single element line into a document that
  // `xml_problem` can judge; an empty result from it counts as well-formed throughout these tests.
  return "<?xml version=\"1.0\" ?>\n<ql_progress>\n" + lines + "</ql_progress>\n";
}

// The list is read from index 1 through Size(), and each entry's text is copied so that whole
// lists compare with one EXPECT_EQ.
std::vector<std::string> texts(const CATListValCATUnicodeString& list) {
  std::vector<std::string> out;
  for (int i = 1; i <= list.Size(); ++i) out.push_back(list[i].text());
  return out;
}

struct rules_case {
  const char* name;
  std::string content;
  std::vector<std::string> ignore, errors, warnings;
};

TEST(LogRulesTest, ReadsTheThreePatternListsInFileOrder) {
  // Long-line case: the first 255-character piece holds the 22 characters of the key and its
  // blank, then 233 p's. The other 67 p's and the line feed form a piece with no key, so that
  // piece adds nothing. In the two-key case the ignore pattern keeps the second key as text, while
  // the warning list gets only "b".
  const rules_case cases[] = {
      {"key, blanks, pattern", "IgnoreLinesContaining   Unsupported entity\n", {"Unsupported entity"}, {}, {}},
      {"inner and trailing blanks kept, CR LF read as LF",
       "CountAsErrorLinesContaining bad  part  \r\nCountAsWarningLinesContaining w\r\n", {}, {"bad  part  "}, {"w"}},
      {"key anywhere, empty pattern", "x IgnoreLinesContaining\nCountAsErrorLinesContaining\n", {""}, {""}, {}},
      {"comments and short pieces skipped", "#IgnoreLinesContaining a\nI\n\nIgnoreLinesContaining b\n", {"b"}, {}, {}},
      {"two keys in one piece",
       "IgnoreLinesContaining a CountAsWarningLinesContaining b\n",
       {"a CountAsWarningLinesContaining b"}, {}, {"b"}},
      {"file order", "IgnoreLinesContaining 1\nIgnoreLinesContaining 2\n", {"1", "2"}, {}, {}},
      {"long line in pieces of 255",
       "IgnoreLinesContaining " + std::string(300, 'p') + "\n", {std::string(255 - 22, 'p')}, {}, {}},
      {"QLStatusCode lines are no patterns", "QLStatusCode12,7,First\n", {}, {}, {}},
  };
  // All cases share one directory and one file name; `write_file` replaces the content for each
  // case.
  scratch_dir dir;
  // The lists live across cases, so each read starts with the previous case's results in them; the
  // expected lists only hold if every read empties all three first.
  CATListValCATUnicodeString ignore, errors, warnings;
  for (const rules_case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("rules"), c.content);
    // The extra "stale" entry shows that `ignore` is emptied and not appended to, even when the
    // new file has no ignore pattern.
    ignore.Append("stale");
    read_log_process_rules(dir.file("rules").c_str(), ignore, errors, warnings);
    EXPECT_EQ(texts(ignore), c.ignore);
    EXPECT_EQ(texts(errors), c.errors);
    EXPECT_EQ(texts(warnings), c.warnings);
  }
  ignore.Append("stale");
  // A null path must still empty the lists, dropping the "stale" entry just appended.
  read_log_process_rules(nullptr, ignore, errors, warnings);
  EXPECT_EQ(ignore.Size(), 0);
  // `ignore` is already empty here, so this call shows only that an unreadable path adds nothing.
  read_log_process_rules(dir.file("missing").c_str(), ignore, errors, warnings);
  EXPECT_EQ(ignore.Size(), 0);
}

struct status_case {
  const char* name;
  const char* content;
  int status, confirm;
  int number;
  const char* message;
};

TEST(LogRulesTest, TheLastMatchingStatusOrConfirmLineWins) {
  // 4294967308 is 2^32 + 12, so a code wrapped to 32 bits would equal the status 12; the expected
  // run status and empty message show the line must not match. -2147483649 is one below the lowest
  // int and is held at -2147483648, written as -2147483647 - 1 because 2147483648 is no int
  // literal. A line without a second comma sets only the number, so "m" from the earlier line
  // remains. Blanks around a code and before a message are dropped.
  const status_case cases[] = {
      {"last of two status lines", "QLStatusCode12,7,First\nQLStatusCode12,9, Second\n", 12, 2, 9, "Second"},
      {"other code: the status itself", "QLStatusCode3,7,x\n", 12, 2, 12, ""},
      {"confirm code line", "QLConfirmCode 2 ,44,  by confirm\n", 12, 2, 44, "by confirm"},
      {"status then confirm", "QLConfirmCode2,44,c\nQLStatusCode12,5,s\n", 12, 2, 5, "s"},
      {"without a second comma only the number", "QLStatusCode12,5,m\nQLStatusCode12,6\n", 12, 2, 6, "m"},
      {"a code that is no number reads as 0", "QLStatusCodeabc,8,zero\n", 0, 0, 8, "zero"},
      {"a code that wraps to the status is none", "QLStatusCode4294967308,8,x\n", 12, 2, 12, ""},
      {"a number below the range is held at the lowest", "QLStatusCode12,-2147483649,x\n", 12, 2, -2147483647 - 1, "x"},
      {"front-end keys are not read", "QLExitCode0,8,x\n", 0, 0, 0, ""},
      {"comments skipped", "#QLStatusCode0,8,x\n", 0, 0, 0, ""},
  };
  scratch_dir dir;
  for (const status_case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("rules"), c.content);
    // Both outputs start with values no case expects, so each case proves they are set at the
    // start and not only on a match.
    int number = -5;
    std::string message = "stale";
    lookup_customer_status(dir.file("rules").c_str(), c.status, c.confirm, &number, message);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(message, c.message);
  }
  int number = -5;
  std::string message = "stale";
  // With no file, the number is the run status itself and the message is empty.
  lookup_customer_status(nullptr, 4, 0, &number, message);
  EXPECT_EQ(number, 4);
  EXPECT_EQ(message, "");
}

TEST(LogRulesTest, LogLinesBecomeWellFormedElementLines) {
  // The tag '<W>' or '<E>' picks ql_warn or ql_error unless the line explains the tags with " =
  // Warning" or " = Error". Every text gets one blank on each side inside the element, and line
  // feeds at the end are dropped. A control character or NUL becomes a blank, and the lone byte E9
  // becomes C3 A9. A header row passes only after "<I> " or "<D> " with a single blank, so the tab
  // case is escaped.
  const std::pair<std::string, std::string> cases[] = {
      {"<W> Check the tags <W> = Warning\n", "<ql_info> &lt;W&gt; Check the tags &lt;W&gt; = Warning </ql_info>\n"},
      {"<W> Thin face\n", "<ql_warn> &lt;W&gt; Thin face </ql_warn>\n"},
      {"<E> Error in body <12>\n", "<ql_error> &lt;E&gt; Error in body &lt;12&gt; </ql_error>\n"},
      {"<E> = Error\n", "<ql_info> &lt;E&gt; = Error </ql_info>\n"},
      {"<I> Start Time\n", "<ql_info> &lt;I&gt; Start Time </ql_info>\n"},
      {"<D> debug <E> <x> a&b\n", "<ql_info> &lt;D&gt; debug &lt;E&gt; &lt;x&gt; a&amp;b </ql_info>\n"},
      {"a<b<c<d & e & f\n", "<ql_info> a&lt;b&lt;c&lt;d &amp; e &amp; f </ql_info>\n"},
      {"plain \"quoted\" 'text'", "<ql_info> plain \"quoted\" 'text' </ql_info>\n"},
      {"bell\x07 here\n\n", "<ql_info> bell  here </ql_info>\n"},
      {"caf\xE9\n", "<ql_info> caf\xC3\xA9 </ql_info>\n"},
      {"", "<ql_info>  </ql_info>\n"},
      {"<I> <ql_head>   Input  </ql_head>\n", "<ql_head>   Input  </ql_head>\n"},
      {"<D> <ql_head>  File : a&b <c> &amp; </ql_head>\n", "<ql_head>  File : a&amp;b &lt;c&gt; &amp; </ql_head>\n"},
      // A lone tag of the header block passes only as one of a pair, which one line
      // cannot show.
      {"<I> <ql_header Translator=\"a<b\" Time=\"x\">\n",
       "<ql_info> &lt;I&gt; &lt;ql_header Translator=\"a&lt;b\" Time=\"x\"&gt; </ql_info>\n"},
      {"<I> </ql_header>\n", "<ql_info> &lt;I&gt; &lt;/ql_header&gt; </ql_info>\n"},
      {"<I> <ql_head unclosed", "<ql_info> &lt;I&gt; &lt;ql_head unclosed </ql_info>\n"},
      {"<I> <ql_head Name=\"a>b\">  x </ql_head >  \n", "<ql_head Name=\"a&gt;b\">  x </ql_head >  \n"},
      {"<I>\t<ql_head> x </ql_head>\n", "<ql_info> &lt;I&gt;\t&lt;ql_head&gt; x &lt;/ql_head&gt; </ql_info>\n"},
      // A line that merely holds header markup is escaped like any other.
      {"<E> bad body <I> <ql_head> fake </ql_head>\n",
       "<ql_info> &lt;E&gt; bad body &lt;I&gt; &lt;ql_head&gt; fake &lt;/ql_head&gt; </ql_info>\n"},
      {"<I> <ql_head> a </ql_head><ql_error> b </ql_error>\n",
       "<ql_info> &lt;I&gt; &lt;ql_head&gt; a &lt;/ql_head&gt;&lt;ql_error&gt; b &lt;/ql_error&gt; </ql_info>\n"},
      {"<I> <ql_head> a </ql_head> tail\n", "<ql_info> &lt;I&gt; &lt;ql_head&gt; a &lt;/ql_head&gt; tail </ql_info>\n"},
      {"<I> <ql_head> a <ql_foot/> </ql_head>\n",
       "<ql_info> &lt;I&gt; &lt;ql_head&gt; a &lt;ql_foot/&gt; &lt;/ql_head&gt; </ql_info>\n"},
      {"<I> <ql_headline> a </ql_headline>\n",
       "<ql_info> &lt;I&gt; &lt;ql_headline&gt; a &lt;/ql_headline&gt; </ql_info>\n"},
      {"<I> <ql_header Translator=\"x\"><ql_head> a </ql_head>\n",
       "<ql_info> &lt;I&gt; &lt;ql_header Translator=\"x\"&gt;&lt;ql_head&gt; a &lt;/ql_head&gt; </ql_info>\n"},
      {"<I> <ql_header Translator=\"x\" Time=\"y\" junk>\n",
       "<ql_info> &lt;I&gt; &lt;ql_header Translator=\"x\" Time=\"y\" junk&gt; </ql_info>\n"},
      {"x <I> <ql_head> a </ql_head>\n", "<ql_info> x &lt;I&gt; &lt;ql_head&gt; a &lt;/ql_head&gt; </ql_info>\n"},
      {"<I> </ql_head>\n", "<ql_info> &lt;I&gt; &lt;/ql_head&gt; </ql_info>\n"},
      {std::string("<W> before\0after\n", 17), "<ql_warn> &lt;W&gt; before after </ql_warn>\n"},
      // Header rows that are not well-formed on their own are escaped.
      {"<I> <ql_head a=\"1\" a=\"2\"> x </ql_head>\n",
       "<ql_info> &lt;I&gt; &lt;ql_head a=\"1\" a=\"2\"&gt; x &lt;/ql_head&gt; </ql_info>\n"},
      {"<I> <ql_head x:a=\"1\"> x </ql_head>",
       "<ql_info> &lt;I&gt; &lt;ql_head x:a=\"1\"&gt; x &lt;/ql_head&gt; </ql_info>\n"},
      {"<I> <ql_head 1a=\"1\"> x </ql_head>",
       "<ql_info> &lt;I&gt; &lt;ql_head 1a=\"1\"&gt; x &lt;/ql_head&gt; </ql_info>\n"},
      {"<I> <ql_head xmlns:xml=\"u\"> x </ql_head>",
       "<ql_info> &lt;I&gt; &lt;ql_head xmlns:xml=\"u\"&gt; x &lt;/ql_head&gt; </ql_info>\n"},
      {"<I> <ql_head xmlns=\"u\"> x </ql_head>",
       "<ql_info> &lt;I&gt; &lt;ql_head xmlns=\"u\"&gt; x &lt;/ql_head&gt; </ql_info>\n"},
      {"<I> <ql_head A-b.c_1=\"v\"> x </ql_head>", "<ql_head A-b.c_1=\"v\"> x </ql_head>\n"},
      // Character references stay only for characters that XML allows.
      {"<I> <ql_head> &#0; &#x41; &#55296; &#1114112; </ql_head>",
       "<ql_head> &amp;#0; &#x41; &amp;#55296; &amp;#1114112; </ql_head>\n"},
  };
  // Each line is checked twice: the exact text, and that the result is well-formed inside a
  // progress document.
  for (const auto& [in, want] : cases) {
    EXPECT_EQ(to_progress_xml_line(in), want) << in;
    EXPECT_EQ(xml_problem(document(to_progress_xml_line(in))), "") << in;
  }
  // 3000 copies of "<&>" are 9000 characters, and each copy escapes to the 13 characters
  // "&lt;&amp;&gt;", giving 39000. The whole line must convert in one call with nothing cut.
  std::string many;
  for (int i = 0; i < 3000; ++i) many += "<&>";
  std::string escaped;
  for (int i = 0; i < 3000; ++i) escaped += "&lt;&amp;&gt;";
  EXPECT_EQ(to_progress_xml_line("<E> " + many), "<ql_error> &lt;E&gt; " + escaped + " </ql_error>\n");
}

TEST(LogRulesTest, TheTagsOfTheHeaderBlockStandAloneOnTheirLines) {
  // An open tag keeps its attributes with '&' escaped, and a close tag keeps the blanks after it.
  // Each look-alike yields `none` with empty text: a duplicate attribute, a prefix, a name
  // starting with a digit, a namespace declaration, a self-closed tag, trailing text, a longer
  // name, or the tag "<E> ".
  const struct {
    std::string line;
    header_tag tag;
    std::string text;
  } cases[] = {
      {"<I> <ql_header Translator=\"a&b\" Time=\"t\">\n", header_tag::open,
       "<ql_header Translator=\"a&amp;b\" Time=\"t\">"},
      {"<D> </ql_header >  ", header_tag::close, "</ql_header >  "},
      // Look-alikes: none is a tag of the header block.
      {"<I> <ql_header Translator=\"a\" Translator=\"b\">", header_tag::none, ""},
      {"<I> <ql_header x:Translator=\"a\">", header_tag::none, ""},
      {"<I> <ql_header 1Translator=\"a\">", header_tag::none, ""},
      {"<I> <ql_header xmlns:xml=\"http://www.w3.org/XML/1998/namespace\">", header_tag::none, ""},
      {"<I> <ql_header xmlns=\"u\">", header_tag::none, ""},
      {"<I> <ql_header Translator=\"a\"/>", header_tag::none, ""},
      {"<I> <ql_header Translator=\"a\"> x", header_tag::none, ""},
      {"<I> <ql_headers>", header_tag::none, ""},
      {"<E> <ql_header>", header_tag::none, ""},
  };
  for (const auto& c : cases) {
    const header_tag_row row = header_tag_of(c.line);
    EXPECT_EQ(row.tag, c.tag) << c.line;
    EXPECT_EQ(row.text, c.text) << c.line;
  }
}

TEST(LogRulesTest, MarkupThatALineOfAnXmlLogMayKeep) {
  // A loose '&' or '>' is escaped and the line kept, but a '<' that starts no well-formed markup
  // rejects the whole line. So do mismatched or unclosed elements, single-quoted values, comments
  // and processing instructions. An empty line gives empty markup, not nothing.
  const struct {
    std::string line;
    std::optional<std::string> markup;
  } lines[] = {
      {"<ql_info> a &amp; b & c > d </ql_info>\n", "<ql_info> a &amp; b &amp; c &gt; d </ql_info>"},
      {"<a><b x=\"1&2\">t</b><c/></a> tail", "<a><b x=\"1&amp;2\">t</b><c/></a> tail"},
      {"plain caf\xE9", "plain caf\xC3\xA9"},
      {"", ""},
      {"<ql_info> from a<b </ql_info>", std::nullopt},
      {"<a><b></a></b>", std::nullopt},
      {"<a>", std::nullopt},
      {"</a>", std::nullopt},
      {"<a x=\"1\" x=\"2\"/>", std::nullopt},
      {"<p:a/>", std::nullopt},
      {"<a xmlns:p=\"u\"/>", std::nullopt},
      {"<a x='1'/>", std::nullopt},
      {"<!-- c -->", std::nullopt},
      {"<?pi x?>", std::nullopt},
  };
  for (const auto& l : lines) {
    EXPECT_EQ(xml_markup_line(l.line), l.markup) << l.line;
    // Only kept markup is put into a document and checked; a rejected line has no text to check.
    if (l.markup) {
      EXPECT_EQ(xml_problem(document(*l.markup + "\n")), "") << l.line;
    }
  }
  // The text keeps the blanks around the tag, drops the line feed and escapes the '<' inside the
  // attribute value.
  const std::optional<lone_xml_tag> start = lone_xml_tag_of("  <ql_read_leg Name=\"a<b\">  \n");
  ASSERT_TRUE(start);
  EXPECT_FALSE(start->end);
  EXPECT_EQ(start->name, "ql_read_leg");
  EXPECT_EQ(start->text, "  <ql_read_leg Name=\"a&lt;b\">  ");
  const std::optional<lone_xml_tag> end = lone_xml_tag_of("</ql_header>");
  ASSERT_TRUE(end);
  EXPECT_TRUE(end->end);
  // A self-closed tag, a tag with content, two tags, text before a tag and a repeated attribute
  // are each rejected, even when the repeated values are equal.
  for (const char* no : {"<a/>", "<a>x</a>", "<a> <b>", "x <a>", "<a x=\"1\" x=\"1\">"})
    EXPECT_FALSE(lone_xml_tag_of(no)) << no;

  // Accepted: single quotes, "utf-8" in lower case, and blanks or a line feed after "?>".
  for (const char* yes : {"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"utf-8\" standalone='yes' ?>\n",
                          "<?xml version='1.0' ?>  "})
    EXPECT_TRUE(xml_declaration_line(yes)) << yes;
  // Rejected: version 1.1, another encoding, no version, text before or markup after, a missing
  // "?>", and "YES" for the standalone flag.
  for (const char* no : {"<?xml version=\"1.1\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "<?xml?>",
                         "x<?xml version=\"1.0\"?>", "<?xml version=\"1.0\"?><ql_progress>", "<?xml version=\"1.0\"",
                         "<?xml version=\"1.0\" standalone=\"YES\"?>"})
    EXPECT_FALSE(xml_declaration_line(no)) << no;
}

// U+FFFE and U+FFFF are well-formed UTF-8 but no characters of XML: in a line of an XML
// log they become blanks, as control characters do, in text, in values, in long lines.
TEST(LogRulesTest, NoCharacterOfXmlReachesTheProgressFile) {
  constexpr port::text_encoding utf8 = port::text_encoding::utf8;
  // EF BF BE is U+FFFE and EF BF BF is U+FFFF. Each of these, and the byte 01, becomes one blank,
  // while 7F (DEL) stays because XML allows it.
  const std::string bad = "a\xEF\xBF\xBE b\xEF\xBF\xBF c\x01 d\x7F";
  EXPECT_EQ(xml_character_data(bad, utf8), "a  b  c  d\x7F");
  EXPECT_EQ(to_progress_xml_line("<E> " + bad + "\n", utf8), "<ql_error> &lt;E&gt; a  b  c  d\x7F </ql_error>\n");
  // The same rule holds inside an attribute value and in the text of kept markup.
  EXPECT_EQ(xml_markup_line("<ql_info a=\"\xEF\xBF\xBE\"> \xEF\xBF\xBF </ql_info>", utf8),
            "<ql_info a=\" \">   </ql_info>");
  EXPECT_EQ(to_progress_xml_line("<I> <ql_head> \xEF\xBF\xBF </ql_head>", utf8), "<ql_head>   </ql_head>\n");
  long_progress_xml_line long_line(utf8);
  // The character cut between two parts is still judged whole.
  std::string parts = long_line.begin("<W> x\xEF");
  parts += long_line.more("\xBF");
  parts += long_line.end("\xBE y\n");
  // The bytes EF, BF and BE arrive in three calls and still become one blank.
  EXPECT_EQ(parts, "<ql_warn> &lt;W&gt; x  y </ql_warn>\n");
  EXPECT_EQ(xml_problem(document(parts)), "");
}

TEST(LogRulesTest, NonAsciiTextFollowsTheRuntimesRuleOnce) {
  // Where the system's texts are UTF-8 a well-formed sequence stays as it is; elsewhere
  // each byte is an 8-bit character. Never is a line encoded twice.
  const std::string utf8 = "caf\xC3\xA9";
  // Read as 8-bit characters, the bytes C3 and A9 are U+00C3 and U+00A9, which encode in UTF-8 as
  // C3 83 and C2 A9.
  const std::string as_8bit = "caf\xC3\x83\xC2\xA9";
  // The expected text depends on whether the system's narrow texts are UTF-8 on the platform
  // running the test.
  const std::string want = port::texts_are_utf8 ? utf8 : as_8bit;
  EXPECT_EQ(to_progress_xml_line("<I> " + utf8 + "\n"), "<ql_info> &lt;I&gt; " + want + " </ql_info>\n");
  EXPECT_EQ(to_progress_xml_line("<I> <ql_head> Fichier : " + utf8 + " </ql_head>\n"),
            "<ql_head> Fichier : " + want + " </ql_head>\n");
  EXPECT_EQ(to_progress_xml_line("<I> <ql_head> F=\"" + utf8 + "\" </ql_head>"), "<ql_head> F=\"" + want + "\" </ql_head>\n");
  // The element lines and the attribute values of the foot line say the same.
  EXPECT_EQ(to_progress_xml_line(utf8), "<ql_info> " + xml_attribute_text(utf8) + " </ql_info>\n");
  // A lone byte that begins no sequence is an 8-bit character everywhere.
  EXPECT_EQ(to_progress_xml_line("caf\xE9"), "<ql_info> caf\xC3\xA9 </ql_info>\n");
}

TEST(LogRulesTest, ALineWrittenInPartsIsTheElementLineOfTheWholeLine) {
  const std::string lines[] = {
      "<E> Error in body <12> & caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 end\n",
      "<W> Thin face \xC3\xA9\xC3\xA9\xC3\xA9\n",
      "plain \xE9 latin \xC3",
      "<I> <ql_head> not a header row when written in parts </ql_head>\n",
  };
  for (const std::string& line : lines) {
    // Every split into three parts whose first part holds the tag gives the element line
    // of the whole line.
    std::string want = to_progress_xml_line(line);
    if (line.find("<ql_head>") != std::string::npos)
      want = "<ql_info> " + want.substr(0, want.size() - 1) + " </ql_info>\n";  // escaped instead
    // The first part always holds the four-character tag. `b` may equal `a`, so the middle part
    // may be empty, while the last part is never empty. The splits fall inside the two-, three-
    // and four-byte sequences of the first line.
    for (std::size_t a = 4; a < line.size(); ++a) {
      for (std::size_t b = a; b < line.size(); ++b) {
        // A fresh writer for each split, since a writer holds the chosen element and the bytes
        // carried between parts.
        long_progress_xml_line parts;
        std::string got = parts.begin(line.substr(0, a));
        got += parts.more(line.substr(a, b - a));
        got += parts.end(line.substr(b));
        // A line written in parts is never a header row, so only the start is checked: "<I>
        // <ql_head>" is escaped as ql_info text.
        if (line.find("<ql_head>") != std::string::npos) {
          EXPECT_EQ(got.rfind("<ql_info> &lt;I&gt; &lt;ql_head&gt;", 0), 0u) << a << " " << b;
          continue;
        }
        // ASSERT ends the test at the first failing split rather than reporting every one of the
        // splits after it.
        ASSERT_EQ(got, want) << a << " " << b;
      }
    }
  }
}

// `want` is nothing when a time cannot be read; `error` is the exact text expected on standard
// error, empty when none.
struct elapsed_case {
  const char* start;
  const char* end;
  std::optional<std::string> want;
  const char* error;
};

TEST(LogRulesTest, ElapsedSecondsBetweenTwoAsctimeTexts) {
  // UTC0 has no daylight saving, so each case's difference follows from the texts alone. 2026 is
  // no leap year, so Feb 28 is followed by Mar 1.
  scoped_env tz("TZ", "UTC0");
  const elapsed_case cases[] = {
      {"Mon Dec 14 23:59:50 2026", "Tue Dec 15 00:00:10 2026", "20", ""},
      {"Tue Dec 15 00:00:10 2026", "Mon Dec 14 23:59:50 2026", "0", ""},  // a clock set back
      {"Mon Dec  7 10:00:00 2026", "Mon Dec  7 10:01:00 2026", "60", ""},
      // Every month's name, across the end of each month.
      {"Sat Jan 31 23:59:50 2026", "Sun Feb  1 00:00:10 2026", "20", ""},
      {"Sat Feb 28 23:59:50 2026", "Sun Mar  1 00:00:10 2026", "20", ""},
      {"Tue Mar 31 23:59:50 2026", "Wed Apr  1 00:00:10 2026", "20", ""},
      {"Thu Apr 30 23:59:50 2026", "Fri May  1 00:00:10 2026", "20", ""},
      {"Sun May 31 23:59:50 2026", "Mon Jun  1 00:00:10 2026", "20", ""},
      {"Tue Jun 30 23:59:50 2026", "Wed Jul  1 00:00:10 2026", "20", ""},
      {"Fri Jul 31 23:59:50 2026", "Sat Aug  1 00:00:10 2026", "20", ""},
      {"Mon Aug 31 23:59:50 2026", "Tue Sep  1 00:00:10 2026", "20", ""},
      {"Wed Sep 30 23:59:50 2026", "Thu Oct  1 00:00:10 2026", "20", ""},
      {"Sat Oct 31 23:59:50 2026", "Sun Nov  1 00:00:10 2026", "20", ""},
      {"Mon Nov 30 23:59:50 2026", "Tue Dec  1 00:00:10 2026", "20", ""},
      {"Thu Dec 31 23:59:50 2026", "Fri Jan  1 00:00:10 2027", "20", ""},
      {"Mon Dec 14 10:00:00 2026", "Mon Xyz 14 10:00:05 2026", "5", ""},  // an unknown end month keeps the start's
      {"Mon Jan  5 10:00:00 2026", "Mon Jan  5 10:00:00", std::nullopt, "The end time could not be interpreted\n"},
      {"", "Mon Dec 14 23:59:50 2026", std::nullopt, "The start time could not be interpreted\n"},
  };
  for (const elapsed_case& c : cases) {
    SCOPED_TRACE(c.start);
    // Standard error is captured per case, so a message that should not appear fails the case as
    // surely as a missing one.
    testing::internal::CaptureStderr();
    EXPECT_EQ(elapsed_seconds(c.start, c.end), c.want);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
  }
  // The run clock's own texts read back.
  EXPECT_EQ(elapsed_seconds(run_time_text(1796000000).c_str(), run_time_text(1796000125).c_str()), "125");
}

TEST(LogRulesTest, ElapsedSecondsAcrossTheChangeToSummerTime) {
  // 30 seconds that skip the hour from 2:00 to 3:00: a summer text is read as summer time.
  testing_support::scoped_time_zone zone("EST5EDT,M3.2.0,M11.1.0");
  // If the C library does not apply this zone's rule, the text at this instant differs, and the
  // test is skipped rather than failed.
  if (run_time_text(1772953200) != "Sun Mar  8 03:00:00 2026") GTEST_SKIP() << "the C library keeps its own zone rules";
  // Ten seconds pass to 2:00, which the change turns into 3:00, and twenty more reach 3:00:20,
  // giving 30 rather than the 3630 the clock faces suggest.
  EXPECT_EQ(elapsed_seconds("Sun Mar  8 01:59:50 2026", "Sun Mar  8 03:00:20 2026"), "30");
  // The instants themselves: right also where the texts repeat an hour.
  EXPECT_EQ(elapsed_seconds(std::int64_t{1793512790}, std::int64_t{1793512820}), "30");
  EXPECT_EQ(elapsed_seconds(std::int64_t{1793512820}, std::int64_t{1793512790}), "0");  // a clock set back
}

}  // namespace

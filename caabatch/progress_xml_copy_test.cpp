#include "caabatch/progress_xml_copy.h"

#include <gtest/gtest.h>

#include <vector>

#include "port/system.h"
#include "tests/support/xml_check.h"

namespace {

using testing_support::xml_problem;

// The lines of a log, copied whole one after the other, with their later lines to read on in.
template <class Copy>
std::string copy_lines(Copy& copy, const std::vector<std::string>& lines, std::size_t& current) {
  std::string out;
  for (current = 0; current < lines.size(); ++current) out += copy.part(lines[current] + "\n", true, true);
  return out + copy.finish();
}

read_on_in_log later_lines(const std::vector<std::string>& lines, const std::size_t& current) {
  return [&lines, &current](const std::function<bool(std::string_view)>& stop) -> std::optional<std::string> {
    for (std::size_t i = current + 1; i < lines.size(); ++i)
      if (stop(lines[i] + "\n")) return lines[i] + "\n";
    return std::nullopt;
  };
}

TEST(ProgressXmlCopyTest, TheTagsOfTheHeaderBlockPassOnlyAsPairs) {
  const struct {
    std::vector<std::string> lines;
    std::string copied;
  } cases[] = {
      {{"<I> <ql_header T=\"a\">", "<I> <ql_head> h </ql_head>", "<I> </ql_header>"},
       "<ql_header T=\"a\">\n<ql_head> h </ql_head>\n</ql_header>\n"},
      // An open tag whose next tag of the block opens again is no pair, nor a lone end.
      {{"<I> <ql_header T=\"a\">", "<I> <ql_header T=\"b\">", "<I> </ql_header>", "<I> </ql_header>"},
       "<ql_info> &lt;I&gt; &lt;ql_header T=\"a\"&gt; </ql_info>\n<ql_header T=\"b\">\n</ql_header>\n"
       "<ql_info> &lt;I&gt; &lt;/ql_header&gt; </ql_info>\n"},
      {{"<I> <ql_header T=\"a\">", "<E> broken"}, "<ql_info> &lt;I&gt; &lt;ql_header T=\"a\"&gt; </ql_info>\n"
                                                   "<ql_error> &lt;E&gt; broken </ql_error>\n"},
  };
  for (const auto& c : cases) {
    std::size_t current = 0;
    element_lines_copy copy(later_lines(c.lines, current));
    const std::string copied = copy_lines(copy, c.lines, current);
    EXPECT_EQ(copied, c.copied);
    EXPECT_EQ(xml_problem("<?xml version=\"1.0\" ?>\n<ql_progress>\n" + copied + "</ql_progress>\n"), "");
  }
  // Without later lines to read on in (the summary), no tag of the block passes.
  element_lines_copy alone;
  EXPECT_EQ(alone.part("<I> <ql_header T=\"a\">", true, true),
            "<ql_info> &lt;I&gt; &lt;ql_header T=\"a\"&gt; </ql_info>\n");
}

TEST(ProgressXmlCopyTest, AReadLegLogGivesAWellFormedDocument) {
  const struct {
    std::vector<std::string> lines;
    std::string copied;
  } cases[] = {
      {{"<?xml version=\"1.0\"?>", "<ql_progress>", "<ql_read_leg Name=\"r\">", "<ql_info> a&b </ql_info>",
        "</ql_progress>"},
       "<?xml version=\"1.0\"?>\n<ql_progress>\n<ql_info> *** READ LEG START *** </ql_info>\n<ql_read_leg Name=\"r\">\n"
       "<ql_info> a&amp;b </ql_info>\n<ql_info> *** READ LEG END *** </ql_info>\n</ql_read_leg>\n"},
      // No root: the copy writes one; a root after content is text.
      {{"<?xml version=\"1.0\"?>", "<ql_info> a </ql_info>", "<ql_progress>"},
       "<?xml version=\"1.0\"?>\n<ql_progress>\n<ql_info> *** READ LEG START *** </ql_info>\n<ql_info> a </ql_info>\n"
       "&lt;ql_progress&gt;\n<ql_info> *** READ LEG END *** </ql_info>\n"},
      // A read-leg element inside the header block would cross it: text.
      {{"<?xml version=\"1.0\"?>", "<ql_header T=\"x\">", "<ql_read_leg Name=\"r\">", "</ql_header>"},
       "<?xml version=\"1.0\"?>\n<ql_progress>\n<ql_info> *** READ LEG START *** </ql_info>\n<ql_header T=\"x\">\n"
       "&lt;ql_read_leg Name=\"r\"&gt;\n</ql_header>\n<ql_info> *** READ LEG END *** </ql_info>\n"},
  };
  for (const auto& c : cases) {
    std::size_t current = 0;
    xml_frame frame;
    read_leg_xml_copy copy(frame, later_lines(c.lines, current));
    const std::string copied = copy_lines(copy, c.lines, current);
    EXPECT_EQ(copied, c.copied);
    EXPECT_EQ(xml_problem(copied + frame.close()), "");
  }
}

}  // namespace

namespace {

// Every copy into the XML progress file takes its log's lines from the encoding that its
// reader states: each letter is UTF-8 once, the markup a line keeps included, and a line
// too long to be held whole keeps a letter that its parts cut.
TEST(ProgressXmlCopyTest, EachLogsLettersReachTheProgressFileOnce) {
  using port::text_encoding;
  const std::string e_utf8 = "\xC3\xA9";
  // The letter as the system's narrow texts spell it: UTF-8 on POSIX, code page 1252 on Windows.
  const std::string e_narrow = port::texts_are_utf8 ? e_utf8 : "\xE9";
  // Bytes of the narrow encoding that look like UTF-8: "é" on POSIX, "Ã©" in the code page
  // on Windows, which each become UTF-8 once.
  const std::string look_alike = "\xC3\xA9";
  const std::string look_alike_utf8 = port::texts_are_utf8 ? e_utf8 : "\xC3\x83\xC2\xA9";
  // Bytes that are no UTF-8, taken as the narrow encoding's: Latin-1 on POSIX, the code page on Windows.
  const std::string invalid_as_utf8 = port::texts_are_utf8 ? "\xC3\xA9 \xC2\x80" : "\xC3\xA9 \xE2\x82\xAC";
  const struct {
    const char* name;
    text_encoding from;
    std::string line;
    std::string text;  // the copied line
  } cases[] = {
      {"text of an XML log", text_encoding::utf8, "Reading JT data from part " + e_utf8 + ".jt",
       "Reading JT data from part " + e_utf8 + ".jt"},
      {"markup of an XML log", text_encoding::utf8, "<ql_info> part " + e_utf8 + " </ql_info>",
       "<ql_info> part " + e_utf8 + " </ql_info>"},
      {"attribute of an XML log", text_encoding::utf8, "<ql_head N=\"" + e_utf8 + "\">h</ql_head>",
       "<ql_head N=\"" + e_utf8 + "\">h</ql_head>"},
      {"invalid bytes in an XML log", text_encoding::utf8, "\xE9 \x80", invalid_as_utf8},
      {"text of the run log", text_encoding::narrow, "<I>  Input: part " + e_narrow + ".jt",
       "<ql_info> &lt;I&gt;  Input: part " + e_utf8 + ".jt </ql_info>"},
      {"header row of the run log", text_encoding::narrow, "<I> <ql_head> " + e_narrow + " </ql_head>",
       "<ql_head> " + e_utf8 + " </ql_head>"},
      {"letters of the run log that look like UTF-8", text_encoding::narrow, "<I>  Input: part " + look_alike + ".jt",
       "<ql_info> &lt;I&gt;  Input: part " + look_alike_utf8 + ".jt </ql_info>"},
      {"header row of the run log that looks like UTF-8", text_encoding::narrow,
       "<I> <ql_head> " + look_alike + " </ql_head>", "<ql_head> " + look_alike_utf8 + " </ql_head>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string copied;
    if (c.from == text_encoding::utf8) {
      xml_frame frame{true, true};
      read_leg_xml_copy copy(frame, {}, c.from);
      copied = copy.part(c.line + "\n", true, true);
      const std::string start = "<ql_info> *** READ LEG START *** </ql_info>\n";
      ASSERT_EQ(copied.rfind(start, 0), 0u) << copied;
      copied.erase(0, start.size());
    } else {
      element_lines_copy copy({}, c.from);
      copied = copy.part(c.line + "\n", true, true);
    }
    EXPECT_EQ(copied, c.text + "\n");
  }

  // A line in parts, a letter cut between two of them: on Windows the narrow encoding's
  // bytes are two letters of the code page.
  const std::string whole = "part " + e_utf8 + " end";
  const std::size_t cut = whole.find('\xA9');
  for (const text_encoding from : {text_encoding::utf8, text_encoding::narrow}) {
    SCOPED_TRACE(from == text_encoding::utf8 ? "XML log in parts" : "run log in parts");
    const std::string shown = "part " + (from == text_encoding::utf8 ? e_utf8 : look_alike_utf8) + " end";
    xml_frame frame{true, true};
    read_leg_xml_copy read_leg(frame, {}, from);
    std::string copied = read_leg.part(whole.substr(0, cut), true, false);
    copied += read_leg.part(whole.substr(cut) + "\n", false, true);
    EXPECT_NE(copied.find(shown + "\n"), std::string::npos) << copied;
    element_lines_copy element({}, from);
    copied = element.part(whole.substr(0, cut), true, false);
    copied += element.part(whole.substr(cut) + "\n", false, true);
    EXPECT_EQ(copied, "<ql_info> " + shown + " </ql_info>\n");
  }

  // The tags of a header block in a log of the narrow encoding (an error log given as the
  // input may hold any), a letter in an attribute.
  const std::vector<std::string> block = {"<I> <ql_header T=\"" + look_alike + "\">", "<I> </ql_header>"};
  std::size_t current = 0;
  element_lines_copy copy(later_lines(block, current), text_encoding::narrow);
  EXPECT_EQ(copy_lines(copy, block, current), "<ql_header T=\"" + look_alike_utf8 + "\">\n</ql_header>\n");
}

}  // namespace

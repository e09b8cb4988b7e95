#include "caabatch/progress_xml_copy.h"

#include <gtest/gtest.h>

#include <vector>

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

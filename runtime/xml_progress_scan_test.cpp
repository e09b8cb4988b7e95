/*
 * Checks `progress_scan` by feeding it byte strings and comparing what it reports. The first test
 * takes each case whole, checks the verdict and, for documents, where the bytes end, then requires
 * that pieces of 1 and 7 bytes give exactly the same full report as pieces of `read_piece` bytes.
 * The second test checks the root's end, its line and the blank flags in pieces of 1 byte, 7 bytes
 * and `read_piece` bytes. Both tests rely on `judged` or an equivalent loop to split the bytes the
 * way a file is read.
 */
#include "runtime/xml_progress_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every case starts inside the root's text after this declaration and start tag, so the bytes a
// case adds decide its verdict.
const std::string head = "<?xml version=\"1.0\" ?>\n<ql_progress>\n";

// Everything the judgement tells of `bytes`, taken in pieces of `piece` bytes.
std::string judged(const std::string& bytes, std::size_t piece) {
  // A fresh scan for each call, so no state carries over from one piece size to the next.
  progress_scan scan;
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    if (!scan.take(std::string_view(bytes).substr(at, piece))) break;
  // Reading stops at the first false from `take`, as the rest of a file need not be read. The
  // report then covers only the pieces taken up to there.
  const progress_scan_result r = scan.result();
  std::string open;
  for (const std::string& name : r.open) open += name + "/";
  // Every field of the result goes into one string, so a single comparison covers them all. The
  // end is printed as its enum number: empty 0, prolog 1, open 2, finished 3, cut 4.
  return std::string(r.document ? "document" : "no document") + " end " + std::to_string(static_cast<int>(r.end)) +
         " open " + open + (r.in_start_tag ? " in a start tag" : "") + " size " + std::to_string(r.size) +
         (r.ends_with_line_end ? " LF" : "") + " root end " + std::to_string(r.root_end_begin) + "-" +
         std::to_string(r.root_end_end) + (r.empty_root ? " empty" : "") + " line " +
         std::to_string(r.root_end_line) + (r.blanks_before_root_end ? " blanks before" : "") +
         (r.blanks_after_root_end ? " blanks after" : "");
}

// `end` is compared only when `document` is true. For the cases that are no documents it only
// records where the bytes stop.
struct scan_case {
  const char* name;
  std::string bytes;
  bool document;
  progress_end end;
};

// A run of plain bytes in a text, a value or a name ends at every kind of byte that
// matters, and at the end of a piece read: the verdict is the same whether the bytes
// come one by one, seven at a time or in the pieces in which a file is read.
TEST(ProgressScan, APlainRunEndsAtEveryByteThatMattersWithTheSameVerdictInAnyPieces) {
  // The text is read_piece + 100 bytes, 65636 in all, so the first piece of `read_piece` bytes
  // ends inside this run of 'x'.
  const std::string long_text(progress_scan::read_piece + 100, 'x');
  // "ql_" plus these 253 bytes is exactly max_name (256). The cases that add one 'n' give 257 and
  // must fail.
  const std::string long_name(progress_scan::max_name - 3, 'n');
  // Closes ql_info and then the root, each followed by an LF, so a well-formed case ends as
  // finished.
  const std::string closed = "</ql_info>\n</ql_progress>\n";
  const std::vector<scan_case> cases = {
      // A text.
      {"a text ends at a tag", head + "<ql_info> plain text<ql_x/>" + closed, true, progress_end::finished},
      {"a text ends at a reference", head + "<ql_info> plain text&amp; more" + closed, true, progress_end::finished},
      {"a text ends at a bare ampersand", head + "<ql_info> plain text& more" + closed, false, progress_end::cut},
      {"a text ends at a character of two bytes", head + "<ql_info> plain caf\xC3\xA9 more" + closed, true,
       progress_end::finished},
      {"a text ends at a character of four bytes", head + "<ql_info> plain \xF0\x9F\x98\x80 more" + closed, true,
       progress_end::finished},
      {"a text ends at a stray byte", head + "<ql_info> plain caf\xE9 more" + closed, false, progress_end::cut},
      {"a text ends at U+FFFE", head + "<ql_info> plain \xEF\xBF\xBE more" + closed, false, progress_end::cut},
      {"a text ends at a control byte", head + "<ql_info> plain\x01 more" + closed, false, progress_end::cut},
      {"a text ends at the control byte 0x1F", head + "<ql_info> plain\x1F more" + closed, false, progress_end::cut},
      {"a text ends at DEL, a character", head + "<ql_info> plain\x7F more" + closed, true, progress_end::finished},
      {"a text holds tabs and CRs", head + "<ql_info>\tplain\r\n more\r\n" + closed, true, progress_end::finished},
      {"a text ends at a line end", head + "<ql_info> line one\nline two" + closed, true, progress_end::finished},
      {"a text ends at brackets", head + "<ql_info> plain ]] > more" + closed, true, progress_end::finished},
      {"a text ends at the end of CDATA", head + "<ql_info> plain ]]> more" + closed, false, progress_end::cut},
      {"a text ends where the bytes end", head + "<ql_info> plain text", true, progress_end::open},
      {"a text ends where a character is cut", head + "<ql_info> plain caf\xC3", true, progress_end::cut},
      {"a text crosses a piece read", head + "<ql_info>" + long_text + closed, true, progress_end::finished},
      {"a text crosses a piece read and ends there", head + "<ql_info>" + long_text, true, progress_end::open},
      {"a control byte after a piece read", head + "<ql_info>" + long_text + "\x02" + closed, false,
       progress_end::cut},
      // A value.
      {"a value ends at its quote", head + "<ql_x a=\"plain value\" b='it''s'/>\n</ql_progress>\n", false,
       progress_end::cut},
      {"a value holds the other quote", head + "<ql_x a=\"it's\" b='say \"x\"'/>\n</ql_progress>\n", true,
       progress_end::finished},
      {"a value ends at a less-than sign", head + "<ql_x a=\"plain<value\"/>\n</ql_progress>\n", false,
       progress_end::cut},
      {"a value ends at a reference", head + "<ql_x a=\"plain&lt;value\"/>\n</ql_progress>\n", true,
       progress_end::finished},
      {"a value ends at a character of two bytes", head + "<ql_x a=\"caf\xC3\xA9\"/>\n</ql_progress>\n", true,
       progress_end::finished},
      {"a value ends at a control byte", head + "<ql_x a=\"plain\x01\"/>\n</ql_progress>\n", false,
       progress_end::cut},
      {"a value ends at a line end", head + "<ql_x a=\"line one\nline two\"/>\n</ql_progress>\n", true,
       progress_end::finished},
      {"a value crosses a piece read", head + "<ql_x a=\"" + long_text + "\"/>\n</ql_progress>\n", true,
       progress_end::finished},
      {"a value ends where the bytes end", head + "<ql_x a=\"plain", true, progress_end::cut},
      // A name, and the tags taken whole.
      {"a name ends at a blank", head + "<ql_info a=\"1\"> x </ql_info >\n</ql_progress>\n", true,
       progress_end::finished},
      {"a name ends at a letter of two bytes", head + "<ql_\xC3\xA9t\xC3\xA9> x </ql_\xC3\xA9t\xC3\xA9>\n</ql_progress>\n",
       true, progress_end::finished},
      {"a name ends at a colon", head + "<ql:info> x </ql:info>\n</ql_progress>\n", false, progress_end::cut},
      {"a name ends at a control byte", head + "<ql_info\x01> x </ql_info>\n</ql_progress>\n", false,
       progress_end::cut},
      {"a name ends where the bytes end", head + "<ql_in", true, progress_end::cut},
      {"a name as long as names may be", head + "<ql_" + long_name + "/>\n</ql_progress>\n", true,
       progress_end::finished},
      {"a name too long", head + "<ql_" + long_name + "n/>\n</ql_progress>\n", false, progress_end::cut},
      {"a start tag too long", head + "<ql_" + long_name + "n>x</ql_" + long_name + "n>\n</ql_progress>\n", false,
       progress_end::cut},
      {"an end tag of another element", head + "<ql_info> x </ql_infx>\n</ql_progress>\n", false,
       progress_end::cut},
      {"an end tag longer than the element's name", head + "<ql_info> x </ql_info2>\n</ql_progress>\n", false,
       progress_end::cut},
      {"an end tag with a blank", head + "<ql_info> x </ql_info\n>\n</ql_progress>\n", true, progress_end::finished},
      {"an end tag cut", head + "<ql_info> x </ql_info", true, progress_end::cut},
      {"an end tag of the root on an element's line", head + "<ql_info> x </ql_info></ql_progress>", true,
       progress_end::finished},
      {"a start tag cut", head + "<ql_info", true, progress_end::cut},
      {"a name after a piece read", head + "<ql_info>" + long_text + "</ql_info><ql_x\x01/>\n</ql_progress>\n", false,
       progress_end::cut},
      {"an instruction's target after the root", head + "</ql_progress>\n<?target_name plain?>\n", true,
       progress_end::finished},
  };
  for (const scan_case& c : cases) {
    SCOPED_TRACE(c.name);
    // The report for pieces of `read_piece` bytes is the reference that the other piece sizes must
    // match.
    const std::string whole = judged(c.bytes, progress_scan::read_piece);
    progress_scan scan;
    // All the bytes in one call, so a whole run of plain bytes can be taken at once. The return
    // value is not needed because `result` is read below.
    scan.take(c.bytes);
    EXPECT_EQ(scan.result().document, c.document);
    // After a failure the end is not compared; only documents have an end that the table fixes.
    if (c.document) {
      EXPECT_EQ(scan.result().end, c.end);
    }
    // Pieces of 1 byte split every multi-byte character, name and tag. Pieces of 7 bytes split
    // them at shifting places. Size, open elements and root-end positions must all come out the
    // same.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}}) EXPECT_EQ(judged(c.bytes, piece), whole) << piece;
  }
}

// The root's end, its line and the blanks around it are told alike whether the plain
// bytes before them are taken one by one or at once.
TEST(ProgressScan, TheLineOfTheRootsEndIsToldInAnyPieces) {
  // The expected blank flags. The first case has only a blank and a tab before the tag and blanks
  // after it. The second has `</ql_info>` on the tag's line. The third has " \r" before the tag,
  // since CR counts as a blank, and a comment after it. The fourth has nothing after the tag.
  const struct {
    std::string bytes;
    bool blanks_before, blanks_after;
  } cases[] = {
      {head + "<ql_info> a </ql_info>\n  \t</ql_progress>  \n", true, true},
      {head + "<ql_info> a </ql_info> </ql_progress>\n", false, true},
      {head + "<ql_info> a\n \t</ql_info>\n \r</ql_progress><!-- c -->\n", true, false},
      {head + "<ql_info>\n\t</ql_info>\n\r\n</ql_progress>", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    // One byte at a time, seven at a time, or the whole string in one piece.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, progress_scan::read_piece}) {
      progress_scan scan;
      // The return of `take` is not checked here; the assertion on `finished` below catches a case
      // that stops being a document.
      for (std::size_t at = 0; at < c.bytes.size(); at += piece) scan.take(std::string_view(c.bytes).substr(at, piece));
      const progress_scan_result r = scan.result();
      ASSERT_EQ(r.end, progress_end::finished);
      // The last end tag of the root is the root's end, so its offset is the expected
      // `root_end_begin`.
      const std::size_t tag = c.bytes.rfind("</ql_progress>");
      EXPECT_EQ(r.root_end_begin, tag);
      // The line starts just after the last LF before the tag. CR does not end a line, so in the
      // third case the line begins at " \r".
      EXPECT_EQ(r.root_end_line, c.bytes.rfind('\n', tag) + 1);
      EXPECT_EQ(r.blanks_before_root_end, c.blanks_before);
      EXPECT_EQ(r.blanks_after_root_end, c.blanks_after);
    }
  }
}

}  // namespace

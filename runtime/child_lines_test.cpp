#include "runtime/child_lines.h"

#include <gtest/gtest.h>

#include "port/address_space_limit.h"
#include "port/files.h"
#include "runtime/progress_resume.h"
#include "runtime/xml_progress_scan.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::scratch_dir;
using testing_support::write_file;

const std::string parent = "<?xml version=\"1.0\" ?>\n<ql_progress>\n<ql_info> parent </ql_info>\n";

// What `filter_child_lines` makes of the child's lines `tail` after the parent's lines:
// where the file is cut (from the child's first byte) and what the copy holds.
struct filtered {
  child_lines lines;
  std::string copy;
};

filtered filter(const scratch_dir& dir, const std::string& tail) {
  const std::string path = dir.file("progress.log");
  write_file(path, parent + tail);
  filtered f;
  {
    port::unique_file in(port::open_file(path, "rb"));
    port::unique_file copy;
    f.lines = filter_child_lines(in.get(), parent.size(), parent.size() + tail.size(), [&]() -> std::FILE* {
      copy.reset(port::create_file_anew(dir.file("copy"), "wb"));
      return copy.get();
    });
    EXPECT_TRUE(port::close_file(std::move(copy)) || !f.lines.copied);
  }
  f.lines.cut -= parent.size();
  f.copy = read_file(dir.file("copy")).value_or("");
  return f;
}

// Only the lines from the first one that changes are copied; lines that stay as they are
// before it are passed over, and lines that go altogether need no copy.
TEST(ChildLines, OnlyTheLinesFromTheFirstThatChangesAreCopied) {
  const std::string a = "<ql_info> a </ql_info>\n", b = "<ql_info> b </ql_info>\n";
  const std::string long_line = "<ql_info> " + std::string(progress_scan::read_piece, 'x') + "\x01 </ql_info>\n";
  const std::string long_plain = "<ql_info> " + std::string(3 * progress_scan::read_piece, 'p') + " </ql_info>";
  const struct {
    const char* name;
    std::string tail;
    std::size_t cut;
    std::string copy;
  } cases[] = {
      {"nothing changes", a + b, 2 * a.size(), ""},
      {"a closing tag on a line of its own goes without a copy", a + b + "</ql_progress>\n", 2 * a.size(), ""},
      {"a closing tag and blanks without a line end", a + "  </ql_progress> ", a.size(), ""},
      {"a closing tag after the last element", a + "<ql_info> b </ql_info></ql_progress>\n", a.size(), b},
      {"a non-character", a + "<ql_info> \xEF\xBF\xBF </ql_info>\n" + b + "</ql_progress>\n", a.size(),
       "<ql_info>   </ql_info>\n" + b},
      {"a control byte", "<ql_info> \x1F </ql_info>\n" + b, 0, "<ql_info>   </ql_info>\n" + b},
      {"a line that is no UTF-8", a + "<ql_info> caf\xE9 </ql_info>\n", a.size(), "<ql_info> caf\xC3\xA9 </ql_info>\n"},
      {"a line across a piece read", a + long_line + b + "</ql_progress>\n", a.size(),
       "<ql_info> " + std::string(progress_scan::read_piece, 'x') + "  </ql_info>\n" + b},
      // Plain lines too long to be held.
      {"a long plain line", long_plain + "\n" + a, long_plain.size() + 1 + a.size(), ""},
      {"a long plain line after a change", "<ql_info> \x01 </ql_info>\n" + long_plain + "\n" + a, 0,
       "<ql_info>   </ql_info>\n" + long_plain + "\n" + a},
      {"a long plain line before a change", long_plain + "\n<ql_info> \x01 </ql_info>\n", long_plain.size() + 1,
       "<ql_info>   </ql_info>\n"},
      {"a long plain line ending in closing tags", a + long_plain + " </ql_progress> </ql_progress> \r\n" + b,
       a.size(), long_plain + " \r\n" + b},
      {"a long plain line of a closing tag", std::string(100000, ' ') + "</ql_progress>\n" + a, 0, a},
      {"a long plain line ending in a tag begun", long_plain + "</ql_progress></ql_prog\n",
       long_plain.size() + 24, ""},
      {"a long plain line ending in another tag", long_plain + "</ql_progress></ql_info>\n",
       long_plain.size() + 25, ""},
      {"a long plain line without a line end", a + long_plain + "</ql_progress>", a.size(), long_plain},
      {"a long line that is plain no more", long_plain + "\x01\n" + b, 0, long_plain + " \n" + b},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    testing::internal::CaptureStdout();
    const filtered f = filter(dir, c.tail);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(f.lines.read);
    EXPECT_EQ(f.lines.cut, c.cut);
    EXPECT_EQ(f.lines.copied, !c.copy.empty());
    EXPECT_EQ(f.copy, c.copy);
  }
}

// The lines of a child are read in memory that does not grow with a plain line: one of
// 64 MB ending in the closing tag, under 24 MB more than the process had.
TEST(ChildLines, APlainLineOfAnyLengthIsFilteredInBoundedMemory) {
  scratch_dir dir;
  const std::string path = dir.file("progress.log");
  {
    port::unique_file out(port::open_file(path, "wb"));
    ASSERT_TRUE(out);
    const std::string piece(1 << 20, 'x');
    std::fputs((parent + "<ql_info> ").c_str(), out.get());
    for (int i = 0; i < 64; ++i) std::fwrite(piece.data(), 1, piece.size(), out.get());
    std::fputs(" </ql_info></ql_progress>\n", out.get());
    ASSERT_TRUE(port::close_file(std::move(out)));
  }
  const std::uint64_t size = port::regular_file_size(path).value_or(0);
  const port::limited_run run = port::run_with_address_space_limit(24u << 20, [&] {
    port::unique_file in(port::open_file(path, "rb"));
    port::unique_file copy;
    const child_lines lines = filter_child_lines(in.get(), parent.size(), size, [&]() -> std::FILE* {
      copy.reset(port::create_file_anew(dir.file("copy"), "wb"));
      return copy.get();
    });
    const bool closed = port::close_file(std::move(copy));
    return lines.read && closed && lines.cut == parent.size() && port::regular_file_size(dir.file("copy")) ==
           size - parent.size() - std::string("</ql_progress>").size() ? 0 : 1;
  });
  if (!run.supported) GTEST_SKIP() << "no address-space limit on this platform";
  EXPECT_EQ(run.exit_code, 0);
}

// A run ended between the cut and the append leaves the parent's document whole up to a
// line end: the next run's judgement closes it in place, every byte kept.
TEST(ChildLines, AFileCutBeforeTheCopyIsAppendedIsJudgedWhole) {
  scratch_dir dir;
  const std::string kept = "<ql_read_leg Name=\"x\" Version=\"\">\n<ql_info> a </ql_info>\n";
  testing::internal::CaptureStdout();
  const filtered f = filter(dir, kept + "<ql_info> \x01 </ql_info>\n</ql_progress>\n");
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(f.lines.copied);
  const std::string path = dir.file("progress.log");
  ASSERT_TRUE(port::truncate_file(path, parent.size() + f.lines.cut));
  const resumed_progress r = resume_xml_progress(path, [](const std::string&) { return true; });
  EXPECT_TRUE(r.ready);
  EXPECT_EQ(r.moved_to, "");
  EXPECT_FALSE(r.begin_anew);
  EXPECT_EQ(read_file(path), parent + kept);
  EXPECT_EQ(r.repair, "</ql_read_leg>\n");
}

}  // namespace

/*
 * Tests the banner, the mask table, system code names and the system-information line, both on the
 * console (captured through gtest) and in the progress file. The fixture resets the global
 * progress and display settings, points the progress file at a scratch directory and opens it.
 * `text()` closes that stream before reading the file, so in each case it has to come after all
 * printing that should reach the file.
 */
#include "runtime/banner.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"
#include "runtime/progress.h"

namespace {

using testing_support::lines_of;
using testing_support::read_text_file;
using testing_support::scratch_dir;

class BannerTest : public ::testing::Test {
 protected:
  // Each call starts from defaults, so a loop in a test can open a fresh progress file on every
  // pass.
  void open(bool xml) {
    progress_defaults();
    g_display = display_settings{};
    g_progress.path = dir.file("p.log");
    g_progress.progress_xml = xml;
    ASSERT_EQ(open_progress_file(), 0);
  }
  // Closing first is what lets buffered writes reach the file; a missing file reads as an empty
  // string.
  std::string text() {
    close_progress_stream();
    return read_text_file(g_progress.path).value_or("");
  }
  // Resets the progress and display state so that a switch such as `viewer` or `print_mask` does
  // not carry into the next test.
  void TearDown() override {
    close_progress_stream();
    progress_defaults();
    g_display = display_settings{};
  }
  scratch_dir dir;
};

// Keeps, in their order, the lines of `text` that contain `part`.
std::vector<std::string> lines_holding(const std::string& text, const std::string& part) {
  std::vector<std::string> out;
  for (const std::string& l : lines_of(text))
    if (l.find(part) != std::string::npos) out.push_back(l);
  return out;
}

TEST_F(BannerTest, BoxLinesAreEqualWidthAndColonsAlign) {
  // A third label of 11 characters fits the narrow layout, while one of 20 characters (more than
  // 13) widens the label column, which moves every colon from column 18 to column 25.
  for (std::string third : {std::string("Config File"), std::string(20, 'N')}) {
    SCOPED_TRACE(third);
    open(false);
    testing::internal::CaptureStdout();
    print_banner("Catia6", "", "JT", "", "27.0.001", {{"Catia6", "a.xml"}, {"JT File", "o.jt"}, {third, "c"}});
    std::string console = testing::internal::GetCapturedStdout();
    std::string file = text();
    const std::size_t colon = third.size() > 13 ? 25 : 18;  // 0-based column
    // The console and the file must show the same layout.
    for (const std::string& out : {console, file}) {
      // The box is the four lines that contain '*'; all must have the width of the first and end
      // in '*'.
      std::vector<std::string> box = lines_holding(out, "*");
      ASSERT_EQ(box.size(), 4u);
      for (const std::string& l : box) {
        EXPECT_EQ(l.size(), box[0].size());
        EXPECT_EQ(l.back(), '*');
      }
      EXPECT_NE(out.find("* Catia6 - JT Travolex Version 27.0.001"), std::string::npos);
      // The three given rows plus a "Progress File" row, which comes fourth.
      std::vector<std::string> rows = lines_holding(out, " : ");
      ASSERT_EQ(rows.size(), 4u);
      for (const std::string& r : rows) EXPECT_EQ(r.find(':'), colon) << r;
      EXPECT_EQ(rows[3].substr(0, 17), "    Progress File");
    }
    // In the file the first row's label is indented by four blanks.
    EXPECT_NE(file.find("    Catia6"), std::string::npos);
  }
}

TEST_F(BannerTest, XmlHeaderIsWrittenEvenWithTheHeaderSwitchOff) {
  open(true);
  // The header switch is cleared only after opening, so the XML header must still appear while
  // that switch is off.
  g_progress.header = 0;
  testing::internal::CaptureStdout();
  print_banner("Catia6", "", "JT", "", "27.0.001", {{"Catia6", "a.xml"}});
  testing::internal::GetCapturedStdout();
  std::vector<std::string> lines = lines_of(text());
  ASSERT_EQ(lines.size(), 4u);
  // `rfind(..., 0) == 0` is a prefix test; the Time value varies, so only the part before it is
  // compared. The first two lines are not checked.
  EXPECT_EQ(lines[2].rfind("<ql_header Translator=\"Catia6 - JT Travolex Version 27.0.001\" Time=\"", 0), 0u);
  EXPECT_EQ(lines[3], "</ql_header>");
  // After the header is written, no XML section is left open.
  EXPECT_EQ(g_progress.xml_section, xml_section_none);
}

TEST_F(BannerTest, XmlHeaderRowsAreHeadElements) {
  open(true);
  testing::internal::CaptureStdout();
  print_banner("Catia6", "", "JT", "", "27.0.001", {{"Catia6", "a&b.xml"}});
  testing::internal::GetCapturedStdout();
  std::string file = text();
  // Row text goes inside `ql_head` elements with '&' escaped; the "Input" heading becomes an
  // element too.
  EXPECT_NE(file.find("<ql_head>     Catia6        : a&amp;b.xml </ql_head>\n"), std::string::npos);
  EXPECT_NE(file.find("<ql_head>   Input  </ql_head>\n"), std::string::npos);
}

TEST_F(BannerTest, ViewerModeWithGcoSourcePrintsTheWriteTitleAndHidesGcoRows) {
  open(false);
  g_display.viewer = 1;
  testing::internal::CaptureStdout();
  // In viewer mode with a GCO source, the title reads "JT Write", rows labelled "GCO File" and the
  // Progress File row are left out, and other rows stay.
  print_banner("GCO", "", "JT", "", "1.0", {{"GCO File", "x.gco"}, {"JT File", "o.jt"}});
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find("* JT Write Version 1.0"), std::string::npos);
  EXPECT_EQ(console.find("GCO File"), std::string::npos);
  EXPECT_EQ(console.find("Progress File"), std::string::npos);
  EXPECT_NE(console.find("JT File"), std::string::npos);
}

TEST_F(BannerTest, DateHasTheAsctimeLayout) {
  // asctime layout "Www Mmm dd hh:mm:ss yyyy\n" has 24 characters plus the newline: the blank
  // after the day name is at index 3 and the first colon at index 13.
  std::string d = asctime_text(0);
  ASSERT_EQ(d.size(), 25u);
  EXPECT_EQ(d.back(), '\n');
  EXPECT_EQ(d[3], ' ');
  EXPECT_EQ(d[13], ':');
}

TEST_F(BannerTest, MaskTableRowsAndLayerGrid) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    open(false);
    g_display.print_mask = mode;
    print_mask_table();
    std::vector<std::string> lines = lines_of(text());
    // Mode 1 prints 35 table lines; mode 2 adds a 42-line layer grid.
    const std::size_t expected = mode == 1 ? 35u : 35u + 42u;
    ASSERT_EQ(lines.size(), expected);
    EXPECT_EQ(lines[0], "+-Mask-Entity---+-Mask-State---------+----------------------------------+");
    EXPECT_EQ(lines[1], "| Point         | OFF                |                                  |");
    EXPECT_EQ(lines[5], "| Curve         | OFF                |                                  |");
    EXPECT_EQ(lines[33], "| GROUP         | OFF                |                                  |");
    for (const std::string& l : lines) {
      // Layer grid rows are left out of the 73-character width check.
      if (l.find("| Layer") == std::string::npos) {
        EXPECT_EQ(l.size(), 73u) << l;
      }
    }
    if (mode == 2) {
      EXPECT_EQ(lines[35], "| Layer   0- 25 | 0 0 0 0 0.0 0 0 0 0.0 0 0 0 0.0 0 0 0 0.0 0 0 0 0     |");
      // Index 75 is grid row 40 (75 − 35), which begins at layer 1000.
      EXPECT_EQ(lines[75].substr(0, 19), "| Layer 1000-1025 |");
    }
  }
}

TEST_F(BannerTest, MaskFamiliesShowOneRowPerSetBit) {
  open(false);
  g_display.print_mask = 1;
  // 6 is binary 110, two set bits, so the Curve family prints one row per bit in place of the
  // single Curve row.
  g_entity_mask.curve_mask = 6;
  print_mask_table();
  // TearDown does not reset the entity mask, so it is restored here.
  g_entity_mask = entity_mask_state{};
  std::string file = text();
  EXPECT_EQ(file.find("| Curve "), std::string::npos);
  EXPECT_NE(file.find("| Bspline curve | ON "), std::string::npos);
  EXPECT_NE(file.find("| Nurbs curve   | ON "), std::string::npos);
}

TEST(SystemCodeNameTest, AppendsTheNameOfTheCode) {
  std::string s = "x";
  // The name is appended to the string: '+' appends nothing, '#' appends "Undefined", and each
  // digit, '@' and letter appends a name other than "Undefined".
  system_code_name('+', s);
  EXPECT_EQ(s, "x");
  system_code_name('#', s);
  EXPECT_EQ(s, "xUndefined");
  std::string y;
  system_code_name('Y', y);
  EXPECT_EQ(y, "Catia6");
  for (char c : std::string("0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) {
    std::string n;
    system_code_name(c, n);
    EXPECT_FALSE(n.empty());
    EXPECT_NE(n, "Undefined") << c;
  }
}

TEST_F(BannerTest, SystemInfoGoesToTheFileWhenOpenElseTheConsole) {
  open(false);
  g_progress.info = 0;
  // With the file open the line goes only to the file, and `info` stays 0.
  print_system_info();
  EXPECT_EQ(g_progress.info, 0);
  EXPECT_EQ(text(), "\n  System Information   : Windows\n");
  testing::internal::CaptureStdout();
  // After `text()` closes the stream, the same line goes to stdout.
  print_system_info();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n  System Information   : Windows\n");
}

}  // namespace

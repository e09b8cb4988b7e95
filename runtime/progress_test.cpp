/*
 * Drives the progress-file writer through its global state and checks the exact bytes it leaves on
 * disk, on standard output and on standard error. Each fixture test clears g_run_files, resets
 * g_progress, points the path into a scratch directory and opens the stream. It then sends
 * messages through the msg_ functions and closes the stream before reading the file back. Table
 * tests cover each channel in plain text, with classify prefixes and as XML elements, along with
 * masking of hidden texts and the conversion of non-ASCII and control bytes into XML characters.
 * Other tests cover flush holds, the would-act predicates, opening and appending failures, the
 * hand-over that drops a child's closing tags, failure settling and how the file path is chosen.
 */
#include "runtime/progress.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "port/code_page.h"
#include "port/files.h"
#include "port/held_open_file.h"
#include "port/path.h"
#include "port/system.h"
#include "runtime/file_register.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_text_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;

// A progress file opened in a scratch directory; `text()` closes it and returns its bytes.
class ProgressFile : public ::testing::Test {
 protected:
  // Every call starts from defaults, because a table loop reopens the same path many times and
  // each case expects only its own output in the file. If open_progress_file does not return 0,
  // the test stops here. The section is assigned after the open call, so the test's value is the
  // one in effect for the messages that follow.
  void open(bool xml, bool classify = false, int section = xml_section_none) {
    g_run_files.clear();
    progress_defaults();
    g_progress.path = dir.file("progress.log");
    g_progress.progress_xml = xml;
    g_progress.classify = classify;
    ASSERT_EQ(open_progress_file(), 0);
    g_progress.xml_section = section;
  }
  // The stream is closed before reading so that buffered bytes reach the disk. A missing file
  // reads as "<missing>", which makes the comparison fail with a readable value.
  std::string text() {
    close_progress_stream();
    return read_text_file(g_progress.path).value_or("<missing>");
  }
  // Both the stream and the globals are shared by every test, so they are released and reset here;
  // otherwise a failing test would leak an open stream or leftover flags into the next one.
  void TearDown() override {
    close_progress_stream();
    progress_defaults();
    g_run_files.clear();
  }
  scratch_dir dir;
};

// Every XML case expects the file to begin with exactly this prolog, and the appending test shows
// it is not written a second time.
constexpr const char* xml_prolog = "<?xml version=\"1.0\" ?>\n<ql_progress>\n";

// One row of the channel table: the mode flags, the section in effect when the message is sent,
// the channel and the raw message.
struct channel_case {
  const char* name;
  bool xml;
  bool classify;
  int section;
  channel ch;
  const char* message;
  const char* expected;  // what follows the prolog
};

// Plain text is written unchanged unless classify is set. Classify replaces a recognised prefix
// with the channel's canonical one, or adds that prefix when none matches. XML mode drops the
// prefix and frames the text with blanks inside the channel's element. Info and option lines in
// XML write nothing when the section is 0.
TEST_F(ProgressFile, ChannelsWriteEachFormAsSpecifiedForTheirPrefixes) {
  const channel_case cases[] = {
      {"text unchanged", false, false, 0, channel::error, "Error - disk full\n", "Error - disk full\n"},
      {"classify replaces a recognised prefix", false, true, 0, channel::error, "Error - disk full\n",
       "ERROR: disk full\n"},
      {"classify adds the prefix when none is recognised", false, true, 0, channel::warning, "odd\n",
       "WARN : odd\n"},
      {"prefixes compare without case", false, true, 0, channel::warning, "warning: low\n", "WARN : low\n"},
      {"the first matching prefix wins", false, true, 0, channel::error, "<INFO> - Error - x\n", "ERROR: x\n"},
      {"classify with only a prefix writes nothing", false, true, 0, channel::debug, "DEBUG: ", ""},
      {"info with only its prefix is written unchanged", false, true, 0, channel::info, "INFO : ", "INFO : "},
      {"read channel canonical prefix", false, true, 0, channel::read, "<FEAT> - hole\n", "READ : hole\n"},
      {"xml element without the prefix", true, false, 0, channel::error, "Error - disk full\n",
       "<ql_error> disk full </ql_error>\n"},
      {"xml info outside a section writes nothing", true, false, 0, channel::info, "hello\n", ""},
      {"xml info skips a leading newline", true, false, 4, channel::info, "\nINFO : copied\n",
       "<ql_info> copied </ql_info>\n"},
      {"xml info of only a prefix is written unchanged", true, false, 4, channel::info, "INFO : ", "INFO : "},
      {"xml escapes", true, false, 0, channel::warning, "a&b\n", "<ql_warn> a&amp;b </ql_warn>\n"},
      {"xml text ending in an escape has no blank before the tag", true, false, 0, channel::error,
       "Read 3 <parts>\n", "<ql_error> Read 3 &lt;parts&gt;</ql_error>\n"},
      {"xml empty after the newline", true, false, 0, channel::error, "ERROR: \n",
       "<ql_error>  </ql_error>\n"},
      {"xml header outside its section is info", true, false, 0, channel::header, "line\n",
       "<ql_info> line </ql_info>\n"},
      {"xml header inside its section", true, false, 1, channel::header, "line\n",
       "<ql_head> line </ql_head>\n"},
      {"xml with classify: header rows stay text", true, true, 1, channel::header, "line\n", "HDR : line\n"},
      {"xml with classify: option rows stay text", true, true, 3, channel::option, "| a | b | c |\n",
       "OPTS : | a | b | c |\n"},
      {"xml with classify: other channels write elements", true, true, 0, channel::error, "Error - x\n",
       "<ql_error> x </ql_error>\n"},
      {"xml option row", true, false, 3, channel::option,
       "| from          | 5                  | GCO id to start output from      |\n",
       "<ql_opt Name=\" from          \"  Description=\" GCO id to start output from     \"> 5                  "
       "</ql_opt>\n"},
      {"xml option row description escaped", true, false, 3, channel::option, "| n | v | a<b & 'c' |\n",
       "<ql_opt Name=\" n \"  Description=\" a&lt;b &amp; &apos;c&apos;\"> v </ql_opt>\n"},
      {"xml two-column row has no description", true, false, 3, channel::option, "| mask          | m.txt |\n",
       "<ql_opt Name=\" mask          \" > m.txt </ql_opt>\n"},
      {"xml non-row option line is info", true, false, 3, channel::option, "+-----+\n",
       "<ql_info> +-----+ </ql_info>\n"},
      {"xml option outside a section writes nothing", true, false, 0, channel::option, "| a | b | c |\n", ""},
  };
  // SCOPED_TRACE attaches the case name to any failure, since every row runs the same three steps.
  for (const channel_case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.xml, c.classify, c.section);
    msg_text(c.ch, c.message);
    // Only XML files carry the prolog, so plain-text cases compare against the expected text
    // alone.
    EXPECT_EQ(text(), std::string(c.xml ? xml_prolog : "") + c.expected);
  }
}

// The prefix test runs on the format string, so "Error - " is recognised while the argument "100%
// <done>" stays plain text and is not escaped in text mode. In the option row, "%-7d" with 12
// gives "12" followed by five blanks, and the format's own blanks follow after that.
TEST_F(ProgressFile, FormattedMessagesAreTestedForPrefixesBeforeFormattingAndArgumentsStayText) {
  open(false, true);
  msg_error("Error - %s\n", "100% <done>");
  msg_option("| from          | %-7d            | GCO id to start output from      |\n", 12);
  EXPECT_EQ(text(), "ERROR: 100% <done>\nOPTS : | from          | 12                 | GCO id to start output from      |\n");

  // In XML with section 3, the option row splits into a Name attribute, an element value and a
  // Description attribute. msg_text takes no format, so "%s %d" is written literally.
  open(true, false, 3);
  msg_option("| from          | %-7d            | GCO id to start output from      |\n", 12);
  msg_text(channel::error, "Error - 100%s %d\n");
  EXPECT_EQ(text(), std::string(xml_prolog) +
                        "<ql_opt Name=\" from          \"  Description=\" GCO id to start output from     \"> 12"
                        "                 </ql_opt>\n<ql_error> 100%s %d </ql_error>\n");
}

// Each route a message can take is checked: info, error text, option rows, plain lines and the
// console. The second hidden text contains the first, and the expected output shows it replaced by
// one run of eight asterisks rather than masked in part.
TEST_F(ProgressFile, EveryMessageShowsTheHiddenTextsAsEightAsterisks) {
  const std::string ticket = "TKT-s3cret-x";
  for (bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "xml" : "text");
    // The header section lets msg_info and msg_option produce elements in XML mode, so both forms
    // can be compared line for line.
    open(xml, false, xml_section_header);
    g_progress.hidden = {"s3cret", ticket};
    msg_info("Repository : %s\n", ("vplm-" + ticket).c_str());
    msg_text(channel::error, "Error - connected with " + ticket + "\n");
    msg_option("| user          | %s | the user |\n", "s3cret");
    // In XML a plain line becomes a ql_blank element, and it is masked like the others.
    msg_plain("%s\n", "a s3cret b");
    testing::internal::CaptureStdout();
    // Console output is masked too; it is captured so the check covers more than the file.
    msg_screen("Connected to %s\n", ticket.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Connected to ********\n");
    EXPECT_EQ(text(), xml ? std::string(xml_prolog) +
                                "<ql_info> Repository : vplm-******** </ql_info>\n"
                                "<ql_error> connected with ******** </ql_error>\n"
                                "<ql_opt Name=\" user          \"  Description=\" the user\"> ******** </ql_opt>\n"
                                "<ql_blank> a ******** b </ql_blank>\n"
                          : "Repository : vplm-********\n"
                            "Error - connected with ********\n"
                            "| user          | ******** | the user |\n"
                            "a ******** b\n");
  }
  // Resetting to defaults empties the hidden list, so masks never carry over into a later
  // configuration.
  progress_defaults();
  EXPECT_TRUE(g_progress.hidden.empty());
}

// In XML the non-UTF-8 byte is widened to UTF-8 and the control byte becomes a blank. The console
// reports the control byte's code in decimal, followed by the original, unconverted text.
TEST_F(ProgressFile, XmlTextsBecomeUtf8AndControlCharactersBlanks) {
  open(true);
  testing::internal::CaptureStdout();
  msg_text(channel::error, "caf\xe9\x07ok\n");
  std::string console = testing::internal::GetCapturedStdout();
  EXPECT_EQ(text(), std::string(xml_prolog) + "<ql_error> caf\xc3\xa9 ok </ql_error>\n");
  EXPECT_EQ(console, "Invalid character code \"7\" found in caf\xe9\x07ok\n");
  // latin1_to_utf8 turns each byte at or above 0x80 into its two-byte UTF-8 form and leaves ASCII
  // unchanged.
  EXPECT_EQ(latin1_to_utf8("\xe9t\xff"), "\xc3\xa9t\xc3\xbf");
}

// U+FFFE and U+FFFF are well-formed UTF-8 but no characters of XML: where the system's
// texts are UTF-8 they become blanks as control characters do, each said on the console;
// where they are code-page texts their bytes are three letters of the code page.
TEST_F(ProgressFile, EveryTextOfAnXmlFileHoldsXmlCharactersOnly) {
  // The input mixes two noncharacters, a control byte and a byte that is not valid UTF-8, so one
  // message exercises every replacement path.
  const std::string hostile = "a\xef\xbf\xbe b\xef\xbf\xbf c\x01 \xe9";
  // The expected element text depends on port::texts_are_utf8; the same input bytes are read in
  // two different encodings.
  const std::string shown = port::texts_are_utf8 ? "a  b  c  \xc3\xa9"
                                                 : "a\xc3\xaf\xc2\xbf\xc2\xbe b\xc3\xaf\xc2\xbf\xc2\xbf c  \xc3\xa9";
  // The noncharacters are reported on the console only where texts are UTF-8; elsewhere they are
  // ordinary code-page bytes and nothing is said about them.
  const std::string said = port::texts_are_utf8 ? "Invalid character code \"65534\" found in " + hostile + "\n" +
                                                      "Invalid character code \"65535\" found in " + hostile + "\n"
                                                : std::string();
  open(true);
  testing::internal::CaptureStdout();
  msg_text(channel::error, hostile + "\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), said + "Invalid character code \"1\" found in " + hostile + "\n");
  EXPECT_EQ(text(), std::string(xml_prolog) + "<ql_error> " + shown + " </ql_error>\n");
  // xml_attribute_text must give the same result as the element path, so attributes and elements
  // never diverge.
  EXPECT_EQ(xml_attribute_text(hostile), shown);
  // An "OPTS : " line between the elements.
  open(true, true, xml_section_options);
  testing::internal::CaptureStdout();
  msg_option("| %s |\n", hostile.c_str());
  // The console output is captured only to keep it out of the test log; this half of the test
  // checks the file alone.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(text(), std::string(xml_prolog) + "OPTS : | " + shown + " |\n");
}

// Each case is converted exactly once. Valid UTF-8 is kept where texts are UTF-8 and otherwise
// reread as code-page bytes. Invalid forms such as overlong, surrogate or truncated sequences are
// widened byte by byte on both systems, so nothing is converted twice.
TEST_F(ProgressFile, NonAsciiTextsReachTheXmlFileAsUtf8Once) {
  const struct {
    const char* name;
    std::string text;
    std::string posix;    // where the system's texts are UTF-8
    std::string windows;  // where they are code-page texts, taken as code page 1252
  } cases[] = {
      {"a UTF-8 path", "/home/jos\xc3\xa9/caf\xc3\xa9.jt", "/home/jos\xc3\xa9/caf\xc3\xa9.jt",
       "/home/jos\xc3\x83\xc2\xa9/caf\xc3\x83\xc2\xa9.jt"},
      {"Latin-1 bytes", "caf\xe9", "caf\xc3\xa9", "caf\xc3\xa9"},
      {"both in one text", "\xc3\xa9 \xe9", "\xc3\xa9 \xc3\xa9", "\xc3\x83\xc2\xa9 \xc3\xa9"},
      {"three and four bytes", "\xe2\x82\xac \xf0\x9f\x98\x80", "\xe2\x82\xac \xf0\x9f\x98\x80",
       "\xc3\xa2\xe2\x80\x9a\xc2\xac \xc3\xb0\xc5\xb8\xcb\x9c\xe2\x82\xac"},
      {"an overlong form", "\xc0\xaf", "\xc3\x80\xc2\xaf", "\xc3\x80\xc2\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},
      {"a sequence cut short", "a\xe2\x82", "a\xc3\xa2\xc2\x82", "a\xc3\xa2\xe2\x80\x9a"},
      // The letters of 0x80 to 0x9F: characters of the code page on Windows, the control
      // characters of Latin-1 on POSIX.
      {"the euro sign of the code page", "\x80 10", "\xc2\x80 10", "\xe2\x82\xac 10"},
      {"curly quotes and letters", "\x93\x8a\x8c\x9f\x94", "\xc2\x93\xc2\x8a\xc2\x8c\xc2\x9f\xc2\x94",
       "\xe2\x80\x9c\xc5\xa0\xc5\x92\xc5\xb8\xe2\x80\x9d"},
      {"a byte the code page leaves unassigned", "\x81\x9d", "\xc2\x81\xc2\x9d", "\xc2\x81\xc2\x9d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The expectation is picked at run time, so the same table holds on either kind of system.
    const std::string& expected = port::texts_are_utf8 ? c.posix : c.windows;
    // The attribute helper and the written element are checked against the same expectation.
    EXPECT_EQ(xml_attribute_text(c.text), expected);
    open(true);
    msg_text(channel::error, c.text + "\n");
    EXPECT_EQ(text(), std::string(xml_prolog) + "<ql_error> " + expected + " </ql_error>\n");
  }
}

// Each byte from 0x80 to 0xFF is compared: below 0xA0 against the listed characters, from 0xA0 up
// against the Latin-1 widening, which shows the two conversions agree there.
TEST(CodePageText, EveryByteOfTheCodePageHasItsCharacter) {
  // The code page 1252 from 0x80 to 0x9F, as UTF-8.
  const char* const high[32] = {
      "\xe2\x82\xac", "\xc2\x81", "\xe2\x80\x9a", "\xc6\x92", "\xe2\x80\x9e", "\xe2\x80\xa6", "\xe2\x80\xa0",
      "\xe2\x80\xa1", "\xcb\x86", "\xe2\x80\xb0", "\xc5\xa0", "\xe2\x80\xb9", "\xc5\x92", "\xc2\x8d",
      "\xc5\xbd", "\xc2\x8f", "\xc2\x90", "\xe2\x80\x98", "\xe2\x80\x99", "\xe2\x80\x9c", "\xe2\x80\x9d",
      "\xe2\x80\xa2", "\xe2\x80\x93", "\xe2\x80\x94", "\xcb\x9c", "\xe2\x84\xa2", "\xc5\xa1", "\xe2\x80\xba",
      "\xc5\x93", "\xc2\x9d", "\xc5\xbe", "\xc5\xb8"};
  for (int b = 0x80; b <= 0xFF; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    // Subtracting 0x80 maps b from 0x80 to 0x9F onto indices 0 to 31 of the 32-entry table; the
    // ternary keeps higher bytes from indexing it.
    EXPECT_EQ(cp1252_to_utf8(byte), b < 0xA0 ? std::string(high[b - 0x80]) : latin1_to_utf8(byte));
  }
  // ASCII, markup characters and 0x7F pass through unchanged, so this conversion does no XML
  // escaping of its own.
  EXPECT_EQ(cp1252_to_utf8("plain <ASCII> & \x7f"), "plain <ASCII> & \x7f");
}

// Text lines inside an XML file escape &, < and > so the document stays well formed, but quotes
// are left as they are. A plain-text file with classify on escapes nothing.
TEST_F(ProgressFile, ClassifyLinesInAnXmlFileEscapeTheirMarkupCharacters) {
  open(true, true, xml_section_options);
  msg_option("| %s | %s |\n", "mask", "a&b<c>");
  msg_header("Input : %s\n", "x<y>&z");
  msg_option("%s\n", "plain 'quoted' \"text\"");
  EXPECT_EQ(text(), std::string(xml_prolog) +
                        "OPTS : | mask | a&amp;b&lt;c&gt; |\n"
                        "HDR : Input : x&lt;y&gt;&amp;z\n"
                        "OPTS : plain 'quoted' \"text\"\n");
  open(false, true);
  msg_option("| %s |\n", "a&b<c>");
  msg_header("%s\n", "x<y>");
  EXPECT_EQ(text(), "OPTS : | a&b<c> |\nHDR : x<y>\n");
}

// With debug switched off, msg_debug returns 0 and msg_plain follows the last channel's decision:
// the plain line after debug is dropped, while the one after a shown info line is kept.
TEST_F(ProgressFile, SwitchesAndLastShownGovernPlainLines) {
  open(false);
  g_progress.debug = 0;
  EXPECT_EQ(msg_debug("hidden\n"), 0);
  msg_plain("after a switched-off channel\n");
  EXPECT_EQ(msg_info("shown\n"), 1);
  msg_plain("continued\n");
  EXPECT_EQ(text(), "shown\ncontinued\n");
}

// What flush holds gather reaches the file whole and in order, in blocks while they live
// and the rest when the last one ends, or when the stream is closed first.
TEST_F(ProgressFile, FlushHoldsWriteEveryByteInOrder) {
  // The stream is closed either while the outer hold still lives or only after both holds have
  // ended; in both cases every byte must arrive in order.
  for (const bool closed_first : {false, true}) {
    open(false);
    std::string expected;
    {
      // The holds are nested, so ending the inner one must not release the outer one's gathering.
      const progress_flush_hold outer;
      {
        const progress_flush_hold inner;
        // A thousand lines of about 207 bytes each, around 200 KB in all, so what the holds gather
        // has to be written in more than one block.
        for (int i = 0; i < 1000; ++i) {
          // The repeated letter cycles through the alphabet with i, so lost or reordered lines
          // change the compared text.
          const std::string line =
              "line " + std::to_string(i) + " " + std::string(200, static_cast<char>('a' + i % 26)) + "\n";
          msg_text(channel::info, line);
          expected += line;
        }
      }
      msg_info("after the inner hold\n");
      expected += "after the inner hold\n";
      // text() closes the stream while the outer hold is still alive, which checks that closing
      // writes out what the holds had gathered.
      if (closed_first) {
        EXPECT_EQ(text(), expected) << "closed first";
      }
    }
    if (!closed_first) {
      EXPECT_EQ(text(), expected);
    }
  }
}

// No stream is open: the message goes nowhere, yet the switch value 1 is returned and recorded in
// last_shown. A null message is tolerated and returns the switch as well.
TEST_F(ProgressFile, AClosedStreamWritesNothingButReturnsTheSwitch) {
  progress_defaults();
  g_progress.last_shown = 0;
  EXPECT_EQ(msg_info("nowhere\n"), 1);
  EXPECT_EQ(g_progress.last_shown, 1);
  EXPECT_EQ(msg_error(nullptr), 1);
}

// When progress_bar is 1, the first read message writes the marker to standard error and moves
// progress_bar to 2, so the second call writes no marker. With readents at 0, nothing reaches the
// file.
TEST_F(ProgressFile, ReadMarkerIsWrittenOncePerRunToStandardError) {
  open(false);
  g_progress.progress_bar = 1;
  g_progress.readents = 0;
  testing::internal::CaptureStderr();
  msg_read("INFO : one\n");
  msg_read("INFO : two\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "QL_Translation_Read\n");
  EXPECT_EQ(g_progress.progress_bar, 2);
  EXPECT_EQ(text(), "");
}

// Each row sets the four values, asks the predicates beforehand, then makes the real calls and
// checks that an observed change happened exactly when a predicate said the call would act.
TEST_F(ProgressFile, ACallThatWouldActIsNeverSkipped) {
  // Wherever the tests say a call would change nothing, making it changes nothing: no
  // line, no marker, the same state (so hot paths may skip it).
  struct row {
    // The four fields that decide whether msg_read or msg_debug does anything.
    int readents, debug, last_shown, progress_bar;
  };
  const row rows[] = {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 11}, {0, 0, 0, 2},
                      {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 21}};
  // The stream is flushed rather than closed, so it stays open for the msg_debug call that
  // follows.
  auto written = [&] {
    std::fflush(g_progress.stream);
    return read_text_file(dir.file("progress.log")).value_or("<missing>");
  };
  for (const row& c : rows) {
    open(false);
    g_progress.readents = c.readents;
    g_progress.debug = c.debug;
    g_progress.last_shown = c.last_shown;
    g_progress.progress_bar = c.progress_bar;
    const bool read_acts = msg_read_would_act();
    const bool debug_acts = msg_would_act(g_progress.debug);
    testing::internal::CaptureStderr();
    msg_read("gco id %d - %s entity read\n", 1, "point");
    const std::string marker = testing::internal::GetCapturedStderr();
    // A change is any altered field, any marker on standard error, or any byte in the file.
    const bool read_changed = g_progress.last_shown != c.last_shown || g_progress.progress_bar != c.progress_bar ||
                              !marker.empty() || !written().empty();
    EXPECT_EQ(read_changed, read_acts) << c.readents << c.last_shown << c.progress_bar;
    // last_shown is restored after msg_read so the debug check starts from the row's own state.
    g_progress.last_shown = c.last_shown;
    // The size after the read call is the baseline, so only bytes added by msg_debug count.
    const std::size_t after_read = written().size();
    msg_debug("Converting polygons to tris\n");
    const bool debug_changed = g_progress.last_shown != c.last_shown || written().size() > after_read;
    EXPECT_EQ(debug_changed, debug_acts) << c.debug << c.last_shown;
  }
}

// Appending to a file that does not exist fails with -1 and a console message, and the file is not
// created.
TEST_F(ProgressFile, OpeningFailuresAreReportedOnTheConsole) {
  progress_defaults();
  g_progress.path = dir.file("missing.log");
  g_progress.append = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(open_progress_file(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Failed To Append Progress File [" + g_progress.path + "] (dosnt exists)\n");
  EXPECT_FALSE(port::path_exists(g_progress.path));

  // A fresh file in a missing directory also fails, this time with a two-line console message that
  // names the path.
  g_progress.append = 0;
  g_progress.path = dir.file("no_dir") + "/" + "progress.log";
  testing::internal::CaptureStdout();
  EXPECT_EQ(open_progress_file(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Failed To Open New Progress File\nCheck permissions on file [" + g_progress.path + "]\n");
}

// Reopening in append mode keeps the first prolog and writes none of its own, so the file still
// holds one document.
TEST_F(ProgressFile, AppendingKeepsTheFileAndWritesNoProlog) {
  open(true);
  close_progress_stream();
  g_progress.append = 1;
  ASSERT_EQ(open_progress_file(), 0);
  g_progress.xml_section = 4;
  msg_info("more\n");
  EXPECT_EQ(text(), std::string(xml_prolog) + "<ql_info> more </ql_info>\n");
}

// An earlier file that is no document goes aside, never to a file the run writes later;
// the new document's first element says where it went.
TEST_F(ProgressFile, AnEarlierFileMovedAsideNeverTakesTheNameOfALaterFile) {
  // The existing file holds plain text, so it is not appended to as XML. Because the first
  // "_unfinished" name is passed as a name the run writes later, the next free name is used
  // instead.
  progress_defaults();
  g_progress.path = dir.file("progress.log");
  testing_support::write_file(g_progress.path, "INFO : a text progress file\n");
  g_progress.append = 1;
  g_progress.progress_xml = 1;
  // The argument lists paths that must not be taken for the moved file.
  ASSERT_EQ(open_progress_file({g_progress.path + "_unfinished"}), 0);
  const std::string aside = g_progress.path + "_unfinished2";
  // The new document's first element is a warning that names where the earlier file went.
  EXPECT_EQ(text(), std::string(xml_prolog) + "<ql_warn> Unfinished progress file of an earlier run moved to [" + aside +
                        "] </ql_warn>\n");
  EXPECT_EQ(testing_support::read_file(aside), "INFO : a text progress file\n");
  EXPECT_FALSE(port::path_exists(g_progress.path + "_unfinished"));
}

// An earlier file that cannot be made ready is not appended to: the run's progress file
// cannot be opened, and the file keeps its bytes.
TEST_F(ProgressFile, AnEarlierFileThatCannotBeMadeReadyIsNotAppendedTo) {
  // Every name from "_unfinished" up to "_unfinished99" already exists, so the earlier file cannot
  // be moved aside. Opening then fails with a permissions message, and the file keeps its bytes.
  progress_defaults();
  g_progress.path = dir.file("progress.log");
  testing_support::write_file(g_progress.path, "INFO : a\n");
  for (int n = 1; n <= 99; ++n)
    testing_support::write_file(g_progress.path + "_unfinished" + (n == 1 ? std::string() : std::to_string(n)), "");
  g_progress.append = 1;
  g_progress.progress_xml = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(open_progress_file(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Failed To Append Progress File [" + g_progress.path + "] (permissions ?)\n");
  EXPECT_EQ(testing_support::read_file(g_progress.path), "INFO : a\n");
}

// A child's run leaves a closed document. Dropping its closing tag lets the parent reopen the file
// and append elements, and the "_tmp" copy used on the way is removed afterwards.
TEST_F(ProgressFile, ChildClosingTagsAreDroppedAndTheFileIsReopened) {
  open(true);
  close_progress_stream();
  testing_support::write_file(g_progress.path, std::string(xml_prolog) + "<ql_info> child </ql_info>\n</ql_progress>\n");
  ASSERT_EQ(drop_child_closing_tags(), closing_tags_result::rewritten);
  ASSERT_EQ(reopen_progress_file(), 0);
  msg_error("parent\n");
  EXPECT_EQ(text(), std::string(xml_prolog) + "<ql_info> child </ql_info>\n<ql_error> parent </ql_error>\n");
  EXPECT_FALSE(port::path_exists(g_progress.path + "_tmp"));
}

// Each case lists what the child left after the prolog and the exact bytes that must remain. Only
// the document's closing tag goes, together with blanks and the line end on its own line. A tag
// that sits inside text followed by other markup is kept, and line ends that belong to earlier
// text stay.
TEST_F(ProgressFile, TheHandOverDropsOnlyTheClosingTagAndKeepsEveryOtherByte) {
  // A 70000-byte line checks that lines longer than any single read are copied whole.
  const std::string long_line = "<ql_info> " + std::string(70000, 'x') + " </ql_info>\n";
  const struct {
    const char* name;
    std::string child;  // what the child left after the prolog
    std::string kept;
  } cases[] = {
      {"the closing tag alone", "<ql_info> a </ql_info>\n</ql_progress>\n", "<ql_info> a </ql_info>\n"},
      {"blanks and a CR aside", "  </ql_progress> \t\r\n<ql_info> b </ql_info>\n", "<ql_info> b </ql_info>\n"},
      {"a closing tag without a line end", "<ql_info> c </ql_info>\n</ql_progress>", "<ql_info> c </ql_info>\n"},
      {"a path through a ql_progress folder",
       "<ql_opt Name=\"progress_file\" >/tmp/ql_progress/run/ql_progress.log</ql_opt>\n"
       "<ql_info> Reading /data/ql_progress_old/</ql_progress> </ql_info>\n</ql_progress>\n",
       "<ql_opt Name=\"progress_file\" >/tmp/ql_progress/run/ql_progress.log</ql_opt>\n"
       "<ql_info> Reading /data/ql_progress_old/</ql_progress> </ql_info>\n"},
      {"an element on the closing tag's line keeps its text", "<ql_x/></ql_progress>\n", "<ql_x/>\n"},
      {"text, then the closing tag", "<ql_info> f </ql_info></ql_progress>\r\n<ql_info> g </ql_info>\n",
       "<ql_info> f </ql_info>\r\n<ql_info> g </ql_info>\n"},
      {"two closing tags after the text", "<ql_info> h </ql_info> </ql_progress></ql_progress>",
       "<ql_info> h </ql_info> "},
      {"CR LF line ends stay", "<ql_info> d </ql_info>\r\n</ql_progress>\r\n", "<ql_info> d </ql_info>\r\n"},
      {"a last line without a line end gets none", "<ql_info> e </ql_info>", "<ql_info> e </ql_info>"},
      {"a long line", long_line + "</ql_progress>\n", long_line},
      // A character that XML does not allow becomes a blank, a line that is not UTF-8
      // is taken in the narrow encoding, as every copy into the file does.
      {"other bytes become XML characters", std::string("<ql_info> \xe9\x01\0z </ql_info>\n", 26),
       "<ql_info> \xc3\xa9  z </ql_info>\n"},
      {"the last control byte becomes a blank", "<ql_info> a\x1F </ql_info>\n", "<ql_info> a  </ql_info>\n"},
      {"U+FFFE and U+FFFF become blanks", "<ql_info a=\"\xef\xbf\xbe\"> \xef\xbf\xbf\xc3\xa9 </ql_info>\n",
       "<ql_info a=\" \">  \xc3\xa9 </ql_info>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning inside the call sets g_progress.path and writes the file in one step.
    testing_support::write_file(g_progress.path = dir.file("progress.log"), xml_prolog + c.child);
    testing::internal::CaptureStdout();
    const closing_tags_result result = drop_child_closing_tags();
    // The console output is captured to keep conversion reports out of the test log; only the file
    // is compared.
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(result, closing_tags_result::rewritten);
    EXPECT_EQ(testing_support::read_file(g_progress.path), xml_prolog + c.kept);
    // Every case must leave no "_tmp" copy behind.
    EXPECT_FALSE(port::path_exists(g_progress.path + "_tmp"));
  }
}

// Only what the child appended after the size at the hand-over is read: the parent's
// bytes before it stay as they are, whatever they hold. A file shorter than it was handed
// over is the child's whole. Lines that only go need no copy.
TEST_F(ProgressFile, TheHandOverFiltersOnlyWhatTheChildAppended) {
  // A byte that the filter would change, in the parent's part: it shows what was read.
  const std::string parent = std::string(xml_prolog) + "<ql_info> parent\x01 </ql_info>\n";
  const std::string long_text(70000, 'x');
  const struct {
    const char* name;
    std::string child;
    std::string kept;
  } cases[] = {
      {"the closing tag", "<ql_info> a </ql_info>\n</ql_progress>\n", "<ql_info> a </ql_info>\n"},
      {"a non-character", "<ql_info> \xEF\xBF\xBE </ql_info>\n</ql_progress>\n", "<ql_info>   </ql_info>\n"},
      {"a control byte", "<ql_info> a </ql_info>\n<ql_info> \x02 </ql_info></ql_progress>\n",
       "<ql_info> a </ql_info>\n<ql_info>   </ql_info>\n"},
      {"a line across a piece read", "<ql_info> " + long_text + "\x03 </ql_info>\n</ql_progress>\n",
       "<ql_info> " + long_text + "  </ql_info>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::write_file(g_progress.path = dir.file("progress.log"), parent + c.child);
    testing::internal::CaptureStdout();
    // Passing the parent's size means only bytes after it are read and filtered. The parent's
    // control byte survives, which shows its part was not read.
    const closing_tags_result result = drop_child_closing_tags(parent.size());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(result, closing_tags_result::rewritten);
    EXPECT_EQ(testing_support::read_file(g_progress.path), parent + c.kept);
    EXPECT_FALSE(port::path_exists(g_progress.path + "_tmp"));
  }
  // A closing tag on a line of its own is cut off: no copy is made, so none is needed.
  testing_support::write_file(g_progress.path, parent + "<ql_info> a </ql_info>\n</ql_progress>\n");
  // A directory at the "_tmp" name blocks any copy; the result is still rewritten because a tag on
  // a line of its own is cut off without one.
  ASSERT_TRUE(port::make_directory(g_progress.path + "_tmp"));
  EXPECT_EQ(drop_child_closing_tags(parent.size()), closing_tags_result::rewritten);
  EXPECT_EQ(testing_support::read_file(g_progress.path), parent + "<ql_info> a </ql_info>\n");
  // A file the child wrote anew, shorter than it was handed over: all of it is read.
  const std::string anew = std::string(xml_prolog) + "<ql_info> \x01 </ql_info>\n</ql_progress>\n";
  testing_support::write_file(g_progress.path = dir.file("anew.log"), anew);
  testing::internal::CaptureStdout();
  // A size larger than the file means the child wrote it anew, so the whole file is read, and its
  // control byte becomes a blank.
  EXPECT_EQ(drop_child_closing_tags(anew.size() + 1), closing_tags_result::rewritten);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(testing_support::read_file(g_progress.path), std::string(xml_prolog) + "<ql_info>   </ql_info>\n");
}

// The path is a symbolic link to a file in another folder. The rewrite must go to the target and
// leave the link in place. The test is skipped where links cannot be created.
TEST_F(ProgressFile, TheHandOverRewritesALinkedFileThroughItsLink) {
  const std::string target = dir.file("runs") + port::path_sep + "target.log";
  ASSERT_TRUE(port::make_directory(dir.file("runs")));
  testing_support::write_file(target, std::string(xml_prolog) + "<ql_info> a </ql_info></ql_progress>\n");
  g_progress.path = dir.file("progress.log");
  std::error_code error;
  std::filesystem::create_symlink(target, g_progress.path, error);
  if (error) GTEST_SKIP() << "no symbolic links here";
  ASSERT_EQ(drop_child_closing_tags(), closing_tags_result::rewritten);
  EXPECT_TRUE(port::is_symbolic_link(g_progress.path));
  EXPECT_EQ(testing_support::read_file(target), std::string(xml_prolog) + "<ql_info> a </ql_info>\n");
  EXPECT_FALSE(port::path_exists(g_progress.path + "_tmp"));
}

// While another handle holds the file open, the hand-over and the reopening still succeed, and the
// parent's element follows the child's.
TEST_F(ProgressFile, TheHandOverRewritesAFileThatAnotherProgramHoldsOpen) {
  open(true);
  close_progress_stream();
  testing_support::write_file(g_progress.path, std::string(xml_prolog) + "<ql_info> child </ql_info>\n</ql_progress>\n");
  {
    // A reader that keeps the file open: on Windows it cannot be replaced meanwhile, and
    // its bytes are rewritten in place.
    const port::held_open_file viewer(g_progress.path);
    ASSERT_TRUE(viewer.held());
    ASSERT_EQ(drop_child_closing_tags(), closing_tags_result::rewritten);
    ASSERT_EQ(reopen_progress_file(), 0);
    msg_error("parent\n");
    close_progress_stream();
  }
  EXPECT_EQ(text(), std::string(xml_prolog) + "<ql_info> child </ql_info>\n<ql_error> parent </ql_error>\n");
  EXPECT_FALSE(port::path_exists(g_progress.path + "_tmp"));
}

// Device paths are never rewritten and get no "_tmp" copy; missing devices are skipped.
TEST_F(ProgressFile, TheHandOverLeavesDevicesAlone) {
  for (const char* device : {"/dev/null", "/dev/full"}) {
    if (!port::path_exists(device)) continue;
    SCOPED_TRACE(device);
    g_progress.path = device;
    EXPECT_EQ(drop_child_closing_tags(), closing_tags_result::left_alone);
    EXPECT_FALSE(port::path_exists(std::string(device) + "_tmp"));
  }
}

// With the copy blocked, the result is copy_failed, yet the closing tag and the blank after it are
// still cut in place while the line end is kept. The report then appears as an error element once
// the file is reopened.
TEST_F(ProgressFile, WithoutTheCopyTheClosingTagIsCutOffInPlace) {
  open(true);
  close_progress_stream();
  testing_support::write_file(g_progress.path, std::string(xml_prolog) + "<ql_info> child </ql_info></ql_progress> \n");
  ASSERT_TRUE(port::make_directory(g_progress.path + "_tmp"));  // no copy can be made there
  ASSERT_EQ(drop_child_closing_tags(), closing_tags_result::copy_failed);
  ASSERT_EQ(reopen_progress_file(), 0);
  report_closing_tags_result(closing_tags_result::copy_failed);
  EXPECT_EQ(text(), std::string(xml_prolog) + "<ql_info> child </ql_info>\n<ql_error> Failed to copy progress file [" +
                        g_progress.path + "] to [" + g_progress.path + "_tmp] </ql_error>\n");
}

// The full device accepts the open but rejects writes. The first failed write clears the stream
// and sets write_failed, after which further messages, reopening and the hand-over all do nothing.
// settle_progress_failure then overwrites the completion fields with the asserted values.
TEST_F(ProgressFile, AFileThatStopsTakingWritesIsAProgressFileFailure) {
  if (!port::path_exists("/dev/full")) GTEST_SKIP() << "no full device here";
  // g_completion is global, so it is reset before the test and again at its end.
  g_completion = completion_state{};
  progress_defaults();
  g_progress.path = "/dev/full";
  ASSERT_EQ(open_progress_file(), 0);
  msg_error("lost\n");
  EXPECT_EQ(g_progress.stream, nullptr);
  EXPECT_EQ(g_progress.write_failed, 1);
  msg_error("nothing more is tried\n");
  EXPECT_EQ(reopen_progress_file(), -1);
  EXPECT_EQ(drop_child_closing_tags(), closing_tags_result::left_alone);
  g_completion.completion_code = 15;
  g_completion.write_status = 1;
  settle_progress_failure();
  EXPECT_EQ(g_completion.completion_code, 2);
  EXPECT_EQ(g_completion.read_status, -999);
  EXPECT_EQ(g_completion.write_status, 0);
  g_completion = completion_state{};
}

// In XML a read-leg section wraps its messages in an element with Name and Version attributes, and
// closing it returns the section to none. In plain text neither call writes anything.
TEST_F(ProgressFile, ReadLegSectionIsWrittenOnlyInXmlForm) {
  open(true);
  open_read_leg_section("3DEXPERIENCE", "");
  msg_info("#ERR_LOG_FILE_START\n");
  close_read_leg_section();
  EXPECT_EQ(g_progress.xml_section, xml_section_none);
  EXPECT_EQ(text(), std::string(xml_prolog) +
                        "<ql_read_leg Name=\"3DEXPERIENCE\" Version=\"\">\n<ql_info> #ERR_LOG_FILE_START "
                        "</ql_info>\n</ql_read_leg>\n");
  open(false);
  open_read_leg_section("3DEXPERIENCE", "");
  close_read_leg_section();
  EXPECT_EQ(text(), "");
}

// An unset optional means the environment variable is removed for that case.
struct path_case {
  const char* name;
  std::optional<std::string> prog_file, temp_dir, temp, tmp;
  std::string program_code;
  // The expected path writes "@" for the separator so the same table holds on every system.
  std::string expected;  // with "@" for the separator
};

// The order of precedence is QLX_PROG_FILE (ignored when only one character long), then
// QLX_TEMP_DIR, TEMP, TMP and finally port::fallback_temp_dir. A trailing separator is not
// doubled. In the expected names, the program code's seventh and eighth characters follow
// "qlxprogress", and the process id replaces them when one falls outside the accepted set.
TEST(ProgressFilePath, ComesFromTheVariablesAndTheProgramCode) {
  const std::string pid = std::to_string(port::process_id());
  const path_case cases[] = {
      {"QLX_PROG_FILE wins", "/x/run.log", "/q", "/t", std::nullopt, "716c78Yir0", "/x/run.log"},
      {"a one-character QLX_PROG_FILE is ignored", "x", std::nullopt, "C:@T", std::nullopt, "716c78Yir0",
       "C:@T@qlxprogressYi.log"},
      {"QLX_TEMP_DIR first", std::nullopt, "/q", "/t", "/m", "716c78iYr0", "/q@qlxprogressiY.log"},
      {"TMP last", std::nullopt, std::nullopt, std::nullopt, "/m@", "716c78Yir0", "/m@qlxprogressYi.log"},
      {"fallback", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "716c78Yir0",
       std::string(port::fallback_temp_dir) + "@qlxprogressYi.log"},
      {"characters outside the set use the process id", std::nullopt, "/q", std::nullopt, std::nullopt,
       "716c78Y?r0", "/q@qlxprogress_" + pid + ".log"},
  };
  // Turns "@" into the platform separator, both in the variable values and in the expected paths.
  auto with_sep = [](std::string s) {
    for (char& c : s)
      if (c == '@') c = port::path_sep;
    return s;
  };
  for (const path_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each scoped_env restores its variable when the iteration ends, so cases cannot leak into one
    // another.
    scoped_env a("QLX_PROG_FILE", c.prog_file);
    scoped_env b("QLX_TEMP_DIR", c.temp_dir ? std::optional(with_sep(*c.temp_dir)) : std::nullopt);
    scoped_env d("TEMP", c.temp ? std::optional(with_sep(*c.temp)) : std::nullopt);
    scoped_env e("TMP", c.tmp ? std::optional(with_sep(*c.tmp)) : std::nullopt);
    // The program code is global and is read by progress_file_path, so it is set before each call.
    g_program_code = c.program_code;
    progress_file_path();
    EXPECT_EQ(g_progress.path, with_sep(c.expected));
  }
}

// A folder whose name ends in a letter whose second byte is that of a backslash ("表" is
// 95 5C in code page 932) ends in no separator: the progress file goes into it.
TEST(ProgressFilePath, AFolderEndingInALetterOfTwoBytesHoldsTheProgressFile) {
  // The test only applies where the narrow encoding is code page 932.
  if (!testing_support::code_page_applies(932)) GTEST_SKIP() << "a letter of the code page 932";
  const std::string folder = std::string(port::path_sep_text) + "t" + port::utf8_to_narrow("\xE8\xA1\xA8");
  scoped_env a("QLX_PROG_FILE", std::nullopt);
  scoped_env b("QLX_TEMP_DIR", folder);
  g_program_code = "716c78iYr0";
  progress_file_path();
  // A separator is added after the folder name, which shows its last byte was not taken for a
  // trailing separator.
  EXPECT_EQ(g_progress.path, folder + port::path_sep + "qlxprogressiY.log");
}

}  // namespace

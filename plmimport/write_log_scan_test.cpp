/*
 * Checks the write-log scan from its parts up: how one piece moves the section state and error
 * count, which output-data line names the log, then whole scans compared against the exact text of
 * a scratch progress file. The whole-scan cases cover cutting at 255 characters, hiding secrets,
 * XML form, missing files and a log that is the progress file itself.
 */
#include "plmimport/write_log_scan.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "port/files.h"
#include "runtime/progress.h"
#include "tests/support/front_end_tests.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_text_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;

TEST(WriteLogScan, ErrorLinesCountOnlyInsideTheSection) {
  struct piece_case {
    const char* piece;
    bool inside_before;
    bool inside_after;
    int counted;
  };
  // "<E>" counts only up to index 8, so the ninth-character row counts and the tenth does not, and
  // an excused id anywhere excuses the piece. The end marker wins over all else on its piece. A
  // piece that opens the section is examined at once, so "<E> #ERR_LOG_FILE_START" counts, while
  // the marker-first row's tag sits at index 20.
  const piece_case cases[] = {
      {"<E> [0345] bad face\n", true, true, 1},
      {"<E> [0345] bad face\n", false, false, 0},
      {"<E> [0745] excused\n", true, true, 0},
      {"<E> [0704] excused\n", true, true, 0},
      {"<E> [0702] excused\n", true, true, 0},
      {"<E> [0903] excused\n", true, true, 0},
      {"<E> [0067] excused\n", true, true, 0},
      {"<E> [0222] a warning's excuse is none here\n", true, true, 1},
      {"<E> 0704 without brackets\n", true, true, 1},
      {"12345678<E> ninth character\n", true, true, 1},
      {"123456789<E> tenth character\n", true, true, 0},
      {"<W> [0345] warning\n", true, true, 0},
      {"<E> = Error\n", true, true, 0},
      {"<E> Error in CATPdiZEMAProductTranslator::TranslatePartTo3DXml x\n", true, true, 0},
      {"#ERR_LOG_FILE_START <E> late on the marker\n", false, true, 0},
      {"<E> #ERR_LOG_FILE_START\n", false, true, 1},
      {"#ERR_LOG_FILE_END <E> on the marker\n", true, false, 0},
      {"#ERR_LOG_FILE_START #ERR_LOG_FILE_END\n", false, false, 0},
      {"<E> [0745] and [0345]\n", true, true, 0},
  };
  for (const piece_case& c : cases) {
    err_log_section state{c.inside_before, 0};
    examine_log_piece(c.piece, state);
    EXPECT_EQ(state.inside, c.inside_after) << c.piece;
    EXPECT_EQ(state.errors, c.counted) << c.piece;
  }
}

TEST(WriteLogScan, TheLastUsableOutputDataLineNamesTheLog) {
  struct data_case {
    std::string text;
    std::optional<std::string> path;
  };
  const std::string long_path(3000, 'p');
  // The last non-comment line of two or more characters wins. "\r", a tab and "\x01" are trimmed,
  // the byte 0xE9 stays, and a lone "\n" or an unterminated "a" is skipped. The 3000-character
  // path shows that these lines are read whole.
  const data_case cases[] = {
      {"* comment\nfirst.log\nsecond.log\r\n*\n", "second.log"},
      {"last.log\t\x01\n\n", "last.log"},
      {"caf\xe9.log\n", "caf\xe9.log"},
      {"x\n", "x"},
      {"a", std::nullopt},
      {"* only\n*\n", std::nullopt},
      {"", std::nullopt},
      {long_path + "\n", long_path},
  };
  scratch_dir dir;
  for (const data_case& c : cases) {
    write_file(dir.file("data"), c.text);
    port::unique_file f(port::open_file(dir.file("data"), "r"));
    ASSERT_TRUE(f);
    EXPECT_EQ(log_path_of_output_data(f.get()), c.path) << c.text.substr(0, 40);
  }
}

class WriteLogScanRun : public testing_support::progress_file_test {
 protected:
  scoped_env data{"QL_V6_OUTPUT_DATA", dir.file("outdata")};
};

TEST_F(WriteLogScanRun, EveryLineIsCopiedAndCountedErrorsGiveTwo) {
  // The 600-character line plus its line end is 601 characters, cut into 255, 255 and 91. Only the
  // first piece starts with "<E>", so there is one error and a result of 2. The empty hidden text
  // hides nothing, and "TICKET-9" shows as eight asterisks.
  const std::string long_line = "<E> " + std::string(596, 'x');
  write_file(dir.file("batch.log"), "before\n#ERR_LOG_FILE_START\n" + long_line + "\n#ERR_LOG_FILE_END\nTICKET-9 after\n");
  write_file(dir.file("outdata"), dir.file("batch.log") + "\n");
  EXPECT_EQ(scan_write_log({"TICKET-9", ""}), 2);
  EXPECT_EQ(g_completion.write_status, 1);
  EXPECT_FALSE(port::path_exists(dir.file("outdata")));
  EXPECT_TRUE(port::path_exists(dir.file("batch.log")));
  EXPECT_EQ(log(), "V6 write log file name is " + dir.file("batch.log") + "\nbefore\n#ERR_LOG_FILE_START\n" +
                       long_line.substr(0, 255) + "\n" + long_line.substr(255, 255) + "\n" + long_line.substr(510) +
                       "\n#ERR_LOG_FILE_END\n******** after\n");
}

TEST_F(WriteLogScanRun, SecretsAreHiddenAsInTheWholeLineInThePiecesAsRead) {
  // A ticket longer than a piece, and a root URI that straddles the first cut: the pieces
  // are cut where the log's own text puts the edges, and a secret shows as a mark in the
  // piece where it begins (the pieces of its rest are empty).
  const std::string ticket = "T" + std::string(238, 'k') + "T";
  const std::string uri = "https://" + std::string(290, 'u') + ".com/";
  // The prefix fills 253 characters, so the cut at 255 falls two characters into the 303-character
  // URI. The 810-character line gives pieces at 0, 255, 510 and 765: the URI begins in the first,
  // the 240-character ticket in the third, and the second and fourth are empty. The doubled ticket
  // line holds both beginnings in its first piece.
  const std::string line = "Connected to " + std::string(240, '.') + uri + " with ticket " + ticket;
  write_file(dir.file("batch.log"), line + "\n" + ticket + ticket + "\n");
  write_file(dir.file("outdata"), dir.file("batch.log") + "\n");
  EXPECT_EQ(scan_write_log({uri, ticket}), 0);
  EXPECT_EQ(log(), "V6 write log file name is " + dir.file("batch.log") + "\nConnected to " + std::string(240, '.') +
                       "********\n\n with ticket ********\n\n****************\n\n");
}

// A secret that is part of a marker or of an error line hides it in the copy only: the
// section and its errors are found in the log's own text, and a mark that is longer or
// shorter than what it hides moves no text across the edge of a piece.
TEST_F(WriteLogScanRun, SecretsChangeNeitherTheSectionNorTheCount) {
  const std::string ticket = "T" + std::string(40, 'k');
  // The 291-character line's first piece ends 11 characters into the ticket, so "[0745]" falls in
  // the second piece and does not excuse the first. With "<E> FILE" that makes two errors, and
  // "<E> after" lies outside the section.
  const std::string long_line = "<E> " + std::string(240, 'x') + ticket + "[0745]";
  write_file(dir.file("batch.log"), "#ERR_LOG_FILE_START\n<E> FILE\n" + long_line + "\n#ERR_LOG_FILE_END\n<E> after\n");
  write_file(dir.file("outdata"), dir.file("batch.log") + "\n");
  EXPECT_EQ(scan_write_log({"FILE", ticket}), 2);
  EXPECT_EQ(log(), "V6 write log file name is " + dir.file("batch.log") + "\n#ERR_LOG_********_START\n<E> ********\n<E> " +
                       std::string(240, 'x') + "********\n[0745]\n#ERR_LOG_********_END\n<E> after\n");
}

TEST_F(WriteLogScanRun, InXmlFormTheCopyOpensTheHeaderSection) {
  reopen_as_xml();
  msg_info("before the scan\n");
  write_file(dir.file("batch.log"), "a <b> & c\n");
  write_file(dir.file("outdata"), dir.file("batch.log") + "\n");
  EXPECT_EQ(scan_write_log({}), 0);
  EXPECT_EQ(g_progress.xml_section, xml_section_header);
  // In XML form the lines logged before the scan, the log-name line included, are absent. The
  // copied line appears once the header section is set, with "<", ">" and "&" escaped.
  EXPECT_EQ(log(), "<?xml version=\"1.0\" ?>\n<ql_progress>\n<ql_info> a &lt;b&gt; &amp; c </ql_info>\n");
}

// Each missing piece returns 0, leaves write_status at 0 and logs its own line. The output-data
// file is deleted even when it names no log, and a directory at the log path is told as
// unreadable, not missing.
TEST_F(WriteLogScanRun, MissingPiecesAreToldAndChangeNoCode) {
  {
    scoped_env unset("QL_V6_OUTPUT_DATA", std::nullopt);
    EXPECT_EQ(scan_write_log({}), 0);
  }
  EXPECT_EQ(scan_write_log({}), 0);  // no output-data file
  write_file(dir.file("outdata"), "* nothing\n");
  EXPECT_EQ(scan_write_log({}), 0);
  EXPECT_FALSE(port::path_exists(dir.file("outdata")));
  write_file(dir.file("outdata"), dir.file("missing.log") + "\n");
  EXPECT_EQ(scan_write_log({}), 0);
  ASSERT_TRUE(port::make_directory(dir.file("folder.log")));
  write_file(dir.file("outdata"), dir.file("folder.log") + "\n");
  EXPECT_EQ(scan_write_log({}), 0);
  EXPECT_EQ(g_completion.write_status, 0);
  EXPECT_EQ(log(), "QL_V6_OUTPUT_DATA was UNSET\n"
                   "Warning - output data file " + dir.file("outdata") + " not found\n"
                   "Warning - output data file " + dir.file("outdata") + " names no write log\n"
                   "V6 write log file name is " + dir.file("missing.log") + "\n"
                   "Warning - V6 write log file " + dir.file("missing.log") + " not found\n"
                   "V6 write log file name is " + dir.file("folder.log") + "\n"
                   "Warning - V6 write log file " + dir.file("folder.log") + " could not be read\n");
}

// The scan appends what it reads to the progress file: a log that is that file, by any
// spelling or link, would be read for ever.
TEST_F(WriteLogScanRun, ALogThatIsTheProgressFileIsRefused) {
  const std::string sep(1, port::path_sep);
  ASSERT_TRUE(port::make_directory(dir.file("sub")));
  std::filesystem::create_hard_link(g_progress.path, dir.file("linked.log"));
  for (bool xml : {false, true}) {
    if (xml) reopen_as_xml();
    // The same file by its own path, by a path through sub and back up, and by a hard link, each
    // refused by file identity in both plain and XML form.
    for (const std::string& name : {g_progress.path, dir.file("sub") + sep + ".." + sep + "p.log",
                                    dir.file("linked.log")}) {
      SCOPED_TRACE(name);
      // A countable error line sits in the progress file before each scan, so reading that file
      // would set write_status to 1.
      msg_error("<E> [0345] an error line of the run\n");
      write_file(dir.file("outdata"), name + "\n");
      EXPECT_EQ(scan_write_log({}), 0);
      EXPECT_EQ(g_completion.write_status, 0);
      EXPECT_FALSE(port::path_exists(dir.file("outdata")));
    }
    const std::string text = read_text_file(g_progress.path).value_or("");
    const std::string refused = xml ? "<ql_error> V6 write log file " + g_progress.path +
                                          " is the progress file - not read </ql_error>\n"
                                    : "Error - V6 write log file " + g_progress.path +
                                          " is the progress file - not read\n";
    EXPECT_NE(text.find(refused), std::string::npos) << text;
    // Staying under 4096 bytes shows that no copy loop ran.
    EXPECT_LT(text.size(), 4096u);
  }
}

TEST_F(WriteLogScanRun, ALogPathWithAnAccentedLetterIsOpened) {
  const std::string path = dir.file("journal_\xe9t\xe9.log");
  write_file(path, "#ERR_LOG_FILE_START\n<E> [0345] x\n#ERR_LOG_FILE_END\n");
  // The trailing "\x01" is trimmed but the accented bytes of the name stay, so the log opens and
  // its one error gives 2.
  write_file(dir.file("outdata"), path + "\x01\n");
  EXPECT_EQ(scan_write_log({}), 2);
}

}  // namespace

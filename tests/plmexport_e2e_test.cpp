// End-to-end runs of plmexport: the program is started as its callers start it, and its
// console, progress file, confirm file and exit code are compared with the texts that
// administrators' tools parse.
#include <gtest/gtest.h>

#include "port/files.h"
#include "port/path.h"
#include "port/unicode_process.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::normalise_run_text;
using testing_support::read_text_file;
using testing_support::run_program;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::sibling_program;

// Each test runs plmexport with the progress file, TEMP and HOME pointed into a scratch folder,
// and QL_INST pointed at a path where no installation stands.
class PlmexportRun : public ::testing::Test {
 protected:
  // QL_ZEMA_LOG_PROCESS_FILE and QL_CFILE are given std::nullopt, so no rules file or
  // configuration file named in the caller's environment enters the run.
  PlmexportRun()
      : prog_file("QLX_PROG_FILE", dir.file("progress.log")),
        temp("TEMP", dir.path()),
        inst("QL_INST", dir.file("no_inst")),
        rules("QL_ZEMA_LOG_PROCESS_FILE", std::nullopt),
        cfile("QL_CFILE", std::nullopt),
        home("HOME", dir.path()) {}

  testing_support::run_result run(std::vector<std::string> args) {
    // The program's path goes first, as argv[0], so tests pass only the words after it.
    args.insert(args.begin(), sibling_program("plmexport"));
    return run_program(args);
  }
  std::string progress() { return normalise_run_text(read_text_file(dir.file("progress.log")).value_or("<none>")); }

  // Members are built in declaration order, and dir is declared before the scoped_env members. So
  // dir.path() and dir.file() already name the folder when the constructor's initialisers use
  // them; moving dir below them would hand them an unbuilt object.
  scratch_dir dir;
  scoped_env prog_file, temp, inst, rules, cfile, home;
};

// The closing box of a run that ends with errors, which ends both the console and the progress
// file; its time is compared in the normalised <time> form.
const std::string completion_box_errors =
    "\n"
    "  *********************************************\n"
    "  * Catia6 (3DEXPERIENCE) - JT                *\n"
    "  *                                           *\n"
    "  * Translation Completed - With Errors       *\n"
    "  *                                           *\n"
    "  * Processing Time in seconds:<time>         *\n"
    "  *********************************************\n";

// The banner that both the console and the text-form progress file begin with: the connection
// file, the output and the progress file, each as the run was given them.
std::string banner(const std::string& xml, const std::string& out, const std::string& progress) {
  return "\n"
         "  *********************************************\n"
         "  * PLM batch translators - CAD data exchange *\n"
         "  * Catia6 - JT Travolex Version 27.0.001     *\n"
         "  *********************************************\n"
         "\n"
         "  <date>\n"
         " \n"
         "  Input \n"
         "    Catia6        : " + xml + "\n"
         "    JT File       : " + out + "\n"
         "    Progress File : " + progress + "\n"
         " \n";
}

// Two words after the program are too few. plmexport prints only its usage and exits with 1 before
// it opens the progress file, so the file named by QLX_PROG_FILE never appears.
TEST_F(PlmexportRun, FewerThanFourArgumentsPrintTheUsageAndCreateNoProgressFile) {
  auto r = run({"a.xml", "-o"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.console,
            "  Usage - plmexport <xml_file> -o <output file> [options] \n"
            "  e.g. plmexport C:\\TEMP\\sample.xml -o C:\\TEMP\\out.jt\n"
            "\nCompleted with read errors\n");
  EXPECT_FALSE(port::path_exists(dir.file("progress.log")));
}

TEST_F(PlmexportRun, AnUnwritableProgressFileEndsWithCodeTwoAndConfirmCodeTen) {
  // A progress file inside a folder that does not exist cannot be opened, whatever the
  // permissions.
  const std::string bad = dir.file("missing_dir") + port::path_sep + "p.log";
  // This scoped_env replaces the fixture's QLX_PROG_FILE for this test alone.
  scoped_env p("QLX_PROG_FILE", bad);
  auto r = run({"a.xml", "-o", dir.file("out.jt"), "confirm", "4"});
  // With "confirm" "4" the confirm file is ql_confirm4 in the scratch folder. It takes code 10
  // while the run's exit code is 2.
  EXPECT_EQ(read_text_file(dir.file("ql_confirm4")), "10\n");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.console,
            "Failed To Open New Progress File\n"
            "Check permissions on file [" + bad + "]\n"
            "\nCompleted with write errors\n");
}

// QL_INST names a folder that does not exist, so neither the read script nor the JT template is
// found. The run ends with code 5 and leaves no output file.
TEST_F(PlmexportRun, AMissingReadScriptEndsWithCodeFiveAndTheFullReport) {
  const std::string out = dir.file("out.jt");
  auto r = run({"conn.xml", "-o", out});
  EXPECT_EQ(r.exit_code, 5);
  const std::string progress_path = dir.file("progress.log");
  const std::string template_missing = "JT Template file " + dir.file("no_inst") + port::path_sep + "data" +
                                       port::path_sep + "jt" + port::path_sep + "template.jt was not found\n";
  // The console gets the banner, the template line, the completion message and the box, but not
  // the options table or the read leg's lines that the progress file holds.
  EXPECT_EQ(normalise_run_text(r.console),
            banner("conn.xml", out, progress_path) + template_missing +
                "\nCatia6 Read Commmand Script Missing - program terminating\n" + completion_box_errors);
  // The options table's rows come from the program's defaults, so the progress file is judged only
  // by its head, up to the table's header, and by its tail, from the table's closing rule on.
  const std::string head = banner("conn.xml", out, progress_path) +
                           "\n"
                           "  System Information   : Windows\n"
                           "\n"
                           "+-----------------------------------------------------------------------+\n"
                           "|     Print of Selected and Default Options                             |\n"
                           "+-----------------------------------------------------------------------+\n"
                           "| Option        | Value              | Description                      |\n"
                           "+---------------+--------------------+----------------------------------+\n";
  const std::string tail = "+---------------+--------------------+----------------------------------+\n\n"
                           "Input XML [conn.xml]\n"
                           "Failed to find V6 Script - try setting V6_JT_3DEXR_LXF_CMD_NAME\n"
                           "3DExperience read Failed\n" +
                           template_missing +
                           "\nCatia6 Read Commmand Script Missing - program terminating\n"
                           "3DExperience->JT returning completion code 5\n" +
                           completion_box_errors;
  const std::string text = progress();
  EXPECT_EQ(text.substr(0, head.size()), head);
  // Checked first because with a shorter text the start given to substr below would wrap around to
  // a huge value, and substr would throw instead of failing the test.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_FALSE(port::path_exists(out));
}

// Two runs with the same confirm number show that the confirm file is appended to, one line per
// run, and not written anew.
TEST_F(PlmexportRun, EachRunWithAConfirmNumberAppendsOneLine) {
  for (int i = 0; i < 2; ++i) {
    auto r = run({"conn.xml", "-o", dir.file("out.jt"), "confirm", "3"});
    EXPECT_EQ(r.exit_code, 5);
  }
  // The read script is missing: the options, connection or script failed (read status -998).
  EXPECT_EQ(read_text_file(dir.file("ql_confirm3")), "13\n13\n");
}

// An output name holding '&', '<' and '>' shows that the footer's Name attribute escapes each of
// them.
TEST_F(PlmexportRun, XmlFormEndsWithTheFooterAndOneClosingTag) {
  const std::string out = dir.file("out & <more>.jt");
  auto r = run({"conn.xml", "-o", out, "progress_xml"});
  EXPECT_EQ(r.exit_code, 5);
  const std::string text = progress();
  // The 37 characters are the XML declaration line (23 with its line end) and the root's opening
  // tag line (14).
  EXPECT_EQ(text.substr(0, 37), "<?xml version=\"1.0\" ?>\n<ql_progress>\n");
  const std::string tail =
      "</ql_options>\n"
      "<ql_error> Failed to find V6 Script - try setting V6_JT_3DEXR_LXF_CMD_NAME </ql_error>\n"
      "<ql_blank> JT Template file " + dir.file("no_inst") + port::path_sep + "data" + port::path_sep + "jt" +
      port::path_sep + "template.jt was not found </ql_blank>\n"
      "\nCatia6 Read Commmand Script Missing - program terminating\n"
      "<ql_blank> 3DExperience-&gt;JT returning completion code 5 </ql_blank>\n"
      "<ql_info>Processing Time in seconds:<time></ql_info>\n"
      "<ql_foot Output_type=\"JT\" Version=\"27.0.001\" \n"
      "  Name=\"" + dir.file("out &amp; &lt;more&gt;.jt") + "\"\n"
      "  Message=\"Incomplete file created\"/>\n"
      "</ql_progress>\n";
  // Info lines are written only inside a section; outside the sections nothing else.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  // "</ql_progress>\n" is 15 characters long. Its first occurrence standing at the text's size
  // minus 15 proves that the root is closed exactly once, on the last line.
  EXPECT_EQ(text.find("</ql_progress>"), text.size() - 15);
  EXPECT_NE(text.find("<ql_header Translator=\"Catia6 - JT Travolex Version 27.0.001\" Time=\"<date>\">\n"),
            std::string::npos);
  EXPECT_NE(text.find("<ql_options Description=\"Print of Selected and Default Options\">\n"), std::string::npos);
}

// With classify, header and option lines carry the HDR and OPTS prefixes. Both the output name and
// the mask value hold '&', '<' and '>' to show that each kind of line escapes them.
TEST_F(PlmexportRun, XmlFormWithClassifyEscapesTheOptionAndHeaderLines) {
  const std::string out = dir.file("a&b<c>.jt");
  auto r = run({"conn.xml", "-o", out, "progress_xml", "classify", "mask", "m&<x>.msk"});
  EXPECT_EQ(r.exit_code, 5);
  const std::string text = progress();
  EXPECT_NE(text.find("HDR :     JT File       : " + dir.file("a&amp;b&lt;c&gt;.jt") + "\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("OPTS : | mask          | m&amp;&lt;x&gt;.msk "), std::string::npos) << text;
  // Neither raw spelling may stand anywhere in the file, so no line leaves them unescaped.
  EXPECT_EQ(text.find("a&b<c>"), std::string::npos) << text;
  EXPECT_EQ(text.find("m&<x>"), std::string::npos) << text;
}

// A temporary folder whose name ends in a letter with the trail byte of '\' (表 in 932),
// named by TEMP or QLX_TEMP_DIR as a caller types it: the default progress file goes into
// it, never beside it under a name glued to the folder's.
class CodePagesPlmexportRun : public PlmexportRun {};

TEST_F(CodePagesPlmexportRun, TheDefaultProgressFileGoesIntoATempFolderEndingInATrailByte) {
  // The trail-byte letter exists only under code page 932, so the case is skipped on other code
  // pages.
  if (!testing_support::code_page_applies(932)) GTEST_SKIP() << "a case of the code page 932";
  for (const std::string variable : {"TEMP", "QLX_TEMP_DIR"}) {
    SCOPED_TRACE(variable);
    // typed_in_folder gives the folder's name as the caller types it (typed) and as the program
    // reads it (read). The folder is made under its read name.
    const testing_support::typed_name temp = testing_support::typed_in_folder(dir.path(), variable + "表");
    ASSERT_TRUE(port::make_directory(temp.read));
    // QLX_PROG_FILE is given std::nullopt so that plmexport falls back to its default progress
    // file in the temporary folder.
    scoped_env no_progress_file("QLX_PROG_FILE", std::nullopt);
    // scoped_env clears the variable for this pass; set_unicode_env then gives it the name as
    // typed, which a narrow string cannot carry.
    scoped_env named(variable, std::nullopt);
    port::set_unicode_env(variable, temp.typed);
    // The expected default file stands inside the folder, after a separator. The name checked as
    // absent below is the same file name glued onto the folder's name without one.
    const std::string progress = temp.read + port::path_sep + "qlxprogressYi.log";
    // missing.xml does not exist and QL_INST names no installation, so the run ends with code 5
    // after the banner has named the progress file.
    auto r = run({dir.file("missing.xml"), "-o", dir.file("out.jt")});
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_NE(normalise_run_text(r.console).find(banner(dir.file("missing.xml"), dir.file("out.jt"), progress)),
              std::string::npos)
        << r.console;
    EXPECT_TRUE(port::path_exists(progress));
    EXPECT_FALSE(port::path_exists(temp.read + "qlxprogressYi.log"));
  }
}

}  // namespace

// End-to-end runs of caaimport: the program converts a JT file through the JT input
// document and the factory's output document, whose stand-ins are steered per case. Each
// case is judged by what a caller sees: the exit code, the console, the run log, the
// progress, summary and confirm files, the 3DXML file, the document calls in order and
// the conversion options the output document was given.
#include <gtest/gtest.h>

#include <filesystem>

#include "port/code_page.h"
#include "port/files.h"
#include "port/path.h"
#include "port/device_nodes.h"
#include "port/system.h"
#include "tests/support/caa_run.h"
#include "tests/support/e2e_support.h"

namespace {

using testing_support::caa_run;
using testing_support::env_settings;
using testing_support::has_line_starting;
using testing_support::missing_in_order;
using testing_support::normalise_run_text;
using testing_support::text_lines;
using testing_support::xml_hostile_name_piece;

struct import_case {
  const char* name;
  std::string input_name = "part.jt";
  text_lines words = {"-i", "{in}", "-o3dxml", "{out}", "confirm", "2"};
  env_settings env = {};
  int exit_code;
  std::optional<std::string> confirm = std::nullopt;  ///< the confirm file's line
  text_lines log = {};       ///< lines of the run log, in this order
  text_lines console = {};   ///< console lines, in this order
  text_lines calls = {};     ///< document calls, in this order
  text_lines no_calls = {};  ///< calls that must not happen (by their beginning)
  std::optional<text_lines> options = std::nullopt;  ///< every option the output document got
  text_lines summary = {};   ///< summary lines, in this order
  text_lines progress = {};  ///< progress lines, in this order
  bool output_written = false;  ///< the 3DXML file is written
  std::string progress_file = "{rep}{sep}part.log";
  std::string summary_file = {};  ///< where the summary is; empty: the progress file's name and ".summary"
  bool progress_written = true;  ///< the progress file is written
  std::string err_file = "{rep}{sep}part.err";
  std::optional<std::string> report_file = std::nullopt;  ///< the batch report file, when there is one
  std::vector<std::pair<std::string, std::string>> earlier_files = {};  ///< left by an earlier run
  std::vector<std::pair<std::string, std::string>> hard_links = {};     ///< links made before the run, and their files
  std::vector<std::pair<std::string, std::string>> symbolic_links = {};
  std::vector<std::pair<std::string, std::string>> files_after = {};    ///< files and their bytes after the run
  text_lines full_devices = {};  ///< full devices made before the run (the case exists only where they can be)
  text_lines files_gone = {};    ///< files that do not exist after the run
  std::string output_name = "out.3dxml";
  text_lines folders = {};       ///< folders made before the run
  /// On Windows the ANSI code page the case is for (0: every one). The names and texts of
  /// such a case are in UTF-8, as a caller types them; elsewhere its letters are UTF-8.
  unsigned code_page = 0;
};

// A case of a code page as the program reads it: its names and texts in the narrow
// encoding. Its words and variables stay as the caller typed them.
import_case as_read(import_case c) {
  const auto read = [](std::string& text) { text = port::utf8_to_narrow(text); };
  for (std::string* text : {&c.input_name, &c.output_name, &c.progress_file, &c.err_file}) read(*text);
  for (text_lines* texts : {&c.log, &c.console, &c.calls, &c.no_calls, &c.summary, &c.progress, &c.folders, &c.files_gone})
    for (std::string& text : *texts) read(text);
  if (c.confirm) read(*c.confirm);
  for (auto* files : {&c.earlier_files, &c.files_after, &c.hard_links, &c.symbolic_links})
    for (auto& [name, other] : *files) read(name), read(other);
  return c;
}

// The confirm file of the cases, in the scratch folder's TEMP folder.
const std::string confirm_name = std::string("tmp") + port::path_sep_text + "ql_confirm2";

const std::string long_line(2500, 'x');
// An e with acute accent in the platform's narrow character set, and in UTF-8 (every XML
// progress file, on both builds).
const std::string e_acute = port::path_sep == '\\' ? "\xE9" : "\xC3\xA9";
const std::string e_acute_xml = "\xC3\xA9";
// Two letters of code page 1252 whose bytes are a letter of UTF-8 ("Ã©" and "é"), and what
// the XML progress file shows of them: "Ã©" on Windows, "é" where the narrow set is UTF-8.
const std::string utf8_look_alike = "\xC3\xA9";
const std::string utf8_look_alike_xml = port::path_sep == '\\' ? "\xC3\x83\xC2\xA9" : "\xC3\xA9";
// A batch report with a long line, a zero byte, a line that merely holds header markup,
// a header row and a non-ASCII line.
const std::string batch_report = "Result|a|b|0|c\n" + long_line + "\n" + std::string("x\0y after the zero\n", 19) +
                                 "<I> <ql_head> fake </ql_head><ql_error> injected </ql_error>\n"
                                 "<I> <ql_head> Report </ql_head>\n"
                                 "caf\xC3\xA9\n";

std::string stat(int status, const std::string& message) {
  return "STAT Error Code = " + std::to_string(status) + "; \"" + message + "\"";
}

const text_lines default_options = {
    "v5.option ZEMA_JT_BREP_QUERIED=True",     "v5.option Geometry_type=Tessellated_From_Exact",
    "v5.option Output_data_format=3dxml",      "v5.option SURFACEDISTANCETOLERANCE=0.1",
    "v5.option SURFACEANGULARTOLERANCE=0.5",   "v5.option 3DXML_MODE=True",
    "v5.option Generated_data_directory={tmp}", "v5.option read_brep_pref=True",
    "v5.option Coordsys_in_tess_mode=True",    "v5.option Convert_axis_system=True",
    "v5.option show_axis_system_off=True",     "v5.option single_file=True"};

const text_lines all_calls = {"jt.create",
                              "jt.SetOption QL_V6_EXECUTABLE_MODE=True",
                              "factory.create TessaryProductStructure",
                              "jt.SetLogError",
                              "jt.Open {in}",
                              "v5.SetLogError",
                              "v5.Initialize",
                              "v5.SetConversionOptions",
                              "v5.Import",
                              "v5.Save {out}",
                              "jt.GetDescription",
                              "v5.CloseProgressFile",
                              "jt.Close"};

// A run whose batch report gives the degenerate count `count`: a degenerated body.
import_case degenerate_count(const char* name, const std::string& count) {
  return {.name = name,
          .exit_code = 21,
          .confirm = "2,{out}",
          .summary = {stat(21, "Write error, Degenerated Body created due to failed face write")},
          .output_written = true,
          .report_file = "Result|a|b|0|c|d|" + count + "|e\n"};
}

// An input named "part <letters>.jt" (`letters` in the narrow character set) read with an
// XML read log: the letters reach the XML progress file once, as `shown` (UTF-8), from the
// reading side's log and from the run log.
import_case letters_of_every_log(const char* name, const std::string& letters, const std::string& shown) {
  return {.name = name,
          .input_name = "part " + letters + ".jt",
          .env = {{"QL_SIM_READ_LOG", "xml"}},
          .exit_code = 0,
          .confirm = "0,{out}",
          .progress = {"<?xml version=\"1.0\" ?>", "<ql_progress>", "<ql_info> *** READ LEG START *** </ql_info>",
                       "<ql_info> Reading JT data from {dir}{sep}part " + shown + ".jt </ql_info>",
                       "<ql_info> *** ZEMA ERR LOG START *** </ql_info>",
                       "<ql_info>  Input: {dir}{sep}part " + shown + ".jt<any>", "</ql_progress>"},
          .output_written = true,
          .progress_file = "{rep}{sep}part " + letters + ".log",
          .err_file = "{rep}{sep}part " + letters + ".err"};
}

const import_case cases[] = {
    {.name = "Converts",
     .exit_code = 0,
     .confirm = "0,{out}",
     .log = {"{rep}{sep}part.err", " Input: {in}", "<I>   Input File  : {in}", "<I>   Output File : {out}",
             "<I> JT document {in} imported"},
     .calls = all_calls,
     .options = default_options,
     .summary = {"INFO  Start Time was <date>", "INFO  Input File  : {in}", "INFO  Output File : {out}",
                 stat(0, "Successful Completion")},
     .progress = {"#JT_ZEMA_SERVER_LOG_FILE_START", "Reading JT data from {in}", "#JT_ZEMA_SERVER_LOG_FILE_END",
                  "#ERR_LOG_FILE_START", "#ERR_LOG_FILE_END", "#SUMMARY_FILE_START"},
     .output_written = true},
    {.name = "WordsChangeTheOptions",
     .words = {"{in}", "{out}", "fine_tristrips", "debug", "pmi_color", "red", "read_pmi", "extra",
               "progress_file", "{dir}{sep}p.log"},
     .exit_code = 0,
     .log = {"<I>   Debug Level is set to 1 by debug command line option", "<I>   Input: argument[ 4] : debug",
             "<I>   Progress File : {dir}{sep}p.log (Copy of CATReport file)"},
     .calls = {"v5.SetConversionOptions", "v5.env QLX_PROG_FILE={dir}{sep}p.log", "v5.env QL_DEBUG=1"},
     .options = text_lines{"v5.option ZEMA_JT_BREP_QUERIED=True", "v5.option Geometry_type=Tessellated",
                           "v5.option Output_data_format=3dxml", "v5.option SURFACEDISTANCETOLERANCE=0.1",
                           "v5.option SURFACEANGULARTOLERANCE=0.5", "v5.option 3DXML_MODE=True",
                           "v5.option Generated_data_directory={tmp}", "v5.option 3D_annotations=True",
                           "v5.option fine_tristrips=True", "v5.option Coordsys_in_tess_mode=True",
                           "v5.option Convert_axis_system=True", "v5.option show_axis_system_off=True",
                           "v5.option pmi_color=red", "v5.option single_file=True", "v5.option argv1={in}",
                           "v5.option argv2={out}", "v5.option argv4=debug", "v5.option argv8=extra"},
     .output_written = true,
     .progress_file = "{dir}{sep}p.log"},
    {.name = "NoInput",
     .words = {"-o3dxml", "{out}", "confirm", "2"},
     .exit_code = 1,
     .confirm = "13,{out}",
     .log = {"<E> Usage: <program> -i <filename> was not defined"},
     .console = {"Usage: <program> -i <filename> was not defined"},
     .no_calls = {"jt.create"},
     .summary = {stat(1, "Invalid Input Arguments")},
     .progress_file = "{rep}{sep}.log",
     .err_file = "{rep}{sep}.err"},
    {.name = "AMissingInputAndNoOutputGiveBothMessages",
     .words = {"-i", "{dir}{sep}gone.jt", "confirm", "2"},
     .exit_code = 1,
     .confirm = "13",
     .log = {"<E>   Non existent Input File  : {dir}{sep}gone.jt",
             "<E> Usage: <program> -o3dxml <outputFileName> was not defined"},
     .console = {"<E>  Non existent Input File  : {dir}{sep}gone.jt",
                 "<E> Usage: <program> -o3dxml <outputFileName> was not defined"},
     .no_calls = {"jt.create"},
     .progress_file = "{rep}{sep}gone.log",
     .err_file = "{rep}{sep}gone.err"},
    {.name = "AnOutputEqualToTheInputIsRefused",
     .words = {"{in}", "-o", "{in}", "confirm", "2"},
     .exit_code = 1,
     .confirm = "13,{in}",
     .log = {"<E>   Output File is the Input File : {in}"},
     .console = {"<E>  Output File is the Input File : {in}"},
     .no_calls = {"jt.create"}},
    {.name = "AValueKeywordStandingLastIsIgnored",
     .words = {"{in}", "{out}", "-i"},
     .exit_code = 0,
     .output_written = true},
    {.name = "NoInputDocument",
     .env = {{"QL_SIM_CAA_FAIL", "jt.create"}},
     .exit_code = 2,
     .confirm = "22,{out}",
     .no_calls = {"factory.create", "jt.Open"},
     .summary = {stat(2, "Failed Creating Input Class")}},
    {.name = "TheFactoryFails",
     .env = {{"QL_SIM_CAA_FAIL", "factory.create"}},
     .exit_code = 3,
     .confirm = "14,{out}",
     .calls = {"jt.SetOption QL_V6_EXECUTABLE_MODE=True", "factory.create TessaryProductStructure"},
     .no_calls = {"jt.Open", "jt.Close"},
     .summary = {stat(3, "Failed Creating TessaryProductStructure")}},
    {.name = "TheFactoryGivesANullHandle",
     .env = {{"QL_SIM_CAA_FAIL", "factory.null"}},
     .exit_code = 3,
     .confirm = "14,{out}"},
    {.name = "TheInputCannotBeOpened",
     .env = {{"QL_SIM_CAA_FAIL", "jt.Open"}},
     .exit_code = 5,
     .confirm = "22,{out}",
     .no_calls = {"v5.Initialize", "jt.Close"},
     .summary = {stat(5, "Failed During Initialization of Input Document")}},
    {.name = "TheOutputCannotBeInitialised",
     .env = {{"QL_SIM_CAA_FAIL", "v5.Initialize"}},
     .exit_code = 6,
     .confirm = "22,{out}",
     .no_calls = {"v5.SetConversionOptions"},
     .summary = {stat(6, "Failed During Initialization of Output Document")}},
    {.name = "TheImportFails",
     .env = {{"QL_SIM_CAA_FAIL", "v5.Import"}},
     .exit_code = 8,
     .confirm = "14,{out}",
     .calls = {"v5.Import", "jt.GetDescription"},
     .no_calls = {"v5.Save", "jt.Close"},
     .summary = {stat(8, "Failed During Import")},
     .progress = {"#JT_ZEMA_SERVER_LOG_FILE_START"}},
    {.name = "TheSaveFails",
     .env = {{"QL_SIM_CAA_FAIL", "v5.Save"}},
     .exit_code = 9,
     .confirm = "14,{out}",
     .calls = {"v5.Save {out}", "jt.GetDescription"},
     .no_calls = {"v5.CloseProgressFile"},
     .summary = {stat(9, "Failed Saving 3DXML Output")}},
    // A run that ends early leaves no document at the output path, an earlier run's included.
    {.name = "TheSaveFailsWithADocumentOfAnEarlierRun",
     .env = {{"QL_SIM_CAA_FAIL", "v5.Save"}},
     .exit_code = 9,
     .confirm = "14,{out}",
     .log = {"<I> Delete {out}"},
     .summary = {stat(9, "Failed Saving 3DXML Output")},
     .earlier_files = {{"{out}", "3DXML of an earlier run\n"}},
     .files_gone = {"{out}"}},
    // Behind a link the caller made at the output's name, the file it reaches is the
    // document: the earlier run's goes, and the link stays.
    {.name = "TheSaveFailsWithADocumentOfAnEarlierRunBehindAnOutputLink",
     .env = {{"QL_SIM_CAA_FAIL", "v5.Save"}},
     .exit_code = 9,
     .confirm = "14,{out}",
     .log = {"<I> Delete {out}"},
     .summary = {stat(9, "Failed Saving 3DXML Output")},
     .earlier_files = {{"{dir}{sep}reached.3dxml", "3DXML of an earlier run\n"}},
     .symbolic_links = {{"{out}", "{dir}{sep}reached.3dxml"}},
     .files_gone = {"{dir}{sep}reached.3dxml"}},
    // A save that wrote part of a document and then failed leaves no part of it: behind an
    // output link, the file the link reaches holds none, and the link stays.
    {.name = "ASaveThatFailsAfterAPartialWriteLeavesNoDocument",
     .env = {{"QL_SIM_CAA_FAIL", "v5.SavePartial"}},
     .exit_code = 9,
     .confirm = "14,{out}",
     .calls = {"v5.Save {out}", "jt.GetDescription"},
     .no_calls = {"v5.CloseProgressFile"},
     .summary = {stat(9, "Failed Saving 3DXML Output")},
     .files_gone = {"{out}"}},
    {.name = "ASaveThatFailsAfterAPartialWriteBehindAnOutputLinkLeavesNoDocument",
     .env = {{"QL_SIM_CAA_FAIL", "v5.SavePartial"}},
     .exit_code = 9,
     .confirm = "14,{out}",
     .summary = {stat(9, "Failed Saving 3DXML Output")},
     .earlier_files = {{"{dir}{sep}reached.3dxml", "3DXML of an earlier run\n"}},
     .symbolic_links = {{"{out}", "{dir}{sep}reached.3dxml"}},
     .files_gone = {"{dir}{sep}reached.3dxml"}},
    // A save that answers success with a file of 0 bytes saved no document.
    {.name = "ASaveThatWritesNothingIsAFailedSave",
     .env = {{"QL_SIM_CAA_FAIL", "v5.SaveEmpty"}},
     .exit_code = 9,
     .confirm = "14,{out}",
     .summary = {stat(9, "Failed Saving 3DXML Output")},
     .files_gone = {"{out}"}},
    {.name = "NoInputDocumentLeavesNoDocumentOfAnEarlierRun",
     .env = {{"QL_SIM_CAA_FAIL", "jt.create"}},
     .exit_code = 2,
     .confirm = "22,{out}",
     .log = {"<I> Delete {out}"},
     .earlier_files = {{"{out}", "3DXML of an earlier run\n"}},
     .files_gone = {"{out}"}},
    {.name = "AFailedImportLeavesNoDocumentOfAnEarlierRun",
     .env = {{"QL_SIM_CAA_FAIL", "v5.Import"}},
     .exit_code = 8,
     .confirm = "14,{out}",
     .log = {"<I> Delete {out}"},
     .earlier_files = {{"{out}", "3DXML of an earlier run\n"}},
     .files_gone = {"{out}"}},
    // The run goes on; its error lines then count as errors of the run.
    {.name = "FailedLogHandOversAndOptionsDoNotStopTheRun",
     .env = {{"QL_SIM_CAA_FAIL", "jt.SetLogError,v5.SetLogError,v5.SetConversionOptions"}},
     .exit_code = 12,
     .confirm = "2,{out}",
     .log = {"<E> Could not SetLogError() on input document", "<E> Could not SetLogError() on output document",
             "<E> Error: Failed setting conversion options on the output document",
             "<I> Option[1] ZEMA_JT_BREP_QUERIED = True", "<I> Option[12] single_file = True"},
     .calls = all_calls,
     .summary = {"INFO    Errors Occurred while Writing 3DXML data", stat(12, "Completed with Errors")},
     .output_written = true},
    // A failed description query hides the reading side's log: an error of the run.
    {.name = "AFailedDescriptionQueryIsAnError",
     .env = {{"QL_SIM_CAA_FAIL", "jt.GetDescription"}},
     .exit_code = 12,
     .confirm = "2,{out}",
     .log = {"<E> Could not GetDescription() on input document"},
     .calls = {"v5.Save {out}", "jt.GetDescription", "v5.CloseProgressFile", "jt.Close"},
     .summary = {"INFO    Errors Occurred while Writing 3DXML data", stat(12, "Completed with Errors")},
     .progress = {"#ERR_LOG_FILE_START"},
     .output_written = true},
    {.name = "AFailedDescriptionQueryAfterAFailedImport",
     .env = {{"QL_SIM_CAA_FAIL", "v5.Import,jt.GetDescription"}},
     .exit_code = 8,
     .confirm = "14,{out}",
     .log = {"<E> Could not GetDescription() on input document"},
     .summary = {stat(8, "Failed During Import")}},
    // No run writes over its input or its own files.
    {.name = "AProgressFileThatIsTheInputIsRefusedAndNotWritten",
     .words = {"{in}", "{out}", "progress_file", "{dir}{sep}.{sep}part.jt", "confirm", "2"},
     .exit_code = 1,
     .confirm = "13,{out}",
     .console = {"<E>  Progress File is the Input File : {dir}{sep}.{sep}part.jt"},
     .no_calls = {"jt.create"},
     .summary = {stat(1, "Invalid Input Arguments")}},
    {.name = "AProgressFileThatIsTheOutputIsRefused",
     .words = {"{in}", "{out}", "progress_file", "{out}", "confirm", "2"},
     .exit_code = 1,
     .confirm = "13,{out}",
     .console = {"<E>  Progress File is the Output File : {out}"},
     .no_calls = {"jt.create"}},
    {.name = "AnOutputThatIsTheDefaultProgressFileIsRefused",
     .words = {"{in}", "{rep}{sep}part.log", "confirm", "2"},
     .exit_code = 1,
     .confirm = "13,{rep}{sep}part.log",
     .console = {"<E>  Output File is the Progress File : {rep}{sep}part.log"},
     .no_calls = {"jt.create"}},
    {.name = "AnOutputThatIsTheRunLogIsRefused",
     .words = {"{in}", "{rep}{sep}part.err", "confirm", "2"},
     .exit_code = 1,
     .confirm = "13,{rep}{sep}part.err",
     .console = {"<E>  Output File is the Log File : {rep}{sep}part.err"},
     .no_calls = {"jt.create"}},
    // The reading side's log and the confirm file are files of the run.
    {.name = "AnOutputThatIsTheJtDocumentsLogIsRefused",
     .words = {"{in}", "{tmp}{sep}part.jt_jt_read.log", "confirm", "2"},
     .exit_code = 1,
     .confirm = "13,{tmp}{sep}part.jt_jt_read.log",
     .log = {"<E>   Output File is the Reader Log File : {tmp}{sep}part.jt_jt_read.log"},
     .console = {"<E>  Output File is the Reader Log File : {tmp}{sep}part.jt_jt_read.log"},
     .no_calls = {"jt.create"},
     .summary = {stat(1, "Invalid Input Arguments")}},
    {.name = "AnOutputThatIsAHardLinkToTheJtDocumentsLogIsRefused",
     .exit_code = 1,
     .confirm = "13,{out}",
     .console = {"<E>  Output File is the Reader Log File : {out}"},
     .no_calls = {"jt.create"},
     .output_written = true,  // the link stays
     .earlier_files = {{"{tmp}{sep}part.jt_jt_read.log", "Reading JT data of an earlier run\n"}},
     .hard_links = {{"{out}", "{tmp}{sep}part.jt_jt_read.log"}},
     .files_after = {{"{tmp}{sep}part.jt_jt_read.log", "Reading JT data of an earlier run\n"}}},
    // A link, or a chain of two, to a file of the run that is not there yet means that file.
    {.name = "AnOutputThatIsALinkToTheJtDocumentsLogIsRefused",
     .exit_code = 1,
     .confirm = "13,{out}",
     .console = {"<E>  Output File is the Reader Log File : {out}"},
     .no_calls = {"jt.create"},
     .symbolic_links = {{"{out}", "{tmp}{sep}part.jt_jt_read.log"}},
     .files_gone = {"{tmp}{sep}part.jt_jt_read.log"}},
    {.name = "AnOutputThatIsAChainOfLinksToTheConfirmFileIsRefused",
     .exit_code = 1,
     .confirm = "13,{out}",
     .console = {"<E>  Output File is the Confirm File : {out}"},
     .no_calls = {"jt.create"},
     .output_written = true,  // the link reaches the confirm file, which holds its code
     .symbolic_links = {{"{out}", "{dir}{sep}hop"}, {"{dir}{sep}hop", "{tmp}{sep}ql_confirm2"}}},
    {.name = "AProgressFileThatIsTheConfirmFileIsRefusedAndNotWritten",
     .words = {"{in}", "{out}", "progress_file", "{tmp}{sep}ql_confirm2", "confirm", "2"},
     .exit_code = 1,
     .confirm = "13,{out}",
     .console = {"<E>  Progress File is the Confirm File : {tmp}{sep}ql_confirm2"},
     .no_calls = {"jt.create"},
     .summary = {stat(1, "Invalid Input Arguments")}},
    // A confirm file that is the input: neither the earlier run's removal nor the
    // confirm line reaches it.
    {.name = "AConfirmFileThatIsTheInputIsRefusedAndNotWritten",
     .input_name = confirm_name,
     .exit_code = 1,
     .confirm = "input bytes",
     .console = {"<E>  Confirm File is the Input File : {in}",
                 "Confirm file {in} could not be written: it is the input, the output or a log of the run"},
     .no_calls = {"jt.create"},
     .summary = {stat(1, "Invalid Input Arguments")},
     .progress_file = "{rep}{sep}ql_confirm2.log",
     .err_file = "{rep}{sep}ql_confirm2.err"},
    {.name = "NoReadLogMeansNoReadSection",
     .env = {{"QL_SIM_READ_LOG", "none"}},
     .exit_code = 0,
     .summary = {stat(0, "Successful Completion")},
     .output_written = true},
    {.name = "ReadWarningsGiveStatusThirteen",
     .env = {{"QL_SIM_READ_LOG", "warnings"}},
     .exit_code = 13,
     .confirm = "0,{out}",
     .summary = {"INFO    Warnings Occurred while Reading JT data", stat(13, "Completed with Warnings")},
     .output_written = true},
    // Errors count whether or not the files that would show them can be written.
    {.name = "ReadErrorsCountWithoutAProgressFile",
     .words = {"-i", "{in}", "-o3dxml", "{out}", "progress_file", "{dir}{sep}nowhere{sep}p.log", "confirm", "2"},
     .env = {{"QL_SIM_READ_LOG", "errors"}},
     .exit_code = 12,
     .confirm = "1,{out}",
     .console = {"Progress file {dir}{sep}nowhere{sep}p.log could not be written: <any>",
                 "  * Completed with Errors <any>"},
     .output_written = true,
     .progress_file = "{dir}{sep}nowhere{sep}p.log",
     .progress_written = false},
    {.name = "ErrorsCountWithoutARunLog",
     .env = {{"CATReport", "{dir}{sep}gone"}},
     .exit_code = 12,
     .confirm = "2,{out}",
     .console = {"The run log {dir}{sep}gone{sep}part.err could not be created: <any>",
                 "Progress file {dir}{sep}gone{sep}part.log could not be written: <any>"},
     .output_written = true,
     .progress_file = "{dir}{sep}gone{sep}part.log",
     .progress_written = false,
     .err_file = "{dir}{sep}gone{sep}part.err"},
    // Lines are copied whole, a zero byte included.
    {.name = "ReportLinesAreCopiedWhole",
     .exit_code = 0,
     .confirm = "0,{out}",
     .progress = {"#RPT_FILE_START", "Result|a|b|0|c", long_line, std::string("x\0y after the zero", 18),
                  "<I> <ql_head> fake </ql_head><ql_error> injected </ql_error>", "#RPT_FILE_END"},
     .output_written = true,
     .report_file = batch_report},
    // A degenerate count too large for an int is still a count above 0.
    degenerate_count("ADegenerateCountBeyondTheIntRangeIsADegeneratedBody", "4294967296"),
    degenerate_count("ADegenerateCountOfTwoToTheThirtyFirstIsADegeneratedBody", "2147483648"),
    {.name = "ReportLinesAreCopiedWholeInTheXmlForm",
     .env = {{"QL_SIM_READ_LOG", "xml"}},
     .exit_code = 0,
     .confirm = "0,{out}",
     .progress = {"<ql_info> *** ZEMA RPT FILE START *** </ql_info>", "<ql_info> " + long_line + " </ql_info>",
                  "<ql_info> x y after the zero </ql_info>",
                  "<ql_info> &lt;I&gt; &lt;ql_head&gt; fake &lt;/ql_head&gt;&lt;ql_error&gt; injected "
                  "&lt;/ql_error&gt; </ql_info>",
                  "<ql_head> Report </ql_head>",
                  port::texts_are_utf8 ? "<ql_info> caf\xC3\xA9 </ql_info>" : "<ql_info> caf\xC3\x83\xC2\xA9 </ql_info>",
                  "<ql_info> *** ZEMA RPT FILE END *** </ql_info>"},
     .output_written = true,
     .report_file = batch_report},
    // What the run shows states the status it ends with: a progress file that takes no
    // write is found before the box and the summary are written.
    {.name = "AProgressFileOnAFullDevice",
     .words = {"-i", "{in}", "-o3dxml", "{out}", "progress_file", "{dir}{sep}p.log", "confirm", "2"},
     .exit_code = 4,
     .confirm = "20,{out}",
     .console = {"Progress file {dir}{sep}p.log could not be written: <any>", "  * Failed Setting CATReport <any>"},
     .summary = {stat(4, "Failed Setting CATReport")},
     .output_written = true,
     .progress_file = "{dir}{sep}p.log",
     .summary_file = "{tmp}{sep}p.log.summary",
     .progress_written = false,
     .full_devices = {"{dir}{sep}p.log"}},
    // An input that is an error log: the run's own log counts as well, and the progress
    // and summary files go where they go for any input.
    {.name = "AnErrInputWithAFailedDescriptionQuery",
     .input_name = "part.err",
     .env = {{"QL_SIM_CAA_FAIL", "jt.GetDescription"}},
     .exit_code = 12,
     .confirm = "2,{out}",
     .log = {"<E> Could not GetDescription() on input document"},
     .summary = {"INFO    Errors Occurred while Writing 3DXML data", stat(12, "Completed with Errors")},
     .progress = {"#ERR_LOG_FILE_START", "input bytes", "#ERR_LOG_FILE_END", "#ERR_LOG_FILE_START",
                  "<E> Could not GetDescription() on input document", "#ERR_LOG_FILE_END"},
     .output_written = true,
     .files_gone = {"{dir}{sep}part.log", "{dir}{sep}part.log.summary"}},
    // The reading side's XML log is UTF-8 and the run's own log is in the narrow character
    // set: each letter reaches the XML progress file once, as the other build shows it.
    letters_of_every_log("AnAccentedInputPathReachesTheXmlProgressFileOnceFromEveryLog", e_acute, e_acute_xml),
    // Letters of the narrow character set whose bytes look like UTF-8 ("\xC3\xA9", "Ã©" in
    // code page 1252, "é" in UTF-8) are taken as the narrow set's letters from every log.
    letters_of_every_log("ANameWhoseLettersLookLikeUtf8ReachesTheXmlProgressFileAsItsOwnLetters", utf8_look_alike,
                         utf8_look_alike_xml),
    // U+FFFE and U+FFFF in the reading side's XML log are no characters of XML: each
    // reaches the XML progress file as a blank, in a text and in a value, its markup kept.
    {.name = "NoCharacterOfXmlFromTheReadingSidesLog",
     .env = {{"QL_SIM_READ_LOG", "xml_nonchars"}},
     .exit_code = 0,
     .confirm = "0,{out}",
     .progress = {"<?xml version=\"1.0\" ?>", "<ql_progress>", "<ql_info> *** READ LEG START *** </ql_info>",
                  "<ql_info> Reading JT data from {in} </ql_info>",
                  "<ql_warn Face=\" \"> face   and   skipped </ql_warn>",
                  "<ql_info> *** ZEMA ERR LOG START *** </ql_info>", "</ql_progress>"},
     .output_written = true},
    // Every XML progress file is well-formed, whatever the names in it.
    {.name = "ANameThatXmlMustEscapeInTheXmlForm",
     .input_name = "p" + xml_hostile_name_piece + ".jt",
     .env = {{"QL_SIM_READ_LOG", "xml"}},
     .exit_code = 0,
     .confirm = "0,{out}",
     .progress = {"<?xml version=\"1.0\" ?>", "<ql_progress>", "<ql_info> *** READ LEG START *** </ql_info>",
                  "<ql_info> Reading JT data from {dir}{sep}p&amp;<any>", "<ql_info> *** ZEMA ERR LOG START *** </ql_info>",
                  "<ql_info>  Input: {dir}{sep}p&amp;<any>", "</ql_progress>"},
     .output_written = true,
     .progress_file = "{rep}{sep}p" + xml_hostile_name_piece + ".log",
     .err_file = "{rep}{sep}p" + xml_hostile_name_piece + ".err"},
};

// Names under the ANSI code pages of Windows that hold more than code page 1252: in 932 the
// second byte of a letter may be that of '\' (表 is 95 5C, 能 94 5C). Each name is its
// whole self: the run makes, removes and compares the files the caller named and those it
// names after them, never a file named after a part of a letter. The same letters in
// UTF-8 on POSIX.
const import_case code_page_cases[] = {
    {.name = "AnInputNameEndingInATrailByteOfABackslashNamesTheLogs",
     .input_name = "表.jt",
     .exit_code = 0,
     .confirm = "0,{out}",
     .log = {"{rep}{sep}表.err", " Input: {in}"},
     .summary = {stat(0, "Successful Completion")},
     .progress = {"#JT_ZEMA_SERVER_LOG_FILE_START", "Reading JT data from {in}", "#JT_ZEMA_SERVER_LOG_FILE_END"},
     .output_written = true,
     .progress_file = "{rep}{sep}表.log",
     .err_file = "{rep}{sep}表.err",
     .code_page = 932},
    // The logs of another input, 力.jt, keep their bytes.
    {.name = "AnInputNameWithATrailByteOfABackslashInsideNamesTheLogs",
     .input_name = "能力.jt",
     .exit_code = 0,
     .confirm = "0,{out}",
     .summary = {stat(0, "Successful Completion")},
     .output_written = true,
     .progress_file = "{rep}{sep}能力.log",
     .err_file = "{rep}{sep}能力.err",
     .earlier_files = {{"{rep}{sep}力.err", "another input's log\n"}, {"{rep}{sep}力.log", "another input's log\n"},
                       {"{rep}{sep}力.log.summary", "another input's log\n"},
                       {"{tmp}{sep}力.jt_jt_read.log", "another input's reading\n"}},
     .files_after = {{"{rep}{sep}力.err", "another input's log\n"}, {"{rep}{sep}力.log", "another input's log\n"},
                     {"{rep}{sep}力.log.summary", "another input's log\n"},
                     {"{tmp}{sep}力.jt_jt_read.log", "another input's reading\n"}},
     .code_page = 932},
    // The reading side's log goes into TEMP, and the file whose name is TEMP's with the
    // log's glued to it keeps its bytes.
    {.name = "ATempFolderEndingInATrailByteOfABackslashHoldsTheReadingSidesLog",
     .env = {{"TEMP", "{dir}{sep}t表"}},
     .exit_code = 0,
     .summary = {stat(0, "Successful Completion")},
     .progress = {"#JT_ZEMA_SERVER_LOG_FILE_START", "Reading JT data from {in}", "#JT_ZEMA_SERVER_LOG_FILE_END"},
     .output_written = true,
     .earlier_files = {{"{dir}{sep}t表part.jt_jt_read.log", "a file of the user\n"}},
     .files_after = {{"{dir}{sep}t表part.jt_jt_read.log", "a file of the user\n"}},
     .folders = {"{dir}{sep}t表"},
     .code_page = 932},
    // The output 能力.3dxml beside the user's 力.3dxml: the conversion writes 能力.3dxml,
    // and a run that fails removes no file but its own.
    {.name = "AnOutputWithATrailByteOfABackslashIsWrittenBesideTheUsersFile",
     .exit_code = 0,
     .confirm = "0,{out}",
     .summary = {stat(0, "Successful Completion")},
     .output_written = true,
     .earlier_files = {{"{dir}{sep}力.3dxml", "a file of the user\n"}},
     .files_after = {{"{dir}{sep}力.3dxml", "a file of the user\n"}},
     .output_name = "能力.3dxml",
     .code_page = 932},
    {.name = "AFailedSaveOfAnOutputWithATrailByteOfABackslashLeavesTheUsersFile",
     .env = {{"QL_SIM_CAA_FAIL", "v5.Save"}},
     .exit_code = 9,
     .confirm = "14,{out}",
     .summary = {stat(9, "Failed Saving 3DXML Output")},
     .earlier_files = {{"{dir}{sep}力.3dxml", "a file of the user\n"}},
     .files_after = {{"{dir}{sep}力.3dxml", "a file of the user\n"}},
     .output_name = "能力.3dxml",
     .code_page = 932},
    {.name = "AnInputNameEndingInADeviceNameAfterATrailByteOfABackslashIsNoDevice",
     .input_name = "一覧表nul.jt",
     .exit_code = 0,
     .confirm = "0,{out}",
     .summary = {stat(0, "Successful Completion")},
     .output_written = true,
     .progress_file = "{rep}{sep}一覧表nul.log",
     .err_file = "{rep}{sep}一覧表nul.err",
     .code_page = 932},
};

void PrintTo(const import_case& c, std::ostream* os) { *os << c.name; }

class CaaimportRun : public testing::TestWithParam<import_case> {};

TEST_P(CaaimportRun, AsACallerSeesIt) {
  const import_case& typed = GetParam();
  if (typed.code_page && !testing_support::code_page_applies(typed.code_page))
    GTEST_SKIP() << "a case of the code page " << typed.code_page;
  const import_case c = typed.code_page ? as_read(typed) : typed;
  caa_run r(c.input_name, c.output_name);
  for (const std::string& folder : c.folders) port::make_directory(r.expand(folder));
  for (const std::string& device : c.full_devices)
    if (!port::make_device_node(r.expand(device), port::test_device::full_device))
      GTEST_SKIP() << "no device nodes here: they take the superuser, and Windows has none in a folder";
  if (c.report_file) testing_support::write_file(r.expand("{rep}{sep}part.rpt"), *c.report_file);
  for (const auto& [name, content] : c.earlier_files) testing_support::write_file(r.expand(name), content);
  for (const auto& [link, file] : c.hard_links) std::filesystem::create_hard_link(r.expand(file), r.expand(link));
  for (const auto& [link, file] : c.symbolic_links) {
    std::error_code made;
    std::filesystem::create_symlink(r.expand(file), r.expand(link), made);
    if (made) GTEST_SKIP() << "no symbolic links here";
  }
  const testing_support::run_result run =
      c.code_page ? r.run_typed("caaimport", c.words, c.env) : r.run("caaimport", c.words, c.env);
  EXPECT_EQ(testing_support::caa_run_problems(r, "caaimport", run, c, "{tmp}{sep}ql_confirm2"), text_lines{});
  EXPECT_EQ(testing_support::read_file(r.input), "input bytes\n");
  for (const auto& [name, content] : c.files_after) EXPECT_EQ(testing_support::read_file(r.expand(name)), content) << name;
  if (c.options) {
    text_lines options;
    for (const std::string& l : r.calls())
      if (l.rfind("v5.option ", 0) == 0) options.push_back(l);
    EXPECT_EQ(options, r.expand(*c.options));
  }
  for (const std::string& name : c.files_gone) EXPECT_FALSE(port::path_exists(r.expand(name))) << name;
  // A link the caller made stays a link, whatever the run did with the file it reaches.
  for (const auto& [link, file] : c.symbolic_links) EXPECT_TRUE(port::is_symbolic_link(r.expand(link))) << link;
}

INSTANTIATE_TEST_SUITE_P(Caaimport, CaaimportRun, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<import_case>& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(CodePages, CaaimportRun, testing::ValuesIn(code_page_cases),
                         [](const testing::TestParamInfo<import_case>& i) { return std::string(i.param.name); });

// Names still to be written are told apart as the file system does: on Windows without
// letter case and without trailing dots and blanks.
TEST(CaaimportRun, AProgressFileIsTheOutputByTheFileSystemsRules) {
  for (const std::string spelling : {"R.3DXML", "r.3dxml."})
    EXPECT_EQ(testing_support::progress_spelling_problems("caaimport", "part.jt", "3dxml", spelling, "<E>",
                                                          "QL_SIM_3DXML"),
              text_lines{})
        << spelling;
}

// The output document of caaimport writes its output under the name given: "\\?\" and the
// input's full name is the input where Windows opens the name, and a name of its own on
// POSIX, where the run goes on and leaves the input as it was.
TEST(CaaimportRun, AnOutputUnderTheLongPathPrefixIsTheFileTheSystemOpensForIt) {
  caa_run r("part.jt", "out.3dxml");
  const std::string output = "\\\\?\\" + r.input;
  const std::optional<std::string> input_bytes = testing_support::read_file(r.input);
  const testing_support::run_result run = r.run("caaimport", {"{in}", "-o", output, "confirm", "2"}, {});
  const std::string refusal = "<E>  Output File is the Input File : " + output + "\n";
  if (port::platform_name_rules == port::name_rules::windows) {
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.console.find(refusal), std::string::npos) << run.console;
    EXPECT_EQ(r.file_lines("{tmp}{sep}ql_confirm2"), text_lines{"13," + output});
    EXPECT_EQ(missing_in_order(r.file_lines("{rep}{sep}part.err").value_or(text_lines{}),
                               {"<E>   Output File is the Input File : " + output}),
              "");
    EXPECT_FALSE(has_line_starting(r.calls(), "jt.create"));
  } else {
    EXPECT_EQ(run.console.find(refusal), std::string::npos) << run.console;
  }
  EXPECT_EQ(testing_support::read_file(r.input), input_bytes);
}

// A device at the output's name (a device node of the test's own folder on POSIX, a
// Windows device name) refuses the run: nothing is written into it or removes it.
TEST(CaaimportRun, ADeviceAtTheOutputsNameRefusesTheRun) {
  const bool windows = port::platform_name_rules == port::name_rules::windows;
  const text_lines devices = windows ? text_lines{"NUL", "{dir}{sep}aux.3dxml", "{dir}{sep}aux.jt"}
                                     : text_lines{"{dir}{sep}null.3dxml"};
  for (const std::string& device : devices) {
    caa_run r("part.jt", "out.3dxml");
    const std::string name = r.expand(device);
    if (!windows && !port::make_device_node(name, port::test_device::null_device))
      GTEST_SKIP() << "a device node takes the superuser";
    const testing_support::run_result run = r.run("caaimport", {"{in}", name, "confirm", "5"}, {});
    EXPECT_EQ(testing_support::device_output_problems(r, run, name, "<E>", "{rep}{sep}part.err"), text_lines{});
    EXPECT_FALSE(has_line_starting(r.calls(), "jt.create"));
  }
}

// A name typed with a letter that the code page cannot hold reaches the program with '?'
// in that letter's place, which names no file: the run is refused before it reads or
// writes anything, and neither the typed file nor that of a near letter's name is touched.
// POSIX names keep every letter: the run goes as typed.
TEST(CaaimportRun, ANameWithALetterTheCodePageCannotHoldOpensNoFile) {
  EXPECT_EQ(
      testing_support::lost_letter_problems("caaimport", "jt", "3dxml", "<E>", "<E>  Non existent Input File  : "),
      text_lines{});
}

TEST(CaaimportRun, AConfirmFileOfAnEarlierRunNeverStays) {
  caa_run r("part.jt", "out.3dxml");
  const std::string confirm = r.expand("{tmp}{sep}ql_confirm2");
  // A run that writes no confirm file of its own (no CATReport, which is itself an error
  // of the run) leaves none.
  testing_support::write_file(confirm, "0,out.3dxml\n");
  EXPECT_EQ(r.run("caaimport", {"{in}", "{out}", "confirm", "2"}, {{"CATReport", std::nullopt}}).exit_code, 12);
  EXPECT_FALSE(port::path_exists(confirm));
}

// A scheduler that polls for the confirm file finds it only with its whole line: never
// while the logs are merged, never after a run that was killed.
TEST(CaaimportRun, TheConfirmFileAppearsOnlyWithItsLineAtTheEndOfALongMerge) {
  caa_run r("part.jt", "out.3dxml");
  const std::string confirm = r.expand("{tmp}{sep}ql_confirm2");
  const std::string progress = r.expand("{rep}{sep}part.log");
  const auto run = r.start("caaimport", {"{in}", "{out}", "confirm", "2"}, {{"QL_SIM_READ_LOG", "large"}});
  ASSERT_TRUE(run->started());
  int watched_during_merge = 0;
  std::vector<std::string> seen;
  while (run->running()) {
    const bool merging = port::path_exists(progress);
    if (const std::optional<std::string> line = testing_support::read_text_file(confirm)) seen.push_back(*line);
    else if (merging) ++watched_during_merge;
  }
  EXPECT_EQ(run->wait(), 0);
  EXPECT_GT(watched_during_merge, 0);
  for (const std::string& line : seen) EXPECT_EQ(line, r.expand("0,{out}\n"));
  EXPECT_EQ(testing_support::read_text_file(confirm), r.expand("0,{out}\n"));
  EXPECT_FALSE(port::path_exists(confirm + "_tmp"));
}

TEST(CaaimportRun, ARunKilledDuringTheMergeLeavesNoConfirmFile) {
  caa_run r("part.jt", "out.3dxml");
  const std::string confirm = r.expand("{tmp}{sep}ql_confirm2");
  const std::string progress = r.expand("{rep}{sep}part.log");
  testing_support::write_file(confirm, "0,earlier.3dxml\n");
  const auto run = r.start("caaimport", {"{in}", "{out}", "confirm", "2"}, {{"QL_SIM_READ_LOG", "large"}});
  ASSERT_TRUE(run->started());
  while (run->running() && !port::path_exists(progress)) {
  }
  ASSERT_TRUE(run->running()) << "the run ended before its merge could be watched";
  run->kill();
  EXPECT_NE(run->wait(), 0);
  EXPECT_FALSE(port::path_exists(confirm));
}

// The dump goes into the folder that QLX_TEMP_DIR, else TEMP, names (trailing blanks
// removed), and only into one that exists: a value of blanks names no folder, and a file
// of the caller's in the current folder keeps its bytes.
TEST(CaaimportRun, AHighDebugLevelDumpsTheEnvironment) {
  const struct {
    const char* name;
    env_settings env;
    const char* dump_folder;  ///< where the dump is made; none: nothing is dumped
    bool printed;             ///< the environment is printed on the console
  } cases[] = {
      {"a folder with trailing blanks", {{"QLX_TEMP_DIR", "{dir}  "}}, "{dir}", true},
      {"TEMP's folder", {{"QLX_TEMP_DIR", std::nullopt}, {"TEMP", "{tmp}"}}, "{tmp}", true},
      {"QLX_TEMP_DIR of blanks", {{"QLX_TEMP_DIR", "   "}}, nullptr, false},
      {"TEMP of blanks", {{"QLX_TEMP_DIR", std::nullopt}, {"TEMP", "   "}}, nullptr, false},
      // A folder is named, but the dump file cannot be opened there.
      {"a missing folder", {{"QLX_TEMP_DIR", "{dir}{sep}missing"}}, nullptr, true},
  };
  const std::string dump = port::base_name(testing_support::sibling_program("caaimport")) + ".log";
  const std::string callers = "a file of the caller's\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    caa_run r("part.jt", "out.3dxml");
    const std::string here = r.expand("{dir}{sep}here");
    ASSERT_TRUE(port::make_directory(here));
    testing_support::write_file(here + port::path_sep + dump, callers);
    env_settings env = c.env;
    env.push_back({"QLX_DEBUG", "4"});
    testing_support::run_result run;
    {
      const testing_support::current_folder in_here(here, true);
      run = r.run("caaimport", {"{in}", "{out}"}, env);
    }
    EXPECT_EQ(testing_support::read_file(here + port::path_sep + dump), callers);
    EXPECT_EQ(has_line_starting(testing_support::lines_of(run.console), "QLX_DEBUG=4"), c.printed) << run.console;
    if (!c.dump_folder) {
      EXPECT_FALSE(testing_support::file_exists_at(r.expand("{dir}{sep}missing")));
      continue;
    }
    EXPECT_EQ(run.exit_code, 0) << run.console;
    const std::optional<text_lines> lines = r.file_lines(std::string(c.dump_folder) + "{sep}" + dump);
    ASSERT_TRUE(lines.has_value()) << dump;
    EXPECT_TRUE(has_line_starting(*lines, "QLX_DEBUG=4"));
    EXPECT_TRUE(has_line_starting(r.calls(), "v5.env QL_DEBUG=4"));
  }
}

// Names that Windows opens as two files, or as one, by rules of its own: the letter case of
// its code page and the trailing dots and blanks of a name's last part.
class CodePagesNamePairs : public testing::TestWithParam<testing_support::name_pair> {};

TEST_P(CodePagesNamePairs, CaaimportRunTellsThemApartAsWindowsDoes) {
  const std::optional<text_lines> problems =
      testing_support::name_pair_problems("caaimport", "part.jt", GetParam(), "<E>", "QL_SIM_3DXML");
  if (!problems) GTEST_SKIP() << "a spelling of Windows names, or letters of another code page";
  EXPECT_EQ(*problems, text_lines{});
}

INSTANTIATE_TEST_SUITE_P(CodePages, CodePagesNamePairs, testing::ValuesIn(testing_support::name_pairs()),
                         [](const testing::TestParamInfo<testing_support::name_pair>& i) { return std::string(i.param.name); });

// Under a double-byte code page a letter that it cannot hold is lost as in every other:
// '?' stands in its place, and the run is refused as for any such name.
TEST(CodePagesCaaimportRun, ALetterThatCodePage932CannotHoldOpensNoFile) {
  if (!testing_support::code_page_applies(932)) GTEST_SKIP() << "a case of the code page 932";
  for (const std::string letter : {"é", "한"})
    EXPECT_EQ(testing_support::lost_letter_problems("caaimport", "jt", "3dxml", "<E>", "<E>  Non existent Input File  : ", letter),
              text_lines{})
        << letter;
}

}  // namespace

// End-to-end runs of caaexport: the program converts a 3DXML file through the CAA input
// document "Input_3dxml" and its own JT output document over the reader library, whose
// stand-ins are steered per case. Each case is judged by what a caller sees: the exit
// code, the console, the run log, the progress, summary and confirm files, the JT file
// and the order of the document calls.
#include <gtest/gtest.h>

#include <filesystem>

#include "port/code_page.h"
#include "port/files.h"
#include "port/path.h"
#include "port/device_nodes.h"
#include "tests/support/caa_run.h"

namespace {

using testing_support::caa_run;
using testing_support::env_settings;
using testing_support::has_line_starting;
using testing_support::missing_in_order;
using testing_support::normalise_run_text;
using testing_support::text_lines;
using testing_support::xml_hostile_name_piece;

struct export_case {
  const char* name;
  text_lines words = {"{in}", "{out}", "confirm", "3"};
  env_settings env = {};
  std::string input_name = "model.3dxml";
  int exit_code;
  std::optional<std::string> confirm = std::nullopt;  ///< the confirm file's line; nothing: no file
  text_lines log = {};        ///< lines of the run log, in this order
  text_lines console = {};    ///< console lines, in this order
  text_lines calls = {};      ///< document calls, in this order
  text_lines no_calls = {};   ///< calls that must not happen (by their beginning)
  text_lines summary = {};    ///< summary lines, in this order
  text_lines progress = {};   ///< progress lines, in this order
  bool output_written = false;  ///< the JT file is written
  std::string progress_file = "{rep}{sep}model.log";
  std::string summary_file = {};  ///< where the summary is; empty: the progress file's name and ".summary"
  bool progress_written = true;  ///< the progress file is written
  std::string err_file = "{rep}{sep}model.err";
  text_lines folders = {};       ///< folders made before the run (taking a file's name)
  std::string output_name = "out.jt";
  bool from_scratch_dir = false;  ///< run in the scratch folder, so that words may be bare names
  std::vector<std::pair<std::string, std::string>> earlier_files = {};  ///< left by an earlier run
  text_lines files_left = {};  ///< files that exist after the run
  text_lines files_gone = {};  ///< files that do not exist after the run
  std::optional<text_lines> output_text = std::nullopt;  ///< the JT file's lines
  std::vector<std::pair<std::string, std::string>> files_after = {};  ///< files and their bytes after the run
  std::vector<std::pair<std::string, std::string>> hard_links = {};   ///< links made before the run, and their files
  std::vector<std::pair<std::string, std::string>> symbolic_links = {};
  text_lines links_kept = {};    ///< symbolic links that still stand after the run
  text_lines full_devices = {};  ///< full devices made before the run (the case exists only where they can be)
  /// On Windows the ANSI code page the case is for (0: every one). The names and texts of
  /// such a case are in UTF-8, as a caller types them; elsewhere its letters are UTF-8.
  unsigned code_page = 0;
};

// A case of a code page as the program reads it: its names and texts in the narrow
// encoding. Its words and variables stay as the caller typed them.
export_case as_read(export_case c) {
  const auto read = [](std::string& text) { text = port::utf8_to_narrow(text); };
  for (std::string* text : {&c.input_name, &c.output_name, &c.progress_file, &c.err_file}) read(*text);
  for (text_lines* texts :
       {&c.log, &c.console, &c.calls, &c.no_calls, &c.summary, &c.progress, &c.folders, &c.files_left, &c.files_gone})
    for (std::string& text : *texts) read(text);
  if (c.confirm) read(*c.confirm);
  for (auto* files : {&c.earlier_files, &c.files_after, &c.hard_links, &c.symbolic_links})
    for (auto& [name, other] : *files) read(name), read(other);
  return c;
}

const std::string stat_ok = "STAT Error Code = 0; \"Successful Completion\"";
const std::string stat_errors = "STAT Error Code = 12; \"Completed with Errors\"";
// The euro sign in the platform's narrow character set (Windows-1252, UTF-8), and a name
// with it.
const std::string euro = port::path_sep == '\\' ? "\x80" : "\xE2\x82\xAC";
const std::string euro_name = "m" + euro + ".3dxml";
// An e with acute accent in the platform's narrow character set, and in UTF-8 (every XML
// progress file, on both builds).
const std::string e_acute = port::path_sep == '\\' ? "\xE9" : "\xC3\xA9";
const std::string e_acute_xml = "\xC3\xA9";
const std::string stat_bad_args = "STAT Error Code = 1; \"Invalid Input Arguments\"";
const text_lines conversion_calls = {"3dxml.create", "3dxml.SetLogError", "3dxml.Open {in}", "reader.Initialize",
                                     "3dxml.GetRepresentation ProductStructureRepresentation",
                                     "reader.doSave {out}.lxf", "reader.doConvert {out}.lxf {out} JT", "3dxml.Close"};
const text_lines read_section = {"#HALVANE_LOG_FILE_START", "Reading 3DXML data from {out}.lxf", "#HALVANE_LOG_FILE_END",
                                 "#ERR_LOG_FILE_START"};
// The JT file of a conversion of the default boundary representation (the design and
// three bodies).
const text_lines converted_jt = {"QL_SIM_JT", "source out.jt.lxf", "entities 4"};

// A run whose save or conversion fails as `fail` steers it, with an output name that is a
// link to a JT file of an earlier run: that file goes, the link stays.
export_case failure_behind_an_output_link(const char* name, const char* fail) {
  return {.name = name,
          .env = {{"QL_SIM_CAA_FAIL", fail}},
          .exit_code = 12,
          .confirm = "14,{out}",
          .log = {"<I> Delete {out}", "<W> Warning: Save of Output Document {out} completed with errors"},
          .earlier_files = {{"{dir}{sep}reached.jt", "JT of an earlier run\n"}},
          .files_gone = {"{dir}{sep}reached.jt", "{out}.lxf"},
          .symbolic_links = {{"{out}", "{dir}{sep}reached.jt"}},
          .links_kept = {"{out}"}};
}

const export_case cases[] = {
    {.name = "ConvertsByPosition",
     .exit_code = 0,
     .confirm = "0,{out}",
     .log = {"{rep}{sep}model.err", " Input: {in}", "<I>   Log File will be created in CATReport directory:",
             "<I>       {rep}", "<I> Input_3dxml opened {in}", "<I> There is no Product Representation on this Document",
             "<I> Import() return status is S_OK", "<I> Save of Output Document {out} completed"},
     .console = {"<I>   Start Time <date>", "<I> Save of Output Document {out} completed"},
     .calls = conversion_calls,
     .summary = {"INFO  Start Time was <date>", "INFO  Output File Name: {out}", "INFO  Log File Name: {rep}{sep}model.log",
                 stat_ok},
     .progress = read_section,
     .output_written = true},
    {.name = "ConvertsAProductStructureByKeywords",
     .words = {"-o", "{out}", "-i", "{in}", "progress_file", "{dir}{sep}progress.txt"},
     .env = {{"QL_SIM_3DXML_REPS", "product:ok"}},
     .exit_code = 0,
     .log = {"<I> Import() return status is S_OK", "<I> Save of Output Document {out} completed"},
     .calls = {"3dxml.GetRepresentation ProductStructureRepresentation", "3dxml.GetProducts",
               "reader.QLXCATExProduct3DShapes brep_first=1 tess_first=0 pmi=0 sag=-1.000000", "3dxml.Close",
               "reader.doSave {out}.lxf", "3dxml.Close"},
     .no_calls = {"3dxml.GetRepresentation BoundaryRepresentation"},
     .summary = {"INFO  Log File Name: {dir}{sep}progress.txt", stat_ok},
     .progress = read_section,
     .output_written = true,
     .progress_file = "{dir}{sep}progress.txt"},
    {.name = "ReadsItsWordsFromAConfigurationFolder",
     .words = {"ql_cfile", "{dir}{sep}cfg{sep}", "-o", "{dir}{sep}ignored.jt"},
     .exit_code = 0,
     .confirm = "0,{out}",
     .calls = {"reader.set_convert_options 7 words", "reader.doConvert {out}.lxf {out} JT"},
     .summary = {stat_ok},
     .output_written = true},
    {.name = "AMissingConfigurationFileLeavesNoWords",
     .words = {"ql_cfile", "{dir}{sep}nowhere", "{in}", "{out}"},
     .exit_code = 1,
     .console = {"Usage: <program> <input_filename> was not defined", "Usage: <program> <output_filename> was not defined"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args},
     .progress_file = "{rep}{sep}.log",
     .err_file = "{rep}{sep}.err"},
    {.name = "DebugWordReplacedByQlDebugZero",
     .words = {"{in}", "{out}", "debug"},
     .env = {{"QL_DEBUG", "0"}, {"QLX_DEBUG", "3"}},
     .exit_code = 0,
     .log = {"<I>   Debug Level is set to 1 by debug command line option", "<I>   Debug Level is set to 0 by QL_DEBUG"},
     .calls = {"reader.QLXGcoDoc 0 0"},
     .output_written = true},
    // A level beyond the int range is held at the largest, never wrapped.
    {.name = "ADebugLevelBeyondTheIntRangeIsTheLargest",
     .words = {"{in}", "{out}"},
     .env = {{"QL_DEBUG", "4294967297"}},
     .exit_code = 0,
     .log = {"<I>   Debug Level is set to 2147483647 by QL_DEBUG", "<I>   Input: Arguments    : argc= 3"},
     .calls = {"reader.QLXGcoDoc 2147483647 0"},
     .output_written = true},
    {.name = "QlxDebugSetsTheLevelAndEchoesTheWords",
     .words = {"{in}", "{out}"},
     .env = {{"QLX_DEBUG", "2"}, {"QLD_DEBUG", "5"}},
     .exit_code = 0,
     .log = {"<I>   Debug Level is set to 2 by QLX_DEBUG", "<I>   Input: Arguments    : argc= 3",
             "<I>   Input: argument[ 0] : <program>", "<I>   Input: argument[ 1] : {in}",
             "<I>   Input: argument[ 2] : {out}", "<I> Initialising QLXJtOutputDoc"},
     .calls = {"reader.QLXGcoDoc 2 0"},
     .output_written = true},
    {.name = "ANonExistentInputEndsWithStatusOne",
     .words = {"{dir}{sep}missing.3dxml", "{out}", "confirm", "3"},
     .exit_code = 1,
     .confirm = "13,{out}",
     .log = {"<E>   Non existent Input  : {dir}{sep}missing.3dxml"},
     .console = {"  Non existent Input  : {dir}{sep}missing.3dxml"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args},
     .progress_file = "{rep}{sep}missing.log",
     .err_file = "{rep}{sep}missing.err"},
    {.name = "AKeywordIsNeverTakenAsTheInput",
     .words = {"-o", "{out}", "{in}"},
     .exit_code = 1,
     .console = {"Usage: <program> <input_filename> was not defined"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args},
     .progress_file = "{rep}{sep}.log",
     .err_file = "{rep}{sep}.err"},
    {.name = "BothNamesMissing",
     .words = {"confirm", "2"},
     .exit_code = 1,
     .console = {"Usage: <program> <input_filename> was not defined",
                 "Usage: <program> <output_filename> was not defined"},
     .summary = {stat_bad_args},
     .progress_file = "{rep}{sep}.log",
     .err_file = "{rep}{sep}.err"},
    {.name = "AnOutputEqualToTheInputIsRefused",
     .words = {"-i", "{in}", "-o", "{in}", "confirm", "3"},
     .exit_code = 1,
     .confirm = "13,{in}",
     .log = {"<E>   Output File is the Input File : {in}"},
     .console = {"  Output File is the Input File : {in}"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args}},
    {.name = "AValueKeywordStandingLastIsIgnored",
     .words = {"{in}", "{out}", "confirm"},
     .exit_code = 0,
     .calls = {"reader.doConvert {out}.lxf {out} JT"},
     .output_written = true},
    {.name = "AnExtensionInOtherCaseIsNoInputDocument",
     .input_name = "model.3Dxml",
     .exit_code = 2,
     .confirm = "22,{out}",
     .no_calls = {"3dxml.create"},
     .summary = {"STAT Error Code = 2; \"Failed Creating Input Class\""}},
    {.name = "TheUpperCaseExtensionIsAccepted",
     .input_name = "model.3DXML",
     .exit_code = 0,
     .confirm = "0,{out}",
     .output_written = true},
    {.name = "AnInputComponentThatCannotBeCreated",
     .env = {{"QL_SIM_CAA_FAIL", "3dxml.create"}},
     .exit_code = 2,
     .confirm = "22,{out}",
     .calls = {"3dxml.create"},
     .no_calls = {"3dxml.Open", "reader."},
     .summary = {"STAT Error Code = 2; \"Failed Creating Input Class\""}},
    {.name = "AFailedGcoDocumentInitialisation",
     .env = {{"QL_SIM_CAA_FAIL", "reader.Initialize"}},
     .exit_code = 6,
     .confirm = "22,{out}",
     .log = {"<E> Error In Output Document Initialize (GcoDoc->Initialize)!"},
     .calls = {"3dxml.Open {in}", "reader.Initialize", "3dxml.Close"},
     .no_calls = {"3dxml.GetRepresentation", "reader.doSave"},
     .summary = {"STAT Error Code = 6; \"Failed During Initialization of Output Document\""}},
    {.name = "AFailedProgressFileName",
     .env = {{"QL_SIM_CAA_FAIL", "reader.NewProgressFile"}},
     .exit_code = 6,
     .confirm = "22,{out}",
     .log = {"<E> Error In Output Document Initialize (NewProgressFile)!"},
     .no_calls = {"reader.setProgressFileName", "3dxml.GetRepresentation"}},
    {.name = "NoRepresentationFailsTheImportAndSkipsTheSave",
     .env = {{"QL_SIM_3DXML_REPS", "none"}},
     .exit_code = 12,
     .confirm = "14,{out}",
     .log = {"<I> There is no Tessellated Representation on this Document", "<I> Import() return status is E_FAIL",
             "<W> Warning: Save of Output Document {out} completed with errors"},
     .calls = {"3dxml.GetRepresentation TessellatedRepresentation", "3dxml.Close"},
     .no_calls = {"reader.doSave", "reader.part_naming"},
     .summary = {"STAT Error Code = 12; \"Completed with Errors\""}},
    {.name = "AFailedConversionLeavesNoJtFile",
     .env = {{"QL_SIM_CAA_FAIL", "reader.doConvert"}},
     .exit_code = 12,
     .confirm = "14,{out}",
     .log = {"<I> Import() return status is S_OK", "<W> Warning: Save of Output Document {out} completed with errors"},
     .calls = {"reader.doSave {out}.lxf", "reader.doConvert {out}.lxf {out} JT", "3dxml.Close"},
     .summary = {"STAT Error Code = 12; \"Completed with Errors\""}},
    // A run that ends early leaves no document at the output path, an earlier run's included.
    {.name = "ASaveFailureLeavesNoJtFileOfAnEarlierRun",
     .env = {{"QL_SIM_CAA_FAIL", "reader.doSave"}},
     .exit_code = 12,
     .confirm = "14,{out}",
     .log = {"<I> Delete {out}", "<W> Warning: Save of Output Document {out} completed with errors"},
     .calls = {"reader.doSave {out}.lxf", "3dxml.Close"},
     .no_calls = {"reader.doConvert"},
     .earlier_files = {{"{out}", "JT of an earlier run\n"}},
     .files_gone = {"{out}", "{out}.lxf"}},
    {.name = "AFailedConversionLeavesNoJtFileOfAnEarlierRun",
     .env = {{"QL_SIM_CAA_FAIL", "reader.doConvertPartial"}},
     .exit_code = 12,
     .confirm = "14,{out}",
     .log = {"<I> Delete {out}", "<W> Warning: Save of Output Document {out} completed with errors"},
     .earlier_files = {{"{out}", "JT of an earlier run\n"}},
     .files_gone = {"{out}", "{out}.lxf"}},
    // Also when the input document cannot be made: its component fails, or the input is
    // of no kind that has one.
    {.name = "NoInputDocumentLeavesNoJtFileOfAnEarlierRun",
     .env = {{"QL_SIM_CAA_FAIL", "3dxml.create"}},
     .exit_code = 2,
     .confirm = "22,{out}",
     .log = {"<I> Delete {out}"},
     .earlier_files = {{"{out}", "JT of an earlier run\n"}},
     .files_gone = {"{out}"}},
    {.name = "AnInputOfNoKnownKindLeavesNoJtFileOfAnEarlierRun",
     .input_name = "model.3Dxml",
     .exit_code = 2,
     .confirm = "22,{out}",
     .log = {"<I> Delete {out}"},
     .earlier_files = {{"{out}", "JT of an earlier run\n"}},
     .files_gone = {"{out}"}},
    {.name = "NoRepresentationLeavesNoJtFileOfAnEarlierRun",
     .env = {{"QL_SIM_3DXML_REPS", "none"}},
     .exit_code = 12,
     .confirm = "14,{out}",
     .log = {"<I> Delete {out}", "<I> Import() return status is E_FAIL"},
     .earlier_files = {{"{out}", "JT of an earlier run\n"}},
     .files_gone = {"{out}"}},
    {.name = "AnUnopenedInputLeavesNoJtFileOfAnEarlierRun",
     .env = {{"QL_SIM_CAA_FAIL", "3dxml.Open"}},
     .exit_code = 5,
     .confirm = "22,{out}",
     .log = {"<I> Delete {out}"},
     .earlier_files = {{"{out}", "JT of an earlier run\n"}},
     .files_gone = {"{out}"}},
    {.name = "APartNamedJtFileOfAnEarlierRunGoesBeforeTheSave",
     .env = {{"QL_SIM_PART_NAME", "{dir}{sep}renamed.jt"}, {"QL_SIM_CAA_FAIL", "reader.doSave"}},
     .exit_code = 12,
     .confirm = "14,{out}",
     .log = {"<I> Delete {dir}{sep}renamed.jt", "<W> Warning: Save of Output Document {out} completed with errors"},
     .earlier_files = {{"{dir}{sep}renamed.jt", "JT of an earlier run\n"}},
     .files_gone = {"{dir}{sep}renamed.jt", "{out}"}},
    // An output name that is a link means the file the link reaches: that file is the
    // earlier run's document that goes, and the one the conversion writes.
    {.name = "AnOutputLinkLeadsTheConversionToTheFileItReaches",
     .exit_code = 0,
     .confirm = "0,{out}",
     .summary = {stat_ok},
     .output_written = true,
     .earlier_files = {{"{dir}{sep}reached.jt", "JT of an earlier run\n"}},
     .files_after = {{"{dir}{sep}reached.jt", "QL_SIM_JT\nsource out.jt.lxf\nentities 4\n"}},
     .symbolic_links = {{"{out}", "{dir}{sep}reached.jt"}}},
    failure_behind_an_output_link("ASaveFailureLeavesNoJtFileOfAnEarlierRunBehindAnOutputLink", "reader.doSave"),
    // A conversion that fails after writing part of a JT file behind an output link: the
    // part goes from the file the link reaches, and the caller's link stays.
    failure_behind_an_output_link("AFailedConversionBehindAnOutputLinkClearsTheFileItReachesAndKeepsTheLink",
                                  "reader.doConvertPartial"),
    {.name = "HiddenGeometryIsAConversion",
     .env = {{"QL_SIM_BREP", "hidden"}, {"QL_SIM_3DXML_REPS", "brep:ok,tess:ok"}},
     .exit_code = 0,
     .log = {"<I> Boundary Representation geometry is hidden", "<I> Import() return status is S_OK"},
     .no_calls = {"3dxml.GetRepresentation TessellatedRepresentation"},
     .summary = {stat_ok},
     .output_written = true},
    {.name = "ReadErrorsMakeStatusTwelve",
     .env = {{"QL_SIM_READ_LOG", "errors"}},
     .exit_code = 12,
     .confirm = "1,{out}",
     .summary = {"INFO    Errors Occurred while Reading 3DXML data", "STAT Error Code = 12; \"Completed with Errors\""},
     .progress = {"#HALVANE_LOG_FILE_START", "ERROR: a body of {out}.lxf could not be read", "#HALVANE_LOG_FILE_END"},
     .output_written = true},
    {.name = "ReadErrorsAfterAByte1AMakeStatusTwelve",
     .env = {{"QL_SIM_READ_LOG", "eof_mark"}},
     .exit_code = 12,
     .confirm = "1,{out}",
     .summary = {"INFO    Errors Occurred while Reading 3DXML data", "STAT Error Code = 12; \"Completed with Errors\""},
     .progress = {"#HALVANE_LOG_FILE_START", "ERROR: a body of {out}.lxf could not be read", "#HALVANE_LOG_FILE_END"},
     .output_written = true},
    {.name = "AnXmlReadLogGivesAnXmlProgressFile",
     .env = {{"QL_SIM_READ_LOG", "xml"}},
     .exit_code = 0,
     .progress = {"<?xml version=\"1.0\" ?>", "<ql_progress>", "<ql_info> *** READ LEG START *** </ql_info>",
                  "<ql_info> Reading 3DXML data from {out}.lxf </ql_info>", "<ql_info> *** ZEMA ERR LOG START *** </ql_info>",
                  "<ql_info> &lt;I&gt; Import() return status is S_OK </ql_info>", "</ql_progress>"},
     .output_written = true},
    // U+FFFE and U+FFFF in the reading side's XML log are no characters of XML: each
    // reaches the XML progress file as a blank, in a text and in a value, its markup kept.
    {.name = "NoCharacterOfXmlFromTheReadingSidesLog",
     .env = {{"QL_SIM_READ_LOG", "xml_nonchars"}},
     .exit_code = 0,
     .progress = {"<?xml version=\"1.0\" ?>", "<ql_progress>", "<ql_info> *** READ LEG START *** </ql_info>",
                  "<ql_info> Reading 3DXML data from {out}.lxf </ql_info>",
                  "<ql_warn Face=\" \"> face   and   skipped </ql_warn>",
                  "<ql_info> *** ZEMA ERR LOG START *** </ql_info>", "</ql_progress>"},
     .output_written = true},
    // Errors count whether or not the files that would show them can be written; an
    // output that cannot be written is said and the run does not end with 0.
    {.name = "AProgressFileInAMissingFolder",
     .words = {"{in}", "{out}", "progress_file", "{dir}{sep}nowhere{sep}p.log", "confirm", "3"},
     .exit_code = 6,
     .confirm = "22,{out}",
     .log = {"<E> Error In Output Document Initialize (GcoDoc->Initialize)!"},
     .console = {"Progress file {dir}{sep}nowhere{sep}p.log could not be written: <any>",
                 "Summary file {dir}{sep}nowhere{sep}p.log.summary could not be written: <any>",
                 "  * Failed During Initialization of Output Document <any>"},
     .progress_file = "{dir}{sep}nowhere{sep}p.log",
     .progress_written = false},
    {.name = "ErrorsCountWithoutARunLog",
     .env = {{"CATReport", "{dir}{sep}gone"}},
     .exit_code = 12,
     .confirm = "2,{out}",
     .console = {"The run log {dir}{sep}gone{sep}model.err could not be created: <any>",
                 "Progress file {dir}{sep}gone{sep}model.log could not be written: <any>",
                 "  * Completed with Errors <any>"},
     .output_written = true,
     .progress_file = "{dir}{sep}gone{sep}model.log",
     .progress_written = false,
     .err_file = "{dir}{sep}gone{sep}model.err"},
    {.name = "AConfirmFileThatCannotBeWritten",
     .exit_code = 4,
     .console = {"Confirm file {tmp}{sep}ql_confirm3 could not be written: <any>", "  * Failed Setting CATReport <any>"},
     .summary = {"STAT Error Code = 4; \"Failed Setting CATReport\""},
     .output_written = true,
     .folders = {"{tmp}{sep}ql_confirm3"}},
    {.name = "ASummaryFileThatCannotBeWritten",
     .exit_code = 4,
     .confirm = "20,{out}",
     .console = {"Summary file {rep}{sep}model.log.summary could not be written: <any>",
                 "  * Failed Setting CATReport <any>"},
     .progress = {"#ERR_LOG_FILE_END", "  * Failed Setting CATReport <any>"},
     .output_written = true,
     .folders = {"{rep}{sep}model.log.summary"}},
    // Nothing that came back without its interface is a conversion.
    {.name = "ANullProductStructureIsNoConversion",
     .env = {{"QL_SIM_3DXML_REPS", "product:null"}},
     .exit_code = 12,
     .confirm = "14,{out}",
     .log = {"<I> Import() return status is E_FAIL", "<W> Warning: Save of Output Document {out} completed with errors"},
     .no_calls = {"reader.doSave"},
     .summary = {stat_errors}},
    {.name = "ABrepWithoutItsInterfaceIsNoConversion",
     .env = {{"QL_SIM_3DXML_REPS", "brep:nointerface"}},
     .exit_code = 12,
     .confirm = "14,{out}",
     .log = {"<I> There is no Boundary Representation on this Document", "<I> Import() return status is E_FAIL"},
     .no_calls = {"reader.doSave"},
     .summary = {stat_errors}},
    {.name = "ATessellationWithoutItsInterfaceIsNoConversion",
     .words = {"{in}", "{out}", "confirm", "3", "read_tess"},
     .env = {{"QL_SIM_3DXML_REPS", "tess:nointerface"}},
     .exit_code = 12,
     .confirm = "14,{out}",
     .log = {"<I> Import() return status is E_FAIL"},
     .no_calls = {"reader.doSave"},
     .summary = {stat_errors}},
    {.name = "ANullAnnotationRepresentationIsNoConversion",
     .words = {"{in}", "{out}", "confirm", "3", "read_pmi"},
     .env = {{"QL_SIM_3DXML_REPS", "annotation:null"}},
     .exit_code = 12,
     .confirm = "14,{out}",
     .log = {"<I> There is no Tessellated Annotation Representation on this Document",
             "<I> Import() return status is E_FAIL"},
     .no_calls = {"reader.doSave"},
     .summary = {stat_errors}},
    {.name = "AnInputThatCannotBeOpenedStopsTheRun",
     .env = {{"QL_SIM_CAA_FAIL", "3dxml.Open"}},
     .exit_code = 5,
     .confirm = "22,{out}",
     .calls = {"3dxml.create", "3dxml.SetLogError", "3dxml.Open {in}"},
     .no_calls = {"reader.", "3dxml.GetRepresentation"},
     .summary = {"STAT Error Code = 5; \"Failed During Initialization of Input Document\""}},
    // No run writes over its input or its own files.
    {.name = "AnOutputWithTheLongPathPrefixIsTheInput",
     .words = {"{in}", "\\\\?\\{in}", "confirm", "3"},
     .exit_code = 1,
     .confirm = "13,\\\\?\\{in}",
     .log = {"<E>   Output File is the Input File : \\\\?\\{in}"},
     .console = {"  Output File is the Input File : \\\\?\\{in}"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args}},
    {.name = "AnOutputIsTheInputUnderAnotherSpellingOfAEuroName",
     .words = {"{in}", "{dir}{sep}.{sep}" + euro_name, "confirm", "3"},
     .input_name = euro_name,
     .exit_code = 1,
     .confirm = "13,{dir}{sep}.{sep}" + euro_name,
     .console = {"  Output File is the Input File : {dir}{sep}.{sep}" + euro_name},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args},
     .progress_file = "{rep}{sep}m" + euro + ".log",
     .err_file = "{rep}{sep}m" + euro + ".err"},
    {.name = "AProgressFileThatIsTheInputIsRefusedAndNotWritten",
     .words = {"{in}", "{out}", "progress_file", "{in}", "confirm", "3"},
     .exit_code = 1,
     .confirm = "13,{out}",
     .console = {"  Progress File is the Input File : {in}"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args}},
    {.name = "AProgressFileThatIsTheOutputIsRefused",
     .words = {"{in}", "{out}", "progress_file", "{dir}{sep}.{sep}out.jt", "confirm", "3"},
     .exit_code = 1,
     .confirm = "13,{out}",
     .console = {"  Progress File is the Output File : {dir}{sep}.{sep}out.jt"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args}},
    {.name = "AnOutputThatIsTheDefaultProgressFileIsRefused",
     .words = {"{in}", "{rep}{sep}model.log", "confirm", "3"},
     .exit_code = 1,
     .confirm = "13,{rep}{sep}model.log",
     .console = {"  Output File is the Progress File : {rep}{sep}model.log"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args}},
    {.name = "TheLibraryRenamingTheOutputToTheInputIsRefused",
     .env = {{"QL_SIM_PART_NAME", "{in}"}},
     .exit_code = 12,
     .confirm = "14,{out}",  // a conversion that wrote nothing
     .log = {"<W>   Output File is the Input File : {in}",
             "<W> Warning: Save of Output Document {out} completed with errors"},
     .no_calls = {"reader.doSave"},
     .summary = {stat_errors}},
    // The reports name the file the run wrote.
    {.name = "TheLibraryRenamesTheOutput",
     .env = {{"QL_SIM_PART_NAME", "{dir}{sep}renamed.jt"}},
     .exit_code = 0,
     .confirm = "0,{dir}{sep}renamed.jt",
     .calls = {"reader.part_naming {out}", "reader.doSave {dir}{sep}renamed.jt.lxf",
               "reader.doConvert {dir}{sep}renamed.jt.lxf {dir}{sep}renamed.jt JT"},
     .files_left = {"{dir}{sep}renamed.jt"},
     .files_gone = {"{dir}{sep}renamed.jt.lxf"}},
    // Files of an earlier run are not this run's.
    {.name = "AReaderLogOfAnEarlierRunIsNotMerged",
     .env = {{"QL_SIM_READ_LOG", "none"}},
     .exit_code = 0,
     .confirm = "0,{out}",
     .summary = {stat_ok},
     .output_written = true,
     .earlier_files = {{"{tmp}{sep}viewer_not_required.log", "ERROR: a body of an earlier run\n"}},
     .files_gone = {"{tmp}{sep}viewer_not_required.log"}},
    {.name = "AConfirmFileOfAnEarlierRunIsReplaced",
     .env = {{"QL_SIM_CAA_FAIL", "3dxml.create"}},
     .exit_code = 2,
     .confirm = "22,{out}",
     .earlier_files = {{"{tmp}{sep}ql_confirm3", "0,{out}\n"}}},
    // File names that begin with option words are no option words.
    {.name = "FileNamesThatBeginWithOptionWords",
     .words = {"Sagittal.3dxml", "read_tess_demo.jt", "confirm", "3"},
     .input_name = "Sagittal.3dxml",
     .exit_code = 0,
     .confirm = "0,read_tess_demo.jt",
     .calls = {"3dxml.GetRepresentation BoundaryRepresentation", "reader.QLXCATExBRep annotations=0",
               "reader.doConvert read_tess_demo.jt.lxf read_tess_demo.jt JT"},
     .no_calls = {"3dxml.SetOption Chordal_For_Tess", "3dxml.GetRepresentation TessellatedRepresentation"},
     .output_written = true,
     .progress_file = "{rep}{sep}Sagittal.log",
     .err_file = "{rep}{sep}Sagittal.err",
     .output_name = "read_tess_demo.jt",
     .from_scratch_dir = true},
    // The stand-ins' further roads.
    {.name = "TheGcoDocumentFailsAfterOpeningItsProgressFile",
     .env = {{"QL_SIM_CAA_FAIL", "reader.InitializeAfterOpen"}},
     .exit_code = 6,
     .confirm = "22,{out}",
     .log = {"<E> Error In Output Document Initialize (GcoDoc->Initialize)!"},
     .calls = {"reader.Initialize", "3dxml.Close"},
     .no_calls = {"3dxml.GetRepresentation"},
     .summary = {"STAT Error Code = 6; \"Failed During Initialization of Output Document\""}},
    {.name = "ASaveThatFailsAfterAPartialWriteLeavesNothing",
     .env = {{"QL_SIM_CAA_FAIL", "reader.doSavePartial"}},
     .exit_code = 12,
     .confirm = "14,{out}",
     .calls = {"reader.doSave {out}.lxf"},
     .no_calls = {"reader.doConvert"},
     .summary = {stat_errors}},
    {.name = "AConversionThatFailsAfterAPartialWriteLeavesNoJtFile",
     .env = {{"QL_SIM_CAA_FAIL", "reader.doConvertPartial"}},
     .exit_code = 12,
     .confirm = "14,{out}",
     .calls = {"reader.doConvert {out}.lxf {out} JT"},
     .summary = {stat_errors}},
    // The program alone chooses the progress file: the document takes no word for it.
    {.name = "AProgressFileKeywordInCapitalsNamesNoProgressFile",
     .words = {"{in}", "{out}", "PROGRESS_FILE", "{in}", "confirm", "3"},
     .exit_code = 0,
     .confirm = "0,{out}",
     .summary = {stat_ok},
     .output_written = true,
     .output_text = converted_jt},
    {.name = "AConfirmValueThatBeginsWithTheKeyword",
     .words = {"{in}", "{out}", "confirm", "Progress_File_x", "{in}"},
     .exit_code = 0,
     .summary = {stat_ok},
     .output_written = true,
     .files_left = {"{tmp}{sep}ql_confirm0"},
     .output_text = converted_jt},
    {.name = "AnInputNamedAfterTheKeyword",
     .words = {"progress_file_a.3dxml", "out.jt", "confirm", "3"},
     .input_name = "progress_file_a.3dxml",
     .exit_code = 0,
     .confirm = "0,out.jt",
     .summary = {stat_ok},
     .output_written = true,
     .progress_file = "{rep}{sep}progress_file_a.log",
     .err_file = "{rep}{sep}progress_file_a.err",
     .from_scratch_dir = true,
     .output_text = converted_jt},
    // The reading side's log and the confirm file are files of the run.
    {.name = "AnOutputThatIsTheReadersLogIsRefused",
     .words = {"{in}", "{tmp}{sep}viewer_not_required.log", "confirm", "3"},
     .exit_code = 1,
     .confirm = "13,{tmp}{sep}viewer_not_required.log",
     .log = {"<E>   Output File is the Reader Log File : {tmp}{sep}viewer_not_required.log"},
     .console = {"  Output File is the Reader Log File : {tmp}{sep}viewer_not_required.log"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args},
     .earlier_files = {{"{tmp}{sep}viewer_not_required.log", "Reading 3DXML data of an earlier run\n"}},
     .files_after = {{"{tmp}{sep}viewer_not_required.log", "Reading 3DXML data of an earlier run\n"}}},
    {.name = "AnOutputThatIsTheConfirmFileIsRefused",
     .words = {"{in}", "{tmp}{sep}ql_confirm3", "confirm", "3"},
     .exit_code = 1,
     .confirm = "13,{tmp}{sep}ql_confirm3",
     .console = {"  Output File is the Confirm File : {tmp}{sep}ql_confirm3"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args},
     .earlier_files = {{"{tmp}{sep}ql_confirm3", "0,{out}\n"}}},
    // A link, or a chain of two, to a file of the run that is not there yet means that file.
    {.name = "AnOutputThatIsALinkToTheReadersLogIsRefused",
     .exit_code = 1,
     .confirm = "13,{out}",
     .console = {"  Output File is the Reader Log File : {out}"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args},
     .files_gone = {"{tmp}{sep}viewer_not_required.log"},
     .symbolic_links = {{"{out}", "{tmp}{sep}viewer_not_required.log"}}},
    {.name = "AnOutputThatIsAChainOfLinksToTheConfirmFileIsRefused",
     .exit_code = 1,
     .confirm = "13,{out}",
     .console = {"  Output File is the Confirm File : {out}"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args},
     .output_written = true,  // the link reaches the confirm file, which holds its code
     .symbolic_links = {{"{out}", "{dir}{sep}hop"}, {"{dir}{sep}hop", "{tmp}{sep}ql_confirm3"}}},
    {.name = "AProgressFileThatIsALinkToTheOutputIsRefused",
     .words = {"{in}", "{out}", "progress_file", "{dir}{sep}p.log", "confirm", "3"},
     .exit_code = 1,
     .confirm = "13,{out}",
     .console = {"  Progress File is the Output File : {dir}{sep}p.log"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args},
     .symbolic_links = {{"{dir}{sep}p.log", "{out}"}}},
    // Named from the current folder, drive-relative where names hold a drive ("Z:out.jt").
    {.name = "ADriveRelativeOutputThatIsTheReadersLogIsRefused",
     .words = {"{in}", "{drive}tmp{sep}viewer_not_required.log", "confirm", "3"},
     .exit_code = 1,
     .confirm = "13,{drive}tmp{sep}viewer_not_required.log",
     .console = {"  Output File is the Reader Log File : {drive}tmp{sep}viewer_not_required.log"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args},
     .from_scratch_dir = true,
     .files_gone = {"{tmp}{sep}viewer_not_required.log"}},
    // A drive-relative input whose drive letter is in lower case ("z:model.3dxml"): the
    // run's own files are named after its file name, without the drive.
    {.name = "ALowerCaseDriveRelativeInputNamesTheRunsFilesWithoutItsDrive",
     .words = {"{lower drive}model.3dxml", "{out}", "confirm", "3"},
     .exit_code = 0,
     .confirm = "0,{out}",
     .summary = {stat_ok},
     .output_written = true,
     .from_scratch_dir = true},
    {.name = "ADriveRelativeProgressFileThatIsTheOutputIsRefused",
     .words = {"{in}", "{out}", "progress_file", "{drive}out.jt", "confirm", "3"},
     .exit_code = 1,
     .confirm = "13,{out}",
     .console = {"  Progress File is the Output File : {drive}out.jt"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args},
     .from_scratch_dir = true},
    {.name = "AProgressFileThatIsTheConfirmFileIsRefusedAndNotWritten",
     .words = {"{in}", "{out}", "progress_file", "{tmp}{sep}ql_confirm3", "confirm", "3"},
     .exit_code = 1,
     .confirm = "13,{out}",
     .console = {"  Progress File is the Confirm File : {tmp}{sep}ql_confirm3"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args}},
    // A name the library chooses is checked where it is written.
    {.name = "AnLxfFileThatIsTheRunLogIsNotWritten",
     .env = {{"QL_SIM_PART_NAME", "{dir}{sep}linked.jt"}},
     .exit_code = 12,
     .confirm = "14,{out}",
     .log = {"{rep}{sep}model.err", "<W>   LXF File is the Log File : {dir}{sep}linked.jt.lxf",
             "<W> Warning: Save of Output Document {out} completed with errors"},
     .no_calls = {"reader.doSave"},
     .summary = {stat_errors},
     .earlier_files = {{"{rep}{sep}model.err", "a log of an earlier run\n"}},
     .files_gone = {"{dir}{sep}linked.jt"},
     .hard_links = {{"{dir}{sep}linked.jt.lxf", "{rep}{sep}model.err"}}},
    // Links are the files they lead to.
    {.name = "AnOutputThatIsAHardLinkToTheInputIsRefused",
     .exit_code = 1,
     .confirm = "13,{out}",
     .console = {"  Output File is the Input File : {out}"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args},
     .output_written = true,  // the link stays
     .hard_links = {{"{out}", "{in}"}}},
    // The progress file's companion counts as well: the progress file given is not
    // written, and the default one with its summary is.
    {.name = "ASummaryFileThatIsAHardLinkToTheInputIsRefused",
     .words = {"{in}", "{out}", "progress_file", "{dir}{sep}p.log", "confirm", "3"},
     .exit_code = 1,
     .confirm = "13,{out}",
     .console = {"  Summary File is the Input File : {dir}{sep}p.log.summary"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args},
     .files_gone = {"{dir}{sep}p.log"},
     .hard_links = {{"{dir}{sep}p.log.summary", "{in}"}}},
    {.name = "AProgressFileThatIsASymbolicLinkToTheRunLogIsRefused",
     .words = {"{in}", "{out}", "progress_file", "{dir}{sep}p.log", "confirm", "3"},
     .exit_code = 1,
     .confirm = "13,{out}",
     .console = {"  Progress File is the Log File : {dir}{sep}p.log"},
     .no_calls = {"3dxml.create"},
     .summary = {stat_bad_args},
     .earlier_files = {{"{rep}{sep}model.err", "a log of an earlier run\n"}},
     .symbolic_links = {{"{dir}{sep}p.log", "{rep}{sep}model.err"}}},
    // What the run shows states the status it ends with: a progress file that takes no
    // write is found before the box and the summary are written. The reader library
    // writes its own lines into that file during the conversion, so the conversion fails
    // too, and the run ends with its errors.
    {.name = "AProgressFileOnAFullDevice",
     .words = {"{in}", "{out}", "progress_file", "{dir}{sep}p.log", "confirm", "3"},
     .exit_code = 12,
     .confirm = "14,{out}",
     .console = {"Progress file {dir}{sep}p.log could not be written: <any>", "  * Completed with Errors <any>"},
     .summary = {stat_errors},
     .progress_file = "{dir}{sep}p.log",
     .summary_file = "{tmp}{sep}p.log.summary",
     .progress_written = false,
     .full_devices = {"{dir}{sep}p.log"}},
    // Every XML progress file is well-formed, whatever the names in it.
    {.name = "NamesThatXmlMustEscapeInTheXmlForm",
     .env = {{"QL_SIM_READ_LOG", "xml"}},
     .input_name = "m" + xml_hostile_name_piece + ".3dxml",
     .exit_code = 0,
     .confirm = "0,{out}",
     .progress = {"<?xml version=\"1.0\" ?>", "<ql_progress>", "<ql_info> *** READ LEG START *** </ql_info>",
                  "<ql_info> Reading 3DXML data from {dir}{sep}o&amp;<any>", "<ql_info>  Input: {dir}{sep}m&amp;<any>",
                  "  Name=\"{dir}{sep}o&amp;<any>", "</ql_progress>"},
     .output_written = true,
     .progress_file = "{rep}{sep}m" + xml_hostile_name_piece + ".log",
     .err_file = "{rep}{sep}m" + xml_hostile_name_piece + ".err",
     .output_name = "o" + xml_hostile_name_piece + ".jt"},
    // The reading side's XML log is UTF-8 and the run's own log is in the narrow character
    // set: each letter reaches the XML progress file once, as the other build shows it.
    {.name = "AnAccentedNameReachesTheXmlProgressFileOnceFromEveryLog",
     .env = {{"QL_SIM_READ_LOG", "xml"}},
     .input_name = "m " + e_acute + ".3dxml",
     .exit_code = 0,
     .confirm = "0,{out}",
     .progress = {"<?xml version=\"1.0\" ?>", "<ql_progress>", "<ql_info> *** READ LEG START *** </ql_info>",
                  "<ql_info> Reading 3DXML data from {dir}{sep}o " + e_acute_xml + ".jt.lxf </ql_info>",
                  "<ql_info>  Input: {dir}{sep}m " + e_acute_xml + ".3dxml<any>",
                  "  Name=\"{dir}{sep}o " + e_acute_xml + ".jt\"", "</ql_progress>"},
     .output_written = true,
     .progress_file = "{rep}{sep}m " + e_acute + ".log",
     .err_file = "{rep}{sep}m " + e_acute + ".err",
     .output_name = "o " + e_acute + ".jt"},
    {.name = "ANegativeEntityIdAddsNoAnnotationDetail",
     .words = {"{in}", "{out}", "confirm", "3", "read_pmi"},
     .env = {{"QL_SIM_3DXML_REPS", "brep:ok,annotation:ok"}, {"QL_SIM_READER_FLAGS", "negative_ids"}},
     .exit_code = 0,
     .calls = {"reader.setCurrentAnnDetailId -1", "reader.QLXCATExAnnotations"},
     .no_calls = {"reader.addDetailNewAnnotations"},
     .output_written = true},
};

// Names under the ANSI code pages of Windows that hold more than code page 1252: in 932 the
// second byte of a letter may be that of '\' (表 is 95 5C, 能 94 5C, ソ 83 5C), and the
// letter case of every code page is its own. Each name is its whole self: the run makes,
// removes and compares the files the caller named and those it names after them, never a
// file named after a part of a letter. The same letters in UTF-8 on POSIX.
const export_case code_page_cases[] = {
    {.name = "AnInputNameEndingInATrailByteOfABackslashNamesTheLogs",
     .input_name = "表.3dxml",
     .exit_code = 0,
     .confirm = "0,{out}",
     .log = {"{rep}{sep}表.err", " Input: {in}"},
     .summary = {"INFO  Log File Name: {rep}{sep}表.log", stat_ok},
     .progress = read_section,
     .output_written = true,
     .progress_file = "{rep}{sep}表.log",
     .err_file = "{rep}{sep}表.err",
     .code_page = 932},
    // Named from the current folder: the logs still go to CATReport, and the files of the
    // user beside the input keep their bytes.
    {.name = "ARelativeInputNameEndingInATrailByteOfABackslashNamesTheLogs",
     .words = {"in{sep}表.3dxml", "out.jt", "confirm", "3"},
     .input_name = std::string("in") + port::path_sep_text + "表.3dxml",
     .exit_code = 0,
     .confirm = "0,out.jt",
     .summary = {"INFO  Log File Name: {rep}{sep}表.log", stat_ok},
     .output_written = true,
     .progress_file = "{rep}{sep}表.log",
     .err_file = "{rep}{sep}表.err",
     .from_scratch_dir = true,
     .earlier_files = {{"{dir}{sep}in{sep}表.err", "a file of the user\n"},
                       {"{dir}{sep}in{sep}表.log", "a file of the user\n"},
                       {"{dir}{sep}in{sep}表.log.summary", "a file of the user\n"}},
     .files_after = {{"{dir}{sep}in{sep}表.err", "a file of the user\n"},
                     {"{dir}{sep}in{sep}表.log", "a file of the user\n"},
                     {"{dir}{sep}in{sep}表.log.summary", "a file of the user\n"}},
     .code_page = 932},
    // The logs of another input, 力.3dxml, keep their bytes.
    {.name = "AnInputNameWithATrailByteOfABackslashInsideNamesTheLogs",
     .input_name = "能力.3dxml",
     .exit_code = 0,
     .confirm = "0,{out}",
     .summary = {"INFO  Log File Name: {rep}{sep}能力.log", stat_ok},
     .output_written = true,
     .progress_file = "{rep}{sep}能力.log",
     .err_file = "{rep}{sep}能力.err",
     .earlier_files = {{"{rep}{sep}力.err", "another input's log\n"}, {"{rep}{sep}力.log", "another input's log\n"},
                       {"{rep}{sep}力.log.summary", "another input's log\n"}},
     .files_after = {{"{rep}{sep}力.err", "another input's log\n"}, {"{rep}{sep}力.log", "another input's log\n"},
                     {"{rep}{sep}力.log.summary", "another input's log\n"}},
     .code_page = 932},
    // The reader's log goes into TEMP, and the file whose name is TEMP's with the log's
    // glued to it keeps its bytes.
    {.name = "ATempFolderEndingInATrailByteOfABackslashHoldsTheReadersLog",
     .env = {{"TEMP", "{dir}{sep}t表"}},
     .exit_code = 0,
     .summary = {stat_ok},
     .progress = read_section,
     .output_written = true,
     .folders = {"{dir}{sep}t表"},
     .earlier_files = {{"{dir}{sep}t表viewer_not_required.log", "a file of the user\n"}},
     .files_left = {"{dir}{sep}t表{sep}ql_confirm3", "{dir}{sep}t表{sep}viewer_not_required.log"},
     .files_after = {{"{dir}{sep}t表viewer_not_required.log", "a file of the user\n"}},
     .code_page = 932},
    // The output 能力.jt beside the user's 力.jt: the conversion writes 能力.jt, and a run
    // that fails removes no file but its own.
    {.name = "AnOutputWithATrailByteOfABackslashIsWrittenBesideTheUsersFile",
     .exit_code = 0,
     .confirm = "0,{out}",
     .summary = {stat_ok},
     .output_written = true,
     .output_name = "能力.jt",
     .earlier_files = {{"{dir}{sep}力.jt", "a file of the user\n"}},
     .files_after = {{"{dir}{sep}力.jt", "a file of the user\n"}},
     .code_page = 932},
    {.name = "AFailedSaveOfAnOutputWithATrailByteOfABackslashLeavesTheUsersFile",
     .env = {{"QL_SIM_CAA_FAIL", "reader.doSave"}},
     .exit_code = 12,
     .confirm = "14,{out}",
     .log = {"<W> Warning: Save of Output Document {out} completed with errors"},
     .output_name = "能力.jt",
     .earlier_files = {{"{dir}{sep}力.jt", "a file of the user\n"}},
     .files_after = {{"{dir}{sep}力.jt", "a file of the user\n"}},
     .code_page = 932},
    {.name = "AnOutputNameEndingInADeviceNameAfterATrailByteOfABackslashIsNoDevice",
     .exit_code = 0,
     .confirm = "0,{out}",
     .summary = {stat_ok},
     .output_written = true,
     .output_name = "一覧表con.jt",
     .code_page = 932},
};

void PrintTo(const export_case& c, std::ostream* os) { *os << c.name; }

class CaaexportRun : public testing::TestWithParam<export_case> {};

TEST_P(CaaexportRun, AsACallerSeesIt) {
  const export_case& typed = GetParam();
  if (typed.code_page && !testing_support::code_page_applies(typed.code_page))
    GTEST_SKIP() << "a case of the code page " << typed.code_page;
  const export_case c = typed.code_page ? as_read(typed) : typed;
  caa_run r(c.input_name, c.output_name);
  for (const auto& [name, content] : c.earlier_files) testing_support::write_file(r.expand(name), r.expand(content));
  for (const auto& [link, file] : c.hard_links) std::filesystem::create_hard_link(r.expand(file), r.expand(link));
  for (const auto& [link, file] : c.symbolic_links) {
    std::error_code made;
    std::filesystem::create_symlink(r.expand(file), r.expand(link), made);
    if (made) GTEST_SKIP() << "no symbolic links here";
  }
  // A configuration folder for the cases that name one.
  port::make_directory(r.scratch.file("cfg"));
  testing_support::write_file(r.scratch.file("cfg") + port::path_sep_text + "ql_cfile.Ei",
                              r.expand("TYPE2\n-i\n{in}\n# the output\n  -o\n{out}\nconfirm\n3\n"));
  for (const std::string& folder : c.folders) port::make_directory(r.expand(folder));
  for (const std::string& device : c.full_devices)
    if (!port::make_device_node(r.expand(device), port::test_device::full_device))
      GTEST_SKIP() << "no device nodes here: they take the superuser, and Windows has none in a folder";
  std::optional<std::filesystem::path> home;
  if (c.from_scratch_dir) {
    home = std::filesystem::current_path();
    std::filesystem::current_path(r.dir);
  }
  const testing_support::run_result run =
      c.code_page ? r.run_typed("caaexport", c.words, c.env) : r.run("caaexport", c.words, c.env);
  if (home) std::filesystem::current_path(*home);
  EXPECT_EQ(testing_support::caa_run_problems(r, "caaexport", run, c, "{tmp}{sep}ql_confirm3"), text_lines{});
  EXPECT_FALSE(port::path_exists(r.output + ".lxf"));
  EXPECT_EQ(testing_support::read_file(r.input), "input bytes\n");
  for (const std::string& name : c.files_left) EXPECT_TRUE(port::path_exists(r.expand(name))) << name;
  for (const std::string& name : c.files_gone) EXPECT_FALSE(port::path_exists(r.expand(name))) << name;
  for (const std::string& name : c.links_kept)
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(r.expand(name)))) << name;
  for (const auto& [name, content] : c.files_after)
    EXPECT_EQ(testing_support::read_file(r.expand(name)), r.expand(content)) << name;
  // A link the caller made stays a link, whatever the run did with the file it reaches.
  for (const auto& [link, file] : c.symbolic_links) EXPECT_TRUE(port::is_symbolic_link(r.expand(link))) << link;
  if (c.output_text) {
    EXPECT_EQ(r.file_lines("{out}"), *c.output_text);
  }
}

INSTANTIATE_TEST_SUITE_P(Caaexport, CaaexportRun, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<export_case>& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(CodePages, CaaexportRun, testing::ValuesIn(code_page_cases),
                         [](const testing::TestParamInfo<export_case>& i) { return std::string(i.param.name); });

// Names still to be written are told apart as the file system does: on Windows without
// letter case and without trailing dots and blanks.
TEST(CaaexportRun, AProgressFileIsTheOutputByTheFileSystemsRules) {
  for (const std::string spelling : {"R.JT", "r.jt."})
    EXPECT_EQ(testing_support::progress_spelling_problems("caaexport", "model.3dxml", "jt", spelling, "", "QL_SIM_JT"),
              text_lines{})
        << spelling;
}

// A device at the output's name: a device node of the test's own folder on POSIX, a
// Windows device name. Named on the command line it refuses the run; named by the reader
// library it fails the conversion. Nothing is written into it and nothing removes it.
TEST(CaaexportRun, ADeviceAtTheOutputsNameIsNoOutput) {
  const bool windows = port::platform_name_rules == port::name_rules::windows;
  const text_lines devices = windows ? text_lines{"NUL", "{drive}nul", "{dir}{sep}aux.3dxml", "{dir}{sep}aux.jt"}
                                     : text_lines{"{dir}{sep}null.jt"};
  for (const std::string& device : devices) {
    caa_run r("model.3dxml", "out.jt");
    const std::string name = r.expand(device);
    if (!windows && !port::make_device_node(name, port::test_device::null_device))
      GTEST_SKIP() << "a device node takes the superuser";
    const testing_support::run_result run = r.run("caaexport", {"{in}", name, "confirm", "5"}, {});
    EXPECT_EQ(testing_support::device_output_problems(r, run, name, "", "{rep}{sep}model.err"), text_lines{});

    caa_run named("model.3dxml", "out.jt");
    const std::string by_library = named.expand(device);
    if (!windows) port::make_device_node(by_library, port::test_device::null_device);
    const testing_support::run_result failed =
        named.run("caaexport", {"{in}", "{out}", "confirm", "5"}, {{"QL_SIM_PART_NAME", by_library}});
    EXPECT_EQ(failed.exit_code, 12) << failed.console;
    EXPECT_EQ(missing_in_order(named.file_lines("{rep}{sep}model.err").value_or(text_lines{}),
                               {"<W>   Output File is a device : " + by_library}),
              "");
    EXPECT_EQ(named.file_lines("{tmp}{sep}ql_confirm5"), text_lines{named.expand("14,{out}")});
    EXPECT_EQ(failed.console.find("could not"), std::string::npos) << failed.console;
    EXPECT_TRUE(windows || port::is_device(by_library));
    EXPECT_FALSE(port::path_exists(named.output));
  }
}

// A name typed with a letter that the code page cannot hold reaches the program with '?'
// in that letter's place, which names no file: the run is refused before it reads or
// writes anything, and neither the typed file nor that of a near letter's name is touched.
// POSIX names keep every letter: the run goes as typed.
TEST(CaaexportRun, ANameWithALetterTheCodePageCannotHoldOpensNoFile) {
  EXPECT_EQ(testing_support::lost_letter_problems("caaexport", "3dxml", "jt", "", "  Non existent Input  : "),
            text_lines{});
}

TEST(CaaexportRun, AnInputPathOf260CharactersIsTooLong) {
  for (const std::size_t length : {259u, 260u}) {
    caa_run r("", "out.jt");
    std::string name = "m.3dxml";
    const std::size_t fixed = r.dir.size() + 1 + name.size();
    if (fixed >= length) GTEST_SKIP() << "scratch folder too deep";
    name.insert(0, length - fixed, 'x');
    r.input = r.scratch.file(name);
    testing_support::write_file(r.input, "input");
    if (!port::path_exists(r.input)) GTEST_SKIP() << "no long paths here";
    const testing_support::run_result run = r.run("caaexport", {"{in}", "{out}"}, {});
    EXPECT_EQ(run.exit_code, length < 260 ? 0 : 1) << length;
    EXPECT_EQ(run.console.find("<E>  Input File path name is too long (greater than 260)") != std::string::npos,
              length >= 260);
  }
}

TEST(CaaexportRun, WithoutCATReportNoFileIsWrittenAndTheLostErrorsCount) {
  caa_run r("model.3dxml", "out.jt");
  // Not even the confirm file of an earlier run stays.
  testing_support::write_file(r.expand("{tmp}{sep}ql_confirm3"), "0,out.jt\n");
  const testing_support::run_result run = r.run("caaexport", {"{in}", "{out}", "confirm", "3"}, {{"CATReport", std::nullopt}});
  // The failure to start the log is an error of the run, and so are the lines it lost.
  EXPECT_EQ(run.exit_code, 12);
  // The log component exists but has no file: only level-0 lines reach the console, and
  // standard error says once why there is no log.
  EXPECT_NE(run.console.find("<I> Save of Output Document "), std::string::npos);
  EXPECT_EQ(run.console.find("<E> "), std::string::npos);
  const std::string said = "The run log could not be created: CATReport is not set\n";
  EXPECT_NE(run.console.find(said), std::string::npos);
  EXPECT_EQ(run.console.find(said), run.console.rfind(said));
  EXPECT_FALSE(r.file_lines("{tmp}{sep}ql_confirm3").has_value());
  EXPECT_TRUE(port::path_exists(r.output));
}

// The ".lxf" file beside the output is made anew: a link found at its name (to a file of
// no concern to the run) is never written through, and the file it led to keeps its bytes.
TEST(CaaexportRun, TheLxfFileIsNeverWrittenThroughALinkAtItsName) {
  for (const testing_support::link_kind& k : testing_support::link_kinds()) {
    SCOPED_TRACE(k.what);
    caa_run r("model.3dxml", "out.jt");
    const std::string other = r.scratch.file("other.txt");
    const std::string lxf = r.output + ".lxf";
    testing_support::write_file(other, "another file\n");
    if (!k.make(other, lxf)) continue;
    const testing_support::run_result run = r.run("caaexport", {"{in}", "{out}", "confirm", "3"}, {});
    EXPECT_EQ(run.exit_code, 0) << run.console;
    EXPECT_EQ(testing_support::read_file(other), "another file\n");
    EXPECT_FALSE(port::path_exists(lxf));
    EXPECT_EQ(testing_support::read_text_file(r.output), "QL_SIM_JT\nsource out.jt.lxf\nentities 4\n");
  }
}

TEST(CaaexportRun, AFailedImportDeletesTheDocumentsProgressFileOnly) {
  caa_run r("model.3dxml", "out.jt");
  const testing_support::run_result run =
      r.run("caaexport", {"{in}", "{out}", "progress_file", "{dir}{sep}p.log"}, {{"QL_SIM_3DXML_REPS", "none"}});
  EXPECT_EQ(run.exit_code, 12);
  // The document's progress file was deleted; the post-processing wrote the merged one.
  const std::optional<text_lines> progress = r.file_lines("{dir}{sep}p.log");
  ASSERT_TRUE(progress.has_value());
  EXPECT_FALSE(has_line_starting(*progress, "QLX export to JT"));
  EXPECT_TRUE(has_line_starting(*progress, "#ERR_LOG_FILE_START"));
}

// Names that Windows opens as two files, or as one, by rules of its own: the letter case of
// its code page and the trailing dots and blanks of a name's last part.
class CodePagesNamePairs : public testing::TestWithParam<testing_support::name_pair> {};

TEST_P(CodePagesNamePairs, CaaexportRunTellsThemApartAsWindowsDoes) {
  const std::optional<text_lines> problems =
      testing_support::name_pair_problems("caaexport", "model.3dxml", GetParam(), "", "QL_SIM_JT");
  if (!problems) GTEST_SKIP() << "a spelling of Windows names, or letters of another code page";
  EXPECT_EQ(*problems, text_lines{});
}

INSTANTIATE_TEST_SUITE_P(CodePages, CodePagesNamePairs, testing::ValuesIn(testing_support::name_pairs()),
                         [](const testing::TestParamInfo<testing_support::name_pair>& i) { return std::string(i.param.name); });

// Under a double-byte code page a letter that it cannot hold is lost as in every other:
// '?' stands in its place, and the run is refused as for any such name.
TEST(CodePagesCaaexportRun, ALetterThatCodePage932CannotHoldOpensNoFile) {
  if (!testing_support::code_page_applies(932)) GTEST_SKIP() << "a case of the code page 932";
  for (const std::string letter : {"é", "한"})
    EXPECT_EQ(testing_support::lost_letter_problems("caaexport", "3dxml", "jt", "", "  Non existent Input  : ", letter),
              text_lines{})
        << letter;
}

}  // namespace

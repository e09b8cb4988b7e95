// End-to-end runs of plmimport's whole translation against the simulated installation:
// lxreader and the write scripts are the installation's programs, steered per case. Each
// case runs with a text and with an XML progress file and is judged by its exit code,
// console, progress file, confirm file, the files left behind and what the outside
// programs were given (their arguments, inherited variables and the write options).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>

#include "platform/script_values.h"
#include "platform/sim_capture.h"
#include "port/code_page.h"
#include "port/files.h"
#include "port/held_open_file.h"
#include "port/path.h"
#include "port/unicode_process.h"
#include "tests/support/e2e_support.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::applies_here;
using testing_support::cat;
using testing_support::files_in;
using testing_support::hostile_word;
using testing_support::installation;
using testing_support::joined;
using testing_support::with_lines;
using testing_support::with_text;
using testing_support::killed_by;
using testing_support::killed_child;
using testing_support::lines;
using testing_support::lines_of;
using testing_support::platforms;
using testing_support::normalise_run_text;
using testing_support::read_text_file;
using testing_support::run_program;
using testing_support::scratch_dir;
using testing_support::sibling_program;
using testing_support::write_file;
using testing_support::xml_escaped;

constexpr char sep = port::path_sep;
const std::string root_uri = "https://plm.example.com/3dspace?k=s3cret-root";
const std::string ticket = "T1CK3T-s3cret-ticket";
// Secrets longer than a piece of the batch-log copy; the URI straddles its first cut.
const std::string long_root_uri = "https://plm.example.com/3dspace?k=" + std::string(265, 'r');
const std::string long_ticket = "T1CK3T-" + std::string(226, 't') + "-TICKET";

/// The connection file: all settings, none, without the ticket line, or with all settings
/// and a byte 0x1A (the old end-of-file mark) on a line before the ticket line.
enum class connection { full, missing, no_ticket, eof_mark_before_ticket };

// Environment values for the cases with a percent word: one plain, one that would end
// the quoted word and start a command of its own.
const std::pair<const char*, std::string> plain_variable = {"QL_TEST_PLAIN", "plain"};
const std::pair<const char*, std::string> hostile_variable = {"QL_TEST_HOSTILE",
                                                              "x\" & echo y>{tmp}{sep}hacked7.txt & echo \"z"};

struct import_case {
  const char* name;
  std::vector<std::pair<const char*, std::string>> env = {};  ///< steering and other variables
  bool long_form = false;    ///< "<jt> dummy plm_connect <conn>" instead of "<jt> <conn>"
  lines options = {};        ///< option words after the connection file
  bool confirm = true;       ///< "confirm 7" after the options
  int exit_code;
  int confirm_code = 0;
  /// Text-form progress lines from "Running lxreader from" up to the completion message.
  lines legs = {};
  /// XML-form lines, in this order among the file's lines (the footer is added by code).
  lines xml = {};
  lines reader_options = {};  ///< user options lxreader receives, before "confirm" "7"
  bool reader_runs = true;
  bool writer_runs = true;
  std::string write_script = "GCO_3DEXR2013x";
  std::string gco = "pump.jt.gco";  ///< the GCO file that the write script imports
  lines wr_opts = {};         ///< write-options lines after the two comment lines
  connection conn = connection::full;
  bool without_reader = false;  ///< an installation without lxreader.cmd
  std::string license = "none";
  std::string log_name = "CATIA_import.log";
  /// Files an earlier run left in the temporary folder: a name, and the file it is a
  /// link to ({conn}, {jt}) or nothing for a file of its own.
  std::vector<std::pair<std::string, const char*>> earlier = {};
  std::string cfile = {};     ///< the configuration file's text (QL_CFILE names the folder)
  std::string report_name = "report";  ///< the report folder in the scratch folder
  platforms runs_on = platforms::all;  ///< a child ended by a signal, or a command processor's rule
  bool long_secrets = false;  ///< a root URI of 300 and a ticket of 240 characters
  bool ticket_holds_uri = false;  ///< a ticket that holds the root URI's text
  std::string repository = "vplm";  ///< the Repository setting
  /// Put where the run writes, before it ({placeholders} in the paths and targets); a case
  /// whose objects this platform cannot hold does not exist here.
  std::vector<testing_support::in_the_way> blocked = {};
  /// Links put at the names of files the run makes anew, before the run: replaced by the
  /// run, whatever they point to, and never written through.
  std::vector<testing_support::in_the_way> replaced = {};
  lines untouched = {};         ///< files whose bytes the run leaves as they were
  lines console_extra = {};     ///< lines that stand once on the console besides the usual ones
  bool confirm_written = true;  ///< false: no confirm file (the failure is on the console)
  const char* needs = nullptr;  ///< a folder the case needs; without it the case does not exist here
  std::string progress_name = "progress.log";  ///< the progress file in the scratch folder ("{drive}name": drive-relative, run from the folder)
  std::string input_name = "pump.jt";          ///< the JT input in the scratch folder
  bool progress_held_open = false;  ///< another program holds the progress file open during the run
  /// The input and progress names are typed in UTF-8 by a caller whose command line and
  /// environment hold any letter; the program reads them in its own encoding.
  bool typed_names = false;
  /// An installation of its own in the folder under this name (typed, as QL_INST): the
  /// simulated one's reader and write script.
  std::string inst_name = {};
  /// On Windows the ANSI code page the case is for (0: every one). Its names and text-form
  /// lines are in UTF-8, as a caller types them (the names typed, `typed_names`);
  /// elsewhere its letters are UTF-8.
  unsigned code_page = 0;
};

// A case of a code page as the program reads it: the names and lines that the run
// compares in the narrow encoding. The XML form's lines are UTF-8, and the names typed
// stay as the caller typed them.
import_case as_read(import_case c) {
  const auto read = [](std::string& text) { text = port::utf8_to_narrow(text); };
  read(c.gco);
  for (lines* texts : {&c.legs, &c.untouched, &c.console_extra})
    for (std::string& text : *texts) read(text);
  for (auto& earlier : c.earlier) read(earlier.first);
  return c;
}

// ---------------------------------------------------------------------------------------
// Text-form line groups. Placeholders: {jt} {conn} {tmp} {rep} {progress} {bin} {sep}
// {license} {log} {word2}; process ids show as <pid>.

std::string quoted(const lines& words) {
  std::string out;
  for (const std::string& w : words) out += " \"" + w + "\"";
  return out;
}

// One run of lxreader as the case expects it.
struct reader_run {
  lines options = {};  ///< what lxreader receives before "confirm" "7"
  int exit_code = 0;
  const char* written = "{tmp}{sep}pump.jt.gco";  ///< nothing: no GCO file
  bool confirm = true;  ///< "confirm" "7" follow the options
};

lines reader_leg(const reader_run& r) {
  const lines options = cat({r.options, r.confirm ? lines{"confirm", "7"} : lines{}});
  std::string words;
  for (const std::string& o : options) words += " " + o;
  lines out = {"Running lxreader from [{bin}lxreader.cmd]", "Start sub-process ... ",
               R"(CMD LINE : "{bin}lxreader.cmd" "{jt}" "{tmp}{sep}pump.jt.gco" "noheader" "nofooter" "nooptions" )"
               R"("noprogress_xml")" + quoted(options) + R"( "append_progress_file" "{progress}")",
               "INFO : lxreader - JT file {jt} read", "INFO : lxreader - options:" + words,
               r.written ? "INFO : lxreader - GCO file " + std::string(r.written) + " written"
                         : "ERROR: lxreader - no GCO file written"};
  if (r.exit_code) out.push_back("ERROR: lxreader - exit code " + std::to_string(r.exit_code));
  out.push_back(r.exit_code ? "End sub-process - exit " + std::to_string(r.exit_code) : "End sub-process - okay");
  return out;
}

lines found(const std::string& gco = "pump.jt.gco") {
  return {"Found lxf file name {tmp}{sep}" + gco, "lxf created ...", "jt read Successful"};
}

const lines not_found = {"Expected lxf file name {tmp}{sep}pump.jt.lxf (updated)",
                         "Expected lxf file name {tmp}{sep}pump.jt.jt.gco (updated)", "LXF file not found",
                         "Read Data Failure (no lxf found)", "jt read Failed"};

lines listing(const std::string& ticket_shown = "********") {
  return {"Setting Batch XML to default",       "Report Directory : {rep}",
          "Repository       : vplm",            "ServerName       : plm.example.com",
          "ServerPort       : 443",             "ServerRootURI    : ********",
          "LoginTicket      : " + ticket_shown, "License Info     : {license}",
          "Batch XML        : default"};
}

std::string write_command(const std::string& script = "GCO_3DEXR2013x", const std::string& gco = "pump.jt.gco") {
  return R"(CMD LINE : "{bin})" + script + R"(.cmd" \"{tmp}{sep})" + gco +
         R"(\" \"vplm\" \"plm.example.com\" \"443\" \"********\" \"********\" \"{rep_word}\" \"{license}\" \"default\")";
}

// The batch log as the simulated write script writes it, by QL_SIM_WRITE_LOG.
lines batch_log(const std::string& kind, const std::string& gco = "pump.jt.gco") {
  lines l = {"CATIA batch import (simulated) of " + gco, "Repository vplm on plm.example.com:443",
             "Connected to ******** with ticket ********"};
  if (kind == "outside") l.push_back("<E> [0345] an error before the error section");
  l.insert(l.end(), {"#ERR_LOG_FILE_START", "<W> [0100] a warning is never counted", "<E> = Error"});
  if (kind == "errors" || kind == "unended") l.push_back("<E> [0345] 1 face of " + gco + " could not be imported");
  if (kind == "unended") return l;  // the log stops there
  if (kind == "excused")
    l.insert(l.end(), {"<E> [0745] an excused message", "Message 12 <E> [0345] a tag after the ninth character"});
  l.push_back("#ERR_LOG_FILE_END");
  if (kind == "outside") l.push_back("<E> [0345] an error after the error section");
  l.push_back("CATIA batch import of 3 entities ended with 0");
  return l;
}

// The write leg up to the script's end: its listing, variables, command and the deletion
// of the write-options file.
lines write_start(const std::string& script = "GCO_3DEXR2013x", const std::string& gco = "pump.jt.gco") {
  return cat({{"Output XML [{conn}]"}, listing(),
              {"QL_V6_OUTPUT_DATA set to : {tmp}{sep}qlv6outdata<pid>", write_command(script, gco)}});
}

const std::string delete_options = "Delete {tmp}{sep}qlwriteopts<pid>";

// A whole write leg whose script exits with 0 and leaves the log of `kind`.
lines write_leg(const std::string& kind = "clean", bool successful = true, const std::string& gco = "pump.jt.gco") {
  return cat({write_start("GCO_3DEXR2013x", gco), {delete_options, "V6 write log file name is {log}"},
              batch_log(kind, gco), {successful ? "Catia6 write Successful" : "Catia6 write Failed"}});
}

// XML-form groups.
lines xml_reader_says(bool written = true, const std::string& gco = "pump.jt.gco") {
  return {"<ql_info> lxreader - JT file {jt} read </ql_info>",
          written ? "<ql_info> lxreader - GCO file {tmp}{sep}" + gco + " written </ql_info>"
                  : "<ql_error> lxreader - no GCO file written </ql_error>"};
}

lines xml_log(const std::string& kind, const std::string& gco = "pump.jt.gco") {
  lines out;
  for (const std::string& l : batch_log(kind, gco)) out.push_back("<ql_info> " + xml_escaped(l) + " </ql_info>");
  out.push_back("<ql_info> Catia6 write Successful </ql_info>");
  return out;
}

// `l` with the repository "vplm" shown as `shown` (the listing, the command line and the
// batch log name it).
lines with_repository(lines l, const std::string& shown) { return with_text(std::move(l), "vplm", shown); }

// What a refused word holds, as its error line says.
const std::string quote_held = "a double quote or a control character";
const std::string percent_held = "a percent sign";

// The reader leg when the user's word `shown` (as the command line shows it, word 7) is
// refused for what it `holds`: lxreader is not started and no GCO file is found.
lines reader_word_refused(const std::string& shown, const std::string& holds) {
  return cat({{"Running lxreader from [{bin}lxreader.cmd]", "Start sub-process ... ",
               R"(CMD LINE : "{bin}lxreader.cmd" "{jt}" "{tmp}{sep}pump.jt.gco" "noheader" "nofooter" )"
               R"("nooptions" "noprogress_xml" )" + shown + R"( "confirm" "7" "append_progress_file" "{progress}")",
               "Error: command word 7 holds " + holds + " - not started",
               "End sub-process - exit 103", "Failed to create lxf file ", "Read Data Failure"},
              not_found});
}

// lxreader ends as `end` steers it ("signal", "crash") after it wrote its GCO file and
// before any progress line: what it left goes, and nothing is imported.
import_case reader_killed(const char* name, const char* end) {
  const killed_child k = killed_by(end);
  lines l = reader_leg({});
  l.resize(3);  // killed before it wrote a progress line
  return {.name = name,
          .env = {{"QL_SIM_READER_EXIT", end}},
          .exit_code = 15,
          .confirm_code = 17,
          .legs = cat({l,
                       {"Error: " + k.said, "End sub-process - exit " + k.exit_code, "Delete {tmp}{sep}pump.jt.gco",
                        "Failed to create lxf file ", "Read Data Failure"},
                       not_found}),
          .xml = {"<ql_error> " + k.said + " </ql_error>", "<ql_error> Failed to create lxf file  </ql_error>",
                  "<ql_error> LXF file not found </ql_error>"},
          .writer_runs = false,
          .gco = "",
          .runs_on = k.runs_on};
}

// The write script exits with `exit_code` after it wrote its log and its output data:
// nothing is imported, and the exchange files go.
import_case failing_write_script(const char* name, int exit_code) {
  const std::string code = std::to_string(exit_code);
  return {.name = name,
          .env = {{"QL_SIM_WRITE_EXIT", code}},
          .exit_code = 6,
          .confirm_code = 2,
          .legs = cat({reader_leg({}), found(), write_start(),
                       {"Error: Subprocess failed - " + code, delete_options, "Write Data Failure (exit code)",
                        "Catia6 write Failed"}}),
          .xml = cat({xml_reader_says(),
                      {"<ql_error> Subprocess failed - " + code + " </ql_error>",
                       "<ql_error> Write Data Failure (exit code) </ql_error>"}})};
}

// The write script ends as `end` steers it ("signal", "crash") after it wrote its log and
// its output data: nothing reads them, and the exchange files go.
import_case write_script_killed(const char* name, const char* end) {
  const killed_child k = killed_by(end);
  return {.name = name,
          .env = {{"QL_SIM_WRITE_EXIT", end}},
          .exit_code = 6,
          .confirm_code = 2,
          .legs = cat({reader_leg({}), found(), write_start(),
                       {"Error: Subprocess failed - " + k.exit_code, "Error: " + k.said, delete_options,
                        "Write Data Failure (exit code)", "Catia6 write Failed"}}),
          .xml = cat({xml_reader_says(),
                      {"<ql_error> " + k.said + " </ql_error>", "<ql_error> Write Data Failure (exit code) </ql_error>"}}),
          .runs_on = k.runs_on};
}

// A write-script name from JT_V6_LXF_3DEXR_CMD_NAME that Windows resolves to the
// installation's batch file, since it drops a name's trailing dots and blanks, and a
// connection value that the command processor would expand: the script is not started.
import_case percent_for_resolved_write_script(const char* name, const std::string& script_name) {
  return {.name = name,
          .env = {{"JT_V6_LXF_3DEXR_CMD_NAME", script_name}, hostile_variable},
          .exit_code = 6,
          .confirm_code = 2,
          .legs = cat({reader_leg({}), found(), {"Output XML [{conn}]"}, listing(),
                       {"Error: command word 8 holds " + percent_held + " - not started",
                        "Write Data Failure (exit code)", "Catia6 write Failed"}}),
          .xml = cat({xml_reader_says(),
                      {"<ql_error> command word 8 holds " + percent_held + " - not started </ql_error>",
                       "<ql_error> Write Data Failure (exit code) </ql_error>"}}),
          .writer_runs = false,
          .license = "%QL_TEST_HOSTILE%",
          .runs_on = platforms::windows};
}

lines xml_reader_word_refused(const std::string& holds) {
  return {"<ql_error> command word 6 holds " + holds + " - not started </ql_error>",
          "<ql_error> Failed to create lxf file  </ql_error>"};
}

// A link of a file of the run (`other`: its role and path) at the hand-over copy's name:
// the copy is refused and never written through; in XML form the progress file keeps the
// child's lines without its closing tag, and the run goes on.
import_case hand_over_copy_refused(const char* name, const std::string& other,
                                   const testing_support::in_the_way& link) {
  // The closing tag on the line of the child's last element: that line changes, and the
  // hand-over needs its copy.
  return {.name = name,
          .env = {{"QL_SIM_CLOSING_TAG", "inline"}},
          .exit_code = 0,
          .legs = cat({reader_leg({}), found(), write_leg()}),
          .xml = cat({xml_reader_says(),
                      {"<ql_error> progress copy {progress}_tmp is the " + other + " - not written </ql_error>",
                       "<ql_error> Failed to copy progress file [{progress}] to [{progress}_tmp] </ql_error>"},
                      xml_log("clean")}),
          .blocked = {link},
          .untouched = {link.link_to}};
}

// An input name typed with a letter that the ANSI code page (`code_page`; 0: that of the
// Windows test machines) cannot hold: on Windows the name read has '?' in the letter's
// place, which names no file, and the names made from it are refused; POSIX reads the
// name as typed.
import_case lost_letter_input(const char* name, const std::string& input_name, platforms on, unsigned code_page) {
  if (on == platforms::posix)
    return {.name = name,
            .exit_code = 0,
            .legs = with_text(cat({reader_leg({}), found(), write_leg()}), "pump.jt", input_name),
            .xml = with_text(cat({xml_reader_says(), xml_log("clean")}), "pump.jt", input_name),
            .gco = input_name + ".gco",
            .runs_on = on,
            .input_name = input_name,
            .typed_names = true,
            .code_page = code_page};
  return {.name = name,
          .exit_code = 15,
          .confirm_code = 17,
          .legs = {"Running lxreader from [{bin}lxreader.cmd]", "Start sub-process ... ",
                   R"(CMD LINE : "{bin}lxreader.cmd" "{jt}" "{jt}.gco" "noheader" "nofooter" "nooptions" )"
                   R"("noprogress_xml" "confirm" "7" "append_progress_file" "{progress}")",
                   "ERROR: lxreader - cannot read JT file {jt}", "INFO : lxreader - options: confirm 7",
                   "ERROR: lxreader - no GCO file written", "ERROR: lxreader - exit code 1", "End sub-process - exit 1",
                   "Failed to create lxf file ", "Read Data Failure", "Expected lxf file name {jt}.lxf (updated)",
                   "Expected lxf file name {jt}.jt.gco (updated)", "LXF file not found",
                   "Read Data Failure (no lxf found)", "jt read Failed"},
          .xml = {"<ql_error> lxreader - cannot read JT file {jt} </ql_error>",
                  "<ql_error> Failed to create lxf file  </ql_error>", "<ql_error> LXF file not found </ql_error>"},
          .writer_runs = false,
          .gco = "",
          .runs_on = on,
          .input_name = input_name,
          .typed_names = true,
          .code_page = code_page};
}

const std::vector<import_case>& cases() {
  static const std::vector<import_case> table = {
      {.name = "ShortCommandForm",
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_leg()}),
       .xml = cat({xml_reader_says(), xml_log("clean")})},
      {.name = "LongCommandFormWithPlmConnect",
       .long_form = true,
       .exit_code = 0,
       .legs = cat({reader_leg({.options = {"plm_connect", "{conn}"}}), found(), write_leg()}),
       .xml = cat({xml_reader_says(), xml_log("clean")}),
       .reader_options = {"plm_connect", "{conn}"}},
      {.name = "OnlyTheInputAndTheConnectionFile",
       .confirm = false,
       .exit_code = 0,
       .legs = [] {
         lines l = reader_leg({});
         // Without options lxreader reports none and gets no confirm words.
         l[2] = R"(CMD LINE : "{bin}lxreader.cmd" "{jt}" "{tmp}{sep}pump.jt.gco" "noheader" "nofooter" "nooptions" )"
                R"("noprogress_xml" "append_progress_file" "{progress}")";
         l.erase(l.begin() + 4);
         return cat({l, found(), write_start(), {"V6 write log file name is {log}"}, batch_log("clean"),
                     {"Catia6 write Successful"}});
       }(),
       .xml = cat({xml_reader_says(), xml_log("clean")})},
      {.name = "TheLatestReleaseVariableChoosesTheScript",
       .env = {{"V6R2019x_INST", "x"}, {"V6R2024x_INST", "x"}},
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_start("GCO_3DEXR2024x"),
                    {delete_options, "V6 write log file name is {log}"}, batch_log("clean"),
                    {"Catia6 write Successful"}}),
       .xml = xml_log("clean"),
       .write_script = "GCO_3DEXR2024x"},
      {.name = "AReaderExitWithItsGcoFileIsAReadError",
       .env = {{"QL_SIM_READER_EXIT", "4"}},
       .exit_code = 1,
       .confirm_code = 1,
       .legs = cat({reader_leg({.exit_code = 4}), {"End sub-process - Okay"}, found(), write_leg()}),
       .xml = cat({xml_reader_says(), {"<ql_error> lxreader - exit code 4 </ql_error>"}, xml_log("clean")})},
      {.name = "ReadErrorsAndWriteErrorsTogether",
       .env = {{"QL_SIM_READER_EXIT", "4"}, {"QL_SIM_WRITE_LOG", "errors"}},
       .exit_code = 3,
       .confirm_code = 3,
       .legs = cat({reader_leg({.exit_code = 4}), {"End sub-process - Okay"}, found(), write_leg("errors")}),
       .xml = cat({xml_reader_says(), xml_log("errors")})},
      {.name = "AReaderExitWithoutGcoFileEndsWithCodeFifteen",
       .env = {{"QL_SIM_READER_EXIT", "4"}, {"QL_SIM_READER_RESULT", "none"}},
       .exit_code = 15,
       .confirm_code = 17,
       .legs = cat({reader_leg({.exit_code = 4, .written = nullptr}), {"Failed to create lxf file ", "Read Data Failure"},
                    not_found}),
       .xml = cat({xml_reader_says(false),
                   {"<ql_error> Failed to create lxf file  </ql_error>", "<ql_error> Read Data Failure </ql_error>",
                    "<ql_error> LXF file not found </ql_error>"}}),
       .writer_runs = false,
       .gco = ""},
      {.name = "AGcoFileOnAFullDeviceEndsTheReaderWithCode74AndTheRunWithCodeFifteen",
       .exit_code = 15,
       .confirm_code = 17,
       .legs = cat({reader_leg({.exit_code = 74, .written = nullptr}),
                    {"Failed to create lxf file ", "Read Data Failure"}, not_found}),
       .xml = cat({xml_reader_says(false),
                   {"<ql_error> lxreader - exit code 74 </ql_error>",
                    "<ql_error> Failed to create lxf file  </ql_error>", "<ql_error> Read Data Failure </ql_error>",
                    "<ql_error> LXF file not found </ql_error>"}}),
       .writer_runs = false,
       .gco = "",
       .blocked = {{"{tmp}{sep}pump.jt.gco", "", port::test_device::full_device}},
       .console_extra = {"lxreader: cannot write the GCO file {tmp}{sep}pump.jt.gco"}},
      {.name = "AReaderThatSucceedsWithoutGcoFile",
       .env = {{"QL_SIM_READER_RESULT", "none"}},
       .exit_code = 6,
       .confirm_code = 15,
       .legs = cat({reader_leg({.written = nullptr}), not_found}),
       .xml = cat({xml_reader_says(false), {"<ql_error> Read Data Failure (no lxf found) </ql_error>"}}),
       .writer_runs = false,
       .gco = ""},
      {.name = "AnLxfFileIsImportedUnderItsName",
       .env = {{"QL_SIM_READER_RESULT", "lxf"}},
       .exit_code = 0,
       .legs = cat({reader_leg({.written = "{tmp}{sep}pump.jt.lxf"}),
                    {"Expected lxf file name {tmp}{sep}pump.jt.lxf (updated)"}, found("pump.jt.lxf"),
                    write_leg("clean", true, "pump.jt.lxf")}),
       .xml = cat({xml_reader_says(true, "pump.jt.lxf"), xml_log("clean", "pump.jt.lxf")}),
       .gco = "pump.jt.lxf"},
      {.name = "AMissingReaderEndsWithCodeFourteen",
       .exit_code = 14,
       .confirm_code = 17,
       .legs = cat({{"Running lxreader from [{bin}lxreader.cmd]", "lxreader.cmd : {bin}lxreader.cmd does not exists",
                     "Read Data Failure"},
                    not_found}),
       .xml = {"<ql_error> lxreader.cmd : {bin}lxreader.cmd does not exists </ql_error>",
               "<ql_error> LXF file not found </ql_error>"},
       .reader_runs = false,
       .writer_runs = false,
       .gco = "",
       .without_reader = true},
      {.name = "AMissingWriteScriptEndsWithCodeFive",
       .env = {{"JT_V6_LXF_3DEXR_CMD_NAME", "GCO_3DEXR2099x.cmd"}},
       .exit_code = 5,
       .confirm_code = 13,
       .legs = cat({reader_leg({}), found(),
                    {"Output XML [{conn}]", "Failed to find V6 Script - try setting JT_V6_LXF_3DEXR_CMD_NAME",
                     "Catia6 write Failed"}}),
       .xml = cat({xml_reader_says(),
                   {"<ql_error> Failed to find V6 Script - try setting JT_V6_LXF_3DEXR_CMD_NAME </ql_error>"}}),
       .writer_runs = false},
      {.name = "AfterReadErrorsAMissingWriteScriptEndsWithCodeFive",
       .env = {{"QL_SIM_READER_EXIT", "4"}, {"JT_V6_LXF_3DEXR_CMD_NAME", "GCO_3DEXR2099x.cmd"}},
       .exit_code = 5,
       .confirm_code = 13,
       .legs = cat({reader_leg({.exit_code = 4}), {"End sub-process - Okay"}, found(),
                    {"Output XML [{conn}]", "Failed to find V6 Script - try setting JT_V6_LXF_3DEXR_CMD_NAME",
                     "Catia6 write Failed"}}),
       .xml = {"<ql_error> Failed to find V6 Script - try setting JT_V6_LXF_3DEXR_CMD_NAME </ql_error>"},
       .writer_runs = false},
      {.name = "AfterReadErrorsAFailingWriteScriptEndsWithCodeSix",
       .env = {{"QL_SIM_READER_EXIT", "4"}, {"QL_SIM_WRITE_EXIT", "3"}},
       .exit_code = 6,
       .confirm_code = 3,
       .legs = cat({reader_leg({.exit_code = 4}), {"End sub-process - Okay"}, found(), write_start(),
                    {"Error: Subprocess failed - 3", delete_options, "Write Data Failure (exit code)",
                     "Catia6 write Failed"}}),
       .xml = {"<ql_error> lxreader - exit code 4 </ql_error>", "<ql_error> Subprocess failed - 3 </ql_error>",
               "<ql_error> Write Data Failure (exit code) </ql_error>"}},
      {.name = "AfterReadErrorsAMissingConnectionFileEndsWithCodeTen",
       .env = {{"QL_SIM_READER_EXIT", "4"}},
       .exit_code = 10,
       .confirm_code = 13,
       .legs = cat({reader_leg({.exit_code = 4}), {"End sub-process - Okay"}, found(),
                    {"Output XML [{conn}]", "Failed to find [{conn}]", "Catia6 write Failed"}}),
       .xml = {"<ql_error> lxreader - exit code 4 </ql_error>"},
       .writer_runs = false,
       .conn = connection::missing},
      {.name = "AfterReadErrorsAnIncompleteConnectionFileEndsWithCodeEleven",
       .env = {{"QL_SIM_READER_EXIT", "4"}},
       .exit_code = 11,
       .confirm_code = 13,
       .legs = cat({reader_leg({.exit_code = 4}), {"End sub-process - Okay"}, found(), {"Output XML [{conn}]"},
                    [] {
                      lines l = listing("NULL");
                      l.insert(l.begin() + 1, "Enovia Setting - LoginTicket     - not set");
                      return l;
                    }(),
                    {"Failed to generate a catia6 command line string", "Catia6 write Failed"}}),
       .xml = {"<ql_error> Enovia Setting - LoginTicket     - not set </ql_error>",
               "<ql_error> Failed to generate a catia6 command line string </ql_error>"},
       .writer_runs = false,
       .conn = connection::no_ticket},
      failing_write_script("AFailingWriteScriptEndsWithCodeSix", 3),
      // An exit code of 1 is a failure as any other: nothing reads the output data, which
      // goes with the options file.
      failing_write_script("AWriteScriptThatExitsWithOneEndsWithCodeSix", 1),
      {.name = "AMissingConnectionFileEndsWithCodeTen",
       .exit_code = 10,
       .confirm_code = 13,
       .legs = cat({reader_leg({}), found(), {"Output XML [{conn}]", "Failed to find [{conn}]", "Catia6 write Failed"}}),
       .xml = xml_reader_says(),
       .writer_runs = false,
       .conn = connection::missing},
      {.name = "AnIncompleteConnectionFileEndsWithCodeEleven",
       .exit_code = 11,
       .confirm_code = 13,
       .legs = cat({reader_leg({}), found(), {"Output XML [{conn}]"},
                    [] {
                      lines l = listing("NULL");
                      l.insert(l.begin() + 1, "Enovia Setting - LoginTicket     - not set");
                      return l;
                    }(),
                    {"Failed to generate a catia6 command line string", "Catia6 write Failed"}}),
       .xml = cat({xml_reader_says(),
                   {"<ql_error> Enovia Setting - LoginTicket     - not set </ql_error>",
                    "<ql_error> Failed to generate a catia6 command line string </ql_error>"}}),
       .writer_runs = false,
       .conn = connection::no_ticket},
      {.name = "CountedErrorsInTheWriteLogEndWithCodeTwo",
       .env = {{"QL_SIM_WRITE_LOG", "errors"}},
       .exit_code = 2,
       .confirm_code = 2,
       .legs = cat({reader_leg({}), found(), write_leg("errors")}),
       .xml = xml_log("errors")},
      // The log's last line has no line end: it is copied and counted all the same.
      {.name = "ACountedErrorOnTheWriteLogsLastLineWithoutALineEnd",
       .env = {{"QL_SIM_WRITE_LOG", "unended"}},
       .exit_code = 2,
       .confirm_code = 2,
       .legs = cat({reader_leg({}), found(), write_leg("unended")}),
       .xml = xml_log("unended")},
      {.name = "ExcusedErrorLinesAreNotCounted",
       .env = {{"QL_SIM_WRITE_LOG", "excused"}},
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_leg("excused")}),
       .xml = xml_log("excused")},
      {.name = "ErrorLinesOutsideTheSectionAreNotCounted",
       .env = {{"QL_SIM_WRITE_LOG", "outside"}},
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_leg("outside")}),
       .xml = xml_log("outside")},
      {.name = "ALogThatIsNotThereIsNoErrorButIsTold",
       .env = {{"QL_SIM_WRITE_LOG", "missing"}},
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_start(),
                    {delete_options, "V6 write log file name is {log}", "Warning - V6 write log file {log} not found",
                     "Catia6 write Successful"}}),
       .xml = {"<ql_warn> V6 write log file {log} not found </ql_warn>", "<ql_info> Catia6 write Successful </ql_info>"}},
      {.name = "NoOutputDataFileIsNoErrorButIsTold",
       .env = {{"QL_SIM_WRITE_LOG", "no_data"}},
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_start(),
                    {delete_options, "Warning - output data file {tmp}{sep}qlv6outdata<pid> not found",
                     "Catia6 write Successful"}}),
       .xml = cat({xml_reader_says(), {"<ql_warn> output data file {tmp}{sep}qlv6outdata<pid> not found </ql_warn>"}})},
      {.name = "AnOutputDataFileOfCommentsIsNoErrorButIsTold",
       .env = {{"QL_SIM_WRITE_LOG", "comments"}},
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_start(),
                    {delete_options, "Warning - output data file {tmp}{sep}qlv6outdata<pid> names no write log",
                     "Catia6 write Successful"}}),
       .xml = cat({xml_reader_says(),
                   {"<ql_warn> output data file {tmp}{sep}qlv6outdata<pid> names no write log </ql_warn>"}})},
      {.name = "ABatchLogThatIsTheProgressFileIsRefused",
       .env = {{"QL_SIM_WRITE_LOG_PATH", "{rep}{sep}..{sep}progress.log"}},
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_start(),
                    {delete_options, "V6 write log file name is {rep}{sep}..{sep}progress.log",
                     "Error - V6 write log file {rep}{sep}..{sep}progress.log is the progress file - not read",
                     "Catia6 write Successful"}}),
       .xml = {"<ql_error> V6 write log file {rep}{sep}..{sep}progress.log is the progress file - not read </ql_error>",
               "<ql_info> Catia6 write Successful </ql_info>"}},
      {.name = "ALogPathWithAnAccentedLetter",
       .env = {{"QL_SIM_WRITE_LOG", "errors"}, {"QL_SIM_WRITE_LOG_NAME", "journal_\xe9t\xe9.log"}},
       .exit_code = 2,
       .confirm_code = 2,
       .legs = cat({reader_leg({}), found(), write_leg("errors")}),
       .xml = xml_log("errors"),
       .log_name = "journal_\xe9t\xe9.log"},
      {.name = "WriteSettingsGoIntoTheWriteOptionsFile",
       .options = {"show_axis_system", "SHOW_AXIS_SYSTEM", "axis_label_off", "zema_fixup", "read_pmi",
                   "progress_file", "{progress}"},
       .exit_code = 0,
       .legs = cat({reader_leg({.options = {"axis_label_off", "zema_fixup", "read_pmi", "dim2_pmi"}}), found(),
                    write_leg()}),
       .xml = xml_log("clean"),
       .reader_options = {"axis_label_off", "zema_fixup", "read_pmi", "dim2_pmi"},
       .wr_opts = {"show_axis_system", "axis_label_off", "zema_fixup"}},
      {.name = "AWordWithAQuoteNeverReachesTheReader",
       .options = {"say\"hi"},
       .exit_code = 15,
       .confirm_code = 17,
       .legs = reader_word_refused(R"("say\"hi")", quote_held),
       .xml = xml_reader_word_refused(quote_held),
       .reader_runs = false,
       .writer_runs = false,
       .gco = ""},
      {.name = "AGcoFileOfAnEarlierRunIsNeverImported",
       .env = {{"QL_SIM_READER_RESULT", "none"}},
       .exit_code = 6,
       .confirm_code = 15,
       .legs = cat({{"Delete {tmp}{sep}pump.jt.gco", "Delete {tmp}{sep}pump.jt.jt.gco"}, reader_leg({.written = nullptr}),
                    not_found}),
       .xml = cat({xml_reader_says(false), {"<ql_error> Read Data Failure (no lxf found) </ql_error>"}}),
       .writer_runs = false,
       .gco = "",
       .earlier = {{"pump.jt.gco", nullptr}, {"pump.jt.jt.gco", nullptr}}},
      {.name = "AReaderExitWithAGcoFileOfAnEarlierRunEndsWithCodeFifteen",
       .env = {{"QL_SIM_READER_EXIT", "4"}, {"QL_SIM_READER_RESULT", "none"}},
       .exit_code = 15,
       .confirm_code = 17,
       .legs = cat({{"Delete {tmp}{sep}pump.jt.gco"}, reader_leg({.exit_code = 4, .written = nullptr}),
                    {"Failed to create lxf file ", "Read Data Failure"}, not_found}),
       .xml = cat({xml_reader_says(false), {"<ql_error> Failed to create lxf file  </ql_error>"}}),
       .writer_runs = false,
       .gco = "",
       .earlier = {{"pump.jt.gco", nullptr}}},
      {.name = "AnLxfFileWinsOverAGcoFileOfAnEarlierRun",
       .env = {{"QL_SIM_READER_RESULT", "lxf"}},
       .exit_code = 0,
       .legs = cat({{"Delete {tmp}{sep}pump.jt.gco"}, reader_leg({.written = "{tmp}{sep}pump.jt.lxf"}),
                    {"Expected lxf file name {tmp}{sep}pump.jt.lxf (updated)"}, found("pump.jt.lxf"),
                    write_leg("clean", true, "pump.jt.lxf")}),
       .xml = cat({xml_reader_says(true, "pump.jt.lxf"), xml_log("clean", "pump.jt.lxf")}),
       .gco = "pump.jt.lxf",
       .earlier = {{"pump.jt.gco", nullptr}}},
      {.name = "AGcoNameThatIsTheConnectionFileIsLeftAndNothingIsImported",
       .exit_code = 15,
       .confirm_code = 17,
       .legs = {"Error - {tmp}{sep}pump.jt.lxf is the connection file - left as it is", "Read Data Failure",
                "LXF file not found", "Read Data Failure (no lxf found)", "jt read Failed"},
       .xml = {"<ql_error> {tmp}{sep}pump.jt.lxf is the connection file - left as it is </ql_error>",
               "<ql_error> Read Data Failure </ql_error>", "<ql_error> LXF file not found </ql_error>"},
       .reader_runs = false,
       .writer_runs = false,
       .gco = "",
       .earlier = {{"pump.jt.lxf", "{conn}"}}},
      reader_killed("AReaderKilledAfterItsGcoFileLeavesNoGcoFile", "signal"),
      reader_killed("AReaderThatCrashesAfterItsGcoFileLeavesNoGcoFile", "crash"),
      write_script_killed("AWriteScriptKilledAfterItsOutputDataLeavesNoExchangeFile", "signal"),
      write_script_killed("AWriteScriptThatCrashesAfterItsOutputDataLeavesNoExchangeFile", "crash"),
      {.name = "ConfigurationFileWordsActAsOptionsAndNeverNameTheConnectionFile",
       // Word 2 of the file ("settings.xml") holds "xml": only the command line's counts.
       .env = {{"QL_CFILE", "{tmp}"}},
       .confirm = false,
       .exit_code = 0,
       .legs = cat({reader_leg({.options = {"zema_fixup", "settings.xml"}, .confirm = false}), found(), write_leg()}),
       .xml = cat({xml_reader_says(), xml_log("clean")}),
       .reader_options = {"zema_fixup", "settings.xml"},
       .wr_opts = {"show_axis_system", "zema_fixup"},
       .cfile = "* write settings\nzema_fixup\nshow_axis_system settings.xml\n"},
      // The configuration file's words and the command line's stay two lists: a value
      // keyword at the file's end has no value and takes no word of the command line.
      {.name = "AConfigurationFileEndingInProgressFileTakesNoCommandLineWord",
       .env = {{"QL_CFILE", "{tmp}"}},
       .options = {"zema_fixup"},
       .exit_code = 0,
       .legs = cat({reader_leg({.options = {"tess_output", "zema_fixup"}}), found(), write_leg()}),
       .xml = cat({xml_reader_says(), xml_log("clean")}),
       .reader_options = {"tess_output", "zema_fixup"},
       .wr_opts = {"zema_fixup"},
       .cfile = "tess_output\nprogress_file\n",
       .console_extra = {"Error - 'progress_file' option specified but no filename supplied"}},
      {.name = "AConfigurationFileEndingInAFilteredKeywordOfOtherCaseTakesNoCommandLineWord",
       .env = {{"QL_CFILE", "{tmp}"}},
       .options = {"zema_fixup"},
       .confirm = false,
       .exit_code = 0,
       .legs = cat({reader_leg({.options = {"tess_output", "zema_fixup"}, .confirm = false}), found(), write_leg()}),
       .xml = cat({xml_reader_says(), xml_log("clean")}),
       .reader_options = {"tess_output", "zema_fixup"},
       .wr_opts = {"zema_fixup"},
       .cfile = "tess_output\nProgress_File\n"},
      {.name = "APercentWordNeverReachesTheReaderOnWindows",
       .env = {plain_variable},
       .options = {"%QL_TEST_PLAIN%"},
       .exit_code = 15,
       .confirm_code = 17,
       .legs = reader_word_refused(R"("%QL_TEST_PLAIN%")", percent_held),
       .xml = xml_reader_word_refused(percent_held),
       .reader_runs = false,
       .writer_runs = false,
       .gco = "",
       .runs_on = platforms::windows},
      {.name = "APercentWordWhoseValueWouldEndTheQuotesNeverReachesTheReaderOnWindows",
       .env = {hostile_variable},
       .options = {"%QL_TEST_HOSTILE%"},
       .exit_code = 15,
       .confirm_code = 17,
       .legs = reader_word_refused(R"("%QL_TEST_HOSTILE%")", percent_held),
       .xml = xml_reader_word_refused(percent_held),
       .reader_runs = false,
       .writer_runs = false,
       .gco = "",
       .runs_on = platforms::windows},
      percent_for_resolved_write_script("APercentValueNeverReachesAWriteScriptNamedWithATrailingDot",
                                        "GCO_3DEXR2013x.cmd."),
      percent_for_resolved_write_script("APercentValueNeverReachesAWriteScriptNamedWithATrailingBlank",
                                        "GCO_3DEXR2013x.cmd "),
      {.name = "PercentWordsReachTheReaderUnchangedOnPosix",
       .env = {plain_variable, hostile_variable},
       .options = {"%QL_TEST_PLAIN%", "%QL_TEST_HOSTILE%"},
       .exit_code = 0,
       .legs = cat({reader_leg({.options = {"%QL_TEST_PLAIN%", "%QL_TEST_HOSTILE%"}}), found(), write_leg()}),
       .xml = xml_log("clean"),
       .reader_options = {"%QL_TEST_PLAIN%", "%QL_TEST_HOSTILE%"},
       .runs_on = platforms::posix},
      {.name = "AReportFolderEndingInABackslashStaysOneValue",
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_leg()}),
       .xml = cat({xml_reader_says(), xml_log("clean")}),
       .report_name = "report\\"},
      {.name = "CountedErrorsAfterAByte1AInTheWriteLog",
       .env = {{"QL_SIM_WRITE_LOG", "eof_mark"}},
       .exit_code = 2,
       .confirm_code = 2,
       .legs = cat({reader_leg({}), found(), write_leg("errors")}),
       .xml = xml_log("errors")},
      {.name = "AByte1AInTheConnectionFileEndsNothing",
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_leg()}),
       .xml = cat({xml_reader_says(), xml_log("clean")}),
       .conn = connection::eof_mark_before_ticket},
      {.name = "HostileWordsRunNothing",
       .options = {"{hostile}"},
       .exit_code = 0,
       .legs = cat({reader_leg({.options = {"{hostile}"}}), found(), write_leg()}),
       .xml = xml_log("clean"),
       .reader_options = {"{hostile}"},
       .license = "{hostile}"},
      // The batch log's line is cut where its own text puts the edges (255 characters),
      // and each secret shows as a mark in the piece where it begins: the piece that holds
      // only the rest of the ticket is empty.
      {.name = "ALongTicketAndRootUriNeverShowEvenInPieces",
       .exit_code = 0,
       .legs = with_lines(cat({reader_leg({}), found(), write_leg()}), "Connected to ******** with ticket ********",
                          {"Connected to ********", " with ticket ********", ""}),
       .xml = with_lines(cat({xml_reader_says(), xml_log("clean")}),
                         "<ql_info> Connected to ******** with ticket ******** </ql_info>",
                         {"<ql_info> Connected to ******** </ql_info>", "<ql_info>  with ticket ******** </ql_info>",
                          "<ql_info>  </ql_info>"}),
       .long_secrets = true},
      // Hidden in the order URI, ticket, the ticket would show as "TKT_********_SECRETPART".
      {.name = "ATicketHoldingTheRootUriIsHiddenWhole",
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_leg()}),
       .xml = cat({xml_reader_says(), xml_log("clean")}),
       .ticket_holds_uri = true},
      {.name = "ASecretInsideAnotherSettingIsHiddenWhereverThatIsShown",
       .exit_code = 0,
       .legs = with_repository(cat({reader_leg({}), found(), write_leg()}), "vplm-********"),
       .xml = with_repository(cat({xml_reader_says(), xml_log("clean")}), "vplm-********"),
       .repository = "vplm-" + ticket},
      {.name = "AnEmptyTempDirVariableCountsAsUnset",
       .env = {{"QLX_TEMP_DIR", ""}},
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_leg()}),
       .xml = cat({xml_reader_says(), xml_log("clean")})},
      {.name = "AWriteOptionsFileThatCannotBeWrittenStartsNoScript",
       .env = {{"QL_TEMP_DIR", "/proc"}},
       .exit_code = 6,
       .confirm_code = 13,
       .legs = cat({reader_leg({}), found(), {"Output XML [{conn}]"}, listing(),
                    {"QL_V6_OUTPUT_DATA set to : /proc{sep}qlv6outdata<pid>",
                     "Failed to write write options file /proc{sep}qlwriteopts<pid>", "Catia6 write Failed"}}),
       .xml = cat({xml_reader_says(),
                   {"<ql_error> Failed to write write options file /proc{sep}qlwriteopts<pid> </ql_error>"}}),
       .writer_runs = false,
       .needs = "/proc"},
      {.name = "AReaderThatClosesTheDocumentOnItsLastLineKeepsThatLine",
       .env = {{"QL_SIM_CLOSING_TAG", "inline"}},
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_leg()}),
       .xml = cat({xml_reader_says(), xml_log("clean")})},
      {.name = "AProgressFileThatIsALinkKeepsItsLink",
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_leg()}),
       .xml = cat({xml_reader_says(), xml_log("clean")}),
       .blocked = {{"{tmp}{sep}runs", ""}, {"{progress}", "{tmp}{sep}runs{sep}target.log"}}},
      {.name = "WithoutTheCopyOfTheHandOverTheProgressFileStaysWellFormed",
       .env = {{"QL_SIM_CLOSING_TAG", "inline"}},  // the child's last line changes: a copy is needed
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_leg()}),
       .xml = cat({xml_reader_says(),
                   {"<ql_error> Failed to copy progress file [{progress}] to [{progress}_tmp] </ql_error>"},
                   xml_log("clean")}),
       .blocked = {{"{progress}_tmp", ""}}},
      // Links at the hand-over copy's name: one of a file of the run is refused, one of a
      // file of no run is replaced; neither file is ever written.
      hand_over_copy_refused("AHardLinkOfTheInputAtTheHandOverCopysNameIsRefused", "input file {jt}",
                             {.path = "{progress}_tmp", .link_to = "{jt}", .hard_link = true}),
      hand_over_copy_refused("ASymbolicLinkOfTheConnectionFileAtTheHandOverCopysNameIsRefused",
                             "connection file {conn}", {"{progress}_tmp", "{conn}"}),
      {.name = "AHandOverCopyLinkToAFileOfNoRunIsReplaced",
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_leg()}),
       .xml = cat({xml_reader_says(), xml_log("clean")}),
       .earlier = {{"elsewhere.txt", nullptr}},
       .replaced = {{"{progress}_tmp", "{tmp}{sep}elsewhere.txt"}},
       .untouched = {"{tmp}{sep}elsewhere.txt"}},
      // A device under the GCO file's name (a node of the test's own, made by the
      // superuser; a reserved name on Windows) is no GCO file, and is never removed.
      {.name = "ADeviceNodeAtTheGcoNameIsNoGcoFileAndStays",
       .exit_code = 6,
       .confirm_code = 15,
       .legs = cat({reader_leg({}), not_found}),
       .xml = cat({xml_reader_says(), {"<ql_error> LXF file not found </ql_error>"}}),
       .writer_runs = false,
       .gco = "",
       .blocked = {{"{tmp}{sep}pump.jt.gco", "", port::test_device::null_device}}},
      {.name = "AnInputWhoseGcoNameIsTheNulDeviceIsNeverRemoved",
       .exit_code = 15,
       .confirm_code = 17,
       .legs = {"Running lxreader from [{bin}lxreader.cmd]", "Start sub-process ... ",
                R"(CMD LINE : "{bin}lxreader.cmd" "{jt}" "{tmp}{sep}nul.jt.gco" "noheader" "nofooter" "nooptions" )"
                R"("noprogress_xml" "confirm" "7" "append_progress_file" "{progress}")",
                "ERROR: lxreader - cannot read JT file {jt}", "INFO : lxreader - options: confirm 7",
                "ERROR: lxreader - no GCO file written", "ERROR: lxreader - exit code 1", "End sub-process - exit 1",
                "Failed to create lxf file ", "Read Data Failure",
                "Expected lxf file name {tmp}{sep}nul.jt.lxf (updated)",
                "Expected lxf file name {tmp}{sep}nul.jt.jt.gco (updated)", "LXF file not found",
                "Read Data Failure (no lxf found)", "jt read Failed"},
       .xml = {"<ql_error> lxreader - cannot read JT file {jt} </ql_error>",
               "<ql_error> Failed to create lxf file  </ql_error>", "<ql_error> LXF file not found </ql_error>"},
       .writer_runs = false,
       .gco = "",
       .runs_on = platforms::windows,
       .input_name = "nul.jt"},
      // A name typed with a letter that the code page cannot hold reaches the program with
      // '?' in that letter's place, which names no file: neither the input as typed nor the
      // file of a near letter's name ("ab.jt") is read, and the names made from it are
      // refused. POSIX reads the name as typed.
      [] {
        import_case c = lost_letter_input("AnInputNameWithALetterTheCodePageCannotHoldOpensNoFile",
                                          testing_support::lost_letter + "b.jt", platforms::windows, 0);
        c.earlier = {{"ab.jt", nullptr}};
        c.untouched = {"{tmp}{sep}ab.jt"};
        return c;
      }(),
      [] {
        import_case c = lost_letter_input("AnInputNameWithALetterOutsideAsciiIsReadAsTyped",
                                          testing_support::lost_letter + "b.jt", platforms::posix, 0);
        c.earlier = {{"ab.jt", nullptr}};
        c.untouched = {"{tmp}{sep}ab.jt"};
        return c;
      }(),
      {.name = "AProgressNameWithALetterOutsideAsciiIsWrittenAsTyped",
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_leg()}),
       .xml = cat({xml_reader_says(), xml_log("clean")}),
       .earlier = {{"ab.log", nullptr}},
       .runs_on = platforms::posix,
       .untouched = {"{tmp}{sep}ab.log"},
       .progress_name = testing_support::lost_letter + "b.log",
       .typed_names = true},
      {.name = "AProgressFileThatAnotherProgramHoldsOpenIsHandedOver",
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_leg()}),
       .xml = cat({xml_reader_says(), xml_log("clean")}),
       .progress_held_open = true},
      {.name = "AConfirmFileThatCannotBeWrittenIsSaidOnTheConsole",
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_leg()}),
       .xml = cat({xml_reader_says(), xml_log("clean")}),
       .blocked = {{"{tmp}{sep}ql_confirm7", ""}},
       .console_extra = {"Failed to write confirm file [{tmp}{sep}ql_confirm7]"},
       .confirm_written = false},
  };
  return table;
}

// Names under the ANSI code pages of Windows that hold more than code page 1252: in 932 the
// second byte of a letter may be that of '\' (表 is 95 5C, 能 94 5C), and the letter case
// of every code page is its own. Each name is its whole self, and the run reads, writes and
// compares the files the caller named and those it names after them, never a file named
// after a part of a letter. The same letters in UTF-8 on POSIX.
const std::vector<import_case>& code_page_cases() {
  static const std::vector<import_case> table = {
      // The GCO file of 能力.jt is 能力.jt.gco: the GCO file of another input, 力.jt,
      // keeps its bytes.
      {.name = "AnInputWithATrailByteOfABackslashHasAGcoFileOfItsOwn",
       .exit_code = 0,
       .legs = with_text(cat({reader_leg({}), found(), write_leg()}), "pump.jt", "能力.jt"),
       .xml = with_text(cat({xml_reader_says(), xml_log("clean")}), "pump.jt", "能力.jt"),
       .gco = "能力.jt.gco",
       .earlier = {{"力.jt.gco", nullptr}},
       .untouched = {"{tmp}{sep}力.jt.gco"},
       .input_name = "能力.jt",
       .typed_names = true,
       .code_page = 932},
      {.name = "AnInputEndingInATrailByteOfABackslashHasAGcoFileOfItsOwn",
       .exit_code = 0,
       .legs = with_text(cat({reader_leg({}), found(), write_leg()}), "pump.jt", "表.jt"),
       .xml = with_text(cat({xml_reader_says(), xml_log("clean")}), "pump.jt", "表.jt"),
       .gco = "表.jt.gco",
       .earlier = {{".jt.gco", nullptr}},
       .untouched = {"{tmp}{sep}.jt.gco"},
       .input_name = "表.jt",
       .typed_names = true,
       .code_page = 932},
      // An installation folder whose name ends in 表 holds the reader and the write script.
      {.name = "AnInstallationFolderEndingInATrailByteOfABackslashIsFound",
       .exit_code = 0,
       .legs = cat({reader_leg({}), found(), write_leg()}),
       .xml = cat({xml_reader_says(), xml_log("clean")}),
       .typed_names = true,
       .inst_name = "inst表",
       .code_page = 932},
      // Under 1251 я (FF) and џ (9F) are two letters, which the code page 1252 takes for
      // one letter in two cases: the progress file џ.jt is no input я.jt.
      {.name = "AnInputAndAProgressFileOfTwoLettersThatCodePage1252PairsAreTwoFiles",
       .exit_code = 0,
       .legs = with_text(cat({reader_leg({}), found(), write_leg()}), "pump.jt", "я.jt"),
       .xml = with_text(cat({xml_reader_says(), xml_log("clean")}), "pump.jt", "я.jt"),
       .gco = "я.jt.gco",
       .progress_name = "џ.jt",
       .input_name = "я.jt",
       .typed_names = true,
       .code_page = 1251},
      lost_letter_input("AnInputNameWithALetterThatCodePage932CannotHoldOpensNoFile", "xé.jt", platforms::windows, 932),
      lost_letter_input("AnInputNameWithAHangulLetterUnderCodePage932OpensNoFile", "x한.jt", platforms::windows, 932),
      lost_letter_input("AnInputNameWithALetterOutsideCodePage932IsReadAsTyped", "xé.jt", platforms::posix, 932),
      lost_letter_input("AnInputNameWithAHangulLetterIsReadAsTyped", "x한.jt", platforms::posix, 932),
  };
  return table;
}

// ---------------------------------------------------------------------------------------
// One run of a case.

std::string without_pids(const std::string& text) {
  static const std::regex pid("(qlv6outdata|qlwriteopts)[0-9]+");
  return std::regex_replace(text, pid, "$1<pid>");
}

struct case_run : testing_support::placeholders {
  const import_case c;
  bool xml;
  scratch_dir dir;

  case_run(const import_case& ic, bool xml_form) : c(ic.code_page ? as_read(ic) : ic), xml(xml_form) {
    if (!c.inst_name.empty()) typed_inst = testing_support::typed_in_folder(dir.path(), c.inst_name);
    const std::string inst = typed_inst ? typed_inst->read : c.without_reader ? dir.file("inst") : installation();
    if (c.typed_names) {
      typed_input = testing_support::typed_in_folder(dir.path(), c.input_name);
      typed_progress = testing_support::typed_in_folder(dir.path(), c.progress_name);
    }
    vars = {{"{jt}", typed_input ? typed_input->read : dir.file(c.input_name)},
            {"{conn}", dir.file("conn.xml")},
            {"{tmp}", dir.path()},
            {"{rep}", dir.file(c.report_name)},
            {"{progress}", typed_progress ? typed_progress->read : testing_support::in_folder(dir.path(), c.progress_name)},
            {"{inst}", inst},
            {"{bin}", inst + sep + "bin" + sep},
            {"{sep}", std::string(1, sep)},
            {"{hostile}", hostile_word(dir.path())}};
    vars["{license}"] = expand(c.license);
    vars["{log}"] = port::join_path(var("{rep}"), c.log_name);
    // The script's command line doubles the backslashes that end a value.
    std::string rep_word = var("{rep}");
    for (std::size_t end = rep_word.size(); end > 0 && rep_word[end - 1] == '\\'; --end) rep_word += '\\';
    vars["{rep_word}"] = rep_word;
    vars["{word2}"] = c.long_form ? "dummy" : vars["{conn}"];
  }

  const std::string& uri() const { return c.long_secrets ? long_root_uri : root_uri; }
  std::string secret_ticket() const {
    if (c.ticket_holds_uri) return "TKT_" + uri() + "_SECRETPART";
    return c.long_secrets ? long_ticket : ticket;
  }

  std::vector<testing_support::in_the_way> blocked() const { return expanded(*this, c.blocked); }

  bool placed = true;
  testing_support::untouched_files untouched;
  std::optional<testing_support::typed_name> typed_input;     ///< the input name as typed
  std::optional<testing_support::typed_name> typed_progress;  ///< the progress name as typed
  std::optional<testing_support::typed_name> typed_inst;      ///< the installation's folder as typed

  void write_connection_file() const {
    if (c.conn == connection::missing) return;
    std::string text = "<PLMConnection>\n"
                       "  <Setting name=\"ReportDirectory\" value=\"" + var("{rep}") + "\"/>\n"
                       "  <Setting name=\"Repository\" value=\"" + c.repository + "\"/>\n"
                       "  <Setting name=\"ServerName\" value=\"plm.example.com\"/>\n"
                       "  <Setting name=\"user\" value=\"443\"/>\n"
                       "  <Setting name=\"pw\" value=\"" + uri() + "\"/>\n";
    if (c.conn == connection::eof_mark_before_ticket) text += "  <!-- \x1a -->\n";
    if (c.conn != connection::no_ticket)
      text += "  <Setting name=\"LoginTicket\" value=\"" + secret_ticket() + "\"/>\n";
    text += "  <Setting name=\"PLMType\" value=\"VPMReference\"/>\n"
            "  <Setting name=\"LicenseData\" value=\"" + var("{license}") + "\"/>\n"
            "  <Key key=\"PLM_ExternalID\" value=\"prd-0001\"/>\n"
            "</PLMConnection>\n";
    write_file(var("{conn}"), text);
  }

  // An installation holding the write scripts, but no lxreader.cmd.
  void make_installation_without_reader() const {
    testing_support::copy_installation(var("{inst}"), {"GCO_3DEXR2013x.cmd"}, false);
  }

  std::vector<std::string> words() const {
    std::vector<std::string> w = {sibling_program("plmimport"), var("{jt}")};
    if (c.long_form) w.insert(w.end(), {"dummy", "plm_connect", var("{conn}")});
    else w.push_back(var("{conn}"));
    for (const std::string& o : c.options) w.push_back(expand(o));
    if (c.confirm) w.insert(w.end(), {"confirm", "7"});
    if (xml) w.push_back("progress_xml");
    return w;
  }

  testing_support::run_result run() {
    port::make_directory(var("{rep}"));
    port::make_directory(dir.file("capture"));
    if (typed_input) testing_support::write_typed_file(typed_input->typed, "JT sample\n");
    else write_file(var("{jt}"), "JT sample\n");
    write_connection_file();
    if (c.without_reader) make_installation_without_reader();
    if (typed_inst) testing_support::copy_installation(typed_inst->typed, {"lxreader.cmd", "GCO_3DEXR2013x.cmd"}, false);
    placed = (!c.needs || port::is_directory(c.needs)) && testing_support::put_in_the_way(blocked());
    if (!placed) return {};

    testing_support::env_overrides env;
    auto set = [&env](const std::string& name, const std::optional<std::string>& value) { env.set(name, value); };
    // Everything plmimport or the simulated programs read: set for the case or unset.
    for (int release = 2013; release <= 2024; ++release) set("V6R" + std::to_string(release) + "x_INST", std::nullopt);
    for (const char* name :
         {"QL_SIM_READER_RESULT", "QL_SIM_READER_EXIT", "QL_SIM_WRITE_LOG", "QL_SIM_WRITE_LOG_NAME",
          "QL_SIM_WRITE_EXIT", "QL_SIM_GCO_ENCODING", "JT_V6_LXF_3DEXR_CMD_NAME", "QL_LEAVE_WR_OPTS_FILE",
          "QLX_LOAD_LIB", "QL_ZEMA_LOG_PROCESS_FILE", "QL_CFILE", "QL_MCAD_WRITE_OPTION_FILE", "QL_V6_OUTPUT_DATA",
          "QLX_IGNORE_JT_CATSETTINGS", "QLX_TEMP_DIR", "QLX_TMP_DIR", "QL_TEMP_DIR", "QL_TMP_DIR"})
      set(name, std::nullopt);
    set("QL_INST", var("{inst}"));
    set("TEMP", dir.path());
    set("TMP", dir.path());
    set("HOME", dir.path());
    set("QLX_PROG_FILE", var("{progress}"));
    set("QL_SIM_CAPTURE_DIR", dir.file("capture"));
    for (const auto& [name, value] : c.env) set(name, expand(value));
    for (const auto& [name, linked_to] : c.earlier) {
      if (linked_to) std::filesystem::create_hard_link(expand(linked_to), dir.file(name));
      else write_file(dir.file(name), "left by an earlier run\n");
    }
    if (!c.cfile.empty()) write_file(dir.file("ql_cfile.Y5"), c.cfile);
    placed = testing_support::put_in_the_way(expanded(*this, c.replaced));
    if (!placed) return {};
    untouched.take(expand(c.untouched));
    const std::unique_ptr<port::held_open_file> viewer =
        c.progress_held_open ? testing_support::hold_open_new_file(var("{progress}")) : nullptr;
    const testing_support::current_folder here(dir.path(), c.progress_name.rfind("{drive}", 0) == 0);
    if (!typed_input && !typed_progress) return run_program(words());
    // A caller that types names with any letter.
    std::vector<std::string> typed_words = words();
    for (std::string& w : typed_words) w = port::narrow_to_utf8(w);
    if (typed_input) typed_words[1] = typed_input->typed;
    if (typed_progress) port::set_unicode_env("QLX_PROG_FILE", typed_progress->typed);
    if (typed_inst) port::set_unicode_env("QL_INST", typed_inst->typed);
    return testing_support::run_program_utf8(typed_words);
  }

  /// Option words reach the write leg: from the command line or the configuration file.
  bool has_option_words() const { return words().size() > 3 || !c.cfile.empty(); }

  std::optional<std::vector<std::string>> captured(const std::string& role, const char* kind) const {
    std::optional<lines> block = testing_support::captured_block(dir.file("capture"), role, kind);
    if (block)
      for (std::string& l : *block) l = without_pids(l);
    return block;
  }
};

// The completion message as the progress file and the console show it.
struct completion_texts {
  std::string progress;
  std::string console;
};

completion_texts completion_message(int code) {
  switch (code) {
    case 5:
      return {"\nCatia6 Write Commmand Script Missing - program terminating\n",
              "\nCatia6 Write Commmand Script Missing - program terminating\n"};
    case 6: return {"Failed to run CATIA6 import program\n", "\nFailed to run CATIA6 import program\n"};
    case 10:
      return {"\nCatia6 XML file not found - program terminating\n", "\nCatia6 XML file not found - program terminating\n"};
    case 11:
      return {"\nCatia6 XML file invalid content - program terminating\n",
              "\nCatia6 XML file invalid content - program terminating\n"};
    case 15: return {"\nCATIA6 write issue - output not created\n", "\nCATIA6 write issue - output not created\n"};
    default: return {};
  }
}

std::string completion_box(int code) {
  const char* result = code == 0   ? "  * Translation Completed - Successfully      *\n"
                       : code <= 3 ? "  * Translation Completed - With Errors       *\n"
                                   : "  * Translation Failed    - No Output         *\n";
  return std::string("\n") +
         "  *********************************************\n"
         "  * JT - Catia6 (3DEXPERIENCE)                *\n"
         "  *                                           *\n" +
         result +
         "  *                                           *\n"
         "  *********************************************\n";
}

std::string banner(const case_run& r) {
  return "\n"
         "  *********************************************\n"
         "  * PLM batch translators - CAD data exchange *\n"
         "  * JT - Catia6 Travolex Version 27.0.001     *\n"
         "  *********************************************\n"
         "\n"
         "  <date>\n"
         " \n"
         "  Input \n"
         "    JT            : " + r.var("{jt}") + "\n"
         "    Catia6        : " + r.var("{word2}") + "\n" +
         (r.c.cfile.empty() ? std::string() : "    Config File   : " + r.dir.file("ql_cfile.Y5") + "\n") +
         "    Progress File : " + r.var("{progress}") + "\n"
         " \n";
}

void PrintTo(const import_case& c, std::ostream* os) { *os << c.name; }

class Translation : public ::testing::TestWithParam<std::tuple<import_case, bool>> {};

TEST_P(Translation, RunsAsDesigned) {
  const import_case& typed = std::get<0>(GetParam());
  const bool xml = std::get<1>(GetParam());
  if (!applies_here(typed.runs_on)) GTEST_SKIP() << "a rule of the other platform: signals, command processor, devices";
  if (typed.code_page && !testing_support::code_page_applies(typed.code_page))
    GTEST_SKIP() << "a case of the code page " << typed.code_page;
  case_run r(typed, xml);
  const import_case& c = r.c;
  const testing_support::run_result result = r.run();
  if (!r.placed) GTEST_SKIP() << "this case does not exist on this platform";
  std::string console = normalise_run_text(result.console);
  const std::string raw_progress = read_text_file(r.var("{progress}")).value_or("<none>");
  const std::string progress = without_pids(normalise_run_text(raw_progress));

  EXPECT_EQ(result.exit_code, c.exit_code);

  // Console: banner, completion message and box; the children print nothing.
  for (const std::string& extra : r.expand(c.console_extra)) {
    const std::size_t at = console.find(extra + "\n");
    ASSERT_NE(at, std::string::npos) << extra;
    console.erase(at, extra.size() + 1);
  }
  EXPECT_EQ(console, banner(r) + completion_message(c.exit_code).console + completion_box(c.exit_code));

  // Progress file.
  const lines file_lines = lines_of(progress);
  if (!xml) {
    // The read leg begins with the removal of an earlier run's files, or with lxreader.
    const auto start = std::find_if(file_lines.begin(), file_lines.end(), [](const std::string& l) {
      return l.rfind("Running lxreader from [", 0) == 0 || l.rfind("Delete ", 0) == 0 || l.rfind("Error - ", 0) == 0;
    });
    const lines legs(start, file_lines.end());
    lines expected = r.expand(c.legs);
    const lines tail = lines_of(completion_message(c.exit_code).progress + "JT->CATIA6 returning completion code " +
                                std::to_string(c.exit_code) + "\n" + completion_box(c.exit_code));
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(joined(legs), joined(expected));
  } else {
    lines expected = r.expand(c.xml, true);
    const lines message = lines_of(completion_message(c.exit_code).progress);
    expected.insert(expected.end(), message.begin(), message.end());
    expected.push_back("<ql_blank> JT-&gt;CATIA6 returning completion code " + std::to_string(c.exit_code) +
                       " </ql_blank>");
    expected.push_back("<ql_foot Output_type=\"V6\" Version=\"27.0.001\" ");
    expected.push_back("  Name=\"" + r.expand("{conn}", true) + "\"");
    expected.push_back(c.exit_code == 0 ? "  Message=\"Output successfully created\"/>"
                                        : "  Message=\"Output created with errors/warnings\"/>");
    expected.push_back("</ql_progress>");
    EXPECT_TRUE(testing_support::xml_progress_holds(raw_progress, file_lines, expected));
  }

  EXPECT_TRUE(testing_support::no_secret_in({console, progress}, {r.uri(), r.secret_ticket()}));
  if (!xml) {
    // Nor with the pieces of the copied lines joined again.
    std::string joined_lines = progress;
    joined_lines.erase(std::remove(joined_lines.begin(), joined_lines.end(), '\n'), joined_lines.end());
    EXPECT_TRUE(testing_support::no_secret_in({joined_lines}, {r.uri(), r.secret_ticket()}));
  }

  // Confirm file: one line with the confirm code, only when asked for.
  const std::optional<std::string> confirm = read_text_file(r.dir.file("ql_confirm7"));
  if (c.confirm && c.confirm_written) {
    EXPECT_EQ(confirm, std::to_string(c.confirm_code) + "\n");
  } else if (!c.confirm) {
    EXPECT_FALSE(confirm);
  }
  EXPECT_TRUE(testing_support::still_in_the_way(r.blocked()));
  EXPECT_TRUE(r.untouched.as_before());

  // Files left behind: the GCO file stays, the write-options file goes, the output-data
  // file goes once it was read; nothing a hostile word could have made.
  const std::vector<std::string> left = files_in(r.dir.path());
  auto left_with_prefix = [&left](const std::string& prefix) {
    return std::count_if(left.begin(), left.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
  };
  if (!c.gco.empty()) {
    EXPECT_TRUE(port::path_exists(r.dir.file(c.gco))) << c.gco;
  }
  // An earlier run's file under a GCO name is gone, unless it is a file the run keeps or
  // something it never removes.
  for (const char* name : {"pump.jt.gco", "pump.jt.lxf", "pump.jt.jt.gco"}) {
    const auto earlier = std::find_if(c.earlier.begin(), c.earlier.end(),
                                      [name](const auto& e) { return std::string(e.first) == name; });
    const auto blocked = std::find_if(c.blocked.begin(), c.blocked.end(), [name](const auto& b) {
      return b.path == std::string("{tmp}{sep}") + name;
    });
    if (blocked != c.blocked.end()) continue;
    if (earlier != c.earlier.end() && earlier->second) {
      EXPECT_EQ(testing_support::read_file(r.dir.file(name)), testing_support::read_file(r.expand(earlier->second)));
    } else if (name != c.gco) {
      EXPECT_FALSE(port::path_exists(r.dir.file(name))) << name;
    }
  }
  EXPECT_EQ(left_with_prefix("qlwriteopts"), 0);
  // The exchange files go on every road, a failing write script's included.
  EXPECT_EQ(left_with_prefix("qlv6outdata"), 0);
  EXPECT_EQ(left_with_prefix("hacked"), 0);
  auto at_tmp = [](const testing_support::in_the_way& b) { return b.path == "{progress}_tmp"; };
  if (std::none_of(c.blocked.begin(), c.blocked.end(), at_tmp) &&
      std::none_of(c.replaced.begin(), c.replaced.end(), at_tmp)) {
    EXPECT_FALSE(port::path_exists(r.var("{progress}") + "_tmp"));
  }

  // What lxreader was given.
  const auto reader_args = r.captured("lxreader", "args");
  ASSERT_EQ(reader_args.has_value(), c.reader_runs);
  if (reader_args) {
    lines expected = {r.var("{jt}"), r.var("{jt}") + ".gco", "noheader", "nofooter", "nooptions"};
    if (!xml) expected.push_back("noprogress_xml");
    const lines options = cat({r.expand(c.reader_options), c.confirm ? lines{"confirm", "7"} : lines{},
                               xml ? lines{"progress_xml"} : lines{}});
    expected.insert(expected.end(), options.begin(), options.end());
    expected.insert(expected.end(), {"append_progress_file", r.var("{progress}")});
    EXPECT_EQ(*reader_args, expected);
  }

  // What the write script was given: its values, the variables and the write options.
  const auto write_args = r.captured(c.write_script, "args");
  ASSERT_EQ(write_args.has_value(), c.writer_runs);
  if (write_args) {
    const auto values = script_values(*write_args);
    ASSERT_TRUE(values);
    const std::vector<std::optional<std::string>> expected = {
        r.dir.file(c.gco), c.repository, "plm.example.com", "443", r.uri(), r.secret_ticket(), r.var("{rep}"),
        r.var("{license}"), "default"};
    EXPECT_EQ(*values, expected);
    const bool with_option_words = r.has_option_words();
    const std::string base = r.dir.path() + sep;
    const lines env = {"QL_MCAD_WRITE_OPTION_FILE=" + base + "qlwriteopts<pid>",
                       "QL_V6_OUTPUT_DATA=" + base + "qlv6outdata<pid>",
                       with_option_words ? "QLX_IGNORE_JT_CATSETTINGS=1" : "QLX_IGNORE_JT_CATSETTINGS"};
    EXPECT_EQ(r.captured(c.write_script, "env"), env);
    const auto options = r.captured(c.write_script, "wr_opts");
    if (with_option_words)
      EXPECT_EQ(options, cat({{"* MCAD Write leg Options :", "*"}, c.wr_opts}));
    else
      EXPECT_FALSE(options);
  }
}

std::string case_name(const ::testing::TestParamInfo<std::tuple<import_case, bool>>& info) {
  return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Xml" : "_Text");
}

INSTANTIATE_TEST_SUITE_P(Plmimport, Translation, ::testing::Combine(::testing::ValuesIn(cases()), ::testing::Bool()),
                         case_name);
INSTANTIATE_TEST_SUITE_P(CodePages, Translation,
                         ::testing::Combine(::testing::ValuesIn(code_page_cases()), ::testing::Bool()), case_name);

// A progress file that stops taking writes (a full device) is a failure of the progress
// file: the run ends with the codes of a progress file that cannot be opened, says so on
// standard error, and never reads the device in the hand-over.
TEST(ProgressFileOnAFullDevice, EndsAsAProgressFileThatCannotBeOpened) {
  const import_case c{.name = "ProgressOnAFullDevice",
                         .exit_code = 2,
                         .blocked = {{"{progress}", "/dev/full"}}};
  testing_support::expect_progress_file_on_a_full_device_fails<case_run>(c);
}

// A line of the write script's batch log holding U+FFFE and U+FFFF, which are no
// characters of XML: the XML progress file stays well-formed, each said on the console;
// the text form keeps the line's bytes.
TEST(WriteLogLine, WithNoCharacterOfXmlLeavesAWellFormedXmlProgressFile) {
  const import_case c{.name = "NoCharacterOfXml", .env = {{"QL_SIM_WRITE_LOG", "nonchars"}}, .exit_code = 0};
  testing_support::expect_line_without_xml_characters<case_run>(c, "<W> [0100] face \xEF\xBF\xBE and \xEF\xBF\xBF skipped");
}

// Every road: an import, a missing reader, a reader and a write script that fail.
TEST(AppendedXmlProgressFile, StaysOneDocumentOnEveryRoad) {
  testing_support::expect_appended_xml_stays_one_document<case_run, import_case>({
      {.name = "Import", .exit_code = 0},
      {.name = "MissingReader", .exit_code = 14, .without_reader = true},
      {.name = "ReaderFails", .env = {{"QL_SIM_READER_EXIT", "1"}, {"QL_SIM_READER_RESULT", "none"}}, .exit_code = 15},
      {.name = "WriteScriptFails", .env = {{"QL_SIM_WRITE_EXIT", "3"}}, .exit_code = 15},
  });
}

// Earlier progress files that no run of the programs wrote: each is closed in place with
// every earlier byte, or moved aside whole, and the run's document is one well-formed
// document.
TEST(EarlierProgressFile, KeepsEveryEarlierByte) {
  testing_support::expect_earlier_progress_kept<case_run>(import_case{.name = "Import", .exit_code = 0}, {});
}

TEST(ProgressFileLostToTheReader, EndsAsAProgressFileThatStoppedTakingWrites) {
  testing_support::expect_progress_file_lost_to_the_child_fails<case_run>(
      import_case{.name = "ProgressLostToTheReader", .exit_code = 2});
}

// A progress file that is another file of the run, by its name or a link, is never opened:
// the run ends as one whose progress file cannot be opened, and the other file keeps its
// bytes.
TEST(ProgressFileThatIsAnotherFileOfTheRun, IsNeverOpened) {
  testing_support::expect_progress_files_refused<case_run, import_case>({
      {{.name = "TheInput", .exit_code = 2, .confirm_code = 10, .untouched = {"{jt}"}, .progress_name = "pump.jt"},
       "input file", "{jt}"},
      {{.name = "AHardLinkOfTheInput", .exit_code = 2, .confirm_code = 10,
        .blocked = {{.path = "{progress}", .link_to = "{jt}", .hard_link = true}}, .untouched = {"{jt}"}},
       "input file", "{jt}"},
      {{.name = "TheConnectionFile", .exit_code = 2, .confirm_code = 10, .untouched = {"{conn}"},
        .progress_name = "conn.xml"},
       "connection file", "{conn}"},
      {{.name = "TheConnectionFileDriveRelative", .exit_code = 2, .confirm_code = 10, .untouched = {"{conn}"},
        .progress_name = "{drive}conn.xml"},
       "connection file", "{conn}"},
      {{.name = "TheConfirmFileDriveRelative", .exit_code = 2, .confirm_code = 10,
        .progress_name = "{drive}ql_confirm7"},
       "confirm file", "{tmp}{sep}ql_confirm7"},
      // The confirm file is not there yet: the link still means it.
      {{.name = "ALinkToTheConfirmFile", .exit_code = 2, .confirm_code = 10,
        .blocked = {{.path = "{progress}", .link_to = "{tmp}{sep}ql_confirm7"}}},
       "confirm file", "{tmp}{sep}ql_confirm7"},
      {{.name = "AChainOfTwoLinksToTheConfirmFile", .exit_code = 2, .confirm_code = 10,
        .blocked = {{.path = "{progress}", .link_to = "{tmp}{sep}hop"},
                    {.path = "{tmp}{sep}hop", .link_to = "{tmp}{sep}ql_confirm7"}}},
       "confirm file", "{tmp}{sep}ql_confirm7"},
  });
}

// A progress file named (QLX_PROG_FILE) with a letter that the code page cannot hold is
// never opened: the run ends as one whose progress file cannot be opened, and the file of
// a near letter's name keeps its bytes.
TEST(ProgressNameWithALetterTheCodePageCannotHold, OpensNoFile) {
  if (!applies_here(platforms::windows)) GTEST_SKIP() << "POSIX names keep every letter";
  testing_support::expect_progress_file_fails<case_run>(
      import_case{.name = "ProgressNameLosesALetter",
                  .exit_code = 2,
                  .confirm_code = 10,
                  .earlier = {{"ab.log", nullptr}},
                  .untouched = {"{tmp}{sep}ab.log"},
                  .progress_name = testing_support::lost_letter + "b.log",
                  .typed_names = true},
      [](const case_run& r) {
        return "Error - progress file " + r.var("{progress}") +
               " holds a letter that the code page cannot hold - not written\n";
      });
}

// The option table of a run holds the rows of the option-table golden files.
TEST(ImportOptionTableInARun, MatchesTheGoldenFiles) {
  const import_case c{.name = "Defaults", .confirm = false, .exit_code = 0};
  for (bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "xml" : "text");
    case_run r(c, xml);
    r.run();
    const std::string golden_dir = port::join_path(port::dir_name(testing_support::sibling_program("plmimport")),
                                                   "plmimport_testdata");
    std::string golden = read_text_file(port::join_path(golden_dir, xml ? "option_table_defaults.xml"
                                                                         : "option_table_defaults.txt"))
                             .value_or("<none>");
    // The golden files were printed for the connection file "conn.xml".
    const std::string progress = read_text_file(r.var("{progress}")).value_or("");
    const std::string first_row = xml ? "<ql_options" : "\n  System Information";
    const std::string last_row =
        xml ? "</ql_options>\n" : "+---------------+--------------------+----------------------------------+\n\n";
    const std::size_t from = progress.find(first_row);
    const std::size_t to = progress.find(last_row, from);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    std::string table = progress.substr(from, to + last_row.size() - from);
    const std::string conn = xml ? r.expand("{conn}", true) : r.var("{conn}");
    for (std::size_t at = table.find(conn); at != std::string::npos; at = table.find(conn, at))
      table.replace(at, conn.size(), "conn.xml");
    EXPECT_NE(golden.find(table), std::string::npos) << table;
  }
}

}  // namespace

namespace {

// Runs that end in the option parser: no progress file, no confirm file, the message.
TEST(ImportOptionFailure, EndsWithCodeOneAndNothingElse) {
  struct failure_case {
    std::vector<std::string> words;
    std::string console;
  };
  const std::string invalid = "\nInvalid Args - program terminating\n";
  const failure_case cases[] = {
      {{"in.jt"},
       "  Usage - plmimport <input_file> <dummy_output_file> plm_connect <plm_connection_xml_file> [options] \n"
       "  Usage - plmimport <input_file> <plm_connection_xml_file> [options] \n"
       "  e.g. plmimport C:\\TEMP\\sample.jt dummy plm_connect C:\\TEMP\\plm_connection.xml\n" + invalid},
      {{"in.jt", "dummy", "confirm", "3"}, invalid},
  };
  for (const failure_case& c : cases) {
    scratch_dir dir;
    testing_support::env_overrides env;
    env.set("TEMP", dir.path());
    env.set("QLX_PROG_FILE", dir.file("progress.log"));
    env.set("QL_CFILE", std::nullopt);
    env.set("HOME", dir.path());
    std::vector<std::string> words = {sibling_program("plmimport")};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const testing_support::run_result result = run_program(words);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.console, c.console);
    EXPECT_FALSE(port::path_exists(dir.file("progress.log")));
    EXPECT_FALSE(port::path_exists(dir.file("ql_confirm3")));
  }
}

}  // namespace

// End-to-end runs of plmexport's whole translation against the simulated installation:
// the read script and lxwriter are the installation's programs, steered per case. Each
// case runs with a text and with an XML progress file and is judged by its exit code,
// console, progress file, confirm file, output bytes, the files left behind and what the
// outside programs were given (their arguments, inherited variables and read options).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/script_values.h"
#include "platform/sim_capture.h"
#include "port/code_page.h"
#include "port/files.h"
#include "port/held_open_file.h"
#include "port/path.h"
#include "port/process.h"
#include "port/resolve_name.h"
#include "port/system.h"
#include "port/unicode_process.h"
#include "tests/support/e2e_support.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::lines_of;
using testing_support::normalise_run_text;
using testing_support::read_file;
using testing_support::read_text_file;
using testing_support::run_program;
using testing_support::scratch_dir;
using testing_support::sibling_program;
using testing_support::write_file;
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
using testing_support::platforms;
using testing_support::xml_escaped;
using testing_support::xml_problem;

constexpr char sep = port::path_sep;
const std::string password = "s3cret-pw";
// The euro sign as the system's texts spell it: UTF-8 on POSIX, code page 1252 on Windows.
const std::string euro = port::texts_are_utf8 ? "\xe2\x82\xac" : "\x80";
// An e with acute accent as the system's texts spell it, and as the command processor
// reads it from a batch file (the OEM code page 437 or 850 on Windows).
const std::string e_acute = port::texts_are_utf8 ? "\xc3\xa9" : "\xe9";
const std::string e_acute_in_batch_file = port::texts_are_utf8 ? "\xc3\xa9" : "\x82";
const std::string context = "VPLMDesigner.Company.Common";
// A variable's value that would end a quoted word and start a command of its own, were the
// command processor to expand it into a child's command line.
const std::string hostile_value = "x\" & echo y>{dir}{sep}hacked7.txt & echo \"z";

TEST(XmlProgressCheck, FindsTheFaultsOfAProgressFile) {
  const std::string head = "<?xml version=\"1.0\" ?>\n";
  EXPECT_EQ(xml_problem(head + "<ql_progress>\n<ql_info> a &amp; b </ql_info>\n<ql_foot N=\"x\"\n  M=\"y\"/>\n"
                               "</ql_progress>\n"),
            "");
  EXPECT_EQ(xml_problem(head + "<!-- c --><p:r xmlns:p=\"u\" xml:lang=\"en\"><p:a p:b='&#x41;'>caf\xC3\xA9</p:a>"
                               "<![CDATA[ <x> & ]]></p:r>\n"),
            "");
  EXPECT_EQ(xml_problem("<ql_progress/>\n"), "no XML prolog");
  EXPECT_EQ(xml_problem("<?xml version=\"1.0\" standalone=\"YES\" ?>\n<ql_progress/>\n"), "a bad XML declaration");
  const struct {
    std::string body;
    std::string problem;
  } faults[] = {
      {"<ql_progress>\n</ql_progress>\n</ql_progress>\n", "</ql_progress> closes nothing open"},
      {"<ql_progress>\n<ql_info> a </ql_error>\n</ql_progress>\n", "</ql_error> closes nothing open"},
      {"<ql_progress>\n<ql_info> a & b </ql_info>\n</ql_progress>\n", "a raw '&' in a text"},
      {"<ql_progress>\n", "<ql_progress> is never closed"},
      {"<ql_progress>\n</ql_progress>\n<ql_progress>\n</ql_progress>\n", "a second root element <ql_progress>"},
      {"<ql_progress>\n<ql_foot Name=\"a<b\"/>\n</ql_progress>\n", "a raw character in an attribute of <ql_foot"},
      // What a namespace-aware parser refuses besides.
      {"<ql_progress>\n<ql_info a=\"1\" a=\"2\"> x </ql_info>\n</ql_progress>\n", "the attribute a twice in <ql_info>"},
      {"<ql_progress>\n<ql_info 1a=\"1\"> x </ql_info>\n</ql_progress>\n", "a bad attribute in <ql_info"},
      {"<ql_progress>\n<p:info/>\n</ql_progress>\n", "an undeclared prefix in <p:info>"},
      {"<ql_progress>\n<ql_info x:a=\"1\"/>\n</ql_progress>\n", "an undeclared prefix in x:a of <ql_info>"},
      {"<ql_progress xmlns:xml=\"u\">\n</ql_progress>\n", "a forbidden namespace declaration xmlns:xml in <ql_progress>"},
      {"<ql_progress xmlns:p=\"u\" xmlns:q=\"u\">\n<ql_info p:a=\"1\" q:a=\"2\"/>\n</ql_progress>\n",
       "the attribute q:a twice in <ql_info>"},
      {"<ql_progress>\n<ql_info> caf\xE9 </ql_info>\n</ql_progress>\n", "invalid UTF-8 at byte 50"},
      {"<ql_progress>\n<ql_info> a\x01 </ql_info>\n</ql_progress>\n", "a character XML does not allow at byte 48"},
      {"<ql_progress>\n<ql_info> &#0; </ql_info>\n</ql_progress>\n", "a raw '&' in a text"},
      {"<ql_progress>\n<ql_info> a ]]> b </ql_info>\n</ql_progress>\n", "]]> in a text"},
      {"<ql_progress>\n<ql_info> a </ql_info>\n", "<ql_progress> is never closed"},
  };
  for (const auto& f : faults) EXPECT_EQ(xml_problem(head + f.body), f.problem) << f.body;
}

// ---------------------------------------------------------------------------------------
// The cases.

/// The connection file: full, missing, without password, or with a letter outside ASCII
/// in the external id's value, which the file's lines drop ("prd-é0001" read as "prd-0001").
enum class connection { full, missing, no_password, id_lost_letter, report_dir_tab };
enum class output_kind {
  writer_jt,
  template_default,
  template_hidden,
  template_empty,
  template_untouched,
  none,
  kept,    ///< the output path is another file of the run, judged as that file
  device,  ///< a device stands at the output path and stays
};

/// Where the case's output stands against a template of its own ({dir}/tmpl.jt, a copy of
/// the installation's empty template named by QL_JT_TEMPLATE_FILE_EMPTY).
enum class own_template { none, output, output_linked };

struct translation_case {
  const char* name;
  std::vector<std::pair<const char*, std::string>> env = {};  ///< steering and other variables
  lines options = {};            ///< words after the output path
  int exit_code;
  int confirm_code;
  /// Text-form progress lines of the legs, from "Input XML [" up to the completion message
  /// (the template line, the message, the return line and the box are added by code).
  lines legs = {};
  /// XML-form lines, in this order among the file's lines (the footer is added by code).
  lines xml = {};
  output_kind output = output_kind::writer_jt;
  std::string jt_source = "prd-0001.gco";   ///< the GCO file lxwriter was given
  lines writer_options = {};      ///< user options lxwriter receives, before "confirm" "7"
  lines writer_extra = {};        ///< words the leg adds after the user's options
  bool read_runs = true;
  bool writer_runs = true;        ///< lxwriter is started
  std::string read_script = "3DEXR2013x_GCO";
  std::vector<std::string> report_files = {};  ///< files left in the report directory
  connection conn = connection::full;
  bool without_writer = false;    ///< an installation without lxwriter.cmd
  bool large_assembly = false;    ///< report directory = the output's folder
  std::string license = "none";   ///< the LicenseData value
  lines rd_opts = {"enable_points", "enable_wireframe"};  ///< read options after the 4 fixed lines
  bool rd_opts_left = false;
  std::string output_name = "out.jt";
  own_template tmpl = own_template::none;
  std::string progress_name = "progress.log";  ///< "{drive}name": drive-relative, run from the folder
  lines earlier = {};        ///< files an earlier run left, written before the run
  bool output_in_dir = true; ///< false: the output path is `output_name` itself ("{drive}": the folder's drive)
  platforms runs_on = platforms::all;  ///< a child ended by a signal, or a rule of Windows' names
  /// Put where the run writes, before it ({placeholders} in the paths and targets); a case
  /// whose objects this platform cannot hold does not exist here.
  std::vector<testing_support::in_the_way> blocked = {};
  /// Links put at the names of files the run makes anew, before the run: replaced by the
  /// run, whatever they point to, and never written through.
  std::vector<testing_support::in_the_way> replaced = {};
  lines untouched = {};         ///< files whose bytes the run leaves as they were
  lines console_extra = {};     ///< lines that stand once on the console besides the usual ones
  bool confirm_written = true;  ///< false: no confirm file (the failure is on the console)
  bool batch_moved = true;      ///< large-assembly mode: the batch file went beside the output
  std::string batch_name = "out.bat";       ///< large-assembly mode: the moved batch file
  std::string save_dir = "{dir}{sep}out";   ///< its SAVE_DIR value, as the command processor reads it
  /// Windows: the command processor, calling the moved batch file, finds the SAVE_DIR
  /// folder (the output path without its extension, made for the check).
  bool save_dir_found_by_command_processor = false;
  std::string cfile = {};  ///< the configuration file's text, in {dir} (HOME)
  std::string password_value = password;  ///< the connection file's password
  std::string context_value = context;    ///< and its security context
  bool progress_held_open = false;  ///< another program holds the progress file open during the run
  /// The output and progress names are typed in UTF-8 by a caller whose command line and
  /// environment hold any letter; the program reads them in its own encoding.
  bool typed_names = false;
  std::string conn_name = "conn.xml";  ///< the connection file in the folder
  /// On Windows the ANSI code page the case is for (0: every one). Its names and text-form
  /// lines are in UTF-8, as a caller types them (the names typed, `typed_names`);
  /// elsewhere its letters are UTF-8.
  unsigned code_page = 0;
};

// A case of a code page as the program reads it: the names and lines that the run
// compares in the narrow encoding. The XML form's lines are UTF-8, and the names typed
// stay as the caller typed them.
translation_case as_read(translation_case c) {
  const auto read = [](std::string& text) { text = port::utf8_to_narrow(text); };
  for (std::string* text : {&c.conn_name, &c.batch_name, &c.save_dir}) read(*text);
  for (lines* texts : {&c.legs, &c.earlier, &c.untouched, &c.console_extra})
    for (std::string& text : *texts) read(text);
  return c;
}

// Text-form line groups. Placeholders: {conn} {rep} {out} {progress} {bin} {jt} {dir}
// {sep} {license}.
lines listing() {
  return {"Input XML [{conn}]",
          "Setting Batch XML to default",
          "Report Directory : {rep}",
          "Repository       : vplm",
          "Server           : plm.example.com",
          "User Name        : demo",
          "Password         : ********",
          "Context          : ********",
          "PLM Type         : VPMReference",
          "License Info     : {license}",
          "Batch XML        : default",
          "PLM Ext ID    Key: PLM_ExternalID",
          "V Version     Key: V_version",
          "Minor Version Key: minorrevision",
          "PLM Ext ID    Val: prd-0001",
          "V Version     Val: A",
          "Minor Version Val: 1",
          "Expected lxf file name {rep}{sep}prd-0001.gco"};
}

const std::string read_command =
    R"(CMD LINE : "{bin}3DEXR2013x_GCO.cmd" \"vplm\" \"plm.example.com\" \"demo\" \"********\" \"********\" )"
    R"(\"VPMReference\" \"{rep}\" \"{license}\" \"default\" \"PLM_ExternalID\" \"prd-0001\" \"V_version\" \"A\" )"
    R"(\"minorrevision\" \"1\")";

const lines error_section = {"#ERR_LOG_FILE_START", "<E> 1 body of prd-0001 could not be exported",
                             "#ERR_LOG_FILE_END"};

// The error section of a script that echoes its secrets there (QL_SIM_READ_SCRIPT_LOG=echo).
const lines echoed_error_section = {"#ERR_LOG_FILE_START", "<E> login demo password ******** context ******** refused",
                                    "<E> 1 body of prd-0001 could not be exported", "#ERR_LOG_FILE_END"};

// The error section of a script whose line of 256 characters holds an end marker across
// the cut after 255 (QL_SIM_READ_SCRIPT_LOG=cut): neither piece ends the section.
const std::string marker_across_the_cut = "<E> " + std::string(235, 'x') + "#ERR_LOG_FILE_END";
const lines cut_error_section = {"#ERR_LOG_FILE_START", marker_across_the_cut,
                                 "<E> 1 body of prd-0001 could not be exported", "#ERR_LOG_FILE_END"};

// The error section of a script whose log stops with its error line, without a line end
// (QL_SIM_READ_SCRIPT_LOG=unended): that line is copied all the same.
const lines unended_error_section = {"#ERR_LOG_FILE_START", "<E> 1 body of prd-0001 could not be exported"};

// The script's run: its command, the read-options file's deletion and the copied section.
lines read_run(int exit_code = 0, const lines& section = error_section) {
  lines out = cat({listing(), {read_command}});
  if (exit_code) out.push_back("Error: Subprocess failed - " + std::to_string(exit_code));
  out.push_back("Delete {rd_opts}");
  if (exit_code) out.push_back("Read Data Failure (exit code)");
  return cat({out, section});
}

lines found(const std::string& name) { return {"Found lxf file name {rep}{sep}" + name, "lxf created ..."}; }

std::string quoted(const lines& words) {
  std::string out;
  for (const std::string& w : words) out += " " + port::quote_command_word(w);
  return out;
}

// One run of lxwriter as the case expects it.
struct writer_run {
  std::string gco = "prd-0001.gco";
  int entities = 3;
  lines options = {};  ///< the user's options that pass, before "confirm" "7"
  lines extra = {};    ///< words the leg adds after the user's options
  int exit_code = 0;
  bool jt = true;
};

lines writer_leg(const writer_run& w) {
  std::string words;
  for (const std::string& o : cat({w.options, {"confirm", "7"}, w.extra})) words += " " + o;
  lines out = {"Running lxwriter from [{bin}lxwriter.cmd]", "Start sub-process ... ",
               "CMD LINE : \"{bin}lxwriter.cmd\" \"{rep}{sep}" + w.gco +
                   R"(" "-o" "{out}" "noheader" "nofooter" "nooptions" "noprogress_xml")" +
                   quoted(cat({w.options, {"confirm", "7"}, w.extra})) +
                   R"( "-catia6" "-append_progress" "{progress}")",
               "INFO : lxwriter - GCO file {rep}{sep}" + w.gco + " holds " + std::to_string(w.entities) + " entities",
               "INFO : lxwriter - options:" + words,
               w.jt ? "INFO : lxwriter - JT file {out} written" : "ERROR: lxwriter - no JT file written"};
  if (w.exit_code) out.push_back("ERROR: lxwriter - exit code " + std::to_string(w.exit_code));
  out.push_back(w.exit_code ? "End sub-process - exit " + std::to_string(w.exit_code) : "End sub-process - okay");
  return out;
}

// XML-form groups.
const lines xml_read_section = {"<ql_read_leg Name=\"3DEXPERIENCE\" Version=\"\">",
                                "<ql_info> #ERR_LOG_FILE_START </ql_info>",
                                "<ql_info> &lt;E&gt; 1 body of prd-0001 could not be exported </ql_info>",
                                "<ql_info> #ERR_LOG_FILE_END </ql_info>", "</ql_read_leg>"};

const lines xml_echoed_read_section = {
    "<ql_read_leg Name=\"3DEXPERIENCE\" Version=\"\">", "<ql_info> #ERR_LOG_FILE_START </ql_info>",
    "<ql_info> &lt;E&gt; login demo password ******** context ******** refused </ql_info>",
    "<ql_info> &lt;E&gt; 1 body of prd-0001 could not be exported </ql_info>",
    "<ql_info> #ERR_LOG_FILE_END </ql_info>", "</ql_read_leg>"};

const lines xml_cut_read_section = {
    "<ql_read_leg Name=\"3DEXPERIENCE\" Version=\"\">", "<ql_info> #ERR_LOG_FILE_START </ql_info>",
    "<ql_info> &lt;E&gt; " + marker_across_the_cut.substr(4, 251) + " </ql_info>", "<ql_info> D </ql_info>",
    "<ql_info> &lt;E&gt; 1 body of prd-0001 could not be exported </ql_info>",
    "<ql_info> #ERR_LOG_FILE_END </ql_info>", "</ql_read_leg>"};

const lines xml_unended_read_section = {"<ql_read_leg Name=\"3DEXPERIENCE\" Version=\"\">",
                                        "<ql_info> #ERR_LOG_FILE_START </ql_info>",
                                        "<ql_info> &lt;E&gt; 1 body of prd-0001 could not be exported </ql_info>",
                                        "</ql_read_leg>"};

lines xml_writer_says(const std::string& gco, int entities, bool jt = true) {
  return {"<ql_info> lxwriter - GCO file {rep}{sep}" + gco + " holds " + std::to_string(entities) + " entities </ql_info>",
          jt ? "<ql_info> lxwriter - JT file {out} written </ql_info>" : "<ql_error> lxwriter - no JT file written </ql_error>"};
}

// An empty product whose template `tmpl` is not copied to the output (after the error
// line `refusal`, when there is one): code 15, confirm code 16, as a failed writer.
translation_case template_not_copied(const char* name, const std::string& tmpl, output_kind output,
                                     const std::string& refusal = "") {
  const std::string failed = "JT Template file " + tmpl + " could not be copied to {out}";
  const lines said_text = refusal.empty() ? lines{} : lines{"Error - " + refusal};
  const lines said_xml = refusal.empty() ? lines{} : lines{"<ql_error> " + refusal + " </ql_error>"};
  return {.name = name,
          .env = {{"QL_SIM_READ_RESULT", "one_entity"}},
          .exit_code = 15,
          .confirm_code = 16,
          .legs = cat({read_run(), found("prd-0001.gco"),
                       {"3DExperience read found no data in product", "3DExperience read Successful"}, said_text,
                       {failed}}),
          .xml = cat({xml_read_section, said_xml, {"<ql_error> " + failed + " </ql_error>"}}),
          .output = output,
          .writer_runs = false,
          .report_files = {"prd-0001.gco"}};
}

// An empty product whose template is the output file itself: the copy fails and the
// template keeps its bytes.
translation_case template_onto_itself(const char* name, const std::string& output_name, own_template tmpl) {
  translation_case c = template_not_copied(name, "{dir}{sep}tmpl.jt", output_kind::template_untouched);
  c.output_name = output_name;
  c.tmpl = tmpl;
  return c;
}

lines full_legs() {
  return cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"}, writer_leg({}),
              {"jt write Successful"}});
}

// A read script that echoes the password and the context in its error section: the copy
// shows each as eight asterisks, whatever the secrets hold and wherever the piece cut falls.
translation_case echoed_secrets(const char* name, const std::string& password_value,
                                const std::string& context_value) {
  return {.name = name,
          .env = {{"QL_SIM_READ_SCRIPT_LOG", "echo"}},
          .exit_code = 0,
          .confirm_code = 0,
          .legs = cat({read_run(0, echoed_error_section), found("prd-0001.gco"), {"3DExperience read Successful"},
                       writer_leg({}), {"jt write Successful"}}),
          .xml = cat({xml_echoed_read_section, xml_writer_says("prd-0001.gco", 3)}),
          .password_value = password_value,
          .context_value = context_value};
}

// A password that the edge of the section's pieces cuts: the line is cut where the
// script's own text puts the edge, and the mark stands in the piece where the password
// begins, so that the text form shows the line hidden whole and the XML form its pieces.
translation_case password_across_the_piece_cut() {
  translation_case c =
      echoed_secrets("APasswordAcrossThePieceCutIsHiddenWhole", "pw-" + std::string(294, 'p') + "-pw", context);
  c.xml = with_lines(c.xml, "<ql_info> &lt;E&gt; login demo password ******** context ******** refused </ql_info>",
                     {"<ql_info> &lt;E&gt; login demo password ******** </ql_info>",
                      "<ql_info>  context ******** refused </ql_info>"});
  return c;
}

// A secret that is part of the section markers, or whose mark is shorter than what it
// hides: the markers are looked for in the script's own text, and the copy shows them
// hidden. So a password "FILE" keeps the section, and a hidden run of 235 characters does
// not pull the end marker that the piece cut divides into the first piece.
translation_case secret_in_the_markers(const char* name, const std::string& password_value, const char* from,
                                       const char* to) {
  translation_case c = echoed_secrets(name, password_value, context);
  c.legs = with_text(c.legs, from, to);
  c.xml = with_text(c.xml, from, to);
  return c;
}

translation_case secret_before_a_cut_marker() {
  const std::string hidden_run = "<E> " + std::string(235, 'x');
  translation_case c{.name = "AHiddenRunMovesNoMarkerAcrossThePieceCut",
                     .env = {{"QL_SIM_READ_SCRIPT_LOG", "cut"}},
                     .exit_code = 0,
                     .confirm_code = 0,
                     .legs = with_text(cat({read_run(0, cut_error_section), found("prd-0001.gco"),
                                            {"3DExperience read Successful"}, writer_leg({}), {"jt write Successful"}}),
                                       hidden_run, "<E> ********"),
                     .xml = with_text(cat({xml_cut_read_section, xml_writer_says("prd-0001.gco", 3)}), hidden_run.substr(4),
                                      "********"),
                     .password_value = std::string(10, 'x')};
  return c;
}

// A configuration file whose last line is a value keyword without its value: the
// keyword has none (the command line's first word is an option of its own, shown and
// handed on), and lxwriter does not get it either.
translation_case config_ends_in_a_value_keyword(const char* name, const std::string& keyword) {
  return {.name = name,
          .options = {"verbose"},
          .exit_code = 0,
          .confirm_code = 0,
          .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                       writer_leg({.options = {"tess_output", "verbose"}}), {"jt write Successful"}}),
          .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
          .writer_options = {"tess_output", "verbose"},
          .cfile = "tess_output\n" + keyword + "\n"};
}

// A translation whose read script writes the log of `kind` (QL_SIM_READ_SCRIPT_LOG): its
// error section as the progress file shows it in text and in XML form.
translation_case with_read_script_log(const char* name, const char* kind, const lines& section,
                                      const lines& xml_section) {
  return {.name = name,
          .env = {{"QL_SIM_READ_SCRIPT_LOG", kind}},
          .exit_code = 0,
          .confirm_code = 0,
          .legs = cat({read_run(0, section), found("prd-0001.gco"), {"3DExperience read Successful"}, writer_leg({}),
                       {"jt write Successful"}}),
          .xml = cat({xml_section, xml_writer_says("prd-0001.gco", 3)})};
}

// A script that left no GCO file: the default template stands in.
translation_case script_left_nothing(const char* name) {
  return {.name = name,
          .env = {{"QL_SIM_READ_RESULT", "none"}},
          .exit_code = 6,
          .confirm_code = 15,
          .legs = cat({read_run(),
                       {"Expected lxf file name {rep}{sep}prd-0001.lxf (updated)",
                        "Expected lxf file name {rep}{sep}prd-0001.jt.gco (updated)", "LXF file not found",
                        "Read Data Failure (no lxf found)", "3DExperience read Failed"}}),
          .xml = cat({xml_read_section, {"<ql_error> LXF file not found </ql_error>"}}),
          .output = output_kind::template_default,
          .writer_runs = false};
}

// A whole translation in large-assembly mode: the batch file goes beside the output.
translation_case large_assembly_translation(const char* name) {
  return {.name = name,
          .options = {"large_assy_process"},
          .exit_code = 0,
          .confirm_code = 0,
          .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                       writer_leg({.extra = {"disable_scale_mirror"}}), {"jt write Successful"}}),
          .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
          .writer_extra = {"disable_scale_mirror"},
          .large_assembly = true,
          .rd_opts = {"{out}", "large_assy_process", "confirm", "7"}};
}

// The error line of a write refused because its file is the connection file, as the
// text and the XML form show it; nothing for no such refusal.
lines refused_text(const std::string& role_and_path) {
  if (role_and_path.empty()) return {};
  return {"Error - " + role_and_path + " is the connection file {conn} - not written"};
}
lines refused_xml(const std::string& role_and_path) {
  if (role_and_path.empty()) return {};
  return {"<ql_error> " + role_and_path + " is the connection file {conn} - not written </ql_error>"};
}

// A link of the connection file at `name`, hard or symbolic: the run's own file made
// anew there would be the connection file, and is refused.
testing_support::in_the_way connection_link(const char* name, bool hard) {
  return {.path = name, .link_to = "{conn}", .hard_link = hard};
}

// The read-options file cannot be written (a folder or a full device in its place, or,
// with `refused`, a link of the connection file, said so): the script is not started and
// the default template stands in, as for a failed script.
translation_case read_options_not_written(const char* name, const testing_support::in_the_way& in_the_way,
                                          bool refused = false) {
  const std::string refusal = refused ? "read options file {rd_opts}" : "";
  return {.name = name,
          .exit_code = 6,
          .confirm_code = 13,
          .legs = cat({listing(), refused_text(refusal),
                       {"Failed to write read options file {rd_opts}", "3DExperience read Failed"}}),
          .xml = cat({refused_xml(refusal),
                      {"<ql_error> Failed to write read options file {rd_opts} </ql_error>"}}),
          .output = output_kind::template_default,
          .read_runs = false,
          .writer_runs = false,
          .rd_opts_left = true,
          .blocked = {in_the_way},
          .untouched = {"{conn}"}};
}

// In large-assembly mode the batch file cannot be copied beside the output (a folder or a
// full device in the way, or, with `refused`, a link of the connection file, said so): it
// stays beside the GCO file and the run ends with code 12.
translation_case batch_file_not_copied(const char* name, const testing_support::in_the_way& in_the_way,
                                       bool refused = false) {
  const std::string failed = "Failed to copy assembly batch file {rep}{sep}prd-0001.bat to {dir}{sep}out.bat - kept";
  const std::string refusal = refused ? "assembly batch file {dir}{sep}out.bat" : "";
  return {.name = name,
          .options = {"large_assy_process"},
          .exit_code = 12,
          .confirm_code = 14,
          .legs = cat({read_run(), found("prd-0001.gco"), refused_text(refusal), {failed, "3DExperience read Failed"},
                       writer_leg({.extra = {"disable_scale_mirror"}}), {"jt write Failed"}}),
          .xml = cat({xml_read_section, refused_xml(refusal), {"<ql_error> " + failed + " </ql_error>"},
                      xml_writer_says("prd-0001.gco", 3)}),
          .writer_extra = {"disable_scale_mirror"},
          .large_assembly = true,
          .rd_opts = {"{out}", "large_assy_process", "confirm", "7"},
          .blocked = {in_the_way},
          .untouched = {"{conn}"},
          .batch_moved = false};
}

// An empty product whose template (QL_JT_TEMPLATE_FILE_EMPTY = `tmpl`) is no file that
// can be copied: nothing is substituted, the run ends as a failed copy, and a JT file of
// an earlier run at the output path goes.
translation_case template_not_there(const char* name, const std::string& tmpl) {
  const std::string not_found = "JT Template file " + tmpl + " was not found";
  return {.name = name,
          .env = {{"QL_SIM_READ_RESULT", "one_entity"}, {"QL_JT_TEMPLATE_FILE_EMPTY", tmpl}},
          .exit_code = 15,
          .confirm_code = 16,
          .legs = cat({read_run(), found("prd-0001.gco"),
                       {"3DExperience read found no data in product", "3DExperience read Successful", not_found,
                        "Delete {out}"}}),
          .xml = cat({xml_read_section, {"<ql_blank> " + not_found + " </ql_blank>"}}),
          .output = output_kind::none,
          .writer_runs = false,
          .report_files = {"prd-0001.gco"},
          .earlier = {"{out}"},
          .console_extra = {not_found}};
}

// An empty product whose output name is another file of the run (`other`, its role and
// path; `kept` the files that keep their bytes): the template is not copied over it, and
// the run ends as a failed copy.
translation_case template_onto_a_kept_file(const char* name, const std::string& output_name, const std::string& other,
                                           const lines& kept) {
  translation_case c = template_not_copied(name, "{jt}template_empty.jt", output_kind::kept,
                                           "output file {out} is the " + other + " - not written");
  c.output_name = output_name;
  c.untouched = kept;
  return c;
}

// An output path that is another file of the run on the writer road (`refusal`, the
// error line without "Error - "): lxwriter is not started and the run ends with code 15.
translation_case writer_onto_a_kept_file(const char* name, const std::string& output_name, const std::string& refusal) {
  return {.name = name,
          .exit_code = 15,
          .confirm_code = 16,
          .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                       {"Running lxwriter from [{bin}lxwriter.cmd]", "Error - " + refusal,
                        "Failed to create output file : JT", "Write Data Failure", "jt write Failed"}}),
          .xml = cat({xml_read_section,
                      {"<ql_error> " + refusal + " </ql_error>", "<ql_error> Failed to create output file : JT </ql_error>"}}),
          .output = output_kind::kept,
          .writer_runs = false,
          .report_files = {"prd-0001.gco"},
          .output_name = output_name};
}

// lxwriter ran and ended with 0, yet what stands at the output path is no JT file (a
// device, a file of 0 bytes): no output, code 15.
translation_case no_jt_from_the_writer(const char* name, output_kind output, bool jt_said = true) {
  return {.name = name,
          .exit_code = 15,
          .confirm_code = 16,
          .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"}, writer_leg({.jt = jt_said}),
                       {"Failed to create output file : JT", "Write Data Failure", "jt write Failed"}}),
          .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3, jt_said),
                      {"<ql_error> Failed to create output file : JT </ql_error>",
                       "<ql_error> Write Data Failure </ql_error>"}}),
          .output = output};
}

// The hand-over's copy cannot be made at "{progress}_tmp" (a folder, or with `refused` a
// link of the connection file, said so): in XML form the progress file keeps the child's
// lines without its closing tag, and the run goes on; a text-form run never copies.
translation_case hand_over_copy_not_made(const char* name, const testing_support::in_the_way& in_the_way,
                                         bool refused = false) {
  const std::string refusal = refused ? "progress copy {progress}_tmp" : "";
  // The closing tag on the line of the child's last element: that line changes, and the
  // hand-over needs its copy.
  return {.name = name,
          .env = {{"QL_SIM_CLOSING_TAG", "inline"}},
          .exit_code = 0,
          .confirm_code = 0,
          .legs = full_legs(),
          .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3), refused_xml(refusal),
                      {"<ql_error> Failed to copy progress file [{progress}] to [{progress}_tmp] </ql_error>"}}),
          .blocked = {in_the_way},
          .untouched = {"{conn}"}};
}

// lxwriter ends as `end` steers it ("signal", "crash") after half a JT file and before any
// progress line: a failed writer, whose part of a JT file goes.
translation_case writer_killed(const char* name, const char* end) {
  const killed_child k = killed_by(end);
  lines l = writer_leg({});
  l.resize(3);  // killed before it wrote a progress line
  return {.name = name,
          .env = {{"QL_SIM_WRITER_EXIT", end}},
          .exit_code = 15,
          .confirm_code = 16,
          .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"}, l,
                       {"Error: " + k.said, "End sub-process - exit " + k.exit_code, "Delete {out}",
                        "Failed to create output file : JT", "Write Data Failure", "jt write Failed"}}),
          .xml = cat({xml_read_section,
                      {"<ql_error> " + k.said + " </ql_error>", "<ql_error> Failed to create output file : JT </ql_error>",
                       "<ql_error> Write Data Failure </ql_error>"}}),
          .output = output_kind::none,
          .runs_on = k.runs_on};
}

// The read script ends as `end` steers it ("signal", "crash") after its GCO file: a script
// that left no GCO file, whose GCO file goes.
translation_case read_script_killed(const char* name, const char* end) {
  const killed_child k = killed_by(end);
  return {.name = name,
          .env = {{"QL_SIM_READ_EXIT", end}},
          .exit_code = 6,
          .confirm_code = 15,
          .legs = cat({listing(),
                       {read_command, "Error: Subprocess failed - " + k.exit_code, "Error: " + k.said,
                        "Delete {rd_opts}", "Read Data Failure (exit code)"},
                       error_section,
                       {"Delete {rep}{sep}prd-0001.gco", "Expected lxf file name {rep}{sep}prd-0001.lxf (updated)",
                        "Expected lxf file name {rep}{sep}prd-0001.jt.gco (updated)", "LXF file not found",
                        "Read Data Failure (no lxf found)", "3DExperience read Failed"}}),
          .xml = cat({{"<ql_error> " + k.said + " </ql_error>", "<ql_error> Read Data Failure (exit code) </ql_error>"},
                      xml_read_section, {"<ql_error> LXF file not found </ql_error>"}}),
          .output = output_kind::template_default,
          .writer_runs = false,
          .runs_on = k.runs_on};
}

// A word that would stand on two lines of the read-options file (line `line`) would be
// two items for the read script: it is refused as a command word is, and the script is
// not started.
translation_case read_options_word_refused(const char* name, const lines& options, int line) {
  const std::string said = "read options line " + std::to_string(line) + " holds a line end - not started";
  return {.name = name,
          .options = options,
          .exit_code = 6,
          .confirm_code = 15,
          .legs = cat({listing(),
                       {"Error: " + said, "Read Data Failure (exit code)",
                        "Expected lxf file name {rep}{sep}prd-0001.lxf (updated)",
                        "Expected lxf file name {rep}{sep}prd-0001.jt.gco (updated)", "LXF file not found",
                        "Read Data Failure (no lxf found)", "3DExperience read Failed"}}),
          .xml = {"<ql_error> " + said + " </ql_error>", "<ql_error> Read Data Failure (exit code) </ql_error>",
                  "<ql_error> LXF file not found </ql_error>"},
          .output = output_kind::template_default,
          .read_runs = false,
          .writer_runs = false};
}

// A name of the connection file that lost bytes on the way through its lines (`conn`):
// the run refuses it with `refused` and never starts the read script.
translation_case connection_name_refused(const char* name, const std::string& refused, connection conn) {
  lines legs = listing();
  legs.insert(legs.begin() + 1, refused);
  legs.back() = "Unable to determine expected lxf file";
  legs.push_back("3DExperience read Failed");
  return {.name = name,
          .exit_code = 11,
          .confirm_code = 13,
          .legs = legs,
          .xml = {"<ql_error> " + refused + " </ql_error>"},
          .output = output_kind::template_default,
          .read_runs = false,
          .writer_runs = false,
          .conn = conn};
}

// A read-script name from V6_JT_3DEXR_LXF_CMD_NAME that Windows resolves to the
// installation's batch file, since it drops a name's trailing dots and blanks, and a
// connection value that the command processor would expand: the script is not started.
translation_case percent_for_resolved_read_script(const char* name, const std::string& script_name) {
  return {.name = name,
          .env = {{"V6_JT_3DEXR_LXF_CMD_NAME", script_name}, {"QL_TEST_HOSTILE", hostile_value}},
          .exit_code = 6,
          .confirm_code = 15,
          .legs = cat({listing(),
                       {"Error: command word 8 holds a percent sign - not started", "Read Data Failure (exit code)",
                        "Expected lxf file name {rep}{sep}prd-0001.lxf (updated)",
                        "Expected lxf file name {rep}{sep}prd-0001.jt.gco (updated)", "LXF file not found",
                        "Read Data Failure (no lxf found)", "3DExperience read Failed"}}),
          .xml = {"<ql_error> command word 8 holds a percent sign - not started </ql_error>",
                  "<ql_error> Read Data Failure (exit code) </ql_error>", "<ql_error> LXF file not found </ql_error>"},
          .output = output_kind::template_default,
          .read_runs = false,
          .writer_runs = false,
          .license = "%QL_TEST_HOSTILE%",
          .runs_on = platforms::windows};
}

// An output name typed with a letter that the ANSI code page (`code_page`; 0: that of the
// Windows test machines) cannot hold: on Windows the name read has '?' in the letter's
// place, which names no file, and the run's files named after it are refused; POSIX
// writes the name as typed.
translation_case lost_letter_output(const char* name, const std::string& output_name, platforms on,
                                    unsigned code_page) {
  translation_case c{.name = name,
                     .exit_code = 0,
                     .confirm_code = 0,
                     .legs = full_legs(),
                     .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
                     .output_name = output_name,
                     .runs_on = on,
                     .typed_names = true,
                     .code_page = code_page};
  if (on == platforms::posix) return c;
  c.exit_code = 15;
  c.confirm_code = 13;
  c.legs = cat({listing(),
                {"Error - read options file {rd_opts} holds a letter that the code page cannot hold - not written",
                 "Failed to write read options file {rd_opts}", "3DExperience read Failed",
                 "Error - output file {out} holds a letter that the code page cannot hold - not written",
                 "JT Template file {jt}template.jt could not be copied to {out}"}});
  c.xml = {"<ql_error> read options file {rd_opts} holds a letter that the code page cannot hold - not "
           "written </ql_error>",
           "<ql_error> output file {out} holds a letter that the code page cannot hold - not written </ql_error>"};
  c.output = output_kind::none;
  c.read_runs = false;
  c.writer_runs = false;
  return c;
}

const std::vector<translation_case>& cases() {
  static const std::vector<translation_case> table = {
      {.name = "FullTranslation",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"}, writer_leg({}),
                    {"jt write Successful"}}),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)})},
      {.name = "FullTranslationFromABinaryGcoFile",
       .env = {{"QL_SIM_GCO_ENCODING", "binary"}},
       .exit_code = 0,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"}, writer_leg({}),
                    {"jt write Successful"}}),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)})},
      {.name = "TheLatestReleaseVariableChoosesTheScript",
       .env = {{"V6R2016x_INST", "x"}, {"V6R2021x_INST", "x"}},
       .exit_code = 0,
       .confirm_code = 0,
       .legs = [] {
         lines l = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                        writer_leg({}), {"jt write Successful"}});
         for (std::string& s : l)
           if (s.rfind("CMD LINE : \"{bin}3DEXR", 0) == 0) s.replace(s.find("2013x"), 5, "2021x");
         return l;
       }(),
       .xml = xml_read_section,
       .read_script = "3DEXR2021x_GCO"},
      {.name = "OneEntityWithoutMarkerSubstitutesTheEmptyTemplate",
       .env = {{"QL_SIM_READ_RESULT", "one_entity"}},
       .exit_code = 16,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"),
                    {"3DExperience read found no data in product", "3DExperience read Successful"}}),
       .xml = xml_read_section,
       .output = output_kind::template_empty,
       .writer_runs = false,
       .report_files = {"prd-0001.gco"}},
      {.name = "TheEmptyMarkerSubstitutesTheEmptyTemplate",
       .env = {{"QL_SIM_READ_RESULT", "empty_marker"}, {"QL_SIM_GCO_ENCODING", "binary"}},
       .exit_code = 16,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"),
                    {"3DExperience read found no data in product", "3DExperience read Successful"}}),
       .xml = xml_read_section,
       .output = output_kind::template_empty,
       .writer_runs = false,
       .report_files = {"prd-0001.gco"}},
      {.name = "TheHiddenMarkerSubstitutesTheHiddenTemplate",
       .env = {{"QL_SIM_READ_RESULT", "hidden_marker"}},
       .exit_code = 17,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"),
                    {"3DExperience read found no visible data in product", "3DExperience read Successful"}}),
       .xml = xml_read_section,
       .output = output_kind::template_hidden,
       .writer_runs = false,
       .report_files = {"prd-0001.gco"}},
      template_onto_itself("ATemplateThatIsTheOutputIsLeftAsItWas", "tmpl.jt", own_template::output),
      template_onto_itself("ATemplateThatIsTheOutputUnderAnotherSpellingIsLeftAsItWas",
                           std::string("report") + sep + ".." + sep + "tmpl.jt", own_template::output),
      template_onto_itself("ATemplateLinkedToTheOutputIsLeftAsItWas", "out.jt", own_template::output_linked),
      {.name = "ADesignCarryingTheEmptyMarkerSubstitutesTheEmptyTemplate",
       .env = {{"QL_SIM_READ_RESULT", "design_empty_marker"}},
       .exit_code = 16,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"),
                    {"3DExperience read found no data in product", "3DExperience read Successful"}}),
       .xml = xml_read_section,
       .output = output_kind::template_empty,
       .writer_runs = false,
       .report_files = {"prd-0001.gco"}},
      {.name = "ADesignCarryingTheHiddenMarkerSubstitutesTheHiddenTemplate",
       .env = {{"QL_SIM_READ_RESULT", "design_hidden_marker"}, {"QL_SIM_GCO_ENCODING", "binary"}},
       .exit_code = 17,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"),
                    {"3DExperience read found no visible data in product", "3DExperience read Successful"}}),
       .xml = xml_read_section,
       .output = output_kind::template_hidden,
       .writer_runs = false,
       .report_files = {"prd-0001.gco"}},
      {.name = "TwoEntitiesWithoutMarkerAreWritten",
       .env = {{"QL_SIM_READ_RESULT", "two_entities"}},
       .exit_code = 0,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"}, writer_leg({.entities = 2}),
                    {"jt write Successful"}}),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 2)})},
      {.name = "AFailedScriptThatLeftAGcoFileStillGetsItWritten",
       .env = {{"QL_SIM_READ_EXIT", "3"}},
       .exit_code = 6,
       .confirm_code = 14,
       .legs = cat({read_run(3), found("prd-0001.gco"), {"3DExperience read Failed"}, writer_leg({}),
                    {"jt write Failed"}}),
       .xml = cat({{"<ql_error> Subprocess failed - 3 </ql_error>",
                    "<ql_error> Read Data Failure (exit code) </ql_error>"},
                   xml_read_section,
                   xml_writer_says("prd-0001.gco", 3)})},
      {.name = "AFailedScriptWithoutGcoFileSubstitutesTheTemplate",
       .env = {{"QL_SIM_READ_EXIT", "3"}, {"QL_SIM_READ_RESULT", "none"}},
       .exit_code = 6,
       .confirm_code = 15,
       .legs = cat({read_run(3),
                    {"Expected lxf file name {rep}{sep}prd-0001.lxf (updated)",
                     "Expected lxf file name {rep}{sep}prd-0001.jt.gco (updated)", "LXF file not found",
                     "Read Data Failure (no lxf found)", "3DExperience read Failed"}}),
       .xml = cat({{"<ql_error> Read Data Failure (exit code) </ql_error>"}, xml_read_section,
                   {"<ql_error> LXF file not found </ql_error>",
                    "<ql_error> Read Data Failure (no lxf found) </ql_error>"}}),
       .output = output_kind::template_default,
       .writer_runs = false},
      script_left_nothing("AScriptThatLeftNothingSubstitutesTheTemplate"),
      {.name = "OnlyAnLxfFileIsWrittenUnderItsName",
       .env = {{"QL_SIM_READ_RESULT", "lxf_only"}},
       .exit_code = 0,
       .confirm_code = 0,
       .legs = cat({read_run(), {"Expected lxf file name {rep}{sep}prd-0001.lxf (updated)"}, found("prd-0001.lxf"),
                    {"3DExperience read Successful"}, writer_leg({.gco = "prd-0001.lxf"}), {"jt write Successful"}}),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.lxf", 3)}),
       .jt_source = "prd-0001.lxf"},
      {.name = "OnlyAJtGcoFileIsWrittenUnderItsName",
       .env = {{"QL_SIM_READ_RESULT", "jt_gco_only"}, {"QL_SIM_GCO_ENCODING", "binary"}},
       .exit_code = 0,
       .confirm_code = 0,
       .legs = cat({read_run(),
                    {"Expected lxf file name {rep}{sep}prd-0001.lxf (updated)",
                     "Expected lxf file name {rep}{sep}prd-0001.jt.gco (updated)"},
                    found("prd-0001.jt.gco"), {"3DExperience read Successful"}, writer_leg({.gco = "prd-0001.jt.gco"}),
                    {"jt write Successful"}}),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.jt.gco", 3)}),
       .jt_source = "prd-0001.jt.gco"},
      {.name = "AMissingScriptEndsWithCodeFive",
       .env = {{"V6_JT_3DEXR_LXF_CMD_NAME", "3DEXR2099x_GCO.cmd"}},
       .exit_code = 5,
       .confirm_code = 13,
       .legs = {"Input XML [{conn}]", "Failed to find V6 Script - try setting V6_JT_3DEXR_LXF_CMD_NAME",
                "3DExperience read Failed"},
       .xml = {"<ql_error> Failed to find V6 Script - try setting V6_JT_3DEXR_LXF_CMD_NAME </ql_error>"},
       .output = output_kind::template_default,
       .read_runs = false,
       .writer_runs = false},
      {.name = "AMissingConnectionFileEndsWithCodeTen",
       .exit_code = 10,
       .confirm_code = 13,
       .legs = {"Input XML [{conn}]", "Failed to find [{conn}]", "3DExperience read Failed"},
       .xml = {},
       .output = output_kind::template_default,
       .read_runs = false,
       .writer_runs = false,
       .conn = connection::missing},
      {.name = "AnIncompleteConnectionFileEndsWithCodeEleven",
       .exit_code = 11,
       .confirm_code = 13,
       .legs = [] {
         lines l = listing();
         l.insert(l.begin() + 2, "Enovia Setting - Password   - not set");
         *std::find(l.begin(), l.end(), "Password         : ********") = "Password         : NULL";
         l.back() = "Unable to determine expected lxf file";
         l.push_back("3DExperience read Failed");
         return l;
       }(),
       .xml = {"<ql_error> Enovia Setting - Password   - not set </ql_error>"},
       .output = output_kind::template_default,
       .read_runs = false,
       .writer_runs = false,
       .conn = connection::no_password},
      // The file's lines drop a letter outside ASCII: the external id would name another
      // product and its GCO file, so the run never uses it.
      connection_name_refused("AnExternalIdThatLostALetterEndsWithCodeEleven",
                              "Enovia Setting - PLM Ext ID Val - prd-0001 lost letters outside ASCII - not used",
                              connection::id_lost_letter),
      // A TAB that the lines drop would point the read script at another folder, here one
      // that exists: the report directory is never used.
      connection_name_refused("AReportDirectoryThatLostAControlCharacterEndsWithCodeEleven",
                              "Enovia Setting - Report Directory - {rep} lost control characters - not used",
                              connection::report_dir_tab),
      {.name = "AWriterExitWithItsJtFileEndsWithWriteErrors",
       .env = {{"QL_SIM_WRITER_EXIT", "5"}},
       .exit_code = 2,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                    writer_leg({.exit_code = 5}), {"jt write Successful"}}),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3),
                   {"<ql_error> lxwriter - exit code 5 </ql_error>"}})},
      {.name = "AWriterExitWithoutJtFileEndsWithCodeFifteen",
       .env = {{"QL_SIM_WRITER_EXIT", "5"}, {"QL_SIM_WRITER_OUTPUT", "none"}},
       .exit_code = 15,
       .confirm_code = 16,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                    writer_leg({.exit_code = 5, .jt = false}),
                    {"Failed to create output file : JT", "Write Data Failure", "jt write Failed"}}),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3, false),
                   {"<ql_error> lxwriter - exit code 5 </ql_error>",
                    "<ql_error> Failed to create output file : JT </ql_error>",
                    "<ql_error> Write Data Failure </ql_error>"}}),
       .output = output_kind::none},
      {.name = "AWriterThatSucceedsWithoutJtFileEndsWithCodeFifteen",
       .env = {{"QL_SIM_WRITER_OUTPUT", "none"}},
       .exit_code = 15,
       .confirm_code = 16,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                    writer_leg({.jt = false}),
                    {"Failed to create output file : JT", "Write Data Failure", "jt write Failed"}}),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3, false),
                   {"<ql_error> Failed to create output file : JT </ql_error>"}}),
       .output = output_kind::none},
      {.name = "AMissingWriterEndsWithCodeFourteen",
       .exit_code = 14,
       .confirm_code = 16,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                    {"Running lxwriter from [{bin}lxwriter.cmd]", "lxwriter.cmd : {bin}lxwriter.cmd does not exists",
                     "Write Data Failure", "jt write Failed"}}),
       .xml = cat({xml_read_section, {"<ql_error> lxwriter.cmd : {bin}lxwriter.cmd does not exists </ql_error>"}}),
       .output = output_kind::none,
       .writer_runs = false,
       .report_files = {"prd-0001.gco"},
       .without_writer = true},
      // Without a writer no JT file comes: what an earlier run left at the output path goes.
      {.name = "AMissingWriterLeavesNoJtFileOfAnEarlierRun",
       .exit_code = 14,
       .confirm_code = 16,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                    {"Running lxwriter from [{bin}lxwriter.cmd]", "lxwriter.cmd : {bin}lxwriter.cmd does not exists",
                     "Delete {out}", "Write Data Failure", "jt write Failed"}}),
       .xml = cat({xml_read_section, {"<ql_error> lxwriter.cmd : {bin}lxwriter.cmd does not exists </ql_error>"}}),
       .output = output_kind::none,
       .writer_runs = false,
       .report_files = {"prd-0001.gco"},
       .without_writer = true,
       .earlier = {"{out}"}},
      {.name = "TheWriterGetsOnlyTheOptionsItUnderstands",
       .options = {"progress_file", "{progress}", "read_pmi", "tess_output"},
       .exit_code = 0,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                    writer_leg({.options = {"tess_output"}}), {"jt write Successful"}}),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .writer_options = {"tess_output"},
       .rd_opts = {"enable_points", "enable_wireframe", "enable_surfaces", "enable_solids", "enable_axes",
                   "reduce_nurbs_off", "read_tess_off", "read_pmi"}},
      {.name = "TheGcoAndReadOptionsFilesCanBeKept",
       .env = {{"QL_LEAVE_GCO", "1"}, {"QL_LEAVE_RD_OPTS_FILE", "1"}},
       .exit_code = 0,
       .confirm_code = 0,
       .legs = [] {
         lines l = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                        writer_leg({}), {"jt write Successful"}});
         l.erase(std::find(l.begin(), l.end(), "Delete {rd_opts}"));
         return l;
       }(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .report_files = {"prd-0001.gco"},
       .rd_opts_left = true},
      large_assembly_translation("LargeAssemblyModeMovesTheBatchFileBesideTheOutput"),
      {.name = "AnOutputPathWithBlanksAndAmpersandsStaysOneWord",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"}, writer_leg({}),
                    {"jt write Successful"}}),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .output_name = "my out & co's.jt"},
      {.name = "AnOutputNameWithTheEuroSignShowsThatCharacterInXml",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"}, writer_leg({}),
                    {"jt write Successful"}}),
       .xml = cat({{"<ql_head>     JT File       : {dir}{sep}price \xe2\x82\xac 10.jt </ql_head>"}, xml_read_section,
                   {"<ql_info> lxwriter - GCO file {rep}{sep}prd-0001.gco holds 3 entities </ql_info>",
                    "<ql_info> lxwriter - JT file {dir}{sep}price \xe2\x82\xac 10.jt written </ql_info>"}}),
       .output_name = "price " + euro + " 10.jt"},
      {.name = "WordsEndingInBackslashesReachTheWriterWhole",
       .options = {R"(C:\dir\)", R"(my dir\\)"},
       .exit_code = 0,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                    writer_leg({.options = {R"(C:\dir\)", R"(my dir\\)"}}), {"jt write Successful"}}),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .writer_options = {R"(C:\dir\)", R"(my dir\\)"}},
      {.name = "AProgressFileInAFolderNamedQlProgressKeepsEveryLine",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"}, writer_leg({}),
                    {"jt write Successful"}}),
       .xml = cat({{"<ql_head>     Progress File : {progress} </ql_head>"}, xml_read_section,
                   xml_writer_says("prd-0001.gco", 3)}),
       .progress_name = std::string("ql_progress") + sep + "progress.log"},
      {.name = "AWordWithAQuoteNeverReachesTheWriter",
       .options = {"say\"hi"},
       .exit_code = 15,
       .confirm_code = 16,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                    {"Running lxwriter from [{bin}lxwriter.cmd]", "Start sub-process ... ",
                     R"(CMD LINE : "{bin}lxwriter.cmd" "{rep}{sep}prd-0001.gco" "-o" "{out}" "noheader" "nofooter" )"
                     R"("nooptions" "noprogress_xml" "say\"hi" "confirm" "7" "-catia6" "-append_progress" "{progress}")",
                     "Error: command word 8 holds a double quote or a control character - not started",
                     "Delete {rep}{sep}prd-0001.gco", "End sub-process - exit 103",
                     "Failed to create output file : JT", "Write Data Failure", "jt write Failed"}}),
       .xml = cat({xml_read_section,
                   {"<ql_error> command word 7 holds a double quote or a control character - not started </ql_error>",
                    "<ql_error> Failed to create output file : JT </ql_error>"}}),
       .output = output_kind::none,
       .writer_runs = false},
      {.name = "AJtOutputOnAFullDeviceEndsTheWriterWithCode74AndTheRunWithCodeFifteen",
       .exit_code = 15,
       .confirm_code = 16,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                    writer_leg({.exit_code = 74, .jt = false}),
                    {"Failed to create output file : JT", "Write Data Failure", "jt write Failed"}}),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3, false),
                   {"<ql_error> lxwriter - exit code 74 </ql_error>",
                    "<ql_error> Failed to create output file : JT </ql_error>",
                    "<ql_error> Write Data Failure </ql_error>"}}),
       .output = output_kind::device,
       .blocked = {{"{out}", "", port::test_device::full_device}},
       .console_extra = {"lxwriter: cannot write the JT file {out}"}},
      {.name = "AJtFileOfAnEarlierRunIsNeverTheWritersOutput",
       .env = {{"QL_SIM_WRITER_OUTPUT", "none"}},
       .exit_code = 15,
       .confirm_code = 16,
       .legs = [] {
         lines l = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                        writer_leg({.jt = false}),
                        {"Failed to create output file : JT", "Write Data Failure", "jt write Failed"}});
         l.insert(std::find(l.begin(), l.end(), "Start sub-process ... "), "Delete {out}");
         return l;
       }(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3, false),
                   {"<ql_error> Failed to create output file : JT </ql_error>"}}),
       .output = output_kind::none,
       .earlier = {"{out}"}},
      {.name = "AWriterExitWithAJtFileOfAnEarlierRunEndsWithCodeFifteen",
       .env = {{"QL_SIM_WRITER_EXIT", "1"}, {"QL_SIM_WRITER_OUTPUT", "none"}},
       .exit_code = 15,
       .confirm_code = 16,
       .legs = [] {
         lines l = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                        writer_leg({.exit_code = 1, .jt = false}),
                        {"Failed to create output file : JT", "Write Data Failure", "jt write Failed"}});
         l.insert(std::find(l.begin(), l.end(), "Start sub-process ... "), "Delete {out}");
         return l;
       }(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3, false),
                   {"<ql_error> Failed to create output file : JT </ql_error>"}}),
       .output = output_kind::none,
       .earlier = {"{out}"}},
      {.name = "AGcoFileOfAnEarlierRunIsNeverJudged",
       .env = {{"QL_SIM_READ_RESULT", "none"}},
       .exit_code = 6,
       .confirm_code = 15,
       .legs = cat({listing(),
                    {"Delete {progress}-v6gco", "Delete {rep}{sep}prd-0001.gco", "Delete {rep}{sep}prd-0001.lxf",
                     read_command, "Delete {rd_opts}"},
                    error_section,
                    {"Expected lxf file name {rep}{sep}prd-0001.lxf (updated)",
                     "Expected lxf file name {rep}{sep}prd-0001.jt.gco (updated)", "LXF file not found",
                     "Read Data Failure (no lxf found)", "3DExperience read Failed"}}),
       .xml = cat({xml_read_section, {"<ql_error> LXF file not found </ql_error>"}}),
       .output = output_kind::template_default,
       .writer_runs = false,
       .earlier = {"{progress}-v6gco", "{rep}{sep}prd-0001.gco", "{rep}{sep}prd-0001.lxf"}},
      [] {
        translation_case c = writer_onto_a_kept_file("AnOutputThatIsATemplateIsNeverHandedToTheWriter", "out.jt",
                                                     "{out} is the JT template - left as it is");
        c.output = output_kind::template_untouched;
        c.tmpl = own_template::output_linked;
        return c;
      }(),
      writer_killed("AWriterKilledAfterHalfAJtFileEndsWithCodeFifteen", "signal"),
      writer_killed("AWriterThatCrashesAfterHalfAJtFileEndsWithCodeFifteen", "crash"),
      read_script_killed("AReadScriptKilledAfterItsGcoFileLeavesNoGcoFile", "signal"),
      read_script_killed("AReadScriptThatCrashesAfterItsGcoFileLeavesNoGcoFile", "crash"),
      percent_for_resolved_read_script("APercentValueNeverReachesAReadScriptNamedWithATrailingDot",
                                       "3DEXR2013x_GCO.cmd."),
      percent_for_resolved_read_script("APercentValueNeverReachesAReadScriptNamedWithATrailingBlank",
                                       "3DEXR2013x_GCO.cmd "),
      read_options_word_refused("AValueWithALineFeedNeverReachesTheReadOptionsFile", {"zpart", "p-1\nautorun"}, 25),
      read_options_word_refused("AValueWithACarriageReturnNeverReachesTheReadOptionsFile", {"zpart", "p-1\r"}, 25),
      [] {
        // The report directory is the output's folder; no script runs, so no batch file.
        translation_case c = read_options_word_refused(
            "InLargeAssemblyModeAWordWithALineFeedNeverReachesTheReadOptionsFile", {"large_assy_process", "a\nb"}, 7);
        c.legs = with_text(c.legs, "{rep}", "{dir}");
        return c;
      }(),
      {.name = "HostileWordsRunNothing",
       .options = {"{hostile}"},
       .exit_code = 0,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                    writer_leg({.options = {"{hostile}"}}), {"jt write Successful"}}),
       .xml = xml_read_section,
       .writer_options = {"{hostile}"},
       .license = "{hostile}"},
      read_options_not_written("AReadOptionsFileThatCannotBeCreatedStartsNoScript", {"{rd_opts}", ""}),
      read_options_not_written("AReadOptionsFileOnAFullDeviceStartsNoScript",
                               {"{rd_opts}", "", port::test_device::full_device}),
      read_options_not_written("AHardLinkOfTheConnectionFileAtTheReadOptionsNameIsRefused",
                               connection_link("{rd_opts}", true), true),
      read_options_not_written("ASymbolicLinkOfTheConnectionFileAtTheReadOptionsNameIsRefused",
                               connection_link("{rd_opts}", false), true),
      batch_file_not_copied("ABatchFileThatMeetsAFolderStaysAndEndsWithCodeTwelve", {"{dir}{sep}out.bat", ""}),
      batch_file_not_copied("ABatchFileOnAFullDeviceStaysAndEndsWithCodeTwelve",
                            {"{dir}{sep}out.bat", "", port::test_device::full_device}),
      batch_file_not_copied("AHardLinkOfTheConnectionFileAtTheBatchFileNameIsRefused",
                            connection_link("{dir}{sep}out.bat", true), true),
      batch_file_not_copied("ASymbolicLinkOfTheConnectionFileAtTheBatchFileNameIsRefused",
                            connection_link("{dir}{sep}out.bat", false), true),
      echoed_secrets("AScriptThatEchoesItsSecretsShowsThemHidden", password, context),
      // Hidden shorter first, the context would show as "VPLM.********.Common".
      echoed_secrets("AContextHoldingThePasswordIsHiddenWhole", password, "VPLM." + password + ".Common"),
      // The echoed line's first piece of 255 characters ends inside the password.
      password_across_the_piece_cut(),
      secret_in_the_markers("APasswordInTheSectionMarkersKeepsTheSection", "FILE", "#ERR_LOG_FILE_", "#ERR_LOG_********_"),
      secret_in_the_markers("APasswordThatIsTheMarkersWordKeepsTheSection", "ERR_LOG", "#ERR_LOG_", "#********_"),
      secret_before_a_cut_marker(),
      // The section is copied in pieces of 255 characters and a marker counts only whole in
      // one piece: the lines after a marker cut in two are still copied.
      with_read_script_log("AnEndMarkerAcrossThePieceCutEndsNoSection", "cut", cut_error_section,
                           xml_cut_read_section),
      // The log's last line has no line end: it is copied, and its copy ends its line.
      with_read_script_log("TheLastLineOfTheScriptsLogIsCopiedWithoutALineEnd", "unended", unended_error_section,
                           xml_unended_read_section),
      {.name = "AProgressFileThatIsALinkKeepsItsLink",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = full_legs(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .blocked = {{"{dir}{sep}runs", ""}, {"{progress}", "{dir}{sep}runs{sep}target.log"}}},
      {.name = "AWriterThatClosesTheDocumentOnItsLastLineKeepsThatLine",
       .env = {{"QL_SIM_CLOSING_TAG", "inline"}},
       .exit_code = 0,
       .confirm_code = 0,
       .legs = full_legs(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)})},
      hand_over_copy_not_made("WithoutTheCopyOfTheHandOverTheProgressFileStaysWellFormed", {"{progress}_tmp", ""}),
      hand_over_copy_not_made("AHardLinkOfTheConnectionFileAtTheHandOverCopysNameIsRefused",
                              connection_link("{progress}_tmp", true), true),
      hand_over_copy_not_made("ASymbolicLinkOfTheConnectionFileAtTheHandOverCopysNameIsRefused",
                              connection_link("{progress}_tmp", false), true),
      // Links at the names of the files the run makes anew, to files of no run, are
      // replaced: a full device there no longer fails the write.
      {.name = "AReadOptionsLinkToAFullDeviceIsReplaced",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = full_legs(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .replaced = {{"{rd_opts}", "/dev/full"}}},
      [] {
        translation_case c = large_assembly_translation("ABatchFileLinkToAFullDeviceIsReplaced");
        c.replaced = {{"{dir}{sep}out.bat", "/dev/full"}};
        return c;
      }(),
      {.name = "AHandOverCopyLinkToAFileOfNoRunIsReplaced",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = full_legs(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .earlier = {"{dir}{sep}elsewhere.txt"},
       .replaced = {{"{progress}_tmp", "{dir}{sep}elsewhere.txt"}},
       .untouched = {"{dir}{sep}elsewhere.txt"}},
      // An output path that is another file of the run takes no template and no JT.
      template_onto_a_kept_file("TheTemplateIsNeverCopiedOntoTheConnectionFile", "conn.xml",
                                "connection file {conn}", {"{conn}"}),
      [] {
        translation_case c = template_onto_a_kept_file("TheTemplateIsNeverCopiedOntoTheConfigurationFile",
                                                       "ql_cfile.YA", "configuration file {out}", {"{out}"});
        c.cfile = "* settings of this folder\n";
        return c;
      }(),
      template_onto_a_kept_file("TheTemplateIsNeverCopiedOntoTheProgressFile", "progress.log",
                                "progress file {progress}", {}),
      writer_onto_a_kept_file("AnOutputThatIsTheConfirmFileIsNeverWrittenAndTheConfirmFileTakesItsLine", "ql_confirm7",
                              "output file {out} is the confirm file {dir}{sep}ql_confirm7 - not written"),
      // A link, or a chain of two, to the confirm file, which is not there yet, means it.
      [] {
        translation_case c = template_onto_a_kept_file("TheTemplateIsNeverCopiedThroughALinkToTheConfirmFile", "out.jt",
                                                       "confirm file {dir}{sep}ql_confirm7", {});
        c.blocked = {{"{out}", "{dir}{sep}ql_confirm7"}};
        return c;
      }(),
      [] {
        translation_case c =
            writer_onto_a_kept_file("AnOutputLinkedToTheConfirmFileByAChainIsNeverWritten", "out.jt",
                                    "output file {out} is the confirm file {dir}{sep}ql_confirm7 - not written");
        c.blocked = {{"{out}", "{dir}{sep}hop"}, {"{dir}{sep}hop", "{dir}{sep}ql_confirm7"}};
        return c;
      }(),
      // A link's target is read whole, however long its spelling.
      [] {
        translation_case c = writer_onto_a_kept_file("AnOutputLinkedToTheProgressFileByALongTargetIsNeverWritten",
                                                     "out.jt", "{out} is the progress file - left as it is");
        c.blocked = {{"{out}", testing_support::spelt_with_dot_folders("{dir}", "progress.log", 150)}};
        return c;
      }(),
      // The template's copy beside the output cannot take the place of a folder there: the
      // copy goes, and the folder stays.
      [] {
        translation_case c =
            template_not_copied("ATemplateIsNeverCopiedOntoAFolder", "{jt}template_empty.jt", output_kind::kept);
        c.blocked = {{"{out}", ""}};
        return c;
      }(),
      // A link to a path not there yet: lxwriter writes through it, and the link stays.
      {.name = "AnOutputLinkedToAFreshPathIsWrittenThroughTheLink",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = full_legs(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .blocked = {{"{out}", "{dir}{sep}target.jt"}}},
      // The read script writes its log where the output is to go: the writer never starts,
      // and the log is neither removed nor written over.
      writer_onto_a_kept_file("AnOutputThatIsTheReadLegLogIsNeverHandedToTheWriter", "progress.log-v6gco",
                              "{out} is the read leg log - left as it is"),
      // A device at the output path (a node of the test's own, made by the superuser; a
      // reserved name on Windows) is no output and stays as it is.
      [] {
        translation_case c = no_jt_from_the_writer("ADeviceNodeAtTheOutputIsNoOutput", output_kind::device);
        c.blocked = {{"{out}", "", port::test_device::null_device}};
        return c;
      }(),
      [] {
        translation_case c =
            template_not_copied("NoTemplateIsCopiedOntoADeviceNode", "{jt}template_empty.jt", output_kind::device);
        c.blocked = {{"{out}", "", port::test_device::null_device}};
        return c;
      }(),
      [] {
        translation_case c = no_jt_from_the_writer("TheNulDeviceIsNoOutput", output_kind::device);
        c.output_name = "NUL";
        c.output_in_dir = false;
        c.runs_on = platforms::windows;
        return c;
      }(),
      [] {
        translation_case c = no_jt_from_the_writer("ADriveRelativeNulIsTheNulDevice", output_kind::device);
        c.output_name = "{drive}nul";
        c.output_in_dir = false;
        c.runs_on = platforms::windows;
        return c;
      }(),
      [] {
        translation_case c =
            template_not_copied("NoTemplateIsCopiedOntoTheNulDevice", "{jt}template_empty.jt", output_kind::device);
        c.output_name = "NUL";
        c.output_in_dir = false;
        c.runs_on = platforms::windows;
        return c;
      }(),
      // "aux.jt" names the device AUX, and so does "aux.jt_rd_opts": the read-options file
      // would be the output device, and the template's copy onto it is refused in turn.
      {.name = "AnAuxNameInAFolderIsNoOutput",
       .exit_code = 15,
       .confirm_code = 13,
       .legs = cat({listing(),
                    {"Error - read options file {rd_opts} is the output file {out} - not written",
                     "Failed to write read options file {rd_opts}", "3DExperience read Failed",
                     "Error - output file {out} is the read options file {rd_opts} - not written",
                     "JT Template file {jt}template.jt could not be copied to {out}"}}),
       .xml = {"<ql_error> read options file {rd_opts} is the output file {out} - not written </ql_error>",
               "<ql_error> output file {out} is the read options file {rd_opts} - not written </ql_error>"},
       .output = output_kind::device,
       .read_runs = false,
       .writer_runs = false,
       .rd_opts_left = true,
       .output_name = "aux.jt",
       .runs_on = platforms::windows},
      [] {
        // The file of 0 bytes that lxwriter left is no JT file, and goes.
        translation_case c = no_jt_from_the_writer("AJtFileOfNoBytesIsNoOutput", output_kind::none);
        c.env = {{"QL_SIM_WRITER_OUTPUT", "empty"}};
        c.legs.insert(std::find(c.legs.begin(), c.legs.end(), "Failed to create output file : JT"), "Delete {out}");
        return c;
      }(),
      [] {
        translation_case c = no_jt_from_the_writer("AWriterExitWithAJtFileOfNoBytesLeavesNoFile", output_kind::none);
        c.env = {{"QL_SIM_WRITER_OUTPUT", "empty"}, {"QL_SIM_WRITER_EXIT", "1"}};
        c.legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                      writer_leg({.exit_code = 1}),
                      {"Delete {out}", "Failed to create output file : JT", "Write Data Failure", "jt write Failed"}});
        return c;
      }(),
      // The assembly batch file is named after the output's file name, never after a dot
      // in a folder's name, and its SAVE_DIR keeps a percent sign for the command processor.
      [] {
        translation_case c = large_assembly_translation("TheBatchFileOfAnOutputInADottedFolderStaysInThatFolder");
        c.output_name = std::string("run.d") + sep + "product";
        c.earlier = {"{dir}{sep}run.bat"};
        c.untouched = {"{dir}{sep}run.bat"};
        c.batch_name = std::string("run.d") + sep + "product.bat";
        c.save_dir = "{dir}{sep}run.d{sep}product";
        return c;
      }(),
      {.name = "APercentSignInTheOutputPathIsDoubledInSaveDir",
       .env = {{"QL_SIM_READ_RESULT", "one_entity"}},
       .options = {"large_assy_process"},
       .exit_code = 16,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"),
                    {"3DExperience read found no data in product", "3DExperience read Successful"}}),
       .xml = xml_read_section,
       .output = output_kind::template_empty,
       .writer_runs = false,
       .large_assembly = true,
       .rd_opts = {"{out}", "large_assy_process", "confirm", "7"},
       .output_name = "at 50%.jt",
       .batch_name = "at 50%.bat",
       .save_dir = "{dir}{sep}at 50%%"},
      // The command processor reads a batch file in its own code page: the SAVE_DIR line
      // is written in it, and the script's own lines keep their bytes.
      [] {
        translation_case c = large_assembly_translation("ASaveDirWithALetterIsWrittenAsTheCommandProcessorReadsIt");
        c.output_name = "d " + e_acute + sep + "r " + e_acute + ".jt";
        c.batch_name = "d " + e_acute + sep + "r " + e_acute + ".bat";
        c.save_dir = "{dir}{sep}d " + e_acute_in_batch_file + "{sep}r " + e_acute_in_batch_file;
        c.save_dir_found_by_command_processor = true;
        return c;
      }(),
      // A name that the command processor's code page cannot hold would be read as another
      // folder: the batch file stays where the script wrote it, said so.
      [] {
        auto said = [](const std::string& euro_sign) {
          return "SAVE_DIR {dir}{sep}r " + euro_sign +
                 " holds a character that the command processor cannot read - not written";
        };
        auto failed = [](const std::string& euro_sign) {
          return "Failed to copy assembly batch file {rep}{sep}prd-0001.bat to {dir}{sep}r " + euro_sign + ".bat - kept";
        };
        const std::string xml_euro = "\xe2\x82\xac";  // the XML form's texts are UTF-8
        translation_case c = large_assembly_translation("ASaveDirTheCommandProcessorCannotReadKeepsTheBatchFile");
        c.exit_code = 12;
        c.confirm_code = 14;
        c.legs = cat({read_run(), found("prd-0001.gco"),
                      {"Error - " + said(euro), failed(euro), "3DExperience read Failed"},
                      writer_leg({.extra = {"disable_scale_mirror"}}), {"jt write Failed"}});
        c.xml = cat({xml_read_section,
                     {"<ql_error> " + said(xml_euro) + " </ql_error>", "<ql_error> " + failed(xml_euro) + " </ql_error>"},
                     xml_writer_says("prd-0001.gco", 3)});
        c.output_name = "r " + euro + ".jt";
        c.batch_moved = false;
        c.runs_on = platforms::windows;
        return c;
      }(),
      {.name = "AProgressFileThatAnotherProgramHoldsOpenIsHandedOver",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = full_legs(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .progress_held_open = true},
      // Words of the configuration file reach lxwriter and the read-options file as the
      // same words before the command line's would: filtered alike, in their order.
      {.name = "ConfigurationFileWordsReachTheWriterAsCommandLineWordsDo",
       .options = {"verbose"},
       .exit_code = 0,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                    writer_leg({.options = {"tess_output", "jtver", "95", "verbose"}}), {"jt write Successful"}}),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .writer_options = {"tess_output", "jtver", "95", "verbose"},
       .rd_opts = {"disable_points", "enable_wireframe"},
       .cfile = "* site settings\ntess_output\ndisable_points\njtver 95\nzpart p-1\n"},
      [] {
        translation_case c = large_assembly_translation("LargeAssemblyModeFromTheConfigurationFileActsAsOnTheCommandLine");
        c.options = {"verbose"};
        c.cfile = "tess_output\nlarge_assy_process\n";
        c.legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                      writer_leg({.options = {"tess_output", "verbose"}, .extra = {"disable_scale_mirror"}}),
                      {"jt write Successful"}});
        c.writer_options = {"tess_output", "verbose"};
        c.rd_opts = {"{out}", "tess_output", "large_assy_process", "verbose", "confirm", "7"};
        return c;
      }(),
      // The configuration file's words and the command line's stay two lists.
      config_ends_in_a_value_keyword("AConfigurationFileEndingInZpartTakesNoCommandLineWord", "zpart"),
      [] {
        // A missing value that the parser reports: confirm code 1, as on the command line.
        translation_case c =
            config_ends_in_a_value_keyword("AConfigurationFileEndingInProgressFileTakesNoCommandLineWord", "progress_file");
        c.confirm_code = 1;
        c.console_extra = {"Error - 'progress_file' option specified but no filename supplied"};
        return c;
      }(),
      config_ends_in_a_value_keyword("AConfigurationFileEndingInWriteAssemblyScriptTakesNoCommandLineWord",
                                     "write_assembly_script"),
      config_ends_in_a_value_keyword("AConfigurationFileEndingInAWriterValueKeywordTakesNoCommandLineWord", "jtver"),
      config_ends_in_a_value_keyword("AConfigurationFileEndingInAFilteredKeywordOfOtherCaseTakesNoCommandLineWord",
                                     "Zpart"),
      [] {
        translation_case c = large_assembly_translation("InLargeAssemblyModeAValueKeywordAtTheFilesEndTakesNoWord");
        c.options = {"verbose"};
        c.cfile = "large_assy_process\nzpart\n";
        c.legs = cat({read_run(), found("prd-0001.gco"), {"3DExperience read Successful"},
                      writer_leg({.options = {"verbose"}, .extra = {"disable_scale_mirror"}}),
                      {"jt write Successful"}});
        c.writer_options = {"verbose"};
        c.rd_opts = {"{out}", "large_assy_process", "verbose", "confirm", "7"};
        return c;
      }(),
      // No template, no substitution: a missing template, or a folder named as one.
      template_not_there("AMissingTemplateSubstitutesNothingAndClearsTheEarlierOutput", "{dir}{sep}missing.jt"),
      [] {
        translation_case c =
            template_not_there("AFolderNamedAsTheTemplateSubstitutesNothing", "{dir}{sep}templates");
        c.blocked = {{"{dir}{sep}templates", ""}};
        return c;
      }(),
      // A failed read without its default template keeps its code, and the JT file of an
      // earlier run goes all the same.
      {.name = "AFailedReadWithoutATemplateKeepsItsCodeAndClearsTheEarlierOutput",
       .env = {{"V6_JT_3DEXR_LXF_CMD_NAME", "3DEXR2099x_GCO.cmd"}, {"QL_JT_TEMPLATE_FILE", "{dir}{sep}missing.jt"}},
       .exit_code = 5,
       .confirm_code = 13,
       .legs = {"Input XML [{conn}]", "Failed to find V6 Script - try setting V6_JT_3DEXR_LXF_CMD_NAME",
                "3DExperience read Failed", "JT Template file {dir}{sep}missing.jt was not found", "Delete {out}"},
       .xml = {"<ql_error> Failed to find V6 Script - try setting V6_JT_3DEXR_LXF_CMD_NAME </ql_error>",
               "<ql_blank> JT Template file {dir}{sep}missing.jt was not found </ql_blank>"},
       .output = output_kind::none,
       .read_runs = false,
       .writer_runs = false,
       .earlier = {"{out}"},
       .console_extra = {"JT Template file {dir}{sep}missing.jt was not found"}},
      // The template reaches the output whole: copied beside it, then renamed onto the file
      // the output name reaches; a link the caller made at the output name stays a link.
      {.name = "TheTemplateLandsInTheFileThatALinkAtTheOutputReaches",
       .env = {{"QL_SIM_READ_RESULT", "one_entity"}},
       .exit_code = 16,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"),
                    {"3DExperience read found no data in product", "3DExperience read Successful"}}),
       .xml = xml_read_section,
       .output = output_kind::template_empty,
       .writer_runs = false,
       .report_files = {"prd-0001.gco"},
       .earlier = {"{dir}{sep}reached.jt"},
       .blocked = {{"{out}", "{dir}{sep}reached.jt"}}},
      {.name = "ALinkAtTheTemplateCopysNameIsReplacedNotWrittenThrough",
       .env = {{"QL_SIM_READ_RESULT", "one_entity"}},
       .exit_code = 16,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"),
                    {"3DExperience read found no data in product", "3DExperience read Successful"}}),
       .xml = xml_read_section,
       .output = output_kind::template_empty,
       .writer_runs = false,
       .report_files = {"prd-0001.gco"},
       .earlier = {"{out}", "{dir}{sep}elsewhere.txt"},
       .replaced = {{"{out}_tmp", "{dir}{sep}elsewhere.txt"}},
       .untouched = {"{dir}{sep}elsewhere.txt"}},
      {.name = "AConfirmFileThatCannotBeWrittenIsSaidOnTheConsole",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = full_legs(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .blocked = {{"{dir}{sep}ql_confirm7", ""}},
       .console_extra = {"Failed to write confirm file [{dir}{sep}ql_confirm7]"},
       .confirm_written = false},
      // A name typed with a letter that the code page cannot hold reaches the program with
      // '?' in that letter's place, which names no file: the run's files named after it are
      // refused, and the file of a near letter's name ("ab.jt") keeps its bytes. POSIX
      // writes the name as typed.
      [] {
        translation_case c = lost_letter_output("AnOutputNameWithALetterTheCodePageCannotHoldOpensNoFile",
                                                testing_support::lost_letter + "b.jt", platforms::windows, 0);
        c.earlier = c.untouched = {"{dir}{sep}ab.jt"};
        return c;
      }(),
      [] {
        translation_case c = lost_letter_output("AnOutputNameWithALetterOutsideAsciiIsWrittenAsTyped",
                                                testing_support::lost_letter + "b.jt", platforms::posix, 0);
        c.earlier = c.untouched = {"{dir}{sep}ab.jt"};
        return c;
      }(),
      {.name = "AProgressNameWithALetterOutsideAsciiIsWrittenAsTyped",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = full_legs(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .progress_name = testing_support::lost_letter + "b.log",
       .earlier = {"{dir}{sep}ab.log"},
       .runs_on = platforms::posix,
       .untouched = {"{dir}{sep}ab.log"},
       .typed_names = true},
  };
  return table;
}

// Names under the ANSI code pages of Windows that hold more than code page 1252: in 932 the
// second byte of a letter may be that of '\' (表 is 95 5C, 能 94 5C, ソ 83 5C), and a trail
// byte may be an ASCII letter (ア is 83 41, ヂ 83 61). Each name is its whole self: the run
// writes, removes and compares the files the caller named and those it names after them,
// never a file named after a part of a letter. The same letters in UTF-8 on POSIX.
const std::vector<translation_case>& code_page_cases() {
  static const std::vector<translation_case> table = {
      // The template goes to 能力.jt, and the user's 力.jt keeps its bytes.
      {.name = "AnEmptyProductsTemplateGoesToAnOutputWithATrailByteOfABackslash",
       .env = {{"QL_SIM_READ_RESULT", "one_entity"}},
       .exit_code = 16,
       .confirm_code = 0,
       .legs = cat({read_run(), found("prd-0001.gco"),
                    {"3DExperience read found no data in product", "3DExperience read Successful"}}),
       .xml = xml_read_section,
       .output = output_kind::template_empty,
       .writer_runs = false,
       .report_files = {"prd-0001.gco"},
       .output_name = "能力.jt",
       .earlier = {"{dir}{sep}力.jt"},
       .untouched = {"{dir}{sep}力.jt"},
       .typed_names = true,
       .code_page = 932},
      {.name = "AnOutputAndAProgressFileWhoseTrailBytesDifferInTheirAsciiCaseAreTwoFiles",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = full_legs(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .output_name = "ア.jt",
       .progress_name = "ヂ.jt",
       .typed_names = true,
       .code_page = 932},
      {.name = "AnOutputNameEndingInADeviceNameAfterATrailByteOfABackslashIsNoDevice",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = full_legs(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .output_name = "一覧表nul.jt",
       .typed_names = true,
       .code_page = 932},
      {.name = "AConnectionFileNameEndingInADeviceNameAfterATrailByteOfABackslashIsRead",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = full_legs(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .typed_names = true,
       .conn_name = "一覧表aux.xml",
       .code_page = 932},
      // The output's folder is the report directory whole, and the batch file goes beside
      // the output.
      [] {
        translation_case c = large_assembly_translation("LargeAssemblyModeTakesTheWholeFolderOfAnOutputEndingInATrailByte");
        c.output_name = std::string("out") + sep + "表ソ.jt";
        c.batch_name = std::string("out") + sep + "表ソ.bat";
        c.save_dir = "{dir}{sep}out{sep}表ソ";
        c.typed_names = true;
        c.code_page = 932;
        return c;
      }(),
      // The default template goes to 能力.jt, and the user's 力.jt keeps its bytes.
      [] {
        translation_case c = script_left_nothing("ADefaultTemplateGoesToAnOutputWithATrailByteOfABackslash");
        c.output_name = "能力.jt";
        c.earlier = {"{dir}{sep}力.jt"};
        c.untouched = c.earlier;
        c.typed_names = true;
        c.code_page = 932;
        return c;
      }(),
      // A command word that ends in 表 reaches lxwriter as the one word it is.
      {.name = "AnOutputWordEndingInATrailByteOfABackslashReachesTheWriterWhole",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = full_legs(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .output_name = "部品表",
       .typed_names = true,
       .code_page = 932},
      // Under 1251 я (FF) and џ (9F) are two letters, which the code page 1252 takes for
      // one letter in two cases.
      {.name = "TwoCyrillicLettersThatCodePage1252TakesForOneLetterAreTwoFiles",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = full_legs(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .output_name = "я.jt",
       .progress_name = "џ.jt",
       .typed_names = true,
       .code_page = 1251},
      // A letter that a double-byte code page cannot hold is lost as in any other: '?'
      // stands in its place, whole, and the name opens no file.
      lost_letter_output("AnOutputNameWithALetterThatCodePage932CannotHoldOpensNoFile", "xé.jt", platforms::windows, 932),
      lost_letter_output("AnOutputNameWithAHangulLetterUnderCodePage932OpensNoFile", "x한.jt", platforms::windows, 932),
      lost_letter_output("AnOutputNameWithALetterOutsideCodePage932IsWrittenAsTyped", "xé.jt", platforms::posix, 932),
      lost_letter_output("AnOutputNameWithAHangulLetterIsWrittenAsTyped", "x한.jt", platforms::posix, 932),
      // Windows keeps trailing dots and blanks under the long-path prefix: the progress
      // file `\\?\...\out\a.jt.` is another file than the output `out\a.jt`.
      {.name = "AProgressFileEndingInADotUnderTheLongPathPrefixIsAnotherFile",
       .exit_code = 0,
       .confirm_code = 0,
       .legs = full_legs(),
       .xml = cat({xml_read_section, xml_writer_says("prd-0001.gco", 3)}),
       .output_name = std::string("out") + sep + "a.jt",
       .progress_name = std::string("{long}out") + sep + "a.jt.",
       .runs_on = platforms::windows},
  };
  return table;
}

// ---------------------------------------------------------------------------------------
// One run of a case.

struct case_run : testing_support::placeholders {
  const translation_case c;
  bool xml;
  scratch_dir dir;

  case_run(const translation_case& tc, bool xml_form) : c(tc.code_page ? as_read(tc) : tc), xml(xml_form) {
    const std::string inst = c.without_writer ? dir.file("inst") : installation();
    // "{drive}" at the start of an output name outside the folder: the folder's drive ("Z:").
    std::string out = c.output_in_dir ? dir.file(c.output_name) : c.output_name;
    if (out.rfind("{drive}", 0) == 0) out.replace(0, 7, port::has_drive(dir.path()) ? dir.path().substr(0, 2) : "");
    if (c.typed_names) {
      typed_out = testing_support::typed_in_folder(dir.path(), c.output_name);
      typed_progress = testing_support::typed_in_folder(dir.path(), c.progress_name);
      out = typed_out->read;
    }
    // In large-assembly mode the report directory is the output's folder.
    const std::string report =
        !c.large_assembly ? dir.file("report")
        : typed_out       ? port::utf8_to_narrow(port::dir_name(typed_out->typed))
                          : port::dir_name(out);
    vars = {{"{dir}", dir.path()},
            {"{conn}", dir.file(c.conn_name)},
            {"{rep}", report},
            {"{out}", out},
            {"{progress}", typed_progress ? typed_progress->read : testing_support::in_folder(dir.path(), c.progress_name)},
            {"{inst}", inst},
            {"{bin}", inst + sep + "bin" + sep},
            {"{jt}", inst + sep + "data" + sep + "jt" + sep},
            {"{sep}", std::string(1, sep)},
            {"{hostile}", hostile_word(dir.path())}};
    vars["{license}"] = expand(c.license);
    // The read-options file: beside the output, or in the temporary folder (the job's
    // folder) when the output is a device outside it, such as NUL.
    vars["{rd_opts}"] = (c.output == output_kind::device && !c.output_in_dir
                             ? port::join_path(dir.path(), port::base_name(out))
                             : out) +
                        "_rd_opts";
  }

  void write_connection_file() const {
    if (c.conn == connection::missing) return;
    std::string text = "<PLMConnection>\n"
                       "  <Setting name=\"ReportDirectory\" value=\"" + dir.file("report") +
                       (c.conn == connection::report_dir_tab ? "\t" : "") + "\"/>\n"
                       "  <Setting name=\"Repository\" value=\"vplm\"/>\n"
                       "  <Setting name=\"ServerName\" value=\"plm.example.com\"/>\n"
                       "  <Setting name=\"user\" value=\"demo\"/>\n";
    if (c.conn != connection::no_password) text += "  <Setting name=\"pw\" value=\"" + c.password_value + "\"/>\n";
    text += "  <Setting name=\"SecurityContext\" value=\"" + c.context_value + "\"/>\n"
            "  <Setting name=\"PLMType\" value=\"VPMReference\"/>\n"
            "  <Setting name=\"LicenseData\" value=\"" + var("{license}") + "\"/>\n"
            "  <Key key=\"PLM_ExternalID\" value=\"prd-" +
            (c.conn == connection::id_lost_letter ? "\xC3\xA9" : "") + "0001\"/>\n"
            "  <Key key=\"V_version\" value=\"A\"/>\n"
            "  <Key key=\"minorrevision\" value=\"1\"/>\n"
            "</PLMConnection>\n";
    write_file(var("{conn}"), text);
  }

  // An installation holding the read script and the templates, but no lxwriter.cmd.
  void make_installation_without_writer() const {
    testing_support::copy_installation(var("{inst}"), {"3DEXR2013x_GCO.cmd"}, true);
  }

  testing_support::run_result run() {
    port::make_directory(dir.file("report"));
    port::make_directory(var("{rep}"));
    port::make_directory(port::dir_name(var("{progress}")));
    port::make_directory(dir.file("capture"));
    write_connection_file();
    if (!c.cfile.empty()) write_file(dir.file("ql_cfile.YA"), c.cfile);
    if (c.without_writer) make_installation_without_writer();
    placed = testing_support::put_in_the_way(blocked());
    if (!placed) return {};
    if (c.tmpl != own_template::none) {
      fs::copy_file(var("{jt}") + "template_empty.jt", dir.file("tmpl.jt"));
      if (c.tmpl == own_template::output_linked) fs::create_hard_link(dir.file("tmpl.jt"), var("{out}"));
    }
    for (const std::string& name : c.earlier) write_file(expand(name), "left by an earlier run\n");
    placed = testing_support::put_in_the_way(expanded(*this, c.replaced));
    if (!placed) return {};
    untouched.take(expand(c.untouched));

    testing_support::env_overrides env;
    auto set = [&env](const std::string& name, const std::optional<std::string>& value) { env.set(name, value); };
    // Everything plmexport or the simulated programs read: set for the case or unset.
    for (int release = 2013; release <= 2024; ++release) set("V6R" + std::to_string(release) + "x_INST", std::nullopt);
    for (const char* name :
         {"QL_SIM_READ_RESULT", "QL_SIM_GCO_ENCODING", "QL_SIM_READ_EXIT", "QL_SIM_WRITER_OUTPUT", "QL_SIM_WRITER_EXIT",
          "V6_JT_3DEXR_LXF_CMD_NAME", "QL_LEAVE_GCO", "QL_LEAVE_RD_OPTS_FILE", "QL_JT_TEMPLATE_FILE",
          "QL_JT_TEMPLATE_FILE_HIDDEN", "QL_JT_TEMPLATE_FILE_EMPTY", "QLX_LOAD_LIB", "QL_ZEMA_LOG_PROCESS_FILE",
          "QL_CFILE", "QL_MCAD_READ_OPTION_FILE", "QL_V6_GCO_PROG_FILE", "QL_V6_LAP_INPUT_TEMPLATE",
          "QLX_IGNORE_JT_CATSETTINGS", "QLX_TEMP_DIR"})
      set(name, std::nullopt);
    set("QL_INST", var("{inst}"));
    set("TEMP", dir.path());
    set("TMP", dir.path());
    set("HOME", dir.path());
    set("QLX_PROG_FILE", var("{progress}"));
    set("QL_SIM_CAPTURE_DIR", dir.file("capture"));
    for (const auto& [name, value] : c.env) set(name, expand(value));
    if (c.tmpl != own_template::none) set("QL_JT_TEMPLATE_FILE_EMPTY", dir.file("tmpl.jt"));

    std::vector<std::string> words = {sibling_program("plmexport"), var("{conn}"), "-o", var("{out}")};
    for (const std::string& o : c.options) words.push_back(expand(o));
    words.push_back("confirm");
    words.push_back("7");
    if (xml) words.push_back("progress_xml");
    const std::unique_ptr<port::held_open_file> viewer =
        c.progress_held_open ? testing_support::hold_open_new_file(var("{progress}")) : nullptr;
    const testing_support::current_folder here(dir.path(), c.progress_name.rfind("{drive}", 0) == 0);
    if (!typed_out && !typed_progress) return run_program(words);
    // A caller that types names with any letter.
    for (std::string& w : words) w = port::narrow_to_utf8(w);
    if (typed_out) words[3] = typed_out->typed;
    if (typed_progress) port::set_unicode_env("QLX_PROG_FILE", typed_progress->typed);
    return testing_support::run_program_utf8(words);
  }

  std::optional<lines> captured(const std::string& role, const char* kind) const {
    return testing_support::captured_block(dir.file("capture"), role, kind);
  }

  std::vector<testing_support::in_the_way> blocked() const { return expanded(*this, c.blocked); }

  ~case_run() {
    // A progress file named under the long-path prefix may end in a dot that its plain
    // name loses.
    if (c.progress_name.rfind("{long}", 0) == 0) testing_support::remove_long_named(var("{progress}"));
  }

  bool placed = true;
  testing_support::untouched_files untouched;
  std::optional<testing_support::typed_name> typed_out;       ///< the output name as typed
  std::optional<testing_support::typed_name> typed_progress;  ///< the progress name as typed
};

// The completion message as the progress file and the console show it, and the box.
struct completion_texts {
  std::string progress;
  std::string console;
  /// In XML form the system-information lines of code 14 go to the info channel, which
  /// writes nothing outside a section.
  std::string xml_progress() const {
    const std::size_t end = progress.find("\n\n  System Information");
    return end == std::string::npos ? progress : progress.substr(0, end + 1);
  }
};

completion_texts completion_message(int code) {
  switch (code) {
    case 2: return {"\nCompleted with write errors\n", "\nCompleted with write errors\n"};
    case 5:
      return {"\nCatia6 Read Commmand Script Missing - program terminating\n",
              "\nCatia6 Read Commmand Script Missing - program terminating\n"};
    case 6: return {"Failed to create GCO file\n", "\nFailed to create GCO file\n"};
    case 10:
      return {"\nCatia6 XML file not found - program terminating\n", "\nCatia6 XML file not found - program terminating\n"};
    case 11:
      return {"\nCatia6 XML file invalid content - program terminating\n",
              "\nCatia6 XML file invalid content - program terminating\n"};
    case 12: return {"\nJT write issue - output created\n", "\nJT write issue - output created\n"};
    case 14:
      return {"Program code 716c78Yir0 version 27.0.001\n\n  System Information   : Windows\n",
              "Program code 716c78Yir0 version 27.0.001\n"};
    case 15: return {"\nJT write issue - output not crated\n", "\nJT write issue - output not crated\n"};
    case 16: return {"\nCATIA read issue - no geometry was found\n", "\nCATIA read issue - no geometry was found\n"};
    case 17:
      return {"\nCATIA read issue - no visible geometry was found\n",
              "\nCATIA read issue - no visible geometry was found\n"};
    default: return {};
  }
}

std::string completion_box(int code) {
  const char* result = code <= 3                  ? "Successfully      *"
                       : code == 16 || code == 17 ? "With Substitution *"
                                                  : "With Errors       *";
  return std::string("\n") +
         "  *********************************************\n"
         "  * Catia6 (3DEXPERIENCE) - JT                *\n"
         "  *                                           *\n"
         "  * Translation Completed - " + result + "\n"
         "  *                                           *\n"
         "  * Processing Time in seconds:<time>         *\n"
         "  *********************************************\n";
}

std::string banner(const case_run& r) {
  return "\n"
         "  *********************************************\n"
         "  * PLM batch translators - CAD data exchange *\n"
         "  * Catia6 - JT Travolex Version 27.0.001     *\n"
         "  *********************************************\n"
         "\n"
         "  <date>\n"
         " \n"
         "  Input \n"
         "    Catia6        : " + r.var("{conn}") + "\n"
         "    JT File       : " + r.var("{out}") + "\n" +
         (r.c.cfile.empty() ? std::string() : "    Config File   : " + r.dir.file("ql_cfile.YA") + "\n") +
         "    Progress File : " + r.var("{progress}") + "\n"
         " \n";
}

std::optional<std::string> template_name(output_kind k) {
  switch (k) {
    case output_kind::template_default: return "template.jt";
    case output_kind::template_hidden: return "template_hidden.jt";
    case output_kind::template_empty: return "template_empty.jt";
    default: return std::nullopt;
  }
}

const char* footer_message(int code) {
  if (code <= 3) return "  Message=\"File successfully created\"/>";
  if (code == 16 || code == 17) return "  Message=\"File sucessfully substituted\"/>";
  return "  Message=\"Incomplete file created\"/>";
}

void PrintTo(const translation_case& c, std::ostream* os) { *os << c.name; }

class Translation : public ::testing::TestWithParam<std::tuple<translation_case, bool>> {};

TEST_P(Translation, RunsAsDesigned) {
  const translation_case& typed = std::get<0>(GetParam());
  const bool xml = std::get<1>(GetParam());
  if (!applies_here(typed.runs_on)) GTEST_SKIP() << "a rule of the other platform's signals or names";
  if (typed.code_page && !testing_support::code_page_applies(typed.code_page))
    GTEST_SKIP() << "a case of the code page " << typed.code_page;
  case_run r(typed, xml);
  const translation_case& c = r.c;
  const testing_support::run_result result = r.run();
  if (!r.placed) GTEST_SKIP() << "this platform cannot put these objects in the way";
  std::string console = normalise_run_text(result.console);
  const std::string raw_progress = read_text_file(r.var("{progress}")).value_or("<none>");
  const std::string progress = normalise_run_text(raw_progress);

  EXPECT_EQ(result.exit_code, c.exit_code);

  // Console: banner, template line, completion message and box; the children print nothing.
  for (const std::string& extra : r.expand(c.console_extra)) {
    const std::size_t at = console.find(extra + "\n");
    ASSERT_NE(at, std::string::npos) << extra;
    console.erase(at, extra.size() + 1);
  }
  const std::optional<std::string> tmpl = template_name(c.output);
  const std::string template_line =
      tmpl ? "JT Template file " + r.var("{jt}") + *tmpl + " was copied to " + r.var("{out}") + "\n" : "";
  EXPECT_EQ(console, banner(r) + template_line + completion_message(c.exit_code).console + completion_box(c.exit_code));

  // Progress file.
  const lines file_lines = lines_of(progress);
  if (!xml) {
    const auto start = std::find_if(file_lines.begin(), file_lines.end(),
                                    [](const std::string& l) { return l.rfind("Input XML [", 0) == 0; });
    const lines legs(start, file_lines.end());
    lines expected = r.expand(c.legs);
    if (tmpl) expected.push_back(template_line.substr(0, template_line.size() - 1));
    const lines tail = lines_of(completion_message(c.exit_code).progress + "3DExperience->JT returning completion code " +
                                std::to_string(c.exit_code) + "\n" + completion_box(c.exit_code));
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(joined(legs), joined(expected));
  } else {
    lines expected = r.expand(c.xml, true);
    if (tmpl)
      expected.push_back("<ql_blank> " + r.expand("JT Template file {jt}" + *tmpl + " was copied to {out}", true) +
                         " </ql_blank>");
    const lines message = lines_of(completion_message(c.exit_code).xml_progress());
    expected.insert(expected.end(), message.begin(), message.end());
    expected.push_back("<ql_blank> 3DExperience-&gt;JT returning completion code " + std::to_string(c.exit_code) +
                       " </ql_blank>");
    expected.push_back("<ql_info>Processing Time in seconds:<time></ql_info>");
    expected.push_back("<ql_foot Output_type=\"JT\" Version=\"27.0.001\" ");
    expected.push_back("  Name=\"" + r.expand("{out}", true) + "\"");
    expected.push_back(footer_message(c.exit_code));
    expected.push_back("</ql_progress>");
    EXPECT_TRUE(testing_support::xml_progress_holds(raw_progress, file_lines, expected));
  }

  EXPECT_TRUE(testing_support::no_secret_in({console, progress}, {c.password_value, c.context_value}));

  // Confirm file: one line with the confirm code.
  if (c.confirm_written) {
    EXPECT_EQ(read_text_file(r.dir.file("ql_confirm7")), std::to_string(c.confirm_code) + "\n");
  }
  EXPECT_TRUE(testing_support::still_in_the_way(r.blocked()));
  EXPECT_TRUE(r.untouched.as_before());
  auto at_tmp = [](const testing_support::in_the_way& b) { return b.path == "{progress}_tmp"; };
  if (std::none_of(c.blocked.begin(), c.blocked.end(), at_tmp) &&
      std::none_of(c.replaced.begin(), c.replaced.end(), at_tmp)) {
    EXPECT_FALSE(port::path_exists(r.var("{progress}") + "_tmp"));
  }

  // Nor a copy of the template beside the output.
  if (c.output_in_dir) {
    const std::string copy_prefix = port::base_name(r.var("{out}")) + "_tmp";
    for (const std::string& name : files_in(port::dir_name(r.var("{out}"))))
      EXPECT_NE(name.rfind(copy_prefix, 0), 0u) << name << " is left beside the output";
  }

  // Output bytes.
  const std::optional<std::string> out =
      c.output == output_kind::device ? std::nullopt : read_file(r.var("{out}"));
  if (c.output == output_kind::none) {
    EXPECT_FALSE(out);
  } else if (c.output == output_kind::kept || c.output == output_kind::device) {
    // Judged as the file it is (untouched, the progress or confirm file) or as the device.
  } else if (c.output == output_kind::template_untouched) {
    const std::optional<std::string> original = read_file(r.var("{jt}") + "template_empty.jt");
    ASSERT_TRUE(original);
    EXPECT_FALSE(original->empty());
    EXPECT_EQ(read_file(r.dir.file("tmpl.jt")), original);
    EXPECT_EQ(out, original);
  } else if (tmpl) {
    EXPECT_EQ(out, read_file(r.var("{jt}") + *tmpl));
  } else {
    EXPECT_EQ(out, "QL_SIM_JT\nsource " + c.jt_source + "\n");
  }

  // Files left behind.
  if (!c.large_assembly) {
    EXPECT_EQ(files_in(r.dir.file("report")), c.report_files);
  }
  EXPECT_EQ(port::path_exists(r.var("{rd_opts}")), c.rd_opts_left);
  for (const std::string& name : files_in(r.dir.path())) EXPECT_NE(name.rfind("hacked", 0), 0u) << name;

  // What the read script was given.
  const auto read_args = r.captured(c.read_script, "args");
  ASSERT_EQ(read_args.has_value(), c.read_runs);
  if (c.read_runs) {
    const auto values = script_values(*read_args);
    ASSERT_TRUE(values);
    const std::vector<std::optional<std::string>> expected = {
        "vplm", "plm.example.com", "demo", c.password_value, c.context_value, "VPMReference", r.var("{rep}"),
        r.var("{license}"), "default", "PLM_ExternalID", "prd-0001", "V_version", "A", "minorrevision", "1"};
    EXPECT_EQ(*values, expected);
    const lines env = {"QL_MCAD_READ_OPTION_FILE=" + r.var("{rd_opts}"),
                       "QL_V6_GCO_PROG_FILE=" + r.var("{progress}") + "-v6gco",
                       c.large_assembly ? "QL_V6_LAP_INPUT_TEMPLATE=" + r.var("{conn}") : "QL_V6_LAP_INPUT_TEMPLATE",
                       "QLX_IGNORE_JT_CATSETTINGS=1"};
    EXPECT_EQ(r.captured(c.read_script, "env"), env);
    const auto opts = r.captured(c.read_script, "rd_opts");
    ASSERT_TRUE(opts);
    const lines head = {"! This is default options file for V6 ZEMA JT Exporter",
                        "!(lines starting with '!' are comments)", "export_system", "JT"};
    const lines wanted = cat({head, r.expand(c.rd_opts)});
    ASSERT_GE(opts->size(), wanted.size());
    EXPECT_EQ(lines(opts->begin(), opts->begin() + wanted.size()), wanted);
  }

  // What lxwriter was given.
  const auto writer_args = r.captured("lxwriter", "args");
  ASSERT_EQ(writer_args.has_value(), c.writer_runs);
  if (writer_args) {
    lines expected = {r.var("{rep}") + sep + c.jt_source, "-o", r.var("{out}"), "noheader", "nofooter", "nooptions"};
    if (!xml) expected.push_back("noprogress_xml");
    const lines options = cat({r.expand(c.writer_options), {"confirm", "7"}, xml ? lines{"progress_xml"} : lines{},
                               c.writer_extra});
    expected.insert(expected.end(), options.begin(), options.end());
    expected.insert(expected.end(), {"-catia6", "-append_progress", r.var("{progress}")});
    EXPECT_EQ(*writer_args, expected);
    // The variables set for the read script stay set for the writer.
    EXPECT_EQ(r.captured("lxwriter", "env"), r.captured(c.read_script, "env"));
  }

  const std::string script_batch = r.var("{rep}") + sep + "prd-0001.bat";
  if (c.large_assembly && !c.batch_moved) {
    // The batch file stays where the script wrote it, whole.
    const std::optional<std::string> batch = read_text_file(script_batch);
    ASSERT_TRUE(batch);
    EXPECT_NE(batch->find("set SAVE_DIR="), std::string::npos) << *batch;
  } else if (c.large_assembly) {
    EXPECT_FALSE(port::path_exists(script_batch));
    EXPECT_FALSE(port::is_symbolic_link(r.dir.file(c.batch_name)));
    const std::optional<std::string> batch = read_text_file(r.dir.file(c.batch_name));
    ASSERT_TRUE(batch);
    const lines batch_lines = lines_of(*batch);
    EXPECT_NE(std::find(batch_lines.begin(), batch_lines.end(), "set \"SAVE_DIR=" + r.expand(c.save_dir) + "\""),
              batch_lines.end())
        << *batch;
    for (const std::string& l : batch_lines) EXPECT_EQ(l.find("set SAVE_DIR="), std::string::npos) << l;
    // The script's own lines keep their bytes.
    const std::string product = r.var("{rep}") + sep + "prd-0001";
    EXPECT_EQ(batch_lines, (lines{"@echo off", "rem Assembly batch file of the 3DEXPERIENCE export",
                                  "set \"SAVE_DIR=" + r.expand(c.save_dir) + "\"",
                                  "echo Assembly of " + product + " saved to %SAVE_DIR%"}));
    if (c.save_dir_found_by_command_processor && applies_here(platforms::windows)) {
      // A batch file that calls the moved one, as the assembly's scripts do, and looks for
      // its SAVE_DIR folder.
      const std::string out = r.var("{out}");
      ASSERT_TRUE(port::make_directory(out.substr(0, out.rfind('.'))));
      const std::string check = r.dir.file("save_dir_check.cmd");
      write_file(check, "@echo off\r\ncall %1\r\nif exist \"%SAVE_DIR%\" (exit /b 0) else (exit /b 1)\r\n");
      const port::process_outcome checked = port::run_command_line(
          "cmd.exe /c \"" + port::quote_command_word(check) + " " + port::quote_command_word(r.dir.file(c.batch_name)) +
          "\"");
      EXPECT_EQ(checked.what, port::process_outcome::stage::exited);
      EXPECT_EQ(checked.value, 0) << "the command processor did not find SAVE_DIR";
    }
  }
}

std::string case_name(const ::testing::TestParamInfo<std::tuple<translation_case, bool>>& info) {
  return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Xml" : "_Text");
}

INSTANTIATE_TEST_SUITE_P(Plmexport, Translation, ::testing::Combine(::testing::ValuesIn(cases()), ::testing::Bool()),
                         case_name);
INSTANTIATE_TEST_SUITE_P(CodePages, Translation,
                         ::testing::Combine(::testing::ValuesIn(code_page_cases()), ::testing::Bool()), case_name);

// A progress file that stops taking writes (a full device) is a failure of the progress
// file: the run ends with the codes of a progress file that cannot be opened, says so on
// standard error, and never reads the device in the hand-over.
TEST(ProgressFileOnAFullDevice, EndsAsAProgressFileThatCannotBeOpened) {
  const translation_case c{.name = "ProgressOnAFullDevice",
                         .exit_code = 2,
                         .confirm_code = 0,
                         .blocked = {{"{progress}", "/dev/full"}}};
  testing_support::expect_progress_file_on_a_full_device_fails<case_run>(c);
}

// A line of the read script's error section longer than the parts it is read in, with
// the password across two parts: the line is copied whole (text form) or in its pieces of
// 255 characters (XML form), and the password is hidden all the same.
TEST(ReadScriptLogLine, LongerThanAPartIsCopiedWithItsSecretsHidden) {
  translation_case c = echoed_secrets("ALongEchoedLine", password, context);
  c.env = {{"QL_SIM_READ_SCRIPT_LOG", "long_echo"}};
  const std::string shown = std::string(65533 - 25, 'x') + " login demo password ******** context ******** refused";
  for (bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "xml" : "text");
    case_run r(c, xml);
    EXPECT_EQ(r.run().exit_code, 0);
    std::string progress = read_text_file(r.var("{progress}")).value_or("");
    EXPECT_TRUE(testing_support::no_secret_in({progress}, {password, context}));
    if (xml) {
      // The pieces joined again.
      for (std::size_t at; (at = progress.find(" </ql_info>\n<ql_info> ")) != std::string::npos;)
        progress.erase(at, std::string(" </ql_info>\n<ql_info> ").size());
      EXPECT_NE(progress.find("&lt;E&gt; " + shown), std::string::npos);
    } else {
      EXPECT_NE(progress.find("\n<E> " + shown + "\n"), std::string::npos);
    }
  }
}

// A line of the read script's error section holding U+FFFE and U+FFFF, which are no
// characters of XML: the XML progress file stays well-formed, each said on the console;
// the text form keeps the line's bytes.
TEST(ReadScriptLogLine, WithNoCharacterOfXmlLeavesAWellFormedXmlProgressFile) {
  const translation_case c{
      .name = "NoCharacterOfXml", .env = {{"QL_SIM_READ_SCRIPT_LOG", "nonchars"}}, .exit_code = 0, .confirm_code = 0};
  testing_support::expect_line_without_xml_characters<case_run>(c, "<E> part \xEF\xBF\xBE and \xEF\xBF\xBF not exported");
}

// Every road: a translation, the template road, a missing read script, a missing writer,
// a writer killed by a signal.
TEST(AppendedXmlProgressFile, StaysOneDocumentOnEveryRoad) {
  testing_support::expect_appended_xml_stays_one_document<case_run, translation_case>({
      {.name = "Translation", .exit_code = 0, .confirm_code = 0},
      {.name = "TemplateRoad", .env = {{"QL_SIM_READ_RESULT", "one_entity"}}, .exit_code = 16, .confirm_code = 0},
      {.name = "MissingReadScript", .env = {{"V6_JT_3DEXR_LXF_CMD_NAME", "3DEXR2099x_GCO.cmd"}}, .exit_code = 5, .confirm_code = 13},
      {.name = "MissingWriter", .exit_code = 14, .confirm_code = 16, .without_writer = true},
      {.name = "WriterKilled", .env = {{"QL_SIM_WRITER_EXIT", "signal"}}, .exit_code = 15, .confirm_code = 16},
  });
}

// Earlier progress files that no run of the programs wrote: each is closed in place with
// every earlier byte, or moved aside whole, never to a file of the run, and the run's
// document is one well-formed document.
TEST(EarlierProgressFile, KeepsEveryEarlierByte) {
  const translation_case run{.name = "Translation", .exit_code = 0, .confirm_code = 0};
  translation_case output_named_aside = run;
  output_named_aside.name = "TheOutputIsNamedAsTheMovedFile";
  output_named_aside.output_name = "progress.log_unfinished";
  testing_support::expect_earlier_progress_kept<case_run>(
      run, {{output_named_aside, "INFO : earlier run\n", true, {}, "{progress}_unfinished2"}});
}

TEST(ProgressFileLostToTheWriter, EndsAsAProgressFileThatStoppedTakingWrites) {
  testing_support::expect_progress_file_lost_to_the_child_fails<case_run>(
      translation_case{.name = "ProgressLostToTheWriter", .exit_code = 2, .confirm_code = 10});
}

// A progress file that is another file of the run, by its name or a link, is never opened:
// the run ends as one whose progress file cannot be opened, and the other file keeps its
// bytes; a confirm file named as the progress file still takes the run's line.
TEST(ProgressFileThatIsAnotherFileOfTheRun, IsNeverOpened) {
  testing_support::expect_progress_files_refused<case_run, translation_case>({
      {{.name = "TheConnectionFile", .exit_code = 2, .confirm_code = 10, .progress_name = "conn.xml",
        .untouched = {"{conn}"}},
       "connection file", "{conn}"},
      {{.name = "AHardLinkOfTheConnectionFile", .exit_code = 2, .confirm_code = 10,
        .blocked = {connection_link("{progress}", true)}, .untouched = {"{conn}"}},
       "connection file", "{conn}"},
      {{.name = "TheConfirmFile", .exit_code = 2, .confirm_code = 10, .progress_name = "ql_confirm7"},
       "confirm file", "{dir}{sep}ql_confirm7"},
      {{.name = "TheConfirmFileDriveRelative", .exit_code = 2, .confirm_code = 10,
        .progress_name = "{drive}ql_confirm7"},
       "confirm file", "{dir}{sep}ql_confirm7"},
      // The confirm file is not there yet: the link still means it.
      {{.name = "ALinkToTheConfirmFile", .exit_code = 2, .confirm_code = 10,
        .blocked = {{.path = "{progress}", .link_to = "{dir}{sep}ql_confirm7"}}},
       "confirm file", "{dir}{sep}ql_confirm7"},
      {{.name = "AChainOfTwoLinksToTheConfirmFile", .exit_code = 2, .confirm_code = 10,
        .blocked = {{.path = "{progress}", .link_to = "{dir}{sep}hop"},
                    {.path = "{dir}{sep}hop", .link_to = "{dir}{sep}ql_confirm7"}}},
       "confirm file", "{dir}{sep}ql_confirm7"},
      // As many links as a name may lead through still mean the file at their end.
      {{.name = "AChainOfTheMostLinksToTheConfirmFile", .exit_code = 2, .confirm_code = 10,
        .blocked = testing_support::link_chain("{progress}", "{dir}{sep}ql_confirm7", port::link_chain_bound)},
       "confirm file", "{dir}{sep}ql_confirm7"},
  });
}

// A progress file named as the template's copy beside the output would be: the copy never
// goes over it or removes it, and what the run claims holds (a substitution with the
// template at the output, or a failed copy and no output); no copy is left beside the
// output.
TEST(TemplateCopy, NeverTakesTheProgressFilesPlace) {
  const translation_case c{.name = "ProgressNamedAsTheCopy",
                           .env = {{"QL_SIM_READ_RESULT", "one_entity"}},
                           .exit_code = 16,
                           .confirm_code = 0,
                           .progress_name = "out.jt_tmp"};
  for (bool xml : {false, true}) {
    SCOPED_TRACE(xml ? "xml" : "text");
    case_run r(c, xml);
    const testing_support::run_result result = r.run();
    const std::string progress = read_text_file(r.var("{progress}")).value_or("");
    // Every line of the run reached it, from the banner to the completion code.
    const std::string first = "JT File       : " + r.var("{out}");
    const std::string last = "3DExperience->JT returning completion code " + std::to_string(result.exit_code);
    EXPECT_NE(progress.find(xml ? xml_escaped(first) : first), std::string::npos) << progress;
    EXPECT_NE(progress.find(xml ? xml_escaped(last) : last), std::string::npos) << progress;
    if (xml) {
      EXPECT_EQ(xml_problem(progress), "");
    }
    const std::optional<std::string> out = read_file(r.var("{out}"));
    if (result.exit_code == 16) {
      EXPECT_EQ(out, read_file(r.var("{jt}") + "template_empty.jt"));
      EXPECT_EQ(read_text_file(r.dir.file("ql_confirm7")), "0\n");
    } else {
      EXPECT_EQ(result.exit_code, 15) << result.console;
      EXPECT_FALSE(out);
      EXPECT_EQ(read_text_file(r.dir.file("ql_confirm7")), "16\n");
    }
    // The progress file and its companions ("out.jt_tmp-v6gco") are the only such names.
    for (const std::string& name : files_in(r.dir.path())) {
      if (name.rfind("out.jt_tmp", 0) == 0 && name.rfind("out.jt_tmp-", 0) != 0) {
        EXPECT_EQ(name, "out.jt_tmp") << "left beside the output";
      }
    }
  }
}

// A progress file named (QLX_PROG_FILE) with a letter that the code page cannot hold is
// never opened: the run ends as one whose progress file cannot be opened, and the file of
// a near letter's name keeps its bytes.
TEST(ProgressNameWithALetterTheCodePageCannotHold, OpensNoFile) {
  if (!applies_here(platforms::windows)) GTEST_SKIP() << "POSIX names keep every letter";
  testing_support::expect_progress_file_fails<case_run>(
      translation_case{.name = "ProgressNameLosesALetter",
                       .exit_code = 2,
                       .confirm_code = 10,
                       .progress_name = testing_support::lost_letter + "b.log",
                       .earlier = {"{dir}{sep}ab.log"},
                       .untouched = {"{dir}{sep}ab.log"},
                       .typed_names = true},
      [](const case_run& r) {
        return "Error - progress file " + r.var("{progress}") +
               " holds a letter that the code page cannot hold - not written\n";
      });
}

TEST(SimulatedInstallation, HoldsThreeDistinctTemplates) {
  const std::string jt = installation() + sep + "data" + sep + "jt" + sep;
  const auto a = read_file(jt + "template.jt");
  const auto b = read_file(jt + "template_hidden.jt");
  const auto e = read_file(jt + "template_empty.jt");
  ASSERT_TRUE(a && b && e);
  EXPECT_NE(*a, *b);
  EXPECT_NE(*a, *e);
  EXPECT_NE(*b, *e);
}

}  // namespace

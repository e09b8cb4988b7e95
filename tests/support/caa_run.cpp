/*
 * Gives each end-to-end case its own scratch folder and runs a program that sits beside the test
 * there, then checks what that run left behind. A caa_run is built first; it fixes the names that
 * placeholders such as "{dir}", "{in}" and "{tmp}" expand to. Its run, run_typed and start methods
 * pass those expanded names as command words and in an environment that holds only while the
 * program is launched. file_lines and calls then read back what the run wrote. The free functions
 * run whole scenarios on top of this: output and progress names that may name one file, letters a
 * code page cannot hold, and a device given as the output, and return one text per problem found.
 */
#include "tests/support/caa_run.h"

#include <memory>
#include <utility>

#include "port/code_page.h"
#include "port/files.h"
#include "port/path.h"
#include "port/unicode_process.h"

namespace testing_support {

namespace {

// Every variable that steers the stand-ins or changes a run; a case sets what it needs.
const char* const run_variables[] = {
    "QL_SIM_CAA_FAIL",  "QL_SIM_3DXML_REPS", "QL_SIM_BREP",       "QL_SIM_PRODUCTS", "QL_SIM_ANNOTATIONS",
    "QL_SIM_READER_FLAGS", "QL_SIM_READ_LOG", "QL_DEBUG",        "QLX_DEBUG",       "QLD_DEBUG",
    "QL_DEBUG_TIME",    "QLX_DEBUG_TIME",    "QLX_TEMP_DIR",      "QLX_PROG_FILE",   "QL_ZEMA_LOG_PROCESS_FILE",
    "QL_SIM_PART_NAME", "QL_SIM_CAA_PAUSE", "TMP"};

}  // namespace

// The report and temp folders are created here because run_environment points CATReport and TEMP
// at them, and confirm files are read back from "{tmp}".
caa_run::caa_run(const std::string& input_name, const std::string& output_name) {
  output = scratch.file(output_name);
  dir = scratch.path();
  report = scratch.file("rep");
  temp = scratch.file("tmp");
  port::make_directory(report);
  port::make_directory(temp);
  // An empty input name leaves `input` empty, so "{in}" expands to nothing and no file or folder
  // is created for it.
  input = input_name.empty() ? std::string() : scratch.file(input_name);
  if (input.empty()) return;
  port::make_directory(port::dir_name(input));
  write_file(input, "input bytes\n");
}

namespace {

// `text` with the placeholders of `r` replaced by its names, each in the form that `form`
// gives it.
template <class Form>
std::string with_names(const caa_run& r, std::string text, Form form) {
  // "{drive}": the drive of the folder ("Z:"), which makes a relative name drive-relative;
  // nothing where names hold no drive. "{lower drive}": the same with its letter in lower
  // case ("z:").
  const std::string drive = port::has_drive(r.dir) ? r.dir.substr(0, 2) : std::string();
  // The case is lowered by hand and for ASCII only, so it does not depend on the locale; "Z:"
  // becomes "z:".
  std::string lower_drive = drive;
  for (char& c : lower_drive) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  const std::pair<const char*, std::string> names[] = {
      {"{dir}", form(r.dir)},  {"{in}", form(r.input)}, {"{out}", form(r.output)},        {"{rep}", form(r.report)},
      {"{tmp}", form(r.temp)}, {"{sep}", port::path_sep_text}, {"{drive}", drive}, {"{lower drive}", lower_drive}};
  // Each search resumes past the text just inserted, so a value that itself holds the placeholder
  // is not expanded again and the loop cannot run forever; "{drive}" and "{lower drive}" do not
  // overlap, so their order does not matter.
  for (const auto& [name, value] : names)
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
      text.replace(at, std::string(name).size(), value);
  return text;
}

}  // namespace

// Names stay in the narrow form the program sees.
std::string caa_run::expand(std::string text) const {
  return with_names(*this, std::move(text), [](const std::string& name) { return name; });
}

// Only the folder names pass through `form`, so "{sep}", "{drive}" and "{lower drive}" are
// inserted unchanged.
std::string caa_run::expand_typed(std::string text) const {
  return with_names(*this, std::move(text), [](const std::string& name) { return port::narrow_to_utf8(name); });
}

text_lines caa_run::expand(const text_lines& texts) const {
  text_lines out;
  for (const std::string& t : texts) out.push_back(expand(t));
  return out;
}

namespace {

// The environment of a run of `r` (restored when the result goes away); with `typed`,
// the values of `env` are set as a caller types them, in UTF-8.
std::vector<std::unique_ptr<scoped_env>> run_environment(const caa_run& r, const env_settings& env, bool typed = false) {
  std::vector<std::unique_ptr<scoped_env>> set;
  // Every steering variable is first set to no value, so a value left by the calling shell or by
  // an earlier case cannot reach this run; unique_ptr keeps each scoped_env at one address while
  // the vector grows.
  for (const char* name : run_variables) set.push_back(std::make_unique<scoped_env>(name, std::nullopt));
  set.push_back(std::make_unique<scoped_env>("CATReport", r.report));
  set.push_back(std::make_unique<scoped_env>("TEMP", r.temp));
  set.push_back(std::make_unique<scoped_env>("QL_SIM_CAPTURE_DIR", r.dir));
  // The case's settings come after the three fixed ones, so a case can replace CATReport, TEMP or
  // QL_SIM_CAPTURE_DIR.
  for (const auto& [name, value] : env) {
    if (!typed || !value) {
      set.push_back(std::make_unique<scoped_env>(name, value ? std::optional<std::string>(r.expand(*value)) : std::nullopt));
      continue;
    }
    // The empty scoped_env comes first so that the value set in UTF-8 through set_unicode_env is
    // still undone when the result goes away.
    set.push_back(std::make_unique<scoped_env>(name, std::nullopt));
    port::set_unicode_env(name, r.expand_typed(*value));
  }
  return set;
}

}  // namespace

run_result caa_run::run(const std::string& program, const text_lines& words, const env_settings& env) const {
  // `set` lives until run_program returns, so the child sees this environment; the program name is
  // not expanded, only the words are.
  const auto set = run_environment(*this, env);
  text_lines all = {sibling_program(program)};
  for (const std::string& w : words) all.push_back(expand(w));
  return run_program(all);
}

run_result caa_run::run_typed(const std::string& program, const text_lines& words, const env_settings& env) const {
  const auto set = run_environment(*this, env, true);
  text_lines all = {port::narrow_to_utf8(sibling_program(program))};
  for (const std::string& w : words) all.push_back(expand_typed(w));
  return run_program_utf8(all);
}

std::unique_ptr<port::background_process> caa_run::start(const std::string& program, const text_lines& words,
                                                         const env_settings& env,
                                                         const port::odd_surroundings& odd,
                                                         const text_lines& wrapper) const {
  // The environment is undone as soon as start returns, once the background process has been
  // launched; the wrapper words come before the program, so the wrapper is what gets started.
  const auto set = run_environment(*this, env);
  text_lines all = wrapper;
  all.push_back(sibling_program(program));
  for (const std::string& w : words) all.push_back(expand(w));
  return std::make_unique<port::background_process>(all, scratch.file("console.txt"), odd);
}

// The name is expanded first, so callers pass forms like "{tmp}{sep}ql_confirm5"; a missing file
// gives nullopt, while an empty file gives an empty list.
std::optional<text_lines> caa_run::file_lines(const std::string& name) const {
  std::optional<std::string> text = read_text_file(expand(name));
  if (!text) return std::nullopt;
  return lines_of(*text);
}

text_lines caa_run::calls() const { return file_lines("{dir}{sep}caa.calls").value_or(text_lines{}); }

text_lines file_lines_or_empty(const caa_run& r, const std::string& name) {
  return r.file_lines(name).value_or(text_lines{});
}

bool file_exists_at(const std::string& path) { return port::path_exists(path); }

text_lines expand_for(const caa_run& r, const std::string& program, const text_lines& texts) {
  const std::string path = sibling_program(program);
  // Only the first "<program>" in each line is replaced; 9 is the length of "<program>".
  text_lines out = r.expand(texts);
  for (std::string& s : out)
    if (auto at = s.find("<program>"); at != std::string::npos) s.replace(at, 9, path);
  return out;
}

// Checks that `expected` occurs in `actual` in that order, possibly with other lines between them,
// each actual line serving at most one expected line. An expected line ending in "<any>" matches
// any line that starts with the text before it. It returns the first expected line not found, or
// "" when all are found: with actual {"a","b1","c"}, {"b<any>","c"} gives "", while {"c","a"}
// gives "a", because the search never goes back.
std::string missing_in_order(const text_lines& actual, const text_lines& expected) {
  std::size_t at = 0;
  for (const std::string& e : expected) {
    const std::string any = "<any>";
    const bool prefix = e.size() >= any.size() && e.compare(e.size() - any.size(), any.size(), any) == 0;
    const std::string start = prefix ? e.substr(0, e.size() - any.size()) : e;
    while (at < actual.size() && (prefix ? actual[at].rfind(start, 0) != 0 : actual[at] != e)) ++at;
    if (at == actual.size()) return e;
    ++at;
  }
  return "";
}

bool has_line_starting(const text_lines& lines, const std::string& prefix) {
  // rfind with position 0 only tests whether the line starts with the prefix.
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

namespace {

// The lines of the file named `typed` (UTF-8, as a caller types it); none when there is no
// such file.
text_lines read_typed_lines(const std::string& typed) { return lines_of(read_typed_file(typed).value_or("")); }

}  // namespace

text_lines output_and_progress_problems(const std::string& program, const std::string& input_name,
                                        const output_and_progress& names, bool one_file,
                                        const std::string& console_tag, const std::string& output_start) {
  // No output name is given here because `output` is set on the next line from the typed name.
  caa_run r(input_name, "");
  // The typed UTF-8 name is turned back into the narrow form, so it can be compared with what the
  // console and the confirm file report.
  r.output = port::utf8_to_narrow(r.expand_typed(names.output));
  const std::string progress = port::utf8_to_narrow(r.expand_typed(names.progress));
  for (const std::string& name : {r.output, progress}) make_long_named_folder(port::dir_name(name));
  // The names are passed unexpanded; run_typed expands them in their typed form.
  const run_result run = r.run_typed(program, {"{in}", names.output, "progress_file", names.progress, "confirm", "5"}, {});
  text_lines problems;
  // When both names point to one file the run must refuse with exit code 1, print the refusal and
  // confirm code 13; otherwise it must exit 0 and confirm 0.
  if (run.exit_code != (one_file ? 1 : 0)) problems.push_back("exit code " + std::to_string(run.exit_code));
  const std::string refusal = console_tag + "  Progress File is the Output File : " + progress + "\n";
  if ((run.console.find(refusal) != std::string::npos) != one_file) problems.push_back("console:\n" + run.console);
  if (r.file_lines("{tmp}{sep}ql_confirm5") != text_lines{(one_file ? "13," : "0,") + r.output})
    problems.push_back("confirm file differs");
  const text_lines output = read_typed_lines(r.expand_typed(names.output));
  // When the names are distinct, the empty check comes before output[0] so that a missing output
  // file is reported instead of read past its end.
  if (one_file ? !output.empty() : output.empty() || output[0] != output_start)
    problems.push_back("output file differs");
  if (!one_file && !has_line_starting(read_typed_lines(r.expand_typed(names.progress)), "#SUMMARY_FILE_START"))
    problems.push_back("no progress file " + progress);
  // The files and both folders are removed afterwards, so the next pair starts with nothing from
  // this one.
  for (const std::string& name : {r.output, progress, progress + ".summary", port::dir_name(r.output), port::dir_name(progress)})
    remove_long_named(name);
  return problems;
}

// Each entry gives a case name, a code page (0 for none), the output and progress names, whether
// Windows takes them for one file, and, in the fifth field, whether the case is for Windows only;
// the list is built once.
const std::vector<name_pair>& name_pairs() {
  // Under 932 ア is 83 41 and ヂ 83 61; under 1251 я is FF and џ 9F, under 1253 ό is FC and
  // ά DC, the bytes of ÿ and Ÿ, ü and Ü in 1252. ё and Ё (1251), ά and Ά (1253) are one
  // letter in two cases, as é and É are in 1252.
  static const std::vector<name_pair> pairs = {
      {"KatakanaWhoseTrailBytesDifferInTheirAsciiCase", 932, {"{dir}{sep}ア.log", "{dir}{sep}ヂ.log"}, false},
      {"CyrillicLettersThatCodePage1252TakesForOneLetter", 1251, {"{dir}{sep}я.log", "{dir}{sep}џ.log"}, false},
      {"GreekLettersThatCodePage1252TakesForOneLetter", 1253, {"{dir}{sep}ό.log", "{dir}{sep}ά.log"}, false},
      {"ACyrillicLetterInTwoCases", 1251, {"{dir}{sep}ё.log", "{dir}{sep}Ё.log"}, true},
      {"AGreekLetterInTwoCases", 1253, {"{dir}{sep}ά.log", "{dir}{sep}Ά.log"}, true},
      {"ALatinLetterInTwoCases", 1252, {"{dir}{sep}é.log", "{dir}{sep}É.log"}, true},
      {"ATrailingDotUnderTheLongPathPrefix", 0, {"{dir}{sep}out{sep}p.log", "\\\\?\\{dir}{sep}out{sep}p.log."}, false,
       true},
      {"ATrailingBlankUnderTheLongPathPrefix", 0, {"{dir}{sep}out{sep}p.log", "\\\\?\\{dir}{sep}out{sep}p.log "}, false,
       true},
      {"AFolderWhoseNameEndsInABlank", 0, {"{dir}{sep}out {sep}p.log", "{dir}{sep}out{sep}p.log"}, false},
  };
  return pairs;
}

std::optional<text_lines> name_pair_problems(const std::string& program, const std::string& input_name,
                                             const name_pair& p, const std::string& console_tag,
                                             const std::string& output_start) {
  const bool windows = port::platform_name_rules == port::name_rules::windows;
  // nullopt means the pair does not apply on this platform or code page, which is not the same as
  // an empty list of problems.
  if ((p.windows_only && !windows) || (p.code_page && !code_page_applies(p.code_page))) return std::nullopt;
  return output_and_progress_problems(program, input_name, p.names, windows && p.one_file_on_windows, console_tag,
                                      output_start);
}

// On Windows the given spelling must be taken for the output file itself and refused; elsewhere it
// names a second file, and the run must succeed.
text_lines progress_spelling_problems(const std::string& program, const std::string& input_name,
                                      const std::string& extension, const std::string& spelling,
                                      const std::string& console_tag, const std::string& output_start) {
  const std::string out = std::string("{dir}{sep}out{sep}");
  return output_and_progress_problems(program, input_name, {out + "r." + extension, out + spelling},
                                      port::platform_name_rules == port::name_rules::windows, console_tag,
                                      output_start);
}

text_lines lost_letter_problems(const std::string& program, const std::string& input_extension,
                                const std::string& output_extension, const std::string& console_tag,
                                const std::string& missing_input, const std::string& letter) {
  // The letter counts as lost when the narrow code page turns it into "?".
  const bool lost = port::utf8_to_narrow(letter) == "?";
  const struct {
    const char* what;
    std::string extension;
    text_lines words;     ///< "{typed}": the name typed with the letter
    std::string refusal;  ///< the console line where the letter is lost, "{read}" its name as read
    std::string confirm;  ///< the name that the confirm line gives
  } rows[] = {
      {"output", output_extension, {"{in}", "{typed}", "confirm", "5"},
       console_tag + "  Output File holds a letter that the code page cannot hold : {read}", "{read}"},
      {"progress file", "log", {"{in}", "{out}", "progress_file", "{typed}", "confirm", "5"},
       console_tag + "  Progress File holds a letter that the code page cannot hold : {read}", "{out}"},
      {"input", input_extension, {"{typed}", "{out}", "confirm", "5"}, missing_input + "{read}", "{out}"},
  };
  text_lines problems;
  for (const auto& row : rows) {
    // Each row gets a fresh scratch folder, so the files of one row cannot change the outcome of
    // the next.
    caa_run r("in." + input_extension, "out." + output_extension);
    const std::string name = letter + "b." + row.extension;
    const typed_name typed = typed_in_folder(r.dir, name);
    // A file whose name has "a" in place of the letter must come through every run unchanged,
    // whatever the letter became.
    const std::string near = r.expand("{dir}{sep}ab.") + row.extension;
    write_file(near, "a file of a near letter's name\n");
    if (row.what == std::string("input")) write_typed_file(typed.typed, "input bytes\n");
    text_lines words;
    // Only a word that is exactly "{typed}" is replaced; the other words are expanded later by
    // run_typed.
    for (std::string w : row.words) words.push_back(w == "{typed}" ? typed.typed : w);
    const run_result run = r.run_typed(program, words, {});
    // "{read}" is replaced before expansion, so a "{dir}" in the name as read is expanded too.
    const auto with_read = [&](std::string text) { return r.expand(text.replace(text.find("{read}"), 6, typed.read)); };
    const std::string what = std::string(row.what) + ": ";
    if (run.exit_code != (lost ? 1 : 0)) problems.push_back(what + "exit code " + std::to_string(run.exit_code));
    if ((run.console.find(with_read(row.refusal) + "\n") != std::string::npos) != lost)
      problems.push_back(what + "console:\n" + run.console);
    const std::string confirm = row.confirm == "{read}" ? typed.read : r.expand(row.confirm);
    if (r.file_lines("{tmp}{sep}ql_confirm5") != text_lines{(lost ? "13," : "0,") + confirm})
      problems.push_back(what + "confirm file differs");
    const bool input_row = row.what == std::string("input");
    const bool typed_output = row.what == std::string("output");
    // The default output file may exist only when the letter survived and the typed name was not
    // itself the output; in the output row the run writes to the typed name instead.
    if (port::path_exists(r.output) != (!lost && !typed_output))
      problems.push_back(what + "output file " + r.output + (lost || typed_output ? " written" : " missing"));
    if (read_file(near) != "a file of a near letter's name\n") problems.push_back(what + "the file " + near + " changed");
    const std::optional<std::string> typed_file = read_typed_file(typed.typed);
    // In the input row the typed file must still hold its input bytes; in the other rows it must
    // exist exactly when the letter was not lost.
    if (input_row ? typed_file != "input bytes\n" : typed_file.has_value() == lost)
      problems.push_back(what + "the file " + typed.typed + (typed_file ? " written" : " missing"));
  }
  return problems;
}

// A device given as the output must be refused with exit code 1, a console line naming it, no
// "could not" in the console, an "<E>" line in the run log and confirm code 13.
text_lines device_output_problems(const caa_run& r, const run_result& run, const std::string& device,
                                  const std::string& console_tag, const std::string& err_file) {
  text_lines problems;
  if (run.exit_code != 1) problems.push_back("exit code " + std::to_string(run.exit_code));
  const std::string said = "  Output File is a device : " + device;
  if (run.console.find(console_tag + said + "\n") == std::string::npos ||
      run.console.find("could not") != std::string::npos)
    problems.push_back("console:\n" + run.console);
  if (!missing_in_order(r.file_lines(err_file).value_or(text_lines{}), {"<E> " + said}).empty())
    problems.push_back("run log: no line \"<E> " + said + "\"");
  if (r.file_lines("{tmp}{sep}ql_confirm5") != text_lines{"13," + device}) problems.push_back("confirm file differs");
  // On platforms without Windows naming rules the device must still be there after the refusal.
  if (port::platform_name_rules != port::name_rules::windows && !port::is_device(device))
    problems.push_back("the device is gone");
  return problems;
}

}  // namespace testing_support

#include "tests/support/caa_run.h"

#include <memory>

#include "port/files.h"
#include "port/path.h"

namespace testing_support {

namespace {

// Every variable that steers the stand-ins or changes a run; a case sets what it needs.
const char* const run_variables[] = {
    "QL_SIM_CAA_FAIL",  "QL_SIM_3DXML_REPS", "QL_SIM_BREP",       "QL_SIM_PRODUCTS", "QL_SIM_ANNOTATIONS",
    "QL_SIM_READER_FLAGS", "QL_SIM_READ_LOG", "QL_DEBUG",        "QLX_DEBUG",       "QLD_DEBUG",
    "QL_DEBUG_TIME",    "QLX_DEBUG_TIME",    "QLX_TEMP_DIR",      "QLX_PROG_FILE",   "QL_ZEMA_LOG_PROCESS_FILE",
    "QL_SIM_PART_NAME", "TMP"};

}  // namespace

caa_run::caa_run(const std::string& input_name, const std::string& output_name) {
  output = scratch.file(output_name);
  dir = scratch.path();
  report = scratch.file("rep");
  temp = scratch.file("tmp");
  port::make_directory(report);
  port::make_directory(temp);
  input = input_name.empty() ? std::string() : scratch.file(input_name);
  if (!input.empty()) write_file(input, "input bytes\n");
}

std::string caa_run::expand(std::string text) const {
  // "{drive}": the drive of the folder ("Z:"), which makes a relative name drive-relative;
  // nothing where names hold no drive.
  const std::string drive = port::has_drive(dir) ? dir.substr(0, 2) : std::string();
  const std::pair<const char*, std::string> names[] = {{"{dir}", dir},       {"{in}", input},   {"{out}", output},
                                                       {"{rep}", report},    {"{tmp}", temp},   {"{sep}", port::path_sep_text},
                                                       {"{drive}", drive}};
  for (const auto& [name, value] : names)
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
      text.replace(at, std::string(name).size(), value);
  return text;
}

text_lines caa_run::expand(const text_lines& texts) const {
  text_lines out;
  for (const std::string& t : texts) out.push_back(expand(t));
  return out;
}

namespace {

// The environment of a run of `r` (restored when the result goes away).
std::vector<std::unique_ptr<scoped_env>> run_environment(const caa_run& r, const env_settings& env) {
  std::vector<std::unique_ptr<scoped_env>> set;
  for (const char* name : run_variables) set.push_back(std::make_unique<scoped_env>(name, std::nullopt));
  set.push_back(std::make_unique<scoped_env>("CATReport", r.report));
  set.push_back(std::make_unique<scoped_env>("TEMP", r.temp));
  set.push_back(std::make_unique<scoped_env>("QL_SIM_CAPTURE_DIR", r.dir));
  for (const auto& [name, value] : env)
    set.push_back(std::make_unique<scoped_env>(name, value ? std::optional<std::string>(r.expand(*value)) : std::nullopt));
  return set;
}

}  // namespace

run_result caa_run::run(const std::string& program, const text_lines& words, const env_settings& env) const {
  const auto set = run_environment(*this, env);
  text_lines all = {sibling_program(program)};
  for (const std::string& w : words) all.push_back(expand(w));
  return run_program(all);
}

std::unique_ptr<port::background_process> caa_run::start(const std::string& program, const text_lines& words,
                                                         const env_settings& env) const {
  const auto set = run_environment(*this, env);
  text_lines all = {sibling_program(program)};
  for (const std::string& w : words) all.push_back(expand(w));
  return std::make_unique<port::background_process>(all, scratch.file("console.txt"));
}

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
  text_lines out = r.expand(texts);
  for (std::string& s : out)
    if (auto at = s.find("<program>"); at != std::string::npos) s.replace(at, 9, path);
  return out;
}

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
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

text_lines progress_spelling_problems(const std::string& program, const std::string& input_name,
                                      const std::string& extension, const std::string& spelling,
                                      const std::string& console_tag, const std::string& output_start) {
  caa_run r(input_name, std::string("out") + port::path_sep_text + "r." + extension);
  port::make_directory(r.expand("{dir}{sep}out"));
  const std::string progress = r.expand("{dir}{sep}out{sep}") + spelling;
  const run_result run = r.run(program, {"{in}", "{out}", "progress_file", progress, "confirm", "5"}, {});
  const bool one_file = port::platform_name_rules == port::name_rules::windows;
  text_lines problems;
  if (run.exit_code != (one_file ? 1 : 0)) problems.push_back("exit code " + std::to_string(run.exit_code));
  const std::string refusal = console_tag + "  Progress File is the Output File : " + progress + "\n";
  if ((run.console.find(refusal) != std::string::npos) != one_file) problems.push_back("console:\n" + run.console);
  if (r.file_lines("{tmp}{sep}ql_confirm5") != text_lines{r.expand(one_file ? "13,{out}" : "0,{out}")})
    problems.push_back("confirm file differs");
  const text_lines output = r.file_lines("{out}").value_or(text_lines{});
  if (one_file ? !output.empty() : output.empty() || output[0] != output_start)
    problems.push_back("output file differs");
  if (!one_file && !has_line_starting(r.file_lines(progress).value_or(text_lines{}), "#SUMMARY_FILE_START"))
    problems.push_back("no progress file " + progress);
  return problems;
}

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
  if (port::platform_name_rules != port::name_rules::windows && !port::is_device(device))
    problems.push_back("the device is gone");
  return problems;
}

}  // namespace testing_support

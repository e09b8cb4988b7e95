#include "platform/caa_sim/caa_steering.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>
#include <utility>

#include "platform/sim_exit_codes.h"
#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/progress.h"

namespace {

// The message goes to standard error and is flushed before exit, so the steering mistake is
// visible even if the caller captures only the exit code sim_usage_exit.
[[noreturn]] void refuse(const char* variable, const std::string& value) {
  std::fprintf(stderr, "caa stand-in: %s: unknown value \"%s\"\n", variable, value.c_str());
  std::fflush(stderr);
  std::exit(sim_usage_exit);
}

// Empty items are dropped, so "a,,b," gives {"a","b"} and an empty text gives no items; start may
// reach text.size()+1, which ends the loop after the last item.
std::vector<std::string> comma_list(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) items.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// Checks every item of a comma list against the known words.
std::vector<std::string> checked_list(const char* variable, std::initializer_list<std::string_view> known) {
  // An unset variable gives an empty list. Every item is checked, so one unknown word ends the
  // process even when the caller asks about a known one.
  std::optional<std::string> value = port::get_env(variable);
  if (!value) return {};
  std::vector<std::string> items = comma_list(*value);
  for (const std::string& item : items) {
    bool found = false;
    for (std::string_view k : known) found = found || item == k;
    if (!found) refuse(variable, item);
  }
  return items;
}

// An exact, case-sensitive match against the named words; refuse never returns, so nothing follows
// the loop. An unset variable gives `fallback`.
template <class T>
T choice(const char* variable, std::initializer_list<std::pair<std::string_view, T>> named, T fallback) {
  std::optional<std::string> value = port::get_env(variable);
  if (!value) return fallback;
  for (const auto& [word, c] : named)
    if (*value == word) return c;
  refuse(variable, *value);
}

// Only a whole non-negative decimal is accepted: "12x" stops early, "" and a value out of int's
// range set ec, and "-3" parses but is negative, so each is refused.
int count(const char* variable, int fallback) {
  std::optional<std::string> value = port::get_env(variable);
  if (!value) return fallback;
  int n = 0;
  const char* end = value->data() + value->size();
  auto [stop, ec] = std::from_chars(value->data(), end, n);
  if (ec != std::errc() || stop != end || n < 0) refuse(variable, *value);
  return n;
}

bool contains(const std::vector<std::string>& items, std::string_view what) {
  for (const std::string& i : items)
    if (i == what) return true;
  return false;
}

}  // namespace

bool sim_fails(std::string_view call) {
  static const std::initializer_list<std::string_view> known = {
      "3dxml.create", "3dxml.Open", "3dxml.GetPath", "3dxml.SetLogError", "3dxml.GetDescription", "3dxml.GetProducts",
      "3dxml.GetAnnotationCount", "jt.create", "jt.Open", "jt.GetPath", "jt.GetDescription", "jt.SetLogError",
      "factory.create", "factory.null", "v5.Initialize", "v5.SetConversionOptions", "v5.Import", "v5.Save",
      "v5.SetLogError", "reader.NewProgressFile", "reader.Initialize", "reader.Product3DShapes",
      "reader.doSave", "reader.doConvert", "reader.InitializeAfterOpen", "reader.doSavePartial",
      "reader.doConvertPartial", "v5.SavePartial", "v5.SaveEmpty"};
  return contains(checked_list("QL_SIM_CAA_FAIL", known), call);
}

// Every item is checked, and a later item for the same type replaces an earlier one: with
// "brep:ok,brep:fail" the type brep answers fail. A type not named keeps the starting answer fail.
rep_answer sim_rep_answer(std::string_view type) {
  std::optional<std::string> value = port::get_env("QL_SIM_3DXML_REPS");
  const std::string text = value ? *value : "brep:ok";
  rep_answer answer = rep_answer::fail;
  // "none" is recognised only as the whole value; an empty value gives no items and so answers
  // fail as well.
  if (text == "none") return answer;
  for (const std::string& item : comma_list(text)) {
    const std::size_t colon = item.find(':');
    if (colon == std::string::npos) refuse("QL_SIM_3DXML_REPS", item);
    const std::string name = item.substr(0, colon);
    const std::string word = item.substr(colon + 1);
    if (name != "product" && name != "brep" && name != "tess" && name != "annotation")
      refuse("QL_SIM_3DXML_REPS", item);
    // The comma expression lets the refusing branch have type rep_answer, so the conditional chain
    // compiles; refuse ends the process before that value is used.
    rep_answer a = word == "ok"            ? rep_answer::ok
                   : word == "null"        ? rep_answer::null
                   : word == "false"       ? rep_answer::s_false
                   : word == "fail"        ? rep_answer::fail
                   : word == "nointerface" ? rep_answer::nointerface
                                           : (refuse("QL_SIM_3DXML_REPS", item), rep_answer::fail);
    if (name == type) answer = a;
  }
  return answer;
}

brep_content sim_brep_content() {
  return choice<brep_content>(
      "QL_SIM_BREP", {{"data", brep_content::data}, {"empty", brep_content::empty}, {"hidden", brep_content::hidden}},
      brep_content::data);
}

// Both counts default to 2 and accept 0, which gives no products or no annotations.
int sim_product_count() { return count("QL_SIM_PRODUCTS", 2); }

int sim_annotation_count() { return count("QL_SIM_ANNOTATIONS", 2); }

// The flag list is validated on every call, so an unknown word fails even a query for a known
// flag.
bool sim_reader_flag(std::string_view flag) {
  return contains(
      checked_list("QL_SIM_READER_FLAGS", {"new_captures", "infinite_bodies", "coorsys", "pmi", "keep_lxf", "negative_ids"}),
      flag);
}

read_log_form sim_read_log_form() {
  return choice<read_log_form>("QL_SIM_READ_LOG",
                               {{"text", read_log_form::text},
                                {"xml", read_log_form::xml},
                                {"xml_nonchars", read_log_form::xml_nonchars},
                                {"errors", read_log_form::errors},
                                {"warnings", read_log_form::warnings},
                                {"none", read_log_form::none},
                                {"eof_mark", read_log_form::eof_mark},
                                {"large", read_log_form::large}},
                               read_log_form::text);
}

std::optional<std::string> sim_part_name() { return port::get_env("QL_SIM_PART_NAME"); }

namespace {

// The call that QL_SIM_CAA_PAUSE names, "<object>.<call> <milliseconds>", waits so long.
void pause_if_named(const std::string& line) {
  // With "3dxml.Open 3000", blank is 10, ms becomes 3000 and call is "3dxml.Open". A value without
  // a blank keeps ms at -1 and is refused.
  const std::optional<std::string> value = port::get_env("QL_SIM_CAA_PAUSE");
  if (!value) return;
  const std::size_t blank = value->find(' ');
  int ms = -1;
  if (blank != std::string::npos) {
    const char* begin = value->data() + blank + 1;
    const char* end = value->data() + value->size();
    const auto [stop, ec] = std::from_chars(begin, end, ms);
    if (ec != std::errc() || stop != end || begin == end) ms = -1;
  }
  const std::string call = value->substr(0, blank);
  // The value is validated whenever any call is recorded, not only when its call comes up.
  if (ms < 0 || ms > 600000 || call.find('.') == std::string::npos) refuse("QL_SIM_CAA_PAUSE", *value);
  // A call matches its exact line or a line that continues after a blank, so "3dxml.Open" also
  // pauses "3dxml.Open /x/in.3dxml" but not "3dxml.OpenAll".
  if (line == call || line.rfind(call + " ", 0) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

void sim_record_call(const std::string& line) {
  const std::optional<std::string> dir = port::get_env("QL_SIM_CAPTURE_DIR");
  if (dir && !dir->empty()) {
    port::unique_file f(port::open_file(port::join_path(*dir, "caa.calls"), "a"));
    if (f) std::fprintf(f.get(), "%s\n", line.c_str());
  }
  // The pause comes after the line is appended, so a test watching caa.calls sees the call before
  // it waits.
  pause_if_named(line);
}

std::string sim_time_text() {
  std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  // asctime ends its text with a line feed; the loop strips that and any other trailing byte below
  // a blank, and a failed localtime gives an empty text.
  std::string text = local ? std::asctime(local) : "";
  while (!text.empty() && static_cast<unsigned char>(text.back()) < ' ') text.pop_back();
  return text;
}

read_log_write sim_write_read_log(const std::string& path, const std::string& source_type, const std::string& what) {
  const read_log_form form = sim_read_log_form();
  // The none form returns before opening, so a file already at `path` is left as it was.
  if (form == read_log_form::none) return read_log_write::none;
  // Mode "w" truncates the file and opens it by name, so a link at `path` leads to its target.
  port::unique_file f(port::open_file(path, "w"));
  if (!f) return read_log_write::failed;
  const std::string start = "Read started " + sim_time_text();
  std::string body = "Reading " + source_type + " data from " + what;
  if (form == read_log_form::xml || form == read_log_form::xml_nonchars) {
    // Element texts are escaped, with their 8-bit characters as UTF-8, as the runtime
    // writes every XML text; the other form writes U+FFFE and U+FFFF as they are.
    std::fprintf(f.get(), "<?xml version=\"1.0\" ?>\n<ql_progress>\n<ql_info> %s </ql_info>\n<ql_info> %s </ql_info>\n",
                 xml_attribute_text(start).c_str(), xml_attribute_text(body).c_str());
    if (form == read_log_form::xml_nonchars)
      std::fputs("<ql_warn Face=\"\xEF\xBF\xBE\"> face \xEF\xBF\xBE and \xEF\xBF\xBF skipped </ql_warn>\n",
                 f.get());
    std::fputs("</ql_progress>\n", f.get());
    // The writes above are not checked one by one; only close_file's answer decides between
    // written and failed.
    return port::close_file(std::move(f)) ? read_log_write::written : read_log_write::failed;
  }
  std::fprintf(f.get(), "%s\n%s\n", start.c_str(), body.c_str());
  // A byte 0x1A (the old end-of-file mark) standing on a line of its own before the
  // error line.
  if (form == read_log_form::eof_mark) std::fputs("\x1a\n", f.get());
  // errors and eof_mark share the error line, so eof_mark differs only by the 0x1A line written
  // before it.
  if (form == read_log_form::errors || form == read_log_form::eof_mark) std::fprintf(f.get(), "ERROR: a body of %s could not be read\n", what.c_str());
  if (form == read_log_form::warnings)
    std::fprintf(f.get(), "Warnings Occurred Reading %s data\n", source_type.c_str());
  if (form == read_log_form::large) {
    // Each line is 10 + 90 + 1 = 101 bytes, so 400000 lines add 40,400,000 bytes after the two
    // opening lines.
    const std::string line = "Read body " + std::string(90, 'b') + "\n";
    for (int i = 0; i < 400000; ++i) std::fputs(line.c_str(), f.get());
  }
  return port::close_file(std::move(f)) ? read_log_write::written : read_log_write::failed;
}

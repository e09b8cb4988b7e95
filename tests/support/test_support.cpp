/*
 * Gives tests a throwaway directory per case, whole-file reads and writes, scoped overrides of
 * environment variables and of TZ, builders for hard, symbolic and chained links, and a way to run
 * a program as one quoted command line and collect its exit code and console output. Program runs
 * go through captured_run, which quotes each word, sends the output to a file in a fresh
 * scratch_dir and reads that file back once the run ends. Names typed in UTF-8 are paired with
 * their narrow form. Code-page helpers decide which per-code-page test rows apply to this process,
 * and with which lead bytes.
 */
#include "tests/support/test_support.h"

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "port/system.h"

namespace testing_support {

namespace fs = std::filesystem;

scratch_dir::scratch_dir() {
  // Shared by every scratch_dir in the process, so two directories made in one run get different
  // suffixes.
  static std::atomic<int> counter{0};
  // The temporary folder the test program started with: a case may name another one
  // (TEMP) for the programs it runs.
  static const fs::path base = fs::temp_directory_path();
  for (;;) {
    // Names have the form ql_test_<pid>_<n>; when create_directory fails, as for a name already
    // taken, the loop tries the next counter value.
    fs::path candidate = base / ("ql_test_" + std::to_string(port::process_id()) + "_" +
                                 std::to_string(counter++));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      path_ = candidate.string();
      return;
    }
  }
}

scratch_dir::~scratch_dir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

std::string scratch_dir::file(const std::string& name) const { return port::join_path(path_, name); }

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::optional<std::string> read_text_file(const std::string& path) {
  std::optional<std::string> bytes = read_file(path);
  if (!bytes) return bytes;
  std::string text;
  text.reserve(bytes->size());
  // Drops a CR only when an LF follows it, so a lone CR stays: "a\r\nb\r" gives "a\nb\r".
  for (std::size_t i = 0; i < bytes->size(); ++i)
    if (!((*bytes)[i] == '\r' && i + 1 < bytes->size() && (*bytes)[i + 1] == '\n')) text += (*bytes)[i];
  return text;
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  // getline yields no empty last line after a final line end, so "a\nb\n" and "a\nb" both give
  // {"a", "b"}, and "" gives no lines.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

scoped_env::scoped_env(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)), old_(port::get_env(name_)) {
  if (value) port::set_env(name_, *value);
  else port::unset_env(name_);
}

scoped_env::~scoped_env() {
  // An old value of nothing means the variable was unset before, so it is unset again rather than
  // set to empty.
  if (old_) port::set_env(name_, *old_);
  else port::unset_env(name_);
}

std::string sibling_program(const std::string& name) {
  std::string dir = port::dir_name(port::executable_path());
#ifdef _WIN32
  return port::join_path(dir, name + ".exe");
#else
  return port::join_path(dir, name);
#endif
}

const std::vector<link_kind>& link_kinds() {
  static const std::vector<link_kind> kinds = {
      {"a hard link",
       [](const std::string& target, const std::string& link) {
         std::error_code ec;
         fs::create_hard_link(target, link, ec);
         return !ec;
       }},
      {"a symbolic link",
       [](const std::string& target, const std::string& link) {
         std::error_code ec;
         fs::create_symlink(target, link, ec);
         // A created entry that is not reported as a symbolic link also counts as false.
         return !ec && port::is_symbolic_link(link);
       }},
  };
  return kinds;
}

std::vector<std::string> link_chain_names(const std::string& first, int links) {
  std::vector<std::string> names = {first};
  for (int n = 2; n <= links; ++n) names.push_back(first + "~" + std::to_string(n));
  return names;
}

bool make_link_chain(const std::string& first, const std::string& target, int links) {
  const std::vector<std::string> names = link_chain_names(first, links);
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::error_code ec;
    // Each name links to the next and the last to target: with links 3, first -> first~2 ->
    // first~3 -> target, while links of 1 or less gives only first -> target. The first failure
    // returns false and leaves the links already made.
    fs::create_symlink(i + 1 < names.size() ? names[i + 1] : target, names[i], ec);
    if (ec) return false;
  }
  return true;
}

std::string spelt_with_dot_folders(const std::string& folder, const std::string& name, int dots) {
  std::string path = folder;
  // With dots 2 the path becomes folder/./. and then folder/././name.
  for (int i = 0; i < dots; ++i) path = port::join_path(path, ".");
  return port::join_path(path, name);
}

}  // namespace testing_support

#include <gtest/gtest.h>

#include <regex>

#include "port/code_page.h"
#include "port/process.h"
#include "port/process_code_pages.h"
#include "port/unicode_process.h"

namespace testing_support {

namespace {

// Runs `words`, texts of the code page of `lead`, as one command line by `start`,
// capturing what it prints.
template <class Start>
run_result captured_run(const std::vector<std::string>& words, const port::lead_bytes& lead, Start start) {
  std::string line;
  for (const std::string& w : words) {
    if (!line.empty()) line += ' ';
    // Words are quoted one by one with the lead bytes of their code page and joined by single
    // blanks.
    line += port::quote_command_word(w, lead);
  }
  scratch_dir dir;
  const std::string out_path = dir.file("console.txt");
  port::process_outcome out = start(line, out_path);
  run_result r;
  // A run that did not exit is kept apart from exit codes by mapping it to -1000 minus its value:
  // a value of 11 gives -1011.
  r.exit_code = out.what == port::process_outcome::stage::exited ? out.value : -1000 - out.value;
  // A run that left no output file gives an empty console.
  std::string console = read_file(out_path).value_or("");
  // The console of a Windows program ends its lines with CR LF.
  for (char c : console)
    if (c != '\r') r.console += c;
  return r;
}

}  // namespace

run_result run_program(const std::vector<std::string>& words) {
  return captured_run(words, port::narrow_lead_bytes(), [](const std::string& line, const std::string& out) {
    return port::run_command_line(line, out);
  });
}

run_result run_program_utf8(const std::vector<std::string>& words) {
  return captured_run(words, port::lead_bytes{}, port::run_unicode_command_line);  // UTF-8: no lead bytes
}

typed_name typed_in_folder(const std::string& folder, const std::string& name) {
  const std::string typed = port::join_path(port::narrow_to_utf8(folder), name);
  // read is typed turned back into the narrow encoding, the form in which the program under test
  // sees the name.
  return {typed, port::utf8_to_narrow(typed)};
}

void write_typed_file(const std::string& typed, const std::string& content) {
  // Building the path from a u8string makes the filesystem library read the bytes as UTF-8 instead
  // of the narrow encoding.
  std::ofstream out(fs::path(std::u8string(typed.begin(), typed.end())), std::ios::binary | std::ios::trunc);
  out << content;
}

std::optional<std::string> read_typed_file(const std::string& typed) {
  std::ifstream in(fs::path(std::u8string(typed.begin(), typed.end())), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

namespace {

// `name` (narrow, full) as a path under the long-path prefix on Windows.
fs::path long_path(const std::string& name) {
  const std::string prefix = "\\\\?\\";
  // The prefix is added only on Windows, and only when name does not already start with it.
  const bool add = port::platform_name_rules == port::name_rules::windows && name.rfind(prefix, 0) != 0;
  const std::string utf8 = port::narrow_to_utf8(add ? prefix + name : name);
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

bool make_long_named_folder(const std::string& name) {
  std::error_code ec;
  return fs::create_directory(long_path(name), ec);
}

bool remove_long_named(const std::string& name) {
  std::error_code ec;
  return fs::remove(long_path(name), ec);
}

bool code_page_applies(unsigned page) {
  const std::optional<port::code_pages> pages = port::process_code_pages();
  // With no code pages to compare, as on POSIX, the case applies.
  if (!pages) return true;
  const std::optional<std::string> registered = port::get_env("QL_TEST_CODE_PAGE");
  // A mismatch is recorded as a test failure, but the answer is still returned, so the case is
  // skipped rather than run under the wrong code page.
  if (registered && *registered != std::to_string(pages->ansi))
    ADD_FAILURE() << "registered for the code page " << *registered << ", this process runs under " << pages->ansi;
  return pages->ansi == page;
}

std::string normalise_run_text(const std::string& text) {
  // Matches a day name, a month name, a day of month padded with a blank, an hh:mm:ss time and a
  // four-digit year.
  static const std::regex date(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4})");
  // The blanks after the colon are swallowed too, so any padding normalises to the same text.
  static const std::regex seconds(R"(Processing Time in seconds: *[0-9]+)");
  std::string out = std::regex_replace(text, date, "<date>");
  return std::regex_replace(out, seconds, "Processing Time in seconds:<time>");
}

}  // namespace testing_support

namespace testing_support {

namespace {

void reread_time_zone() {
  // mktime on a zeroed tm with tm_isdst -1 makes the C library look up the local zone and so read
  // TZ again; the result is thrown away.
  std::tm t{};
  t.tm_year = 126;
  t.tm_mday = 1;
  t.tm_isdst = -1;
  std::mktime(&t);
}

}  // namespace

scoped_time_zone::scoped_time_zone(const std::string& zone) {
  // TZ is set first and the library told to reread it second; in the other order the old zone
  // would stay in effect.
  tz_.emplace("TZ", zone);
  reread_time_zone();
}

scoped_time_zone::~scoped_time_zone() {
  // Resetting tz_ restores the old TZ before the reread, which is why the override lives in an
  // optional rather than a plain member.
  tz_.reset();
  reread_time_zone();
}

}  // namespace testing_support

namespace testing_support {

unsigned ansi_code_page() {
  const std::optional<port::code_pages> pages = port::process_code_pages();
  return pages ? pages->ansi : 0;
}

port::lead_bytes lead_bytes_of(unsigned code_page) {
  switch (code_page) {
    // 932 has two lead-byte ranges; 936, 949 and 950 share one; every other page has none.
    case 932: return {{0x81, 0x9F}, {0xE0, 0xFC}};
    case 936:
    case 949:
    case 950: return {{0x81, 0xFE}};
    default: return {};
  }
}

std::optional<port::lead_bytes> lead_bytes_for_row(unsigned code_page) {
  // Under exact name rules each row is read with its own code page's lead bytes, whatever the
  // process runs under.
  if (port::platform_name_rules == port::name_rules::exact) return lead_bytes_of(code_page);
  if (!code_page_applies(code_page)) return std::nullopt;
  return port::narrow_lead_bytes();
}

}  // namespace testing_support

/*
 * Supports the end-to-end tables that run the programs against the simulated installation. Small
 * line helpers (cat, in_order, with_text, with_lines) build and compare expected lines.
 * placeholders::expand fills a case's "{...}" names, escaping values and making them UTF-8 when
 * the lines come from an XML progress file. put_in_the_way creates folders, links and device nodes
 * before a run, and still_in_the_way later checks they kept their kind. current_folder and
 * untouched_files hold state that is taken before a run and checked or restored after it.
 */
#include "tests/support/e2e_support.h"

#include <algorithm>
#include <filesystem>

#include "platform/sim_capture.h"
#include "port/code_page.h"
#include "port/path.h"
#include "port/system.h"
#include "runtime/progress.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Every platform test in this file tells Windows from POSIX by this separator alone.
constexpr char sep = port::path_sep;

#ifdef _WIN32
// The command processor would expand percent signs in a batch file's arguments, so a word
// that holds one is refused for the simulated programs (and the real scripts).
constexpr const char* percent = "";
#else
constexpr const char* percent = " 50%";
#endif

}  // namespace

std::string installation() {
  // Two dir_name steps up from the test program's own path, then "qlinst".
  return port::join_path(port::dir_name(port::dir_name(port::executable_path())), "qlinst");
}

// A Windows case runs only where the separator is a backslash, a POSIX case only where it is not,
// and `all` runs everywhere.
bool applies_here(platforms p) { return p == platforms::all || (p == platforms::windows) == (sep == '\\'); }

killed_child killed_by(const std::string& end) {
  // 143 is 128 + 15, the shell's exit code for SIGTERM; the crash line below gives 139, that is
  // 128 + 11 for SIGSEGV.
  if (end == "signal") return {"Subprocess killed by signal 15", "143", platforms::posix};
  // 0xC0000005 as the signed number the legs print.
  if (sep == '\\') return {"Subprocess crashed with exception 0xC0000005", "-1073741819", platforms::all};
  return {"Subprocess killed by signal 11", "139", platforms::all};
}

lines cat(std::initializer_list<lines> parts) {
  lines out;
  for (const lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  // The search resumes one byte after each hit, so overlapping hits count: "aa" occurs twice in
  // "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

std::string hostile_word(const std::string& dir) {
  const std::string d = dir + sep;
  // Each piece uses a different separator or substitution, so any one that a shell or the command
  // processor honours leaves its own numbered file.
  return "a b & echo x>" + d + "hacked1.txt | echo y>" + d + "hacked2.txt ; touch " + d + "hacked3.txt" + percent +
         " $(touch " + d + "hacked4.txt) `touch " + d + "hacked5.txt` ^&& echo z>" + d + "hacked6.txt";
}

std::string xml_escaped(const std::string& text) {
  std::string out;
  for (char ch : text) {
    // The text is escaped byte by byte: bytes of 128 or more pass unchanged, so "&\xE9" becomes
    // "&amp;\xE9".
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch;
    }
  }
  return out;
}

bool in_order(const lines& have, const lines& wanted, std::string& missing) {
  std::size_t at = 0;
  for (const std::string& w : wanted) {
    while (at < have.size() && have[at] != w) ++at;
    if (at == have.size()) {
      missing = w;
      return false;
    }
    ++at;
  }
  return true;
}

std::string joined(const lines& l) {
  std::string out;
  for (const std::string& s : l) out += s + "\n";
  return out;
}

lines with_text(lines l, const std::string& from, const std::string& to) {
  for (std::string& line : l)
    for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size()))
      line.replace(at, from.size(), to);
  return l;
}

lines with_lines(const lines& l, const std::string& line, const lines& by) {
  lines out;
  for (const std::string& have : l) {
    // Only whole lines equal to `line` are replaced; an empty `by` drops them.
    if (have == line) out.insert(out.end(), by.begin(), by.end());
    else out.push_back(have);
  }
  return out;
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code form yields an empty list for a missing folder instead of throwing.
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}


namespace {

// `text` as UTF-8 by the rule of the platform's XML texts: on Windows a character of the
// ANSI code page (by the table of the code page 1252 where the test runs under it, and by
// the system's conversion under any other); on POSIX a UTF-8 sequence stays as it is and
// any other byte of 128 or more is taken as Latin-1.
std::string as_xml_utf8(const std::string& text) {
  if (!port::texts_are_utf8) return ansi_code_page() == 1252 ? cp1252_to_utf8(text) : port::narrow_to_utf8(text);
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: C2-DF two, E0-EF three, F0-F4 four; any other byte stands
    // alone.
    const std::size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 1;
    bool sequence = n > 1 && i + n <= text.size();
    // A sequence counts only when it fits in `text` and every following byte has the form
    // 10xxxxxx.
    for (std::size_t k = 1; sequence && k < n; ++k) sequence = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (b < 128 || sequence) {
      out.append(text, i, sequence ? n : 1);
      i += sequence ? n : 1;
      continue;
    }
    // A lone byte becomes two as Latin-1: 0xE9 gives 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9.
    out += static_cast<char>(0xC0 | (b >> 6));
    out += static_cast<char>(0x80 | (b & 0x3F));
    ++i;
  }
  return out;
}

}  // namespace

std::string placeholders::expand(std::string text, bool xml_text) const {
  for (const auto& [key, raw] : vars) {
    // Escaping comes first, and its entities are ASCII, so the code page conversion leaves them
    // unchanged; only values change, never the rest of `text`.
    const std::string value = xml_text ? as_xml_utf8(xml_escaped(raw)) : raw;
    // The search resumes after the inserted value, so a value that contains a key is not expanded
    // again. Keys are taken in map order.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
      text.replace(at, key.size(), value);
  }
  return text;
}

lines placeholders::expand(const lines& in, bool xml_text) const {
  lines out;
  for (const std::string& s : in) out.push_back(expand(s, xml_text));
  return out;
}

std::optional<lines> captured_block(const std::string& capture_dir, const std::string& role, const std::string& kind) {
  const auto blocks = read_capture_blocks(port::join_path(capture_dir, role + "." + kind));
  // No blocks or several blocks (the program ran never or more than once) both give nothing.
  if (blocks.size() != 1) return std::nullopt;
  return blocks[0];
}

void copy_installation(const std::string& to, const std::vector<std::string>& scripts, bool with_data) {
  const fs::path from(installation());
  // Built from the bytes as char8_t, so the name is read as UTF-8 rather than in the narrow code
  // page.
  const fs::path target(std::u8string(to.begin(), to.end()));
  fs::create_directories(target / "bin");
  if (with_data) fs::copy(from / "data", target / "data", fs::copy_options::recursive);
  std::vector<std::string> files = scripts;
  // The simulator program is copied only where the installation holds it.
  if (fs::exists(from / "bin" / "ql_platform_sim.exe")) files.push_back("ql_platform_sim.exe");
  for (const std::string& f : files) fs::copy_file(from / "bin" / f, target / "bin" / f);
}

::testing::AssertionResult xml_progress_holds(const std::string& raw, const lines& have, const lines& expected) {
  if (const std::string problem = xml_problem(raw); !problem.empty())
    return ::testing::AssertionFailure() << problem << "\n" << raw;
  // nullopt means xmllint did not run; only a non-empty text is a failure.
  if (const std::optional<std::string> lint = xmllint_problem(raw); lint && !lint->empty())
    return ::testing::AssertionFailure() << *lint << "\n" << raw;
  if (occurrences(raw, "</ql_progress>") != 1)
    return ::testing::AssertionFailure() << "the root is not closed once\n" << raw;
  std::string missing;
  if (!in_order(have, expected, missing))
    return ::testing::AssertionFailure() << "missing or out of order: " << missing << "\n" << raw;
  // The number of such lines must equal the number in `expected`, so an unexpected one, or a
  // missing one, fails.
  const auto hand_over_failure = [](const std::string& line) {
    return line.find("Failed to copy ") != std::string::npos && line.find("progress file") != std::string::npos;
  };
  if (std::count_if(have.begin(), have.end(), hand_over_failure) !=
      std::count_if(expected.begin(), expected.end(), hand_over_failure))
    return ::testing::AssertionFailure() << "a failure of the hand-over that is not expected\n" << raw;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult no_secret_in(std::initializer_list<std::string> texts,
                                        std::initializer_list<std::string> secrets) {
  for (const std::string& text : texts)
    for (const std::string& secret : secrets)
      if (text.find(secret) != std::string::npos) return ::testing::AssertionFailure() << secret << " shown";
  return ::testing::AssertionSuccess();
}

std::vector<in_the_way> expanded(const placeholders& vars, const std::vector<in_the_way>& objects) {
  std::vector<in_the_way> out;
  for (const in_the_way& o : objects)
    out.push_back({vars.expand(o.path), vars.expand(o.link_to), o.device, o.hard_link});
  return out;
}

std::unique_ptr<port::held_open_file> hold_open_new_file(const std::string& path) {
  write_file(path, "");
  auto viewer = std::make_unique<port::held_open_file>(path);
  EXPECT_TRUE(viewer->held()) << path;
  return viewer;
}

std::vector<in_the_way> link_chain(const std::string& path, const std::string& target, int links) {
  const std::vector<std::string> names = link_chain_names(path, links);
  std::vector<in_the_way> chain;
  for (std::size_t i = 0; i < names.size(); ++i)
    chain.push_back({.path = names[i], .link_to = i + 1 < names.size() ? names[i + 1] : target});
  return chain;
}

bool put_in_the_way(const std::vector<in_the_way>& objects) {
  for (const in_the_way& o : objects) {
    std::error_code error;
    // The kind is chosen in this order: device node, hard link, folder (no `link_to`), symbolic
    // link.
    if (o.device) {
      if (!port::make_device_node(o.path, *o.device)) return false;
    } else if (o.hard_link) {
      // The first argument is the existing target and the second is the new link.
      fs::create_hard_link(o.link_to, o.path, error);
    } else if (o.link_to.empty()) {
      fs::create_directories(o.path, error);
    } else {
      // A device of POSIX systems ("/dev/full") exists only there.
      if (o.link_to.rfind("/dev/", 0) == 0 && (sep != '/' || !fs::exists(o.link_to, error))) return false;
      fs::create_symlink(o.link_to, o.path, error);
    }
    // The first failure stops the loop; objects already made are left in place.
    if (error) return false;
  }
  return true;
}

::testing::AssertionResult still_in_the_way(const std::vector<in_the_way>& objects) {
  for (const in_the_way& o : objects) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(o.path, error);
    // symlink_status looks at the link itself, so a link replaced by its target's kind is noticed.
    const bool as_put = o.device            ? fs::is_character_file(status)
                        : o.hard_link       ? port::same_file(o.path, o.link_to)
                        : o.link_to.empty() ? fs::is_directory(status)
                                            : fs::is_symlink(status);
    if (!as_put) return ::testing::AssertionFailure() << o.path << " is no longer what it was";
  }
  return ::testing::AssertionSuccess();
}

std::string in_folder(const std::string& folder, const std::string& name) {
  const std::string drive = "{drive}";
  const std::string long_path = "{long}";
  // For example, folder "C:\t" with name "{long}r." gives "\\?\C:\t\r.".
  if (name.rfind(long_path, 0) == 0) return "\\\\?\\" + port::join_path(folder, name.substr(long_path.size()));
  if (name.rfind(drive, 0) != 0) return port::join_path(folder, name);
  // With folder "Z:\t", the name "{drive}r" gives "Z:r"; without a drive it gives "r".
  return (port::has_drive(folder) ? folder.substr(0, 2) : std::string()) + name.substr(drive.size());
}

current_folder::current_folder(const std::string& folder, bool enter) {
  // When the folder is not entered, earlier_ stays empty and the destructor changes nothing.
  if (!enter) return;
  earlier_ = fs::current_path();
  fs::current_path(folder);
}

current_folder::~current_folder() {
  if (earlier_) fs::current_path(*earlier_);
}

void untouched_files::take(const lines& paths) {
  // The result of read_file is kept as it is, and as_before compares it whole with a second read.
  for (const std::string& path : paths) files_.emplace_back(path, read_file(path));
}

::testing::AssertionResult untouched_files::as_before() const {
  for (const auto& [path, bytes] : files_)
    if (read_file(path) != bytes) return ::testing::AssertionFailure() << path << " was changed";
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support

#include "runtime/progress.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "port/code_page.h"
#include "port/console.h"
#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "port/process.h"
#include "port/system.h"
#include "runtime/child_lines.h"
#include "runtime/file_register.h"
#include "runtime/progress_resume.h"
#include "runtime/secrets.h"
#include "runtime/xml_text.h"

progress_state g_progress;
completion_state g_completion;
std::string g_program_code;

namespace {

// Allowed characters of the two program-code characters that name the progress file.
constexpr std::string_view progress_name_chars =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_{}[]#()%;.+-^~!=,' ";

constexpr auto info_prefixes = std::to_array<std::string_view>({
    "INFO : ", "INFO - ", "INFO: ", "INFO- ", "INFO  : ", "Info  - ", "<INFO> - ", "<INFO> : ", "<DIM_INFO> - ",
    "<DIM_INFO> : "});
constexpr auto error_prefixes = std::to_array<std::string_view>({
    "ERROR: ", "ERROR : ", "Error - ", "<INFO> - Error - ", "<INFO> - ", "<DIM_INFO> - Error - ", "<ERROR> - "});
constexpr auto warning_prefixes = std::to_array<std::string_view>({
    "WARN : ",      "WARN - ",    "WARN: ",        "WARN- ",           "WARNING : ",
    "Warning - ",   "WARNING: ",  "WARNING- ",     "<WARNING> - ",     "<WARNING> : ",
    "WARNING FAIL", "INFO : Warning - ", "INFO [WARNING] ", "<ATTR> - ", "<INFO> - Warning - "});
constexpr auto debug_prefixes = std::to_array<std::string_view>({
    "DEBUG: ",       "INFO : ",      "DEBUG ",        "<CHCK>",          "<DIM> - ",
    "<DIAGS> : ",    "<INFO> - ",    "<FEAT> : ",     "<FEAT> - ",       "<FONT> - ",
    "<ATTR> - ",     "SKETCH : ",    "<DIM_INFO> - ", "<DIM_INFO> : ",   "<FONT_INFO> - ",
    "<SURF_CHCK> : ", "<DATUM INFO> - ", "<PATTERN_INFO> - "});
constexpr auto read_prefixes = std::to_array<std::string_view>({"INFO : ", "<FEAT> - "});

struct prefixed_channel {
  int progress_state::*sw;
  const std::string_view* prefixes;
  std::size_t prefix_count;
  const char* canonical;
  const char* kind;
  bool info_rules;
};

template <std::size_t N>
constexpr prefixed_channel make_channel(int progress_state::*sw, const std::array<std::string_view, N>& p,
                                        const char* canonical, const char* kind, bool in_section) {
  return {sw, p.data(), N, canonical, kind, in_section};
}

const prefixed_channel info_channel =
    make_channel(&progress_state::info, info_prefixes, "INFO : ", "info", true);
const prefixed_channel error_channel =
    make_channel(&progress_state::errors, error_prefixes, "ERROR: ", "error", false);
const prefixed_channel warning_channel =
    make_channel(&progress_state::warnings, warning_prefixes, "WARN : ", "warn", false);
const prefixed_channel debug_channel =
    make_channel(&progress_state::debug, debug_prefixes, "DEBUG: ", "debug", false);
const prefixed_channel read_channel =
    make_channel(&progress_state::readents, read_prefixes, "READ : ", "read", false);

// A message as the channels see it: a printf format with its arguments, or a text that is
// its own message.
class message {
 public:
  message(const char* fmt, std::va_list* args) : pattern_(fmt ? fmt : ""), args_(args) {}
  explicit message(const std::string& text) : pattern_(text), args_(nullptr) {}

  std::string_view pattern() const { return pattern_; }

  /// The message from byte `skip` of the pattern on, formatted.
  std::string formatted(std::size_t skip = 0) const {
    const std::string_view piece = pattern_.substr(std::min(skip, pattern_.size()));
    // A text that is its own message is hidden as it is.
    if (!args_) return hide_secrets(piece, g_progress.hidden);
    return format_piece(std::string(piece));
  }

  /// The whole message formatted into `out`, which keeps its room from message to message.
  void format_into(std::string& out) const {
    out.clear();
    if (!args_) return append_hidden(out, pattern_, g_progress.hidden);
    out = format_piece(std::string(pattern_));
  }

  /// `piece` (a part of the pattern) formatted with the message's arguments, the run's
  /// secrets hidden.
  std::string format_piece(const std::string& piece) const {
    return hide_secrets(printed(piece), g_progress.hidden);
  }

 private:
  std::string printed(const std::string& piece) const {
    if (!args_) return piece;
    std::va_list ap;
    va_copy(ap, *args_);
    std::array<char, 512> small;
    int n = std::vsnprintf(small.data(), small.size(), piece.c_str(), ap);
    va_end(ap);
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < small.size()) return std::string(small.data(), n);
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    va_copy(ap, *args_);
    std::vsnprintf(out.data(), out.size(), piece.c_str(), ap);
    va_end(ap);
    out.resize(static_cast<std::size_t>(n));
    return out;
  }

  std::string_view pattern_;
  std::va_list* args_;
};

}  // namespace

void progress_file_failed() {
  if (std::FILE* f = g_progress.stream) {
    g_progress.stream = nullptr;
    std::fclose(f);
  }
  if (g_progress.write_failed) return;
  g_progress.write_failed = 1;
  std::fflush(stdout);
  port::console_printf(stderr, "Failed To Write Progress File [%s]\n", g_progress.path.c_str());
  std::fflush(stderr);
}

namespace {

int flush_holds = 0;  // the `progress_flush_hold`s alive

// What the messages wrote while a hold lives and the stream has not taken yet: it goes
// to the stream in blocks of at least `held_block` bytes, so that a long line copied in
// pieces is written in few writes, whatever the stream's own buffer.
std::string held;
constexpr std::size_t held_block = std::size_t{1} << 16;

void write_stream(std::string_view s) {
  if (g_progress.stream && std::fwrite(s.data(), 1, s.size(), g_progress.stream) != s.size()) progress_file_failed();
}

void write_held() {
  write_stream(held);
  held.clear();
}

void put(std::string_view s) {
  if (!g_progress.stream) return;
  if (flush_holds == 0) return write_stream(s);
  held.append(s);
  if (held.size() >= held_block) write_held();
}

// The progress file opened with `mode`.
std::FILE* open_stream(const char* mode) { return port::open_file(g_progress.path, mode); }

void flush_stream() {
  if (flush_holds == 0 && g_progress.stream && std::fflush(g_progress.stream) != 0) progress_file_failed();
}

bool prefix_matches(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(prefix[i]);
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

std::size_t recognised_prefix(const prefixed_channel& ch, std::string_view text) {
  for (std::size_t i = 0; i < ch.prefix_count; ++i) {
    const std::string_view p = ch.prefixes[i];
    if (prefix_matches(text, p)) return p.size();
  }
  return 0;
}

int finish(int sw) {
  g_progress.last_shown = sw;
  return sw;
}

int prefixed_message(const prefixed_channel& ch, const message& msg, bool is_null) {
  const int sw = g_progress.*ch.sw;
  if (!sw) return finish(0);
  if (!g_progress.stream || is_null) return finish(sw);
  const bool xml = g_progress.progress_xml != 0;
  if (xml && ch.info_rules && g_progress.xml_section == xml_section_none) return finish(sw);

  std::string_view pattern = msg.pattern();
  std::size_t skip = 0;
  if (xml && ch.info_rules && pattern.size() > 1 && pattern[0] == '\n') skip = 1;

  if (!xml && !g_progress.classify) {
    put(msg.formatted());
  } else {
    std::size_t plen = recognised_prefix(ch, pattern.substr(skip));
    if (ch.info_rules && pattern.size() == skip + plen) {
      put(msg.formatted());
    } else if (xml) {
      // Formatted where the message before was: a long line copied in pieces costs no
      // allocation per piece.
      static std::string text;
      msg.format_into(text);
      std::size_t cut = std::min(text.size(), skip + plen);
      write_xml_element(ch.kind, std::string_view(text).substr(cut));
    } else if (pattern.size() > skip + plen) {
      put(ch.canonical);
      put(msg.formatted(skip + plen));
    }
  }
  flush_stream();
  return finish(sw);
}

// Appends the two-byte UTF-8 form of the Latin-1 byte `c`.
void append_latin1(std::string& out, unsigned char c) {
  out += static_cast<char>(0xC0 | (c >> 6));
  out += static_cast<char>(0x80 | (c & 0x3F));
}

// The characters of the bytes 0x80 to 0x9F in the code page 1252; the five bytes it
// leaves unassigned keep their own values, as Windows converts them.
constexpr char16_t cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Appends the UTF-8 form of the code-page-1252 byte `c` (128 or more).
void append_cp1252(std::string& out, unsigned char c) {
  const char16_t u = c < 0xA0 ? cp1252_high[c - 0x80] : c;
  if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
  } else {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (u & 0x3F));
}

// True when every byte of `text` is ASCII: the bytes' high bits gathered in one pass,
// which the compiler takes many bytes at a time.
bool ascii_only(std::string_view text) {
  unsigned char high = 0;
  for (const char c : text) high |= static_cast<unsigned char>(c);
  return high < 0x80;
}

// `text` with the XML escapes; a character that XML does not allow becomes a blank,
// each reported to `report` (`xml_text`). With `to_utf8` the text is one of the system's
// own (a name, a value, a line of a file that the platform's programs write) and becomes
// UTF-8 first, once (`port::narrow_to_utf8`).
template <typename Report>
void append_escaped(std::string& out, std::string_view text, bool to_utf8, Report report) {
  // ASCII is the same text in every encoding.
  to_utf8 = to_utf8 && !ascii_only(text);
  const std::string utf8 = to_utf8 ? port::narrow_to_utf8(text) : std::string();
  if (to_utf8) text = utf8;
  append_xml_text(out, text, {.quotes = true, .line_ends = true}, report);
}

template <typename Report>
std::string escaped(std::string_view text, bool to_utf8, Report report) {
  std::string out;
  append_escaped(out, text, to_utf8, report);
  return out;
}

template <typename Report>
void put_escaped(std::string_view text, bool to_utf8, Report report) {
  put(escaped(text, to_utf8, report));
}

bool ends_with_escaped(std::string_view text) {
  if (text.empty()) return false;
  char c = text.back();
  return c == '&' || c == '<' || c == '>' || c == '\'' || c == '"';
}

// Fields of an option-table row: the texts between its bars, empty ones left out.
std::vector<std::string> row_fields(std::string_view pattern) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (start <= pattern.size()) {
    std::size_t bar = pattern.find('|', start);
    std::size_t end = bar == std::string_view::npos ? pattern.size() : bar;
    if (end > start) fields.emplace_back(pattern.substr(start, end - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return fields;
}

void put_option_row(const message& msg, const std::vector<std::string>& fields) {
  auto report = [](std::uint32_t c) { std::printf("Invalid character code \"%d\" found\n", static_cast<int>(c)); };
  put("<ql_opt Name=\"");
  put_escaped(fields[0], false, report);
  put("\" ");
  if (fields.size() >= 4) {
    std::string_view desc = fields[2];
    if (!desc.empty()) desc.remove_suffix(1);
    put(" Description=\"");
    put_escaped(desc, false, report);
    put("\"");
  }
  put(">");
  // The value is the one part formatted with the arguments: a path or name given by the
  // user is escaped like every element text.
  put_escaped(msg.format_piece(fields[1]), true, report);
  put("</ql_opt>\n");
}

// The text of an "OPTS : " or "HDR : " line. Such lines stand as text between the
// elements of an XML progress file, so there the text becomes UTF-8 and the characters
// that would open markup are escaped, and a character that XML does not allow becomes a
// blank, as in an element; a text file gets the text unchanged.
std::string classified_text(std::string text) {
  if (!g_progress.progress_xml) return text;
  return xml_text(port::narrow_to_utf8(text), {.line_ends = true}, [&text](std::uint32_t c) {
    port::console_printf(stdout, "Invalid character code \"%d\" found in %s\n", static_cast<int>(c), text.c_str());
  });
}

int option_message(const message& msg, bool is_null) {
  const int sw = g_progress.options;
  if (!sw) return finish(0);
  if (!g_progress.stream || is_null) return finish(sw);
  std::string_view pattern = msg.pattern();
  if (g_progress.classify) {
    if (!pattern.empty()) put("OPTS : ");
    put(classified_text(msg.formatted()));
  } else if (g_progress.progress_xml) {
    if (g_progress.xml_section != xml_section_none) {
      std::vector<std::string> fields = row_fields(pattern);
      if (pattern.size() > 1 && fields.size() >= 2)
        put_option_row(msg, fields);
      else
        write_xml_element("info", msg.formatted());
    }
  } else {
    put(msg.formatted());
  }
  flush_stream();
  return finish(sw);
}

int header_message(const message& msg, bool is_null) {
  const int sw = g_progress.header;
  if (!sw) return finish(0);
  if (!g_progress.stream || is_null) return finish(sw);
  if (g_progress.classify) {
    if (!msg.pattern().empty()) put("HDR : ");
    put(classified_text(msg.formatted()));
  } else if (g_progress.progress_xml) {
    write_xml_element(g_progress.xml_section == xml_section_header ? "head" : "info", msg.formatted());
  } else {
    put(msg.formatted());
  }
  flush_stream();
  return finish(sw);
}

// The progress-bar marker that msg_read writes once per run.
void read_marker() {
  if (g_progress.progress_bar == 1 || g_progress.progress_bar == 11) {
    std::fputs("QL_Translation_Read\n", stderr);
    ++g_progress.progress_bar;
  }
}

int dispatch(channel ch, const message& msg, bool is_null) {
  switch (ch) {
    case channel::info: return prefixed_message(info_channel, msg, is_null);
    case channel::error: return prefixed_message(error_channel, msg, is_null);
    case channel::warning: return prefixed_message(warning_channel, msg, is_null);
    case channel::debug: return prefixed_message(debug_channel, msg, is_null);
    case channel::read: {
      const int sw = g_progress.readents;
      if (!sw) {
        read_marker();
        return finish(0);
      }
      int r = prefixed_message(read_channel, msg, is_null);
      read_marker();
      return r;
    }
    case channel::option: return option_message(msg, is_null);
    case channel::header: return header_message(msg, is_null);
  }
  return 0;
}

int dispatch_v(channel ch, const char* fmt, std::va_list ap) {
  std::va_list copy;
  va_copy(copy, ap);
  int r = dispatch(ch, message(fmt, &copy), fmt == nullptr);
  va_end(copy);
  return r;
}

// True when the open that just failed was waiting (for a reader of a pipe) and a stop
// request ended the wait: the run then says the stop, not a failure of the file.
bool stopped_while_opening() { return errno == EINTR && port::stop_signal() != 0; }

// The environment value of `name` when its length is within [lo, hi].
std::optional<std::string> env_within(const char* name, std::size_t lo, std::size_t hi) {
  auto v = port::get_env(name);
  if (v && v->size() >= lo && v->size() <= hi) return v;
  return std::nullopt;
}

}  // namespace

#define QL_CHANNEL(fn, ch)                     \
  int fn(const char* fmt, ...) {               \
    std::va_list ap;                           \
    va_start(ap, fmt);                         \
    int r = dispatch_v(ch, fmt, ap);           \
    va_end(ap);                                \
    return r;                                  \
  }
QL_CHANNEL(msg_info, channel::info)
QL_CHANNEL(msg_error, channel::error)
QL_CHANNEL(msg_warning, channel::warning)
QL_CHANNEL(msg_debug, channel::debug)
QL_CHANNEL(msg_read, channel::read)
QL_CHANNEL(msg_option, channel::option)
QL_CHANNEL(msg_header, channel::header)
#undef QL_CHANNEL

int msg_text(channel ch, const std::string& text) { return dispatch(ch, message(text), false); }

void msg_plain(const char* fmt, ...) {
  if (!g_progress.last_shown || !g_progress.stream || !fmt) return;
  std::va_list ap;
  va_start(ap, fmt);
  message msg(fmt, &ap);
  if (g_progress.progress_xml)
    write_xml_element("blank", msg.formatted());
  else
    put(msg.formatted());
  va_end(ap);
  flush_stream();
}

int msg_screen(const char* fmt, ...) {
  const int sw = g_progress.screenprint;
  if (sw && fmt) {
    std::fflush(stdout);
    std::va_list ap;
    va_start(ap, fmt);
    const std::string text = message(fmt, &ap).formatted();
    va_end(ap);
    const int n = port::console_printf(stdout, "%s", text.c_str());
    if (n <= 0) std::printf("ERROR: using vprintf, return val %d\n", n);
    std::fflush(stdout);
  }
  g_progress.last_shown = sw;
  return sw;
}

void progress_defaults() {
  progress_state fresh;
  fresh.stream = g_progress.stream;
  fresh.path = std::move(g_progress.path);
  g_progress = std::move(fresh);
}

void progress_file_path() {
  if (auto p = env_within("QLX_PROG_FILE", 2, 32767)) {
    g_progress.path = *p;
    return;
  }
  std::string dir;
  if (auto v = env_within("QLX_TEMP_DIR", 2, 32752)) dir = *v;
  else if (auto t = env_within("TEMP", 2, 32752)) dir = *t;
  else if (auto m = env_within("TMP", 2, 32752)) dir = *m;
  else dir = port::fallback_temp_dir;

  auto allowed = [](char c) {
    return std::isprint(static_cast<unsigned char>(c)) && progress_name_chars.find(c) != std::string_view::npos;
  };
  if (g_program_code.size() >= 8 && allowed(g_program_code[6]) && allowed(g_program_code[7])) {
    g_progress.path = port::join_path(dir, std::string("qlxprogress") + g_program_code[6] + g_program_code[7] + ".log");
  } else {
    g_progress.path = port::join_path(dir, "qlxprogress_" + std::to_string(port::process_id()) + ".log");
  }
}

std::string progress_copy_path() { return g_progress.path + "_tmp"; }

int open_progress_file(const std::vector<std::string>& later_files) {
  // The progress file may be no other file of the run: opening it would empty that file.
  if (const std::string refusal = write_refusal_text(g_progress.path, run_role::progress); !refusal.empty()) {
    msg_screen("Error - %s - not written\n", refusal.c_str());
    return -1;
  }
  // Nor the progress file of another live run, which the open would empty or mix with ours.
  const run_file_hold hold = hold_run_file(g_progress.path);
  if (hold.held_elsewhere) {
    msg_screen("Error - %s - not written\n", held_file_text(run_role::progress, g_progress.path).c_str());
    return -1;
  }
  if (!hold.unheld.empty())
    msg_screen("Warning - %s\n", unheld_file_text(run_role::progress, g_progress.path, hold.unheld).c_str());
  g_run_files.enter(run_role::progress, g_progress.path);
  g_run_files.enter_made_anew(run_role::progress_copy, progress_copy_path());
  const bool existed = port::path_exists(g_progress.path);
  if (g_progress.append) {
    if (!existed) {
      msg_screen("Failed To Append Progress File [%s] (dosnt exists)\n", g_progress.path.c_str());
      return -1;
    }
    // An XML document of earlier runs is made ready to take this run's lines: it stays one
    // document, whatever the earlier runs left. It is never moved aside to a file of the
    // run, one that the run writes later included.
    auto may_take = [&later_files](const std::string& name) {
      return !g_run_files.owner(name, run_role::progress_copy) &&
             std::none_of(later_files.begin(), later_files.end(),
                          [&name](const std::string& later) { return port::same_file_name(name, later); });
    };
    const resumed_progress resumed =
        g_progress.progress_xml ? resume_xml_progress(g_progress.path, may_take) : resumed_progress{};
    if (resumed.ready) g_progress.stream = open_stream("a");
    if (!g_progress.stream) {
      if (!stopped_while_opening())
        msg_screen("Failed To Append Progress File [%s] (permissions ?)\n", g_progress.path.c_str());
      return -1;
    }
    if (resumed.begin_anew) put("<?xml version=\"1.0\" ?>\n<ql_progress>\n");
    put(resumed.repair);
    if (!resumed.moved_to.empty())
      write_xml_element("warn", "Unfinished progress file of an earlier run moved to [" + resumed.moved_to + "]");
    else if (resumed.unfinished)
      write_xml_element("warn", "Progress file of an earlier run ended unfinished - closed");
    flush_stream();
    return 0;
  }
  g_progress.stream = open_stream("w");
  if (!g_progress.stream) {
    if (stopped_while_opening()) return -1;
    msg_screen("Failed To Open %s Progress File\n", existed ? "Existing" : "New");
    msg_screen("Check permissions on file [%s]\n", g_progress.path.c_str());
    return -1;
  }
  if (g_progress.progress_xml) {
    put("<?xml version=\"1.0\" ?>\n");
    put("<ql_progress>\n");
    flush_stream();
  }
  return 0;
}

void write_xml_element(std::string_view kind, std::string_view text) {
  if (text.empty() || !g_progress.stream) return;
  if (text.back() == '\n') text.remove_suffix(1);
  if (text.empty()) {
    put("<ql_");
    put(kind);
    put(">  </ql_");
    put(kind);
    put(">\n");
    return;
  }
  // The element goes out in one write, built where the element before was: a long line
  // copied in pieces costs no allocation per piece.
  static std::string element;
  element.assign("<ql_").append(kind).append("> ");
  append_escaped(element, text, true, [text](std::uint32_t c) {
    port::console_printf(stdout, "Invalid character code \"%d\" found in %s\n", static_cast<int>(c),
                         std::string(text).c_str());
  });
  element.append(ends_with_escaped(text) ? "</ql_" : " </ql_").append(kind).append(">\n");
  put(element);
}

std::string xml_attribute_text(std::string_view value) {
  return escaped(value, true, [](std::uint32_t) {});
}

namespace {

// `text` with every byte of 128 or more written as UTF-8 by `append_high`.
std::string eight_bit_to_utf8(std::string_view text, void (*append_high)(std::string&, unsigned char)) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c >= 128) append_high(out, c);
    else out += static_cast<char>(c);
  }
  return out;
}

}  // namespace

std::string cp1252_to_utf8(std::string_view text) { return eight_bit_to_utf8(text, append_cp1252); }

std::string latin1_to_utf8(std::string_view text) { return eight_bit_to_utf8(text, append_latin1); }

void open_read_leg_section(const std::string& name, const std::string& version) {
  if (!g_progress.progress_xml) return;
  g_progress.xml_section = xml_section_read_leg;
  if (!g_progress.stream) return;
  put("<ql_read_leg Name=\"" + xml_attribute_text(name) + "\" Version=\"" + xml_attribute_text(version) + "\">\n");
  flush_stream();
}

void close_read_leg_section() {
  if (!g_progress.progress_xml) return;
  put("</ql_read_leg>\n");
  flush_stream();
  g_progress.xml_section = xml_section_none;
}

int write_text_line(std::FILE* file, const std::string& text) {
  return std::fprintf(file, "%s\n", text.c_str());
}

int close_text_file(std::FILE* file) {
  if (std::fclose(file) != 0) {
    if (g_progress.stream) {
      put("Error in close of text file\n");
      flush_stream();
    }
    return -1;
  }
  return 0;
}

void progress_put(std::string_view text) {
  put(text);
  flush_stream();
}

progress_flush_hold::progress_flush_hold() { ++flush_holds; }

progress_flush_hold::~progress_flush_hold() {
  if (--flush_holds == 0) write_held();
  flush_stream();
}

void close_progress_stream() {
  write_held();
  if (std::FILE* f = g_progress.stream) {
    g_progress.stream = nullptr;
    if (std::fclose(f) != 0) progress_file_failed();
  }
}

void settle_progress_failure() {
  if (!g_progress.write_failed) return;
  g_completion.read_status = -999;
  g_completion.write_status = 0;
  g_completion.completion_code = 2;
}

namespace {

// Appends the bytes of the file `from` to the file `to` (a link is followed).
bool append_file(const std::string& from, const std::string& to) {
  port::unique_file in(port::open_file(from, "rb"));
  if (!in) return false;
  port::unique_file out(port::open_file(to, "ab"));
  const bool ok = out && port::copy_bytes(in.get(), out.get());
  return port::close_file(std::move(out)) && ok;
}

}  // namespace

closing_tags_result drop_child_closing_tags(std::uint64_t handed_over_size) {
  if (g_progress.write_failed) return closing_tags_result::left_alone;
  // Only a regular file is rewritten: a device or a pipe would be read without end and
  // could not be cut.
  const std::optional<std::uint64_t> size = port::regular_file_size(g_progress.path);
  if (!size) return closing_tags_result::left_alone;
  // A file shorter than it was handed over was written anew by the child: all of it is
  // the child's.
  const std::uint64_t from = handed_over_size <= *size ? handed_over_size : 0;
  const std::string tmp = progress_copy_path();
  bool made = false;
  child_lines lines;
  {
    port::unique_file in(port::open_file(g_progress.path, "rb"));
    if (!in) return closing_tags_result::copy_failed;
    // The copy is made anew: never written through a link found at its name, never into
    // another file of the run. It grants what the progress file grants.
    port::unique_file out;
    lines = filter_child_lines(in.get(), from, *size, [&]() -> std::FILE* {
      if (!g_run_files.owner(tmp, run_role::progress_copy)) out.reset(port::create_file_anew(tmp, "wb"));
      if (!out) return nullptr;
      made = true;
      port::take_access_of(out.get(), g_progress.path);
      return out.get();
    });
    if (made && !port::close_file(std::move(out))) lines.read = false;
  }
  if (lines.read && lines.cut == *size) return closing_tags_result::rewritten;
  // The file is cut back where the child's lines change and takes them filtered, in
  // place, so that a link, other names and what the file grants stay as they are.
  if (!lines.read || !port::truncate_file(g_progress.path, lines.cut)) {
    if (made) port::remove_file(tmp);
    cut_trailing_closing_tags(g_progress.path, *size);
    return closing_tags_result::copy_failed;
  }
  if (!lines.copied) return closing_tags_result::rewritten;
  if (!append_file(tmp, g_progress.path)) return closing_tags_result::replace_failed;
  port::remove_file(tmp);
  return closing_tags_result::rewritten;
}

void report_closing_tags_result(closing_tags_result result) {
  const std::string tmp = progress_copy_path();
  switch (result) {
    case closing_tags_result::rewritten:
    case closing_tags_result::left_alone: return;
    case closing_tags_result::copy_failed:
      // A copy refused as another file of the run names that file first.
      may_write_run_file(tmp, run_role::progress_copy);
      msg_error("Failed to copy progress file [%s] to [%s]\n", g_progress.path.c_str(), tmp.c_str());
      return;
    case closing_tags_result::replace_failed:
      msg_error("Failed to copy [%s] back to progress file [%s] - kept\n", tmp.c_str(), g_progress.path.c_str());
      return;
  }
}

int reopen_progress_file() {
  if (g_progress.write_failed || !port::path_exists(g_progress.path)) return -1;
  g_progress.stream = open_stream("a");
  return g_progress.stream ? 0 : -1;
}

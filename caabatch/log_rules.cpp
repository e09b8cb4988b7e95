/*
 * Reads the log-processing rules file and turns the lines of an error log into lines of the
 * progress XML file. find_log_rules_file finds the file through an environment variable;
 * read_log_process_rules and lookup_customer_status scan its pieces for keyed patterns and status
 * codes. markup_reader is a cursor over one line that checks tags and copies what it reads,
 * escaped, into its output, and the helpers built on it accept a line only when it is well-formed
 * markup of an expected shape. to_progress_xml_line and long_progress_xml_line wrap other lines in
 * an element chosen by their severity tag; the long form takes a line in parts and holds back
 * bytes of a character cut between parts. elapsed_seconds gives the seconds between two
 * asctime-style times or two time values.
 */
#include "caabatch/log_rules.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "caabatch/caa_paths.h"
#include "platform/caa/CATSysServices.h"
#include "port/code_page.h"
#include "runtime/exit_code_rules.h"
#include "runtime/text_number.h"
#include "runtime/xml_text.h"

namespace {

// Example: "  harmless\n" gives "harmless"; a text of only spaces gives an empty one.
std::string without_lead_blanks_and_line_feed(std::string text) {
  const std::size_t lead = text.find_first_not_of(' ');
  text.erase(0, lead == std::string::npos ? text.size() : lead);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

log_rules_file find_log_rules_file() {
  log_rules_file rules;
  std::string value;
  // With the variable unset the file is neither named nor present; named alone does not mean it
  // exists.
  if (CATGetEnvValue("QL_ZEMA_LOG_PROCESS_FILE", value) != 0) return rules;
  rules.named = true;
  rules.path = expand_env_refs(value);
  rules.exists = file_exists(rules.path) != 0;
  return rules;
}

void read_log_process_rules(const char* path, CATListValCATUnicodeString& ignore,
                            CATListValCATUnicodeString& count_as_error,
                            CATListValCATUnicodeString& count_as_warning) {
  // Cleared first, so a null path leaves all three lists empty and repeated reads never add
  // duplicates.
  ignore.RemoveAll();
  count_as_error.RemoveAll();
  count_as_warning.RemoveAll();
  const std::pair<const char*, CATListValCATUnicodeString*> keys[] = {
      {"IgnoreLinesContaining", &ignore},
      {"CountAsErrorLinesContaining", &count_as_error},
      {"CountAsWarningLinesContaining", &count_as_warning},
  };
  if (!path) return;
  // A piece holding several keys adds its tail to each list whose key it contains.
  for_each_rules_piece(path, [&keys](const std::string& piece) {
    for (const auto& [key, list] : keys) {
      const std::size_t at = piece.find(key);
      if (at == std::string::npos) continue;
      // Example: "CountAsErrorLinesContaining FATAL\n" adds "FATAL" to the error patterns.
      list->Append(without_lead_blanks_and_line_feed(piece.substr(at + std::strlen(key))));
    }
    return true;
  });
}

void lookup_customer_status(const char* path, int run_status, int confirm_code, int* number, std::string& message) {
  customer_status found;
  // Without a matching piece the run status comes back unchanged and the message stays empty.
  found.status = run_status;
  // The code after `key` in `piece`; nothing when the key is absent.
  auto code_after = [](const std::string& piece, const char* key) -> std::optional<int> {
    const std::size_t at = piece.find(key);
    if (at == std::string::npos) return std::nullopt;
    // An unreadable code gives nothing, which compares unequal to every status.
    return text_integer(rule_code_field(piece, at + std::strlen(key)));
  };
  if (path) {
    for_each_rules_piece(path, [&](const std::string& piece) {
      // A piece can match on either key; pieces are taken in file order, and both matches are
      // passed to take_status_fields.
      if (code_after(piece, "QLStatusCode") == run_status) take_status_fields(piece, found);
      if (code_after(piece, "QLConfirmCode") == confirm_code) take_status_fields(piece, found);
      return true;
    });
  }
  // The number is optional; the message is always set.
  if (number) *number = found.status;
  message = found.message;
}

namespace {

bool contains(std::string_view text, std::string_view pattern) { return text.find(pattern) != std::string_view::npos; }

bool name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool name_char(char c) {
  return name_start(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

// Removes every trailing line feed, not just one.
std::string_view without_line_feeds(std::string_view line) {
  while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

// A reader of the markup of one line; every method consumes what it matches and appends
// it, escaped where it is text, to `out`. Names start with a letter and hold letters,
// digits, '_', '-' and '.': no prefix, so that no namespace is ever needed.
struct markup_reader {
  explicit markup_reader(std::string_view markup) : text(markup) {}

  enum class tag_kind { start, empty, end };

  // The line being read, the read position, and the copy built so far.
  std::string_view text;
  std::size_t at = 0;
  std::string out;

  bool done() const { return at == text.size(); }
  // Spaces and tabs are copied as they are.
  void blanks() {
    const std::size_t from = at;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    out.append(text.substr(from, at - from));
  }
  bool word(std::string_view w) {
    if (text.substr(at, w.size()) != w) return false;
    out.append(w);
    at += w.size();
    return true;
  }
  bool name(std::string& got) {
    // A name must start with a letter, so a digit or ':' ends a tag.
    if (at >= text.size() || !name_start(text[at])) return false;
    const std::size_t from = at;
    while (at < text.size() && name_char(text[at])) ++at;
    got = std::string(text.substr(from, at - from));
    out += got;
    return true;
  }
  // The attributes of a tag (name="value", each after a blank), up to its ">" or "/>",
  // which stays unread: no attribute twice, no namespace declaration.
  bool attributes() {
    std::vector<std::string> seen;
    for (;;) {
      const std::size_t before = at;
      blanks();
      // The closing ">" or "/>" is left for tag to read.
      if (text.substr(at, 1) == ">" || text.substr(at, 2) == "/>") return true;
      if (at == before) return false;  // the name goes on: another tag
      std::string attribute;
      // "xmlns" is refused, and so is "xmlns:x", which stops at ':' and then lacks "=\"".
      if (!name(attribute) || attribute == "xmlns") return false;
      for (const std::string& s : seen)
        if (s == attribute) return false;
      seen.push_back(attribute);
      // Only double-quoted values are accepted.
      if (!word("=\"")) return false;
      const std::size_t quote = text.find('"', at);
      if (quote == std::string_view::npos) return false;
      // The value is escaped with its entity references kept; the quote itself is consumed on the
      // next line.
      out += xml_text(text.substr(at, quote - at), {.references = true});
      at = quote;
      word("\"");
    }
  }
  // A start tag with its attributes, an empty-element tag or an end tag; its name.
  std::optional<tag_kind> tag(std::string& tag_name) {
    // An end tag may have blanks before its ">" but no attributes.
    if (word("</")) {
      if (!name(tag_name)) return std::nullopt;
      blanks();
      return word(">") ? std::optional(tag_kind::end) : std::nullopt;
    }
    if (!word("<") || !name(tag_name) || !attributes()) return std::nullopt;
    if (word("/>")) return tag_kind::empty;
    // attributes has already stopped at ">" or "/>", and "/>" was just tried, so this is ">".
    word(">");
    return tag_kind::start;
  }
  bool open_tag(std::string_view wanted) {
    std::string n;
    return tag(n) == tag_kind::start && n == wanted;
  }
  bool close_tag(std::string_view wanted) {
    std::string n;
    return tag(n) == tag_kind::end && n == wanted;
  }
  // Text up to `stop` (or the end), escaped with its entity references kept.
  void text_until(std::string_view stop) {
    std::size_t end = at;
    while (end < text.size() && text.substr(end, stop.size()) != stop) ++end;
    out += xml_text(text.substr(at, end - at), {.references = true});
    at = end;
  }
  // Text of a header row up to the next tag of the progress file, escaped.
  void header_text() {
    std::size_t end = at;
    while (end < text.size() && text.substr(end, 4) != "<ql_" && text.substr(end, 5) != "</ql_") ++end;
    out += xml_text(text.substr(at, end - at), {.references = true});
    at = end;
  }
};

// `markup` read by `read`, with blanks after it and nothing else: what it gives.
template <class Read>
std::optional<std::string> whole(std::string_view markup, Read&& read) {
  markup_reader m{markup};
  // Anything other than blanks after the expected markup makes the line fail.
  if (!read(m)) return std::nullopt;
  m.blanks();
  if (!m.done()) return std::nullopt;
  return m.out;
}

// The markup of a header row: the line after the tag "<I> " or "<D> " at its start.
std::optional<std::string_view> header_markup(std::string_view line) {
  line = without_line_feeds(line);
  // Example: "<I> <ql_head>Run</ql_head>\n" gives "<ql_head>Run</ql_head>"; any other first four
  // characters give nothing.
  if (line.substr(0, 4) != "<I> " && line.substr(0, 4) != "<D> ") return std::nullopt;
  return line.substr(4);
}

// The header row that `text` is, without its tag: one "<ql_head ...>" element with its
// text and its "</ql_head>". Nothing when it is not one.
std::optional<std::string> head_row(std::string_view text) {
  const std::optional<std::string_view> markup = header_markup(text);
  if (!markup) return std::nullopt;
  return whole(*markup, [](markup_reader& m) {
    // Exactly an opening ql_head, text, and the matching close; the row keeps both tags.
    if (!m.open_tag("ql_head")) return false;
    m.header_text();
    return m.close_tag("ql_head");
  });
}

const char* element_kind(std::string_view text) {
  // The first match decides: a line holding both "<I>" and "<E>" is info.
  if (contains(text, "<D>") || contains(text, "<I>")) return "info";
  // A warning line that contains " = Warning" is info, so a summary of the counts is not itself a
  // warning.
  if (contains(text, "<W>")) return contains(text, " = Warning") ? "info" : "warn";
  if (contains(text, "<E>")) return contains(text, " = Error") ? "info" : "error";
  return "info";
}

}  // namespace

std::string xml_character_data(std::string_view text, port::text_encoding from) {
  // Converted to UTF-8 first, then escaped without keeping entity references.
  return xml_text(port::to_utf8(text, from), {});
}

std::string xml_character_parts::more(std::string_view part) {
  // Bytes held back from the previous part are joined with this one.
  std::string text = std::move(carry_);
  text.append(part);
  carry_.clear();
  // A character cut by the end of the part waits for its other bytes.
  std::size_t lead = text.size();
  // Looks back at most three bytes: a byte below 0x80 ends the check, a lead byte from 0xC0
  // decides it, and continuation bytes are skipped.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const unsigned char c = static_cast<unsigned char>(text[text.size() - back]);
    if (c < 0x80) break;
    if (c >= 0xC0) {
      const std::size_t needed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      // Example: a part ending in 0xE2 has back 1 and needs 3, so that byte waits; ending in 0xE2
      // 0x82 0xAC has back 3 and needs 3, so all are sent.
      if (needed > back) lead = text.size() - back;
      break;
    }
  }
  // The held bytes are converted only when later bytes arrive or at end.
  carry_ = text.substr(lead);
  text.resize(lead);
  return xml_text(port::to_utf8(text, from_), {});
}

std::string xml_character_parts::end() {
  // Whatever is still held is converted as it stands and the carry is emptied.
  std::string text = xml_text(port::to_utf8(carry_, from_), {});
  carry_.clear();
  return text;
}

header_tag_row header_tag_of(std::string_view line, port::text_encoding from) {
  const std::string utf8 = port::to_utf8(line, from);
  const std::optional<std::string_view> markup = header_markup(utf8);
  if (!markup) return {};
  // Accepts a lone opening ql_header after the tag, then a lone closing one; anything else gives
  // the empty row.
  if (auto row = whole(*markup, [](markup_reader& m) { return m.open_tag("ql_header"); }))
    return {header_tag::open, *row};
  if (auto row = whole(*markup, [](markup_reader& m) { return m.close_tag("ql_header"); }))
    return {header_tag::close, *row};
  return {};
}

std::optional<std::string> xml_markup_line(std::string_view line, port::text_encoding from) {
  const std::string utf8 = port::to_utf8(without_line_feeds(line), from);
  markup_reader m{utf8};
  std::vector<std::string> open;
  while (!m.done()) {
    // Text between tags is copied escaped up to the next "<".
    if (m.text[m.at] != '<') {
      m.text_until("<");
      continue;
    }
    std::string name;
    const std::optional<markup_reader::tag_kind> kind = m.tag(name);
    if (!kind) return std::nullopt;
    // Empty-element tags open nothing, so only start and end tags are paired.
    if (*kind == markup_reader::tag_kind::start) {
      open.push_back(name);
    } else if (*kind == markup_reader::tag_kind::end) {
      // An end tag must close the most recent open element: "<a><b></a>" fails.
      if (open.empty() || open.back() != name) return std::nullopt;
      open.pop_back();
    }
  }
  // Elements left open make the line fail, as does any tag that cannot be read.
  if (!open.empty()) return std::nullopt;
  return m.out;
}

std::optional<lone_xml_tag> lone_xml_tag_of(std::string_view line, port::text_encoding from) {
  const std::string utf8 = port::to_utf8(without_line_feeds(line), from);
  markup_reader m{utf8};
  m.blanks();
  std::string name;
  const std::optional<markup_reader::tag_kind> kind = m.tag(name);
  // An empty-element tag is refused: only one start or one end tag, with blanks around it, counts.
  if (!kind || *kind == markup_reader::tag_kind::empty) return std::nullopt;
  m.blanks();
  if (!m.done()) return std::nullopt;
  return lone_xml_tag{*kind == markup_reader::tag_kind::end, name, m.out};
}

bool xml_declaration_line(std::string_view line) {
  line = without_line_feeds(line);
  // The pseudo-attributes, in their order: each may be left out but the version.
  const std::string_view prefix = "<?xml";
  if (line.substr(0, prefix.size()) != prefix) return false;
  std::size_t at = prefix.size();
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  const struct {
    std::string_view name;
    bool needed;
    bool (*valid)(const std::string&);
  } fields[] = {
      {"version", true, [](const std::string& v) { return v == "1.0"; }},
      {"encoding", false, [](const std::string& v) { return v == "utf-8"; }},
      {"standalone", false, [](const std::string& v) { return v == "yes" || v == "no"; }},
  };
  for (const auto& f : fields) {
    std::size_t i = at;
    while (i < line.size() && line[i] == ' ') ++i;
    // Each field needs at least one space before it; a missing optional field leaves the position
    // where it was.
    if (i == at || line.substr(i, f.name.size() + 1) != std::string(f.name) + "=") {
      if (f.needed) return false;
      continue;
    }
    i += f.name.size() + 1;
    if (i >= line.size() || (line[i] != '"' && line[i] != '\'')) return false;
    // The value ends at the same kind of quote that opened it.
    const std::size_t close = line.find(line[i], i + 1);
    if (close == std::string_view::npos) return false;
    std::string value(line.substr(i + 1, close - i - 1));
    // Example: encoding="UTF-8" becomes "utf-8" and passes; version must be "1.0" exactly.
    if (f.name == "encoding") value = lower(value);  // its name is read in any case
    if (!f.valid(value)) return false;
    at = close + 1;
  }
  while (at < line.size() && line[at] == ' ') ++at;
  // Only spaces may come between the last field and "?>", and after it until the end.
  if (line.substr(at, 2) != "?>") return false;
  at += 2;
  while (at < line.size() && line[at] == ' ') ++at;
  return at == line.size();
}

std::string to_progress_xml_line(std::string_view line, port::text_encoding from) {
  const std::string utf8 = port::to_utf8(without_line_feeds(line), from);
  line = utf8;
  // A header row is written as its own markup, without a wrapping element.
  if (std::optional<std::string> row = head_row(line)) return *row + "\n";
  const char* kind = element_kind(line);
  // Any other line is escaped whole, tag included, inside an element named by element_kind: a "<W>
  // thin face" line goes into ql_warn.
  return std::string("<ql_") + kind + "> " + xml_text(line, {}) + " </ql_" + kind + ">\n";
}

std::string long_progress_xml_line::begin(std::string_view part) {
  // The kind is judged from the first part alone.
  kind_ = element_kind(part);
  return std::string("<ql_") + kind_ + "> " + more(part);
}

std::string long_progress_xml_line::more(std::string_view part) { return text_.more(part); }

std::string long_progress_xml_line::end(std::string_view last_part) {
  // Only the last part loses its trailing line feeds; bytes still held are flushed before the
  // element closes.
  std::string text = more(without_line_feeds(last_part));
  text += text_.end();
  return text + " </ql_" + kind_ + ">\n";
}

namespace {

// The month number of an abbreviation, 0 for none.
int month_number(const char* name) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 0; m < 12; ++m)
    if (std::strcmp(name, months[m]) == 0) return m + 1;
  return 0;
}

struct asctime_fields {
  char weekday[4] = {};
  char month[4] = {};
  int day = 0, hours = 0, minutes = 0, seconds = 0, year = 0;
};

bool scan_time(const char* text, asctime_fields& f) {
  // All seven fields must be read; each %3s fits its four-byte array with the terminator.
  return text && std::sscanf(text, "%3s %3s %2d %2d:%2d:%2d %4d", f.weekday, f.month, &f.day, &f.hours,
                             &f.minutes, &f.seconds, &f.year) == 7;
}

std::optional<std::time_t> to_time(const asctime_fields& f, int month) {
  std::tm t{};
  t.tm_year = f.year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = f.day;
  t.tm_hour = f.hours;
  t.tm_min = f.minutes;
  t.tm_sec = f.seconds;
  t.tm_isdst = -1;  // the flag of the date: a summer text is read as summer time
  const std::time_t value = std::mktime(&t);
  // mktime's -1 is taken as failure, which also refuses a time that is exactly one second before
  // the epoch.
  if (value == static_cast<std::time_t>(-1)) {
    std::fputs("Could not convert time input to time_t\n", stderr);
    return std::nullopt;
  }
  return value;
}

// A processing time in whole seconds; a clock set back during the run gives 0.
std::string seconds_text(double seconds) { return std::to_string(seconds > 0 ? static_cast<int>(seconds) : 0); }

}  // namespace

std::optional<std::string> elapsed_seconds(const char* start, const char* end) {
  asctime_fields s, e;
  if (!scan_time(start, s)) {
    std::fputs("The start time could not be interpreted\n", stderr);
    return std::nullopt;
  }
  const int start_month = month_number(s.month);
  const std::optional<std::time_t> from = to_time(s, start_month);
  if (!from) return std::nullopt;
  if (!scan_time(end, e)) {
    std::fputs("The end time could not be interpreted\n", stderr);
    return std::nullopt;
  }
  const int end_month = month_number(e.month);
  // An end month that is not recognized falls back to the start month.
  const std::optional<std::time_t> to = to_time(e, end_month ? end_month : start_month);
  if (!to) return std::nullopt;
  return seconds_text(std::difftime(*to, *from));
}

std::string elapsed_seconds(std::int64_t start, std::int64_t end) {
  // The same truncation and clamping at 0, for times already given as numbers.
  return seconds_text(std::difftime(static_cast<std::time_t>(end), static_cast<std::time_t>(start)));
}

#include "caabatch/log_rules.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "caabatch/caa_paths.h"
#include "platform/caa/CATSysServices.h"
#include "runtime/exit_code_rules.h"
#include "runtime/progress.h"

namespace {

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
  if (CATGetEnvValue("QL_ZEMA_LOG_PROCESS_FILE", value) != 0) return rules;
  rules.named = true;
  rules.path = expand_env_refs(value);
  rules.exists = file_exists(rules.path) != 0;
  return rules;
}

void read_log_process_rules(const char* path, CATListValCATUnicodeString& ignore,
                            CATListValCATUnicodeString& count_as_error,
                            CATListValCATUnicodeString& count_as_warning) {
  ignore.RemoveAll();
  count_as_error.RemoveAll();
  count_as_warning.RemoveAll();
  const std::pair<const char*, CATListValCATUnicodeString*> keys[] = {
      {"IgnoreLinesContaining", &ignore},
      {"CountAsErrorLinesContaining", &count_as_error},
      {"CountAsWarningLinesContaining", &count_as_warning},
  };
  if (!path) return;
  for_each_rules_piece(path, [&keys](const std::string& piece) {
    for (const auto& [key, list] : keys) {
      const std::size_t at = piece.find(key);
      if (at == std::string::npos) continue;
      list->Append(without_lead_blanks_and_line_feed(piece.substr(at + std::strlen(key))));
    }
    return true;
  });
}

void lookup_customer_status(const char* path, int run_status, int confirm_code, int* number, std::string& message) {
  customer_status found;
  found.status = run_status;
  // The code after `key` in `piece`; nothing when the key is absent.
  auto code_after = [](const std::string& piece, const char* key) -> std::optional<int> {
    const std::size_t at = piece.find(key);
    if (at == std::string::npos) return std::nullopt;
    return std::atoi(rule_code_field(piece, at + std::strlen(key)).c_str());
  };
  if (path) {
    for_each_rules_piece(path, [&](const std::string& piece) {
      if (code_after(piece, "QLStatusCode") == run_status) take_status_fields(piece, found);
      if (code_after(piece, "QLConfirmCode") == confirm_code) take_status_fields(piece, found);
      return true;
    });
  }
  if (number) *number = found.status;
  message = found.message;
}

namespace {

bool contains(std::string_view text, std::string_view pattern) { return text.find(pattern) != std::string_view::npos; }

// Length of the entity reference (&amp; &lt; &gt; &quot; &apos; &#N; &#xN;) at `at`, or 0.
std::size_t entity_length(std::string_view text, std::size_t at) {
  for (std::string_view e : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
    if (text.substr(at, e.size()) == e) return e.size();
  if (text.substr(at, 2) != "&#") return 0;
  std::size_t i = at + 2;
  const bool hex = i < text.size() && text[i] == 'x';
  if (hex) ++i;
  const std::size_t digits = i;
  while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) ||
                             (hex && std::isxdigit(static_cast<unsigned char>(text[i])))))
    ++i;
  return (i > digits && i < text.size() && text[i] == ';') ? i + 1 - at : 0;
}

// `text` as XML character data: every '&', '<' and '>' escaped (with `keep_entities`, an
// '&' that starts an entity reference stays), control characters as blanks, and the bytes
// of 128 or more by the runtime's rule for XML text (`xml_attribute_text`), so that the
// element lines treat them as every other XML text of the system does.
std::string xml_text(std::string_view text, bool keep_entities) {
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 128) {
      std::size_t end = i;
      while (end < text.size() && static_cast<unsigned char>(text[end]) >= 128) ++end;
      out += xml_attribute_text(text.substr(i, end - i));  // no markup character in it
      i = end;
      continue;
    }
    switch (c) {
      case '&': out += keep_entities && entity_length(text, i) ? "&" : "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default:
        // Control characters have no place in an XML text.
        out += (static_cast<unsigned char>(c) < 32 && c != '\t') ? ' ' : c;
    }
    ++i;
  }
  return out;
}

bool name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':';
}

// A reader of the markup of a header row; every method consumes what it matches and
// appends it, escaped where it is text, to `out`.
struct header_markup {
  explicit header_markup(std::string_view markup) : text(markup) {}

  std::string_view text;
  std::size_t at = 0;
  std::string out;

  bool done() const { return at == text.size(); }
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
  // "<name", its attributes (name="value"), blanks, ">".
  bool open_tag(std::string_view name) {
    if (!word("<") || !word(name)) return false;
    for (;;) {
      const std::size_t before = at;
      blanks();
      if (word(">")) return true;
      if (at == before) return false;  // the name goes on: another tag
      const std::size_t from = at;
      while (at < text.size() && name_char(text[at])) ++at;
      if (at == from) return false;
      out.append(text.substr(from, at - from));
      if (!word("=\"")) return false;
      const std::size_t quote = text.find('"', at);
      if (quote == std::string_view::npos) return false;
      out += xml_text(text.substr(at, quote - at), true);
      at = quote;
      word("\"");
    }
  }
  bool close_tag(std::string_view name) {
    if (!word("</") || !word(name)) return false;
    blanks();
    return word(">");
  }
  // Text up to the next tag of the progress file, escaped.
  void element_text() {
    std::size_t end = at;
    while (end < text.size() && text.substr(end, 4) != "<ql_" && text.substr(end, 5) != "</ql_") ++end;
    out += xml_text(text.substr(at, end - at), true);
    at = end;
  }
};

// The header row that `text` is, without its tag; nothing when it is not one. A header
// row is the tag "<I> " or "<D> " at the line's start followed by header markup and
// nothing else: the header block's "<ql_header ...>" or "</ql_header>" alone, or one
// "<ql_head ...>" element with its text and its "</ql_head>". Attribute values and the
// text are escaped; the tags stay.
std::optional<std::string> header_row(std::string_view text) {
  if (text.substr(0, 4) != "<I> " && text.substr(0, 4) != "<D> ") return std::nullopt;
  auto whole = [&text](auto&& markup) -> std::optional<std::string> {
    header_markup m{text.substr(4)};
    if (!markup(m)) return std::nullopt;
    m.blanks();
    if (!m.done()) return std::nullopt;
    return m.out;
  };
  if (auto row = whole([](header_markup& m) { return m.open_tag("ql_header"); })) return row;
  if (auto row = whole([](header_markup& m) { return m.close_tag("ql_header"); })) return row;
  return whole([](header_markup& m) {
    if (!m.open_tag("ql_head")) return false;
    m.element_text();
    return m.close_tag("ql_head");
  });
}

const char* element_kind(std::string_view text) {
  if (contains(text, "<D>") || contains(text, "<I>")) return "info";
  if (contains(text, "<W>")) return contains(text, " = Warning") ? "info" : "warn";
  if (contains(text, "<E>")) return contains(text, " = Error") ? "info" : "error";
  return "info";
}

std::string_view without_line_feeds(std::string_view line) {
  while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

}  // namespace

std::string to_progress_xml_line(std::string_view line) {
  line = without_line_feeds(line);
  if (std::optional<std::string> row = header_row(line)) return *row + "\n";
  const char* kind = element_kind(line);
  return std::string("<ql_") + kind + "> " + xml_text(line, false) + " </ql_" + kind + ">\n";
}

std::string long_progress_xml_line::begin(std::string_view part) {
  kind_ = element_kind(part);
  return std::string("<ql_") + kind_ + "> " + more(part);
}

std::string long_progress_xml_line::more(std::string_view part) {
  std::string text = std::move(carry_);
  text.append(part);
  carry_.clear();
  // A character cut by the end of the part waits for its other bytes.
  std::size_t lead = text.size();
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const unsigned char c = static_cast<unsigned char>(text[text.size() - back]);
    if (c < 0x80) break;
    if (c >= 0xC0) {
      const std::size_t needed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (needed > back) lead = text.size() - back;
      break;
    }
  }
  carry_ = text.substr(lead);
  text.resize(lead);
  return xml_text(text, false);
}

std::string long_progress_xml_line::end(std::string_view last_part) {
  std::string text = more(without_line_feeds(last_part));
  if (!carry_.empty()) text += xml_text(carry_, false);
  carry_.clear();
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
  if (value == static_cast<std::time_t>(-1)) {
    std::fputs("Could not convert time input to time_t\n", stderr);
    return std::nullopt;
  }
  return value;
}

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
  const std::optional<std::time_t> to = to_time(e, end_month ? end_month : start_month);
  if (!to) return std::nullopt;
  return std::to_string(static_cast<int>(std::difftime(*to, *from)));
}

std::string elapsed_seconds(std::int64_t start, std::int64_t end) {
  return std::to_string(
      static_cast<int>(std::difftime(static_cast<std::time_t>(end), static_cast<std::time_t>(start))));
}

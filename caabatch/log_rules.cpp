#include "caabatch/log_rules.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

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

void put_text_char(std::string& out, char c) {
  switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    default:
      // Control characters have no place in an XML text.
      out += (static_cast<unsigned char>(c) < 32 && c != '\t') ? ' ' : c;
  }
}

std::string escaped_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) put_text_char(out, c);
  return out;
}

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

// End (one past the '>') of the ql_ tag that starts at `at`, or 0 when no tag starts
// there or it is never closed. A '>' inside a quoted attribute value does not close it.
std::size_t tag_end(std::string_view text, std::size_t at) {
  if (text.substr(at, 4) != "<ql_" && text.substr(at, 5) != "</ql_") return 0;
  bool quoted = false;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    else if (text[i] == '>' && !quoted) return i + 1;
  }
  return 0;
}

// A line that is itself made of ql_ tags: the tags are kept, every other '<' and '>' and
// every '&' that starts no entity reference are escaped, inside attribute values too.
std::string escaped_around_tags(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t i = 0;
  auto put = [&out, &text](std::size_t at) {
    const char c = text[at];
    if (c == '&' && entity_length(text, at)) out += c;
    else put_text_char(out, c);
  };
  while (i < text.size()) {
    if (const std::size_t end = tag_end(text, i)) {
      out += '<';
      for (std::size_t k = i + 1; k + 1 < end; ++k) {
        if (text[k] == '"') out += '"';
        else put(k);
      }
      out += '>';
      i = end;
    } else {
      put(i);
      ++i;
    }
  }
  return out;
}

bool contains(std::string_view text, std::string_view pattern) { return text.find(pattern) != std::string_view::npos; }

void replace_first(std::string& text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

std::string element(const char* kind, std::string_view text) {
  return std::string("<ql_") + kind + "> " + escaped_text(text) + " </ql_" + kind + ">\n";
}

}  // namespace

std::string to_progress_xml_line(std::string_view line) {
  while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  std::string text = latin1_to_utf8(line);
  const bool head_row = contains(text, "<I> <ql_head") || contains(text, "<D> <ql_head");
  const bool head_closing = contains(text, "<I> </ql_head") || contains(text, "<D> </ql_head");
  if (head_row || head_closing) {
    const char* open = head_row ? "<ql_head" : "</ql_head";
    replace_first(text, head_row ? "<I> <ql_head" : "<I> </ql_head", open);
    replace_first(text, head_row ? "<D> <ql_head" : "<D> </ql_head", open);
    return escaped_around_tags(text) + "\n";
  }
  if (contains(text, "<D>") || contains(text, "<I>")) return element("info", text);
  if (contains(text, "<W>")) return element(contains(text, " = Warning") ? "info" : "warn", text);
  if (contains(text, "<E>")) return element(contains(text, " = Error") ? "info" : "error", text);
  return element("info", text);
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

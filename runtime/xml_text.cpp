/*
 * Holds the test for an XML character, the length of a reference that a document without a
 * document type may hold, and the writer that copies UTF-8 into XML text. `append_xml_text` copies
 * runs of bytes that no rule changes in one go and handles every other byte on its own. That
 * handling escapes markup as the rules say and turns each character XML does not allow into one
 * blank, passing its code to `report`. `xml_text` is the same writer with a fresh string.
 */
#include "runtime/xml_text.h"

#include "port/code_page.h"
#include "runtime/plain_bytes.h"

// Examples: 0x1F false, 0x7F true, 0xD800 false, 0xFFFE false, 0x10FFFF true.
bool is_xml_char(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The five named references are tried first; any other '&' must be followed by "#" to count. Only
// a lowercase 'x' marks hex. For example, "&#x41;" gives value 0x41 with ';' at at+5, so the
// length is 6. "&#;" and "&#x110000;" give 0.
std::size_t xml_reference_length(std::string_view text, std::size_t at) {
  for (std::string_view e : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"})
    if (text.substr(at, e.size()) == e) return e.size();
  if (text.substr(at, 2) != "&#") return 0;
  std::size_t i = at + 2;
  const bool hex = i < text.size() && text[i] == 'x';
  if (hex) ++i;
  // `digits` is where the digits begin, so i - digits counts them.
  const std::size_t digits = i;
  auto digit = [hex](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::uint32_t value = 0;
  // Eight digits name every character there is; more name none.
  while (i < text.size() && i - digits < 8 && digit(text[i]) >= 0)
    value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit(text[i++]));
  // A reference cut off at the end of the text has no ';' within the text and gives 0.
  const bool closed = i > digits && i < text.size() && text[i] == ';';
  return closed && is_xml_char(value) ? i + 1 - at : 0;
}

namespace {

// True for a byte that `xml_text` writes as it is, whatever stands around it.
bool written_as_it_is(unsigned char c, xml_text_rules rules) {
  // Control bytes and every byte of a multi-byte sequence always take the per-byte path.
  if (c < 0x20 || c >= 0x80) return false;
  switch (c) {
    case '&':
    case '<':
    case '>': return rules.markup;
    case '\'':
    // Quotes stay unless the quotes rule is set. The markup rule keeps them in every case.
    case '"': return rules.markup || !rules.quotes;
    default: return true;
  }
}

}  // namespace

std::string xml_text(std::string_view utf8, xml_text_rules rules, const std::function<void(std::uint32_t)>& report) {
  std::string out;
  append_xml_text(out, utf8, rules, report);
  return out;
}

void append_xml_text(std::string& out, std::string_view utf8, xml_text_rules rules,
                     const std::function<void(std::uint32_t)>& report) {
  // out.size() + utf8.size() already fits a text that needs no escape or blank.
  out.reserve(out.size() + utf8.size() + 16);
  auto blank = [&](std::uint32_t code) {
    out += ' ';
    if (report) report(code);
  };
  for (std::size_t i = 0; i < utf8.size();) {
    // A run of printable ASCII that no rule changes is written at once.
    std::size_t plain = rules.markup   ? plain_blocks<>(utf8, i)
                        : rules.quotes ? plain_blocks<'&', '<', '>', '\'', '"'>(utf8, i)
                                       : plain_blocks<'&', '<', '>'>(utf8, i);
    while (plain < utf8.size() && written_as_it_is(static_cast<unsigned char>(utf8[plain]), rules)) ++plain;
    // An empty run means the byte at i needs its own handling.
    if (plain > i) {
      out.append(utf8.substr(i, plain - i));
      i = plain;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x80) {
      const std::size_t n = port::utf8_sequence_length(utf8, i);
      // A byte that begins no well-formed sequence becomes one blank and is reported by its value.
      // Only that byte is skipped, so the bytes after it are judged anew.
      if (n == 0) {
        blank(c);
        ++i;
      } else if (n == 3 && c == 0xEF && static_cast<unsigned char>(utf8[i + 1]) == 0xBF &&
                 static_cast<unsigned char>(utf8[i + 2]) >= 0xBE) {
        // U+FFFE and U+FFFF: well-formed UTF-8, but no characters of XML.
        blank(static_cast<unsigned char>(utf8[i + 2]) == 0xBE ? 0xFFFE : 0xFFFF);
        i += n;
      } else {
        out.append(utf8.substr(i, n));
        i += n;
      }
      continue;
    }
    if (rules.markup && (c == '&' || c == '<' || c == '>' || c == '\'' || c == '"')) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    switch (c) {
      // With the references rule an '&' that starts a valid reference stays, so "&amp;" is not
      // doubled. A bare '&', or "&#0;", becomes "&amp;".
      case '&': out += rules.references && xml_reference_length(utf8, i) ? "&" : "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += rules.quotes ? "&apos;" : "'"; break;
      case '"': out += rules.quotes ? "&quot;" : "\""; break;
      case '\t': out += '\t'; break;
      // Without the line_ends rule, "a\nb" is written as "a b" and 0x0A is reported.
      case '\n':
      case '\r':
        if (rules.line_ends) out += static_cast<char>(c);
        else blank(c);
        break;
      default:
        // Other control bytes below 0x20 become a blank; TAB was kept just above.
        if (c < 0x20) blank(c);
        else out += static_cast<char>(c);
    }
    ++i;
  }
}

/*
 * Checks that a text is a well-formed XML document with well-formed namespaces, and returns the
 * first fault as a message, or an empty string when there is none. xml_problem builds a checker
 * whose run first walks every byte to reject bad UTF-8 and characters XML forbids, then parses the
 * XML declaration, then reads markup and text in one pass with a forward cursor. Open elements sit
 * on a stack with the prefixes each declares, so closing tags are matched and prefixes resolved
 * against that stack. fail keeps only the first fault, and the main loop stops once one is set.
 * xmllint_problem runs the same text through xmllint on POSIX for comparison.
 */
#include "tests/support/xml_check.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "port/path.h"
#include "tests/support/test_support.h"

namespace testing_support {

namespace {

constexpr std::string_view xml_namespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view xmlns_namespace = "http://www.w3.org/2000/xmlns/";

bool legal_char(std::uint32_t c) {
  // Allows tab, LF, CR and the ranges up to U+D7FF, U+E000 to U+FFFD and U+10000 to U+10FFFF;
  // other control characters, surrogates, U+FFFE and U+FFFF fail.
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The character that starts at text[i] and its length in bytes; nothing for a sequence
// that is not UTF-8 (a stray byte, an overlong form, a surrogate, above U+10FFFF).
std::optional<std::pair<std::uint32_t, std::size_t>> decode(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return std::pair<std::uint32_t, std::size_t>{lead, 1};
  std::size_t n = 0;
  std::uint32_t c = 0, least = 0;
  // The lead byte sets the length and its payload bits; least is the smallest value that needs
  // that length, so overlong forms are caught below.
  if (lead >= 0xC0 && lead <= 0xDF) n = 2, c = lead & 0x1F, least = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3, c = lead & 0x0F, least = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF7) n = 4, c = lead & 0x07, least = 0x10000;
  else return std::nullopt;
  // A sequence cut off by the end of the text is rejected.
  if (text.size() - i < n) return std::nullopt;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  // C0 80 decodes to 0, below least 0x80, and fails as overlong; leads F5 to F7 yield values above
  // 0x10FFFF and fail.
  if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return std::nullopt;
  return std::pair<std::uint32_t, std::size_t>{c, n};
}

bool name_start_char(std::uint32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool name_char(std::uint32_t c) {
  // A name may continue with digits, '-', '.', U+00B7 and the combining ranges, none of which may
  // start it.
  return name_start_char(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Only the four XML white-space characters count; other control characters are not space.
bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct attribute {
  std::string name;
  std::string value;
};

// The document, read once from its start; `problem` names the first fault.
class checker {
 public:
  explicit checker(std::string_view text) : t_(text) {}

  std::string run() {
    // The whole text is checked first, so every later step may rely on valid UTF-8 and legal
    // characters.
    for (std::size_t i = 0; i < t_.size();) {
      const auto c = decode(t_, i);
      if (!c) return "invalid UTF-8 at byte " + std::to_string(i);
      if (!legal_char(c->first)) return "a character XML does not allow at byte " + std::to_string(i);
      i += c->second;
    }
    // The declaration must start at byte 0, so a byte-order mark or leading white space fails
    // here.
    if (t_.substr(0, 5) != "<?xml") return "no XML prolog";
    if (!declaration()) return problem_.empty() ? "a bad XML declaration" : problem_;
    int roots = 0;
    // Every branch that does not advance i_ sets a problem, which ends the loop.
    while (i_ < t_.size() && problem_.empty()) {
      if (t_[i_] == '<') {
        markup(roots);
      } else if (t_[i_] == '&') {
        // reference moves i_ past a valid reference; anything else after '&' is a fault.
        if (!reference(i_)) fail("a raw '&' in a text");
      } else {
        // White space is the only text allowed before the root element and after it.
        if (open_.empty() && !space(t_[i_])) fail("text outside the root element");
        else if (t_.substr(i_, 3) == "]]>") fail("]]> in a text");
        else ++i_;
      }
    }
    if (!problem_.empty()) return problem_;
    if (!open_.empty()) return "<" + open_.back().name + "> is never closed";
    // Only zero roots can reach here, since a second root already fails in start_tag.
    if (roots != 1) return "no root element";
    return "";
  }

 private:
  struct element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> prefixes;  // declared here
  };

  void fail(std::string why) {
    // Later faults are dropped, so the message names the first one found.
    if (problem_.empty()) problem_ = std::move(why);
  }
  bool at(std::string_view s) const { return t_.substr(i_, s.size()) == s; }
  void skip_space() {
    while (i_ < t_.size() && space(t_[i_])) ++i_;
  }

  // An XML name at `i_`; empty when none starts there.
  std::string name() {
    // When the first character cannot start a name, i_ stays where it was and the result is empty.
    const std::size_t from = i_;
    bool first = true;
    while (i_ < t_.size()) {
      const auto c = decode(t_, i_);
      if (!c || !(first ? name_start_char(c->first) : name_char(c->first))) break;
      i_ += c->second;
      first = false;
    }
    return std::string(t_.substr(from, i_ - from));
  }

  // A reference at `at` ('&'): a predefined entity or an allowed character; moves past it.
  bool reference(std::size_t& at) {
    for (std::string_view e : {"&amp;", "&lt;", "&gt;", "&apos;", "&quot;"}) {
      if (t_.substr(at, e.size()) == e) {
        at += e.size();
        return true;
      }
    }
    if (t_.substr(at, 2) != "&#") return false;
    std::size_t j = at + 2;
    const bool hex = j < t_.size() && t_[j] == 'x';
    if (hex) ++j;
    std::uint64_t value = 0;
    const std::size_t digits = j;
    // At most nine digits are read, which keeps value far from overflow; a longer run fails
    // because the tenth character is not ';'. Hex needs a lowercase 'x'.
    for (; j < t_.size() && j - digits < 9; ++j) {
      const char c = t_[j];
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0) break;
      value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
    }
    // Rejects "&#;" and "&#x;" (no digits), a missing ';', and values such as "&#0;" that name a
    // character XML forbids.
    if (j == digits || j >= t_.size() || t_[j] != ';' || value > 0x10FFFF || !legal_char(static_cast<std::uint32_t>(value)))
      return false;
    at = j + 1;
    return true;
  }

  // <?xml version="1.x" [encoding="UTF-8"] [standalone="yes|no"] ?>
  bool declaration() {
    // Starts right after "<?xml", which run has already checked.
    i_ = 5;
    const std::pair<std::string_view, bool> fields[] = {{"version", true}, {"encoding", false}, {"standalone", false}};
    for (const auto& [field, needed] : fields) {
      const std::size_t before = i_;
      skip_space();
      // Each field must be preceded by white space, and the fields must come in this order; an
      // absent optional field puts i_ back so its white space is read again for the next field.
      if (i_ == before || !at(field)) {
        if (needed) return false;
        i_ = before;
        continue;
      }
      i_ += field.size();
      skip_space();
      if (!at("=")) return false;
      ++i_;
      skip_space();
      if (i_ >= t_.size() || (t_[i_] != '"' && t_[i_] != '\'')) return false;
      // The value ends at the next occurrence of the same quote it opened with.
      const std::size_t close = t_.find(t_[i_], i_ + 1);
      if (close == std::string_view::npos) return false;
      std::string value(t_.substr(i_ + 1, close - i_ - 1));
      // Only the encoding's name is read in any case.
      if (field == "encoding")
        for (char& c : value) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      // A version passes when it starts with "1.", so "1.0" and "1.1" both do.
      if (field == "version" && value.rfind("1.", 0) != 0) return false;
      // After lowering, "UTF-8" and "utf-8" both pass; any other encoding sets its own message,
      // which run returns instead of the generic one.
      if (field == "encoding" && value != "utf-8") {
        fail("an encoding other than UTF-8");
        return false;
      }
      if (field == "standalone" && value != "yes" && value != "no") return false;
      i_ = close + 1;
    }
    skip_space();
    if (!at("?>")) return false;
    i_ += 2;
    return true;
  }

  void markup(int& roots) {
    // Order matters: comments and CDATA sections are tested before the general "<!" case, which
    // rejects any other declaration.
    if (at("<!--")) return comment();
    if (at("<?")) return instruction();
    if (at("<![CDATA[")) {
      const std::size_t end = t_.find("]]>", i_);
      // A CDATA section is allowed only inside an element.
      if (open_.empty() || end == std::string_view::npos) return fail("a bad CDATA section");
      i_ = end + 3;
      return;
    }
    if (at("<!")) return fail("a document type declaration or other markup declaration");
    if (at("</")) return end_tag();
    start_tag(roots);
  }

  void comment() {
    const std::size_t end = t_.find("--", i_ + 4);
    // The first "--" after the opening must be the end, so a comment holding "--" fails.
    if (end == std::string_view::npos || t_.substr(end, 3) != "-->") return fail("a bad comment");
    i_ = end + 3;
  }

  void instruction() {
    i_ += 2;
    std::string target = name();
    std::string lower = target;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const std::size_t end = t_.find("?>", i_);
    // Rejects a target spelt xml in any case, a missing "?>", and a target followed by anything
    // other than white space or the end.
    if (target.empty() || lower == "xml" || end == std::string_view::npos ||
        (end != i_ && !space(t_[i_])))
      return fail("a bad processing instruction");
    i_ = end + 2;
  }

  void end_tag() {
    i_ += 2;
    const std::string n = name();
    if (n.empty()) return fail("a tag without a name");
    skip_space();
    if (!at(">")) return fail("a bad closing tag </" + n);
    ++i_;
    // A closing tag must name the innermost open element exactly.
    if (open_.empty() || open_.back().name != n) return fail("</" + n + "> closes nothing open");
    open_.pop_back();
  }

  void start_tag(int& roots) {
    ++i_;
    const std::string n = name();
    if (n.empty()) return fail("a tag without a name");
    // Roots are counted only for tags opened with nothing open, so the second top-level start tag
    // fails.
    if (open_.empty() && ++roots > 1) return fail("a second root element <" + n + ">");
    std::vector<attribute> attributes;
    bool empty = false;
    for (;;) {
      const std::size_t before = i_;
      skip_space();
      if (at(">")) {
        ++i_;
        break;
      }
      if (at("/>")) {
        i_ += 2;
        empty = true;
        break;
      }
      const std::string a = name();
      // i_ == before catches an attribute that follows the tag name or the last value without
      // white space, as in <a b="1"c="2">.
      if (i_ == before || a.empty()) return fail("a bad attribute in <" + n);
      skip_space();
      if (!at("=")) return fail("a bad attribute in <" + n);
      ++i_;
      skip_space();
      if (i_ >= t_.size() || (t_[i_] != '"' && t_[i_] != '\'')) return fail("a bad attribute in <" + n);
      const char quote = t_[i_++];
      const std::size_t from = i_;
      while (i_ < t_.size() && t_[i_] != quote) {
        // Inside a value, '<' fails and each '&' must start a valid reference; every other
        // character passes.
        if (t_[i_] == '<') return fail("a raw character in an attribute of <" + n);
        if (t_[i_] != '&') ++i_;
        else if (!reference(i_)) return fail("a raw character in an attribute of <" + n);
      }
      // Moves past the closing quote, or fails when the text ended first.
      if (i_++ >= t_.size()) return fail("an unterminated attribute in <" + n);
      for (const attribute& other : attributes)
        if (other.name == a) return fail("the attribute " + a + " twice in <" + n + ">");
      // The value is kept as written, with references not expanded.
      attributes.push_back({a, std::string(t_.substr(from, i_ - 1 - from))});
    }
    element e{n, {}};
    // An empty-element tag is checked for namespaces too but is never pushed, so it needs no
    // closing tag.
    if (!namespaces(e, attributes)) return;
    if (!empty) open_.push_back(std::move(e));
  }

  // The namespace that `prefix` stands for in `e` (declared there or above); nothing when
  // it is undeclared.
  std::optional<std::string> resolve(const element& e, const std::string& prefix) const {
    // The xml prefix is bound without any declaration.
    if (prefix == "xml") return std::string(xml_namespace);
    for (const auto& [p, uri] : e.prefixes)
      if (p == prefix) return uri;
    // e is not yet on the stack, so its own declarations are searched first, then the open
    // elements from the innermost outward.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
      for (const auto& [p, uri] : it->prefixes)
        if (p == prefix) return uri;
    return std::nullopt;
  }

  // Splits a qualified name; false when it has more than one colon or an empty part.
  static bool split(const std::string& qname, std::string& prefix, std::string& local) {
    const std::size_t colon = qname.find(':');
    if (colon == std::string::npos) {
      prefix.clear();
      local = qname;
      return true;
    }
    prefix = qname.substr(0, colon);
    local = qname.substr(colon + 1);
    // "a:b:c", ":a" and "a:" fail; a name without a colon has an empty prefix.
    return !prefix.empty() && !local.empty() && local.find(':') == std::string::npos;
  }

  bool namespaces(element& e, const std::vector<attribute>& attributes) {
    for (const attribute& a : attributes) {
      std::string prefix, local;
      if (!split(a.name, prefix, local)) {
        fail("an invalid name " + a.name + " in <" + e.name + ">");
        return false;
      }
      // This pass gathers only xmlns:prefix bindings; the default-namespace declaration and all
      // other attributes are skipped.
      if (a.name == "xmlns" || prefix != "xmlns") continue;
      const bool binds_xml = a.value == xml_namespace;
      // Rejects declaring the xmlns prefix, binding xml to anything but its namespace or that
      // namespace to another prefix, binding the xmlns namespace, and an empty value.
      if (local == "xmlns" || (local == "xml") != binds_xml || a.value == xmlns_namespace || a.value.empty()) {
        fail("a forbidden namespace declaration " + a.name + " in <" + e.name + ">");
        return false;
      }
      e.prefixes.emplace_back(local, a.value);
    }
    std::string prefix, local;
    if (!split(e.name, prefix, local)) {
      fail("an invalid name <" + e.name + ">");
      return false;
    }
    // Because declarations were gathered first, an element may use a prefix it declares itself.
    if (prefix == "xmlns" || (!prefix.empty() && !resolve(e, prefix))) {
      fail("an undeclared prefix in <" + e.name + ">");
      return false;
    }
    std::vector<std::pair<std::string, std::string>> expanded;
    for (const attribute& a : attributes) {
      split(a.name, prefix, local);
      // Unprefixed attributes and namespace declarations take no part in the expanded-name check.
      if (prefix.empty() || prefix == "xmlns") continue;
      const std::optional<std::string> uri = resolve(e, prefix);
      if (!uri) {
        fail("an undeclared prefix in " + a.name + " of <" + e.name + ">");
        return false;
      }
      for (const auto& other : expanded) {
        // Attributes with different prefixes clash when both prefixes are bound to one namespace
        // and the local names match, as a:x and b:x with a and b bound to the same URI.
        if (other.first == *uri && other.second == local) {
          fail("the attribute " + a.name + " twice in <" + e.name + ">");
          return false;
        }
      }
      expanded.emplace_back(*uri, local);
    }
    return true;
  }

  // A view of the caller's text, which must outlive the checker; xml_problem keeps it alive across
  // the single run.
  std::string_view t_;
  std::size_t i_ = 0;
  // Open elements, innermost last, each with the prefixes it declared.
  std::vector<element> open_;
  std::string problem_;
};

}  // namespace

// An empty string means the text passed every check.
std::string xml_problem(const std::string& text) { return checker(text).run(); }

std::optional<std::string> xmllint_problem(const std::string& text) {
  // On Windows no comparison is made and nothing is returned.
  if (port::platform_name_rules == port::name_rules::windows) return std::nullopt;
  scratch_dir dir;
  write_file(dir.file("document.xml"), text);
  const run_result r = run_program({"/usr/bin/xmllint", "--noout", dir.file("document.xml")});
  // An empty string means xmllint accepted the text without output; otherwise its exit code and
  // output form the message.
  if (r.exit_code == 0 && r.console.empty()) return std::string();
  return "xmllint " + std::to_string(r.exit_code) + ": " + r.console;
}

}  // namespace testing_support

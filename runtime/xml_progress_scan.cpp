/*
 * Checks, as bytes arrive in chunks, that a progress log is XML of the shape it expects, with
 * ql_progress as its only root, and records where and how it ends. take feeds the bytes: where the
 * state allows, plain_run, run_of, plain_tag and line_end consume runs that only move the
 * position; every other byte is decoded from UTF-8 and handed to character, which dispatches on
 * state_ to the handler of that state. Both paths keep the same position, line and bracket fields,
 * the stack of open names and buffer_ alike. result may be asked between chunks.
 */
#include "runtime/xml_progress_scan.h"

#include <algorithm>
#include <array>

#include "port/code_page.h"
#include "runtime/plain_bytes.h"
#include "runtime/xml_text.h"

namespace {

// start_tag_named accepts only this name for the root element.
constexpr std::string_view root_name = "ql_progress";
constexpr std::string_view declaration_start = "<?xml";

constexpr bool blank(std::uint32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// XML's NameStartChar, without the colon.
constexpr bool name_start_char(std::uint32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// XML's NameChar, without the colon.
constexpr bool name_char(std::uint32_t c) {
  return name_start_char(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// The whole declaration, from "<?xml" to "?>": its pseudo-attributes in their order, the
// version needed, each value quoted.
bool declaration_ok(std::string_view d) {
  // Parsing starts after "<?xml"; declaration_char has already checked that start and the blank
  // after it.
  std::size_t i = declaration_start.size();
  auto blanks = [&]() {
    const std::size_t from = i;
    while (i < d.size() && blank(static_cast<unsigned char>(d[i]))) ++i;
    return i > from;
  };
  // The fields are tried in this fixed order; a missing optional one resets i to before the blanks
  // just skipped, so that version="1.0" standalone='no' passes without an encoding.
  const struct {
    std::string_view name;
    bool needed;
    bool (*valid)(std::string_view);
  } fields[] = {
      {"version", true, [](std::string_view v) { return v == "1.0"; }},
      {"encoding", false, [](std::string_view v) { return lower_ascii(v) == "utf-8"; }},
      {"standalone", false, [](std::string_view v) { return v == "yes" || v == "no"; }},
  };
  for (const auto& f : fields) {
    const std::size_t before = i;
    if (!blanks() || d.substr(i, f.name.size()) != f.name) {
      if (f.needed) return false;
      i = before;
      continue;
    }
    i += f.name.size();
    blanks();
    if (i >= d.size() || d[i] != '=') return false;
    ++i;
    blanks();
    if (i >= d.size() || (d[i] != '"' && d[i] != '\'')) return false;
    const std::size_t close = d.find(d[i], i + 1);
    if (close == std::string_view::npos || !f.valid(d.substr(i + 1, close - i - 1))) return false;
    i = close + 1;
  }
  blanks();
  // Only blanks and "?>" may follow, so an unknown or misordered pseudo-attribute fails here.
  return d.substr(i) == "?>";
}

// For each byte, the states in which a run of such bytes changes nothing but the place
// (`progress_scan::byte_kind`): printable ASCII and the blanks in a text, and but LF in a
// value, less what ends them or starts markup, and the ASCII letters of a name.
constexpr auto byte_kinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  const auto text = static_cast<std::uint8_t>(progress_scan::byte_kind::text);
  const auto value = static_cast<std::uint8_t>(progress_scan::byte_kind::value);
  const auto name = static_cast<std::uint8_t>(progress_scan::byte_kind::name);
  // Bits combine per byte: '<' and '&' lose both text and value, ']' and '>' only text, the quotes
  // only value, and LF has text only, so a run inside a value stops at a line end.
  for (int b = 0x20; b < 0x80; ++b) kinds[b] = text | value;
  kinds['\t'] = kinds['\r'] = text | value;
  kinds['\n'] = text;
  for (const char c : std::string_view("<&]>")) kinds[static_cast<unsigned char>(c)] &= ~text;
  for (const char c : std::string_view("<&\"'")) kinds[static_cast<unsigned char>(c)] &= ~value;
  // Adds every ASCII byte that name_char allows: letters, digits, '-', '.' and '_'.
  for (int b = 0; b < 0x80; ++b)
    if (name_char(static_cast<std::uint32_t>(b))) kinds[b] |= name;
  return kinds;
}();

}  // namespace

bool progress_scan::take(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    // Once document_ is false, no further byte is taken.
    if (!document_) return false;
    // The fast path is tried only between characters, never inside a UTF-8 sequence.
    if (pending_length_ == 0) {
      if (const std::size_t n = plain_run(bytes.substr(i)); n > 0) {
        i += n;
        continue;
      }
    }
    const char byte = bytes[i++];
    const unsigned char b = static_cast<unsigned char>(byte);
    ++size_;
    last_byte_ = byte;
    if (pending_length_ == 0) {
      // char_begin_ is the offset of the character's first byte; misc_or_text and in_tag save it
      // as the place of a '<' or '/'.
      char_begin_ = size_ - 1;
      if (b < 0x80) {
        if (!character(b)) return false;
        continue;
      }
      // The first byte of a sequence: the rest follows (a stray byte fails at once).
      pending_.assign(1, byte);
      // The lead byte gives the length: 0xE4 gives 3, 0xC3 gives 2, and a continuation byte from
      // 0x80 to 0xBF gives 1 and fails.
      pending_length_ = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      if (pending_length_ == 1) return fail();
      continue;
    }
    pending_ += byte;
    if (pending_.size() < pending_length_) continue;
    // Well-formed UTF-8 only: no overlong form, no surrogate, nothing above U+10FFFF.
    if (port::utf8_sequence_length(pending_, 0) != pending_length_) return fail();
    // For 0xE2 0x82 0xAC: 0xE2 & 0x0F is 2, then (2 << 6) | 2 is 0x82, then (0x82 << 6) | 0x2C is
    // 0x20AC.
    const unsigned lead_bits = pending_length_ == 2 ? 0x1F : pending_length_ == 3 ? 0x0F : 0x07;
    std::uint32_t c = static_cast<unsigned char>(pending_[0]) & lead_bits;
    for (std::size_t k = 1; k < pending_length_; ++k) c = (c << 6) | (static_cast<unsigned char>(pending_[k]) & 0x3F);
    pending_length_ = 0;
    if (!character(c)) return false;
  }
  return document_;
}

// Returns how many leading bytes were taken without the general path; 0 sends the next byte to
// character, as in every state not listed.
std::size_t progress_scan::plain_run(std::string_view bytes) {
  switch (state_) {
    case at::text: {
      // Texts and the plain tags between them, until a byte changes more.
      std::size_t taken = 0;
      for (std::size_t n = 1; n > 0 && taken < bytes.size(); taken += n) {
        const std::string_view rest = bytes.substr(taken);
        n = rest[0] == '<' ? plain_tag(rest) : rest[0] == '\n' ? line_end() : run_of(byte_kind::text, rest);
      }
      return taken;
    }
    case at::value: return run_of(byte_kind::value, bytes);
    case at::start_name:
    case at::attribute_name: return run_of(byte_kind::name, bytes);
    case at::end_name:
    case at::pi_target:
      // A name's first letter is no digit, '-' or '.'.
      if (buffer_.empty() && !name_start_char(static_cast<unsigned char>(bytes[0]))) return 0;
      return run_of(byte_kind::name, bytes);
    default: return 0;
  }
}

// Takes the longest run whose byte_kinds entries hold the bit of `kind`, then does at once what
// character would do for it: name bytes go to buffer_, and the line fields and size_ move to the
// run's end.
std::size_t progress_scan::run_of(byte_kind kind, std::string_view bytes) {
  // What the general path would do with each byte is done once for the run.
  const auto mask = static_cast<std::uint8_t>(kind);
  std::size_t n = 0;
  std::size_t line_end = std::string_view::npos;  // the run's last LF
  for (;; ++n) {
    // Blocks of bytes that are plain for sure, then one byte that may be.
    if (kind == byte_kind::text) n = plain_blocks<'<', '&', ']', '>'>(bytes, n);
    else if (kind == byte_kind::value) n = plain_blocks<'<', '&', '"', '\''>(bytes, n);
    if (n >= bytes.size() || (byte_kinds[static_cast<unsigned char>(bytes[n])] & mask) == 0) break;
    if (bytes[n] == '\n') line_end = n;
  }
  // A name too long is left to the general path, which fails it.
  if (n == 0 || (kind == byte_kind::name && buffer_.size() + n > max_name)) return 0;
  std::string_view run = bytes.substr(0, n);
  if (kind == byte_kind::name) {
    buffer_.append(run);
    if (root_done_) blank_after_root_ = false;  // an instruction's target after the root
  } else if (kind == byte_kind::text) {
    // A text run holds no ']', so no bracket is pending after it.
    brackets_ = 0;
  }
  if (line_end != std::string_view::npos) {
    // line_begin_ becomes the offset after the run's last LF: with size_ 100 and a run "ab\ncd",
    // line_end is 2 and line_begin_ is 103.
    line_begin_ = size_ + line_end + 1;
    line_blank_ = true;
    run.remove_prefix(line_end + 1);
  }
  size_ += n;
  last_byte_ = bytes[n - 1];
  // The line stays blank only when nothing after the last LF, or in the whole run of a line
  // already blank, is other than a blank.
  if (line_blank_) line_blank_ = run.find_first_not_of(" \t\r") == std::string_view::npos;
  return n;
}

std::size_t progress_scan::line_end() {
  brackets_ = 0;
  last_byte_ = '\n';
  line_begin_ = ++size_;
  line_blank_ = true;
  return 1;
}

// Takes a whole start tag "<name>" of an ASCII name without attributes, or the end tag of the
// innermost element below the root; anything else, or a tag not wholly in this chunk, returns 0
// for the general path.
std::size_t progress_scan::plain_tag(std::string_view bytes) {
  const bool end_tag = bytes.size() > 1 && bytes[1] == '/';
  std::size_t n = 0;  // where the name ends
  if (end_tag) {
    // The end of the element open, which is not the root: its name and '>'.
    if (open_.size() < 2) return 0;
    const std::string& name = open_.back();
    n = 2 + name.size();
    if (n >= bytes.size() || bytes[n] != '>' || bytes.substr(2, name.size()) != name) return 0;
  } else {
    // A start tag of an ASCII name without attributes.
    const auto name_byte = static_cast<std::uint8_t>(byte_kind::name);
    n = 1;
    if (n >= bytes.size() || !name_start_char(static_cast<unsigned char>(bytes[n]))) return 0;
    while (n < bytes.size() && (byte_kinds[static_cast<unsigned char>(bytes[n])] & name_byte) != 0) ++n;
    // For "<step>", n stops at 5 on '>', the name has 4 bytes and 6 bytes are taken; depth and
    // name length keep the limits of start_tag_named and name_piece.
    if (n >= bytes.size() || bytes[n] != '>' || open_.size() >= max_depth || n - 1 > max_name) return 0;
  }
  // What '<' does in a text.
  lt_at_ = size_;
  lt_line_ = line_begin_;
  lt_line_blank_ = line_blank_;
  brackets_ = 0;
  // The element begins, or ends.
  if (end_tag) {
    open_.pop_back();
  } else {
    open_.emplace_back(bytes.substr(1, n - 1));
    attributes_.clear();
  }
  in_start_tag_ = false;
  size_ += n + 1;
  last_byte_ = '>';
  line_blank_ = false;
  return n + 1;
}

// Reads the state without changing it, so it may be called between chunks.
progress_scan_result progress_scan::result() const {
  progress_scan_result r;
  r.document = document_;
  r.size = size_;
  r.ends_with_line_end = last_byte_ == '\n';
  r.end = progress_end::cut;
  // A failed document, or one stopped inside a UTF-8 sequence, stays cut.
  if (!document_ || pending_length_ != 0) return r;
  switch (state_) {
    // No byte at all is empty; a declaration begun but not closed is cut.
    case at::declaration: r.end = size_ == 0 ? progress_end::empty : progress_end::cut; break;
    case at::misc: r.end = root_done_ ? progress_end::finished : progress_end::prolog; break;
    // Inside the root's content or a start tag the document is open, with the names of the open
    // elements from the root down.
    case at::text:
    case at::tag:
    case at::after_value:
      r.end = progress_end::open;
      r.open = open_;
      r.in_start_tag = in_start_tag_;
      break;
    default: break;
  }
  if (r.end == progress_end::finished) {
    r.root_end_begin = root_end_begin_;
    r.root_end_end = root_end_end_;
    r.empty_root = empty_root_;
    r.root_end_line = root_end_line_;
    r.blanks_before_root_end = root_end_blank_before_;
    r.blanks_after_root_end = blank_after_root_;
  }
  return r;
}

bool progress_scan::character(std::uint32_t c) {
  if (!is_xml_char(c)) return fail();
  // Any character after the root other than a blank clears the flag, even one inside a comment or
  // instruction.
  if (root_done_ && !blank(c)) blank_after_root_ = false;
  bool ok = false;
  switch (state_) {
    case at::declaration: ok = declaration_char(c); break;
    case at::misc:
    case at::text: ok = misc_or_text(c); break;
    case at::lt: ok = after_lt(c); break;
    case at::bang:
    case at::comment_open:
    case at::comment:
    case at::comment_dash:
    case at::comment_dashes:
    case at::cdata_open:
    case at::cdata:
    case at::cdata_bracket:
    case at::cdata_brackets:
    case at::pi_target:
    case at::pi_body:
    case at::pi_question: ok = markup(c); break;
    case at::reference: ok = reference_char(c); break;
    default: ok = in_tag(c); break;
  }
  // Line tracking follows the dispatch; size_ already counts the LF, so line_begin_ is the offset
  // just after it.
  if (c == '\n') {
    line_begin_ = size_;
    line_blank_ = true;
  } else if (!blank(c)) {
    line_blank_ = false;
  }
  return ok;
}

bool progress_scan::declaration_char(std::uint32_t c) {
  if (c >= 0x80) return fail();
  buffer_ += static_cast<char>(c);
  const std::size_t n = buffer_.size();
  // "<?xml" and a blank, at the file's first byte.
  if (n <= declaration_start.size()) return buffer_.back() == declaration_start[n - 1] || fail();
  if (n == declaration_start.size() + 1) return blank(c) || fail();
  if (n > max_declaration) return fail();
  if (quote_ != 0) {
    if (c == static_cast<unsigned char>(quote_)) quote_ = 0;
    return true;
  }
  if (c == '"' || c == '\'') {
    quote_ = static_cast<char>(c);
  } else if (c == '>' && buffer_[n - 2] == '?') {
    if (!declaration_ok(buffer_)) return fail();
    buffer_.clear();
    state_ = at::misc;
  }
  return true;
}

bool progress_scan::misc_or_text(std::uint32_t c) {
  if (c == '<') {
    // The '<', the start of its line and whether that line was blank so far are saved;
    // element_ended reports them when this '<' begins the root's end tag.
    lt_at_ = char_begin_;
    lt_line_ = line_begin_;
    lt_line_blank_ = line_blank_;
    brackets_ = 0;
    state_ = at::lt;
    return true;
  }
  if (state_ == at::misc) return blank(c) || fail();  // no text outside the root
  if (c == '&') {
    buffer_.assign(1, '&');
    after_reference_ = at::text;
    state_ = at::reference;
    brackets_ = 0;
    return true;
  }
  if (c == '>' && brackets_ >= 2) return fail();  // "]]>" in a text
  // brackets_ counts trailing ']' up to 2: "a]]>" fails at '>', while "]x]>" passes, since 'x'
  // resets the count.
  brackets_ = c == ']' ? std::min(brackets_ + 1, 2) : 0;
  return true;
}

bool progress_scan::after_lt(std::uint32_t c) {
  if (c == '?') {
    buffer_.clear();
    state_ = at::pi_target;
    return true;
  }
  if (c == '!') {
    state_ = at::bang;
    return true;
  }
  if (c == '/') {
    if (open_.empty()) return fail();
    buffer_.clear();
    state_ = at::end_name;
    return true;
  }
  if (open_.empty() && root_done_) return fail();  // a second root
  buffer_.clear();
  if (!name_piece(c, buffer_, true)) return fail();
  state_ = at::start_name;
  return true;
}

bool progress_scan::markup(std::uint32_t c) {
  static constexpr std::string_view cdata_rest = "CDATA[";
  switch (state_) {
    case at::bang:
      if (c == '-') {
        state_ = at::comment_open;
        return true;
      }
      // A CDATA section may stand only inside an element; in the prolog or after the root "<!["
      // fails.
      if (c == '[' && !open_.empty()) {
        cdata_matched_ = 0;
        state_ = at::cdata_open;
        return true;
      }
      return fail();  // a document type declaration, or other markup no progress document holds
    case at::comment_open:
      if (c != '-') return fail();
      state_ = at::comment;
      return true;
    case at::comment:
      if (c == '-') state_ = at::comment_dash;
      return true;
    case at::comment_dash:
      state_ = c == '-' ? at::comment_dashes : at::comment;
      return true;
    case at::comment_dashes:
      if (c != '>') return fail();  // "--" inside a comment
      back_to_content();
      return true;
    case at::cdata_open:
      if (c != static_cast<unsigned char>(cdata_rest[cdata_matched_])) return fail();
      if (++cdata_matched_ == cdata_rest.size()) state_ = at::cdata;
      return true;
    case at::cdata:
      if (c == ']') state_ = at::cdata_bracket;
      return true;
    case at::cdata_bracket:
      state_ = c == ']' ? at::cdata_brackets : at::cdata;
      return true;
    case at::cdata_brackets:
      if (c == '>') state_ = at::text;
      else if (c != ']') state_ = at::cdata;
      return true;
    case at::pi_target:
      if (name_piece(c, buffer_, buffer_.empty())) return true;
      // A target ends at a blank or '?', must not be empty and must not be "xml" in any case.
      if (!document_ || buffer_.empty() || (!blank(c) && c != '?') || lower_ascii(buffer_) == "xml") return fail();
      state_ = c == '?' ? at::pi_question : at::pi_body;
      return true;
    case at::pi_body:
      if (c == '?') state_ = at::pi_question;
      return true;
    case at::pi_question:
      if (c == '>') back_to_content();
      else if (c != '?') state_ = at::pi_body;
      return true;
    default: return fail();
  }
}

bool progress_scan::in_tag(std::uint32_t c) {
  switch (state_) {
    case at::start_name:
      if (name_piece(c, buffer_, false)) return true;
      if (!document_ || (!blank(c) && c != '>' && c != '/') || !start_tag_named()) return fail();
      state_ = at::tag;
      // The same character is handled again in the tag state, so a '>' or '/' right after the name
      // acts at once.
      return blank(c) || in_tag(c);
    case at::tag:
    case at::after_value:
      if (c == '>') {
        in_start_tag_ = false;
        state_ = at::text;
        return true;
      }
      if (c == '/') {
        slash_at_ = char_begin_;
        state_ = at::slash;
        return true;
      }
      if (blank(c)) {
        state_ = at::tag;
        return true;
      }
      // Attributes stand apart by blanks.
      buffer_.clear();
      // After a value a blank must come before the next attribute: a="1"b="2" fails at b.
      if (state_ == at::after_value || !name_piece(c, buffer_, true)) return fail();
      state_ = at::attribute_name;
      return true;
    case at::attribute_name:
      if (name_piece(c, buffer_, false)) return true;
      if (!document_ || (!blank(c) && c != '=') || !attribute_named()) return fail();
      state_ = c == '=' ? at::after_equals : at::before_equals;
      return true;
    case at::before_equals:
      if (c == '=') state_ = at::after_equals;
      return c == '=' || blank(c) || fail();
    case at::after_equals:
      if (c == '"' || c == '\'') {
        quote_ = static_cast<char>(c);
        state_ = at::value;
        return true;
      }
      return blank(c) || fail();
    case at::value:
      if (c == static_cast<unsigned char>(quote_)) {
        state_ = at::after_value;
      } else if (c == '<') {
        return fail();
      } else if (c == '&') {
        buffer_.assign(1, '&');
        after_reference_ = at::value;
        state_ = at::reference;
      }
      return true;
    case at::slash:
      if (c != '>') return fail();
      return element_ended(true);
    case at::end_name:
      if (name_piece(c, buffer_, buffer_.empty())) return true;
      if (!document_ || buffer_ != open_.back() || (!blank(c) && c != '>')) return fail();
      state_ = at::after_end_name;
      return c != '>' || element_ended(false);
    case at::after_end_name:
      if (c == '>') return element_ended(false);
      return blank(c) || fail();
    default: return fail();
  }
}

// Adds c to `name` if the name rules allow it there; a character above 0x7F is copied from
// pending_, which still holds its UTF-8 bytes after take decodes it.
bool progress_scan::name_piece(std::uint32_t c, std::string& name, bool first) {
  if (!(first ? name_start_char(c) : name_char(c))) return false;
  // The character's own bytes.
  if (c < 0x80) name += static_cast<char>(c);
  else name += pending_;
  if (name.size() > max_name) return fail();
  return true;
}

bool progress_scan::start_tag_named() {
  // The root is ql_progress, and there is one.
  if (open_.empty() && (root_done_ || buffer_ != root_name)) return fail();
  if (open_.size() >= max_depth) return fail();
  open_.push_back(buffer_);
  attributes_.clear();
  in_start_tag_ = true;
  return true;
}

bool progress_scan::attribute_named() {
  // A repeated attribute name, an xmlns attribute or one past max_attributes fails the document.
  if (buffer_ == "xmlns" || attributes_.size() >= max_attributes ||
      std::find(attributes_.begin(), attributes_.end(), buffer_) != attributes_.end())
    return fail();
  attributes_.push_back(buffer_);
  return true;
}

// When the stack empties, the root has ended: its begin is the slash of "/>" or the '<' saved by
// misc_or_text, and its line and whether only blanks preceded it there are kept for result.
bool progress_scan::element_ended(bool empty_element) {
  open_.pop_back();
  in_start_tag_ = false;
  if (open_.empty()) {
    root_done_ = true;
    empty_root_ = empty_element;
    root_end_begin_ = empty_element ? slash_at_ : lt_at_;
    root_end_end_ = empty_element ? slash_at_ + 1 : size_;
    root_end_line_ = lt_line_;
    root_end_blank_before_ = lt_line_blank_;
  }
  back_to_content();
  return true;
}

// Collects a reference from '&' to ';' in ASCII; the whole text must be one reference by
// xml_reference_length, and the state then returns to the text or value it interrupted.
bool progress_scan::reference_char(std::uint32_t c) {
  if (c >= 0x80 || buffer_.size() >= max_reference) return fail();
  buffer_ += static_cast<char>(c);
  if (c != ';') return true;
  if (xml_reference_length(buffer_, 0) != buffer_.size()) return fail();
  state_ = after_reference_;
  return true;
}

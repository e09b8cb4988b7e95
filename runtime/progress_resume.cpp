#include "runtime/progress_resume.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "port/files.h"

namespace {

constexpr std::string_view root_name = "ql_progress";
// Bounds of what a progress document holds; a file beyond them is no such document.
constexpr std::size_t max_depth = 16;
constexpr std::size_t max_name = 64;

enum class at {
  prolog,      ///< before the root: blanks and the XML declaration
  text,        ///< element content
  open_angle,  ///< just after '<'
  start_name,  ///< a start tag's name
  start_tag,   ///< inside a start tag, between attributes
  attr_value,  ///< inside a quoted attribute value
  empty_end,   ///< after '/' in a start tag
  end_name,    ///< an end tag's name
  end_rest,    ///< after an end tag's name
  decl,        ///< inside "<? ... ?>"
  epilog,      ///< after the root's end tag: blanks only
};

// Where a line of the file ended: the place the file may be cut and closed.
struct line_end {
  std::uint64_t offset = 0;        ///< the byte after the line end
  at state = at::prolog;
  std::vector<std::string> open;  ///< the open elements, the root first
  bool in_start_tag = false;       ///< a start tag is open (its attributes are complete)
};

// Reads a progress document byte by byte, with bounded memory, and remembers the last
// line end at which it could be closed.
class scanner {
 public:
  /// False when the bytes are no progress document.
  bool take(char c) {
    ++offset_;
    switch (state_) {
      case at::prolog:
        if (c == '<') state_ = at::open_angle;
        else if (!blank(c)) return false;
        break;
      case at::epilog:
        // Blanks only: a second root, or anything else after the first, is no document.
        if (!blank(c)) return false;
        break;
      case at::text:
        if (c == '<') {
          tag_start_ = offset_ - 1;
          byte_before_tag_ = last_;
          state_ = at::open_angle;
        }
        break;
      case at::open_angle:
        if (c == '?' && open_.empty() && !root_seen_) state_ = at::decl;
        else if (c == '/') { name_.clear(); state_ = at::end_name; }
        else if (name_char(c)) { name_.assign(1, c); state_ = at::start_name; }
        else return false;
        break;
      case at::decl:
        if (c == '>' && last_ == '?') state_ = at::prolog;
        break;
      case at::start_name:
        if (name_char(c)) {
          if (name_.size() >= max_name) return false;
          name_ += c;
        } else if (blank(c)) {
          if (!open_element()) return false;
          state_ = at::start_tag;
        } else if (c == '>' || c == '/') {
          if (!open_element()) return false;
          state_ = at::start_tag;
          return take_in_start_tag(c);
        } else {
          return false;
        }
        break;
      case at::start_tag: return take_in_start_tag(c);
      case at::attr_value:
        if (c == quote_) state_ = at::start_tag;
        else if (c == '<') return false;
        break;
      case at::empty_end:
        if (c != '>') return false;
        open_.pop_back();
        state_ = open_.empty() ? at::epilog : at::text;
        break;
      case at::end_name:
        if (name_char(c)) {
          if (name_.size() >= max_name) return false;
          name_ += c;
        } else if (blank(c) || c == '>') {
          if (open_.empty() || open_.back() != name_) return false;
          state_ = at::end_rest;
          if (c == '>') close_element();
        } else {
          return false;
        }
        break;
      case at::end_rest:
        if (c == '>') close_element();
        else if (!blank(c)) return false;
        break;
    }
    last_ = c;
    if (c == '\n') note_line_end();
    return true;
  }

  /// The last line end at which the file can be closed; nothing when none was seen.
  const std::optional<line_end>& last_line_end() const { return line_end_; }
  /// Where the root's end tag began, once it was read.
  std::optional<std::uint64_t> root_end() const { return root_end_; }
  /// True once the root's start tag was read.
  bool root_seen() const { return root_seen_; }
  /// The byte before the root's end tag.
  char before_root_end() const { return before_root_end_; }

 private:
  static bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  static bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':';
  }

  bool open_element() {
    if (open_.empty() && (root_seen_ || name_ != root_name)) return false;
    if (open_.size() >= max_depth) return false;
    root_seen_ = true;
    open_.push_back(name_);
    return true;
  }

  void close_element() {
    open_.pop_back();
    if (open_.empty()) {
      root_end_ = tag_start_;
      before_root_end_ = byte_before_tag_;
      state_ = at::epilog;
    } else {
      state_ = at::text;
    }
  }

  bool take_in_start_tag(char c) {
    if (c == '>') state_ = at::text;
    else if (c == '/') state_ = at::empty_end;
    else if (c == '"' || c == '\'') { quote_ = c; state_ = at::attr_value; }
    else if (c == '<') return false;
    last_ = c;
    if (c == '\n') note_line_end();
    return true;
  }

  void note_line_end() {
    // Only where no name, value or declaration is cut can the file be closed.
    if (state_ != at::text && state_ != at::start_tag && state_ != at::prolog && state_ != at::epilog) return;
    line_end_ = line_end{offset_, state_, open_, state_ == at::start_tag};
  }

  at state_ = at::prolog;
  std::uint64_t offset_ = 0;
  std::uint64_t tag_start_ = 0;
  std::vector<std::string> open_;
  std::string name_;
  char quote_ = '"';
  char last_ = '\n';
  char byte_before_tag_ = '\n';
  char before_root_end_ = '\n';
  bool root_seen_ = false;
  std::optional<line_end> line_end_;
  std::optional<std::uint64_t> root_end_;
};

// The result of reading the file: false when it is no progress document.
bool scan(const std::string& path, scanner& s, std::uint64_t& size) {
  port::unique_file in(port::open_file(path, "rb"));
  if (!in) return false;
  std::array<char, 65536> buf;
  size = 0;
  for (std::size_t got; (got = std::fread(buf.data(), 1, buf.size(), in.get())) > 0;) {
    for (std::size_t i = 0; i < got; ++i)
      if (!s.take(buf[i])) return false;
    size += got;
  }
  return !std::ferror(in.get());
}

// The first free name beside `path` for the unfinished file.
std::optional<std::string> aside_name(const std::string& path, const std::function<bool(const std::string&)>& may_take) {
  for (int n = 1; n <= 99; ++n) {
    std::string name = path + "_unfinished" + (n == 1 ? std::string() : std::to_string(n));
    if (!port::path_exists(name) && !port::is_symbolic_link(name) && may_take(name)) return name;
  }
  return std::nullopt;
}

}  // namespace

resumed_progress resume_xml_progress(const std::string& path, const std::function<bool(const std::string&)>& may_take) {
  resumed_progress r;
  if (!port::regular_file_size(path)) return r;
  scanner s;
  std::uint64_t size = 0;
  if (scan(path, s, size)) {
    if (const std::optional<std::uint64_t> end = s.root_end()) {
      // A finished document: its closing tag goes, its line end stays.
      if (!port::truncate_file(path, *end)) return r;
      if (s.before_root_end() != '\n') r.repair.push_back('\n');
      return r;
    }
    const std::optional<line_end>& cut = s.last_line_end();
    if (!s.root_seen() && (!cut || cut->state == at::prolog)) {
      // Nothing but blanks and the declaration: the document begins here.
      const std::uint64_t keep = cut ? cut->offset : 0;
      if (keep < size && !port::truncate_file(path, keep)) return r;
      r.unfinished = keep < size;
      if (keep == 0) r.begin_anew = true;
      else r.repair.append("<ql_progress>\n");
      return r;
    }
    if (cut && !cut->open.empty()) {
      // Killed while writing: the unfinished line goes, and what the complete lines left
      // open is closed, all but the root, which this run closes.
      if (cut->offset < size && !port::truncate_file(path, cut->offset)) return r;
      r.unfinished = cut->offset < size || cut->in_start_tag || cut->open.size() > 1;
      // A start tag whose attributes are complete ends there: the root's as a start tag,
      // any other as an empty element.
      const bool root_tag = cut->open.size() == 1;
      if (cut->in_start_tag) r.repair.append(root_tag ? ">\n" : "/>\n");
      const std::size_t still_open = cut->open.size() - (cut->in_start_tag && !root_tag ? 1 : 0);
      for (std::size_t i = still_open; i-- > 1;) r.repair.append("</").append(cut->open[i]).append(">\n");
      return r;
    }
  }
  // No progress document that can be closed: it goes aside and a new one begins.
  const std::optional<std::string> aside = aside_name(path, may_take);
  if (!aside || !port::rename_file(path, *aside)) return r;
  r.begin_anew = true;
  r.moved_to = *aside;
  return r;
}

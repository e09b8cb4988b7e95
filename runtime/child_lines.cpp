#include "runtime/child_lines.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "port/code_page.h"
#include "port/files.h"
#include "runtime/xml_text.h"

namespace {

constexpr std::string_view document_closing_tag = "</ql_progress>";
constexpr std::string_view blanks = " \t\r\n";

// `line` (with its line end, when it has one) without the document's closing tags that
// end it, blanks aside; its line end stays. A line left blank by that goes altogether. A
// tag inside the line, before other text, is the line's text and stays.
std::string_view without_closing_tags(std::string_view line, std::string& scratch) {
  std::size_t end = line.find_last_not_of(blanks) + 1;  // 0 for a blank line
  std::size_t cut = std::string_view::npos;
  while (end >= document_closing_tag.size() &&
         line.substr(end - document_closing_tag.size(), document_closing_tag.size()) == document_closing_tag) {
    cut = end - document_closing_tag.size();
    end = line.find_last_not_of(blanks, cut == 0 ? 0 : cut - 1);
    end = (end == std::string_view::npos || cut == 0) ? 0 : end + 1;
  }
  if (cut == std::string_view::npos) return line;
  const std::string_view kept = line.substr(0, cut);
  if (kept.find_first_not_of(blanks) == std::string_view::npos) return std::string_view();
  scratch.assign(kept);
  if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") scratch += "\r\n";
  else if (!line.empty() && line.back() == '\n') scratch += '\n';
  return scratch;
}

// True when every byte of `text` is printable ASCII, TAB, CR or LF: a text that XML takes
// as it is, in every encoding.
bool plain_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\r' || b == '\n';
  });
}

// `line` as the hand-over keeps it: without its closing tags, UTF-8 (a line that is not
// is taken in the narrow encoding, as lines of other files are), its markup kept and
// every character that XML does not allow written as a blank, each said on the console.
std::string_view kept_line(std::string_view line, std::string& scratch, std::string& converted) {
  const std::string_view text = without_closing_tags(line, scratch);
  if (plain_ascii(text)) return text;
  const std::string utf8 = port::to_utf8(text, port::text_encoding::utf8);
  converted = xml_text(utf8, {.line_ends = true, .markup = true}, [&utf8](std::uint32_t c) {
    std::printf("Invalid character code \"%d\" found in %s\n", static_cast<int>(c), utf8.c_str());
  });
  return converted;
}

// The closing tags that end a line, found as its bytes stream by, for a line too long to
// be held: where the chain of tags (and blanks between and after them) that ends the
// bytes so far begins, as `without_closing_tags` finds it from the line's end.
class trailing_tags {
 public:
  void take(std::string_view bytes, std::uint64_t at) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (matched_ > 0) {
        if (c == document_closing_tag[matched_]) {
          if (++matched_ == document_closing_tag.size()) {
            if (chain_ == none) chain_ = tag_;
            matched_ = 0;
          }
          continue;
        }
        chain_ = none;  // a tag begun but not ended: the chain is broken
        matched_ = 0;
      }
      if (c == '<') {
        tag_ = at + i;
        matched_ = 1;
      } else if (blanks.find(c) == std::string_view::npos) {
        chain_ = none;
        if (first_text_ == none) first_text_ = at + i;
      }
    }
  }
  /// Where the tags that end the line begin, when they do.
  std::optional<std::uint64_t> cut() const {
    if (chain_ == none || matched_ > 0) return std::nullopt;
    return chain_;
  }
  /// True when only blanks stand before `cut`.
  bool blank_before(std::uint64_t cut) const { return first_text_ == none || first_text_ >= cut; }

 private:
  static constexpr std::uint64_t none = ~std::uint64_t{0};
  std::uint64_t chain_ = none, tag_ = 0, first_text_ = none;
  std::size_t matched_ = 0;
};

}  // namespace

child_lines filter_child_lines(std::FILE* in, std::uint64_t from, std::uint64_t size,
                               const std::function<std::FILE*()>& make_copy) {
  // A line longer than this is not held: while it is plain ASCII, what it keeps is read
  // again from the file when it is written.
  constexpr std::size_t longest_held = 65536;
  child_lines result;
  result.cut = size;
  if (!port::seek_file(in, from)) return result;
  std::FILE* copy = nullptr;
  bool changed = false, ok = true;
  std::string held, scratch, converted;  // a line that a read piece ends inside
  bool held_plain = true;                // the held line is plain ASCII so far
  std::uint64_t line_at = from;          // where the line being read begins
  std::uint64_t read_at = from;          // where the next piece read begins
  std::optional<trailing_tags> long_line;  // a plain line too long to be held
  bool long_plain = true;
  // The copy, made when the first byte is to be written.
  const auto write = [&](std::string_view bytes) {
    if (!ok || bytes.empty()) return;
    if (!copy && !(copy = make_copy())) {
      ok = false;
      return;
    }
    result.copied = true;
    if (std::fwrite(bytes.data(), 1, bytes.size(), copy) != bytes.size()) ok = false;
  };
  // The lines from the first one that changes are written.
  const auto changes_here = [&] {
    if (changed) return;
    changed = true;
    result.cut = line_at;
  };
  // Bytes [begin, end) of the file read again and written, or held.
  std::array<char, 65536> buf;
  const auto read_again = [&](std::uint64_t begin, std::uint64_t end, std::string* into) {
    std::array<char, 65536> again;
    ok = ok && port::seek_file(in, begin);
    for (std::uint64_t left = end - begin; ok && left > 0;) {
      const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, again.size()));
      if (std::fread(again.data(), 1, want, in) != want) ok = false;
      if (into) into->append(again.data(), want);
      else write(std::string_view(again.data(), want));
      left -= want;
    }
    ok = ok && port::seek_file(in, read_at);
  };
  // Takes one held line: passed over while every line stays, else its filtered form written.
  const auto take_line = [&](std::string_view line) {
    const std::string_view kept = kept_line(line, scratch, converted);
    if (changed || kept != line) {
      changes_here();
      write(kept);
    }
    line_at += line.size();
  };
  // Ends the long line at `end` (after its line end, when it has one).
  const auto end_long_line = [&](std::uint64_t end, std::string_view line_end) {
    if (!long_plain) {
      // Not plain after all: held and filtered whole.
      read_again(line_at, end, &held);
      take_line(held);
      held.clear();
    } else if (const std::optional<std::uint64_t> cut = long_line->cut()) {
      changes_here();
      if (!long_line->blank_before(*cut)) {
        read_again(line_at, *cut, nullptr);
        write(line_end.ends_with("\r\n") ? "\r\n" : line_end.ends_with('\n') ? "\n" : "");
      }
      line_at = end;
    } else {
      if (changed) read_again(line_at, end, nullptr);
      line_at = end;
    }
    long_line.reset();
    long_plain = true;
  };
  std::string tail;  // the last two bytes of a long line
  const auto take_long = [&](std::string_view bytes, std::uint64_t at) {
    long_line->take(bytes, at);
    long_plain = long_plain && plain_ascii(bytes);
    tail = (tail + std::string(bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 2))));
    tail.erase(0, tail.size() - std::min<std::size_t>(tail.size(), 2));
  };
  std::uint64_t left = size - std::min(size, from);
  while (left > 0 && ok) {
    const std::size_t got =
        std::fread(buf.data(), 1, static_cast<std::size_t>(std::min<std::uint64_t>(left, buf.size())), in);
    if (got == 0) break;
    left -= got;
    std::uint64_t piece_at = read_at;
    read_at += got;
    std::string_view piece(buf.data(), got);
    for (std::size_t lf; ok && (lf = piece.find('\n')) != std::string_view::npos;
         piece.remove_prefix(lf + 1), piece_at += lf + 1) {
      if (long_line) {
        take_long(piece.substr(0, lf + 1), piece_at);
        end_long_line(piece_at + lf + 1, tail);
      } else if (held.empty()) {
        take_line(piece.substr(0, lf + 1));
      } else {
        held.append(piece.substr(0, lf + 1));
        take_line(held);
        held.clear();
        held_plain = true;
      }
    }
    if (long_line) {
      take_long(piece, piece_at);
    } else {
      held_plain = held_plain && plain_ascii(piece);
      held.append(piece);
      if (held_plain && held.size() > longest_held) {
        long_line.emplace();
        tail.clear();
        take_long(held, line_at);
        held.clear();
      }
    }
  }
  if (std::ferror(in)) ok = false;
  if (ok && long_line) end_long_line(read_at, tail);
  if (ok && !held.empty()) take_line(held);
  result.read = ok;
  return result;
}

bool cut_trailing_closing_tags(const std::string& path, std::uint64_t size) {
  constexpr std::uint64_t tail_bytes = 4096;
  const std::uint64_t from = size > tail_bytes ? size - tail_bytes : 0;
  std::string tail(static_cast<std::size_t>(size - from), '\0');
  {
    port::unique_file in(port::open_file(path, "rb"));
    if (!in || !port::seek_file(in.get(), from) || std::fread(tail.data(), 1, tail.size(), in.get()) != tail.size())
      return false;
  }
  std::size_t end = tail.size();
  bool cut = false;
  for (;;) {
    while (end > 0 && blanks.find(tail[end - 1]) != std::string_view::npos) --end;
    if (end < document_closing_tag.size() ||
        std::string_view(tail).substr(end - document_closing_tag.size(), document_closing_tag.size()) !=
            document_closing_tag)
      break;
    end -= document_closing_tag.size();
    cut = true;
  }
  if (!cut) return tail.find(document_closing_tag) == std::string::npos;
  if (!port::truncate_file(path, from + end)) return false;
  port::unique_file out(port::open_file(path, "ab"));
  if (!out) return false;
  const bool ok = std::fputs("\n", out.get()) >= 0;
  return std::fclose(out.release()) == 0 && ok;
}

#include "runtime/child_lines.h"

#include <algorithm>
#include <array>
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

}  // namespace

child_lines filter_child_lines(std::FILE* in, std::uint64_t from, std::uint64_t size,
                               const std::function<std::FILE*()>& make_copy) {
  child_lines result;
  result.cut = size;
  if (!port::seek_file(in, from)) return result;
  std::FILE* copy = nullptr;
  bool changed = false, ok = true;
  std::string held, scratch, converted;  // a line that a read piece ends inside
  std::uint64_t at = from;               // where the next line begins
  // Takes one line: passed over while every line stays, else its filtered form written.
  const auto take_line = [&](std::string_view line) {
    const std::string_view kept = kept_line(line, scratch, converted);
    if (!changed && kept == line) {
      at += line.size();
      return;
    }
    if (!changed) {
      changed = true;
      result.cut = at;
    }
    if (kept.empty()) return;
    if (!copy && !(copy = make_copy())) {
      ok = false;
      return;
    }
    result.copied = true;
    if (std::fwrite(kept.data(), 1, kept.size(), copy) != kept.size()) ok = false;
  };
  std::array<char, 65536> buf;
  std::uint64_t left = size - std::min(size, from);
  while (left > 0 && ok) {
    const std::size_t got =
        std::fread(buf.data(), 1, static_cast<std::size_t>(std::min<std::uint64_t>(left, buf.size())), in);
    if (got == 0) break;
    left -= got;
    std::string_view piece(buf.data(), got);
    for (std::size_t lf; ok && (lf = piece.find('\n')) != std::string_view::npos; piece.remove_prefix(lf + 1)) {
      if (held.empty()) {
        take_line(piece.substr(0, lf + 1));
      } else {
        held.append(piece.substr(0, lf + 1));
        take_line(held);
        held.clear();
      }
    }
    held.append(piece);
  }
  if (std::ferror(in)) ok = false;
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

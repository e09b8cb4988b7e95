#include "runtime/secrets.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>


std::string hide_secrets(std::string_view line, std::span<const std::string> secrets) {
  std::string shown;
  append_hidden(shown, line, secrets);
  return shown;
}

void append_hidden(std::string& out, std::string_view line, std::span<const std::string> secrets) {
  // Every occurrence as [begin, end), those that overlap one another included.
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (const std::string& secret : secrets) {
    if (secret.empty()) continue;
    for (std::size_t at = line.find(secret); at != std::string_view::npos; at = line.find(secret, at + 1))
      spans.emplace_back(at, at + secret.size());
  }
  std::sort(spans.begin(), spans.end());
  std::size_t copied = 0;  // the line is shown up to here
  for (std::size_t i = 0; i < spans.size();) {
    const std::size_t begin = spans[i].first;
    std::size_t end = spans[i].second;
    for (++i; i < spans.size() && spans[i].first < end; ++i) end = std::max(end, spans[i].second);
    out.append(line.substr(copied, begin - copied));
    out.append(hidden_mark);
    copied = end;
  }
  out.append(line.substr(copied));
}

hidden_piece_stream::hidden_piece_stream(std::span<const std::string> secrets, std::size_t piece_chars)
    : secrets_(secrets), piece_chars_(piece_chars) {
  for (const std::string& secret : secrets)
    if (!secret.empty()) held_chars_ = std::max(held_chars_, secret.size() - 1);
}

void hidden_piece_stream::show_piece(std::size_t begin, std::size_t end) {
  // The occurrences that hold a character of the piece; one that begins more than
  // `held_chars_` before it ends before it. A mark stands where its hidden text begins:
  // the part of a hidden text that an earlier piece began shows nothing here.
  spans_.clear();
  const std::size_t from = begin - std::min(begin, held_chars_);
  for (const std::string& secret : secrets_) {
    if (secret.empty()) continue;
    // Only where an occurrence that begins before the piece's end can stand.
    const std::string_view near = std::string_view(raw_).substr(0, end + secret.size() - 1);
    for (std::size_t at = near.find(secret, from); at != std::string_view::npos; at = near.find(secret, at + 1))
      if (at + secret.size() > begin) spans_.emplace_back(at, at + secret.size());
  }
  std::sort(spans_.begin(), spans_.end());
  shown_.clear();
  std::size_t copied = begin;  // the piece is shown up to here
  for (std::size_t i = 0; i < spans_.size();) {
    const std::size_t first = spans_[i].first;
    std::size_t last = spans_[i].second;
    for (++i; i < spans_.size() && spans_[i].first < last; ++i) last = std::max(last, spans_[i].second);
    if (first >= begin) {
      shown_.append(raw_, copied, first - copied);
      shown_.append(hidden_mark);
    }
    copied = std::min(last, end);
  }
  shown_.append(raw_, copied, end - copied);
}

void for_each_hidden_piece(std::FILE* file, std::span<const std::string> secrets, std::size_t piece_chars,
                           const std::function<void(const std::string& read, const std::string& shown)>& out) {
  hidden_piece_stream stream(secrets, piece_chars);
  std::array<char, 65536> buf;  // the parts in which a line is read
  bool line_open = false;
  bool cr_held = false;  // a CR that ended the part before: dropped when a line end follows
  const auto take = [&](std::string_view bytes) {
    if (bytes.empty()) return;
    stream.take(bytes, out);
    line_open = true;
  };
  for (std::size_t got; (got = std::fread(buf.data(), 1, buf.size(), file)) > 0;) {
    std::string_view part(buf.data(), got);
    if (cr_held && part.front() != '\n') take("\r");
    cr_held = part.back() == '\r';
    if (cr_held) part.remove_suffix(1);
    for (std::size_t lf; (lf = part.find('\n')) != std::string_view::npos; part.remove_prefix(lf + 1)) {
      take(part.substr(0, lf > 0 && part[lf - 1] == '\r' ? lf - 1 : lf));
      stream.take("\n", out);
      stream.finish(out);
      line_open = false;
    }
    take(part);
  }
  if (cr_held) take("\r");
  if (line_open) stream.finish(out);
}

std::vector<std::string> hidden_pieces(std::string_view line, std::span<const std::string> secrets,
                                       std::size_t piece_chars) {
  std::vector<std::string> pieces;
  hidden_piece_stream stream(secrets, piece_chars);
  const auto keep = [&pieces](const std::string&, const std::string& shown) { pieces.push_back(shown); };
  stream.take(line, keep);
  stream.finish(keep);
  return pieces;
}

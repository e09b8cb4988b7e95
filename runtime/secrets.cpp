#include "runtime/secrets.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "runtime/text_reader.h"

std::string hide_secrets(std::string_view line, std::span<const std::string> secrets) {
  // Every occurrence as [begin, end), those that overlap one another included.
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (const std::string& secret : secrets) {
    if (secret.empty()) continue;
    for (std::size_t at = line.find(secret); at != std::string_view::npos; at = line.find(secret, at + 1))
      spans.emplace_back(at, at + secret.size());
  }
  if (spans.empty()) return std::string(line);
  std::sort(spans.begin(), spans.end());
  std::string shown;
  std::size_t copied = 0;  // the line is shown up to here
  for (std::size_t i = 0; i < spans.size();) {
    const std::size_t begin = spans[i].first;
    std::size_t end = spans[i].second;
    for (++i; i < spans.size() && spans[i].first < end; ++i) end = std::max(end, spans[i].second);
    shown.append(line.substr(copied, begin - copied));
    shown.append(hidden_mark);
    copied = end;
  }
  shown.append(line.substr(copied));
  return shown;
}

hidden_piece_stream::hidden_piece_stream(std::span<const std::string> secrets, std::size_t piece_chars)
    : secrets_(secrets), piece_chars_(piece_chars) {
  for (const std::string& secret : secrets)
    if (!secret.empty()) held_chars_ = std::max(held_chars_, secret.size() - 1);
}

std::string hidden_piece_stream::shown_piece(std::size_t begin, std::size_t end) const {
  // The occurrences that hold a character of the piece; one that begins more than
  // `held_chars_` before it ends before it. A mark stands where its hidden text begins:
  // the part of a hidden text that an earlier piece began shows nothing here.
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  const std::size_t from = begin - std::min(begin, held_chars_);
  for (const std::string& secret : secrets_) {
    if (secret.empty()) continue;
    for (std::size_t at = raw_.find(secret, from); at != std::string::npos && at < end; at = raw_.find(secret, at + 1))
      if (at + secret.size() > begin) spans.emplace_back(at, at + secret.size());
  }
  std::sort(spans.begin(), spans.end());
  std::string shown;
  std::size_t copied = begin;  // the piece is shown up to here
  for (std::size_t i = 0; i < spans.size();) {
    const std::size_t first = spans[i].first;
    std::size_t last = spans[i].second;
    for (++i; i < spans.size() && spans[i].first < last; ++i) last = std::max(last, spans[i].second);
    if (first >= begin) {
      shown.append(raw_, copied, first - copied);
      shown.append(hidden_mark);
    }
    copied = std::min(last, end);
  }
  shown.append(raw_, copied, end - copied);
  return shown;
}

void for_each_hidden_piece(std::FILE* file, std::span<const std::string> secrets, std::size_t piece_chars,
                           const std::function<void(const std::string& read, const std::string& shown)>& out) {
  // The parts in which a line is read.
  constexpr std::size_t part_chars = 65536;
  hidden_piece_stream stream(secrets, piece_chars);
  text_reader reader(file);
  std::string part;
  bool line_open = false;
  while (reader.next_piece(part, part_chars)) {
    stream.take(part, out);
    line_open = part.back() != '\n';
    if (!line_open) stream.finish(out);
  }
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

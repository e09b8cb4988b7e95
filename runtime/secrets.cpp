#include "runtime/secrets.h"

#include <algorithm>
#include <utility>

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

void hidden_piece_stream::settle(std::size_t safe) {
  // The occurrences that begin before `safe`: each ends within the text held.
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  for (const std::string& secret : secrets_) {
    if (secret.empty()) continue;
    for (std::size_t at = raw_.find(secret); at != std::string::npos && at < safe; at = raw_.find(secret, at + 1))
      spans.emplace_back(at, at + secret.size());
  }
  std::sort(spans.begin(), spans.end());
  std::uint64_t shown_to = raw_start_;  // the line is dealt with up to here
  const auto show_up_to = [&](std::uint64_t to) {
    const std::uint64_t from = std::max(shown_to, hidden_until_);
    if (to > from) shown_.append(raw_, static_cast<std::size_t>(from - raw_start_), static_cast<std::size_t>(to - from));
    shown_to = std::max(shown_to, to);
  };
  for (const auto& [begin, end] : spans) {
    const std::uint64_t b = raw_start_ + begin, e = raw_start_ + end;
    // An occurrence that shares characters with the one hidden last is part of its mark.
    if (b < hidden_until_) {
      hidden_until_ = std::max(hidden_until_, e);
      continue;
    }
    show_up_to(b);
    shown_.append(hidden_mark);
    hidden_until_ = e;
  }
  show_up_to(raw_start_ + safe);
  raw_.erase(0, safe);
  raw_start_ += safe;
}

std::vector<std::string> hidden_pieces(std::string_view line, std::span<const std::string> secrets,
                                       std::size_t piece_chars) {
  std::vector<std::string> pieces;
  hidden_piece_stream stream(secrets, piece_chars);
  const auto keep = [&pieces](std::string piece) { pieces.push_back(std::move(piece)); };
  stream.take(line, keep);
  stream.finish(keep);
  return pieces;
}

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

std::vector<std::string> hidden_pieces(std::string_view line, std::span<const std::string> secrets,
                                       std::size_t piece_chars) {
  const std::string shown = hide_secrets(line, secrets);
  std::vector<std::string> pieces;
  std::size_t at = 0;
  do {
    pieces.push_back(shown.substr(at, piece_chars));
    at += piece_chars;
  } while (at < shown.size());
  return pieces;
}

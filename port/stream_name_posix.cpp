/*
 * Reads a POSIX stream name as its descriptor: the three /dev names give 0, 1 and 2, and a name
 * under /dev/fd/ or /proc/self/fd/ gives the number after it.
 */
#include "port/stream_name.h"

#include <algorithm>
#include <charconv>

namespace port {

std::optional<int> stream_descriptor(std::string_view name) {
  constexpr std::string_view streams[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
  for (int fd = 0; fd < 3; ++fd)
    if (name == streams[fd]) return fd;
  for (std::string_view folder : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
    if (!name.starts_with(folder)) continue;
    const std::string_view number = name.substr(folder.size());
    int fd = -1;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), fd);
    // The number must be all digits: from_chars would take a leading minus, stops short at "1x"
    // and fails on a value too big for int, so "/dev/fd/-1" gives nothing.
    if (!number.empty() && error == std::errc() && end == number.data() + number.size() &&
        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return fd;
  }
  return std::nullopt;
}

bool is_stream_name(std::string_view name) { return stream_descriptor(name).has_value(); }

}  // namespace port

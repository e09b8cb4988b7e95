#include "port/stream_name.h"

#include <algorithm>
#include <array>

namespace port {

bool is_stream_name(std::string_view name) {
  constexpr std::array<std::string_view, 3> streams = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
  if (std::find(streams.begin(), streams.end(), name) != streams.end()) return true;
  for (std::string_view folder : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")})
    if (name.size() > folder.size() && name.starts_with(folder)) {
      const std::string_view number = name.substr(folder.size());
      return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
  return false;
}

}  // namespace port

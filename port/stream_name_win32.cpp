/*
 * Tells the Windows console names CON, CONIN$ and CONOUT$ in any letter case by comparing byte for
 * byte after upper-casing ASCII letters; no name gives a descriptor.
 */
#include "port/stream_name.h"

namespace port {

bool is_stream_name(std::string_view name) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::string_view stream : {std::string_view("CON"), std::string_view("CONIN$"), std::string_view("CONOUT$")}) {
    bool same = name.size() == stream.size();
    for (std::size_t i = 0; same && i < name.size(); ++i) same = upper(name[i]) == stream[i];
    if (same) return true;
  }
  return false;
}

std::optional<int> stream_descriptor(std::string_view) { return std::nullopt; }

}  // namespace port

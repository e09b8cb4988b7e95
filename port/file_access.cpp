#include "port/file_access.h"

#include <cstdint>

namespace port {

std::string access_list_value(const std::vector<access_entry>& entries) {
  // The system's form: a version of 2, then per entry its kind and rights (16 bits each)
  // and its id (32 bits), little-endian.
  std::string value;
  const auto put = [&value](std::uint32_t n, int bytes) {
    for (int i = 0; i < bytes; ++i) value += static_cast<char>((n >> (8 * i)) & 0xff);
  };
  put(2, 4);
  for (const access_entry& e : entries) {
    put(e.what, 2);
    put(e.rights, 2);
    put(static_cast<std::uint32_t>(e.id), 4);
  }
  return value;
}

}  // namespace port

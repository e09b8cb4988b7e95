#pragma once
// A printf format filled into a text of its own length.
#include <cstdarg>
#include <optional>
#include <string>

namespace port {

/// `format` filled with `args` as std::vsnprintf fills it, however long the result; nothing
/// when the format cannot be filled. `args` is read through a copy and stays usable.
std::optional<std::string> formatted_text(const char* format, std::va_list args);

}  // namespace port

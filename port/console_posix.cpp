#include "port/console.h"

namespace port {

std::string console_form(std::FILE*, std::string_view text) { return std::string(text); }

}  // namespace port

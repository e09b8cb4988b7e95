// No Windows form: Windows files have attributes and access control lists, no permission
// bits, owner and group of this kind.
#include "port/file_access.h"

namespace port {

std::optional<file_access> access_of(const std::string&) { return std::nullopt; }

bool set_access(const std::string&, unsigned, long) { return false; }

std::optional<std::string> extended_attribute(const std::string&, const std::string&) { return std::nullopt; }

bool set_extended_attribute(const std::string&, const std::string&, const std::string&) { return false; }

}  // namespace port

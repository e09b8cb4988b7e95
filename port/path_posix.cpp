/*
 * POSIX keeps no case table: only equal characters pair.
 */
#include "port/path.h"

namespace port {

bool same_letter_ignoring_case(std::string_view a, std::string_view b) { return a == b; }

}  // namespace port

/*
 * Gives no code pages on POSIX, where every narrow text is UTF-8.
 */
#include "port/process_code_pages.h"

namespace port {

std::optional<code_pages> process_code_pages() { return std::nullopt; }

}  // namespace port

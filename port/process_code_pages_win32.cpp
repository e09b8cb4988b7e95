/*
 * Reports the running process's ANSI and OEM code pages as the system gives them.
 */
#include "port/process_code_pages.h"

#include <windows.h>

namespace port {

std::optional<code_pages> process_code_pages() { return code_pages{GetACP(), GetOEMCP()}; }

}  // namespace port

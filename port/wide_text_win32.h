#pragma once
// The texts that Windows hands a program in UTF-16 (its command line, its environment), as
// the program reads them in the ANSI code page. Only the Windows implementation files of
// port/ include this header.
#include <string>
#include <string_view>

namespace port {

/// `got`, the narrow form in which the program got the UTF-16 `text`, as it should read it:
/// when `got` is `text` with a near letter in place of one that the ANSI code page cannot
/// hold, `text` with '?' there instead (and the loss is noted for `holds_lost_letter`);
/// otherwise `got` as it is.
std::string as_read(std::wstring_view text, const std::string& got);

}  // namespace port

#pragma once
// Texts in UTF-16 and in the code pages of Windows: the conversions between them, and the
// texts that Windows hands a program in UTF-16 (its command line, its environment, the
// names it gives back) as the program reads them in the ANSI code page. Only the Windows implementation files of port/
// include this header.
#include <string>
#include <string_view>

namespace port {

/// `text` in the code page `page` (CP_ACP, CP_UTF8, ...) as UTF-16.
std::wstring wide_of(std::string_view text, unsigned page);

/// `text` in the code page `page`; `lost` (when given) is set when a character had no form
/// there. No look-alike stands in for such a character: it becomes the code page's default.
std::string narrow_of(std::wstring_view text, unsigned page, bool* lost);

/// `got`, the narrow form in which the program got the UTF-16 `text`, as it should read it:
/// when `got` is `text` with a near letter in place of one that the ANSI code page cannot
/// hold, `text` with '?' there instead (and the loss is noted for `holds_lost_letter`);
/// otherwise `got` as it is.
std::string as_read(std::wstring_view text, const std::string& got);

/// The name `text` that the system gave in UTF-16 (the current folder, a full name, a
/// link's target, the program's own path) as the program reads it in the ANSI code page:
/// '?' in place of a letter that the code page cannot hold (the loss noted for
/// `holds_lost_letter`), never a near letter, which would name another file.
std::string name_from_system(std::wstring_view text);

}  // namespace port

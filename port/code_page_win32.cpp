/*
 * Converts between code pages by way of UTF-16: wide_of decodes into wide text and narrow_of
 * encodes it again. Each works in slices, so that a length fits in an int, and calls the API
 * twice, first for the size and then to write. narrow_to_batch_file uses narrow_of's lost flag to
 * refuse texts the OEM page cannot hold.
 */
#include "port/code_page.h"

#include <windows.h>

#include <climits>

#include "port/wide_text_win32.h"

namespace port {

namespace {

// Texts longer than this are converted in slices of this many units (a text that long is
// never one line of a file).
constexpr std::size_t slice_bytes = INT_MAX / 4;

}  // namespace

std::wstring wide_of(std::string_view text, unsigned page) {
  std::wstring out;
  for (std::size_t at = 0; at < text.size(); at += slice_bytes) {
    const std::string_view slice = text.substr(at, slice_bytes);
    const int size = static_cast<int>(slice.size());
    const int n = MultiByteToWideChar(page, 0, slice.data(), size, nullptr, 0);
    // A slice that converts to nothing adds nothing, and the loop goes on with the next one.
    if (n <= 0) continue;
    const std::size_t from = out.size();
    out.resize(from + static_cast<std::size_t>(n));
    MultiByteToWideChar(page, 0, slice.data(), size, out.data() + from, n);
  }
  return out;
}

std::string narrow_of(std::wstring_view text, unsigned page, bool* lost) {
  std::string out;
  // Without best fit, a character with no exact form becomes the default character, which
  // used_default reports. For UTF-8, the flags must be zero and that pointer null.
  const DWORD flags = page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  for (std::size_t at = 0; at < text.size();) {
    std::wstring_view slice = text.substr(at, slice_bytes);
    // A surrogate pair cut by the slice waits for the next one.
    if (slice.size() > 1 && at + slice.size() < text.size() && IS_HIGH_SURROGATE(slice.back()))
      slice.remove_suffix(1);
    at += slice.size();
    const int size = static_cast<int>(slice.size());
    BOOL used_default = FALSE;
    BOOL* used = page == CP_UTF8 ? nullptr : &used_default;
    const int n = WideCharToMultiByte(page, flags, slice.data(), size, nullptr, 0, nullptr, used);
    if (n <= 0) continue;
    const std::size_t from = out.size();
    out.resize(from + static_cast<std::size_t>(n));
    WideCharToMultiByte(page, flags, slice.data(), size, out.data() + from, n, nullptr, used);
    if (lost && used_default) *lost = true;
  }
  return out;
}

std::string narrow_to_utf8(std::string_view text) { return narrow_of(wide_of(text, CP_ACP), CP_UTF8, nullptr); }

std::string utf8_to_narrow(std::string_view text) { return narrow_of(wide_of(text, CP_UTF8), CP_ACP, nullptr); }

std::optional<std::string> narrow_to_batch_file(std::string_view text) {
  // Equal pages need no conversion. Otherwise 1252's E9 becomes 437's 82, while 1252's 80 has no
  // OEM form and gives nothing.
  if (GetACP() == GetOEMCP()) return std::string(text);
  bool lost = false;
  std::string out = narrow_of(wide_of(text, CP_ACP), CP_OEMCP, &lost);
  if (lost) return std::nullopt;
  return out;
}

}  // namespace port

#include "port/lost_letters.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "port/path.h"
#include "port/resolve_name.h"
#include "port/wide_text_win32.h"

namespace port {

namespace {

std::atomic<bool> letter_lost{false};

// `text` in the ANSI code page: with `best_fit`, as Windows hands it to a program's narrow
// view (a near letter for one that the code page cannot hold); otherwise with '?' there.
// `lost` tells whether a letter had no form of its own.
std::string narrow_form(std::wstring_view text, bool best_fit, bool& lost) {
  lost = false;
  if (text.empty()) return std::string();
  const bool utf8 = GetACP() == CP_UTF8;  // every letter has its form; no flag applies
  const DWORD flags = utf8 || best_fit ? 0 : WC_NO_BEST_FIT_CHARS;
  // The default is a terminated text: a double-byte code page reads up to two bytes of it.
  const char* fill = utf8 ? nullptr : "?";
  BOOL used_default = FALSE;
  BOOL* used = utf8 ? nullptr : &used_default;
  const int size = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(CP_ACP, flags, text.data(), size, nullptr, 0, fill, used);
  if (n <= 0) return std::string();
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, flags, text.data(), size, out.data(), n, fill, used);
  lost = used_default != FALSE;
  return out;
}

struct local_freer {
  void operator()(LPWSTR* words) const { LocalFree(words); }
};

}  // namespace

std::string as_read(std::wstring_view text, const std::string& got) {
  bool lost = false;
  std::string exact = narrow_form(text, false, lost);
  bool fitted = false;
  if (!lost || narrow_form(text, true, fitted) != got) return got;
  letter_lost = true;
  return exact;
}

std::string name_from_system(std::wstring_view text) {
  bool lost = false;
  std::string name = narrow_form(text, false, lost);
  if (lost) letter_lost = true;
  return name;
}

std::vector<std::string> words_as_read(int argc, char** argv) {
  std::vector<std::string> words(argv, argv + argc);
  int count = 0;
  const std::unique_ptr<LPWSTR, local_freer> wide(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!wide || count != argc) return words;
  // Windows and the C runtime split a line alike but for rare quoting; a word is taken
  // from the UTF-16 line only where it is the one main got, a near letter aside.
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = as_read(wide.get()[i], words[i]);
  return words;
}

namespace {

// The position of the first '?' in `name` that stands for a lost letter (one after its
// `\\?\`, `\\.\` or `\??\` prefix), or npos.
std::size_t lost_letter_at(std::string_view name) {
  if (!letter_lost) return std::string_view::npos;
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  const bool prefix = name.size() >= 4 && separator(name[0]) && (separator(name[1]) || name[1] == '?') &&
                      (name[2] == '?' || name[2] == '.') && separator(name[3]);
  return name.find('?', prefix ? 4 : 0);
}

}  // namespace

bool holds_lost_letter(std::string_view name) { return lost_letter_at(name) != std::string_view::npos; }

std::string lost_letter_folder(std::string_view name) {
  if (name.empty() || holds_lost_letter(name)) return std::string();
  const std::string path = resolve_name(name).path;
  const std::size_t at = lost_letter_at(path);
  if (at == std::string::npos) return std::string();
  return path.substr(0, std::min(next_separator(path, at), path.size()));
}

}  // namespace port

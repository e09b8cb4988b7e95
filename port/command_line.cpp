#include "port/path.h"
#include "port/process.h"

namespace port {

namespace {

// True when the name `name` ends in `ext` (ASCII) in any letter case, read by character.
bool ends_in_extension(std::string_view name, std::string_view ext) {
  const lead_bytes& lead = narrow_lead_bytes();
  for (std::size_t i = 0; i < name.size(); i += lead.char_size(name, i))
    if (name.size() - i == ext.size()) return same_text_ignoring_case(name.substr(i), ext, lead);
  return false;
}

}  // namespace

std::vector<std::string> split_command_line(const std::string& line, const lead_bytes& lead) {
  std::vector<std::string> words;
  std::size_t i = 0;
  const std::size_t n = line.size();
  for (;;) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= n) break;
    std::string word;
    bool quoted = false;
    while (i < n) {
      char c = line[i];
      if (const std::size_t n = lead.char_size(line, i); n > 1) {  // a two-byte character: no quote, no backslash
        word.append(line, i, n);
        i += n;
        continue;
      }
      if (!quoted && (c == ' ' || c == '\t')) break;
      if (c == '\\') {
        std::size_t slashes = 0;
        while (i < n && line[i] == '\\') { ++slashes; ++i; }  // a backslash begins a character
        if (i < n && line[i] == '"') {
          word.append(slashes / 2, '\\');
          if (slashes % 2) { word += '"'; ++i; }
        } else {
          word.append(slashes, '\\');
        }
        continue;
      }
      if (c == '"') {
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          word += '"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      word += c;
      ++i;
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::string quote_command_word(const std::string& word, const lead_bytes& lead) {
  std::string out = "\"";
  std::size_t slashes = 0;
  for (std::size_t i = 0; i < word.size();) {
    const std::size_t n = lead.char_size(word, i);
    if (n == 1 && word[i] == '\\') {
      ++slashes;
      ++i;
      continue;
    }
    // Backslashes count only before a quote: there they are doubled, and one more makes
    // the quote a literal one.
    out.append(n == 1 && word[i] == '"' ? 2 * slashes + 1 : slashes, '\\');
    slashes = 0;
    out.append(word, i, n);
    i += n;
  }
  out.append(2 * slashes, '\\');
  out += '"';
  return out;
}

std::size_t backslashes_at_end(std::string_view word, const lead_bytes& lead) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < word.size(); i += lead.char_size(word, i))
    run = lead.char_size(word, i) == 1 && word[i] == '\\' ? run + 1 : 0;
  return run;
}

bool is_batch_file_name(std::string_view program) {
  // Windows drops the trailing dots and blanks of a name: "run.cmd. " runs as "run.cmd".
  const std::string name = resolved_name(program, name_rules::windows);
  return ends_in_extension(name, ".cmd") || ends_in_extension(name, ".bat");
}

}  // namespace port

/*
 * Rebuilds the read script's values from its command-line words and names them: script_values
 * turns the words into values, and parse_connection_values maps the first thirteen onto
 * connection_values by position, adding the minor-version pair only when fifteen arrive.
 */
#include "platform/script_values.h"

namespace {

bool starts_quoted(const std::string& w) { return !w.empty() && w.front() == '"'; }
bool ends_quoted(const std::string& w) { return !w.empty() && w.back() == '"'; }

}  // namespace

std::optional<std::vector<std::optional<std::string>>> script_values(const std::vector<std::string>& words) {
  std::vector<std::optional<std::string>> values;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w == "NULL") {
      values.emplace_back();
      continue;
    }
    if (!starts_quoted(w)) return std::nullopt;
    // A word that is only one quote mark goes on to the joining loop, which is how outer blanks
    // survive: the words " and lead" give "" + " " + "lead", that is " lead".
    if (w.size() >= 2 && ends_quoted(w)) {
      values.emplace_back(w.substr(1, w.size() - 2));
      continue;
    }
    std::string value = w.substr(1);
    for (;;) {
      // Running out of words before a closing quote refuses the whole list.
      if (++i == words.size()) return std::nullopt;
      value += ' ';
      if (ends_quoted(words[i])) {
        value += words[i].substr(0, words[i].size() - 1);
        break;
      }
      value += words[i];
    }
    values.emplace_back(std::move(value));
  }
  return values;
}

std::optional<connection_values> parse_connection_values(const std::vector<std::string>& words) {
  const auto values = script_values(words);
  if (!values || (values->size() != 13 && values->size() != 15)) return std::nullopt;
  for (std::size_t i = 0; i < 13; ++i)
    if (!(*values)[i]) return std::nullopt;
  const auto& v = *values;
  connection_values c{*v[0], *v[1], *v[2], *v[3], *v[4], *v[5], *v[6], *v[7], *v[8], *v[9], *v[10], *v[11], *v[12],
                      std::nullopt, std::nullopt};
  if (v.size() == 15) {
    c.minor_version_key = v[13];
    c.minor_version_value = v[14];
  }
  return c;
}

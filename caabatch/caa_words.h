#pragma once
// The word scan of the CAA programs and the comparison of the file names it gives.
//
// Every word of the list, the program name included, is tested against a chain of
// keyword rows (options/option_engine.h); a keyword that takes a value uses the next
// word, and one standing last without its value is ignored. The scan notes every word
// that a keyword took, as keyword or as value: only the other words may stand for the
// input or the output by their position.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "options/option_engine.h"

/// Runs `chain` over `words` and returns, for each word, whether a keyword took it.
/// Before each word is tested, `at(index)` is called, so that the rows' effects know
/// where they stand; `free_word(index)` is called for each word that no row matched.
template <class Target>
std::vector<bool> scan_caa_words(const keyword_chain<Target>& chain, Target& target,
                                 const std::vector<std::string>& words, const std::function<void(std::size_t)>& at,
                                 const std::function<void(std::size_t)>& free_word) {
  std::vector<std::string_view> views(words.begin(), words.end());
  std::vector<bool> taken(words.size(), false);
  for (std::size_t i = 0; i < views.size(); ++i) {
    bool matched = false;
    for (const keyword_row<Target>& row : chain)
      matched = matched || match_form(row.forms, row.match, row.spell, views[i]).has_value();
    if (!matched) {
      if (free_word) free_word(i);
      continue;
    }
    if (at) at(i);
    taken[i] = true;
    const std::size_t used = apply_chain(chain, target, std::span<const std::string_view>(views), i);
    for (std::size_t k = 1; k <= used; ++k) taken[i + k] = true;
    i += used;
  }
  return taken;
}

/// The word at `index` when it exists and no keyword took it; empty otherwise.
std::string positional_word(const std::vector<std::string>& words, const std::vector<bool>& taken, std::size_t index);

/// `path` without a leading "\\?\" (the extended-length prefix of Windows): the path
/// that caaexport's output document writes to. Every other file of a run is opened under
/// its name as given, the prefix included.
std::string without_long_path_prefix(std::string_view path);

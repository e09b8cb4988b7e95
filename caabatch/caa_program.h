#pragma once
// Steps that caaexport and caaimport take alike: the debug level and its echo of the
// words, and creating an input document by its component name.
#include <string>
#include <vector>

#include "platform/caa/CATIExchangeDocuments.h"

/// Input paths of this length or longer are refused.
inline constexpr std::size_t max_input_path = 260;

/// The debug level: 1 after the word "debug", replaced by the first of QL_DEBUG,
/// QLX_DEBUG and QLD_DEBUG that is set (a variable set to nothing keeps the level and
/// ends the search). Each decision is written to the run log at level 0. A level above 0
/// is put into the environment as QL_DEBUG, and the words are echoed to the run log.
int settle_debug_level(bool debug_word, const std::vector<std::string>& words);

/// The input document of the component `name`, or a null handle when it cannot be made.
CATIExchangeInputDocument_var create_input_document(const char* name);

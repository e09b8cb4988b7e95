#pragma once
// The second and third keyword passes of plmexport, after the first pass it shares with
// plmimport.
//
// The second pass reads the read settings that the read leg writes into the read-options
// file; each keyword also in capitals. Where a keyword pair sets a switch, the first word
// sets it to 1 and the others to 0. The third pass reads the writer settings that the
// option table shows: a first chain, then a second chain (lower case unless a row says
// otherwise) that tests the word at the position the first chain reached.
#include <cstddef>
#include <span>
#include <string_view>

#include "options/option_engine.h"
#include "plmexport/export_options.h"

/// The read settings, in the order their keywords are tried.
const keyword_chain<translator_options>& export_read_settings_chain();

/// The first chain of the writer settings.
const keyword_chain<translator_options>& export_writer_first_chain();

/// The second chain of the writer settings.
const keyword_chain<translator_options>& export_writer_second_chain();

/// Runs the second pass over words[first...].
void run_read_settings_pass(translator_options& options, std::span<const std::string_view> words, std::size_t first);

/// Runs the third pass over words[first...].
void run_writer_settings_pass(translator_options& options, std::span<const std::string_view> words,
                              std::size_t first);

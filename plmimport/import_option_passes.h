#pragma once
// The second and third keyword passes of plmimport, after the first pass it shares with
// plmexport.
//
// The second pass reads the reader settings that the option table shows (the reader
// program acts on the words themselves); each keyword also in capitals unless its row
// says otherwise. The third pass reads the write settings that go into the write-options
// file and the connection path ("plm_connect"), each also in capitals.
#include <cstddef>
#include <span>
#include <string_view>

#include "options/option_engine.h"
#include "plmimport/import_options.h"

/// The reader settings, in the order their keywords are tried.
const keyword_chain<translator_options>& import_reader_settings_chain();

/// The write settings and the connection path.
const keyword_chain<translator_options>& import_write_settings_chain();

/// Runs the second pass over words[first...].
void run_reader_settings_pass(translator_options& options, std::span<const std::string_view> words, std::size_t first);

/// Runs the third pass over words[first...].
void run_write_settings_pass(translator_options& options, std::span<const std::string_view> words, std::size_t first);

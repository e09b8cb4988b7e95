#pragma once
// The settings of one caaimport run, the word scan that fills them, and the conversion
// options that they give the output document.
#include <string>
#include <vector>

#include "platform/caa/CATUnicodeString.h"

struct import_settings {
  CATUnicodeString input, output, progress, property_map, pmi_color;
  bool input_given = false, output_given = false;
  int read_pmi = 0, pmi_off = 0, brep_only = 0, brep_pref = 1, read_tess = 0, write_tess = 0, fine_tristrips = 0,
      brep_queried = 0, debug_word = 0;
  int confirm = -1;
  /// Indexes of the words handed on to the output document, in command-line order.
  std::vector<int> pass_through;
  /// The index of the word being scanned.
  std::size_t at = 0;
};

/// Scans `words` (the program name first) into `s`; the input and output fall back to the
/// second and third words when no keyword took them.
void scan_import_words(const std::vector<std::string>& words, import_settings& s);

/// The conversion options of the output document, in order, as parallel lists.
/// `temp_dir` is the value of "Generated_data_directory"; `put_progress_env` is called
/// where the progress file's variable is to be set (just before "show_axis_system_off").
void build_conversion_options(const import_settings& s, const std::vector<std::string>& words,
                              const CATUnicodeString& temp_dir, CATListValCATUnicodeString& names,
                              CATListValCATUnicodeString& values, void (*put_progress_env)(const import_settings&));

/*
 * Resets and parses plmexport's options into the single global record g_options.
 * export_parse_options checks that there are at least four words and then resets the defaults. The
 * shared configuration reader feeds the configuration file's words, then the command line's from
 * word 4, through the same three passes. The configuration words it returns are kept in g_options,
 * where export_option_words pairs them with the command line's words for the child programs.
 */
#include "plmexport/export_options.h"

#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "options/config_words.h"
#include "options/first_pass.h"
#include "plmexport/export_option_passes.h"
#include "runtime/banner.h"
#include "runtime/progress.h"

translator_options g_options;

namespace {

// The configuration-file code of plmexport.
constexpr const char* cfile_code = "YA";

// Word 4 is the first option on the command line: program, input XML, "-o", output.
constexpr std::size_t first_command_line_option = 4;

// The three passes over words[first...].
void parse_words(std::span<const std::string_view> words, std::size_t first, std::string& mask_file) {
  // The first pass writes the mask value through target into the caller's mask_file. The
  // read-settings and writer passes then scan the same words from the same start.
  first_pass_target target{g_options, mask_file};
  run_first_pass(target, words, first);
  run_read_settings_pass(g_options, words, first);
  run_writer_settings_pass(g_options, words, first);
}

}  // namespace

void export_option_defaults() {
  // A fresh record gives every default; the four load values are copied over from the current
  // record first, so a reset keeps their program-start values.
  translator_options defaults;
  defaults.promote_just_first_part_construction_geometry = g_options.promote_just_first_part_construction_geometry;
  defaults.split_master_geom = g_options.split_master_geom;
  defaults.pmi_if_level = g_options.pmi_if_level;
  defaults.fixup_face = g_options.fixup_face;
  g_options = std::move(defaults);

  first_pass_state_defaults();
}

int export_parse_options(int argc, char** argv, std::string& mask_file, std::optional<std::string>& config_path) {
  // With fewer than four words nothing is reset: the usage goes to standard output and every
  // option keeps its value.
  if (argc < 4) {
    std::fputs("  Usage - plmexport <xml_file> -o <output file> [options] \n", stdout);
    std::fputs("  e.g. plmexport C:\\TEMP\\sample.xml -o C:\\TEMP\\out.jt\n", stdout);
    return 1;
  }
  const std::vector<std::string_view> words(argv, argv + argc);
  g_progress.last_shown = 1;
  mask_file.clear();
  export_option_defaults();

  g_options.config_words = parse_config_then_command_line(
      words, first_command_line_option, cfile_code, config_path,
      [&mask_file](std::span<const std::string_view> w, std::size_t first) { parse_words(w, first, mask_file); });
  return 0;
}

option_word_lists export_option_words(const std::vector<std::string>& args) {
  return option_words(g_options.config_words, args, first_command_line_option);
}

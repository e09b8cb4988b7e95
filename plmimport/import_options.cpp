#include "plmimport/import_options.h"

#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "options/config_words.h"
#include "options/first_pass.h"
#include "plmimport/import_option_passes.h"
#include "runtime/banner.h"
#include "runtime/progress.h"

translator_options g_options;

namespace {

// The configuration-file code of plmimport.
constexpr const char* cfile_code = "Y5";

// Word 3 is the first option on the command line: program, input, connection file (or
// the dummy output name).
constexpr std::size_t first_command_line_option = 3;

// The three passes over words[first...].
void parse_words(std::span<const std::string_view> words, std::size_t first, std::string& mask_file) {
  first_pass_target target{g_options, mask_file};
  run_first_pass(target, words, first);
  run_reader_settings_pass(g_options, words, first);
  run_write_settings_pass(g_options, words, first);
}

// The connection path at the end of a call: the one a keyword gave, else word 2 when it
// names an XML file. 0 when there is one, else 1.
int connection_path_rule(std::span<const std::string_view> words) {
  if (g_options.plm_connect) return 0;
  if (words.size() > 2 && words[2].find("xml") != std::string_view::npos) {
    g_options.plm_connect = std::string(words[2]);
    return 0;
  }
  return 1;
}

}  // namespace

void import_option_defaults() {
  static_cast<common_options&>(g_options) = common_options{};
  g_options.quiet = 0;
  g_options.config_words.clear();
  g_options.plm_connect.reset();
  g_options.show_axis_system = 0;
  g_options.axis_label = 1;
  g_options.zema_fixup = 0;

  first_pass_state_defaults();
}

int import_parse_options(int argc, char** argv, std::string& mask_file, std::optional<std::string>& config_path) {
  if (argc < 3) {
    std::fputs("  Usage - plmimport <input_file> <dummy_output_file> plm_connect <plm_connection_xml_file> [options] \n",
               stdout);
    std::fputs("  Usage - plmimport <input_file> <plm_connection_xml_file> [options] \n", stdout);
    std::fputs("  e.g. plmimport C:\\TEMP\\sample.jt dummy plm_connect C:\\TEMP\\plm_connection.xml\n", stdout);
    return 1;
  }
  const std::vector<std::string_view> words(argv, argv + argc);
  g_progress.last_shown = 1;
  mask_file.clear();
  import_option_defaults();

  // The connection-path rule looks at word 2 of the command line only: the words of the
  // configuration file have no positions.
  g_options.config_words = parse_config_then_command_line(
      words, first_command_line_option, cfile_code, config_path,
      [&mask_file](std::span<const std::string_view> w, std::size_t first) { parse_words(w, first, mask_file); });
  return connection_path_rule(words);
}

option_word_lists import_option_words(const std::vector<std::string>& args) {
  return option_words(g_options.config_words, args, first_command_line_option);
}

#include "plmexport/export_options.h"

#include <cstdio>

#include "runtime/progress.h"

translator_options g_options;

void export_option_defaults() { g_options = translator_options{}; }

int export_parse_options(int argc, char** /*argv*/, std::string& mask_file, std::optional<std::string>& config_path) {
  if (argc < 4) {
    std::printf("  Usage - plmexport <xml_file> -o <output file> [options] \n");
    std::printf("  e.g. plmexport C:\\TEMP\\sample.xml -o C:\\TEMP\\out.jt\n");
    return 1;
  }
  g_progress.last_shown = 1;
  mask_file.clear();
  config_path.reset();
  return 0;
}

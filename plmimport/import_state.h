#pragma once
// Process-wide values of a plmimport run that the main sequence sets and the legs read.
#include <string>
#include <vector>

struct import_run {
  std::vector<std::string> args;  ///< the command line, word 0 the program
  std::string version_text;       ///< "27.0.001"
  std::string mask_file;          ///< filled by the option parser
  std::string gco_file;           ///< set by the read leg, imported by the write leg
  bool option_failure = false;    ///< the options could not be parsed: no leg ran
};
extern import_run g_import;

#pragma once
// Process-wide values of a plmexport run that the main sequence sets and the legs read.
#include <cstdint>
#include <string>
#include <vector>

struct export_run {
  std::vector<std::string> args;      ///< the command line, word 0 the program
  std::string version_text;           ///< "27.0.001"
  std::string connection_path;        ///< copy of argument 1 for the read leg
  std::int64_t start_time = 0;        ///< seconds since the epoch
  std::int64_t end_time = 0;
  std::string mask_file;              ///< filled by the option parser
  std::string expected_gco_file;      ///< set by the connection builder, updated by the read leg
};
extern export_run g_export;

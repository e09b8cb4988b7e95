#include "plmexport/writer_leg.h"

#include "plmexport/export_state.h"
#include "runtime/progress.h"

int run_writer(const std::string& /*program_path*/, const std::string& /*output_path*/) {
  if (g_export.expected_gco_file.empty()) {
    msg_error("No lxf file\n");
    g_completion.completion_code = 13;
    return 0;
  }
  return 0;
}

#include "plmexport/read_leg.h"

#include "plmexport/export_state.h"
#include "port/env.h"
#include "runtime/child_process.h"
#include "runtime/progress.h"

namespace {

void set_code(int code) {
  if (g_completion.completion_code == 0) g_completion.completion_code = code;
}

// The read script's name: the latest release whose variable is set, unless
// V6_JT_3DEXR_LXF_CMD_NAME names one.
std::string read_script_name() {
  std::string name = "3DEXR2013x_GCO.cmd";
  for (int release = 2013; release <= 2024; ++release) {
    const std::string r = std::to_string(release);
    if (port::get_env("V6R" + r + "x_INST")) name = "3DEXR" + r + "x_GCO.cmd";
  }
  if (auto chosen = port::get_env("V6_JT_3DEXR_LXF_CMD_NAME")) name = *chosen;
  return name;
}

}  // namespace

int read_plm_leg(const std::string& /*output_path*/) {
  int outcome = read_failed;
  msg_info("Input XML [%s]\n", g_export.connection_path.c_str());
  std::optional<std::string> script = find_inst_file(read_script_name());
  if (!script) {
    msg_error("Failed to find V6 Script - try setting V6_JT_3DEXR_LXF_CMD_NAME\n");
    set_code(5);
    g_completion.read_status = -998;
  } else if (!file_readable(g_export.connection_path)) {
    msg_info("Failed to find [%s]\n", g_export.connection_path.empty() ? "NULL" : g_export.connection_path.c_str());
    set_code(10);
    g_completion.read_status = -998;
  }
  const int code = g_completion.completion_code;
  msg_info("3DExperience read %s\n", (code <= 3 || code == 16 || code == 17) ? "Successful" : "Failed");
  return outcome;
}

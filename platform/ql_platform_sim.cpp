// ql_platform_sim: the simulated installation's outside programs in one executable. It
// plays the program it is started as (sim_invocation.h):
//
//   3DEXR2013x_GCO ... 3DEXR2024x_GCO   the 3DEXPERIENCE read scripts (read_script.h)
//   lxwriter                            the GCO-to-JT writer (lxwriter.h)
//   lxreader                            the JT-to-GCO reader (lxreader.h)
//   GCO_3DEXR2013x ... GCO_3DEXR2024x   the 3DEXPERIENCE write scripts (write_script.h)
//
// Tests steer it through environment variables (sim_steering.h):
//   QL_SIM_READ_RESULT    data | one_entity | two_entities | empty_marker | hidden_marker |
//                         design_empty_marker | design_hidden_marker |
//                         lxf_only | jt_gco_only | none     (default data)
//   QL_SIM_GCO_ENCODING   text | binary                      (default text)
//   QL_SIM_READ_EXIT      the read script's exit code        (default 0)
//   QL_SIM_WRITER_OUTPUT  jt | none | empty (0 bytes)        (default jt)
//   QL_SIM_WRITER_EXIT    lxwriter's exit code               (default 0)
//   QL_SIM_READER_RESULT  gco | lxf | none                   (default gco)
//   QL_SIM_READER_EXIT    lxreader's exit code               (default 0)
//   QL_SIM_WRITE_LOG      clean | errors | excused | outside | missing | no_data | comments |
//                         eof_mark | nonchars                (default clean)
//   QL_SIM_WRITE_LOG_NAME the batch log's file name          (default CATIA_import.log)
//   QL_SIM_WRITE_LOG_PATH a path named as the batch log instead; no log written there
//   QL_SIM_WRITE_EXIT     the write script's exit code       (default 0)
//   Every exit code may be "signal": the program writes its files (lxwriter half its JT
//   file), then ends by SIGTERM before it writes a progress line; or "crash": the same,
//   ending as a crashed program (0xC0000005 on Windows, SIGSEGV on POSIX).
//   QL_SIM_CAPTURE_DIR    folder where every run records its arguments, the variables it
//                         inherited and the read-options file (sim_capture.h)
//   QL_SIM_PAUSE          "<read|lxwriter|lxreader|write> <milliseconds>": that program
//                         waits after recording its run, before it writes anything
//
// A steering value it does not understand, an unknown role or unusable arguments end the
// run with exit code 64 and a line on standard error; files it cannot write, with 74.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/lxreader.h"
#include "platform/lxwriter.h"
#include "platform/read_script.h"
#include "platform/sim_capture.h"
#include "platform/sim_exit_codes.h"
#include "platform/sim_invocation.h"
#include "platform/sim_steering.h"
#include "platform/write_script.h"
#include "port/surroundings.h"

namespace {

int run_sim(int argc, char** argv) {
  const sim_invocation inv = parse_invocation(std::vector<std::string>(argv, argv + argc));
  std::string error;
  const std::optional<sim_steering> steering = read_steering(error);
  if (!steering) {
    std::fprintf(stderr, "ql_platform_sim: %s\n", error.c_str());
    return sim_usage_exit;
  }
  if (steering->capture_dir && !capture_run(inv, *steering->capture_dir)) {
    std::fprintf(stderr, "ql_platform_sim: cannot record the run in %s\n", steering->capture_dir->c_str());
    return sim_io_exit;
  }
  if (pauses(*steering, inv.role)) std::this_thread::sleep_for(std::chrono::milliseconds(steering->pause_ms));
  if (is_read_script_role(inv.role)) return run_read_script(inv.args, *steering);
  if (inv.role == "lxwriter") return run_lxwriter(inv.args, *steering);
  if (inv.role == "lxreader") return run_lxreader(inv.args, *steering);
  if (is_write_script_role(inv.role)) return run_write_script(inv.args, *steering);
  std::fprintf(stderr, "ql_platform_sim: no outside program is called \"%s\"\n", inv.role.c_str());
  return sim_usage_exit;
}

}  // namespace

// A stand-in that runs out of memory ends as the front ends do, with a line and a code.
int main(int argc, char** argv) {
  return port::run_main_sequence([argc, argv] { return run_sim(argc, argv); });
}

/*
 * Prepares one end-to-end run of plmexport or plmimport in a scratch folder of its own and hands
 * back its command words and environment. The constructor must run first: it makes the report and
 * capture folders, a small JT input and a connection file whose report directory points into the
 * folder. words() and environment() then describe the run. After the simulated children are
 * launched, started() polls the capture folder for a role's argument file.
 */
#include "tests/support/front_end_job.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "port/files.h"
#include "port/path.h"

namespace testing_support {

front_end_job::front_end_job(front_end p)
    : prog(p), output_path(dir.file("out.jt")), progress_path(dir.file("progress.log")) {
  // The report folder is made here because the connection file written below names it as its
  // ReportDirectory.
  port::make_directory(dir.file("report"));
  port::make_directory(dir.file("capture"));
  write_file(dir.file("pump.jt"), "JT sample\n");
  std::string text = "<PLMConnection>\n"
                     "  <Setting name=\"ReportDirectory\" value=\"" + dir.file("report") + "\"/>\n"
                     "  <Setting name=\"Repository\" value=\"vplm\"/>\n"
                     "  <Setting name=\"ServerName\" value=\"plm.example.com\"/>\n"
                     "  <Setting name=\"user\" value=\"demo\"/>\n"
                     "  <Setting name=\"pw\" value=\"s3cret\"/>\n";
  // Only this setting differs between the two front ends: plmexport gets a SecurityContext,
  // plmimport a LoginTicket.
  text += p == front_end::plmexport ? "  <Setting name=\"SecurityContext\" value=\"VPLMDesigner\"/>\n"
                                    : "  <Setting name=\"LoginTicket\" value=\"TKT_1\"/>\n";
  text += "  <Setting name=\"PLMType\" value=\"VPMReference\"/>\n"
          "  <Setting name=\"LicenseData\" value=\"none\"/>\n"
          "  <Key key=\"PLM_ExternalID\" value=\"prd-0001\"/>\n"
          "  <Key key=\"V_version\" value=\"A\"/>\n"
          "  <Key key=\"minorrevision\" value=\"1\"/>\n"
          "</PLMConnection>\n";
  write_file(dir.file("conn.xml"), text);
}

std::vector<std::string> front_end_job::words() const {
  std::vector<std::string> w;
  // plmexport takes the connection file and writes to output(). plmimport takes pump.jt as input,
  // then the connection file, then "show_axis_system".
  if (prog == front_end::plmexport) w = {sibling_program("plmexport"), dir.file("conn.xml"), "-o", output()};
  else w = {sibling_program("plmimport"), dir.file("pump.jt"), dir.file("conn.xml"), "show_axis_system"};
  // Both front ends end with confirm number 7 and XML progress. With TEMP set to the folder, this
  // is what puts confirm() at dir/ql_confirm7.
  w.insert(w.end(), {"confirm", "7", "progress_xml"});
  return w;
}

std::unique_ptr<env_overrides> front_end_job::environment(
    const std::optional<std::string>& pause,
    const std::vector<std::pair<std::string, std::optional<std::string>>>& settings) const {
  std::vector<std::pair<std::string, std::optional<std::string>>> all;
  // Unsets the twelve installation variables V6R2013x_INST through V6R2024x_INST, so no real
  // installation is picked up.
  for (int release = 2013; release <= 2024; ++release) all.emplace_back("V6R" + std::to_string(release) + "x_INST", std::nullopt);
  for (const char* name :
       {"QL_SIM_READ_RESULT", "QL_SIM_GCO_ENCODING", "QL_SIM_READ_EXIT", "QL_SIM_WRITER_OUTPUT",
        "QL_SIM_WRITER_EXIT", "QL_SIM_READER_RESULT", "QL_SIM_READER_EXIT", "QL_SIM_WRITE_LOG",
        "QL_SIM_WRITE_LOG_NAME", "QL_SIM_WRITE_LOG_PATH", "QL_SIM_WRITE_EXIT", "QL_SIM_CLOSING_TAG",
        "V6_JT_3DEXR_LXF_CMD_NAME", "JT_V6_LXF_3DEXR_CMD_NAME", "QL_LEAVE_GCO", "QL_LEAVE_RD_OPTS_FILE",
        "QL_LEAVE_WR_OPTS_FILE", "QL_JT_TEMPLATE_FILE", "QL_JT_TEMPLATE_FILE_HIDDEN", "QL_JT_TEMPLATE_FILE_EMPTY",
        "QLX_LOAD_LIB", "QL_ZEMA_LOG_PROCESS_FILE", "QL_CFILE", "QL_MCAD_READ_OPTION_FILE",
        "QL_MCAD_WRITE_OPTION_FILE", "QL_V6_GCO_PROG_FILE", "QL_V6_OUTPUT_DATA", "QL_V6_LAP_INPUT_TEMPLATE",
        "QLX_IGNORE_JT_CATSETTINGS", "QLX_TEMP_DIR", "QLX_TMP_DIR", "QL_TEMP_DIR", "QL_TMP_DIR"})
    all.emplace_back(name, std::nullopt);
  all.emplace_back("QL_INST", installation());
  all.emplace_back("TEMP", dir.path());
  all.emplace_back("TMP", dir.path());
  all.emplace_back("HOME", dir.path());
  all.emplace_back("QLX_PROG_FILE", progress());
  all.emplace_back("QL_SIM_CAPTURE_DIR", dir.file("capture"));
  // A pause of std::nullopt leaves QL_SIM_PAUSE unset, so no child is slowed.
  all.emplace_back("QL_SIM_PAUSE", pause);
  // Each variable is set once, so that it is restored to what it was before.
  for (const auto& setting : settings) {
    // A setting whose name is already listed replaces that entry's value instead of adding a
    // second one. For example, {"TEMP", std::nullopt} unsets TEMP rather than setting it and then
    // unsetting it.
    auto at = std::find_if(all.begin(), all.end(), [&](const auto& a) { return a.first == setting.first; });
    if (at == all.end()) all.push_back(setting);
    else at->second = setting.second;
  }
  auto env = std::make_unique<env_overrides>();
  for (const auto& [name, value] : all) env->set(name, value);
  return env;
}

bool front_end_job::started(const std::string& role) const {
  const std::string args = dir.file("capture") + port::path_sep + role + ".args";
  // Polls up to 600 times at 50 ms, about 30 seconds in all. The check on the next line catches a
  // file that appears during the last sleep.
  for (int i = 0; i < 600 && !port::path_exists(args); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return port::path_exists(args);
}

}  // namespace testing_support

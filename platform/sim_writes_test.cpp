// What the simulated programs do with the files they write: a file that stops taking
// writes (a full device at its name, where the test may make one) ends the program with
// exit code 74 and no line that says the file was written; files made beside others'
// are made anew, files a caller named follow the caller's link.
#include <gtest/gtest.h>

#include <functional>

#include "platform/lxreader.h"
#include "platform/lxwriter.h"
#include "platform/product_gco.h"
#include "platform/read_script.h"
#include "platform/sim_exit_codes.h"
#include "platform/text_file.h"
#include "platform/write_script.h"
#include "port/files.h"
#include "port/path.h"
#include "port/process.h"
#include "port/device_nodes.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::link_kind;
using testing_support::link_kinds;
using testing_support::read_file;
using testing_support::read_text_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;
using words = std::vector<std::string>;

// The folder of one run: a GCO file and a JT file to read, a report folder and a text-form
// progress file, with the variables the programs read pointing into it.
struct sim_folder {
  scratch_dir dir;
  scoped_env read_options{"QL_MCAD_READ_OPTION_FILE", std::nullopt};
  scoped_env template_variable{"QL_V6_LAP_INPUT_TEMPLATE", std::nullopt};
  scoped_env read_log{"QL_V6_GCO_PROG_FILE", dir.file("progress.log-v6gco")};
  scoped_env output_data{"QL_V6_OUTPUT_DATA", dir.file("qlv6outdata1")};

  sim_folder() {
    write_product_gco(dir.file("in.gco"), product_content::data, "prd", gco_encoding::text);
    write_file(dir.file("in.jt"), "QL_SIM_JT\n");
    port::make_directory(dir.file("report"));
  }
  std::string progress_text() const { return read_text_file(dir.file("progress.log")).value_or(""); }
};

// A script's values as its words arrive: each value written as \"value\", the line split by
// the Windows rules.
words script_words(const words& values) {
  std::string line;
  for (const std::string& v : values) line += " \\\"" + v + "\\\"";
  return port::split_command_line(line);
}

struct write_case {
  const char* name;
  const char* device;  ///< the file in the run's folder that is made a full device
  std::function<int(const sim_folder&, const sim_steering&)> run;
  const char* claim = nullptr;  ///< the progress line that says the file was written
  const char* said = nullptr;   ///< the progress line that says it was not
};

int lxwriter(const sim_folder& f, const sim_steering& s) {
  return run_lxwriter({f.dir.file("in.gco"), "-o", f.dir.file("out.jt"), "noprogress_xml", "-append_progress",
                       f.dir.file("progress.log")},
                      s);
}

int lxreader(const sim_folder& f, const sim_steering& s) {
  return run_lxreader({f.dir.file("in.jt"), f.dir.file("out.gco"), "noprogress_xml", "append_progress_file",
                       f.dir.file("progress.log")},
                      s);
}

int read_script(const sim_folder& f, const sim_steering& s) {
  return run_read_script(script_words({"vplm", "server", "user", "pw", "ctx", "VPMReference", f.dir.file("report"),
                                       "none", "default", "PLM_ExternalID", "prd", "V_version", "A"}),
                         s);
}

int write_script(const sim_folder& f, const sim_steering& s) {
  return run_write_script(script_words({f.dir.file("in.gco"), "vplm", "server", "443", "uri", "ticket",
                                        f.dir.file("report"), "none", "default"}),
                          s);
}

const write_case write_cases[] = {
    {"TheWritersJtFile", "out.jt", lxwriter, "INFO : lxwriter - JT file {dir}out.jt written",
     "ERROR: lxwriter - no JT file written"},
    {"TheWritersProgressFile", "progress.log", lxwriter},
    {"TheReadersGcoFile", "out.gco", lxreader, "INFO : lxreader - GCO file {dir}out.gco written",
     "ERROR: lxreader - no GCO file written"},
    {"TheReadersProgressFile", "progress.log", lxreader},
    {"TheReadScriptsLog", "progress.log-v6gco", read_script},
    {"TheReadScriptsGcoFile", "report{sep}prd.gco", read_script},
    {"TheWriteScriptsLog", "report{sep}CATIA_import.log", write_script},
    {"TheWriteScriptsOutputData", "qlv6outdata1", write_script},
};

std::string expand(std::string text, const sim_folder& f) {
  for (const auto& [key, value] :
       {std::pair<std::string, std::string>{"{dir}", f.dir.path() + port::path_sep},
        std::pair<std::string, std::string>{"{sep}", std::string(1, port::path_sep)}})
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
      text.replace(at, key.size(), value);
  return text;
}

class SimWrites : public ::testing::TestWithParam<write_case> {};

// Steered to end with 5: a run that can write its files ends so and says what it wrote;
// with one of its files on a full device it ends with 74 and never says it wrote that file.
TEST_P(SimWrites, AFileThatStopsTakingWritesEndsTheProgramWithCode74) {
  const write_case& c = GetParam();
  sim_steering steering;
  steering.writer_exit = steering.reader_exit = steering.read_exit = steering.write_exit = 5;
  {
    sim_folder f;
    EXPECT_EQ(c.run(f, steering), 5);
    if (c.claim) {
      EXPECT_NE(f.progress_text().find(expand(c.claim, f) + "\n"), std::string::npos) << f.progress_text();
    }
  }
  sim_folder f;
  const std::string device = expand(std::string("{dir}") + c.device, f);
  if (!port::make_device_node(device, port::test_device::full_device)) GTEST_SKIP() << "no device node here";
  EXPECT_EQ(c.run(f, steering), sim_io_exit);
  EXPECT_TRUE(port::is_device(device));
  if (c.claim) {
    const std::string progress = f.progress_text();
    EXPECT_EQ(progress.find(expand(c.claim, f)), std::string::npos) << progress;
    EXPECT_NE(progress.find(std::string(c.said) + "\n"), std::string::npos) << progress;
    EXPECT_NE(progress.find("exit code 74\n"), std::string::npos) << progress;
  }
}

INSTANTIATE_TEST_SUITE_P(StandIns, SimWrites, ::testing::ValuesIn(write_cases),
                         [](const ::testing::TestParamInfo<write_case>& i) { return std::string(i.param.name); });

// The write script makes its output-data file anew: a link found at the name is replaced,
// and the file it led to keeps its bytes. The batch log, a file of the report folder the
// caller chose, follows a link there.
TEST(SimWrites, TheOutputDataFileIsMadeAnewAndTheLogFollowsALink) {
  for (const link_kind& k : link_kinds()) {
    SCOPED_TRACE(k.what);
    sim_folder f;
    write_file(f.dir.file("other"), "another file\n");
    write_file(f.dir.file("caller's log"), "");
    if (!k.make(f.dir.file("other"), f.dir.file("qlv6outdata1")) ||
        !k.make(f.dir.file("caller's log"), f.dir.file("report") + port::path_sep + "CATIA_import.log"))
      continue;
    EXPECT_EQ(write_script(f, sim_steering{}), 0);
    EXPECT_EQ(read_file(f.dir.file("other")), "another file\n");
    EXPECT_FALSE(port::is_symbolic_link(f.dir.file("qlv6outdata1")));
    const std::string data = read_text_file(f.dir.file("qlv6outdata1")).value_or("");
    EXPECT_NE(data.find("CATIA_import.log\t\n"), std::string::npos) << data;
    const std::string log = read_text_file(f.dir.file("caller's log")).value_or("");
    EXPECT_EQ(log.rfind("CATIA batch import (simulated) of in.gco\n", 0), 0u) << log;
  }
}

TEST(SimWrites, ATextFileIsMadeAnewOrFollowsTheLinkAtItsName) {
  for (const link_kind& k : link_kinds()) {
    SCOPED_TRACE(k.what);
    scratch_dir dir;
    write_file(dir.file("target"), "kept\n");
    if (!k.make(dir.file("target"), dir.file("made")) || !k.make(dir.file("target"), dir.file("followed"))) continue;
    ASSERT_TRUE(write_text_file(dir.file("made"), "new\n", file_creation::anew));
    EXPECT_EQ(read_text_file(dir.file("target")), "kept\n");
    EXPECT_EQ(read_text_file(dir.file("made")), "new\n");
    ASSERT_TRUE(write_text_file(dir.file("followed"), "through\n"));
    EXPECT_EQ(read_text_file(dir.file("target")), "through\n");
    ASSERT_TRUE(append_text_file(dir.file("followed"), "more\n"));
    EXPECT_EQ(read_text_file(dir.file("target")), "through\nmore\n");
  }
}

TEST(SimWrites, ATextFileOnAFullDeviceIsNotWritten) {
  scratch_dir dir;
  const std::string full = dir.file("full");
  if (!port::make_device_node(full, port::test_device::full_device)) GTEST_SKIP() << "no device node here";
  EXPECT_FALSE(write_text_file(full, "text\n"));
  EXPECT_FALSE(append_text_file(full, "text\n"));
  EXPECT_FALSE(write_text_file(full, "text\n", file_creation::anew));
  EXPECT_TRUE(port::is_device(full));
}

}  // namespace

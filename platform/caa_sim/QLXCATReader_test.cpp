// The reader library's files: the ".lxf" file and a progress file the library named
// itself are made anew; the JT file, the reading side's log and a progress file the
// caller named follow a link at their names; a file that stops taking writes fails the
// call that writes it, and no progress line says it was written.
#include "platform/caa_sim/QLXCATReader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "port/files.h"
#include "port/path.h"
#include "port/special_files.h"
#include "port/system.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_text_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;

// A GCO document over a scratch folder that is its temporary directory, with the
// stand-ins' steering cleared.
struct reader_folder {
  scratch_dir dir;
  scoped_env temp{"TEMP", dir.path()};
  scoped_env fail{"QL_SIM_CAA_FAIL", std::nullopt}, read_log{"QL_SIM_READ_LOG", std::nullopt},
      flags{"QL_SIM_READER_FLAGS", std::nullopt}, capture{"QL_SIM_CAPTURE_DIR", std::nullopt};
  CATIExchangeLogError* log = nullptr;
  QLXGcoDoc doc{log, 0, 0};

  std::string file(const std::string& name) const { return dir.file(name); }

  // Initialize with the progress file `progress`, one entity, the ".lxf" file beside
  // out.jt; the results of doSave and doConvert.
  std::pair<int, int> convert(const std::string& progress) {
    doc.setProgressFileName(progress, 0);
    EXPECT_EQ(doc.Initialize(), 0);
    doc.writeProgressExportHeader("JT", file("in.3dxml"), file("out.jt"));
    doc.add_entity("shape");
    const int saved = doc.doSave(file("out.jt.lxf"));
    return {saved, doc.doConvert(file("out.jt.lxf"), file("out.jt"), "JT")};
  }

  // The progress file's text, once the caller closed the stream it was handed.
  std::string progress_text(const std::string& progress) {
    if (std::FILE* stream = doc.getProgressFilePointer()) std::fclose(stream);
    return read_text_file(progress).value_or("");
  }
};

struct link_kind {
  const char* what;
  bool (*make)(const std::string& target, const std::string& link);
};

const link_kind link_kinds[] = {
    {"a hard link",
     [](const std::string& target, const std::string& link) {
       std::error_code ec;
       std::filesystem::create_hard_link(target, link, ec);
       return !ec;
     }},
    {"a symbolic link",
     [](const std::string& target, const std::string& link) {
       std::error_code ec;
       std::filesystem::create_symlink(target, link, ec);
       return !ec && port::is_symbolic_link(link);
     }},
};

TEST(QLXCATReader, TheLxfFileAndItsOwnProgressFileAreMadeAnew) {
  for (const link_kind& k : link_kinds) {
    SCOPED_TRACE(k.what);
    reader_folder f;
    CATUnicodeString progress;
    ASSERT_EQ(QLXCATExServices::NewProgressFile(progress, "log", 1), 0);
    EXPECT_EQ(port::base_name(progress.text()), "qlx_progress_" + std::to_string(port::process_id()) + ".log");
    write_file(f.file("other"), "another file\n");
    if (!k.make(f.file("other"), progress.text()) || !k.make(f.file("other"), f.file("out.jt.lxf"))) continue;

    EXPECT_EQ(f.convert(progress.text()), std::make_pair(0, 0));
    EXPECT_EQ(read_text_file(f.file("other")), "another file\n");
    EXPECT_EQ(read_text_file(f.file("out.jt.lxf")), "QL_SIM_LXF\n1 shape\n");
    const std::string text = f.progress_text(progress.text());
    EXPECT_EQ(text.rfind("QLX export to JT\n", 0), 0u) << text;
    EXPECT_NE(text.find("LXF file " + f.file("out.jt.lxf") + " written\n"), std::string::npos) << text;
  }
}

TEST(QLXCATReader, TheCallersFilesFollowTheLinksAtTheirNames) {
  for (const link_kind& k : link_kinds) {
    SCOPED_TRACE(k.what);
    reader_folder f;
    for (const char* name : {"caller.log", "caller.jt", "caller read.log"}) write_file(f.file(name), "");
    if (!k.make(f.file("caller.log"), f.file("progress.log")) || !k.make(f.file("caller.jt"), f.file("out.jt")) ||
        !k.make(f.file("caller read.log"), f.file("viewer_not_required.log")))
      continue;

    EXPECT_EQ(f.convert(f.file("progress.log")), std::make_pair(0, 0));
    f.progress_text(f.file("progress.log"));
    const std::string progress = read_text_file(f.file("caller.log")).value_or("");
    EXPECT_NE(progress.find("JT file " + f.file("out.jt") + " written\n"), std::string::npos) << progress;
    EXPECT_EQ(read_text_file(f.file("caller.jt")), "QL_SIM_JT\nsource out.jt.lxf\nentities 1\n");
    const std::string read_log = read_text_file(f.file("caller read.log")).value_or("");
    EXPECT_NE(read_log.find("Reading 3DXML data from " + f.file("out.jt.lxf")), std::string::npos) << read_log;
  }
}

// A full device at one file's name: the call that writes it fails, and so does every later
// call that needs it.
TEST(QLXCATReader, AFileThatStopsTakingWritesFailsTheCallThatWritesIt) {
  const struct {
    const char* device;
    int saved, converted;
    bool jt_written;  ///< a JT file stands at out.jt afterwards
  } cases[] = {
      {"out.jt.lxf", -1, -1, false},
      {"out.jt", 0, -1, false},
      {"viewer_not_required.log", 0, -1, false},
      {"progress.log", -1, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    reader_folder f;
    if (!port::make_device_node(f.file(c.device), port::test_device::full_device)) GTEST_SKIP() << "no device node here";
    EXPECT_EQ(f.convert(f.file("progress.log")), std::make_pair(c.saved, c.converted));
    EXPECT_TRUE(port::is_device(f.file(c.device)));
    if (std::string(c.device) != "progress.log") {
      const std::string progress = f.progress_text(f.file("progress.log"));
      EXPECT_EQ(progress.find(c.device + std::string(" written")), std::string::npos) << progress;
    }
    EXPECT_EQ(port::regular_file_size(f.file("out.jt")).has_value(), c.jt_written);
  }
}

}  // namespace

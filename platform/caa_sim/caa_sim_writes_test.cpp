// What the CAA stand-ins do with the files they write. The reader library makes its
// ".lxf" file and a progress file it named itself anew; the JT and 3DXML files, the
// reading sides' logs and a progress file the caller named follow a link at their names;
// a file that stops taking writes (a full device, where the test may make one) fails the
// call that writes it, and no progress line says it was written.
#include <gtest/gtest.h>

#include "platform/caa/CATIExchangeDocuments.h"
#include "platform/caa_sim/CATZEMAToV5DocFactory.h"
#include "platform/caa_sim/QLXCATReader.h"
#include "port/files.h"
#include "port/path.h"
#include "port/device_nodes.h"
#include "port/system.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::link_kind;
using testing_support::link_kinds;
using testing_support::read_text_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;

// A scratch folder that is the stand-ins' temporary directory, with their steering
// cleared.
struct stand_in_folder {
  scratch_dir dir;
  scoped_env temp{"TEMP", dir.path()};
  scoped_env fail{"QL_SIM_CAA_FAIL", std::nullopt}, read_log{"QL_SIM_READ_LOG", std::nullopt},
      flags{"QL_SIM_READER_FLAGS", std::nullopt}, capture{"QL_SIM_CAPTURE_DIR", std::nullopt};

  std::string file(const std::string& name) const { return dir.file(name); }
};

// A GCO document converting one entity beside out.jt.
struct reader_run : stand_in_folder {
  CATIExchangeLogError* log = nullptr;
  QLXGcoDoc doc{log, 0, 0};

  // Initialize with the progress file `progress`, then the results of doSave and
  // doConvert.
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

// The JT input document opening in.jt and the factory's document saving out.3dxml.
struct documents_run : stand_in_folder {
  documents_run() { write_file(file("in.jt"), "input bytes\n"); }

  std::pair<HRESULT, HRESULT> open_and_save() const {
    void* created = nullptr;
    CATIExchangeOutputDocument_var output;
    if (CATInstantiateComponent("ZEMA_JT_HALVANE_InputDocument", IID_CATIExchangeInputDocument, &created) < 0 ||
        !created || CreateCATZEMAToV5Document("TessaryProductStructure", output) != S_OK || !output)
      return {E_FAIL, E_FAIL};
    auto* document = caa_interface_cast<CATIExchangeInputDocument>(created);
    const CATIExchangeInputDocument_var input(document);
    document->Release();
    const HRESULT opened = input->Open(file("in.jt"));
    if (output->Import(input) != S_OK) return {opened, E_FAIL};
    return {opened, output->Save(file("out.3dxml"))};
  }
};

TEST(CaaSimWrites, TheLxfFileAndTheReadersOwnProgressFileAreMadeAnew) {
  for (const link_kind& k : link_kinds()) {
    SCOPED_TRACE(k.what);
    reader_run r;
    CATUnicodeString progress;
    ASSERT_EQ(QLXCATExServices::NewProgressFile(progress, "log", 1), 0);
    EXPECT_EQ(port::base_name(progress.text()), "qlx_progress_" + std::to_string(port::process_id()) + ".log");
    write_file(r.file("other"), "another file\n");
    if (!k.make(r.file("other"), progress.text()) || !k.make(r.file("other"), r.file("out.jt.lxf"))) continue;

    EXPECT_EQ(r.convert(progress.text()), std::make_pair(0, 0));
    EXPECT_EQ(read_text_file(r.file("other")), "another file\n");
    EXPECT_EQ(read_text_file(r.file("out.jt.lxf")), "QL_SIM_LXF\n1 shape\n");
    const std::string text = r.progress_text(progress.text());
    EXPECT_EQ(text.rfind("QLX export to JT\n", 0), 0u) << text;
    EXPECT_NE(text.find("LXF file " + r.file("out.jt.lxf") + " written\n"), std::string::npos) << text;
  }
}

TEST(CaaSimWrites, TheCallersFilesFollowTheLinksAtTheirNames) {
  for (const link_kind& k : link_kinds()) {
    SCOPED_TRACE(k.what);
    {
      reader_run r;
      for (const char* name : {"caller.log", "caller.jt", "caller read.log"}) write_file(r.file(name), "");
      if (!k.make(r.file("caller.log"), r.file("progress.log")) || !k.make(r.file("caller.jt"), r.file("out.jt")) ||
          !k.make(r.file("caller read.log"), r.file("viewer_not_required.log")))
        continue;
      EXPECT_EQ(r.convert(r.file("progress.log")), std::make_pair(0, 0));
      r.progress_text(r.file("progress.log"));
      const std::string progress = read_text_file(r.file("caller.log")).value_or("");
      EXPECT_NE(progress.find("JT file " + r.file("out.jt") + " written\n"), std::string::npos) << progress;
      EXPECT_EQ(read_text_file(r.file("caller.jt")), "QL_SIM_JT\nsource out.jt.lxf\nentities 1\n");
      const std::string read_log = read_text_file(r.file("caller read.log")).value_or("");
      EXPECT_NE(read_log.find("Reading 3DXML data from " + r.file("out.jt.lxf")), std::string::npos) << read_log;
    }
    documents_run d;
    write_file(d.file("caller.log"), "");
    write_file(d.file("caller.3dxml"), "");
    ASSERT_TRUE(k.make(d.file("caller.log"), d.file("in.jt_jt_read.log")));
    ASSERT_TRUE(k.make(d.file("caller.3dxml"), d.file("out.3dxml")));
    EXPECT_EQ(d.open_and_save(), std::make_pair(S_OK, S_OK));
    const std::string log = read_text_file(d.file("caller.log")).value_or("");
    EXPECT_NE(log.find("Reading JT data from " + d.file("in.jt")), std::string::npos) << log;
    EXPECT_EQ(read_text_file(d.file("caller.3dxml")), "QL_SIM_3DXML\nsource " + d.file("in.jt") + "\n");
  }
}

// A full device at one file's name: the call that writes it fails, and so does every later
// call of the reader that needs it.
TEST(CaaSimWrites, AFileThatStopsTakingWritesFailsTheCallThatWritesIt) {
  const struct {
    const char* device;
    int saved, converted;
    bool jt_written;  ///< a JT file stands at out.jt afterwards
  } reader_cases[] = {
      {"out.jt.lxf", -1, -1, false},
      {"out.jt", 0, -1, false},
      {"viewer_not_required.log", 0, -1, false},
      {"progress.log", -1, -1, true},
  };
  for (const auto& c : reader_cases) {
    SCOPED_TRACE(c.device);
    reader_run r;
    if (!port::make_device_node(r.file(c.device), port::test_device::full_device))
      GTEST_SKIP() << "no device node here";
    EXPECT_EQ(r.convert(r.file("progress.log")), std::make_pair(c.saved, c.converted));
    EXPECT_TRUE(port::is_device(r.file(c.device)));
    EXPECT_EQ(port::regular_file_size(r.file("out.jt")).has_value(), c.jt_written);
    if (std::string(c.device) != "progress.log") {
      const std::string progress = r.progress_text(r.file("progress.log"));
      EXPECT_EQ(progress.find(c.device + std::string(" written")), std::string::npos) << progress;
    }
  }

  const struct {
    const char* device;
    HRESULT opened, saved;
  } document_cases[] = {
      {"in.jt_jt_read.log", E_FAIL, S_OK},
      {"out.3dxml", S_OK, E_FAIL},
  };
  for (const auto& c : document_cases) {
    SCOPED_TRACE(c.device);
    documents_run d;
    ASSERT_TRUE(port::make_device_node(d.file(c.device), port::test_device::full_device));
    EXPECT_EQ(d.open_and_save(), std::make_pair(c.opened, c.saved));
    EXPECT_TRUE(port::is_device(d.file(c.device)));
  }
}

}  // namespace

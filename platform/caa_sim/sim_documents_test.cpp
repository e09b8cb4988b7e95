// The files of the documents caaimport works with: the JT input document's reading log
// and the factory document's 3DXML file follow a link the caller made at their names, and
// one that stops taking writes fails the call that writes it.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/caa/CATIExchangeDocuments.h"
#include "platform/caa_sim/CATZEMAToV5DocFactory.h"
#include "port/files.h"
#include "port/special_files.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_text_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;

// A scratch folder that is the temporary directory, with the stand-ins' steering cleared.
struct documents_folder {
  scratch_dir dir;
  scoped_env temp{"TEMP", dir.path()};
  scoped_env fail{"QL_SIM_CAA_FAIL", std::nullopt}, read_log{"QL_SIM_READ_LOG", std::nullopt},
      capture{"QL_SIM_CAPTURE_DIR", std::nullopt};

  documents_folder() { write_file(dir.file("in.jt"), "input bytes\n"); }

  CATIExchangeInputDocument_var jt_document() const {
    void* created = nullptr;
    if (CATInstantiateComponent("ZEMA_JT_HALVANE_InputDocument", IID_CATIExchangeInputDocument, &created) < 0 ||
        !created)
      return {};
    auto* document = caa_interface_cast<CATIExchangeInputDocument>(created);
    CATIExchangeInputDocument_var handle(document);
    document->Release();
    return handle;
  }

  // Opens the JT input document on in.jt and saves the factory's document as out.3dxml.
  std::pair<HRESULT, HRESULT> open_and_save() const {
    const CATIExchangeInputDocument_var input = jt_document();
    CATIExchangeOutputDocument_var output;
    if (!input || CreateCATZEMAToV5Document("TessaryProductStructure", output) != S_OK || !output) return {E_FAIL, E_FAIL};
    const HRESULT opened = input->Open(dir.file("in.jt"));
    if (output->Import(input) != S_OK) return {opened, E_FAIL};
    return {opened, output->Save(dir.file("out.3dxml"))};
  }
};

TEST(SimDocuments, TheReadingLogAndThe3dxmlFileFollowTheCallersLinks) {
  documents_folder f;
  write_file(f.dir.file("caller.log"), "");
  write_file(f.dir.file("caller.3dxml"), "");
  std::error_code ec;
  std::filesystem::create_symlink(f.dir.file("caller.log"), f.dir.file("in.jt_jt_read.log"), ec);
  if (ec || !port::is_symbolic_link(f.dir.file("in.jt_jt_read.log"))) GTEST_SKIP() << "no symbolic links here";
  std::filesystem::create_symlink(f.dir.file("caller.3dxml"), f.dir.file("out.3dxml"), ec);
  ASSERT_FALSE(ec);

  EXPECT_EQ(f.open_and_save(), std::make_pair(S_OK, S_OK));
  const std::string log = read_text_file(f.dir.file("caller.log")).value_or("");
  EXPECT_NE(log.find("Reading JT data from " + f.dir.file("in.jt")), std::string::npos) << log;
  EXPECT_EQ(read_text_file(f.dir.file("caller.3dxml")), "QL_SIM_3DXML\nsource " + f.dir.file("in.jt") + "\n");
}

TEST(SimDocuments, AFileThatStopsTakingWritesFailsTheCallThatWritesIt) {
  const struct {
    const char* device;
    HRESULT opened, saved;
  } cases[] = {
      {"in.jt_jt_read.log", E_FAIL, S_OK},
      {"out.3dxml", S_OK, E_FAIL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    documents_folder f;
    if (!port::make_device_node(f.dir.file(c.device), port::test_device::full_device))
      GTEST_SKIP() << "no device node here";
    EXPECT_EQ(f.open_and_save(), std::make_pair(c.opened, c.saved));
    EXPECT_TRUE(port::is_device(f.dir.file(c.device)));
  }
}

}  // namespace

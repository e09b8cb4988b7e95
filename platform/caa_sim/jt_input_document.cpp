// The component "ZEMA_JT_HALVANE_InputDocument": the JT input document. Opening it
// writes the reading side's log (QL_SIM_READ_LOG) into the temporary directory under the
// input's base name and "_jt_read.log"; its description is that log's path. A log it
// cannot write (the open, a write or the close fails) fails the opening. It records its
// calls (caa_steering.h).
#include <string>

#include "platform/caa/CATIExchangeDocuments.h"
#include "platform/caa/CATSysServices.h"
#include "platform/caa_sim/caa_steering.h"
#include "platform/caa_sim/sim_input_document.h"
#include "port/path.h"

namespace {

class jt_input_document final : public sim_input_document {
 public:
  jt_input_document() : sim_input_document("jt", "JT") {}

  HRESULT Open(const CATUnicodeString& path) override {
    record("Open " + path.text());
    if (fails("Open")) return E_FAIL;
    path_ = path;
    const std::string log = port::join_path(CATGetTempDirectory().text(), port::base_name(path.text()) + "_jt_read.log");
    const read_log_write written = sim_write_read_log(log, "JT", path.text());
    if (written == read_log_write::failed) return E_FAIL;
    if (written == read_log_write::written) read_log_ = log;
    return S_OK;
  }
  HRESULT GetRepresentation(const CATUnicodeString& type_name, CATBaseUnknown_var& representation) override {
    record("GetRepresentation " + type_name.text());
    representation.reset();
    return E_FAIL;
  }
  HRESULT GetDescription(CATUnicodeString& description) override {
    record("GetDescription");
    if (fails("GetDescription")) return E_FAIL;
    description = read_log_;
    return S_OK;
  }

 private:
  std::string read_log_;
};

CATBaseUnknown* create_jt_input_document() {
  sim_record_call("jt.create");
  return sim_fails("jt.create") ? nullptr : new jt_input_document;
}

}  // namespace

const int jt_input_document_declared =
    CATDeclareComponent("ZEMA_JT_HALVANE_InputDocument", create_jt_input_document);

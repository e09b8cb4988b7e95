// The factory and its output document, steered and recorded as caa_steering.h says. The
// document records every conversion option it is given as "v5.option NAME=VALUE" (and,
// at that moment, QLX_PROG_FILE and QL_DEBUG as "v5.env NAME=VALUE" when they are set)
// and writes the 3DXML file at `Save` ("QL_SIM_3DXML", then "source " and the input path),
// following a link the caller made at that name; a file it cannot write (the open, a
// write or the close fails) fails `Save`, and so does the steered "v5.SavePartial" after
// the file's first line; the steered "v5.SaveEmpty" answers S_OK with a file of 0 bytes.
#include "platform/caa_sim/CATZEMAToV5DocFactory.h"

#include <cstdio>
#include <string>
#include <utility>

#include "platform/caa_sim/caa_steering.h"
#include "platform/caa_sim/sim_object.h"
#include "port/env.h"
#include "port/files.h"

namespace {

class v5_output_document final : public sim_object<CATIExchangeOutputDocument> {
 public:
  HRESULT Initialize() override {
    sim_record_call("v5.Initialize");
    return sim_fails("v5.Initialize") ? E_FAIL : S_OK;
  }
  HRESULT SetConversionOptions(const CATListValCATUnicodeString& names,
                               const CATListValCATUnicodeString& values) override {
    sim_record_call("v5.SetConversionOptions");
    for (const char* name : {"QLX_PROG_FILE", "QL_DEBUG"})
      if (std::optional<std::string> value = port::get_env(name)) sim_record_call(std::string("v5.env ") + name + "=" + *value);
    for (int i = 1; i <= names.Size(); ++i)
      sim_record_call("v5.option " + names[i].text() + "=" + (i <= values.Size() ? values[i].text() : "<none>"));
    return sim_fails("v5.SetConversionOptions") ? E_FAIL : S_OK;
  }
  HRESULT Reserved() override { return S_OK; }
  HRESULT Import(const CATIExchangeInputDocument_var& input) override {
    sim_record_call("v5.Import");
    if (!input || sim_fails("v5.Import")) return E_FAIL;
    input->GetPath(source_);
    if (log_) log_->PutUnicodeMessage("<I> JT document " + source_.text() + " imported", 0, 2);
    return S_OK;
  }
  HRESULT Save(const CATUnicodeString& path) override {
    sim_record_call("v5.Save " + path.text());
    if (sim_fails("v5.Save")) return E_FAIL;
    port::unique_file f(port::open_file(path.text(), "w"));
    if (!f) return E_FAIL;
    if (sim_fails("v5.SavePartial")) {
      std::fprintf(f.get(), "QL_SIM_3DXML\n");
      return E_FAIL;
    }
    if (sim_fails("v5.SaveEmpty")) return port::close_file(std::move(f)) ? S_OK : E_FAIL;
    std::fprintf(f.get(), "QL_SIM_3DXML\nsource %s\n", source_.c_str());
    return port::close_file(std::move(f)) ? S_OK : E_FAIL;
  }
  HRESULT CloseProgressFile() override {
    sim_record_call("v5.CloseProgressFile");
    return S_OK;
  }
  HRESULT SetLogError(CATIExchangeLogError* log) override {
    sim_record_call("v5.SetLogError");
    if (sim_fails("v5.SetLogError")) return E_FAIL;
    log_ = CATIExchangeLogError_var(log);
    return S_OK;
  }

 private:
  CATUnicodeString source_;
  CATIExchangeLogError_var log_;
};

}  // namespace

HRESULT CreateCATZEMAToV5Document(const CATUnicodeString& type_name, CATIExchangeOutputDocument_var& document) {
  sim_record_call("factory.create " + type_name.text());
  document.reset();
  if (sim_fails("factory.create") || type_name.text() != "TessaryProductStructure") return E_FAIL;
  if (sim_fails("factory.null")) return S_OK;
  sim_hand_over(new v5_output_document, document);
  return S_OK;
}

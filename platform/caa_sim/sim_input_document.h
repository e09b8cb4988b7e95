#pragma once
// What the two input-document stand-ins do alike: they keep the path they opened and the
// log they were given, record their calls as "<object>.<call>" and fail the calls that
// QL_SIM_CAA_FAIL names for their object.
#include <string>
#include <utility>

#include "platform/caa/CATIExchangeDocuments.h"
#include "platform/caa_sim/caa_steering.h"
#include "platform/caa_sim/sim_object.h"

class sim_input_document : public sim_object<CATIExchangeInputDocument> {
 public:
  sim_input_document(std::string object, std::string format) : object_(std::move(object)), format_(std::move(format)) {}

  HRESULT GetPath(CATUnicodeString& path) override {
    if (fails("GetPath")) return E_FAIL;
    path = path_;
    return S_OK;
  }
  HRESULT GetFormat(CATUnicodeString& format) override {
    format = format_;
    return S_OK;
  }
  HRESULT SetLogError(CATIExchangeLogError* log) override {
    record("SetLogError");
    if (fails("SetLogError")) return E_FAIL;
    log_ = CATIExchangeLogError_var(log);
    return S_OK;
  }
  HRESULT Close() override {
    record("Close");
    return S_OK;
  }
  HRESULT SetOption(const CATUnicodeString& name, const CATUnicodeString& value) override {
    record("SetOption " + name.text() + "=" + value.text());
    return S_OK;
  }

 protected:
  void record(const std::string& call) const { sim_record_call(object_ + "." + call); }
  bool fails(const std::string& call) const { return sim_fails(object_ + "." + call); }

  CATUnicodeString path_;
  CATIExchangeLogError_var log_;

 private:
  std::string object_;
  std::string format_;
};

// The component "Input_3dxml": the 3DXML input document of the CAA frameworks. It reads
// nothing of its file; once opened it answers its representations as QL_SIM_3DXML_REPS
// says (a document that is not open has none), and records its calls (caa_steering.h).
#include <string>

#include "platform/caa/CATIExchangeDocuments.h"
#include "platform/caa_sim/caa_steering.h"
#include "platform/caa_sim/sim_input_document.h"
#include "platform/caa_sim/sim_object.h"

namespace {

// Appends to `products` without clearing it, so a list that already holds entries grows. The call
// is recorded before the failure check, so a failing call still shows in caa.calls.
class product_structure final : public sim_object<CATIExchangeProductRepresentation> {
 public:
  HRESULT GetProducts(CATListValCATIExchangeProduct_var& products) override {
    sim_record_call("3dxml.GetProducts");
    if (sim_fails("3dxml.GetProducts")) return E_FAIL;
    // sim_product_count rereads QL_SIM_PRODUCTS at each loop test; with the default 2 the list
    // gains two products.
    for (int i = 0; i < sim_product_count(); ++i) {
      CATIExchangeProduct_var product;
      sim_hand_over(new sim_object<CATIExchangeProduct>, product);
      products.Append(product);
    }
    return S_OK;
  }
};

// Name and set count are fixed; only the annotation count is steered and recorded.
class annotations final : public sim_object<CATIExchangeTessellatedAnnotationRepresentation> {
 public:
  HRESULT GetName(CATUnicodeString& name) override {
    name = "Annotations";
    return S_OK;
  }
  HRESULT GetAnnotationSetCount(int& count) override {
    count = 1;
    return S_OK;
  }
  HRESULT GetAnnotationCount(int& count) override {
    sim_record_call("3dxml.GetAnnotationCount");
    if (sim_fails("3dxml.GetAnnotationCount")) return E_FAIL;
    count = sim_annotation_count();
    return S_OK;
  }
};

// Any key other than the three listed gives annotations; GetRepresentation calls this only with a
// non-empty key.
CATBaseUnknown* new_representation(const std::string& key) {
  if (key == "product") return new product_structure;
  if (key == "brep") return new sim_object<CATIExchangeBoundaryRepresentation>;
  if (key == "tess") return new sim_object<CATIExchangeTessellatedRepresentation>;
  return new annotations;
}

class input_3dxml final : public sim_input_document {
 public:
  input_3dxml() : sim_input_document("3dxml", "3DXML") {}

  // path_ is kept before the failure check, while opened_ stays false on failure, so every later
  // GetRepresentation answers E_FAIL.
  HRESULT Open(const CATUnicodeString& path) override {
    record("Open " + path.text());
    path_ = path;
    if (fails("Open")) return E_FAIL;
    opened_ = true;
    if (log_) log_->PutUnicodeMessage("<I> Input_3dxml opened " + path.text(), 0, 2);
    return S_OK;
  }
  // opened_ is cleared before the base Close, so representations are refused from then on until
  // the next successful Open.
  HRESULT Close() override {
    opened_ = false;
    return sim_input_document::Close();
  }
  // representation is reset first, so each E_FAIL path and the null answer leave it empty. For
  // "BoundaryRepresentation" with QL_SIM_3DXML_REPS "brep:false", a boundary object is handed over
  // with S_FALSE.
  HRESULT GetRepresentation(const CATUnicodeString& type_name, CATBaseUnknown_var& representation) override {
    record("GetRepresentation " + type_name.text());
    representation.reset();
    const std::string& t = type_name.text();
    const std::string key = t == "ProductStructureRepresentation"          ? "product"
                            : t == "BoundaryRepresentation"                ? "brep"
                            : t == "TessellatedRepresentation"             ? "tess"
                            : t == "3dTessellatedAnnotationRepresentation" ? "annotation"
                                                                           : "";
    // An unknown type name fails before the steering is read, so a malformed QL_SIM_3DXML_REPS
    // goes unnoticed on such calls.
    if (key.empty() || !opened_) return E_FAIL;
    switch (sim_rep_answer(key)) {
      case rep_answer::ok:
        sim_hand_over(new_representation(key), representation);
        return S_OK;
      case rep_answer::s_false:
        sim_hand_over(new_representation(key), representation);
        return S_FALSE;
      // A bare CATBaseUnknown is handed over, which offers none of the representation interfaces.
      case rep_answer::nointerface:
        sim_hand_over(new CATBaseUnknown, representation);
        return S_OK;
      case rep_answer::null:
        return S_OK;
      case rep_answer::fail:
        break;
    }
    return E_FAIL;
  }
  // GetDescription is steerable by QL_SIM_CAA_FAIL but records no line in caa.calls.
  HRESULT GetDescription(CATUnicodeString& description) override {
    if (fails("GetDescription")) return E_FAIL;
    description = "3DXML document";
    return S_OK;
  }

 private:
  bool opened_ = false;
};

// The call is recorded before the failure check, so a refused creation still shows in caa.calls.
CATBaseUnknown* create_input_3dxml() {
  sim_record_call("3dxml.create");
  return sim_fails("3dxml.create") ? nullptr : new input_3dxml;
}

}  // namespace

// The factory is declared under "Input_3dxml" while this constant is initialized; nothing in this
// file reads the value.
const int input_3dxml_declared = CATDeclareComponent("Input_3dxml", create_input_3dxml);

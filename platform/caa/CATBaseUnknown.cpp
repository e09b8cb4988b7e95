/*
 * Implements the root object's reference counting, class-name checks and query-interface. It also
 * keeps the two process-wide tables behind them: the TIE factories keyed by class name and
 * interface name, and the component creators keyed by component name. QueryInterface answers the
 * root identifier with the object itself and any other identifier through a dictionary lookup on
 * IsA(). A TIE is therefore found only when the exact class name was registered, not a base's.
 * CATInstantiateComponent chains a creator call, QueryInterface and a Release of the creator's
 * reference.
 */
#include "platform/caa/CATBaseUnknown.h"

#include <map>
#include <string>
#include <utility>

const IID IID_CATBaseUnknown = {"CATBaseUnknown"};

const CATMetaClass* CATBaseUnknown::MetaObject() {
  static const CATMetaClass meta{"CATBaseUnknown", &IID_CATBaseUnknown, nullptr};
  return &meta;
}

const CATMetaClass* CATBaseUnknown::GetMetaObject() const { return MetaObject(); }

const char* CATBaseUnknown::IsA() const { return GetMetaObject()->name; }

int CATBaseUnknown::IsAKindOf(const char* name) const {
  if (!name) return 0;
  // Walks the base chain from the most derived meta-class; for the test's CounterImpl,
  // "CATBaseUnknown" matches at the second step through the base pointer.
  for (const CATMetaClass* m = GetMetaObject(); m; m = m->base)
    if (std::strcmp(m->name, name) == 0) return 1;
  return 0;
}

ULONG CATBaseUnknown::AddRef() { return ++refs_; }

ULONG CATBaseUnknown::Release() {
  const ULONG left = --refs_;
  // The object destroys itself at zero, so the caller must not touch it after a Release that
  // returns 0.
  if (left == 0) delete this;
  return left;
}

HRESULT CATBaseUnknown::QueryInterface(const IID& iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (iid == IID_CATBaseUnknown) {
    AddRef();
    *out = this;
    return S_OK;
  }
  CATTieFactory factory = CATLookupDictionary(IsA(), iid);
  if (!factory) return E_NOINTERFACE;
  // Each successful query makes a new TIE, whose constructor adds a reference on this object; the
  // TIE's own single reference goes to the caller, which is why no AddRef follows here.
  CATBaseUnknown* tie = factory(this, nullptr);
  if (!tie) return E_OUTOFMEMORY;
  *out = tie;
  return S_OK;
}

namespace {

using dictionary_key = std::pair<std::string, std::string>;

// Function-local statics are built on first use, so static initialisers in other files that call
// CATFillDictionary find the map already built.
std::map<dictionary_key, CATTieFactory>& dictionary() {
  static std::map<dictionary_key, CATTieFactory> entries;
  return entries;
}

std::map<std::string, CATComponentCreator>& components() {
  static std::map<std::string, CATComponentCreator> entries;
  return entries;
}

}  // namespace

int CATFillDictionary(const char* class_name, const IID& iid, CATTieFactory factory) {
  // A second registration for the same class and interface replaces the first.
  dictionary()[{class_name, iid.name}] = factory;
  return 1;
}

CATTieFactory CATLookupDictionary(const char* class_name, const IID& iid) {
  auto it = dictionary().find({class_name, iid.name});
  return it == dictionary().end() ? nullptr : it->second;
}

int CATDeclareComponent(const char* name, CATComponentCreator create) {
  components()[name] = create;
  return 1;
}

void CATWithdrawComponent(const char* name) { components().erase(name); }

HRESULT CATInstantiateComponent(const char* name, const IID& iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!name) return E_FAIL;
  auto it = components().find(name);
  if (it == components().end() || !it->second) return E_FAIL;
  CATBaseUnknown* object = it->second();
  if (!object) return E_FAIL;
  HRESULT hr = object->QueryInterface(iid, out);
  object->Release();  // the interface holds its own reference
  // On E_NOINTERFACE no TIE was made, so the Release above destroyed the object; *out is cleared
  // again for any result other than S_OK.
  if (hr != S_OK) *out = nullptr;
  return hr;
}

#pragma once
// A stand-in object that offers one interface itself (no TIE): `QueryInterface` answers
// the interface with the object, every other identifier as `CATBaseUnknown` does.
#include "platform/caa/CATBaseUnknown.h"

template <class Interface>
class sim_object : public Interface {
 public:
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out && iid == Interface::ClassId()) {
      this->AddRef();
      *out = static_cast<CATBaseUnknown*>(this);
      return S_OK;
    }
    return CATBaseUnknown::QueryInterface(iid, out);
  }
};

/// Puts a new `T` into the handle `var` (which then holds the only reference).
template <class T, class Var>
void sim_hand_over(T* object, Var& var) {
  var = Var(object);
  object->Release();
}

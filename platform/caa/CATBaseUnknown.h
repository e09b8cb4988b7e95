#pragma once
// The component object model of the CAA batch process, as the CAA programs use it:
// 32-bit HRESULT results, interface identifiers, reference-counted objects with
// query-interface, TIE objects through which a class offers an interface, the
// dictionary that maps a class and an interface to the TIE factory (filled at start-up),
// `_var` handles and components created by name.
//
// Conventions of this layer:
// - A new object holds one reference, its creator's; `Release` of the last reference
//   destroys it.
// - `QueryInterface` stores, through its `void**`, the `CATBaseUnknown*` of the object
//   that offers the interface, with one reference for the caller; `caa_interface_cast`
//   turns it into the interface's pointer.
// - A TIE holds a reference on the implementation for as long as it lives, so an
//   implementation lives while any TIE on it lives.
#include <cstdint>
#include <cstring>

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

/// Entry points that a CAA module exports (the dictionary finds them by name).
#if defined(_WIN32)
#define CAA_EXPORT __declspec(dllexport)
#else
#define CAA_EXPORT __attribute__((visibility("default")))
#endif

/// An interface or class identifier. Two identifiers are the same when their names are.
struct IID {
  const char* name;
};
inline bool operator==(const IID& a, const IID& b) { return std::strcmp(a.name, b.name) == 0; }
using CLSID = IID;

extern const IID IID_CATBaseUnknown;

/// What the object model knows of a class or an interface: its name, its identifier and
/// the meta-class of its base (null for the root).
struct CATMetaClass {
  const char* name;
  const IID* id;
  const CATMetaClass* base;
};

class CATBaseUnknown {
 public:
  CATBaseUnknown() = default;
  CATBaseUnknown(const CATBaseUnknown&) = delete;
  CATBaseUnknown& operator=(const CATBaseUnknown&) = delete;
  virtual ~CATBaseUnknown() = default;

  /// The interface `iid` of this object: the object itself for `IID_CATBaseUnknown`,
  /// else a new TIE from the dictionary. S_OK with one reference for the caller, or
  /// E_NOINTERFACE (and null) when the class does not offer it.
  virtual HRESULT QueryInterface(const IID& iid, void** out);
  /// Adds a reference; the new count.
  virtual ULONG AddRef();
  /// Drops a reference and destroys the object with the last one; the new count.
  virtual ULONG Release();

  virtual const CATMetaClass* GetMetaObject() const;
  /// The class name.
  const char* IsA() const;
  /// 1 when the class or one of its bases is named `name`.
  int IsAKindOf(const char* name) const;

  static const CATMetaClass* MetaObject();
  static const IID& ClassId() { return IID_CATBaseUnknown; }

  /// The references held now (for tests of the object model).
  ULONG reference_count() const { return refs_; }

 private:
  ULONG refs_ = 1;
};

/// The interface pointer that `QueryInterface` or `CATInstantiateComponent` stored.
template <class Interface>
Interface* caa_interface_cast(void* queried) {
  return static_cast<Interface*>(static_cast<CATBaseUnknown*>(queried));
}

// ---------------------------------------------------------------------------------------
// TIE objects and the dictionary.

/// Makes the TIE through which `impl` offers one interface; null when it cannot be
/// allocated. `outer` is handed to the TIE's constructor.
using CATTieFactory = CATBaseUnknown* (*)(CATBaseUnknown* impl, CATBaseUnknown* outer);

/// Records in the dictionary that the class `class_name` offers `iid` through `factory`.
/// Called by a module's static initialisers; returns 1 so that it can initialise one.
int CATFillDictionary(const char* class_name, const IID& iid, CATTieFactory factory);

/// The TIE factory the dictionary holds for the class and the interface, or null.
CATTieFactory CATLookupDictionary(const char* class_name, const IID& iid);

/// The TIE services: a TIE serves `Interface` for an implementation object. Its own
/// reference count decides its life; while it lives it holds one reference on the
/// implementation. Other interfaces are asked of the implementation.
template <class Interface>
class CATTie : public Interface {
 public:
  HRESULT QueryInterface(const IID& iid, void** out) override { return Tie_Query(iid, out); }
  ULONG AddRef() override { return Tie_AddRef(); }
  ULONG Release() override { return Tie_Release(); }
  const CATMetaClass* GetMetaObject() const override { return impl_->GetMetaObject(); }

 protected:
  explicit CATTie(CATBaseUnknown* impl) : impl_(impl) { impl_->AddRef(); }
  ~CATTie() override { Tie_Destruct(); }

  CATBaseUnknown* impl() const { return impl_; }

  HRESULT Tie_Query(const IID& iid, void** out) {
    if (!out) return E_INVALIDARG;
    if (iid == Interface::ClassId()) {
      Interface::AddRef();
      *out = static_cast<CATBaseUnknown*>(this);
      return S_OK;
    }
    return impl_->QueryInterface(iid, out);
  }
  ULONG Tie_AddRef() { return CATBaseUnknown::AddRef(); }
  ULONG Tie_Release() { return CATBaseUnknown::Release(); }
  void Tie_Destruct() {
    if (impl_) impl_->Release();
    impl_ = nullptr;
  }

 private:
  CATBaseUnknown* impl_;
};

// ---------------------------------------------------------------------------------------
// Handles.

/// A `_var` handle: holds one reference on an interface object for as long as it holds
/// it. Made from a handle of another interface, it asks that object for its own interface
/// and is null when the object does not offer it.
template <class T>
class CATVar {
 public:
  CATVar() = default;
  CATVar(T* p) : p_(p) {  // NOLINT: handles are made from raw pointers implicitly
    if (p_) p_->AddRef();
  }
  CATVar(const CATVar& other) : CATVar(other.p_) {}
  CATVar(CATVar&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  template <class U>
  CATVar(const CATVar<U>& other) {  // NOLINT: the cast between interfaces
    if (!other) return;
    void* got = nullptr;
    if (other->QueryInterface(T::ClassId(), &got) == S_OK && got) p_ = caa_interface_cast<T>(got);
  }
  ~CATVar() { reset(); }
  CATVar& operator=(CATVar other) noexcept {
    T* old = p_;
    p_ = other.p_;
    other.p_ = old;
    return *this;
  }

  T* operator->() const { return p_; }
  operator T*() const { return p_; }  // NOLINT
  bool operator!() const { return p_ == nullptr; }
  explicit operator bool() const { return p_ != nullptr; }
  /// Drops the reference held; the handle is null afterwards.
  void reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

using CATBaseUnknown_var = CATVar<CATBaseUnknown>;

// ---------------------------------------------------------------------------------------
// Components created by name.

/// Creates an object of a component with one reference for the caller; null on failure.
using CATComponentCreator = CATBaseUnknown* (*)();

/// Makes the component `name` known to `CATInstantiateComponent`, replacing an earlier
/// creator of that name. Returns 1.
int CATDeclareComponent(const char* name, CATComponentCreator create);

/// Forgets the component `name` (tests that change what is installed).
void CATWithdrawComponent(const char* name);

/// Creates the component `name` and asks it for `iid`: S_OK with the interface (one
/// reference for the caller) in `*out`; E_FAIL for an unknown component or a failed
/// creation, E_NOINTERFACE when it does not offer `iid`; `*out` is then null.
HRESULT CATInstantiateComponent(const char* name, const IID& iid, void** out);

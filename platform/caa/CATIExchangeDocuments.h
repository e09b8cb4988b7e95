#pragma once
// The Data Exchange documents of a conversion: the input document that reads a file and
// answers its representations by type name, the output document that imports an input
// document and saves the result, the product list of a product structure, and the
// representation interfaces that the conversions look for.
//
// Results follow the object model: 0 (S_OK) for done, a negative value for a failure;
// S_FALSE and other positive values are left to the implementation. The operations stand
// in the interfaces' declared order, unused ones included, so that each keeps its place.
#include "platform/caa/CATBaseUnknown.h"
#include "platform/caa/CATIExchangeLogError.h"
#include "platform/caa/CATUnicodeString.h"

#include <vector>

extern const IID IID_CATIExchangeInputDocument;
extern const IID IID_CATIExchangeOutputDocument;
extern const IID IID_CATIExchangeProduct;
extern const IID IID_CATIExchangeProductRepresentation;
extern const IID IID_CATIExchangeBoundaryRepresentation;
extern const IID IID_CATIExchangeTessellatedRepresentation;
extern const IID IID_CATIExchangeTessellatedAnnotationRepresentation;

/// A document that reads one input file.
class CATIExchangeInputDocument : public CATBaseUnknown {
 public:
  static const IID& ClassId() { return IID_CATIExchangeInputDocument; }

  /// Opens the file at `path`.
  virtual HRESULT Open(const CATUnicodeString& path) = 0;
  /// The representation of the type `type_name` ("ProductStructureRepresentation",
  /// "BoundaryRepresentation", ...) in `representation`; null when there is none.
  virtual HRESULT GetRepresentation(const CATUnicodeString& type_name, CATBaseUnknown_var& representation) = 0;
  /// The document's path.
  virtual HRESULT GetPath(CATUnicodeString& path) = 0;
  /// The name of the document's format ("3DXML", "JT"); the conversions do not ask for it.
  virtual HRESULT GetFormat(CATUnicodeString& format) = 0;
  /// The document's description.
  virtual HRESULT GetDescription(CATUnicodeString& description) = 0;
  /// The log that the document writes its lines to (it keeps a reference of its own).
  virtual HRESULT SetLogError(CATIExchangeLogError* log) = 0;
  /// Closes the document.
  virtual HRESULT Close() = 0;
  /// Sets a reading option.
  virtual HRESULT SetOption(const CATUnicodeString& name, const CATUnicodeString& value) = 0;
};
using CATIExchangeInputDocument_var = CATVar<CATIExchangeInputDocument>;

/// A document that imports an input document and saves the result.
class CATIExchangeOutputDocument : public CATBaseUnknown {
 public:
  static const IID& ClassId() { return IID_CATIExchangeOutputDocument; }

  virtual HRESULT Initialize() = 0;
  /// Conversion options as two parallel lists of names and values.
  virtual HRESULT SetConversionOptions(const CATListValCATUnicodeString& names,
                                       const CATListValCATUnicodeString& values) = 0;
  /// The interface's third operation: no arguments; the documents of these programs do
  /// nothing there and answer S_OK.
  virtual HRESULT Reserved() = 0;
  virtual HRESULT Import(const CATIExchangeInputDocument_var& input) = 0;
  virtual HRESULT Save(const CATUnicodeString& path) = 0;
  virtual HRESULT CloseProgressFile() = 0;
  virtual HRESULT SetLogError(CATIExchangeLogError* log) = 0;
};
using CATIExchangeOutputDocument_var = CATVar<CATIExchangeOutputDocument>;

/// One product of a product structure.
class CATIExchangeProduct : public CATBaseUnknown {
 public:
  static const IID& ClassId() { return IID_CATIExchangeProduct; }
};
using CATIExchangeProduct_var = CATVar<CATIExchangeProduct>;

/// A list of product handles, indexed from 1.
class CATListValCATIExchangeProduct_var {
 public:
  void Append(const CATIExchangeProduct_var& item) { items_.push_back(item); }
  int Size() const { return static_cast<int>(items_.size()); }
  /// Item `index` (1 to Size()); a null handle outside the list.
  CATIExchangeProduct_var operator[](int index) const {
    return index >= 1 && index <= Size() ? items_[static_cast<std::size_t>(index - 1)] : CATIExchangeProduct_var();
  }
  void RemoveAll() { items_.clear(); }

 private:
  std::vector<CATIExchangeProduct_var> items_;
};

class CATIExchangeProductRepresentation : public CATBaseUnknown {
 public:
  static const IID& ClassId() { return IID_CATIExchangeProductRepresentation; }
  /// Fills `products` with the products of the structure.
  virtual HRESULT GetProducts(CATListValCATIExchangeProduct_var& products) = 0;
};

class CATIExchangeBoundaryRepresentation : public CATBaseUnknown {
 public:
  static const IID& ClassId() { return IID_CATIExchangeBoundaryRepresentation; }
};

class CATIExchangeTessellatedRepresentation : public CATBaseUnknown {
 public:
  static const IID& ClassId() { return IID_CATIExchangeTessellatedRepresentation; }
};

class CATIExchangeTessellatedAnnotationRepresentation : public CATBaseUnknown {
 public:
  static const IID& ClassId() { return IID_CATIExchangeTessellatedAnnotationRepresentation; }
  /// The representation's name and the number of its annotation sets: operations that
  /// the conversions do not use, ahead of the count in the interface.
  virtual HRESULT GetName(CATUnicodeString& name) = 0;
  virtual HRESULT GetAnnotationSetCount(int& count) = 0;
  /// The number of annotations.
  virtual HRESULT GetAnnotationCount(int& count) = 0;
};

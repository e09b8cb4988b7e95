#pragma once
// The Data Exchange interface of a conversion's log: documents and programs write their
// lines to it. The two shorts of `PutUnicodeMessage` are passed through for the
// implementation; an implementation may ignore them.
#include "platform/caa/CATBaseUnknown.h"
#include "platform/caa/CATUnicodeString.h"

extern const IID IID_CATIExchangeLogError;

class CATIExchangeLogError : public CATBaseUnknown {
 public:
  static const IID& ClassId() { return IID_CATIExchangeLogError; }

  /// Opens the log for the conversion of `input`.
  virtual HRESULT InitLogFile(CATUnicodeString& input) = 0;
  /// Writes one message.
  virtual HRESULT PutUnicodeMessage(CATUnicodeString text, short first, short second) = 0;
  /// Closes the log.
  virtual HRESULT CloseLogFile() = 0;
};

using CATIExchangeLogError_var = CATVar<CATIExchangeLogError>;

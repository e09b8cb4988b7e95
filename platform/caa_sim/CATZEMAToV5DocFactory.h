#pragma once
// The document factory of the JT-to-V5 conversion: it makes output documents by type
// name. Its "TessaryProductStructure" document writes a 3DXML file.
#include "platform/caa/CATIExchangeDocuments.h"

/// Makes the output document of the type `type_name` in `document` (which then holds the
/// only reference): S_OK, or E_FAIL (and a null handle) for a type it does not make.
HRESULT CreateCATZEMAToV5Document(const CATUnicodeString& type_name, CATIExchangeOutputDocument_var& document);

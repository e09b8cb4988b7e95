#pragma once
// System services of the CAA batch process: the environment, text files by handle, the
// temporary directory, deleting files and the release level of the installation.
//
// The release level is steered by environment variables, so that tests and the demo
// can play any installation:
//   QL_CAA_GA_LEVEL   the general-availability level text ("R27" when unset; the value
//                     "none" gives an empty text)
//   QL_CAA_SP_LEVEL   the service-pack level (0 when unset)
//   QL_CAA_HFX_LEVEL  the fix-pack level (0 when unset)
#include <string>

#include "platform/caa/CATBaseUnknown.h"
#include "platform/caa/CATUnicodeString.h"

/// 0 when the variable `name` is set, with its value in `value` (empty for a variable
/// without a value); -1 when it is not set (`value` is then emptied).
int CATGetEnvValue(const char* name, std::string& value);

/// Puts "NAME=value" into the environment of this process, where every later reader in
/// the process and every child sees it. 0, or -1 for a text without '=' before its value
/// or a failed change.
int CATPutEnv(const char* assignment);

/// Opens `path` with the C `mode` and gives its handle (never 0): S_OK, or E_FAIL with
/// the handle 0.
HRESULT CATFOpen(const char* path, const char* mode, unsigned int* handle);

/// Writes `text` to the file of `handle` and flushes it: S_OK, or E_FAIL for an unknown
/// handle or a failed write (a full disk shows at once).
HRESULT CATFPuts(const char* text, unsigned int handle);

/// Closes the file of `handle`: S_OK, or E_FAIL for an unknown handle (0 included), a
/// file a write to which failed, or a failed close.
HRESULT CATFClose(unsigned int handle);

/// Deletes the file at `path`: S_OK, or E_FAIL.
HRESULT CATDeleteFile(const char* path);

/// The temporary directory: TEMP, else TMP, else the system's fallback directory.
CATUnicodeString CATGetTempDirectory();

/// The general-availability level of the installation as text.
const char* CATGetGALevel(int unused);
/// The service-pack level.
int CATGetSPKLevel(int unused);
/// The fix-pack level.
int CATGetHFXLevel(int unused);

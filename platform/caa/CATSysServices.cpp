/*
 * Provides the CAA system services on top of the port layer: environment reads and writes, files
 * opened by numeric handle, file deletion, the temporary directory and the release levels. Open
 * files live in one process-wide map from handle to owning file, so a handle is valid from
 * CATFOpen until CATFClose, which removes it before closing.
 */
#include "platform/caa/CATSysServices.h"

#include <cstdlib>
#include <map>
#include <utility>

#include "port/env.h"
#include "port/files.h"
#include "port/path.h"

// Returns 0 when the variable is set and -1 otherwise, leaving value empty on failure.
int CATGetEnvValue(const char* name, std::string& value) {
  value.clear();
  if (!name) return -1;
  std::optional<std::string> v = port::get_env(name);
  if (!v) return -1;
  value = *v;
  return 0;
}

int CATPutEnv(const char* assignment) {
  if (!assignment) return -1;
  std::string text(assignment);
  std::size_t eq = text.find('=');
  // Rejects text without '=' and an empty name such as "=x"; "A=" sets A to an empty value.
  if (eq == std::string::npos || eq == 0) return -1;
  return port::set_env(text.substr(0, eq), text.substr(eq + 1)) ? 0 : -1;
}

namespace {

std::map<unsigned int, port::unique_file>& open_files() {
  static std::map<unsigned int, port::unique_file> files;
  return files;
}

}  // namespace

HRESULT CATFOpen(const char* path, const char* mode, unsigned int* handle) {
  if (!handle) return E_INVALIDARG;
  *handle = 0;
  if (!path || !mode) return E_FAIL;
  std::FILE* f = port::open_file(path, mode);
  if (!f) return E_FAIL;
  // Handles start at 1 and count up, skipping 0 and any handle still open after the counter wraps.
  static unsigned int last = 0;
  do {
    ++last;
  } while (last == 0 || open_files().count(last));
  open_files()[last].reset(f);
  *handle = last;
  return S_OK;
}

HRESULT CATFPuts(const char* text, unsigned int handle) {
  auto it = open_files().find(handle);
  if (it == open_files().end() || !text) return E_FAIL;
  // Flushed line by line: the log of a run that dies keeps what was written.
  if (std::fputs(text, it->second.get()) < 0 || std::fflush(it->second.get()) != 0) return E_FAIL;
  return S_OK;
}

HRESULT CATFClose(unsigned int handle) {
  auto it = open_files().find(handle);
  if (it == open_files().end()) return E_FAIL;
  // The entry leaves the map before the close, so a failed close still invalidates the handle.
  port::unique_file f = std::move(it->second);
  open_files().erase(it);
  return port::close_file(std::move(f)) ? S_OK : E_FAIL;
}

HRESULT CATDeleteFile(const char* path) { return path && port::remove_file(path) ? S_OK : E_FAIL; }

CATUnicodeString CATGetTempDirectory() {
  // TEMP wins over TMP; a variable that is set but empty counts as unset.
  for (const char* name : {"TEMP", "TMP"}) {
    std::optional<std::string> v = port::get_env(name);
    if (v && !v->empty()) return CATUnicodeString(*v);
  }
  return CATUnicodeString(port::fallback_temp_dir);
}

namespace {

int level_from_env(const char* name) {
  std::optional<std::string> v = port::get_env(name);
  // An unset variable gives 0, as does text that atoi cannot read.
  return v ? std::atoi(v->c_str()) : 0;
}

}  // namespace

const char* CATGetGALevel(int) {
  static std::string level;
  std::optional<std::string> v = port::get_env("QL_CAA_GA_LEVEL");
  // Unset gives "R27" and "none" gives an empty level; the static string keeps the returned
  // pointer valid until the next call.
  level = !v ? "R27" : (*v == "none" ? "" : *v);
  return level.c_str();
}

int CATGetSPKLevel(int) { return level_from_env("QL_CAA_SP_LEVEL"); }

int CATGetHFXLevel(int) { return level_from_env("QL_CAA_HFX_LEVEL"); }

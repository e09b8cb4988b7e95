#include "port/process.h"

#include <cstdio>
#include <windows.h>

namespace port {
namespace {

// Start errors of CreateProcessA, in the numbering the callers' table uses.
int start_error_number(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return 2;
    case ERROR_BAD_EXE_FORMAT: return 8;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return 12;
    case ERROR_INVALID_PARAMETER: return 22;
    default: return static_cast<int>(err);
  }
}

}  // namespace

process_outcome run_command_line(const std::string& command_line, const std::string& output_path) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::string line = command_line;  // CreateProcessA may write into its buffer
  STARTUPINFOA si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  HANDLE output = INVALID_HANDLE_VALUE;
  if (!output_path.empty()) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    output = CreateFileA(output_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE)
      return {process_outcome::stage::start_failed, static_cast<int>(GetLastError())};
    si.dwFlags |= STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = output;
    si.hStdError = output;
  }
  PROCESS_INFORMATION pi;
  ZeroMemory(&pi, sizeof pi);
  const BOOL started =
      CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  const DWORD start_error = started ? 0 : GetLastError();
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  if (!started) return {process_outcome::stage::start_failed, start_error_number(start_error)};

  process_outcome out;
  if (WaitForSingleObject(pi.hProcess, INFINITE) == WAIT_FAILED) {
    out = {process_outcome::stage::wait_failed, static_cast<int>(GetLastError())};
  } else {
    DWORD code = 0;
    if (GetExitCodeProcess(pi.hProcess, &code))
      out = {process_outcome::stage::exited, static_cast<int>(code), 0, is_crash_status(code) ? code : 0};
    else
      out = {process_outcome::stage::exit_code_failed, static_cast<int>(GetLastError())};
  }
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return out;
}

// CreateProcessA runs a batch file through cmd.exe, which expands %NAME% in the line.
bool runs_under_command_processor(const std::string& program) { return is_batch_file_name(program); }

}  // namespace port

/*
 * The Windows forms: UTF-8 is widened to UTF-16, so that names, values and command lines reach the
 * system without passing through the ANSI code page; the child gets one inheritable output file
 * for both of its streams and is waited for.
 */
#include "port/unicode_process.h"

#include <windows.h>

#include <cstdio>

namespace port {

namespace {

std::wstring wide_of_utf8(const std::string& text) {
  // UTF-16 never needs more units than the UTF-8 has bytes, so a buffer of the input's length
  // always suffices; a failed or empty conversion gives an empty text.
  std::wstring out(text.size(), L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                    static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

}  // namespace

bool set_unicode_env(const std::string& name, const std::optional<std::string>& value) {
  const std::wstring wide_name = wide_of_utf8(name);
  if (!value) return SetEnvironmentVariableW(wide_name.c_str(), nullptr) != 0;
  return SetEnvironmentVariableW(wide_name.c_str(), wide_of_utf8(*value).c_str()) != 0;
}

process_outcome run_unicode_command_line(const std::string& command_line, const std::string& output_path) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::wstring line = wide_of_utf8(command_line);  // CreateProcessW may write into its buffer
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  // The file is created inheritable and replaces any file of that name; it then serves as both
  // standard output and standard error, and the TRUE passed to CreateProcessW hands it to the
  // child.
  const HANDLE output = CreateFileA(output_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) return {process_outcome::stage::start_failed, static_cast<int>(GetLastError())};
  STARTUPINFOW si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  si.wShowWindow = SW_HIDE;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = output;
  si.hStdError = output;
  PROCESS_INFORMATION pi;
  ZeroMemory(&pi, sizeof pi);
  const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  // The error is taken before CloseHandle, which could change the last error.
  const DWORD start_error = started ? 0 : GetLastError();
  // This process's copy is closed whether or not the child started; a started child holds its own.
  CloseHandle(output);
  if (!started) return {process_outcome::stage::start_failed, static_cast<int>(start_error)};
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return {process_outcome::stage::exited, static_cast<int>(code)};
}

}  // namespace port

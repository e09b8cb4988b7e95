/*
 * Starts a program on Windows without waiting for it. The words become one command line, and the
 * output file's handle is given to the child as its standard output and error. The process handle
 * from CreateProcessA is what running, kill and wait all query. Of the odd surroundings, only
 * closed standard streams and a missing console can be asked for, and stop is kill.
 */
#include "port/background_process.h"

#include <cstdio>
#include <windows.h>

#include "port/process.h"

namespace port {

struct background_process::state {
  PROCESS_INFORMATION info{};
  bool started = false;
};

// True only when no POSIX-only request is set, so closed streams and console_gone are the only
// surroundings allowed here.
bool can_start_in(const odd_surroundings& odd) {
  return !odd.output_reader_gone && !odd.child_end_ignored && !odd.stops_blocked && !odd.stops_ignored &&
         !odd.file_size_limit && !odd.open_files_limit && !odd.memory_limit && !odd.umask && !odd.user;
}

background_process::background_process(const std::vector<std::string>& words, const std::string& output_path,
                                       const odd_surroundings& odd)
    : state_(std::make_unique<state>()) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::string line;
  for (const std::string& w : words) line += (line.empty() ? "" : " ") + quote_command_word(w);
  // The handle is inheritable and the child is created with inheritance on, so the child gets its
  // own copy and the parent closes its copy once CreateProcessA returns.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE output = CreateFileA(output_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // started stays false, so wait returns -1 and the destructor closes nothing.
  if (output == INVALID_HANDLE_VALUE) return;
  STARTUPINFOA si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  si.wShowWindow = SW_HIDE;
  // A closed stream is a program started without that standard handle.
  si.hStdInput = odd.input_closed ? nullptr : GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = odd.output_closed ? nullptr : output;
  si.hStdError = odd.error_closed ? nullptr : output;
  state_->started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE,
                                   odd.console_gone ? DETACHED_PROCESS : 0, nullptr, nullptr, &si, &state_->info) != 0;
  CloseHandle(output);
}

background_process::~background_process() {
  kill();
  wait();
  if (state_->started) {
    CloseHandle(state_->info.hProcess);
    CloseHandle(state_->info.hThread);
  }
}

bool background_process::started() const { return state_->started; }

bool background_process::running() {
  return started() && WaitForSingleObject(state_->info.hProcess, 0) == WAIT_TIMEOUT;
}

void background_process::kill() {
  if (running()) TerminateProcess(state_->info.hProcess, 1);
}

void background_process::stop(stop_request) { kill(); }

int background_process::wait() {
  if (!started()) return -1;
  WaitForSingleObject(state_->info.hProcess, INFINITE);
  DWORD code = 0;
  // A program ended by kill reports 1, the code passed to TerminateProcess; there is no 128 +
  // signal form here.
  return GetExitCodeProcess(state_->info.hProcess, &code) ? static_cast<int>(code) : -1;
}

}  // namespace port

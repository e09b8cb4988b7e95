#include "port/process.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <windows.h>

namespace port {
namespace {

// The status with which a stop ends the child: that of a program ended by Ctrl+C, which
// the callers take for a crash.
constexpr DWORD stopped_status = 0xC000013A;

std::atomic<int> stop_signal_caught{0};
std::atomic<HANDLE> running_child{nullptr};

// The job object of the children, made at the first start. It kills every process in it
// when its last handle closes: the program holds the only one, and the system closes it
// when the program ends, however it ends.
HANDLE children_job() {
  static const HANDLE job = [] {
    HANDLE made = CreateJobObjectA(nullptr, nullptr);
    if (!made) return HANDLE{nullptr};
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
    ZeroMemory(&limits, sizeof limits);
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
      CloseHandle(made);
      return HANDLE{nullptr};
    }
    SetHandleInformation(made, HANDLE_FLAG_INHERIT, 0);
    return made;
  }();
  return job;
}

// Runs on a thread of its own: the stop ends the children at once, and the program goes on.
BOOL WINAPI on_stop(DWORD event) {
  int none = 0;
  stop_signal_caught.compare_exchange_strong(none, event == CTRL_C_EVENT ? SIGINT : SIGTERM);
  if (HANDLE job = children_job()) TerminateJobObject(job, stopped_status);
  if (HANDLE child = running_child.load()) TerminateProcess(child, stopped_status);
  return TRUE;
}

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

void catch_stop_requests() {
  children_job();
  SetConsoleCtrlHandler(on_stop, TRUE);
}

int stop_signal() { return stop_signal_caught.load(); }

process_outcome run_command_line(const std::string& command_line, const std::string& output_path) {
  std::fflush(stdout);
  std::fflush(stderr);
  if (const int stop = stop_signal()) return {process_outcome::stage::stopped, stop, 0, 0, stop};
  HANDLE job = children_job();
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
  // The child starts suspended, so that it runs no instruction outside the job.
  const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, job ? CREATE_SUSPENDED : 0,
                                      nullptr, nullptr, &si, &pi);
  const DWORD start_error = started ? 0 : GetLastError();
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  if (!started) return {process_outcome::stage::start_failed, start_error_number(start_error)};
  if (job) {
    // A child that cannot join the job (a job of the caller's that allows no other) runs
    // all the same, as it did before jobs tied children to the program.
    AssignProcessToJobObject(job, pi.hProcess);
  }
  running_child.store(pi.hProcess);
  // A stop that came while the child was being made ends it as one that comes later.
  if (stop_signal() != 0) TerminateProcess(pi.hProcess, stopped_status);
  if (job) ResumeThread(pi.hThread);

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
  out.stopped = stop_signal();
  running_child.store(nullptr);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return out;
}

// cmd.exe, which runs a batch file, reads at most 8191 characters of a line; CreateProcessA
// takes at most 32767 with the closing null.
std::optional<std::size_t> command_line_limit(const std::string& program) {
  return is_batch_file_name(program) ? 8191 : 32766;
}

// CreateProcessA runs a batch file through cmd.exe, which expands %NAME% in the line.
bool runs_under_command_processor(const std::string& program) { return is_batch_file_name(program); }

}  // namespace port

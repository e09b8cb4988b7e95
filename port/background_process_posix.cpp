#include "port/background_process.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace port {
namespace {

// Sends the error number of a start that failed back through `report` and ends the child.
[[noreturn]] void fail_start(int report) {
  const int error = errno;
  while (write(report, &error, sizeof error) < 0 && errno == EINTR) {
  }
  _exit(127);
}

// The child's side of the start, between fork and exec: its streams and the surroundings
// the test asked for. Only async-signal-safe calls.
[[noreturn]] void start_in(char* const* argv, const char* output_path, const odd_surroundings& odd, int report) {
  const int output = open(output_path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (output < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0) fail_start(report);
  if (output > 2) close(output);
  if (odd.output_reader_gone) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0 || dup2(pipe_ends[1], 1) < 0) fail_start(report);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
  }
  if (odd.console_gone) setsid();
  if (odd.input_closed) close(0);
  if (odd.output_closed) close(1);
  if (odd.error_closed) close(2);

  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &action, nullptr);
  if (odd.child_end_ignored) {
    action.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &action, nullptr);
  }
  // The stop requests start at their default, whatever the test's own settings, unless
  // the test asks for them to be ignored.
  action.sa_handler = odd.stops_ignored ? SIG_IGN : SIG_DFL;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  sigprocmask(odd.stops_blocked ? SIG_BLOCK : SIG_UNBLOCK, &stops, nullptr);

  // A caller that limits the descriptors leaves the program no other than its standard
  // streams (the test's own, which it may have inherited, would count against the limit).
  if (odd.open_files_limit) {
    for (int descriptor = 3; descriptor < 4096; ++descriptor)
      if (descriptor != report) close(descriptor);
  }
  const std::pair<int, const std::optional<std::uint64_t>*> limits[] = {
      {RLIMIT_FSIZE, &odd.file_size_limit}, {RLIMIT_NOFILE, &odd.open_files_limit}, {RLIMIT_AS, &odd.memory_limit}};
  for (const auto& [resource, value] : limits) {
    if (!*value) continue;
    const rlimit limit{static_cast<rlim_t>(**value), static_cast<rlim_t>(**value)};
    if (setrlimit(resource, &limit) != 0) fail_start(report);
  }
  if (odd.umask) ::umask(static_cast<mode_t>(*odd.umask));
  if (odd.user) {
    const auto id = static_cast<uid_t>(*odd.user);
    if (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(id)) != 0 || setuid(id) != 0) fail_start(report);
  }
  execve(argv[0], argv, environ);
  fail_start(report);
}

}  // namespace

bool can_start_in(const odd_surroundings& odd) { return !odd.user || geteuid() == 0; }

struct background_process::state {
  pid_t pid = 0;
  bool ended = false;
  int code = -1;

  void take(int status) {
    ended = true;
    code = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }
};

background_process::background_process(const std::vector<std::string>& words, const std::string& output_path,
                                       const odd_surroundings& odd)
    : state_(std::make_unique<state>()) {
  std::fflush(stdout);
  std::fflush(stderr);
  if (words.empty()) return;
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& w : copy) argv.push_back(w.data());
  argv.push_back(nullptr);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return;
  const pid_t pid = fork();
  if (pid == 0) start_in(argv.data(), output_path.c_str(), odd, report[1]);
  close(report[1]);
  int error = 0;
  ssize_t got = 0;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (pid < 0) return;
  state_->pid = pid;
  // A program that could not be started was never started: its end is taken at once.
  if (got == static_cast<ssize_t>(sizeof error)) {
    wait();
    state_->pid = 0;
  }
}

background_process::~background_process() {
  kill();
  wait();
}

bool background_process::started() const { return state_->pid != 0; }

bool background_process::running() {
  if (!started() || state_->ended) return false;
  int status = 0;
  if (waitpid(state_->pid, &status, WNOHANG) == state_->pid) state_->take(status);
  return !state_->ended;
}

void background_process::kill() {
  if (running()) ::kill(state_->pid, SIGKILL);
}

void background_process::stop(stop_request request) {
  if (running()) ::kill(state_->pid, request == stop_request::interrupt ? SIGINT : SIGTERM);
}

int background_process::wait() {
  if (!started()) return -1;
  int status = 0;
  while (!state_->ended) {
    if (waitpid(state_->pid, &status, 0) == state_->pid) state_->take(status);
    else if (errno != EINTR) break;
  }
  return state_->code;
}

}  // namespace port

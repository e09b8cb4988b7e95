#include "port/process.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace port {
namespace {

// The stop signal caught, and the child that runs; the handler reads both.
std::atomic<int> stop_signal_caught{0};
std::atomic<pid_t> running_child{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "the stop handler may only touch lock-free atomics");

// A stop ends the child at once; the program goes on, on the road of a killed child.
void on_stop(int signal) {
  int none = 0;
  stop_signal_caught.compare_exchange_strong(none, signal);
  const pid_t child = running_child.load();
  if (child > 0) ::kill(child, SIGKILL);
}

// The child's side of the start, between fork and exec: it dies with the program, also
// when the program died before it could ask for that. Only async-signal-safe calls.
[[noreturn]] void start_child(pid_t parent, char* const* argv, const char* output_path, int report) {
  int error = 0;
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) error = errno;
  else if (getppid() != parent) _exit(127);
  if (error == 0 && output_path) {
    const int fd = open(output_path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || dup2(fd, 1) < 0 || dup2(1, 2) < 0) error = errno;
    if (fd > 2) close(fd);
  }
  if (error == 0) {
    execve(argv[0], argv, environ);
    error = errno;
  }
  while (write(report, &error, sizeof error) < 0 && errno == EINTR) {
  }
  _exit(127);
}

// The number the child sent back when it could not start; 0 once it runs the program.
int start_error(int report) {
  int error = 0;
  ssize_t got = 0;
  while ((got = read(report, &error, sizeof error)) < 0 && errno == EINTR) {
  }
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

}  // namespace

void catch_stop_requests() {
  struct sigaction catching {};
  catching.sa_handler = on_stop;
  sigemptyset(&catching.sa_mask);
  // No SA_RESTART: a stop also ends a wait that is no child's (the open of a pipe that
  // no reader opens, a write to a pipe that nobody reads), which then fails with EINTR
  // and takes the failure road of its file.
  catching.sa_flags = 0;
  for (int s : {SIGTERM, SIGINT}) {
    // A signal the caller chose to ignore stays ignored, as for any program.
    struct sigaction was {};
    if (sigaction(s, nullptr, &was) == 0 && was.sa_handler != SIG_IGN) sigaction(s, &catching, nullptr);
  }
}

int stop_signal() { return stop_signal_caught.load(); }

process_outcome run_command_line(const std::string& command_line, const std::string& output_path) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<std::string> words = split_command_line(command_line);
  if (words.empty() || words[0].empty()) return {process_outcome::stage::start_failed, ENOENT};
  if (const int stop = stop_signal()) return {process_outcome::stage::stopped, stop, 0, 0, stop};

  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return {process_outcome::stage::start_failed, errno};
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) start_child(parent, argv.data(), output_path.empty() ? nullptr : output_path.c_str(), report[1]);
  const int fork_error = errno;
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return {process_outcome::stage::start_failed, fork_error};
  }
  running_child.store(pid);
  // A stop that came while the child was being made ends it as one that comes later.
  if (stop_signal() != 0) ::kill(pid, SIGKILL);
  const int error = start_error(report[0]);
  close(report[0]);

  // The child is waited for without being reaped, so that the stop handler never sends
  // its signal to a process id that another process has taken since.
  siginfo_t info{};
  int wait_error = 0;
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) {
    if (errno != EINTR) {
      wait_error = errno;
      break;
    }
  }
  running_child.store(0);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      if (wait_error == 0) wait_error = errno;
      break;
    }
  }
  const int stop = stop_signal();
  if (error != 0 && stop == 0) return {process_outcome::stage::start_failed, error};
  if (wait_error != 0) return {process_outcome::stage::wait_failed, wait_error, 0, 0, stop};
  if (WIFEXITED(status)) return {process_outcome::stage::exited, WEXITSTATUS(status), 0, 0, stop};
  if (WIFSIGNALED(status))
    return {process_outcome::stage::exited, 128 + WTERMSIG(status), WTERMSIG(status), 0, stop};
  return {process_outcome::stage::exit_code_failed, EINVAL, 0, 0, stop};
}

std::optional<std::size_t> command_line_limit(const std::string&) { return std::nullopt; }

// Programs start without a shell: nothing expands a word of the line.
bool runs_under_command_processor(const std::string&) { return false; }

}  // namespace port

#include "port/background_process.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <utility>

extern char** environ;

namespace port {

struct background_process::state {
  pid_t pid = 0;
  bool ended = false;
  int code = -1;

  void take(int status) {
    ended = true;
    code = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  }
};

namespace {

int signal_of(stop_request request) { return request == stop_request::interrupt ? SIGINT : SIGTERM; }

}  // namespace

background_process::background_process(const std::vector<std::string>& words, const std::string& output_path,
                                       const std::vector<stop_request>& ignored)
    : state_(std::make_unique<state>()) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  for (std::string& w : copy) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The stop requests start at their default, unblocked, unless the test asks for them to
  // be ignored: an ignored signal stays ignored across the start, so the test ignores it
  // itself for that moment.
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigemptyset(&none);
  std::vector<std::pair<int, struct sigaction>> restore;
  for (stop_request r : {stop_request::terminate, stop_request::interrupt}) {
    const int s = signal_of(r);
    if (std::find(ignored.begin(), ignored.end(), r) == ignored.end()) {
      sigaddset(&defaults, s);
      continue;
    }
    struct sigaction ignore {}, was {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (sigaction(s, &ignore, &was) == 0) restore.emplace_back(s, was);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  if (!copy.empty() && posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) == 0) state_->pid = pid;
  for (const auto& [s, was] : restore) sigaction(s, &was, nullptr);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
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
  if (running()) ::kill(state_->pid, signal_of(request));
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

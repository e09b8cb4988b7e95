#include "port/background_process.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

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

background_process::background_process(const std::vector<std::string>& words, const std::string& output_path)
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
  pid_t pid = 0;
  if (!copy.empty() && posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) state_->pid = pid;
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

void background_process::stop() {
  if (running()) ::kill(state_->pid, SIGTERM);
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

#include "port/process.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace port {

process_outcome run_command_line(const std::string& command_line, const std::string& output_path) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<std::string> words = split_command_line(command_line);
  if (words.empty() || words[0].empty()) return {process_outcome::stage::start_failed, ENOENT};

  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!output_path.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return {process_outcome::stage::start_failed, rc};

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return {process_outcome::stage::wait_failed, errno};
  }
  if (WIFEXITED(status)) return {process_outcome::stage::exited, WEXITSTATUS(status)};
  if (WIFSIGNALED(status)) return {process_outcome::stage::exited, 128 + WTERMSIG(status), WTERMSIG(status)};
  return {process_outcome::stage::exit_code_failed, EINVAL};
}

// Programs start without a shell: nothing expands a word of the line.
bool runs_under_command_processor(const std::string&) { return false; }

}  // namespace port

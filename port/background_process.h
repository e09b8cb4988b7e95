#pragma once
// A test helper: a program started without waiting for it, so that a test can watch what
// it writes while it runs, and end it at once as a kill would. The platform's own calls
// live in the _posix and _win32 files.
#include <memory>
#include <string>
#include <vector>

namespace port {

class background_process {
 public:
  /// Starts `words` (word 0 the program, started directly) with its standard output and
  /// standard error going to `output_path` (replaced).
  background_process(const std::vector<std::string>& words, const std::string& output_path);
  /// Ends the program if it still runs, and waits for it.
  ~background_process();
  background_process(const background_process&) = delete;
  background_process& operator=(const background_process&) = delete;

  /// True when the program was started.
  bool started() const;
  /// True while the program runs.
  bool running();
  /// Ends the program at once, with no chance to tidy up (POSIX SIGKILL, Windows
  /// TerminateProcess); nothing when it has ended.
  void kill();
  /// Asks the program to stop, as a scheduler's time limit or `kill <pid>` does: POSIX
  /// SIGTERM to the program alone. Windows has no such request for one program: there it
  /// is `kill`. Nothing when it has ended.
  void stop();
  /// Waits for the end of the program: its exit code (128 + the signal when a signal
  /// ended it), -1 when it was never started.
  int wait();

 private:
  struct state;
  std::unique_ptr<state> state_;
};

}  // namespace port

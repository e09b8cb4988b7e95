#pragma once
// A test helper: a program started without waiting for it, so that a test can watch what
// it writes while it runs, and end it at once as a kill would. The platform's own calls
// live in the _posix and _win32 files.
#include <memory>
#include <string>
#include <vector>

namespace port {

/// The requests to stop a program that a test can send (POSIX SIGTERM and SIGINT).
enum class stop_request { terminate, interrupt };

class background_process {
 public:
  /// Starts `words` (word 0 the program, started directly) with its standard output and
  /// standard error going to `output_path` (replaced). The program starts with the stop
  /// requests `ignored` set to be ignored, as `nohup` or a shell's `trap '' TERM` leaves
  /// them, and with the others at their default and none blocked, whatever the test's own
  /// settings (POSIX; a Windows program has no such settings).
  background_process(const std::vector<std::string>& words, const std::string& output_path,
                     const std::vector<stop_request>& ignored = {});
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
  /// Asks the program to stop, as a scheduler's time limit or `kill <pid>` does (POSIX
  /// SIGTERM to the program alone), or as Ctrl+C does (`interrupt`: SIGINT to the program
  /// alone). Windows has no such request for one program: there it is `kill`. Nothing
  /// when it has ended.
  void stop(stop_request request = stop_request::terminate);
  /// Waits for the end of the program: its exit code (128 + the signal when a signal
  /// ended it), -1 when it was never started.
  int wait();

 private:
  struct state;
  std::unique_ptr<state> state_;
};

}  // namespace port

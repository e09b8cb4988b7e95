#pragma once
// A test helper: a program started without waiting for it, so that a test can watch what
// it writes while it runs, and end it at once as a kill would; and started, if the test
// asks, in the odd surroundings that schedulers, services and pipelines leave a program.
// The platform's own calls live in the _posix and _win32 files.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace port {

/// The requests to stop a program that a test can send (POSIX SIGTERM and SIGINT).
enum class stop_request { terminate, interrupt };

/// What a caller may leave a program it starts. Everything not set is as usual.
struct odd_surroundings {
  bool input_closed = false;   ///< no standard input (POSIX descriptor 0 closed; Windows no handle)
  bool output_closed = false;  ///< no standard output
  bool error_closed = false;   ///< no standard error
  bool console_gone = false;        ///< no console (Windows: started detached; POSIX: no controlling terminal)
  bool output_reader_gone = false;  ///< standard output a pipe whose reader has quit (POSIX)
  bool child_end_ignored = false;   ///< SIGCHLD ignored (POSIX)
  bool stops_blocked = false;       ///< SIGTERM and SIGINT blocked (POSIX)
  bool stops_ignored = false;       ///< SIGTERM and SIGINT ignored (POSIX)
  std::optional<std::uint64_t> file_size_limit = std::nullopt;   ///< bytes a file may grow to (POSIX)
  std::optional<std::uint64_t> open_files_limit = std::nullopt;  ///< descriptors the program may hold, the
                                                                 ///< standard streams its only open ones (POSIX)
  std::optional<std::uint64_t> memory_limit = std::nullopt;      ///< bytes of address space (POSIX)
  std::optional<unsigned> umask = std::nullopt;  ///< the mask of the files it makes (POSIX)
  std::optional<long> user = std::nullopt;       ///< the user, and group, it runs as (POSIX, the superuser's
                                                 ///< tests only)
};

/// True when this platform can start a program in `odd`: on Windows only closed standard
/// streams and a missing console exist; another user only for a test of the superuser.
bool can_start_in(const odd_surroundings& odd);

class background_process {
 public:
  /// Starts `words` (word 0 the program, started directly) with its standard output and
  /// standard error going to `output_path` (replaced), in `odd` surroundings; SIGPIPE has
  /// its default action in the program, whatever the test's is.
  background_process(const std::vector<std::string>& words, const std::string& output_path,
                     const odd_surroundings& odd = {});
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

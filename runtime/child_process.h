#pragma once
// Child programs: starting a command line and waiting for it, and finding programs in
// the installation (the "bin" folder under QL_INST).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// Starts `command_line` (hidden window, inherited handles and environment), waits for it
/// without a time-out and returns its exit code; 101 to 105 when it could not be started,
/// the system's error number when the wait failed. Failures are reported on the error
/// channel while the progress stream is open.
int run_process(const std::string& command_line);

/// How a child ended: `run_process`'s result and the signal or crash that ended it.
struct child_end {
  int result = 0;  ///< as `run_process` returns it (128 + the signal for a killed child)
  int signal = 0;  ///< the signal that ended the child (POSIX); 0 when it exited or never ran
  /// The status of the crash that ended the child (Windows: an exit code of 0xC0000000
  /// and above, such as 0xC0000005); 0 when it exited otherwise or never ran.
  std::uint32_t crash = 0;
  /// The signal that asked the program to stop while the child ran, or before it could
  /// start (`port::catch_stop_requests`); 0 when none came.
  int stopped = 0;
  /// A child ended by a signal or a crash, or by a stop of the program, has written
  /// nothing usable, whatever it left behind.
  bool killed() const { return signal != 0 || crash != 0 || stopped != 0; }
};

/// `run_process`, telling also whether a signal or a crash ended the child; while the
/// progress stream is open such an end is reported (`report_child_killed`). POSIX
/// children end by signals, Windows children by crashes.
child_end run_child(const std::string& command_line);

/// Reports on the error channel what ended a killed child: "Error: Subprocess killed by
/// signal N" or "Error: Subprocess crashed with exception 0xC0000005" (the status in
/// eight hexadecimal digits); nothing for a child that exited. A stop of the program is
/// said as `report_stop` says it.
void report_child_killed(const child_end& end);

/// Says once a run that the program was asked to stop by `signal`, on the error channel
/// and on standard error: "Error: Program stopped by signal N"; nothing for 0. A stop
/// that ended no child (it ended a wait for a file, or came after the last child) is said
/// so by the main sequence: `report_stop(port::stop_signal())`.
void report_stop(int signal);

/// The value of QL_INST followed by `suffix`; nothing when QL_INST is unset.
std::optional<std::string> inst_path(const std::string& suffix);

/// QL_INST, "bin" and `name` joined; nothing when QL_INST is unset or `name` is empty.
std::optional<std::string> inst_file_path(const std::string& name);

/// `inst_file_path`, when that file can be opened for reading.
std::optional<std::string> find_inst_file(const std::string& name);

/// 1 when `path` is a regular file that can be opened for reading, else 0.
int file_readable(const std::string& path);

/// True when `word` may stand in a child command line: it holds no double quote and no
/// control character, either of which would re-split the arguments of the child, and,
/// when the command processor runs the child (`expands_variables`), no percent sign,
/// with which it would expand a variable into the line.
bool command_word_allowed(const std::string& word, bool expands_variables = false);

/// The position of the first word of `words` (word 0 the program) that may not stand in
/// the child's command line; nothing when all may. A percent sign is refused only where
/// the command processor runs the program (a batch file on Windows). Such a word is
/// reported with `report_refused_word` and the child is not started: its result is that
/// of a start with an invalid argument.
std::optional<std::size_t> first_refused_word(const std::vector<std::string>& words);

/// The result a refused command line stands for.
inline constexpr int refused_command_result = 103;

/// True when `command_line` is longer than its program (word 0) can be given whole
/// (`port::command_line_limit`): such a line is reported with `report_overlong_command_line`
/// and the child is not started; its result is `refused_command_result`.
bool command_line_too_long(const std::string& command_line);

/// Reports on the error channel a command line too long for its program: "Error: command
/// line of N characters is longer than the M its program accepts - not started".
void report_overlong_command_line(const std::string& command_line);

/// Reports the refused `word` at `position` on the error channel: "Error: command word N
/// holds a double quote or a control character - not started", or, for a word refused
/// only for its percent sign, "Error: command word N holds a percent sign - not started".
void report_refused_word(std::size_t position, const std::string& word);

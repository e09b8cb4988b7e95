#pragma once
// Starting a command line and waiting for it.
//
// The interface is one command-line text, as the system builds it. On Windows it is
// handed to CreateProcessA as it is (hidden window, inherited handles, infinite wait).
// On POSIX it is split into words by the Windows command-line rules and the first word
// is started directly: no shell, no PATH search, so no word of the line can become a
// command of its own.
//
// A child never outlives the program: on Linux it gets the parent-death signal SIGKILL
// before it starts its program (and ends at once when the program is already gone); on
// Windows it runs in a job object that kills it when the program's last handle to the
// job closes, as it does when the program ends in any way. A program that catches the
// stop requests (`catch_stop_requests`) ends the running child when it is asked to stop,
// and starts none afterwards.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "port/lead_bytes.h"

namespace port {

/// True when `exit_code`, read as an unsigned 32-bit code, has the error severity of a
/// Windows status (0xC0000000 and above, such as 0xC0000005 for an access violation):
/// the code with which Windows ends a program that crashed.
constexpr bool is_crash_status(std::uint32_t exit_code) { return exit_code >= 0xC0000000u; }

/// What became of a command line.
struct process_outcome {
  enum class stage {
    exited,            ///< the child ran; `value` is its exit code (128 + signal when killed,
                       ///< the crash status taken as a signed number when it crashed)
    start_failed,      ///< `value`: 2 not found, 7 too long, 8 not executable, 12 no memory,
                       ///< 22 invalid argument, anything else the system's own number
    wait_failed,       ///< `value`: the system's error number
    exit_code_failed,  ///< `value`: the system's error number
    stopped,           ///< the program was asked to stop before the start: the child was
                       ///< not started; `value` is the stop signal
  };
  stage what = stage::exited;
  int value = 0;
  int signal = 0;  ///< the signal that ended the child (POSIX); 0 when it exited or never ran
  /// The status of the crash that ended the child (Windows, `is_crash_status`); 0 when it
  /// exited with another code or never ran.
  std::uint32_t crash = 0;
  /// The stop signal (SIGTERM, SIGINT; on Windows those of the console's control events)
  /// that ended the child or kept it from starting; 0 when no stop came while it ran.
  int stopped = 0;
};

/// Catches the requests to stop the program (POSIX: SIGTERM and SIGINT, unless they are
/// ignored; Windows: the console's control events). A stop ends the child that runs at
/// once, as a kill does, which no child can ignore, and no child starts after it; the
/// program itself goes on, so that it can take the road of a killed child and end with a
/// failure. On POSIX a stop also ends any other wait of the program for a slow file (the
/// open of a pipe that no reader opens, a read or write on a pipe that waits): that call
/// fails with EINTR, and the program takes the failure road of its file.
void catch_stop_requests();

/// The signal of the first stop request caught (Windows: SIGINT for Ctrl+C, SIGTERM for
/// the other control events); 0 when none came.
int stop_signal();

/// Starts `command_line`, waits for it without a time-out and reports the outcome.
/// Standard output is flushed first so that console lines keep their order. With an
/// `output_path`, the child's standard output and standard error go to that file
/// (replaced) instead of the parent's.
process_outcome run_command_line(const std::string& command_line, const std::string& output_path = {});

/// Splits a command line into words by the rules of the Windows C runtime: blanks and
/// tabs separate words outside double quotes; 2n backslashes before a quote give n
/// backslashes and the quote delimits; 2n+1 give n backslashes and a literal quote;
/// backslashes not before a quote are literal; "" inside quotes gives a literal quote. The
/// line is read by character in the code page of `lead`: the second byte of a two-byte
/// character is never a backslash, a quote or a blank.
std::vector<std::string> split_command_line(const std::string& command_line,
                                            const lead_bytes& lead = narrow_lead_bytes());

/// `word` between double quotes, written so that `split_command_line` (and the Windows C
/// runtime) give it back unchanged: a run of backslashes before an inner quote is doubled
/// and the quote escaped with one more; a run before the closing quote is doubled;
/// every other backslash stays as it is. The word is read by character in the code page
/// of `lead`: a word ending in a two-byte character whose second byte is 0x5C ("表" in
/// code page 932) ends in no backslash.
std::string quote_command_word(const std::string& word, const lead_bytes& lead = narrow_lead_bytes());

/// The number of backslashes that end `word`, read by character in the code page of
/// `lead` (the second byte of a two-byte character is none).
std::size_t backslashes_at_end(std::string_view word, const lead_bytes& lead = narrow_lead_bytes());

/// True when `program` names a batch file of the Windows command processor: its name, as
/// Windows resolves it (without trailing dots and blanks), ends in ".cmd" or ".bat", in any
/// letter case.
bool is_batch_file_name(std::string_view program);

/// The longest command line, in characters, that a child whose program is `program` can be
/// given whole: on Windows 8191 for a batch file (the command processor's limit) and 32767
/// for any other program (the system's 32767 with the closing null); nothing on POSIX, which sets no limit to the line
/// as such (a start that the system refuses for the size of the words fails with 7).
std::optional<std::size_t> command_line_limit(const std::string& program);

/// True when a command line whose program is `program` is run by the command processor,
/// which expands every %NAME% of the line before the program sees it: on Windows a
/// batch file (`is_batch_file_name`); never on POSIX, where no shell is started.
bool runs_under_command_processor(const std::string& program);

}  // namespace port

/*
 * Runs child command lines through port::run_command_line and turns each outcome stage into a
 * result number and error-channel messages. Those messages are written only while the progress
 * stream is open. Results are the child's exit code, 128 plus a stop signal, 101 to 105 for a
 * failed start, or the wait's error value. The file also finds programs in the bin folder under
 * QL_INST and checks a command line before it is started: words holding characters that would
 * re-split arguments or expand variables, and lines longer than their program accepts. A
 * file-level flag lets the program-stop message appear at most once per process.
 */
#include "runtime/child_process.h"

#include <cstdio>

#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "port/process.h"
#include "runtime/progress.h"

// Only the result is kept; the signal, crash and stop fields of run_child's child_end are dropped,
// so a caller that must tell a killed child from a failing one uses run_child.
int run_process(const std::string& command_line) { return run_child(command_line).result; }

namespace {

// The stop is said once, however many children it ends or keeps from starting.
bool stop_said = false;

}  // namespace

void report_child_killed(const child_end& end) {
  // The signal is tested first, so an end carrying both a signal and a crash status reports only
  // the signal; the crash status prints as eight hexadecimal digits, e.g. 0xC0000005.
  if (end.signal != 0) msg_error("Error: Subprocess killed by signal %d\n", end.signal);
  else if (end.crash != 0) msg_error("Error: Subprocess crashed with exception 0x%08X\n", static_cast<unsigned>(end.crash));
  // Called for every end, also for one neither killed nor crashed; report_stop itself ignores 0
  // and any stop already said.
  report_stop(end.stopped);
}

void report_stop(int signal) {
  // stop_said is set before anything is written and never cleared, so any later call with a
  // nonzero signal writes nothing for the rest of the process.
  if (signal == 0 || stop_said) return;
  stop_said = true;
  msg_error("Error: Program stopped by signal %d\n", signal);
  // Flushing stdout first keeps earlier console output ahead of the stderr line where both reach
  // one terminal.
  std::fflush(stdout);
  std::fprintf(stderr, "Error: Program stopped by signal %d\n", signal);
  std::fflush(stderr);
}

child_end run_child(const std::string& command_line) {
  using stage = port::process_outcome::stage;
  const port::process_outcome out = port::run_command_line(command_line);
  // Every message below depends on this one test: with no progress stream the results are the same
  // but nothing is reported.
  const bool open = g_progress.stream != nullptr;
  switch (out.what) {
    case stage::stopped: {
      // A child ended by a stop gets 128 plus the signal, e.g. 15 gives 143; the signal is kept in
      // stopped, while signal and crash stay 0.
      const child_end end{128 + out.value, 0, 0, out.value};
      if (open) report_child_killed(end);
      return end;
    }
    case stage::start_failed: {
      // 101 is also the result for a value that no case names, which is reported as "Unknown
      // return" with that value; value 2 gives 104 with the not-found text, and 22 gives 103, the
      // same number as refused_command_result.
      int result = 101;
      const char* text = nullptr;
      switch (out.value) {
        case 2: result = 104; text = "Error: CreateProcess: In conversion File or path is not found\n"; break;
        case 7: result = 102; text = "Error: CreateProcess: In conversion Argument list exceeds 1024 bytes\n"; break;
        case 8:
          result = 105;
          text = "Error: CreateProcess: In conversion Specified file is not executable or has invalid "
                 "executable-file format\n";
          break;
        case 12:
          result = 101;
          text = "Error: CreateProcess: In conversion Not enough memory is available to execute new process\n";
          break;
        case 22: result = 103; text = "Error: CreateProcess: In conversion mode argument is invalid\n"; break;
        default: break;
      }
      if (open) {
        if (text) msg_text(channel::error, text);
        else msg_error("Error: CreateProcess: Unknown return %d\n", out.value);
      }
      // Signal, crash and stopped stay 0 here, so killed() is false for a child that never
      // started.
      return {result, 0};
    }
    case stage::wait_failed:
      if (open) {
        msg_error("Error: WaitForSingleObject: Failed\n");
        msg_error("Error: Subprocess failed - %d\n", out.value);
      }
      // The wait's value becomes the result; a stop that came during the wait is kept, while
      // signal and crash are 0.
      return {out.value, 0, 0, out.stopped};
    case stage::exit_code_failed:
    case stage::exited: {
      child_end end{out.value, out.signal, out.crash, out.stopped};
      // A child that a stop cut short failed, even when it exited with 0 as the stop came.
      if (end.stopped != 0 && end.result == 0) end.result = 128 + end.stopped;
      // Placed after the stop adjustment, so a stopped child that exited 0 is reported as failed
      // with 128 plus the stop signal, e.g. 143 for 15.
      if (open && end.result != 0) msg_error("Error: Subprocess failed - %d\n", end.result);
      // Runs after the failed line, so a killed child's report reads "Subprocess failed - N"
      // followed by the kill line.
      if (open) report_child_killed(end);
      return end;
    }
  }
  // Reached only when out.what holds a stage that no case names.
  return {101, 0};
}

std::optional<std::string> inst_path(const std::string& suffix) {
  std::optional<std::string> inst = port::get_env("QL_INST");
  if (!inst) return std::nullopt;
  return *inst + suffix;
}

std::optional<std::string> inst_file_path(const std::string& name) {
  if (name.empty()) return std::nullopt;
  // inst_path with the separator gives QL_INST plus one separator; a QL_INST already ending in a
  // separator yields a doubled one.
  std::optional<std::string> root = inst_path(port::path_sep_text);
  if (!root) return std::nullopt;
  return *root + "bin" + port::path_sep + name;
}

std::optional<std::string> find_inst_file(const std::string& name) {
  std::optional<std::string> path = inst_file_path(name);
  // An unset QL_INST and an empty name give nothing, and so does a file that is absent, a folder
  // or unreadable.
  if (!path || !file_readable(*path)) return std::nullopt;
  return path;
}

int file_readable(const std::string& path) { return port::is_readable_file(path) ? 1 : 0; }

bool command_word_allowed(const std::string& word, bool expands_variables) {
  // Bytes are read unsigned, so 128 to 255 pass; only 0 to 31, 127, the double quote and, when
  // expanding, the percent sign are refused.
  for (unsigned char c : word)
    if (c == '"' || c < 32 || c == 127 || (c == '%' && expands_variables)) return false;
  return true;
}

std::optional<std::size_t> first_refused_word(const std::vector<std::string>& words) {
  // Only word 0 decides whether the percent sign is refused, and that choice then applies to every
  // word, the program's own path included; an empty list has nothing to refuse.
  const bool expands = !words.empty() && port::runs_under_command_processor(words[0]);
  for (std::size_t i = 0; i < words.size(); ++i)
    if (!command_word_allowed(words[i], expands)) return i;
  return std::nullopt;
}

namespace {

// The limit of the program of `command_line`, when there is one.
std::optional<std::size_t> limit_of(const std::string& command_line) {
  const std::vector<std::string> words = port::split_command_line(command_line);
  // An empty line has no word 0, so the limit is asked for an empty program name.
  return port::command_line_limit(words.empty() ? std::string() : words[0]);
}

}  // namespace

bool command_line_too_long(const std::string& command_line) {
  const std::optional<std::size_t> limit = limit_of(command_line);
  // No known limit means never too long; a line exactly at the limit passes, and one character
  // more fails.
  return limit && command_line.size() > *limit;
}

void report_overlong_command_line(const std::string& command_line) {
  msg_error("Error: command line of %d characters is longer than the %d its program accepts - not started\n",
            static_cast<int>(command_line.size()), static_cast<int>(limit_of(command_line).value_or(0)));
}

void report_refused_word(std::size_t position, const std::string& word) {
  // Checked without the percent rule: a word that passes that way can only have been refused for a
  // percent sign, as "%QL_WORD%" is, while "50% \"off\"" fails it and is named for its quote.
  const char* what = command_word_allowed(word) ? "a percent sign" : "a double quote or a control character";
  msg_error("Error: command word %d holds %s - not started\n", static_cast<int>(position), what);
}

/*
 * Reads the environment variables that steer the simulated programs into one sim_steering.
 * read_steering starts from a default sim_steering and takes each QL_SIM_ variable in a fixed
 * order through take_choice, take_exit_code or take_pause; a variable left unset keeps its
 * default, and the first value that cannot be used stops the reading, leaves its message in error
 * and gives nothing. The log name, log path and capture folder are taken as they stand, without
 * checks. pauses then tells, per role, whether the steered pause applies.
 */
#include "platform/sim_steering.h"

#include <charconv>
#include <utility>

#include "platform/sim_exit_codes.h"
#include "platform/sim_invocation.h"
#include "port/env.h"

namespace {

// A list of the words a variable may hold, each with the value it stands for.
template <class T>
using choices = std::initializer_list<std::pair<const char*, T>>;

// Takes the variable `name` into `target`: one of the named choices, or the default when
// the variable is unset. False (with a message) for another value.
template <class T>
bool take_choice(const char* name, choices<T> named, T& target, std::string& error) {
  const std::optional<std::string> value = port::get_env(name);
  if (!value) return true;
  // Words are compared exactly, so "Data" or " data" is refused.
  for (const auto& [word, choice] : named) {
    if (*value == word) {
      target = choice;
      return true;
    }
  }
  error = std::string(name) + ": unknown value \"" + *value + "\"";
  return false;
}

bool take_exit_code(const char* name, int& target, std::string& error) {
  const std::optional<std::string> value = port::get_env(name);
  if (!value) return true;
  // The words signal and crash become the negative codes exit_by_signal and exit_by_crash, which
  // end_if_killed acts on; no number read below can take those values, as only 0 to 255 pass.
  if (*value == "signal" || *value == "crash") {
    target = *value == "signal" ? exit_by_signal : exit_by_crash;
    return true;
  }
  // from_chars must use the whole value: "12" passes, while "12 ", "+1" or "" fail, and "256" or
  // "-1" fail the range.
  const char* end = value->data() + value->size();
  const auto [stop, ec] = std::from_chars(value->data(), end, target);
  if (ec == std::errc() && stop == end && target >= 0 && target <= 255) return true;
  error = std::string(name) + ": not an exit code from 0 to 255, \"signal\" or \"crash\": \"" + *value + "\"";
  return false;
}

// Takes QL_SIM_PAUSE: a program's name, a blank and the milliseconds it waits.
bool take_pause(sim_steering& s, std::string& error) {
  const std::optional<std::string> value = port::get_env("QL_SIM_PAUSE");
  if (!value) return true;
  // The first blank splits the value: "read 1500" pauses the read scripts for 1500 ms, while "read
  // 1500" leaves a leading blank that from_chars refuses.
  const std::size_t blank = value->find(' ');
  if (blank != std::string::npos) {
    const std::string program = value->substr(0, blank);
    const char* begin = value->data() + blank + 1;
    const char* end = value->data() + value->size();
    int ms = 0;
    const auto [stop, ec] = std::from_chars(begin, end, ms);
    const bool known = program == "read" || program == "lxwriter" || program == "lxreader" || program == "write";
    // begin != end refuses a value ending in its blank; the pause is capped at 600000 ms, that is
    // ten minutes.
    if (known && ec == std::errc() && stop == end && begin != end && ms >= 0 && ms <= 600000) {
      s.pause_program = program;
      s.pause_ms = ms;
      return true;
    }
  }
  // Also reached when the value holds no blank at all.
  error = "QL_SIM_PAUSE: not \"<read|lxwriter|lxreader|write> <milliseconds>\": \"" + *value + "\"";
  return false;
}

}  // namespace

bool pauses(const sim_steering& steering, const std::string& role) {
  // "read" and "write" stand for every release's read or write script; any other word must equal
  // the role itself, and an empty pause_program matches no role.
  if (steering.pause_program == "read") return is_read_script_role(role);
  if (steering.pause_program == "write") return is_write_script_role(role);
  return !steering.pause_program.empty() && steering.pause_program == role;
}

std::optional<sim_steering> read_steering(std::string& error) {
  sim_steering s;
  // The && chain stops at the first refused variable, so error names only that one and the
  // variables after it are not read.
  const bool ok =
      take_choice<read_result>("QL_SIM_READ_RESULT",
                               {{"data", read_result::data},
                                {"one_entity", read_result::one_entity},
                                {"two_entities", read_result::two_entities},
                                {"empty_marker", read_result::empty_marker},
                                {"hidden_marker", read_result::hidden_marker},
                                {"design_empty_marker", read_result::design_empty_marker},
                                {"design_hidden_marker", read_result::design_hidden_marker},
                                {"lxf_only", read_result::lxf_only},
                                {"jt_gco_only", read_result::jt_gco_only},
                                {"none", read_result::none}},
                               s.read, error) &&
      take_choice<gco_encoding>("QL_SIM_GCO_ENCODING",
                                {{"text", gco_encoding::text}, {"binary", gco_encoding::binary}}, s.encoding,
                                error) &&
      take_exit_code("QL_SIM_READ_EXIT", s.read_exit, error) &&
      take_choice<read_script_log>("QL_SIM_READ_SCRIPT_LOG",
                                   {{"plain", read_script_log::plain},
                                    {"echo", read_script_log::echo},
                                    {"cut", read_script_log::cut},
                                    {"long_echo", read_script_log::long_echo},
                                    {"nonchars", read_script_log::nonchars},
                                    {"unended", read_script_log::unended}},
                                   s.read_log, error) &&
      take_choice<writer_output>("QL_SIM_WRITER_OUTPUT",
                                 {{"jt", writer_output::jt}, {"none", writer_output::none},
                                  {"empty", writer_output::empty}},
                                 s.writer, error) &&
      take_exit_code("QL_SIM_WRITER_EXIT", s.writer_exit, error) &&
      take_choice<reader_result>("QL_SIM_READER_RESULT",
                                 {{"gco", reader_result::gco}, {"lxf", reader_result::lxf}, {"none", reader_result::none}},
                                 s.reader, error) &&
      take_exit_code("QL_SIM_READER_EXIT", s.reader_exit, error) &&
      take_choice<batch_log>("QL_SIM_WRITE_LOG",
                             {{"clean", batch_log::clean},
                              {"errors", batch_log::errors},
                              {"excused", batch_log::excused},
                              {"outside", batch_log::outside},
                              {"missing", batch_log::missing},
                              {"no_data", batch_log::no_data},
                              {"comments", batch_log::comments},
                              {"eof_mark", batch_log::eof_mark},
                              {"nonchars", batch_log::nonchars},
                              {"unended", batch_log::unended}},
                             s.log, error) &&
      take_exit_code("QL_SIM_WRITE_EXIT", s.write_exit, error) &&
      take_choice<closing_tag>("QL_SIM_CLOSING_TAG", {{"line", closing_tag::line}, {"inline", closing_tag::inline_tag}},
                               s.close, error) &&
      take_choice<progress_after>("QL_SIM_PROGRESS_AFTER",
                                  {{"kept", progress_after::kept},
                                   {"removed", progress_after::removed},
                                   {"folder", progress_after::folder}},
                                  s.progress, error) &&
      take_pause(s, error);
  if (!ok) return std::nullopt;
  // Taken only after every checked variable passed; an unset QL_SIM_WRITE_LOG_NAME keeps
  // log_name's default, while the log path and capture folder stay unset.
  if (std::optional<std::string> name = port::get_env("QL_SIM_WRITE_LOG_NAME")) s.log_name = *name;
  s.log_path = port::get_env("QL_SIM_WRITE_LOG_PATH");
  s.capture_dir = port::get_env("QL_SIM_CAPTURE_DIR");
  return s;
}

/*
 * Finds and runs the outside programs of the legs. latest_release_script picks a script name from
 * the V6R<year>x_INST variables, and find_program_script and readable_program_script build and
 * check the "<program>.cmd" path. progress_handover runs a child while the progress file is lent
 * to it. It closes the progress stream, takes the file's size, runs the child and then the
 * caller's callback, and only then hands the file back to take_progress_file_back, so the child's
 * lines fall between the parent's writes. A refused command never closes the stream.
 */
#include "runtime/leg_scripts.h"

#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/child_process.h"
#include "runtime/progress.h"
#include "runtime/text_utils.h"

namespace {

// Takes the progress file back after a child appended to it. A progress file that the
// child removed, or replaced by something that is no file (a folder, a device), or that
// can no longer be opened for appending, is one that stopped accepting writes: the lines
// still to come, the footer among them, could not reach it.
void take_progress_file_back(const std::optional<std::uint64_t>& handed_over_size) {
  // Closing tags are dropped only in XML form; a hand-over with no size counts from 0, so the
  // whole file is taken as the child's.
  const closing_tags_result tags = g_progress.progress_xml ? drop_child_closing_tags(handed_over_size.value_or(0))
                                                            : closing_tags_result::left_alone;
  // A file that had a size at the hand-over but has none now was removed or replaced; with no size
  // at the hand-over only the reopen can fail it.
  const bool lost = handed_over_size && !port::regular_file_size(g_progress.path);
  // Short-circuit order: a lost file is not reopened at all.
  if (lost || reopen_progress_file() != 0) progress_file_failed();
  report_closing_tags_result(tags);
}

}  // namespace

std::string latest_release_script(const std::string& before, const std::string& after,
                                  const std::string& override_variable) {
  std::string name = before + "2013" + after;
  // Years ascend, so the latest set variable wins: with V6R2015x_INST and V6R2020x_INST set the
  // name is before + "2020" + after.
  for (int release = 2013; release <= 2024; ++release) {
    const std::string year = std::to_string(release);
    if (port::get_env("V6R" + year + "x_INST")) name = before + year + after;
  }
  // The override beats every year variable.
  if (auto chosen = port::get_env(override_variable)) name = *chosen;
  return name;
}

std::string find_program_script(const std::string& program_path, const std::string& program, inst_join join) {
  if (program_path.empty()) {
    msg_error("Failed to generate %s exe name from [%s]\n", program.c_str(), "NULL");
    g_completion.write_status += 1;
    return std::string();
  }
  std::string dir;
  if (auto inst = port::get_env("QL_INST")) {
    dir = *inst;
    // With always_separator an "inst/" gives "inst//bin/"; an empty QL_INST gives just the
    // separator before "bin". The test expects a multibyte letter whose second byte equals a
    // backslash to count as no separator.
    if (join == inst_join::always_separator || dir.empty() || !port::ends_in_separator(dir)) dir += port::path_sep;
    dir += std::string("bin") + port::path_sep;
  } else if (auto lib = port::get_env("QLX_LOAD_LIB")) {
    // QLX_LOAD_LIB always gets a separator, whatever it ends in.
    dir = *lib + port::path_sep;
  } else {
    const std::size_t sep = port::last_separator(program_path);
    // A program path with no separator has no folder and falls to the working directory.
    const std::string program_dir = sep == std::string::npos ? std::string() : program_path.substr(0, sep);
    // A program started by its full path names its folder itself.
    if (!program_dir.empty() && port::is_rooted(program_dir)) {
      dir = program_dir + port::path_sep;
    } else {
      dir = port::current_directory() + port::path_sep;
      // A relative folder goes below the working directory: "tools/plmimport" gives
      // "<cwd>/tools/".
      if (!program_dir.empty()) dir += program_dir + port::path_sep;
    }
  }
  const std::string script = dir + program + ".cmd";
  msg_info("Running %s from [%s]\n", program.c_str(), script.c_str());
  return script;
}

std::optional<std::string> readable_program_script(const std::string& program_path, const std::string& program,
                                                   inst_join join) {
  std::string script = find_program_script(program_path, program, join);
  if (file_readable(script)) return script;
  // A reason means the file is there but cannot be opened; no reason is taken as a missing file.
  if (const std::optional<std::string> why = port::open_failure_reason(script))
    msg_error("%s.cmd : %s could not be opened: %s\n", program.c_str(), script.c_str(), why->c_str());
  else
    msg_error("%s.cmd : %s does not exists\n", program.c_str(), script.c_str());
  return std::nullopt;
}

void report_v6_script_not_found(const std::string& name, const char* variable) {
  const std::optional<std::string> path = inst_file_path(name);
  // A name with no path is reported as not found, with the variable to set.
  const std::optional<std::string> why = path ? port::open_failure_reason(*path) : std::nullopt;
  if (why) msg_error("Failed to open V6 Script %s: %s\n", path->c_str(), why->c_str());
  else msg_error("Failed to find V6 Script - try setting %s\n", variable);
}

int refuse_command(const std::vector<std::string>& words, const std::string& command_line) {
  // Words are checked before the length, and only the first refusal is reported.
  if (const std::optional<std::size_t> refused = first_refused_word(words)) {
    report_refused_word(*refused, words[*refused]);
    return refused_command_result;
  }
  if (command_line_too_long(command_line)) {
    report_overlong_command_line(command_line);
    return refused_command_result;
  }
  return 0;
}

child_end progress_handover(const string_list& words, const std::function<void()>& while_lent) {
  msg_info("Start sub-process ... \n");
  // A join that fails gives an empty command line, which still goes through refuse_command.
  const std::string command_line = string_list_join_quoted(words, " ").value_or("");
  msg_info("CMD LINE : %s\n", command_line.c_str());
  if (const int refused = refuse_command(words.items, command_line)) {
    // The callback runs even for a refused command, with the stream still open.
    if (while_lent) while_lent();
    return {refused, 0};
  }
  close_progress_stream();
  // The size at the hand-over: the child's lines come after it (a file that was no
  // regular file is the child's whole).
  const std::optional<std::uint64_t> handed_over_size = port::regular_file_size(g_progress.path);
  const child_end end = run_child(command_line);
  if (while_lent) while_lent();
  // The callback runs before the file is taken back, so it sees the stream closed.
  take_progress_file_back(handed_over_size);
  // Reported only after the stream is back.
  report_child_killed(end);
  return end;
}

bool find_gco_file(std::string& name) {
  // A readable `name` is kept untouched.
  if (file_readable(name)) return true;
  for (const char* ext : {"lxf", "jt.gco"}) {
    // `name` is changed in place, so a failed search leaves it at the "jt.gco" form.
    replace_extension(name, ext);
    msg_info("Expected lxf file name %s (updated)\n", name.c_str());
    if (file_readable(name)) return true;
  }
  return false;
}

/*
 * Works out the paths of a plmexport run's files and enters them in the shared g_run_files
 * register under their roles. enter_export_run_files clears the register and enters the files the
 * run reads and the confirm file. enter_export_output_files comes later and enters the output and
 * the files named after it. The path helpers build those names from the output or progress path
 * with companion_base and find_temp_dir.
 */
#include "plmexport/run_files.h"

#include "plmexport/export_options.h"
#include "plmexport/export_state.h"
#include "plmexport/read_leg.h"
#include "port/env.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/companion_file.h"
#include "runtime/confirm_file.h"
#include "runtime/file_register.h"
#include "runtime/progress.h"
#include "runtime/temp_dir.h"

std::optional<std::string> jt_template_path(int outcome) {
  const char* variable = "QL_JT_TEMPLATE_FILE";
  const char* file = "template.jt";
  if (outcome == read_no_visible) {
    variable = "QL_JT_TEMPLATE_FILE_HIDDEN";
    file = "template_hidden.jt";
  } else if (outcome == read_no_data) {
    variable = "QL_JT_TEMPLATE_FILE_EMPTY";
    file = "template_empty.jt";
  }
  // The outcome's own environment variable wins. Otherwise, for read_no_data with
  // QL_JT_TEMPLATE_FILE_EMPTY unset, the result is QL_INST, data, jt and template_empty.jt joined
  // by port::path_sep.
  if (std::optional<std::string> path = port::get_env(variable)) return path;
  const std::optional<std::string> inst = port::get_env("QL_INST");
  if (!inst) return std::nullopt;
  return *inst + port::path_sep + "data" + port::path_sep + "jt" + port::path_sep + file;
}

std::string read_options_path(const std::string& output_path) {
  return companion_base(output_path, find_temp_dir()) + "_rd_opts";
}

std::string assembly_batch_path(const std::string& output_path) {
  const std::string path = companion_base(output_path, find_temp_dir());
  const std::size_t name = port::last_separator(path) + 1;  // 0 without a separator
  const std::size_t dot = path.rfind('.');
  // "out/asm.jt" has its dot inside the file name and becomes "out/asm.bat". In "out.d/asm" the
  // last dot lies before the name's start, so ".bat" is appended instead.
  if (dot == std::string::npos || dot < name) return path + ".bat";
  return path.substr(0, dot + 1) + "bat";
}

std::string read_leg_log_path() {
  const std::string beside = companion_base(g_progress.path, find_temp_dir()) + "-v6gco";
  // An earlier run's log that this run may not remove (another user's, in a shared folder
  // with the sticky bit) stays; this run's goes into the temporary folder.
  if (!port::removal_forbidden(beside)) return beside;
  return port::join_path(find_temp_dir(), port::base_name(beside));
}

void enter_export_run_files(const std::optional<std::string>& config_path) {
  g_run_files.clear();
  g_run_files.enter(run_role::connection, g_export.args[1]);
  if (config_path) g_run_files.enter(run_role::configuration, *config_path);
  if (std::optional<std::string> rules = port::get_env("QL_ZEMA_LOG_PROCESS_FILE"))
    g_run_files.enter(run_role::rules, *rules);
  // Every outcome whose template path resolves is entered, so all three templates are in the
  // register before the read leg runs.
  for (int outcome : {read_data, read_no_visible, read_no_data})
    if (std::optional<std::string> path = jt_template_path(outcome)) g_run_files.enter(run_role::jt_template, *path);
  if (g_options.confirm >= 1)
    if (std::optional<std::string> confirm = confirm_path_of(g_options.confirm))
      g_run_files.enter(run_role::confirm, *confirm);
}

void enter_export_output_files() {
  const std::string& output = g_export.args[3];
  g_run_files.enter(run_role::output, output);
  g_run_files.enter_made_anew(run_role::read_options, read_options_path(output));
  // The assembly batch file enters only when large_assembly_mode is 0 or more; the read-options
  // file always does.
  if (g_options.large_assembly_mode >= 0)
    g_run_files.enter_made_anew(run_role::assembly_batch, assembly_batch_path(output));
  g_run_files.enter(run_role::read_leg_log, read_leg_log_path());
}

void release_refused_output(const std::string& output_path) {
  // The output entry is forgotten only when owner confirms output_path against the output role;
  // otherwise the register is left as it is.
  if (g_run_files.owner(output_path, run_role::output)) g_run_files.forget(run_role::output);
}

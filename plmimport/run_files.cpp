/*
 * Clears the run's file register and enters the files the run reads and the confirm file it
 * writes, so that later writes can refuse a name that is one of them. g_import.args must hold at
 * least two entries.
 */
#include "plmimport/run_files.h"

#include "plmimport/import_options.h"
#include "plmimport/import_state.h"
#include "port/env.h"
#include "runtime/confirm_file.h"
#include "runtime/file_register.h"

void enter_import_run_files(const std::optional<std::string>& config_path) {
  g_run_files.clear();
  g_run_files.enter(run_role::input, g_import.args[1]);
  if (g_options.plm_connect) g_run_files.enter(run_role::connection, *g_options.plm_connect);
  if (config_path) g_run_files.enter(run_role::configuration, *config_path);
  if (std::optional<std::string> rules = port::get_env("QL_ZEMA_LOG_PROCESS_FILE"))
    g_run_files.enter(run_role::rules, *rules);
  if (g_options.confirm >= 1)
    if (std::optional<std::string> confirm = confirm_path_of(g_options.confirm))
      g_run_files.enter(run_role::confirm, *confirm);
}

/*
 * Finds the JT template for each read outcome and lists every file a run keeps: the connection
 * file, the progress file and whichever templates resolve to a path.
 */
#include "plmexport/kept_files.h"

#include "plmexport/export_state.h"
#include "plmexport/read_leg.h"
#include "port/env.h"
#include "port/path.h"
#include "runtime/progress.h"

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
  // A template variable wins over QL_INST. For example, with only QL_INST set to /q, read_no_data
  // gives /q, data, jt and template_empty.jt joined by path_sep.
  if (std::optional<std::string> path = port::get_env(variable)) return path;
  const std::optional<std::string> inst = port::get_env("QL_INST");
  if (!inst) return std::nullopt;
  return *inst + port::path_sep + "data" + port::path_sep + "jt" + port::path_sep + file;
}

std::vector<kept_file> export_kept_files() {
  std::vector<kept_file> keep = {{"connection file", g_export.connection_path}, {"progress file", g_progress.path}};
  for (int outcome : {read_data, read_no_visible, read_no_data})
    if (std::optional<std::string> path = jt_template_path(outcome)) keep.push_back({"JT template", *path});
  return keep;
}

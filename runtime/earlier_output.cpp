#include "runtime/earlier_output.h"

#include "port/files.h"
#include "runtime/file_register.h"
#include "runtime/progress.h"
#include "runtime/text_utils.h"

std::vector<std::string> gco_file_forms(const std::string& name) {
  std::vector<std::string> forms{name};
  for (const char* extension : {"lxf", "jt.gco"}) {
    std::string form = name;
    replace_extension(form, extension);
    forms.push_back(form);
  }
  return forms;
}

bool clear_output(const std::vector<std::string>& names, const std::string& role) {
  bool cleared = true;
  for (const std::string& name : names) {
    // Only files and links are ever removed: a folder, a device or a pipe stays.
    if (name.empty() || !port::is_removable(name)) continue;
    if (!may_remove_run_file(name, role)) {
      cleared = false;
      continue;
    }
    msg_info("Delete %s\n", name.c_str());
    if (!port::remove_file(name) && port::path_exists(name)) {
      msg_error("Error - could not delete %s\n", name.c_str());
      cleared = false;
    }
  }
  return cleared;
}

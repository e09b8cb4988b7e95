#include "runtime/earlier_output.h"

#include "port/files.h"
#include "runtime/progress.h"
#include "runtime/text_utils.h"

const kept_file* kept_file_at(const std::string& path, const std::vector<kept_file>& keep) {
  for (const kept_file& k : keep)
    if (!k.path.empty() && port::same_file(path, k.path)) return &k;
  return nullptr;
}

std::vector<std::string> gco_file_forms(const std::string& name) {
  std::vector<std::string> forms{name};
  for (const char* extension : {"lxf", "jt.gco"}) {
    std::string form = name;
    replace_extension(form, extension);
    forms.push_back(form);
  }
  return forms;
}

bool clear_output(const std::vector<std::string>& names, const std::vector<kept_file>& keep) {
  bool cleared = true;
  for (const std::string& name : names) {
    if (name.empty() || !port::path_exists(name) || port::is_directory(name)) continue;
    if (const kept_file* k = kept_file_at(name, keep)) {
      msg_error("Error - %s is the %s - left as it is\n", name.c_str(), k->role.c_str());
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

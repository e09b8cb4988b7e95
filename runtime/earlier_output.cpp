#include "runtime/earlier_output.h"

#include "port/files.h"
#include "port/lost_letters.h"
#include "port/resolve_name.h"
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
    if (name.empty()) continue;
    // A name whose full name lost a letter cannot be cleared by that name, and a child
    // given it would reach another file or none: such a file stays as it is, unknown.
    if (!port::lost_letter_folder(name).empty()) {
      msg_text(channel::error, "Error - " + lost_letter_text(role, name) + " - left as it is\n");
      cleared = false;
      continue;
    }
    // A name means the file its links reach: that file is cleared and the links stay, so
    // the child writes where the name leads. Only files and links are ever removed: a
    // folder, a device or a pipe stays.
    const port::resolved_file reached = port::resolve_name(name);
    const std::string file = reached.path.empty() ? name : reached.path;
    if (!port::is_removable(file)) continue;
    if (!may_remove_run_file(name, role)) {
      cleared = false;
      continue;
    }
    msg_info("Delete %s\n", name.c_str());
    if (!port::remove_file(file) && port::path_exists(file)) {
      msg_error("Error - could not delete %s\n", name.c_str());
      cleared = false;
    }
  }
  return cleared;
}

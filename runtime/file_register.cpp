#include "runtime/file_register.h"

#include <algorithm>

#include "port/files.h"
#include "runtime/progress.h"

file_register g_run_files;

void file_register::enter(std::string_view role, const std::string& path) {
  if (path.empty()) return;
  for (const registered_file& f : files_)
    if (f.role == role && f.path == path) return;
  files_.push_back({std::string(role), path});
}

void file_register::enter_made_anew(std::string_view role, const std::string& path) {
  enter(role, path);
  for (registered_file& f : files_)
    if (f.role == role && f.path == path) f.made_anew = true;
}

void file_register::forget(std::string_view role) {
  std::erase_if(files_, [role](const registered_file& f) { return f.role == role; });
}

const registered_file* file_register::owner(const std::string& path, std::string_view role) const {
  if (path.empty()) return nullptr;
  for (const registered_file& f : files_)
    if (f.role != role && (f.made_anew ? port::same_place(path, f.path) : port::same_file_name(path, f.path)))
      return &f;
  return nullptr;
}

std::string collision_text(std::string_view role, const std::string& path, const registered_file& other) {
  return std::string(role) + " " + path + " is the " + other.role + " " + other.path;
}

bool may_write_run_file(const std::string& path, std::string_view role) {
  const registered_file* other = g_run_files.owner(path, role);
  if (!other) return true;
  msg_text(channel::error, "Error - " + collision_text(role, path, *other) + " - not written\n");
  return false;
}

bool may_remove_run_file(const std::string& path, std::string_view role) {
  const registered_file* other = g_run_files.owner(path, role);
  if (!other) return true;
  msg_text(channel::error, "Error - " + path + " is the " + other->role + " - left as it is\n");
  return false;
}

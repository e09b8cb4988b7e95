#include "runtime/file_register.h"

#include <algorithm>
#include <map>
#include <memory>

#include "port/file_hold.h"
#include "port/lost_letters.h"
#include "port/resolve_name.h"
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

namespace {

// What writing `path` reaches: the place of a file made anew, else the file its name means.
port::resolved_file reached(const std::string& path, bool made_anew) {
  return made_anew ? port::resolve_place(path) : port::resolve_name(path);
}

}  // namespace

const registered_file* file_register::owner(const std::string& path, std::string_view role) const {
  if (path.empty()) return nullptr;
  // Writing `path` reaches what its name means, a link at its name followed: a file made
  // anew there replaces only the link, but a link there to another file of the run is refused.
  const port::resolved_file mine = port::resolve_name(path);
  for (const registered_file& f : files_)
    if (f.role != role && (f.path == path || port::same_resolution(mine, reached(f.path, f.made_anew)))) return &f;
  return nullptr;
}

std::string collision_text(std::string_view role, const std::string& path, const registered_file& other) {
  return std::string(role) + " " + path + " is the " + other.role + " " + other.path;
}

std::string lost_letter_text(std::string_view role, const std::string& path) {
  const std::string what = std::string(role) + " " + path;
  if (port::holds_lost_letter(path)) return what + " holds a letter that the code page cannot hold";
  const std::string folder = port::lost_letter_folder(path);
  if (folder.empty()) return std::string();
  return what + " leads into " + folder + ", whose name holds a letter that the code page cannot hold";
}

bool hold_run_file(const std::string& path) {
  // One hold per lock file for the life of the process: this process asking again is no
  // other run.
  static std::map<std::string, std::unique_ptr<port::file_hold>> holds;
  const std::string lock_file = port::hold_lock_file(path);
  if (lock_file.empty() || g_run_files.owner(lock_file, run_role::lock)) return true;
  auto [at, added] = holds.try_emplace(lock_file);
  if (added) at->second = std::make_unique<port::file_hold>(path);
  return at->second->state() != port::hold_state::held_elsewhere;
}

std::string held_file_text(std::string_view role, const std::string& path) {
  return std::string(role) + " " + path + " is being written by another run";
}

std::string write_refusal_text(const std::string& path, std::string_view role) {
  if (std::string lost = lost_letter_text(role, path); !lost.empty()) return lost;
  if (const registered_file* other = g_run_files.owner(path, role)) return collision_text(role, path, *other);
  return std::string();
}

bool may_write_run_file(const std::string& path, std::string_view role) {
  const std::string refusal = write_refusal_text(path, role);
  if (refusal.empty()) return true;
  msg_text(channel::error, "Error - " + refusal + " - not written\n");
  return false;
}

bool may_remove_run_file(const std::string& path, std::string_view role) {
  const registered_file* other = g_run_files.owner(path, role);
  if (!other) return true;
  msg_text(channel::error, "Error - " + path + " is the " + other->role + " - left as it is\n");
  return false;
}

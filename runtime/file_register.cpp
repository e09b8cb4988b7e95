#include "runtime/file_register.h"

#include <algorithm>
#include <map>
#include <memory>

#include "port/file_hold.h"
#include "port/files.h"
#include "port/lead_bytes.h"
#include "port/lost_letters.h"
#include "port/path.h"
#include "port/resolve_name.h"
#include "port/stream_name.h"
#include "runtime/progress.h"

file_register g_run_files;

namespace {

// What each name asked for in this run means: a name is resolved once, whichever register
// or hold asks.
std::map<std::string, port::resolved_file> resolutions;

const port::resolved_file& resolution_of(const std::string& path) {
  auto [at, added] = resolutions.try_emplace(path);
  if (added) at->second = port::resolve_name(path);
  return at->second;
}

}  // namespace

void file_register::clear() {
  files_.clear();
  resolutions.clear();
}

void file_register::enter(std::string_view role, const std::string& path) {
  if (path.empty()) return;
  for (const registered_file& f : files_)
    if (f.role == role && f.path == path) return;
  files_.push_back({std::string(role), path, false, resolution_of(path)});
}

void file_register::enter_made_anew(std::string_view role, const std::string& path) {
  enter(role, path);
  for (registered_file& f : files_)
    if (f.role == role && f.path == path && !f.made_anew) {
      f.made_anew = true;
      f.reached = port::resolve_place(path);
    }
}

void file_register::forget(std::string_view role) {
  std::erase_if(files_, [role](const registered_file& f) { return f.role == role; });
}

const registered_file* file_register::owner(const std::string& path, std::string_view role) const {
  if (path.empty()) return nullptr;
  // Writing `path` reaches what its name means, a link at its name followed: a file made
  // anew there replaces only the link, but a link there to another file of the run is refused.
  const port::resolved_file& mine = resolution_of(path);
  for (const registered_file& f : files_)
    if (f.role != role && (f.path == path || port::same_resolution(mine, f.reached))) return &f;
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

std::string held_name(const std::string& resolved) {
  constexpr std::string_view companions[] = {"_rd_opts", ".lxf", ".summary", "-v6gco"};
  // A name is cut only between two of its characters, and only where a file name stays
  // before the end: an ending whose first byte is the second byte of a letter is none.
  const auto cut_at = [](std::string& name, std::size_t end) {
    const port::lead_bytes& lead = port::narrow_lead_bytes();
    std::size_t at = 0;
    while (at < end) at += lead.char_size(name, at);
    if (end == 0 || at != end || port::ends_in_separator(std::string_view(name).substr(0, end))) return false;
    name.resize(end);
    return true;
  };
  std::string name = resolved;
  for (bool cut = true; cut;) {
    cut = false;
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
    if (std::string_view(name).substr(0, end).ends_with("_tmp")) cut = cut_at(name, end - 4);
    for (std::string_view companion : companions)
      if (name.ends_with(companion)) cut = cut_at(name, name.size() - companion.size()) || cut;
  }
  return name;
}

namespace {

// The holds of the run, by lock file, and the lock file of each name asked for (empty
// when the name needs no hold): a name is resolved once, and a file is held once.
std::map<std::string, std::unique_ptr<port::file_hold>> run_holds;
std::map<std::string, std::string> lock_files_by_name;

// The lock file of `path`, empty when it needs none: a stream, a device, no file.
std::string lock_file_of(const std::string& path) {
  if (port::is_stream_name(path)) return std::string();
  const port::resolved_file& file = resolution_of(path);
  if (file.path.empty() || file.device) return std::string();
  return held_name(file.path) + std::string(port::hold_suffix);
}

}  // namespace

run_file_hold hold_run_file(const std::string& path) {
  auto [known, first_ask] = lock_files_by_name.try_emplace(path);
  if (first_ask) known->second = lock_file_of(path);
  const std::string& lock_file = known->second;
  if (lock_file.empty()) return {};
  if (const auto held = run_holds.find(lock_file); held != run_holds.end())
    return {held->second->state() == port::hold_state::held_elsewhere, std::string()};
  if (const registered_file* other = g_run_files.owner(lock_file, run_role::lock))
    return {false, first_ask ? "its lock file " + lock_file + " is the " + other->role + " " + other->path : ""};
  const auto& hold = run_holds.emplace(lock_file, std::make_unique<port::file_hold>(lock_file)).first->second;
  switch (hold->state()) {
    case port::hold_state::held: g_run_files.enter(run_role::lock, lock_file); return {};
    case port::hold_state::held_elsewhere: return {true, std::string()};
    case port::hold_state::foreign: return {false, lock_file + " is no lock file of this system"};
    // Where no file can be made, the file itself cannot be made either: its own failure
    // says so.
    case port::hold_state::no_place: return {};
    case port::hold_state::failed:
      return {false, "its lock file " + lock_file + " could not be made: " + hold->failure()};
  }
  return {};
}

void release_run_holds() {
  g_run_files.forget(run_role::lock);
  run_holds.clear();
}

std::string unheld_file_text(std::string_view role, const std::string& path, const std::string& why) {
  return std::string(role) + " " + path + " is not kept from other runs: " + why;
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

#include "port/resolve_name.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "port/files.h"
#include "port/path.h"

namespace port {

namespace {

// The target a symbolic link at `path` holds; empty when it cannot be read.
std::string link_target(const std::string& path) {
  std::string buf(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < buf.size()) return buf.substr(0, static_cast<std::size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

// Puts the names of `path` in front of those still to be walked (`todo` is walked from
// its back).
void push_names(std::string_view path, std::vector<std::string>& todo) {
  std::size_t end = path.size();
  for (;;) {
    const std::size_t at = path.rfind('/', end == 0 ? 0 : end - 1);
    const std::size_t start = at == std::string_view::npos ? 0 : at + 1;
    if (end > start) todo.emplace_back(path.substr(start, end - start));
    if (at == std::string_view::npos || at == 0) return;
    end = at;
  }
}

}  // namespace

resolved_file resolve_name(std::string_view name) {
  if (name.empty()) return {};
  std::vector<std::string> todo;
  push_names(name, todo);
  if (!name.starts_with('/')) push_names(current_directory(), todo);
  std::string done;     // the names walked so far, links followed; empty for the root
  bool there = true;    // whether `done` exists, so that its names may hold links
  int links = 0;
  while (!todo.empty()) {
    const std::string next_name = std::move(todo.back());
    todo.pop_back();
    if (next_name == ".") continue;
    if (next_name == "..") {
      done.erase(std::min(done.size(), done.rfind('/')));
      continue;
    }
    std::string next = done;
    next += '/';
    next += next_name;
    struct stat st;
    if (there && ::lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      const std::string target = link_target(next);
      if (++links > link_chain_bound || target.empty()) return {};
      if (target.starts_with('/')) done.clear();
      push_names(target, todo);
      continue;
    }
    there = there && ::lstat(next.c_str(), &st) == 0;
    done = next;
  }
  if (done.empty()) done.push_back('/');  // the root
  struct stat st;
  const bool device = there && ::stat(done.c_str(), &st) == 0 &&
                      (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
  return {done, device};
}

}  // namespace port

namespace port {

resolved_file resolve_place(std::string_view name) {
  const std::string base = base_name(name);
  if (base.empty() || base == "." || base == "..") return resolve_name(name);
  const std::size_t at = last_separator(name);
  const std::string folder = at == std::string_view::npos ? "." : at == 0 ? "/" : std::string(name.substr(0, at));
  resolved_file place = resolve_name(folder);
  if (place.path.empty()) return {};
  place.path = join_path(place.path, base);
  place.place = true;
  struct stat st;
  place.device = ::lstat(place.path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ||
                                                           S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
  return place;
}

}  // namespace port

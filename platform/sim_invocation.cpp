/*
 * Works out which program the simulator plays and with which arguments, and recognises the read
 * and write script names of releases 2013 to 2024.
 */
#include "platform/sim_invocation.h"

#include "port/path.h"

sim_invocation parse_invocation(const std::vector<std::string>& words) {
  sim_invocation inv;
  if (words.empty()) return inv;
  // "--as" counts only as word 1 with a role after it; otherwise word 0's base name, cut at its
  // last dot, is the role.
  if (words.size() > 2 && words[1] == "--as") {
    inv.role = words[2];
    inv.args.assign(words.begin() + 3, words.end());
    return inv;
  }
  inv.role = port::base_name(words[0]);
  if (const std::size_t dot = inv.role.rfind('.'); dot != std::string::npos) inv.role.erase(dot);
  inv.args.assign(words.begin() + 1, words.end());
  return inv;
}

bool is_read_script_role(const std::string& role) {
  for (int release = 2013; release <= 2024; ++release)
    if (role == "3DEXR" + std::to_string(release) + "x_GCO") return true;
  return false;
}

bool is_write_script_role(const std::string& role) {
  for (int release = 2013; release <= 2024; ++release)
    if (role == "GCO_3DEXR" + std::to_string(release) + "x") return true;
  return false;
}

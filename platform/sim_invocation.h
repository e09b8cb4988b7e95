#pragma once
// How the simulator was started: the outside program it plays (its role) and that
// program's arguments.
//
// On POSIX the installation holds copies of the simulator under the programs' own names,
// so the role is the base name of word 0 without its extension ("3DEXR2024x_GCO.cmd"
// plays "3DEXR2024x_GCO"). On Windows each program is a one-line batch file that names
// the role itself and passes its arguments on unchanged:
//   @"%~dp0ql_platform_sim.exe" --as lxwriter %*
#include <string>
#include <vector>

struct sim_invocation {
  std::string role;               ///< "3DEXR2024x_GCO", "lxwriter", ...
  std::vector<std::string> args;  ///< the program's arguments (word 0 and "--as <role>" left out)
};

/// The invocation of the command line `words`, word 0 the program as it was started.
sim_invocation parse_invocation(const std::vector<std::string>& words);

/// True for the read scripts "3DEXR2013x_GCO" to "3DEXR2024x_GCO".
bool is_read_script_role(const std::string& role);

/// True for the write scripts "GCO_3DEXR2013x" to "GCO_3DEXR2024x".
bool is_write_script_role(const std::string& role);

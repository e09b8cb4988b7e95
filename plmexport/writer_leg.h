#pragma once
// The writer leg: runs lxwriter on the GCO file to write the JT output.
#include <string>

/// Runs the writer; 1 when it produced its output (also with a non-zero exit), else 0.
int run_writer(const std::string& program_path, const std::string& output_path);

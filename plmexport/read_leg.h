#pragma once
// The read leg: runs the 3DEXPERIENCE read script that exports the product to a GCO
// file, and judges whether any geometry, or any visible geometry, came out.
#include <string>

/// Read-leg outcomes.
enum read_outcome : int {
  read_failed = 0,      ///< no GCO file was found
  read_data = 1,        ///< a GCO file to write
  read_no_visible = 2,  ///< the product holds no visible data
  read_no_data = 3,     ///< the product holds no data
};

/// Runs the read leg for the output path (argument 3); returns its outcome.
int read_plm_leg(const std::string& output_path);

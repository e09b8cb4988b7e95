#pragma once
// The files of a plmimport run, entered into the run's register before anything is
// written: what it reads (the input, the connection and configuration files, the rules
// file) and the confirm file it writes. The progress file enters when it is opened, the
// GCO file's names when the read leg makes them, the exchange files when the write leg
// makes them and the batch log when the output-data file names it.
#include <optional>
#include <string>

/// Clears the register and enters the run's files (see above); `config_path` is the
/// configuration file that was read, if any.
void enter_import_run_files(const std::optional<std::string>& config_path);

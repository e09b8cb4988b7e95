#pragma once
// plmexport's PLM connection settings: where and how to reach the 3DEXPERIENCE platform
// and which product to export, read from the connection file (runtime/plm_connection_file.h)
// with its setting lines and its key lines (external id, version, minor revision).
#include <array>
#include <optional>
#include <string>

#include "runtime/plm_connection_file.h"
#include "runtime/string_list.h"

/// The settings read from the connection file; each is unset until a line fills it.
struct export_plm_connection {
  std::optional<std::string> report_directory;
  std::optional<std::string> repository;
  std::optional<std::string> server;
  std::optional<std::string> user_name;
  std::optional<std::string> password;
  std::optional<std::string> context;
  std::optional<std::string> plm_type;
  std::optional<std::string> license_data;
  std::optional<std::string> batch_xml;
  std::optional<std::string> external_id_key;
  std::optional<std::string> external_id_value;
  std::optional<std::string> version_key;
  std::optional<std::string> version_value;
  std::optional<std::string> minor_version_key;
  std::optional<std::string> minor_version_value;
  lost_letter_settings lost_letters;  ///< settings whose value lost bytes (outside ASCII, control characters)
};
extern export_plm_connection g_plm_connection;

/// Reads the connection file at `path` into `g_plm_connection`. The report-directory
/// override, when given, replaces the value of a ReportDirectory line. From then on the
/// password and the context are hidden in every message (`g_progress.hidden`).
void export_read_plm_connection(const std::string& path, const std::optional<std::string>& report_dir_override);

/// Fills the defaults, reports every missing setting and every name (report directory,
/// batch XML, external id value) that lost letters outside ASCII or control characters,
/// which would name another file or folder; 1 when all required ones are set and no name
/// lost a byte.
int check_plm_connection();

/// Reads and checks the connection file named by the first command-line argument, lists
/// its settings (secrets masked), appends the read script's arguments to `command` (which
/// holds the script's quoted path) and sets the expected GCO file name. Returns the
/// command line, or nothing when the file could not be read or a setting is missing.
std::optional<std::string> build_plm_read_command(string_list& command,
                                                  const std::optional<std::string>& report_dir_override);

/// `command` joined for the log: the password and the context show as eight asterisks.
std::string masked_read_command_line(const string_list& command);

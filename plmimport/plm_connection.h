#pragma once
// plmimport's PLM connection settings: the eight settings of the connection file
// (runtime/plm_connection_file.h) that the write script needs, and the script's command
// line built from them. The file is the one plmexport reads; here only setting lines
// count, and some keys fill other settings than in plmexport ("user" gives the port,
// "pw" the root URI).
#include <optional>
#include <string>

#include "runtime/plm_connection_file.h"
#include "runtime/string_list.h"

/// The settings read from the connection file; each is unset until a line fills it.
struct import_plm_connection {
  std::optional<std::string> report_directory;
  std::optional<std::string> repository;
  std::optional<std::string> server;
  std::optional<std::string> server_port;
  std::optional<std::string> server_root_uri;  ///< never shown
  std::optional<std::string> login_ticket;     ///< never shown
  std::optional<std::string> license_data;
  std::optional<std::string> batch_xml;
  lost_letter_settings lost_letters;  ///< settings whose value lost bytes (outside ASCII, control characters)
};
extern import_plm_connection g_plm_connection;

/// Reads the connection file at `path` into `g_plm_connection`; a setting set twice
/// takes the later value after an info line. An unreadable file changes nothing. From
/// then on the root URI and the ticket are hidden in every message (`g_progress.hidden`).
void import_read_plm_connection(const std::string& path);

/// Reads and checks the connection file (`g_options.plm_connect`), fills the report
/// directory and batch XML defaults, lists the settings (root URI and ticket masked) and
/// appends the nine script values to `command`, which holds the quoted script path.
/// Returns the command line, or nothing (with its error lines) when the file cannot be
/// read, a required setting is missing, or a name (report directory, batch XML) lost
/// letters outside ASCII or control characters, which would name another file or folder.
std::optional<std::string> build_plm_write_command(const std::string& gco_file, string_list& command);

/// The words of the write script's command line as they reach the script: the script
/// and the nine values (an unset GCO file name as "NULL").
string_list write_command_words(const std::string& script, const std::string& gco_file);

/// `command` joined for the log: the root URI and the ticket show as eight asterisks.
std::string masked_write_command_line(const string_list& command);

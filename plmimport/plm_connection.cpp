/*
 * Reads the setting lines of a PLM connection file into the global g_plm_connection, checks and
 * lists them, and turns them into the write script's command line. import_read_plm_connection maps
 * each key through setting_keys to a field and records which values lost bytes.
 * build_plm_write_command reads the file, then runs check_settings (refusing damaged names,
 * filling defaults, reporting missing required values) and list_settings before appending the nine
 * values in script_settings order. write_command_words returns the same values raw, and
 * masked_write_command_line hides the positions in secret_positions. Every function works on the
 * one global, so the file must be read before the words are taken.
 */
#include "plmimport/plm_connection.h"

#include <algorithm>
#include <utility>

#include "plmimport/import_options.h"
#include "port/files.h"
#include "runtime/plm_connection_file.h"
#include "runtime/progress.h"

// This global is the one instance every function in this file reads and fills.
import_plm_connection g_plm_connection;

namespace {

using setting = std::optional<std::string> import_plm_connection::*;
using c = import_plm_connection;

// Setting keys in the order they are tested; the first match decides.
const connection_setting_key<c> setting_keys[] = {
    {"ReportDirectory", &c::report_directory, "ReportDirectory - use XML value\n"},
    {"repository", &c::repository, "repository - use XML value\n"},
    {"ServerName", &c::server, "ServerName - use XML value\n"},
    {"server", &c::server, "ServerName - use XML value\n"},
    {"ServerPort", &c::server_port, "ServerPort - use XML value\n"},
    {"user", &c::server_port, "ServerPort - use XML value\n"},
    {"ServerRootURI", &c::server_root_uri, "ServerRootURI - use XML value\n"},
    {"pw", &c::server_root_uri, "ServerRootURI - use XML value\n"},
    {"LoginTicket", &c::login_ticket, "LoginTicket - use XML value\n"},
    {"SecurityContext", &c::login_ticket, "LoginTicket - use XML value\n"},
    {"LicenseData", &c::license_data, "LicenseData - use XML value\n"},
    {"BatchXMLFileName", &c::batch_xml, "BatchXMLFileName - use XML value\n"},
};

// The script values after the GCO file name, in command-line order.
constexpr setting script_settings[] = {&c::repository,       &c::server,       &c::server_port,
                                       &c::server_root_uri,  &c::login_ticket, &c::report_directory,
                                       &c::license_data,     &c::batch_xml};

// Positions in the write command of the values that are never shown (the script is 0,
// the GCO file name 1).
constexpr std::size_t secret_positions[] = {5, 6};

// Fills the defaults and reports every missing required setting; true when all are set.
bool check_settings() {
  import_plm_connection& s = g_plm_connection;
  // ok is only ever cleared, never set back, so every problem is reported before returning rather
  // than only the first.
  bool ok = true;
  // A name that lost letters would name another file or folder: it is never used.
  for (const auto& [field, label] :
       {std::pair{&s.report_directory, "Report Directory"}, std::pair{&s.batch_xml, "Batch XML"}})
    if (refuse_lost_letters(s.lost_letters, *field, label)) ok = false;
  // Defaults are filled after the lost-letter check, so a refused name is judged on its own value.
  // In the tests, a missing batch XML lists as "default".
  if (!s.report_directory) s.report_directory = default_report_directory();
  if (!s.batch_xml) s.batch_xml = default_batch_xml();
  struct required {
    setting field;
    const char* message;
  };
  // The report directory and batch XML are absent from this table because they always received a
  // default above.
  static const required checks[] = {
      {&c::repository, "Enovia Setting - Repository      - not set\n"},
      {&c::server, "Enovia Setting - ServerName      - not set\n"},
      {&c::server_port, "Enovia Setting - ServerPort      - not set\n"},
      {&c::server_root_uri, "Enovia Setting - ServerRootURI   - not set\n"},
      {&c::login_ticket, "Enovia Setting - LoginTicket     - not set\n"},
      {&c::license_data, "Enovia Setting - License Data    - not set\n"},
  };
  for (const required& r : checks) {
    // s.*(r.field) reads the named optional of the global; only an unset one is reported.
    if ((s.*(r.field)).has_value()) continue;
    msg_text(channel::error, r.message);
    ok = false;
  }
  return ok;
}

// Every setting is listed, set or not; the tests show an unset value listed as "NULL".
void list_settings() {
  const import_plm_connection& s = g_plm_connection;
  msg_info("Report Directory : %s\n", setting_listing(s.report_directory));
  msg_info("Repository       : %s\n", setting_listing(s.repository));
  msg_info("ServerName       : %s\n", setting_listing(s.server));
  msg_info("ServerPort       : %s\n", setting_listing(s.server_port));
  // The root URI and login ticket go through secret_listing. The tests show a set value as
  // "********" and an unset one as "NULL".
  msg_info("ServerRootURI    : %s\n", secret_listing(s.server_root_uri));
  msg_info("LoginTicket      : %s\n", secret_listing(s.login_ticket));
  msg_info("License Info     : %s\n", setting_listing(s.license_data));
  msg_info("Batch XML        : %s\n", setting_listing(s.batch_xml));
}

}  // namespace

void import_read_plm_connection(const std::string& path) {
  read_connection_lines(path, [](const connection_line& line) {
    // Only setting lines count; the tests show a <Key> line ignored even when its key names a
    // setting.
    if (!line.setting) return;
    // The first matching entry of setting_keys picks the field, and the tests show the match
    // ignores case ("USER" fills the port). An unknown key such as PLMType yields null and the
    // line is dropped.
    if (std::optional<std::string>* field = connection_setting_field<c>(g_plm_connection, setting_keys, line.key)) {
      *field = line.value;
      // Recorded per field, so a later line that sets the same field to a whole value replaces the
      // earlier flag, as the "set whole later" case shows.
      note_lost_letters(g_plm_connection.lost_letters, field, line.value_lost);
    }
  });
  // Hiding starts only after the read; an unset root URI or ticket is hidden as an empty string.
  g_progress.hidden = {g_plm_connection.server_root_uri.value_or(""), g_plm_connection.login_ticket.value_or("")};
}

std::optional<std::string> build_plm_write_command(const std::string& gco_file, string_list& command) {
  const std::string path = g_options.plm_connect.value_or("");
  // The file is opened only to test that it can be read; nothing is read through this handle.
  if (!port::unique_file{port::open_file(path, "r")}) {
    msg_error("Failed to generate a catia6 command line string\n");
    return std::nullopt;
  }
  import_read_plm_connection(path);
  const bool ok = check_settings();
  // The listing runs even when the check failed, so the log shows which settings were present next
  // to the not-set lines.
  list_settings();
  if (!ok) {
    msg_error("Failed to generate a catia6 command line string\n");
    return std::nullopt;
  }
  // An empty GCO name becomes the bare, unquoted word NULL. Any other name is quoted by
  // script_value, for example \"g.gco\".
  string_list_append(command, gco_file.empty() ? std::string("NULL") : script_value(gco_file));
  // Values follow script_settings, not file order. In the tests a report directory given last in
  // the file lands seventh, after the ticket.
  for (setting field : script_settings) string_list_append(command, script_value(g_plm_connection.*field));
  // The words stay in `command`, so masked_write_command_line can be called on it afterwards.
  return string_list_join(command, " ");
}

string_list write_command_words(const std::string& script, const std::string& gco_file) {
  string_list words;
  string_list_append(words, script);
  string_list_append(words, gco_file.empty() ? std::string("NULL") : gco_file);
  // Values are appended raw and unquoted, and an unset setting becomes an empty word; the list
  // always holds ten words.
  for (setting field : script_settings) string_list_append(words, (g_plm_connection.*field).value_or(""));
  return words;
}

std::string masked_write_command_line(const string_list& command) {
  // With the script at 0 and the GCO file at 1, position 5 is the root URI and position 6 the
  // ticket.
  return masked_command_line(command, secret_positions);
}

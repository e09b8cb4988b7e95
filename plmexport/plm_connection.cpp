/*
 * Reads the connection file into the global g_plm_connection, checks it and turns it into the read
 * script's command line. build_plm_read_command drives the whole run: it probes the file, reads it
 * line by line through read_line, lets check_plm_connection fill defaults and refuse missing or
 * damaged settings, and lists the settings. On success it appends the values and sets the expected
 * GCO file name. The password and context go into g_progress.hidden as soon as the read ends,
 * before anything is listed. masked_positions must follow the order in which values are appended.
 */
#include "plmexport/plm_connection.h"

#include <algorithm>

#include "plmexport/export_state.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/progress.h"
#include "runtime/text_utils.h"

// read_line only assigns the fields a line names, so a second read keeps everything the first one
// set unless the caller resets this.
export_plm_connection g_plm_connection;

namespace {

using setting = std::optional<std::string> export_plm_connection::*;

// Setting keys in the order they are tested; the first match decides.
const connection_setting_key<export_plm_connection> setting_keys[] = {
    {"ReportDirectory", &export_plm_connection::report_directory, "ReportDirectory - use XML value\n"},
    {"repository", &export_plm_connection::repository, "repository - use XML value\n"},
    {"ServerName", &export_plm_connection::server, "ServerName - use XML value\n"},
    {"server", &export_plm_connection::server, "ServerName - use XML value\n"},
    {"ServerPort", &export_plm_connection::user_name, "ServerPort - use XML value\n"},
    {"user", &export_plm_connection::user_name, "ServerPort - use XML value\n"},
    {"ServerRootURI", &export_plm_connection::password, "ServerRootURI - use XML value\n"},
    {"pw", &export_plm_connection::password, "ServerRootURI - use XML value\n"},
    {"LoginTicket", &export_plm_connection::context, "LoginTicket - use XML value\n"},
    {"SecurityContext", &export_plm_connection::context, "LoginTicket - use XML value\n"},
    {"PLMType", &export_plm_connection::plm_type, "PLMType - use XML value\n"},
    {"LicenseData", &export_plm_connection::license_data, "LicenseData - use XML value\n"},
    {"BatchXMLFileName", &export_plm_connection::batch_xml, "BatchXMLFileName - use XML value\n"},
};

// A key line fills two fields, the key as written and its value, because the script receives both.
struct key_line {
  const char* key;
  setting key_field;
  setting value_field;
};

// Key lines are compared with these keys regardless of case.
const key_line key_lines[] = {
    {"PLM_ExternalID", &export_plm_connection::external_id_key, &export_plm_connection::external_id_value},
    {"V_version", &export_plm_connection::version_key, &export_plm_connection::version_value},
    {"minorrevision", &export_plm_connection::minor_version_key, &export_plm_connection::minor_version_value},
};

// A setting line goes through setting_keys, and a key line is compared with key_lines. A line that
// matches neither is ignored.
void read_line(const connection_line& line, const std::optional<std::string>& override_dir) {
  export_plm_connection& c = g_plm_connection;
  if (line.setting) {
    if (std::optional<std::string>* field =
            connection_setting_field<export_plm_connection>(c, setting_keys, line.key)) {
      // The override applies only when a ReportDirectory line is read; without such a line the
      // field stays unset.
      const bool overridden = field == &c.report_directory && override_dir;
      *field = overridden ? *override_dir : line.value;
      // The overriding value does not come from the file, so the bytes the line lost are not
      // recorded against the field.
      note_lost_letters(c.lost_letters, field, overridden ? lost_bytes::none : line.value_lost);
    }
    return;
  }
  for (const key_line& k : key_lines) {
    if (!equal_nocase(line.key, k.key)) continue;
    // The key keeps the file's spelling (for example "plm_externalid"), since that text is passed
    // to the script.
    c.*(k.key_field) = line.key;
    c.*(k.value_field) = line.value;
    // Only the value's lost bytes are recorded; the key field is never refused.
    note_lost_letters(c.lost_letters, &(c.*(k.value_field)), line.value_lost);
    return;
  }
}

// The external id becomes part of a file name that is later deleted: it must name a file
// inside the report directory.
// Both '/' and '\\' count on every platform, read by character; ':' is never the second
// byte of a letter.
bool external_id_is_a_plain_name(const std::string& id) {
  // For example, "prd-00042" passes, while "..", "a/b", "a\\b" and "C:x" fail, so the id cannot
  // reach outside the report directory.
  return id != ".." && port::next_separator(id, 0, '\\') == std::string::npos && id.find(':') == std::string::npos;
}

}  // namespace

void export_read_plm_connection(const std::string& path, const std::optional<std::string>& report_dir_override) {
  read_connection_lines(path, [&](const connection_line& line) { read_line(line, report_dir_override); });
  const export_plm_connection& c = g_plm_connection;
  // Set only after the whole file is read, so every later message through g_progress hides both
  // values.
  g_progress.hidden = {c.password.value_or(""), c.context.value_or("")};
}

int check_plm_connection() {
  export_plm_connection& c = g_plm_connection;
  int ok = 1;
  // A name that lost letters would name another file or folder: it is never used.
  const struct {
    const std::optional<std::string>& field;
    const char* label;
  } names[] = {{c.report_directory, "Report Directory"},
               {c.batch_xml, "Batch XML"},
               {c.external_id_value, "PLM Ext ID Val"}};
  bool report_directory_refused = false;
  for (const auto& n : names)
    if (refuse_lost_letters(c.lost_letters, n.field, n.label)) {
      ok = 0;
      report_directory_refused = report_directory_refused || &n.field == &c.report_directory;
    }
  const bool was_set = c.report_directory.has_value();
  // A refused report directory is neither tested for existence nor replaced by the default. That
  // way the log names only the lost letters, and ok is already 0.
  if (!report_directory_refused && (!was_set || !port::path_exists(*c.report_directory))) {
    if (was_set) msg_error("Enovia Setting - Report Directory - %s does not exist\n", c.report_directory->c_str());
    // An unset or missing directory is replaced by the default, and a missing one is reported
    // first.
    c.report_directory = default_report_directory();
  }
  // An unset batch XML takes the default without any further test.
  if (!c.batch_xml) c.batch_xml = default_batch_xml();
  struct required {
    setting field;
    const char* message;
    bool tolerated;
  };
  // The table's order is the order of the messages. Only the two minor-version entries are
  // tolerated: they are reported, but they leave ok unchanged.
  static const required checks[] = {
      {&export_plm_connection::repository, "Enovia Setting - Repository - not set\n", false},
      {&export_plm_connection::server, "Enovia Setting - Server     - not set\n", false},
      {&export_plm_connection::user_name, "Enovia Setting - User Name  - not set\n", false},
      {&export_plm_connection::password, "Enovia Setting - Password   - not set\n", false},
      {&export_plm_connection::context, "Enovia Setting - Context (role) - not set\n", false},
      {&export_plm_connection::plm_type, "Enovia Setting - PLM Type      - not set\n", false},
      {&export_plm_connection::license_data, "Enovia Setting - License Data  - not set\n", false},
      {&export_plm_connection::external_id_key, "Enovia Setting - PLM Ext ID Key - not set\n", false},
      {&export_plm_connection::version_key, "Enovia Setting - V Version Key   - not set\n", false},
      {&export_plm_connection::minor_version_key, "Enovia Setting - Minor Version Key - not set\n", true},
      {&export_plm_connection::external_id_value, "Enovia Setting - PLM Ext ID Val - not set\n", false},
      {&export_plm_connection::version_value, "Enovia Setting - V Version Val  - not set\n", false},
      {&export_plm_connection::minor_version_value, "Enovia Setting - Minor Version Val - not set\n", true},
  };
  for (const required& r : checks) {
    if ((c.*(r.field)).has_value()) continue;
    msg_text(channel::error, r.message);
    if (!r.tolerated) ok = 0;
  }
  // Checked only when set, because an unset value was already reported by the loop.
  if (c.external_id_value && !external_id_is_a_plain_name(*c.external_id_value)) {
    msg_error("Enovia Setting - PLM Ext ID Val - %s is not a file name\n", c.external_id_value->c_str());
    ok = 0;
  }
  return ok;
}

namespace {

// Positions in the read command of the values that are never shown: the password and the
// context (the script path is position 0).
constexpr std::size_t masked_positions[] = {4, 5};

// Called whether or not the check passed, so the log always shows what was read; the password and
// context go through secret_listing.
void list_settings() {
  const export_plm_connection& c = g_plm_connection;
  const auto shown = setting_listing;
  const auto secret = secret_listing;
  msg_info("Report Directory : %s\n", shown(c.report_directory));
  msg_info("Repository       : %s\n", shown(c.repository));
  msg_info("Server           : %s\n", shown(c.server));
  msg_info("User Name        : %s\n", shown(c.user_name));
  msg_info("Password         : %s\n", secret(c.password));
  msg_info("Context          : %s\n", secret(c.context));
  msg_info("PLM Type         : %s\n", shown(c.plm_type));
  msg_info("License Info     : %s\n", shown(c.license_data));
  msg_info("Batch XML        : %s\n", shown(c.batch_xml));
  msg_info("PLM Ext ID    Key: %s\n", shown(c.external_id_key));
  msg_info("V Version     Key: %s\n", shown(c.version_key));
  msg_info("Minor Version Key: %s\n", shown(c.minor_version_key));
  msg_info("PLM Ext ID    Val: %s\n", shown(c.external_id_value));
  msg_info("V Version     Val: %s\n", shown(c.version_value));
  msg_info("Minor Version Val: %s\n", shown(c.minor_version_value));
}

}  // namespace

// Elements 4 and 5, the password and the context in the append order below, are masked.
std::string masked_read_command_line(const string_list& command) {
  return masked_command_line(command, masked_positions);
}

std::optional<std::string> build_plm_read_command(string_list& command,
                                                  const std::optional<std::string>& report_dir_override) {
  const std::string& path = g_export.connection_path;
  bool collected = false;
  // The file is opened and closed at once only to learn whether it is readable. If it is not,
  // nothing is read and collected stays false.
  if (port::unique_file probe{port::open_file(path, "r")}) {
    probe.reset();
    export_read_plm_connection(path, report_dir_override);
    const int ok = check_plm_connection();
    // The listing runs even when the check fails.
    list_settings();
    if (ok) {
      const export_plm_connection& c = g_plm_connection;
      // Positions 4 and 5 of this order must stay the password and the context, or
      // masked_positions would mask other values.
      for (const std::optional<std::string>* v :
           {&c.repository, &c.server, &c.user_name, &c.password, &c.context, &c.plm_type, &c.report_directory,
            &c.license_data, &c.batch_xml, &c.external_id_key, &c.external_id_value, &c.version_key,
            &c.version_value})
        string_list_append(command, script_value(*v));
      // The minor-version pair is appended only when its key is set; a missing value becomes the
      // bare, unquoted word NULL.
      if (c.minor_version_key) {
        string_list_append(command, script_value(c.minor_version_key));
        string_list_append(command, c.minor_version_value ? script_value(c.minor_version_value) : "NULL");
      }
      // ok guarantees that both the report directory and a plain external id are set. For example,
      // report directory r and id prd-00042 give r, path_sep, prd-00042.gco.
      g_export.expected_gco_file = *c.report_directory + port::path_sep + *c.external_id_value + ".gco";
      collected = true;
    }
  }
  // After a successful read the count is never zero, so this message fires only when the caller
  // passed an empty command and nothing was appended.
  if (string_list_count(command) == 0) {
    msg_error("Failed to generate a catia6 command line string\n");
    return std::nullopt;
  }
  if (!collected) {
    msg_info("Unable to determine expected lxf file\n");
    return std::nullopt;
  }
  msg_info("Expected lxf file name %s\n", g_export.expected_gco_file.c_str());
  return string_list_join(command, " ");
}

/*
 * Exercises plmimport's connection settings with connection files written into a scratch folder.
 * The tests cover key mapping, the built and masked command line, missing-setting reports, refusal
 * of names that lost letters, and the bare NULL GCO word. The ImportConnection fixture resets
 * g_plm_connection and g_options around each test and points plm_connect at conn.xml. Results are
 * read back through log().
 */
#include "plmimport/plm_connection.h"

#include <gtest/gtest.h>

#include "plmimport/import_options.h"
#include "runtime/progress.h"
#include "tests/support/front_end_tests.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_text_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;

class ImportConnection : public testing_support::progress_file_test {
 protected:
  void SetUp() override {
    // The globals are cleared and plm_connect is set before the base SetUp runs; TearDown clears
    // them again after the base teardown, so no test sees another's settings.
    g_plm_connection = import_plm_connection{};
    g_options = translator_options{};
    g_options.plm_connect = dir.file("conn.xml");
    progress_file_test::SetUp();
  }
  void TearDown() override {
    progress_file_test::TearDown();
    g_plm_connection = import_plm_connection{};
    g_options = translator_options{};
  }
  // The given Setting lines are wrapped in a <PLM> element and written over conn.xml.
  void connection_file(const std::string& settings) { write_file(dir.file("conn.xml"), "<PLM>\n" + settings + "</PLM>\n"); }

  // QLX_TEMP_DIR and TEMP are kept without a value for each test's lifetime.
  scoped_env temp{"QLX_TEMP_DIR", std::nullopt}, temp2{"TEMP", std::nullopt};
};

// The server is set twice ("server", then "ServerName"), so the later s2 wins and produces the
// only log line. "USER" fills the port despite its capitals, "pw" fills the root URI and
// "SecurityContext" fills the ticket. PLMType is ignored, and the <Key> line leaves repository
// unset.
TEST_F(ImportConnection, ExportKeysFillTheImportSettings) {
  connection_file(
      "  <Setting name=\"server\" value=\"s1\"/>\n"
      "  <Setting name=\"USER\" value=\"8080\"/>\n"
      "  <Setting name=\"pw\" value=\"https://root\"/>\n"
      "  <Setting name=\"SecurityContext\" value=\"tk\"/>\n"
      "  <Setting name=\"PLMType\" value=\"VPMReference\"/>\n"
      "  <Key key=\"repository\" value=\"from-a-key-line\"/>\n"
      "  <Setting name=\"ServerName\" value=\"s2\"/>\n");
  import_read_plm_connection(dir.file("conn.xml"));
  const import_plm_connection& c = g_plm_connection;
  EXPECT_EQ(c.server, "s2");
  EXPECT_EQ(c.server_port, "8080");
  EXPECT_EQ(c.server_root_uri, "https://root");
  EXPECT_EQ(c.login_ticket, "tk");
  EXPECT_FALSE(c.repository);
  EXPECT_EQ(log(), "ServerName - use XML value\n");
}

// A full file yields the script word plus nine quoted values, and the batch XML falls back to its
// default.
TEST_F(ImportConnection, TheCommandHoldsNineValuesAndTheLogNeverTheSecrets) {
  connection_file(
      "  <Setting name=\"repository\" value=\"vplm\"/>\n"
      "  <Setting name=\"ServerName\" value=\"srv\"/>\n"
      "  <Setting name=\"ServerPort\" value=\"443\"/>\n"
      "  <Setting name=\"ServerRootURI\" value=\"ROOT-SECRET\"/>\n"
      "  <Setting name=\"LoginTicket\" value=\"TICKET-SECRET\"/>\n"
      "  <Setting name=\"LicenseData\" value=\"lic\"/>\n"
      "  <Setting name=\"ReportDirectory\" value=\"rep\"/>\n");
  string_list command;
  string_list_append(command, "\"script.cmd\"");
  const std::optional<std::string> line = build_plm_write_command("g.gco", command);
  ASSERT_TRUE(line);
  // ReportDirectory is the file's last line but lands after the ticket, following script_settings
  // order.
  EXPECT_EQ(*line, R"("script.cmd" \"g.gco\" \"vplm\" \"srv\" \"443\" \"ROOT-SECRET\" \"TICKET-SECRET\" \"rep\" )"
                   R"(\"lic\" \"default\")");
  // Only positions 5 and 6, the root URI and ticket, become eight asterisks.
  EXPECT_EQ(masked_write_command_line(command),
            R"("script.cmd" \"g.gco\" \"vplm\" \"srv\" \"443\" \"********\" \"********\" \"rep\" \"lic\" \"default\")");
  EXPECT_EQ(log(),
            "Setting Batch XML to default\n"
            "Report Directory : rep\n"
            "Repository       : vplm\n"
            "ServerName       : srv\n"
            "ServerPort       : 443\n"
            "ServerRootURI    : ********\n"
            "LoginTicket      : ********\n"
            "License Info     : lic\n"
            "Batch XML        : default\n");
}

// With only LicenseData set, the report directory still gets a default, and the five missing
// required settings are reported in table order.
TEST_F(ImportConnection, EveryMissingSettingIsReportedAndNoCommandIsBuilt) {
  connection_file("  <Setting name=\"LicenseData\" value=\"lic\"/>\n");
  string_list command;
  string_list_append(command, "\"script.cmd\"");
  testing::internal::CaptureStdout();  // the fallback directory lookup may print nothing
  EXPECT_FALSE(build_plm_write_command("", command));
  testing::internal::GetCapturedStdout();
  const std::string text = log();
  EXPECT_NE(text.find("Setting Report Directory to "), std::string::npos);
  EXPECT_NE(text.find("Enovia Setting - Repository      - not set\n"
                      "Enovia Setting - ServerName      - not set\n"
                      "Enovia Setting - ServerPort      - not set\n"
                      "Enovia Setting - ServerRootURI   - not set\n"
                      "Enovia Setting - LoginTicket     - not set\n"),
            std::string::npos)
      << text;
  // Unset secrets list as NULL rather than asterisks.
  EXPECT_NE(text.find("ServerRootURI    : NULL\nLoginTicket      : NULL\n"), std::string::npos);
  EXPECT_NE(text.find("Failed to generate a catia6 command line string\n"), std::string::npos);
}

// The connection file's lines drop every byte of 128 or more: a report directory or batch
// XML that held one would name another folder or file, so it is never used; a later line
// that sets it whole takes its place.
TEST_F(ImportConnection, ANameThatLostLettersOutsideAsciiIsNeverUsed) {
  // é is two bytes, both 128 or more, so the connection lines drop both.
  const std::string e_acute = "\xC3\xA9";
  const std::string settings = "  <Setting name=\"Repository\" value=\"vplm\"/>\n"
                               "  <Setting name=\"ServerName\" value=\"plm.example.com\"/>\n"
                               "  <Setting name=\"user\" value=\"443\"/>\n"
                               "  <Setting name=\"pw\" value=\"uri\"/>\n"
                               "  <Setting name=\"LoginTicket\" value=\"tkt\"/>\n"
                               "  <Setting name=\"LicenseData\" value=\"lic\"/>\n";
  const auto setting = [](const char* name, const std::string& value) {
    return "  <Setting name=\"" + std::string(name) + "\" value=\"" + value + "\"/>\n";
  };
  const struct {
    const char* name;
    std::string lines;
    const char* refused;  ///< the refusing line; none when the file is usable
  } cases[] = {
      {"report directory", setting("ReportDirectory", dir.path() + e_acute),
       "Report Directory - {dir} lost letters outside ASCII"},
      {"batch XML", setting("BatchXMLFileName", "b" + e_acute + ".xml"), "Batch XML - b.xml lost letters outside ASCII"},
      {"a TAB in the report directory", setting("ReportDirectory", dir.path() + "\t"),
       "Report Directory - {dir} lost control characters"},
      {"the last control byte ending the report directory", setting("ReportDirectory", dir.path() + "\x1F"),
       "Report Directory - {dir} lost control characters"},
      {"a byte 127 in the batch XML", setting("BatchXMLFileName", "b\x7f.xml"), "Batch XML - b.xml lost control characters"},
      // The euro sign of code page 1252 is the lowest byte that the lines drop.
      {"report directory with a code-page euro sign", setting("ReportDirectory", dir.path() + "\x80"),
       "Report Directory - {dir} lost letters outside ASCII"},
      {"set whole later", setting("BatchXMLFileName", "b" + e_acute + ".xml") + setting("BatchXMLFileName", "b.xml"),
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh progress file and fresh globals, so log() holds only that case's
    // lines.
    TearDown();  // a progress file of its own for each case
    SetUp();
    connection_file(settings + c.lines);
    string_list command;
    string_list_append(command, "\"script.cmd\"");
    testing::internal::CaptureStdout();  // the fallback directory lookup may print nothing
    // The command is built only in the case where nothing is refused.
    EXPECT_EQ(build_plm_write_command("", command).has_value(), c.refused == nullptr);
    testing::internal::GetCapturedStdout();
    if (!c.refused) continue;
    std::string refused = std::string("Enovia Setting - ") + c.refused + " - not used\n";
    // The message names the value after the bytes were dropped; for example, dir.path() + é is
    // shown as dir.path().
    if (const std::size_t at = refused.find("{dir}"); at != std::string::npos) refused.replace(at, 5, dir.path());
    EXPECT_NE(log().find(refused), std::string::npos) << log();
  }
}

// write_command_words returns ten raw words: index 1 is the bare NULL and index 2 the unquoted
// repository "r".
TEST_F(ImportConnection, AnUnsetGcoFileIsTheBareWordNull) {
  g_plm_connection.repository = "r";
  const string_list words = write_command_words("s.cmd", "");
  ASSERT_EQ(words.items.size(), 10u);
  EXPECT_EQ(words.items[1], "NULL");
  EXPECT_EQ(words.items[2], "r");
}

}  // namespace

/*
 * Drives the connection-file reader, the check and the command builder end to end. Each test
 * writes a connection file into the fixture's scratch directory and runs the code. It then
 * compares g_plm_connection, the returned command and the text captured by the fixture's log().
 * g_plm_connection and g_export are reset around every test because read_line only assigns the
 * fields a line names.
 */
#include "plmexport/plm_connection.h"

#include <gtest/gtest.h>

#include "plmexport/export_state.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/progress.h"
#include "tests/support/front_end_tests.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_text_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using testing_support::write_file;

// A connection file with every setting, written in the layout the platform exports.
std::string full_connection(const std::string& report_dir, const std::string& extra = "") {
  // The file has no BatchXMLFileName and no minorrevision line, so the check defaults the batch
  // XML and no minor-version pair is appended. extra goes after every standard line, so it can
  // override an earlier line of the same name.
  return "<?xml version=\"1.0\"?>\n"
         "<PLMConnection>\n"
         "  <Setting name=\"ReportDirectory\" value=\"" + report_dir + "\"/>\n"
         "  <Setting name=\"Repository\" value=\"vplm\"/>\n"
         "  <Setting name=\"ServerName\" value=\"https://plm.example:443/enovia\"/>\n"
         "  <Setting name=\"user\" value=\"jdoe\"/>\n"
         "  <Setting name=\"pw\" value=\"s3cret\"/>\n"
         "  <Setting name=\"SecurityContext\" value=\"VPLMDesigner.Company.Common\"/>\n"
         "  <Setting name=\"PLMType\" value=\"VPMReference\"/>\n"
         "  <Setting name=\"LicenseData\" value=\"lic\"/>\n"
         "  <Key key=\"PLM_ExternalID\" value=\"prd-00042\"/>\n"
         "  <Key key=\"V_version\" value=\"A\"/>\n" +
         extra + "</PLMConnection>\n";
}

// The connection path is set before the base SetUp runs. TearDown resets the globals after the
// base teardown.
class PlmConnectionTest : public testing_support::progress_file_test {
 protected:
  void SetUp() override {
    g_plm_connection = export_plm_connection{};
    g_export = export_run{};
    g_export.connection_path = dir.file("conn.xml");
    progress_file_test::SetUp();
  }
  void TearDown() override {
    progress_file_test::TearDown();
    g_plm_connection = export_plm_connection{};
    g_export = export_run{};
  }
};

TEST_F(PlmConnectionTest, LinesAreMatchedByMarkersWithCaseAndKeysWithoutCase) {
  write_file(g_export.connection_path,
             "<S name=\"REPOSITORY\" value=\"r1\"/>\n"
             "<S value=\"x\" name=\"server\"/>\n"           // value before name: ignored
             "<S NAME=\"server\" VALUE=\"x\"/>\n"            // markers are case-sensitive
             "<S name=\"ServerName\" value=\"\"/>\n"         // an empty value is a value
             "<S name=\"unknown\" value=\"u\"/>\n"
             "<K key=\"plm_externalid\" value=\"id1\"/>\n"
             "<K key=\"PLM_ExternalID\" value=\"id2\"/>\n"   // repeated key line: last wins, no message
             "<S name=\"ReportDirectory\" value=\"a\"/>\n"
             "<S name=\"reportdirectory\" value=\"b\"/>\n"
             "<S name=\"pw\" value=\"p\xe9\x01q\"/>\n");     // bytes outside ASCII are dropped
  export_read_plm_connection(g_export.connection_path, std::nullopt);
  const export_plm_connection& c = g_plm_connection;
  // The REPOSITORY line matches repository regardless of case. The reversed-attribute line and the
  // upper-case NAME line are skipped, so server comes only from the ServerName line and is empty.
  // Of the two ReportDirectory lines, the later one wins. The pw value loses 0xE9 and 0x01 and
  // becomes pq, and user_name stays unset because no line names it.
  EXPECT_EQ(c.repository, "r1");
  EXPECT_EQ(c.server, "");
  EXPECT_EQ(c.external_id_key, "PLM_ExternalID");
  EXPECT_EQ(c.external_id_value, "id2");
  EXPECT_EQ(c.report_directory, "b");
  EXPECT_EQ(c.password, "pq");
  EXPECT_EQ(c.user_name, std::nullopt);
  // Exactly one line reaches the log; the key lines, the unknown setting and the other settings
  // add nothing.
  EXPECT_EQ(log(), "ReportDirectory - use XML value\n");
}

TEST_F(PlmConnectionTest, AnOverrideReplacesOnlyTheValueOfAReportDirectoryLine) {
  write_file(g_export.connection_path, "<S name=\"ReportDirectory\" value=\"a\"/>\n");
  // The override replaces the ReportDirectory line's value. The second file has no such line, so
  // the field stays unset and the override fills nothing on its own.
  export_read_plm_connection(g_export.connection_path, std::string("over"));
  EXPECT_EQ(g_plm_connection.report_directory, "over");
  g_plm_connection = export_plm_connection{};
  write_file(g_export.connection_path, "<S name=\"repository\" value=\"a\"/>\n");
  export_read_plm_connection(g_export.connection_path, std::string("over"));
  EXPECT_EQ(g_plm_connection.report_directory, std::nullopt);
}

TEST_F(PlmConnectionTest, TheCheckListsEveryMissingSettingAndDefaultsTheRest) {
  // The expected default report directory is the scratch folder, which this variable points to.
  scoped_env t("QLX_TEMP_DIR", dir.path() + port::path_sep);
  write_file(g_export.connection_path, "<S name=\"ReportDirectory\" value=\"" + dir.file("gone") + "\"/>\n");
  export_read_plm_connection(g_export.connection_path, std::nullopt);
  // The file names only a missing directory. That directory is reported and replaced, and the
  // batch XML is defaulted. Every unset setting is then listed in the table's order, including the
  // two tolerated minor-version lines, which print but do not decide the 0.
  EXPECT_EQ(check_plm_connection(), 0);
  EXPECT_EQ(g_plm_connection.report_directory, dir.path());
  EXPECT_EQ(g_plm_connection.batch_xml, "default");
  EXPECT_EQ(log(),
            "Enovia Setting - Report Directory - " + dir.file("gone") + " does not exist\n"
            "Setting Report Directory to " + dir.path() + "\n"
            "Setting Batch XML to default\n"
            "Enovia Setting - Repository - not set\n"
            "Enovia Setting - Server     - not set\n"
            "Enovia Setting - User Name  - not set\n"
            "Enovia Setting - Password   - not set\n"
            "Enovia Setting - Context (role) - not set\n"
            "Enovia Setting - PLM Type      - not set\n"
            "Enovia Setting - License Data  - not set\n"
            "Enovia Setting - PLM Ext ID Key - not set\n"
            "Enovia Setting - V Version Key   - not set\n"
            "Enovia Setting - Minor Version Key - not set\n"
            "Enovia Setting - PLM Ext ID Val - not set\n"
            "Enovia Setting - V Version Val  - not set\n"
            "Enovia Setting - Minor Version Val - not set\n");
}

TEST_F(PlmConnectionTest, TheCommandCarriesTheValuesInBackslashQuotesAndTheListingHidesSecrets) {
  write_file(g_export.connection_path, full_connection(dir.path()));
  string_list command;
  // Element 0 is the script path, already quoted; the builder appends after it.
  string_list_append(command, "\"C:\\inst\\bin\\3DEXR2024x_GCO.cmd\"");
  std::optional<std::string> line = build_plm_read_command(command, std::nullopt);
  ASSERT_TRUE(line);
  const std::string d = dir.path();
  // Each value is wrapped in backslash-escaped quotes and appended in the fixed order. With no
  // minorrevision key, the line ends at the version value A.
  EXPECT_EQ(*line,
            "\"C:\\inst\\bin\\3DEXR2024x_GCO.cmd\" \\\"vplm\\\" \\\"https://plm.example:443/enovia\\\" \\\"jdoe\\\" "
            "\\\"s3cret\\\" \\\"VPLMDesigner.Company.Common\\\" \\\"VPMReference\\\" \\\"" + d +
                "\\\" \\\"lic\\\" \\\"default\\\" \\\"PLM_ExternalID\\\" \\\"prd-00042\\\" \\\"V_version\\\" \\\"A\\\"");
  EXPECT_EQ(g_export.expected_gco_file, d + port::path_sep + "prd-00042.gco");
  // The masked line shows eight asterisks at positions 4 and 5, while the returned line still
  // carries the real values.
  EXPECT_EQ(masked_read_command_line(command).find("s3cret"), std::string::npos);
  EXPECT_NE(masked_read_command_line(command).find("\\\"jdoe\\\" \\\"********\\\" \\\"********\\\" \\\"VPMReference"),
            std::string::npos);
  const std::string text = log();
  // Messages go through g_progress.hidden, so neither secret appears anywhere in the log.
  EXPECT_EQ(text.find("s3cret"), std::string::npos);
  EXPECT_EQ(text.find("VPLMDesigner"), std::string::npos);
  EXPECT_NE(text.find("Password         : ********\nContext          : ********\n"), std::string::npos);
  // An unset minor-version key is listed as NULL.
  EXPECT_NE(text.find("Minor Version Key: NULL\n"), std::string::npos);
  EXPECT_NE(text.find("Expected lxf file name " + g_export.expected_gco_file + "\n"), std::string::npos);
}

// The report directory is shown in the listing, the command line and the expected file
// name: the password in its name is hidden in each.
TEST_F(PlmConnectionTest, ASecretInsideAnotherSettingIsHiddenInEveryLineThatShowsIt) {
  // The directory must exist, or the check would swap in the default folder and the name holding
  // the password would never be shown.
  const std::string report = dir.file("s3cret-rep");
  ASSERT_TRUE(port::make_directory(report));
  write_file(g_export.connection_path, full_connection(report));
  string_list command;
  string_list_append(command, "\"s\"");
  ASSERT_TRUE(build_plm_read_command(command, std::nullopt));
  // Logging the masked command passes the report directory, whose name holds the password, through
  // the same hiding.
  msg_info("CMD LINE : %s\n", masked_read_command_line(command).c_str());
  // Every occurrence of the password text is replaced by eight asterisks, even inside a path.
  const std::string shown = dir.file("********-rep");
  const std::string text = log();
  EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
  EXPECT_NE(text.find("Report Directory : " + shown + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Expected lxf file name " + shown + port::path_sep + "prd-00042.gco\n"), std::string::npos);
  EXPECT_NE(text.find(" \\\"VPMReference\\\" \\\"" + shown + "\\\" "), std::string::npos);
}

TEST_F(PlmConnectionTest, AMinorVersionKeyWithoutValueIsPassedAsTheBareWordNull) {
  // A minorrevision key line with a value puts both at the end of the command, each quoted.
  write_file(g_export.connection_path, full_connection(dir.path(), "<K key=\"minorrevision\" value=\"1\"/>\n"));
  string_list command;
  string_list_append(command, "\"s\"");
  auto line = build_plm_read_command(command, std::nullopt);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->ends_with(" \\\"minorrevision\\\" \\\"1\\\"")) << *line;
  g_plm_connection = export_plm_connection{};
  // This is set before the read, and export_read_plm_connection does not reset g_plm_connection.
  // The file has no minorrevision line, so the key survives without a value and the bare word NULL
  // follows it.
  g_plm_connection.minor_version_key = "minorrevision";
  string_list again;
  string_list_append(again, "\"s\"");
  write_file(g_export.connection_path, full_connection(dir.path()));
  line = build_plm_read_command(again, std::nullopt);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->ends_with(" \\\"minorrevision\\\" NULL")) << *line;
}

TEST_F(PlmConnectionTest, AnExternalIdThatLeavesTheReportDirectoryFailsTheCheck) {
  // ".." climbs out, either separator reaches another folder, and the colon fails the plain-name
  // test as well.
  for (const char* id : {"..", "a/b", "a\\b", "C:x"}) {
    SCOPED_TRACE(id);
    g_plm_connection = export_plm_connection{};
    write_file(g_export.connection_path,
               full_connection(dir.path()).replace(full_connection(dir.path()).find("prd-00042"), 9, id));
    string_list command;
    string_list_append(command, "\"s\"");
    // The check fails, so neither a command line nor an expected file name is produced.
    EXPECT_EQ(build_plm_read_command(command, std::nullopt), std::nullopt);
  }
  EXPECT_NE(log().find("Unable to determine expected lxf file\n"), std::string::npos);
}

// The connection file's lines drop every byte of 128 or more: a name that held one would
// name another file or folder ("C:\rép" would become "C:\rp", "prd-é42" "prd-42"), so it
// is never used. A letter in another setting, or outside the value, changes no name, and
// a later line that sets the name whole takes its place.
TEST_F(PlmConnectionTest, ANameThatLostLettersOutsideAsciiFailsTheCheck) {
  const std::string e_acute = "\xC3\xA9";  // the bytes of any code page's letter are dropped alike
  const std::string rep = dir.path();
  // An unclosed BatchXMLFileName line; each case appends the rest of the value and the line's end.
  const std::string batch_xml = "  <Setting name=\"BatchXMLFileName\" value=\"b";
  const struct {
    std::string name;
    std::string text;
    const char* refused;  ///< the refusing line; none when the file is usable
  } cases[] = {
      {"report directory", full_connection(rep + e_acute),
       "Enovia Setting - Report Directory - {rep} lost letters outside ASCII"},
      {"external id", full_connection(rep).replace(full_connection(rep).find("prd-"), 4, "prd-" + e_acute),
       "Enovia Setting - PLM Ext ID Val - prd-00042 lost letters outside ASCII"},
      {"batch XML", full_connection(rep, batch_xml + e_acute + ".xml\"/>\n"),
       "Enovia Setting - Batch XML - b.xml lost letters outside ASCII"},
      // A control character is dropped as such a letter is: the name it leaves would be
      // another folder or file, one that may well exist.
      {"a TAB in the report directory", full_connection(rep + "\t"),
       "Enovia Setting - Report Directory - {rep} lost control characters"},
      {"a DEL in the external id", full_connection(rep).replace(full_connection(rep).find("prd-"), 4, "prd-\x7f"),
       "Enovia Setting - PLM Ext ID Val - prd-00042 lost control characters"},
      {"the last control byte ending the report directory", full_connection(rep + "\x1F"),
       "Enovia Setting - Report Directory - {rep} lost control characters"},
      {"a blank, the first byte past the control characters, in the batch XML",
       full_connection(rep, batch_xml + " c.xml\"/>\n"), nullptr},
      {"a CR in the batch XML", full_connection(rep, batch_xml + "\r.xml\"/>\n"),
       "Enovia Setting - Batch XML - b.xml lost control characters"},
      {"both kinds", full_connection(rep + "\x01" + e_acute),
       "Enovia Setting - Report Directory - {rep} lost letters outside ASCII"},
      {"the line end of a value without its closing quote is none of it",
       full_connection(rep).replace(full_connection(rep).find(rep + "\"/>"), rep.size() + 3, rep), nullptr},
      // Every byte of 128 or more is dropped, the lowest and the highest included: the euro
      // sign of code page 1252 (0x80) and y with diaeresis (0xFF).
      {"report directory with a code-page euro sign", full_connection(rep + "\x80"),
       "Enovia Setting - Report Directory - {rep} lost letters outside ASCII"},
      {"batch XML with a code-page letter",
       full_connection(rep, "  <Setting name=\"BatchXMLFileName\" value=\"b\xFF.xml\"/>\n"),
       "Enovia Setting - Batch XML - b.xml lost letters outside ASCII"},
      {"another setting", full_connection(rep).replace(full_connection(rep).find("jdoe"), 4, "j" + e_acute), nullptr},
      {"outside the value",
       full_connection(rep).replace(full_connection(rep).find("\"/>"), 3, "\" note=\"" + e_acute + "\"/>"), nullptr},
      {"set whole later", full_connection(rep + e_acute, "  <Setting name=\"ReportDirectory\" value=\"" + rep + "\"/>\n"),
       nullptr},
  };
  // Each case runs the full builder. A case whose refused is nullptr must yield a command line;
  // every other case must yield none.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();  // a progress file of its own for each case
    SetUp();
    write_file(g_export.connection_path, c.text);
    string_list command;
    string_list_append(command, "\"s\"");
    const std::optional<std::string> line = build_plm_read_command(command, std::nullopt);
    EXPECT_EQ(line.has_value(), c.refused == nullptr);
    if (!c.refused) continue;
    std::string refused = c.refused;
    // The marker is replaced with the scratch directory path, known only at run time; 5 is the
    // marker's length.
    if (const std::size_t at = refused.find("{rep}"); at != std::string::npos) refused.replace(at, 5, rep);
    // The refusal shows the name after its bytes were dropped (for example, rep itself for rep
    // followed by é) and then " - not used".
    EXPECT_NE(log().find(refused + " - not used\n"), std::string::npos) << log();
    // A refused report directory skips the existence test, so no "does not exist" line may appear.
    EXPECT_EQ(log().find("does not exist"), std::string::npos) << log();
  }
  // A report directory given by the caller replaces the line's value, letters and all.
  TearDown();
  SetUp();
  write_file(g_export.connection_path, full_connection(rep + e_acute));
  string_list command;
  string_list_append(command, "\"s\"");
  // The override replaces the damaged value and records no lost bytes for it, so the check passes
  // and a command line is built.
  EXPECT_TRUE(build_plm_read_command(command, rep));
}

TEST_F(PlmConnectionTest, AnUnreadableFileGivesNoCommand) {
  string_list command;
  // No file was written, so the probe fails and nothing is read; the first call logs that the
  // expected file is unknown.
  string_list_append(command, "\"s\"");
  EXPECT_EQ(build_plm_read_command(command, std::nullopt), std::nullopt);
  string_list empty;
  // With an empty command the count test comes first, so the second call logs the command-line
  // failure instead.
  EXPECT_EQ(build_plm_read_command(empty, std::nullopt), std::nullopt);
  EXPECT_EQ(log(), "Unable to determine expected lxf file\nFailed to generate a catia6 command line string\n");
}

}  // namespace

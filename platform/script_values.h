#pragma once
// The connection values on the read script's command line.
//
// plmexport writes every value between a backslash-quote pair on either side (\"value\")
// and an unset minor-version value as the bare word NULL. Split by the Windows rules, a
// backslash-quote pair gives a literal double quote that does not group, so each word
// holds the quotes and a value with blanks arrives as several words: "a  and  b". The
// words are joined again here with one blank, so a run of blanks or tabs inside a value
// comes back as one blank.
#include <optional>
#include <string>
#include <vector>

/// The values of `words`, each without its quotes; NULL gives an unset value. Nothing
/// when a word is neither NULL nor part of a quoted value.
std::optional<std::vector<std::optional<std::string>>> script_values(const std::vector<std::string>& words);

/// The read script's values by name. Thirteen values are required; the minor-version key
/// and value follow only when the connection file has them.
struct connection_values {
  std::string repository, server, user_name, password, context, plm_type, report_directory, license_data,
      batch_xml, external_id_key, external_id_value, version_key, version_value;
  std::optional<std::string> minor_version_key, minor_version_value;
};

/// The named values of the read script's arguments; nothing when they are malformed or
/// there are not 13 or 15 of them, or a required one is NULL.
std::optional<connection_values> parse_connection_values(const std::vector<std::string>& words);

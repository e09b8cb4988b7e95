#pragma once
// The PLM connection file that both front ends read: where and how to reach the
// 3DEXPERIENCE platform. A text file of XML-like lines, each split at its double quotes:
//   <... name="Key" value="Value" ...>   a setting line
//   <... key="Key" value="Value" ...>    a key line
// Nothing else of XML is interpreted. Each front end keeps its own record of the
// settings; this module reads the lines, matches their keys and builds the parts of the
// 3DEXPERIENCE script command lines that both programs write the same way.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/progress.h"
#include "runtime/string_list.h"
#include "runtime/text_utils.h"

/// Pieces of a connection-file line.
inline constexpr std::size_t plm_connection_piece_chars = 1022;

/// What the lines dropped from a value: as a name of a file or folder it would now name
/// another one.
enum class lost_bytes : unsigned char {
  none,
  control,        ///< control characters: bytes below 32 (a TAB, a CR), or 127
  outside_ascii,  ///< bytes of 128 or more (also when control characters went too)
};

/// One usable line of the connection file.
struct connection_line {
  bool setting = true;  ///< a setting line ("name="), else a key line ("key=")
  std::string key;
  std::string value;
  lost_bytes value_lost = lost_bytes::none;  ///< what the value lost
};

/// Reads the connection file at `path` in pieces of at most 1022 characters, drops their
/// bytes below 32, 127 and of 128 or more (the line end is no part of a value), and calls
/// `on_line` for every setting and key line in file order. Nothing happens when the file
/// cannot be opened.
void read_connection_lines(const std::string& path, const std::function<void(const connection_line&)>& on_line);

/// Says on the info channel that the connection file at `path` cannot be read: "Failed to
/// find [<path>]" ("[NULL]" without a path), or, for a file that is there but cannot be
/// opened, "Failed to open [<path>]: <the system's reason>".
void report_connection_file_not_read(const std::string& path);

/// A setting key of a connection record: the key, the field it fills and the info line
/// written when a second line sets the same field.
template <class Record>
struct connection_setting_key {
  const char* key;
  std::optional<std::string> Record::*field;
  const char* replaced;
};

/// The field of `record` that the setting `key` fills (the first row of `keys` whose key
/// equals it without regard to case), or null. When the field is already set, the row's
/// "use XML value" line goes to the info channel first.
template <class Record>
std::optional<std::string>* connection_setting_field(Record& record,
                                                     std::span<const connection_setting_key<Record>> keys,
                                                     std::string_view key) {
  for (const connection_setting_key<Record>& k : keys) {
    if (!equal_nocase(key, k.key)) continue;
    std::optional<std::string>& field = record.*(k.field);
    if (field) msg_text(channel::info, k.replaced);
    return &field;
  }
  return nullptr;
}

/// The settings of a record whose value lost bytes (`connection_line::value_lost`), with
/// what they lost.
using lost_letter_settings = std::vector<std::pair<const std::optional<std::string>*, lost_bytes>>;

/// Notes in `lost` what `field`, just set from a line, lost of its value: a later line
/// that sets the field whole clears the mark.
void note_lost_letters(lost_letter_settings& lost, const std::optional<std::string>* field, lost_bytes what);

/// True when `field`, a setting that names a file or folder, lost bytes of its value: the
/// refusing line goes to the error channel, "Enovia Setting - <label> - <value> lost
/// letters outside ASCII - not used" or "... lost control characters - not used".
bool refuse_lost_letters(const lost_letter_settings& lost, const std::optional<std::string>& field, const char* label);

/// The report directory used when the connection file names none: the temporary
/// directory without its trailing separator, announced on the info channel.
std::string default_report_directory();

/// The batch XML used when the connection file names none ("default"), announced on the
/// info channel.
std::string default_batch_xml();

/// A connection value as the 3DEXPERIENCE scripts take it: between a backslash-quote
/// pair on either side. A run of backslashes that ends the value is doubled (the Windows
/// command-line rule), so that it does not escape the closing quote: the value reaches
/// the script as one word, unchanged.
std::string script_value(const std::optional<std::string>& value);

/// The text a secret setting is listed as: eight asterisks when set, else "NULL".
const char* secret_listing(const std::optional<std::string>& value);

/// The text a plain setting is listed as: its value, else "NULL".
const char* setting_listing(const std::optional<std::string>& value);

/// `command` joined with blanks for the log: the words at `secret_positions` show as
/// eight asterisks between their backslash-quote pairs.
std::string masked_command_line(const string_list& command, std::span<const std::size_t> secret_positions);

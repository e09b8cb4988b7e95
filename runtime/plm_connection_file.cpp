/*
 * Reads the settings lines of a PLM connection file. Each piece is split on double quotes into a
 * name or key and a value, and each is passed to a callback with what control-character stripping
 * drops from its value. Notes of lost letters are keyed by the address of a setting field, so a
 * later use of that setting can be refused with an error. The other helpers give the default
 * report directory and batch XML, quote values for a script command line, and mask secrets in
 * listings.
 */
#include "runtime/plm_connection_file.h"

#include <algorithm>

#include "port/files.h"
#include "port/path.h"
#include "port/process.h"
#include "runtime/temp_dir.h"
#include "runtime/text_reader.h"

namespace {

// What the lines drop from the value field of `piece` (between its third and fourth
// double quote; the line end that closes the piece is none of it).
lost_bytes value_loses(std::string_view piece) {
  if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
  lost_bytes lost = lost_bytes::none;
  int quotes = 0;
  for (char c : piece) {
    // Only bytes between the third and fourth quote are tested: in `name="a" value="b\x01"` the
    // \x01 gives control.
    if (c == '"' && ++quotes == 4) break;
    if (quotes != 3) continue;
    const unsigned char u = static_cast<unsigned char>(c);
    // A byte outside ASCII returns at once, outranking control characters.
    if (u >= 128) return lost_bytes::outside_ascii;
    if (u < 32 || u == 127) lost = lost_bytes::control;
  }
  return lost;
}

}  // namespace

void read_connection_lines(const std::string& path, const std::function<void(const connection_line&)>& on_line) {
  port::unique_file file(port::open_file(path, "r"));
  // An unreadable file calls nothing; report_connection_file_not_read says why.
  if (!file) return;
  text_reader reader(file.get());
  std::string piece;
  while (reader.next_piece(piece, plm_connection_piece_chars)) {
    // Measured before stripping, which removes the very bytes it detects.
    const lost_bytes lost = value_loses(piece);
    strip_control_chars(piece);
    string_list fields;
    split_string(piece, fields, '"');
    // Fewer than four fields means the piece has no quoted value.
    if (string_list_count(fields) < 4) continue;
    const std::string& f0 = fields.items[0];
    const std::string& f2 = fields.items[2];
    // Field 2 is the text between the second and third quotes, such as " value=".
    if (!contains_text(f2, "value=")) continue;
    // "name=" is tested before "key="; the true flag marks name lines.
    if (contains_text(f0, "name="))
      on_line({true, fields.items[1], fields.items[3], lost});
    else if (contains_text(f0, "key="))
      on_line({false, fields.items[1], fields.items[3], lost});
  }
}

void report_connection_file_not_read(const std::string& path) {
  if (const std::optional<std::string> why = port::open_failure_reason(path))
    msg_info("Failed to open [%s]: %s\n", path.c_str(), why->c_str());
  else
    msg_info("Failed to find [%s]\n", path.empty() ? "NULL" : path.c_str());
}

void note_lost_letters(lost_letter_settings& lost, const std::optional<std::string>* field, lost_bytes what) {
  // Each field keeps at most one note: the old one goes first, so rereading a clean value clears
  // it.
  std::erase_if(lost, [field](const auto& noted) { return noted.first == field; });
  if (what != lost_bytes::none) lost.emplace_back(field, what);
}

bool refuse_lost_letters(const lost_letter_settings& lost, const std::optional<std::string>& field, const char* label) {
  // Matched by address, so a copy of the setting never matches its note.
  const auto noted = std::ranges::find(lost, &field, &lost_letter_settings::value_type::first);
  if (noted == lost.end()) return false;
  const char* what = noted->second == lost_bytes::outside_ascii ? "letters outside ASCII" : "control characters";
  msg_text(channel::error,
           std::string("Enovia Setting - ") + label + " - " + field.value_or("") + " lost " + what + " - not used\n");
  return true;
}

std::string default_report_directory() {
  // The lookup always yields a directory, the fallback when no variable names one.
  std::string temp = find_temp_dir();
  // A one-character directory, such as a bare root separator, keeps its separator.
  if (temp.size() > 1) temp = port::without_trailing_separator(temp);
  msg_info("Setting Report Directory to %s\n", temp.c_str());
  return temp;
}

std::string default_batch_xml() {
  msg_info("Setting Batch XML to %s\n", "default");
  return "default";
}

std::string script_value(const std::optional<std::string>& value) {
  std::string text = value.value_or("");
  // By the Windows rules 2n+1 backslashes before a quote give n backslashes and a literal
  // quote: the closing quote stays literal only when the value's own final run is doubled.
  text.append(port::backslashes_at_end(text), '\\');
  return "\\\"" + text + "\\\"";
}

// Shows only whether a secret is set, never its text.
const char* secret_listing(const std::optional<std::string>& value) { return value ? "********" : "NULL"; }

const char* setting_listing(const std::optional<std::string>& value) { return value ? value->c_str() : "NULL"; }

std::string masked_command_line(const string_list& command, std::span<const std::size_t> secret_positions) {
  string_list shown = command;
  for (std::size_t pos : secret_positions)
    if (pos < shown.items.size()) shown.items[pos] = "\\\"********\\\"";
  // A join that fails gives an empty line.
  return string_list_join(shown, " ").value_or("");
}

#include "runtime/plm_connection_file.h"

#include "port/files.h"
#include "port/path.h"
#include "port/process.h"
#include "runtime/temp_dir.h"
#include "runtime/text_reader.h"

namespace {

// True when the value field of `piece` (between its third and fourth double quote) holds a
// byte of 128 or more.
bool value_holds_non_ascii(std::string_view piece) {
  int quotes = 0;
  for (char c : piece) {
    if (c == '"' && ++quotes == 4) break;
    if (quotes == 3 && static_cast<unsigned char>(c) >= 128) return true;
  }
  return false;
}

}  // namespace

void read_connection_lines(const std::string& path, const std::function<void(const connection_line&)>& on_line) {
  port::unique_file file(port::open_file(path, "r"));
  if (!file) return;
  text_reader reader(file.get());
  std::string piece;
  while (reader.next_piece(piece, plm_connection_piece_chars)) {
    const bool lost = value_holds_non_ascii(piece);
    strip_control_chars(piece);
    string_list fields;
    split_string(piece, fields, '"');
    if (string_list_count(fields) < 4) continue;
    const std::string& f0 = fields.items[0];
    const std::string& f2 = fields.items[2];
    if (!contains_text(f2, "value=")) continue;
    if (contains_text(f0, "name="))
      on_line({true, fields.items[1], fields.items[3], lost});
    else if (contains_text(f0, "key="))
      on_line({false, fields.items[1], fields.items[3], lost});
  }
}

void note_lost_letters(lost_letter_settings& lost, const std::optional<std::string>* field, bool lost_letters) {
  std::erase(lost, field);
  if (lost_letters) lost.push_back(field);
}

std::string lost_letters_line(const char* label, const std::string& value) {
  return std::string("Enovia Setting - ") + label + " - " + value + " lost letters outside ASCII - not used\n";
}

std::string default_report_directory() {
  // The lookup always yields a directory, the fallback when no variable names one.
  std::string temp = find_temp_dir();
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

const char* secret_listing(const std::optional<std::string>& value) { return value ? "********" : "NULL"; }

const char* setting_listing(const std::optional<std::string>& value) { return value ? value->c_str() : "NULL"; }

std::string masked_command_line(const string_list& command, std::span<const std::size_t> secret_positions) {
  string_list shown = command;
  for (std::size_t pos : secret_positions)
    if (pos < shown.items.size()) shown.items[pos] = "\\\"********\\\"";
  return string_list_join(shown, " ").value_or("");
}

#include "plmimport/write_log_scan.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "plmimport/plm_connection.h"
#include "port/env.h"
#include "port/files.h"
#include "runtime/file_register.h"
#include "runtime/progress.h"
#include "runtime/secrets.h"
#include "runtime/text_reader.h"

namespace {

constexpr const char* excused_ids[] = {"[0745]", "[0704]", "[0702]", "[0903]", "[0067]"};

// `text` without its trailing bytes below 32 (as unsigned bytes: an accented letter
// stays), as far as it stays longer than `keep`.
std::string_view without_control_tail(std::string_view text, std::size_t keep) {
  while (text.size() > keep && static_cast<unsigned char>(text.back()) < 32) text.remove_suffix(1);
  return text;
}

bool holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

std::optional<std::string> log_path_of_output_data(std::FILE* output_data) {
  std::optional<std::string> path;
  text_reader reader(output_data);
  std::string line;
  // Whole lines: a path is never cut into pieces.
  while (reader.next_piece(line, std::numeric_limits<std::size_t>::max())) {
    if (line[0] == '*' || line.size() < 2) continue;
    path = std::string(without_control_tail(line, 1));
  }
  return path;
}

void examine_log_piece(std::string_view piece, err_log_section& state) {
  if (holds(piece, "#ERR_LOG_FILE_END")) {
    state.inside = false;
    return;
  }
  if (holds(piece, "#ERR_LOG_FILE_START")) state.inside = true;
  if (!state.inside) return;
  const std::size_t tag = piece.find("<E>");
  if (tag == std::string_view::npos || tag > 8) return;
  if (holds(piece, "<E> = Error") || holds(piece, "<E> Error in CATPdiZEMAProductTranslator::TranslatePartTo3DXml"))
    return;
  for (const char* id : excused_ids)
    if (holds(piece, id)) return;
  ++state.errors;
}

int scan_write_log(const std::vector<std::string>& hidden) {
  const std::optional<std::string> output_data = port::get_env("QL_V6_OUTPUT_DATA");
  if (!output_data) {
    msg_info("QL_V6_OUTPUT_DATA was UNSET\n");
    return 0;
  }
  std::optional<std::string> log_path;
  bool have_output_data = false;
  if (port::unique_file f{port::open_file(*output_data, "r")}) {
    have_output_data = true;
    log_path = log_path_of_output_data(f.get());
  }
  if (may_remove_run_file(*output_data, run_role::output_data)) port::remove_file(*output_data);
  // A missing piece leaves the codes as they are, but the progress file tells it from a
  // clean log.
  if (!have_output_data) {
    msg_warning("Warning - output data file %s not found\n", output_data->c_str());
    return 0;
  }
  if (!log_path) {
    msg_warning("Warning - output data file %s names no write log\n", output_data->c_str());
    return 0;
  }

  msg_info("V6 write log file name is %s\n", log_path->c_str());
  if (g_progress.progress_xml) g_progress.xml_section = xml_section_header;

  // Every line read is appended to the progress file: read from it, the copy never ends.
  g_run_files.enter(run_role::batch_log, *log_path);
  if (port::same_file(*log_path, g_progress.path)) {
    msg_error("Error - V6 write log file %s is the progress file - not read\n", log_path->c_str());
    return 0;
  }
  port::unique_file log(port::is_readable_file(*log_path) ? port::open_file(*log_path, "r") : nullptr);
  if (!log) {
    msg_warning(port::path_exists(*log_path) ? "Warning - V6 write log file %s could not be read\n"
                                             : "Warning - V6 write log file %s not found\n",
                log_path->c_str());
    return 0;
  }
  err_log_section state;
  // A line of any length is read in parts and cut into pieces of at most 255 characters
  // (the line end counted). Each piece is examined as the script wrote it, and copied
  // with the secrets hidden as in the whole line, so that hiding changes neither what is
  // counted nor where a piece ends.
  std::string line;  // the line copied, kept from piece to piece
  const auto copy_piece = [&state, &line](const std::string& piece, const std::string& shown) {
    // The tail the piece loses is the shown piece's own tail: a secret holds no control
    // character.
    const std::string_view trimmed = without_control_tail(piece, 1);
    line.assign(shown, 0, shown.size() - std::min(shown.size(), piece.size() - trimmed.size()));
    line += '\n';
    msg_text(channel::info, line);
    examine_log_piece(trimmed, state);
  };
  {
    const progress_flush_hold one_flush;
    for_each_hidden_piece(log.get(), hidden, write_log_piece_chars, copy_piece);
  }
  if (state.errors < 1) return 0;
  g_completion.write_status = 1;
  return 2;
}

int scan_write_log() {
  return scan_write_log({g_plm_connection.server_root_uri.value_or(""), g_plm_connection.login_ticket.value_or("")});
}

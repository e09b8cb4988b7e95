#pragma once
// The write-log scan: after a clean exit of the write script, finds the CATIA batch log
// through the output-data file, copies every line of the log into the progress file and
// counts the error lines of its error section (the lines between "#ERR_LOG_FILE_START"
// and "#ERR_LOG_FILE_END").
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Pieces of a batch-log line.
inline constexpr std::size_t write_log_piece_chars = 255;

/// The log path that an output-data file's text names: its last line that is no comment
/// ('*' first) and holds more than the line end, without trailing control characters.
/// Nothing when there is none.
std::optional<std::string> log_path_of_output_data(std::FILE* output_data);

/// The outcome of examining one piece of the batch log inside or outside the section.
struct err_log_section {
  bool inside = false;
  int errors = 0;
};

/// Examines one piece of the log: the section markers, and inside the section the error
/// lines ("<E>" within the first nine characters, none of the two excused texts and none
/// of the excused message ids), which raise the count.
void examine_log_piece(std::string_view piece, err_log_section& state);

/// Runs the scan on the output-data file named by QL_V6_OUTPUT_DATA and deletes that
/// file. Each copied line shows `hidden` texts (non-empty ones) as eight asterisks, hidden
/// in the whole line before it is cut into pieces.
/// Returns 2 and sets the write status to 1 when the log holds counted errors, else 0.
/// A missing output-data file, one that names no log and a log that is missing or cannot
/// be read are told on the warning channel; a log that is the progress file (by file
/// identity) is refused with an error line and not read. Each of these gives 0.
int scan_write_log(const std::vector<std::string>& hidden);

/// The scan with the root URI and ticket of the connection hidden.
int scan_write_log();

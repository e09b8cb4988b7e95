#include "caabatch/postprocess.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "caabatch/caa_paths.h"
#include "caabatch/caa_run_files.h"
#include "caabatch/log_classification.h"
#include "caabatch/log_error.h"
#include "caabatch/log_rules.h"
#include "caabatch/run_clock.h"
#include "platform/caa/CATSysServices.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/progress.h"
#include "runtime/text_reader.h"

namespace {

// Log lines are classified in pieces of at most this many characters.
constexpr std::size_t log_piece_chars = 999;
// A copied line longer than this is written in parts, so that memory grows neither with
// a log nor with its longest line. A whole number of pieces.
constexpr std::size_t line_hold_chars = 64 * log_piece_chars;

bool contains(std::string_view text, std::string_view pattern) { return text.find(pattern) != std::string_view::npos; }

// One log of the run, streamed: read in pieces of at most 999 characters (a longer line
// comes as several pieces, as the rules see it) and copied as the lines the pieces came
// from. An empty path, or one that cannot be opened, is no log.
class log_stream {
 public:
  explicit log_stream(const std::string& path) {
    if (!path.empty()) file_.reset(port::open_file(path, "r"));
  }
  explicit operator bool() const { return file_ != nullptr; }

  // Calls `use(piece)` for the pieces from the start until it returns false; then the
  // log is read from its start again.
  template <class Use>
  void scan_pieces(Use&& use) {
    text_reader reader(file_.get());
    std::string piece;
    while (reader.next_piece(piece, log_piece_chars) && use(std::string_view(piece))) {
    }
    std::rewind(file_.get());
  }

  // Calls `piece(text)` for every piece and `part(text, first, last)` for the lines: once
  // for a line with the whole line (its line feed included when it has one), or, for a
  // line longer than the hold, once for each of its parts in order.
  template <class Piece, class Part>
  void each_line(Piece&& piece, Part&& part) {
    text_reader reader(file_.get());
    std::string p, line;
    bool first = true;
    while (reader.next_piece(p, log_piece_chars)) {
      piece(std::string_view(p));
      line += p;
      const bool ends = p.back() == '\n';
      if (ends || line.size() >= line_hold_chars) {
        part(std::string_view(line), first, ends);
        line.clear();
        first = ends;
      }
    }
    if (!first || !line.empty()) part(std::string_view(line), first, true);
  }

 private:
  port::unique_file file_;
};

// `name` with its final ".err" replaced by `extension` (a name without one gets it added).
std::string with_final_extension(const std::string& name, const char* extension) {
  const bool err = name.size() >= 4 && name.compare(name.size() - 4, 4, ".err") == 0;
  return (err ? name.substr(0, name.size() - 4) : name) + extension;
}

std::string error_log_name(const std::string& input, const std::string& report_dir) {
  if (input.size() >= 4 && input.compare(input.size() - 4, 4, ".err") == 0) return input;
  std::string name = err_log_path(report_dir, input);
  if (file_exists(name)) return name;
  path_parts parts;
  split_path(input, parts);
  const std::size_t dot = parts.base.rfind('.');
  if (dot != std::string::npos && dot > 0)
    name = report_dir + port::path_sep + parts.base.substr(0, dot) + ".err";
  return name;
}

// An output file of one call. Writes to a file that is not open are dropped; a file that
// cannot be created or written is said on standard error, naming it.
struct output_file {
  output_file(const char* kind, std::string_view run_role, std::string path)
      : what(kind), role(run_role), name(std::move(path)) {}

  const char* what;  // "Progress", "Summary", "Confirm"
  std::string_view role;  // its role in the run's register
  std::string name;
  port::unique_file file;
  bool write_failed = false;

  // Creates the file, unless it is one of `kept` (the input, the output or a log that
  // the call reads) or another file of the run's register: a run never writes over
  // those. True when it is open.
  bool create(const std::vector<std::string>& kept) {
    for (const std::string& k : kept) {
      if (!k.empty() && port::same_file(name, k)) {
        say("it is the input, the output or a log of the run");
        return false;
      }
    }
    if (const registered_file* other = other_run_file(name, role)) {
      say(("it is the " + other->role + " " + other->path).c_str());
      return false;
    }
    errno = 0;
    file.reset(port::open_file(name, "w"));
    if (!file) say(errno ? std::strerror(errno) : "it could not be created");
    return file != nullptr;
  }
  void put(std::string_view text) {
    if (file && !text.empty() && std::fwrite(text.data(), 1, text.size(), file.get()) != text.size())
      write_failed = true;
  }
  // Closes the file: true when it was open and all that was put reached it.
  bool close() {
    if (!file) return false;
    errno = 0;
    const bool flushed = std::fflush(file.get()) == 0 && !std::ferror(file.get()) && !write_failed;
    const int why = errno;
    const bool closed = std::fclose(file.release()) == 0;
    if (flushed && closed) return true;
    say(why ? std::strerror(why) : "a write failed");
    return false;
  }
  void say(const char* why) const { std::fprintf(stderr, "%s file %s could not be written: %s\n", what, name.c_str(), why); }
};

// Copies the pieces of a line as they are; with `end_line`, a last line without a line
// feed gets one.
void copy_text(output_file& out, std::string_view text, bool last, bool end_line) {
  out.put(text);
  if (last && end_line && (text.empty() || text.back() != '\n')) out.put("\n");
}

// Copies a line as one element line of the XML form.
struct xml_element_copy {
  output_file& out;
  long_progress_xml_line long_line;
  void operator()(std::string_view text, bool first, bool last) {
    if (first && last) out.put(to_progress_xml_line(text));
    else if (first) out.put(long_line.begin(text));
    else if (last) out.put(long_line.end(text));
    else out.put(long_line.more(text));
  }
};

std::vector<std::string> box_lines(const std::string& message, const std::string& name) {
  const std::size_t w = std::max(message.size(), name.size());
  const std::string stars(w + 4, '*');
  auto row = [w](const std::string& text) {
    return "  * " + text + std::string(w - text.size() + 1, ' ') + "*";
  };
  std::vector<std::string> lines{"  " + stars, row(message)};
  if (!name.empty()) lines.push_back(row(name));
  lines.push_back("  " + stars);
  return lines;
}

// The read-leg section of the XML form: the log's own XML lines, filtered. Each line is
// judged as a whole (a line too long to be held, by its first part).
struct read_leg_xml_filter {
  int declarations = 0, headers = 0, header_ends = 0, progress = 0, read_legs = 0;
  bool start_written = false;
  bool progress_copied = false;
  bool dropping = false;

  void copy(std::string_view line, bool first, bool last, output_file& out) {
    if (first) {
      if (!start_written && declarations == 1 && progress == 1) {
        out.put("<ql_info> *** READ LEG START *** </ql_info>\n");
        start_written = true;
      }
      dropping = false;
      auto repeated = [this, &line](const char* tag, int& seen) {
        if (contains(line, tag) && ++seen >= 2) dropping = true;
      };
      repeated("<?xml", declarations);
      repeated("<ql_header", headers);
      repeated("</ql_header>", header_ends);
      repeated("<ql_progress>", progress);
      repeated("<ql_read_leg", read_legs);
      for (const char* tag : {"</ql_progress>", "</ql_read_leg>", "<ql_write_leg", "</ql_write_leg>"})
        if (contains(line, tag)) dropping = true;
      if (!dropping && contains(line, "<ql_progress>")) progress_copied = true;
    }
    if (dropping) return;
    // The line as it is, but for control characters, which XML does not allow.
    std::string text(line);
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\n' && c != '\r') c = ' ';
    copy_text(out, text, last, true);
  }
};

}  // namespace

int postprocess_logs(CATIExchangeLogError** log, int* status, const CATUnicodeString& input,
                     const CATUnicodeString& read_leg_log, CATUnicodeString& progress_path,
                     const CATUnicodeString& source, const CATUnicodeString& target, int confirm_number,
                     const CATUnicodeString& output_name, int report) {
  const int status_in = status ? *status : 0;
  const std::string& src = source.text();
  const std::string& tgt = target.text();
  const std::string& output = output_name.text();

  // Rules file.
  std::optional<std::string> rules_path;
  const log_rules_file rules = find_log_rules_file();
  if (!rules.named) {
    put_log_message(log, 1, "Environment variable QL_ZEMA_LOG_PROCESS_FILE was not set");
  } else if (!rules.exists) {
    put_log_message(log, 2, "Log processing file (QL_ZEMA_LOG_PROCESS_FILE) %s could not be found.",
                    rules.path.c_str());
  } else {
    put_log_message(log, 1, "Log processing file %s will be used", rules.path.c_str());
    rules_path = rules.path;
  }
  log_patterns patterns;
  read_log_process_rules(rules_path ? rules_path->c_str() : nullptr, patterns.ignore, patterns.count_as_error,
                         patterns.count_as_warning);

  const std::string marker = src == "3DXML" ? "#HALVANE_LOG_FILE" : "#" + src + "_ZEMA_SERVER_LOG_FILE";
  const std::string confirm_name = confirm_file_path(confirm_number);

  // What the lines that the run log could not keep would have counted.
  auto lost_lines = [log]() {
    const lost_log_lines* lost = log && *log ? lost_lines_of(*log) : nullptr;
    return lost ? *lost : lost_log_lines{};
  };

  std::string report_dir;
  if (CATGetEnvValue("CATReport", report_dir) != 0 || report_dir.empty()) {
    // Nothing is written, but the errors of the run still decide its status.
    log_findings lost = lost_lines().found;
    excuse_fixed_write_errors(lost);
    if (status) *status = decide_run_status(status_in, lost);
    return E_FAIL;
  }

  const std::string err_name = error_log_name(input.text(), report_dir);
  const std::string rpt_name = with_final_extension(err_name, ".rpt");
  if (progress_path.empty()) progress_path = with_final_extension(err_name, ".log");
  const std::string progress_name = progress_path.text();
  const std::string summary_name = progress_name + ".summary";

  // First box, into the run log only.
  {
    const std::string text = first_box_text(status_in, src);
    for (const std::string& line : box_lines(text, output)) put_log_message(log, 1, "%s", line.c_str());
    put_log_message(log, 1, "%s", "");
  }

  const std::int64_t end_seconds = run_clock_now();
  const std::string end_time = run_time_text(end_seconds);
  put_log_message(log, 0, "  End Time %s", end_time.c_str());
  const run_calendar now = calendar_of(end_seconds);
  std::fflush(stdout);
  const lost_log_lines lost = lost_lines();
  if (log && *log) {
    (*log)->CloseLogFile();
    (*log)->Release();
    *log = nullptr;
  }

  // The logs are streamed. An error log that this run's log component could not create
  // is an earlier run's, unless the input names it.
  const bool read_logs = status_in != 10;
  const bool stale_err = lost.not_created && err_name != input.text();
  log_stream err_log(read_logs && !stale_err ? err_name : std::string());
  log_stream rpt_log(read_logs ? rpt_name : std::string());
  log_stream read_leg(read_logs ? read_leg_log.text() : std::string());

  const std::vector<std::string> kept{input.text(), output, err_name, rpt_name, read_leg_log.text()};
  output_file progress{"Progress", caa_role::progress, progress_name};
  output_file summary{"Summary", caa_role::summary, summary_name};
  output_file confirm{"Confirm", caa_role::confirm, confirm_name};
  log_findings found;
  if (!progress.create(kept)) ++found.outputs_not_written;
  if (!summary.create(kept)) ++found.outputs_not_written;
  if (confirm_number >= 0 && !confirm.create(kept)) ++found.outputs_not_written;

  bool xml = false;
  if (read_leg) {
    read_leg.scan_pieces([&xml](std::string_view first) {
      xml = contains(first, "<?xml");
      return false;
    });
  } else if (err_log) {
    err_log.scan_pieces([&xml](std::string_view piece) {
      xml = contains(piece, "<ql_header Translator");
      return !xml;
    });
  }

  // The logs are classified whether or not the progress file could be written.
  int result = E_FAIL;
  read_leg_xml_filter filter;
  if (read_leg) {
    if (progress.file) result = 0;
    if (!xml) progress.put(marker + "_START\n");
    read_leg.each_line(
        [&](std::string_view piece) { classify_read_leg_line(piece, src, patterns, now, found); },
        [&](std::string_view text, bool first, bool last) {
          if (xml) filter.copy(text, first, last, progress);
          else copy_text(progress, text, last, true);
        });
    if (xml) {
      progress.put("<ql_info> *** READ LEG END *** </ql_info>\n");
      if (filter.read_legs > 0) progress.put("</ql_read_leg>\n");
    } else {
      progress.put(marker + "_END\n");
    }
  }

  if (err_log) {
    progress.put(xml ? "<ql_info> *** ZEMA ERR LOG START *** </ql_info>\n" : "#ERR_LOG_FILE_START\n");
    xml_element_copy element{progress, {}};
    err_log.each_line([&](std::string_view piece) { classify_err_log_line(piece, patterns, now, found); },
                      [&](std::string_view text, bool first, bool last) {
                        if (xml) element(text, first, last);
                        else copy_text(progress, text, last, false);
                      });
    progress.put(xml ? "<ql_info> *** ZEMA ERR LOG END *** </ql_info>\n" : "\n#ERR_LOG_FILE_END\n");
  }

  if (rpt_log && report != 0) {
    progress.put(xml ? "<ql_info> *** ZEMA RPT FILE START *** </ql_info>\n" : "#RPT_FILE_START\n");
    xml_element_copy element{progress, {}};
    rpt_log.each_line([&](std::string_view piece) { read_report_line(piece, found); },
                      [&](std::string_view text, bool first, bool last) {
                        if (xml) element(text, first, last);
                        else copy_text(progress, text, last, true);
                      });
    progress.put(xml ? "<ql_info> *** ZEMA RPT FILE END *** </ql_info>\n" : "#RPT_FILE_END\n");
  }

  // Lines that the run log could not keep count as if it had kept them.
  add_findings(found, lost.found);

  // Summary, status, confirm code.
  summary_facts facts;
  facts.source = src;
  facts.target = tgt;
  const std::int64_t summary_seconds = run_clock_now();
  facts.end_time = run_time_text(summary_seconds);
  // The run's own start: the two instants. A start found in another log: its text.
  const std::optional<std::int64_t> started = run_start_seconds();
  facts.processing_seconds = started && found.start_time == run_time_text(*started)
                                 ? elapsed_seconds(*started, summary_seconds)
                                 : elapsed_seconds(found.start_time.c_str(), facts.end_time.c_str());
  facts.output_name = output;
  facts.progress_path = progress_name;
  facts.summary_path = summary_name;
  facts.rules_in_use = rules_path.has_value();
  facts.write_errors_fixed = excuse_fixed_write_errors(found);
  std::string summary_content = summary_text(facts, found);

  int final_status = 0;
  std::string message;
  int confirm_code = 0;
  auto settle = [&]() {
    final_status = decide_run_status(status_in, found);
    message = final_message(final_status, tgt);
    confirm_code = confirm_code_of(final_status, status_in, found);
  };
  settle();

  if (rules_path) {
    int number = final_status;
    std::string customer_message;
    lookup_customer_status(rules_path->c_str(), final_status, confirm_code, &number, customer_message);
    summary_content += "STAT Customer Status Number = " + std::to_string(number) + "\n";
    if (customer_message.size() > 1) summary_content += "STAT Customer Status Message = " + customer_message + "\n";
  } else {
    summary_content += "STAT Error Code = " + std::to_string(final_status) + "; \"" + message + "\"\n";
  }
  const bool summary_opened = summary.file != nullptr;
  summary.put(summary_content);
  const bool summary_written = summary.close();
  if (summary_opened && !summary_written) {
    ++found.outputs_not_written;
    settle();
  }

  if (summary_written) {
    progress.put(xml ? "<ql_info> *** ZEMA SUMMARY FILE START *** </ql_info>\n" : "#SUMMARY_FILE_START\n");
    std::size_t start = 0;
    while (start < summary_content.size()) {
      const std::size_t feed = summary_content.find('\n', start);
      const std::size_t end = feed == std::string::npos ? summary_content.size() : feed + 1;
      const std::string_view line = std::string_view(summary_content).substr(start, end - start);
      if (xml) progress.put(to_progress_xml_line(line));
      else progress.put(line);
      start = end;
    }
    progress.put(xml ? "<ql_info> *** ZEMA SUMMARY FILE END *** </ql_info>\n" : "#SUMMARY_FILE_END\n");
  }

  // Final box and end time.
  const std::vector<std::string> box = box_lines(message, output);
  for (const std::string& line : box) std::printf("%s\n", line.c_str());
  std::printf("\n");
  if (xml) {
    progress.put("<ql_foot Output_type=\"" + xml_attribute_text(tgt) + "\" Version=\"27.0\" \n");
    progress.put("  Name=\"" + xml_attribute_text(output) + "\"\n");
    progress.put("  Message=\"" + xml_attribute_text(message) + "\"/>\n");
  } else {
    for (const std::string& line : box) progress.put(line + "\n");
    progress.put("\n");
  }
  const std::string last_time = run_time_text(run_clock_now());
  std::printf("  %s\n", last_time.c_str());
  progress.put("  " + last_time + "\n");
  if (xml && filter.progress_copied) progress.put("</ql_progress>\n");
  std::fflush(stdout);
  if (progress.file && !progress.close()) {
    ++found.outputs_not_written;
    settle();
  }

  // The confirm line comes last, so that it never says more than the run did.
  if (confirm.file) {
    confirm.put(output.empty() ? std::to_string(confirm_code) + "\n"
                               : std::to_string(confirm_code) + "," + output + "\n");
    if (!confirm.close()) {
      ++found.outputs_not_written;
      settle();
    }
  }
  if (status) *status = final_status;
  return result;
}

std::string confirm_file_path(int confirm_number) {
  std::string temp_dir;
  if (CATGetEnvValue("TEMP", temp_dir) != 0 || temp_dir.empty()) temp_dir = port::fallback_temp_dir;
  return temp_dir + port::path_sep + "ql_confirm" + std::to_string(confirm_number);
}

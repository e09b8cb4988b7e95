#include "caabatch/postprocess.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "caabatch/caa_paths.h"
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

// Log lines are handled in pieces of at most this many characters.
constexpr std::size_t log_piece_chars = 999;

using log_lines = std::optional<std::vector<std::string>>;

// The pieces of the file at `path` (each with its line feed when it ends a line);
// nothing when the file cannot be opened.
log_lines read_log(const std::string& path) {
  if (path.empty()) return std::nullopt;
  port::unique_file file(port::open_file(path, "r"));
  if (!file) return std::nullopt;
  std::vector<std::string> lines;
  text_reader reader(file.get());
  std::string piece;
  while (reader.next_piece(piece, log_piece_chars)) lines.push_back(piece);
  return lines;
}

bool contains(std::string_view text, std::string_view pattern) { return text.find(pattern) != std::string_view::npos; }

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

// The output files of one call. Writes to a file that is not open are dropped.
struct output_file {
  port::unique_file file;
  void put(const std::string& text) {
    if (file) std::fputs(text.c_str(), file.get());
  }
  // A copied line, ended by a line feed whether or not the log had one.
  void put_line(const std::string& text) {
    put(text);
    if (text.empty() || text.back() != '\n') put("\n");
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

// The read-leg section of the XML form: the log's own XML lines, filtered.
struct read_leg_xml_filter {
  int declarations = 0, headers = 0, header_ends = 0, progress = 0, read_legs = 0;
  bool start_written = false;
  bool progress_copied = false;

  void copy(const std::string& line, output_file& out) {
    if (!start_written && declarations == 1 && progress == 1) {
      out.put("<ql_info> *** READ LEG START *** </ql_info>\n");
      start_written = true;
    }
    bool drop = false;
    auto repeated = [&line, &drop](const char* tag, int& seen) {
      if (!contains(line, tag)) return;
      if (++seen >= 2) drop = true;
    };
    repeated("<?xml", declarations);
    repeated("<ql_header", headers);
    repeated("</ql_header>", header_ends);
    repeated("<ql_progress>", progress);
    repeated("<ql_read_leg", read_legs);
    for (const char* tag : {"</ql_progress>", "</ql_read_leg>", "<ql_write_leg", "</ql_write_leg>"})
      if (contains(line, tag)) drop = true;
    if (drop) return;
    if (contains(line, "<ql_progress>")) progress_copied = true;
    out.put_line(line);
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
  std::string rules_value;
  if (CATGetEnvValue("QL_ZEMA_LOG_PROCESS_FILE", rules_value) != 0) {
    put_log_message(log, 1, "Environment variable QL_ZEMA_LOG_PROCESS_FILE was not set");
  } else {
    const std::string expanded = expand_env_refs(rules_value);
    if (!file_exists(expanded)) {
      put_log_message(log, 2, "Log processing file (QL_ZEMA_LOG_PROCESS_FILE) %s could not be found.",
                      expanded.c_str());
    } else {
      put_log_message(log, 1, "Log processing file %s will be used", expanded.c_str());
      rules_path = expanded;
    }
  }
  log_patterns patterns;
  read_log_process_rules(rules_path ? rules_path->c_str() : nullptr, patterns.ignore, patterns.count_as_error,
                         patterns.count_as_warning);

  const std::string marker = src == "3DXML" ? "#HALVANE_LOG_FILE" : "#" + src + "_ZEMA_SERVER_LOG_FILE";
  const std::string confirm_name = confirm_file_path(confirm_number);

  std::string report_dir;
  if (CATGetEnvValue("CATReport", report_dir) != 0 || report_dir.empty()) return E_FAIL;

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
  if (log && *log) {
    (*log)->CloseLogFile();
    (*log)->Release();
    *log = nullptr;
  }

  // Every log is read before any output file is made.
  log_lines err_log, rpt_log, read_leg;
  if (status_in != 10) {
    err_log = read_log(err_name);
    rpt_log = read_log(rpt_name);
    read_leg = read_log(read_leg_log.text());
  }
  output_file progress{port::unique_file(port::open_file(progress_name, "w"))};
  output_file summary{port::unique_file(port::open_file(summary_name, "w"))};
  output_file confirm;
  if (confirm_number >= 0) confirm.file.reset(port::open_file(confirm_name, "w"));

  bool xml = false;
  if (read_leg) {
    xml = !read_leg->empty() && contains(read_leg->front(), "<?xml");
  } else if (err_log) {
    xml = std::any_of(err_log->begin(), err_log->end(),
                      [](const std::string& l) { return contains(l, "<ql_header Translator"); });
  }

  log_findings found;
  int result = E_FAIL;
  read_leg_xml_filter filter;
  if (read_leg && progress.file) {
    result = 0;
    if (!xml) progress.put(marker + "_START\n");
    for (const std::string& line : *read_leg) {
      classify_read_leg_line(line, src, patterns, now, found);
      if (xml) filter.copy(line, progress);
      else progress.put_line(line);
    }
    if (xml) {
      progress.put("<ql_info> *** READ LEG END *** </ql_info>\n");
      if (filter.read_legs > 0) progress.put("</ql_read_leg>\n");
    } else {
      progress.put(marker + "_END\n");
    }
  }

  if (err_log && progress.file) {
    progress.put(xml ? "<ql_info> *** ZEMA ERR LOG START *** </ql_info>\n" : "#ERR_LOG_FILE_START\n");
    for (const std::string& line : *err_log) {
      classify_err_log_line(line, patterns, now, found);
      progress.put(xml ? to_progress_xml_line(line) : line);
    }
    progress.put(xml ? "<ql_info> *** ZEMA ERR LOG END *** </ql_info>\n" : "\n#ERR_LOG_FILE_END\n");
  }

  if (rpt_log && progress.file && report != 0) {
    progress.put(xml ? "<ql_info> *** ZEMA RPT FILE START *** </ql_info>\n" : "#RPT_FILE_START\n");
    for (const std::string& line : *rpt_log) {
      read_report_line(line, found);
      if (xml) progress.put(to_progress_xml_line(line));
      else progress.put_line(line);
    }
    progress.put(xml ? "<ql_info> *** ZEMA RPT FILE END *** </ql_info>\n" : "#RPT_FILE_END\n");
  }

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

  const int final_status = decide_run_status(status_in, found);
  if (status) *status = final_status;
  const std::string message = final_message(final_status, tgt);
  const int confirm_code = confirm_code_of(final_status, status_in, found);

  if (rules_path) {
    int number = final_status;
    std::string customer_message;
    lookup_customer_status(rules_path->c_str(), final_status, confirm_code, &number, customer_message);
    summary_content += "STAT Customer Status Number = " + std::to_string(number) + "\n";
    if (customer_message.size() > 1) summary_content += "STAT Customer Status Message = " + customer_message + "\n";
  } else {
    summary_content += "STAT Error Code = " + std::to_string(final_status) + "; \"" + message + "\"\n";
  }
  const bool summary_written = summary.file != nullptr;
  summary.put(summary_content);
  summary.file.reset();

  if (summary_written && progress.file) {
    progress.put(xml ? "<ql_info> *** ZEMA SUMMARY FILE START *** </ql_info>\n" : "#SUMMARY_FILE_START\n");
    std::size_t start = 0;
    while (start < summary_content.size()) {
      const std::size_t feed = summary_content.find('\n', start);
      const std::size_t end = feed == std::string::npos ? summary_content.size() : feed + 1;
      const std::string line = summary_content.substr(start, end - start);
      progress.put(xml ? to_progress_xml_line(line) : line);
      start = end;
    }
    progress.put(xml ? "<ql_info> *** ZEMA SUMMARY FILE END *** </ql_info>\n" : "#SUMMARY_FILE_END\n");
  }

  confirm.put(output.empty() ? std::to_string(confirm_code) + "\n" : std::to_string(confirm_code) + "," + output + "\n");
  confirm.file.reset();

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
  return result;
}

std::string default_progress_path(const std::string& input) {
  std::string report_dir;
  if (CATGetEnvValue("CATReport", report_dir) != 0 || report_dir.empty()) return std::string();
  return with_final_extension(error_log_name(input, report_dir), ".log");
}

std::string confirm_file_path(int confirm_number) {
  std::string temp_dir;
  if (CATGetEnvValue("TEMP", temp_dir) != 0 || temp_dir.empty()) temp_dir = port::fallback_temp_dir;
  return temp_dir + port::path_sep + "ql_confirm" + std::to_string(confirm_number);
}

#include "caabatch/postprocess.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "caabatch/caa_paths.h"
#include "caabatch/caa_run_files.h"
#include "caabatch/log_classification.h"
#include "caabatch/log_error.h"
#include "caabatch/log_rules.h"
#include "caabatch/progress_xml_copy.h"
#include "caabatch/run_clock.h"
#include "platform/caa/CATSysServices.h"
#include "port/code_page.h"
#include "port/console.h"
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

// The lines of a log as the copies take them: a whole line, or a line longer than the
// hold in parts. The pieces that the rules see pass through `piece` as they are read.
class line_parts {
 public:
  explicit line_parts(std::FILE* file) : reader_(file) {}

  // The next part of a line: false at the end of the log.
  template <class Piece>
  bool next(Piece&& piece, std::string& part, bool& first, bool& last) {
    std::string p;
    while (!ended_ && reader_.next_piece(p, log_piece_chars)) {
      piece(std::string_view(p));
      line_ += p;
      const bool ends = p.back() == '\n';
      if (ends || line_.size() >= line_hold_chars) return take(part, first, last, ends);
    }
    ended_ = true;
    if (first_ && line_.empty()) return false;
    return take(part, first, last, true);
  }

 private:
  bool take(std::string& part, bool& first, bool& last, bool ends) {
    part.swap(line_);
    line_.clear();
    first = first_;
    last = ends;
    first_ = ends;
    return true;
  }

  text_reader reader_;
  std::string line_;
  bool first_ = true;
  bool ended_ = false;
};

// One log of the run, streamed: read in pieces of at most 999 characters (a longer line
// comes as several pieces, as the rules see it) and copied as the lines the pieces came
// from. An empty path, or one that cannot be opened, is no log.
class log_stream {
 public:
  explicit log_stream(const std::string& path) : path_(path) {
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
    line_parts lines(file_.get());
    std::string text;
    bool first = true, last = true;
    line_ = 0;
    while (lines.next(piece, text, first, last)) {
      part(std::string_view(text), first, last);
      if (last) ++line_;
    }
  }

  // While `each_line` hands on a line: the first whole line after it for which `stop`
  // holds, read by a reader of its own; nothing at the end of the log.
  std::optional<std::string> read_on(const std::function<bool(std::string_view)>& stop) {
    if (!ahead_file_ || ahead_line_ > line_ + 1) {
      ahead_.reset();
      ahead_file_.reset(port::open_file(path_, "r"));
      if (!ahead_file_) return std::nullopt;
      ahead_.emplace(ahead_file_.get());
      ahead_line_ = 0;
    }
    std::string text;
    bool first = true, last = true;
    while (ahead_->next([](std::string_view) {}, text, first, last)) {
      const std::size_t line = ahead_line_;
      if (last) ++ahead_line_;
      if (line > line_ && first && last && stop(text)) return text;
    }
    return std::nullopt;
  }

  // The `read_on_in_log` of this log.
  read_on_in_log reader_ahead() {
    return [this](const std::function<bool(std::string_view)>& stop) { return read_on(stop); };
  }

 private:
  std::string path_;
  port::unique_file file_;
  std::size_t line_ = 0;  // the line that `each_line` hands on
  port::unique_file ahead_file_;
  std::optional<line_parts> ahead_;
  std::size_t ahead_line_ = 0;  // the line that the reader ahead reads next
};

// `name` with its final ".err" replaced by `extension` (a name without one gets it added).
std::string with_final_extension(const std::string& name, const char* extension) {
  const bool err = name.size() >= 4 && name.compare(name.size() - 4, 4, ".err") == 0;
  return (err ? name.substr(0, name.size() - 4) : name) + extension;
}

// The run log of `input` in the folder `report_dir`: the input's base name and ".err"
// there, or, when that does not exist, the base name cut at its last '.'.
std::string report_log_name(const std::string& input, const std::string& report_dir) {
  std::string name = err_log_path(report_dir, input);
  if (file_exists(name)) return name;
  path_parts parts;
  split_path(input, parts);
  const std::size_t dot = parts.base.rfind('.');
  if (dot != std::string::npos && dot > 0)
    name = report_dir + port::path_sep + parts.base.substr(0, dot) + ".err";
  return name;
}

bool ends_in_err(const std::string& name) { return name.size() >= 4 && name.compare(name.size() - 4, 4, ".err") == 0; }

// The error log: an input ending in ".err" is one itself, any other input has the run log.
std::string error_log_name(const std::string& input, const std::string& report_dir) {
  return ends_in_err(input) ? input : report_log_name(input, report_dir);
}

// The progress file when none is given: beside the run log, also for an input that is
// an error log itself.
std::string progress_name_of(const std::string& input, const std::string& report_dir) {
  return with_final_extension(report_log_name(input, report_dir), ".log");
}

// An output file of one call. Writes to a file that is not open are dropped; a file that
// cannot be created or written is said once on standard error, naming it, and then takes
// nothing more.
struct output_file {
  output_file(const char* kind, std::string_view run_role, std::string path)
      : what(kind), role(run_role), name(std::move(path)) {}

  const char* what;  // "Progress", "Summary", "Confirm"
  std::string_view role;  // its role in the run's register
  std::string name;
  port::unique_file file;
  bool write_failed = false;
  bool failed = false;  // it could not be created or written (said)

  // Creates the file, unless it is one of `kept` (the input, the output or a log that
  // the call reads) or another file of the run's register: a run never writes over
  // those. True when it is open.
  bool create(const std::vector<std::string>& kept) {
    if (refused_as_kept(kept)) return false;
    errno = 0;
    file.reset(port::open_file(name, "w"));
    if (!file) say(errno ? std::strerror(errno) : "it could not be created");
    return file != nullptr;
  }
  void put(std::string_view text) {
    if (file && !text.empty() && std::fwrite(text.data(), 1, text.size(), file.get()) != text.size())
      write_failed = true;
  }
  // Flushes what was put: true while all of it reached the file.
  bool check() {
    if (!file) return false;
    errno = 0;
    if (std::fflush(file.get()) == 0 && !std::ferror(file.get()) && !write_failed) return true;
    const int why = errno;
    file.reset();
    say(why ? std::strerror(why) : "a write failed");
    return false;
  }
  // Closes the file: true when it was open and all that was put reached it.
  bool close() {
    if (!check()) return false;
    errno = 0;
    if (std::fclose(file.release()) == 0) return true;
    say(errno ? std::strerror(errno) : "it could not be closed");
    return false;
  }

  // Before anything is written to a file that appears whole at the end: false, said,
  // when it is one of `kept`, its folder does not exist or something that is not a file
  // (a folder, a device) stands at its name.
  bool can_take(const std::vector<std::string>& kept) {
    if (refused_as_kept(kept)) return false;
    const std::string folder = port::dir_name(name);
    if (!folder.empty() && !port::is_directory(folder))
      say("its folder does not exist");
    else if (port::path_exists(name) && !port::is_removable(name))
      say("something that is not a file stands at its name");
    return !failed;
  }
  // Writes `text` so that the name appears only with all of it: into a file of its own
  // name in the same folder (the name and "_tmp", made anew, and none of `kept`), which
  // then takes the name. False, said, when it could not be written.
  bool write_whole(std::string_view text, const std::vector<std::string>& kept) {
    if (failed) return false;
    std::string temporary = name + "_tmp";
    for (int n = 2; taken_by(temporary, kept); ++n) temporary = name + "_tmp" + std::to_string(n);
    errno = 0;
    port::unique_file out(port::create_file_anew(temporary, "w"));
    if (!out) {
      say(errno ? std::strerror(errno) : "its temporary file could not be made");
      return false;
    }
    port::take_access_of(out.get(), name);
    const bool put = std::fwrite(text.data(), 1, text.size(), out.get()) == text.size() && std::fflush(out.get()) == 0;
    int why = put ? 0 : errno;
    const bool closed = std::fclose(out.release()) == 0;
    if (!closed && why == 0) why = errno;
    if (put && closed) {
      errno = 0;
      if (port::replace_file(temporary, name)) return true;
      why = errno;
    }
    port::remove_file(temporary);
    say(why ? std::strerror(why) : "it could not take its name");
    return false;
  }

  // Says once why the file could not be written; it has failed.
  void say(const char* why) {
    if (!failed) port::console_printf(stderr, "%s file %s could not be written: %s\n", what, name.c_str(), why);
    failed = true;
  }

 private:
  bool refused_as_kept(const std::vector<std::string>& kept) {
    for (const std::string& k : kept) {
      if (!k.empty() && port::same_file(name, k)) {
        say("it is the input, the output or a log of the run");
        return true;
      }
    }
    if (const registered_file* other = other_run_file(name, role)) {
      say(("it is the " + other->role + " " + other->path).c_str());
      return true;
    }
    return false;
  }
  static bool taken_by(const std::string& path, const std::vector<std::string>& kept) {
    for (const std::string& k : kept)
      if (!k.empty() && port::same_file_name(path, k)) return true;
    return false;
  }
};

// Copies the pieces of a line as they are; with `end_line`, a last line without a line
// feed gets one.
void copy_text(output_file& out, std::string_view text, bool last, bool end_line) {
  out.put(text);
  if (last && end_line && (text.empty() || text.back() != '\n')) out.put("\n");
}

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
  // The run log of this run: the error log, unless the input is one.
  const std::string run_log_name = report_log_name(input.text(), report_dir);
  if (progress_path.empty()) progress_path = progress_name_of(input.text(), report_dir);
  const std::string progress_name = progress_path.text();
  const std::string summary_name = summary_path(progress_name);

  // First box, into the run log only.
  {
    const std::string text = first_box_text(status_in, src);
    for (const std::string& line : box_lines(text, output)) put_log_message(log, 1, "%s", line.c_str());
    put_log_message(log, 1, "%s", "");
  }

  const std::int64_t end_seconds = run_clock_now();
  const std::string end_time = run_time_text(end_seconds);
  put_log_message(log, 0, "  End Time %s", end_time.c_str());
  run_calendar now = calendar_of(end_seconds);
  // The run log's start line is the one that holds the run's own start.
  if (const std::optional<std::int64_t> started = run_start_seconds()) now.start_time = run_time_text(*started);
  std::fflush(stdout);
  const lost_log_lines lost = lost_lines();
  if (log && *log) {
    (*log)->CloseLogFile();
    (*log)->Release();
    *log = nullptr;
  }

  // The logs are streamed. An error log that this run's log component could not create
  // is an earlier run's, unless the input names it. An input that is an error log has
  // this run's own log besides it, whose errors count as well.
  const bool read_logs = status_in != 10;
  const bool stale_err = lost.not_created && err_name != input.text();
  const bool own_log = read_logs && !lost.not_created && err_name != run_log_name &&
                       !port::same_file_name(err_name, run_log_name);
  log_stream err_log(read_logs && !stale_err ? err_name : std::string());
  log_stream own_run_log(own_log ? run_log_name : std::string());
  log_stream rpt_log(read_logs ? rpt_name : std::string());
  log_stream read_leg(read_logs ? read_leg_log.text() : std::string());

  const std::vector<std::string> kept{input.text(), output, err_name, rpt_name, read_leg_log.text(), run_log_name};
  output_file progress{"Progress", caa_role::progress, progress_name};
  output_file summary{"Summary", caa_role::summary, summary_name};
  output_file confirm{"Confirm", caa_role::confirm, confirm_name};
  // The progress file of another live run, and its summary, are never this run's.
  if (!hold_run_file(progress_name).held_elsewhere) {
    progress.create(kept);
    summary.create(kept);
  } else {
    progress.say("it is being written by another run");
    summary.say("it is being written by another run");
  }
  // The confirm file appears only at the end, with its line; what would keep it from
  // being written is found now, before the status is decided.
  if (confirm_number >= 0) confirm.can_take(kept);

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
  log_findings found;
  int result = E_FAIL;
  xml_frame frame;
  if (read_leg) {
    if (progress.file) result = 0;
    // The reading side's log is UTF-8 when it is an XML document, and in the system's
    // narrow encoding otherwise. Its lines meet the rules file's patterns in the narrow
    // encoding.
    const port::text_encoding encoding = xml ? port::text_encoding::utf8 : port::text_encoding::narrow;
    auto classify = [&](std::string_view piece) {
      classify_read_leg_line(port::to_narrow(piece, encoding), src, patterns, now, found);
    };
    if (xml) {
      read_leg_xml_copy copy(frame, read_leg.reader_ahead(), encoding);
      read_leg.each_line(classify, [&](std::string_view text, bool first, bool last) {
        progress.put(copy.part(text, first, last));
      });
      progress.put(copy.finish());
    } else {
      progress.put(marker + "_START\n");
      read_leg.each_line(classify,
                         [&](std::string_view text, bool, bool last) { copy_text(progress, text, last, true); });
      progress.put(marker + "_END\n");
    }
  }

  auto error_log_section = [&](log_stream& err) {
    if (xml) progress.put(frame.open());
    progress.put(xml ? "<ql_info> *** ZEMA ERR LOG START *** </ql_info>\n" : "#ERR_LOG_FILE_START\n");
    element_lines_copy element(err.reader_ahead(), port::text_encoding::narrow);
    err.each_line([&](std::string_view piece) { classify_err_log_line(piece, patterns, now, found); },
                  [&](std::string_view text, bool first, bool last) {
                    if (xml) progress.put(element.part(text, first, last));
                    else copy_text(progress, text, last, false);
                  });
    if (xml) progress.put(element.finish());
    progress.put(xml ? "<ql_info> *** ZEMA ERR LOG END *** </ql_info>\n" : "\n#ERR_LOG_FILE_END\n");
  };
  if (err_log) error_log_section(err_log);
  if (own_run_log) error_log_section(own_run_log);

  if (rpt_log && report != 0) {
    if (xml) progress.put(frame.open());
    progress.put(xml ? "<ql_info> *** ZEMA RPT FILE START *** </ql_info>\n" : "#RPT_FILE_START\n");
    element_lines_copy element(rpt_log.reader_ahead(), port::text_encoding::narrow);
    rpt_log.each_line([&](std::string_view piece) { read_report_line(piece, found); },
                      [&](std::string_view text, bool first, bool last) {
                        if (xml) progress.put(element.part(text, first, last));
                        else copy_text(progress, text, last, true);
                      });
    if (xml) progress.put(element.finish());
    progress.put(xml ? "<ql_info> *** ZEMA RPT FILE END *** </ql_info>\n" : "#RPT_FILE_END\n");
  }

  // Lines that the run log could not keep count as if it had kept them.
  add_findings(found, lost.found);

  // The summary up to its warning and error lines.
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
  summary.put(summary_content);

  // The status is settled before any text states it: the progress and summary files
  // show first that they took everything so far. A file that fails later, when its
  // last lines are written, changes the status once more; standard error has said so,
  // and the texts written after it (the confirm file, the console box) state the new one.
  progress.check();
  summary.check();
  int final_status = 0;
  std::string message;
  int confirm_code = 0;
  auto settle = [&]() {
    log_findings all = found;
    all.outputs_not_written = int{progress.failed} + int{summary.failed} + int{confirm.failed};
    final_status = decide_run_status(status_in, all);
    message = final_message(final_status, tgt);
    confirm_code = confirm_code_of(final_status, status_in, all);
  };
  settle();

  std::string stat_lines;
  if (rules_path) {
    int number = final_status;
    std::string customer_message;
    lookup_customer_status(rules_path->c_str(), final_status, confirm_code, &number, customer_message);
    stat_lines += "STAT Customer Status Number = " + std::to_string(number) + "\n";
    if (customer_message.size() > 1) stat_lines += "STAT Customer Status Message = " + customer_message + "\n";
  } else {
    stat_lines += "STAT Error Code = " + std::to_string(final_status) + "; \"" + message + "\"\n";
  }
  summary.put(stat_lines);
  summary_content += stat_lines;
  const bool summary_written = summary.close();
  settle();

  if (summary_written) {
    if (xml) progress.put(frame.open());
    progress.put(xml ? "<ql_info> *** ZEMA SUMMARY FILE START *** </ql_info>\n" : "#SUMMARY_FILE_START\n");
    element_lines_copy element({}, port::text_encoding::narrow);
    std::size_t start = 0;
    while (start < summary_content.size()) {
      const std::size_t feed = summary_content.find('\n', start);
      const std::size_t end = feed == std::string::npos ? summary_content.size() : feed + 1;
      const std::string_view line = std::string_view(summary_content).substr(start, end - start);
      progress.put(xml ? element.part(line, true, true) : std::string(line));
      start = end;
    }
    progress.put(xml ? "<ql_info> *** ZEMA SUMMARY FILE END *** </ql_info>\n" : "#SUMMARY_FILE_END\n");
  }

  // Final box and end time.
  const std::vector<std::string> box = box_lines(message, output);
  if (xml) {
    progress.put(frame.open());
    progress.put("<ql_foot Output_type=\"" + xml_attribute_text(tgt) + "\" Version=\"27.0\" \n");
    progress.put("  Name=\"" + xml_attribute_text(output) + "\"\n");
    progress.put("  Message=\"" + xml_attribute_text(message) + "\"/>\n");
  } else {
    for (const std::string& line : box) progress.put(line + "\n");
    progress.put("\n");
  }
  const std::string last_time = run_time_text(run_clock_now());
  progress.put("  " + last_time + "\n");
  if (xml) progress.put(frame.close());
  if (progress.file) progress.close();
  settle();

  // The confirm file appears whole, once nothing can change the status it states. It tells
  // the caller that the run is done with its files: their holds end before it.
  if (confirm_number >= 0) {
    release_run_holds();
    std::vector<std::string> others = kept;
    others.insert(others.end(), {progress_name, summary_name});
    confirm.write_whole(output.empty() ? std::to_string(confirm_code) + "\n"
                                       : std::to_string(confirm_code) + "," + output + "\n",
                        others);
    settle();
  }

  for (const std::string& line : box_lines(message, output)) port::console_printf(stdout, "%s\n", line.c_str());
  std::printf("\n");
  std::printf("  %s\n", last_time.c_str());
  std::fflush(stdout);
  if (status) *status = final_status;
  return result;
}

std::string default_progress_path(const std::string& input) {
  std::string report_dir;
  if (CATGetEnvValue("CATReport", report_dir) != 0 || report_dir.empty()) return std::string();
  return progress_name_of(input, report_dir);
}

std::string confirm_file_path(int confirm_number) {
  std::string temp_dir;
  if (CATGetEnvValue("TEMP", temp_dir) != 0 || temp_dir.empty()) temp_dir = port::fallback_temp_dir;
  return temp_dir + port::path_sep + "ql_confirm" + std::to_string(confirm_number);
}

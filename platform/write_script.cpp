/*
 * Plays the write script. parse_values takes the nine quoted values, entity_count reads the GCO
 * file, and log_text and output_data_text build the contents that QL_SIM_WRITE_LOG chooses.
 * run_write_script then writes the log, then the output-data file, and exits. The log's path is
 * steering.log_path when set, otherwise the report directory joined with steering.log_name. Any
 * failed write ends the run with sim_io_exit before the steered exit code is used.
 */
#include "platform/write_script.h"

#include <cstdio>
#include <optional>

#include "gco/gco_model.h"
#include "gco/read_gco_file.h"
#include "platform/script_values.h"
#include "platform/sim_exit_codes.h"
#include "platform/text_file.h"
#include "port/env.h"
#include "port/path.h"

namespace {

struct write_values {
  std::optional<std::string> gco_file;
  std::string repository, server, port, root_uri, ticket, report_directory, license, batch_xml;
};

std::optional<write_values> parse_values(const std::vector<std::string>& args) {
  const auto v = script_values(args);
  // Only the first value, the GCO file, may be absent (NULL); values 1 to 8 must all be present.
  if (!v || v->size() != 9) return std::nullopt;
  for (std::size_t i = 1; i < 9; ++i)
    if (!(*v)[i]) return std::nullopt;
  return write_values{(*v)[0], *(*v)[1], *(*v)[2], *(*v)[3], *(*v)[4], *(*v)[5], *(*v)[6], *(*v)[7], *(*v)[8]};
}

int entity_count(const std::optional<std::string>& gco_path) {
  // A negative count, either this -1 or one from read_gco_file, makes log_text add the counted
  // 0101 line and report 0 entities.
  if (!gco_path) return -1;
  gco_model model;
  const int count = read_gco_file(*gco_path, &model);
  free_gco_model(&model);
  return count;
}

std::string log_text(const write_values& v, batch_log kind, int entities, int exit_code) {
  const std::string gco = v.gco_file ? port::base_name(*v.gco_file) : std::string("NULL");
  std::string t = "CATIA batch import (simulated) of " + gco + "\n";
  // With eof_mark, the 0x1A byte goes just before this line's line end, ahead of the error
  // section.
  t += "Repository " + v.repository + " on " + v.server + ":" + v.port + (kind == batch_log::eof_mark ? "\x1a\n" : "\n");
  t += "Connected to " + v.root_uri + " with ticket " + v.ticket + "\n";
  if (kind == batch_log::outside) t += "<E> [0345] an error before the error section\n";
  t += "#ERR_LOG_FILE_START\n";
  t += "<W> [0100] a warning is never counted\n";
  if (kind == batch_log::nonchars) t += "<W> [0100] face \xEF\xBF\xBE and \xEF\xBF\xBF skipped\n";
  t += "<E> = Error\n";
  if (entities < 0) t += "<E> [0101] GCO file " + gco + " cannot be read\n";
  if (kind == batch_log::errors || kind == batch_log::eof_mark || kind == batch_log::unended)
    t += "<E> [0345] 1 face of " + gco + " could not be imported\n";
  // The unended log stops with its counted error line, without a line end.
  if (kind == batch_log::unended) return t.substr(0, t.size() - 1);
  if (kind == batch_log::excused) {
    t += "<E> [0745] an excused message\n";
    t += "Message 12 <E> [0345] a tag after the ninth character\n";
  }
  t += "#ERR_LOG_FILE_END\n";
  if (kind == batch_log::outside) t += "<E> [0345] an error after the error section\n";
  t += "CATIA batch import of " + std::to_string(entities < 0 ? 0 : entities) + " entities ended with " +
       std::to_string(exit_code) + "\n";
  return t;
}

std::string output_data_text(const write_values& v, batch_log kind, const std::string& log_path) {
  std::string t = "* 3DEXPERIENCE batch import output data\n";
  // A comments file is the header line, "*" and an empty line, with no GCO line and no log line.
  if (kind == batch_log::comments) return t + "*\n\n";
  t += "GCO " + v.gco_file.value_or("NULL") + "\n";
  // The tab stays after the path; the reader is left to trim it.
  t += log_path + "\t\n";
  t += "*\n";
  return t;
}

}  // namespace

int run_write_script(const std::vector<std::string>& args, const sim_steering& steering) {
  const std::optional<write_values> v = parse_values(args);
  if (!v) {
    std::fprintf(stderr, "3DEXPERIENCE batch write: expected 9 values as \\\"value\\\" (the first may be NULL)\n");
    return sim_usage_exit;
  }
  // The path is worked out even when no log is written, because the output-data file still names
  // it (missing, or a log_path pointing at another file).
  const std::string log_path = steering.log_path.value_or(port::join_path(v->report_directory, steering.log_name));
  const int entities = entity_count(v->gco_file);
  bool written = true;
  // No log is written when log_path is set or the steering is missing, no_data or comments.
  if (!steering.log_path && steering.log != batch_log::missing && steering.log != batch_log::no_data &&
      steering.log != batch_log::comments)
    written = write_text_file(log_path, log_text(*v, steering.log, entities, steering.write_exit));
  // The output-data file is made beside other files in a shared folder: never written
  // through a link found at its name.
  const std::optional<std::string> output_data = port::get_env("QL_V6_OUTPUT_DATA");
  // With QL_V6_OUTPUT_DATA unset, no output-data file is written and `written` keeps the log's
  // result. Because of &&, a log that failed to write keeps the output-data file from being
  // written.
  if (output_data && steering.log != batch_log::no_data)
    written = written &&
              write_text_file(*output_data, output_data_text(*v, steering.log, log_path), file_creation::anew);
  if (!written) {
    std::fprintf(stderr, "3DEXPERIENCE batch write: cannot write the log or the output data\n");
    return sim_io_exit;
  }
  // Only after both files are written can a steered "signal" or "crash" end the program here.
  end_if_killed(steering.write_exit);
  return steering.write_exit;
}

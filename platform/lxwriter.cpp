/*
 * Plays the JT writer. The command line, which must name "-o", is parsed. The entity count comes
 * from reading the GCO file, the JT content is built from its base name, and the content is
 * written at the output path. Progress lines are gathered and appended to the progress file at the
 * end. The exit code follows the steered writer_exit, is raised from 0 to 1 for an unreadable GCO
 * file, and becomes sim_io_exit when the JT file or the progress file cannot be written.
 */
#include "platform/lxwriter.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "gco/gco_model.h"
#include "gco/read_gco_file.h"
#include "platform/progress_lines.h"
#include "platform/sim_exit_codes.h"
#include "port/files.h"
#include "port/path.h"

namespace {

// output is required, progress comes only from "-append_progress", and options keeps unrecognised
// words in order.
struct writer_command {
  std::string gco_file;
  std::string output;
  std::optional<std::string> progress;
  bool progress_xml = true;
  std::vector<std::string> options;
};

// No words, a missing "-o", or "-o" or "-append_progress" as the last word all refuse the command.
// A repeated flag keeps its last value.
std::optional<writer_command> parse_command(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  writer_command cmd;
  cmd.gco_file = args[0];
  bool have_output = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o" || a == "-append_progress") {
      if (i + 1 == args.size()) return std::nullopt;
      if (a == "-o") {
        cmd.output = args[++i];
        have_output = true;
      } else {
        cmd.progress = args[++i];
      }
    } else if (a == "noprogress_xml") {
      cmd.progress_xml = false;
    } else if (a != "noheader" && a != "nofooter" && a != "nooptions" && a != "-catia6") {
      cmd.options.push_back(a);
    }
  }
  if (!have_output) return std::nullopt;
  return cmd;
}

// read_gco_file's result is taken as the count, and a negative one means the file could not be
// read. The model is freed either way.
int entity_count(const std::string& gco_path) {
  gco_model model;
  const int count = read_gco_file(gco_path, &model);
  free_gco_model(&model);
  return count;
}

// The JT file goes where the caller said, through a link the caller made there.
bool write_jt(const std::string& path, const std::string& content) {
  port::unique_file out(port::open_file(path, "wb"));
  // When the open fails, nothing is written and the caller reports "no JT file written".
  if (!out) return false;
  std::fwrite(content.data(), 1, content.size(), out.get());
  return port::close_file(std::move(out));
}

// The JT file's content for the GCO file `gco_path`.
std::string simulated_jt_content(const std::string& gco_path) {
  // For "/w/model.gco" this gives "QL_SIM_JT\nsource model.gco\n", which is 27 bytes.
  return "QL_SIM_JT\nsource " + port::base_name(gco_path) + "\n";
}

}  // namespace

int run_lxwriter(const std::vector<std::string>& args, const sim_steering& steering) {
  const std::optional<writer_command> cmd = parse_command(args);
  if (!cmd) {
    std::fprintf(stderr, "lxwriter: usage: lxwriter <gco file> -o <output> [options] [-append_progress <file>]\n");
    return sim_usage_exit;
  }
  progress_lines lines(cmd->progress_xml, steering.close == closing_tag::inline_tag);
  int exit_code = steering.writer_exit;
  const int count = entity_count(cmd->gco_file);
  const bool have_gco = count >= 0;
  if (have_gco) {
    lines.info("lxwriter - GCO file " + cmd->gco_file + " holds " + std::to_string(count) + " entities");
  } else {
    lines.error("lxwriter - cannot read GCO file " + cmd->gco_file);
    if (exit_code == 0) exit_code = 1;
  }
  if (!cmd->options.empty()) {
    std::string joined;
    for (const std::string& o : cmd->options) joined += " " + o;
    lines.info("lxwriter - options:" + joined);
  }
  const bool killed = killed_exit(exit_code);
  // writer_output::empty still writes a file, one of 0 bytes; only none skips the write.
  std::string jt = steering.writer == writer_output::empty ? "" : simulated_jt_content(cmd->gco_file);
  // Killed in the middle of its work: half a JT file.
  if (killed) jt.resize(jt.size() / 2);
  // An unreadable GCO file never gets a JT file, whatever the steering.
  const bool writes_jt = have_gco && steering.writer != writer_output::none;
  const bool wrote_jt = writes_jt && write_jt(cmd->output, jt);
  end_if_killed(exit_code);
  if (wrote_jt)
    lines.info("lxwriter - JT file " + cmd->output + " written");
  else
    lines.error("lxwriter - no JT file written");
  // Only an attempted write that failed replaces the steered code with sim_io_exit.
  if (writes_jt && !wrote_jt) {
    std::fprintf(stderr, "lxwriter: cannot write the JT file %s\n", cmd->output.c_str());
    exit_code = sim_io_exit;
  }
  if (exit_code != 0) lines.error("lxwriter - exit code " + std::to_string(exit_code));

  // Without "-append_progress" the lines are built and then dropped.
  if (cmd->progress) {
    if (!lines.hand_back(*cmd->progress, steering.progress)) {
      std::fprintf(stderr, "lxwriter: cannot append to %s\n", cmd->progress->c_str());
      return sim_io_exit;
    }
  }
  return exit_code;
}

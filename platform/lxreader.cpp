/*
 * Plays the JT reader. The command line is parsed into a reader_command, the input is checked for
 * readability, and a product GCO file is written for it under the given name or the "lxf" one.
 * Result lines are gathered in a progress_lines and appended to the progress file only at the end.
 * The exit code starts from the steered reader_exit, is raised from 0 to 1 for an unreadable
 * input, and becomes sim_io_exit when the GCO file or the progress file cannot be written.
 */
#include "platform/lxreader.h"

#include <cstdio>
#include <optional>

#include "platform/product_gco.h"
#include "platform/progress_lines.h"
#include "platform/sim_exit_codes.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/text_utils.h"

namespace {

// input and gco_file are the first two words, progress is set only by "append_progress_file", and
// options keeps every unrecognised word in its order.
struct reader_command {
  std::string input;
  std::string gco_file;
  std::optional<std::string> progress;
  bool progress_xml = true;
  std::vector<std::string> options;
};

// Fewer than two words fails. A repeated "append_progress_file" keeps the last path. For example
// {"a.jt","b.gco","x","append_progress_file","p.txt"} gives options {"x"} and progress "p.txt".
std::optional<reader_command> parse_command(const std::vector<std::string>& args) {
  if (args.size() < 2) return std::nullopt;
  reader_command cmd;
  cmd.input = args[0];
  cmd.gco_file = args[1];
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "append_progress_file") {
      // "append_progress_file" as the last word has no path after it, so the whole command is
      // refused.
      if (i + 1 == args.size()) return std::nullopt;
      cmd.progress = args[++i];
    } else if (a == "noprogress_xml") {
      cmd.progress_xml = false;
    } else if (a != "noheader" && a != "nofooter" && a != "nooptions") {
      cmd.options.push_back(a);
    }
  }
  return cmd;
}

}  // namespace

int run_lxreader(const std::vector<std::string>& args, const sim_steering& steering) {
  const std::optional<reader_command> cmd = parse_command(args);
  if (!cmd) {
    std::fprintf(stderr, "lxreader: usage: lxreader <jt file> <gco file> [options] [append_progress_file <file>]\n");
    return sim_usage_exit;
  }
  progress_lines lines(cmd->progress_xml, steering.close == closing_tag::inline_tag);
  int exit_code = steering.reader_exit;
  const bool have_input = port::is_readable_file(cmd->input);
  if (have_input) {
    lines.info("lxreader - JT file " + cmd->input + " read");
  } else {
    lines.error("lxreader - cannot read JT file " + cmd->input);
    // Only a steered 0 is raised; any other steered code is kept.
    if (exit_code == 0) exit_code = 1;
  }
  if (!cmd->options.empty()) {
    std::string joined;
    // Each option brings its own leading space, so {"a","b"} gives "options: a b".
    for (const std::string& o : cmd->options) joined += " " + o;
    lines.info("lxreader - options:" + joined);
  }
  std::string gco = cmd->gco_file;
  if (steering.reader == reader_result::lxf) replace_extension(gco, "lxf");
  // With reader_result::none nothing is written: the "no GCO file written" line still appears, but
  // the exit code is unchanged.
  const bool writes_gco = have_input && steering.reader != reader_result::none;
  const bool wrote_gco =
      writes_gco && write_product_gco(gco, product_content::data, port::base_name(cmd->input), steering.encoding);
  // Placed after the write and before the result lines, so a run steered to end early has already
  // left its GCO file.
  end_if_killed(exit_code);
  if (wrote_gco)
    lines.info("lxreader - GCO file " + gco + " written");
  else
    lines.error("lxreader - no GCO file written");
  // Only a write that was attempted and failed replaces the steered code.
  if (writes_gco && !wrote_gco) {
    std::fprintf(stderr, "lxreader: cannot write the GCO file %s\n", gco.c_str());
    exit_code = sim_io_exit;
  }
  if (exit_code != 0) lines.error("lxreader - exit code " + std::to_string(exit_code));

  // When appending fails, the lines are lost and sim_io_exit replaces any other code.
  if (cmd->progress && !lines.hand_back(*cmd->progress, steering.progress)) {
    std::fprintf(stderr, "lxreader: cannot append to %s\n", cmd->progress->c_str());
    return sim_io_exit;
  }
  return exit_code;
}

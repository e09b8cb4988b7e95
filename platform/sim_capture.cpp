/*
 * Records a simulated program's run for tests and reads the records back. capture_run picks the
 * role's profile, then appends one block each to <role>.args, <role>.env and the options record,
 * stopping at the first file that cannot be written. read_capture_blocks parses what
 * append_capture_block wrote, block after block, so each run adds one entry in order.
 */
#include "platform/sim_capture.h"

#include <charconv>

#include "platform/text_file.h"
#include "port/env.h"
#include "port/path.h"

namespace {

// An unset variable is kept as its bare name, so there is one line per profile variable, in the
// profile's order.
std::vector<std::string> inherited_variables(const capture_profile& profile) {
  std::vector<std::string> lines;
  for (const char* name : profile.variables) {
    const std::optional<std::string> value = port::get_env(name);
    lines.push_back(value ? std::string(name) + "=" + *value : std::string(name));
  }
  return lines;
}

}  // namespace

const capture_profile& capture_profile_of(const std::string& role) {
  static const capture_profile export_side{
      {"QL_MCAD_READ_OPTION_FILE", "QL_V6_GCO_PROG_FILE", "QL_V6_LAP_INPUT_TEMPLATE", "QLX_IGNORE_JT_CATSETTINGS"},
      "QL_MCAD_READ_OPTION_FILE", "rd_opts"};
  static const capture_profile import_side{
      {"QL_MCAD_WRITE_OPTION_FILE", "QL_V6_OUTPUT_DATA", "QLX_IGNORE_JT_CATSETTINGS"}, "QL_MCAD_WRITE_OPTION_FILE",
      "wr_opts"};
  // lxreader and the write scripts take the import profile; any other role, known or not, takes
  // the export one.
  return role == "lxreader" || is_write_script_role(role) ? import_side : export_side;
}

bool append_capture_block(const std::string& path, const std::optional<std::vector<std::string>>& lines) {
  std::string text = lines ? "[" + std::to_string(lines->size()) + "]\n" : "[none]\n";
  if (lines)
    for (const std::string& line : *lines) text += line + "\n";
  return append_text_file(path, text);
}

std::vector<std::optional<std::vector<std::string>>> read_capture_blocks(const std::string& path) {
  std::vector<std::optional<std::vector<std::string>>> blocks;
  const std::optional<std::vector<std::string>> lines = read_text_lines(path);
  if (!lines) return blocks;
  for (std::size_t i = 0; i < lines->size();) {
    const std::string& head = (*lines)[i++];
    if (head == "[none]") {
      blocks.emplace_back();
      continue;
    }
    std::size_t n = 0;
    // end points at the closing bracket, so from_chars must consume exactly the digits between the
    // brackets: "[12]" gives 12, while "[1x]" stops the reading.
    const char* end = head.data() + head.size() - 1;
    if (head.size() < 3 || head.front() != '[' || head.back() != ']' ||
        std::from_chars(head.data() + 1, end, n).ptr != end)
      break;  // not a block: the rest of the file is not ours
    std::vector<std::string> block;
    // A block cut short by the end of the file keeps the lines that are there.
    for (; n > block.size() && i < lines->size(); ++i) block.push_back((*lines)[i]);
    blocks.emplace_back(std::move(block));
  }
  return blocks;
}

bool capture_run(const sim_invocation& inv, const std::string& dir) {
  const std::string base = port::join_path(dir, inv.role);
  const capture_profile& profile = capture_profile_of(inv.role);
  std::optional<std::vector<std::string>> options;
  if (const std::optional<std::string> path = port::get_env(profile.options_variable)) options = read_text_lines(*path);
  return append_capture_block(base + ".args", inv.args) &&
         append_capture_block(base + ".env", inherited_variables(profile)) &&
         append_capture_block(base + "." + profile.options_suffix, options);
}

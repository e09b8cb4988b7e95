#include "platform/read_script.h"

#include <cstdio>
#include <optional>

#include "platform/product_gco.h"
#include "platform/script_values.h"
#include "platform/sim_exit_codes.h"
#include "platform/text_file.h"
#include "port/env.h"
#include "port/path.h"

namespace {

// A log line holding U+FFFE and U+FFFF, in UTF-8.
constexpr const char* nonchars_line = "<E> part \xEF\xBF\xBE and \xEF\xBF\xBF not exported\n";

// The assembly batch file's line that plmexport rewrites in the copy beside the output.
constexpr const char* save_dir_line_prefix = "set SAVE_DIR=";

// The read-options file's lines; empty when there is none.
std::vector<std::string> read_options_lines() {
  const std::optional<std::string> path = port::get_env("QL_MCAD_READ_OPTION_FILE");
  if (!path) return {};
  return read_text_lines(*path).value_or(std::vector<std::string>{});
}

// The read settings begin right after the two comment lines and "export_system", "JT";
// in large-assembly mode the output path and the option words stand there instead.
bool holds_read_settings(const std::vector<std::string>& options) {
  return options.size() > 4 && (options[4] == "enable_points" || options[4] == "disable_points");
}

bool large_assembly_mode(const std::vector<std::string>& options) {
  if (port::get_env("QL_V6_LAP_INPUT_TEMPLATE")) return true;
  return !options.empty() && !holds_read_settings(options);
}

bool write_log(const connection_values& c, int exit_code, read_script_log kind) {
  const std::optional<std::string> path = port::get_env("QL_V6_GCO_PROG_FILE");
  if (!path) return true;
  std::string echo;
  if (kind == read_script_log::echo || kind == read_script_log::long_echo) {
    // The long form puts the password across byte 65,536 of the line.
    const std::size_t before_password = std::string("<E>  login  password ").size() + c.user_name.size();
    const std::size_t pad = kind == read_script_log::long_echo && before_password < 65533 ? 65533 - before_password : 0;
    echo = "<E> " + std::string(pad, 'x') + (pad ? " " : "") + "login " + c.user_name + " password " + c.password +
           " context " + c.context + " refused\n";
  }
  // The marker takes characters 240 to 256: cut after 255, neither piece holds it whole.
  if (kind == read_script_log::cut) echo = "<E> " + std::string(235, 'x') + "#ERR_LOG_FILE_END\n";
  if (kind == read_script_log::nonchars) echo = nonchars_line;
  std::string text = "3DEXPERIENCE batch read (simulated) of " + c.external_id_value + "\n" +
                     "Repository " + c.repository + " on " + c.server + " as " + c.user_name + "\n" +
                     "#ERR_LOG_FILE_START\n" + echo +
                     "<E> 1 body of " + c.external_id_value + " could not be exported";
  // The unended log stops with its error line, without a line end.
  if (kind != read_script_log::unended)
    text += "\n#ERR_LOG_FILE_END\n3DEXPERIENCE batch read ended with " + std::to_string(exit_code) + "\n";
  return write_text_file(*path, text);
}

// Where the product goes and what it holds; nothing for read_result::none.
struct product_file {
  const char* extension;
  product_content content;
};

std::optional<product_file> product_file_of(read_result result) {
  switch (result) {
    case read_result::data: return product_file{".gco", product_content::data};
    case read_result::one_entity: return product_file{".gco", product_content::one_entity};
    case read_result::two_entities: return product_file{".gco", product_content::two_entities};
    case read_result::empty_marker: return product_file{".gco", product_content::empty_marker};
    case read_result::hidden_marker: return product_file{".gco", product_content::hidden_marker};
    case read_result::design_empty_marker: return product_file{".gco", product_content::design_empty_marker};
    case read_result::design_hidden_marker: return product_file{".gco", product_content::design_hidden_marker};
    case read_result::lxf_only: return product_file{".lxf", product_content::data};
    case read_result::jt_gco_only: return product_file{".jt.gco", product_content::data};
    case read_result::none: break;
  }
  return std::nullopt;
}

// Written as the outside program writes it: the SAVE_DIR line unquoted, the product's
// path in the system's narrow encoding.
bool write_assembly_batch_file(const std::string& base) {
  const std::string text = std::string("@echo off\n") + "rem Assembly batch file of the 3DEXPERIENCE export\n" +
                           save_dir_line_prefix + base + "\n" + "echo Assembly of " + base +
                           " saved to %SAVE_DIR%\n";
  return write_text_file(base + ".bat", text);
}

}  // namespace

int run_read_script(const std::vector<std::string>& args, const sim_steering& steering) {
  const std::optional<connection_values> c = parse_connection_values(args);
  if (!c) {
    std::fprintf(stderr, "3DEXPERIENCE batch read: expected 13 or 15 connection values as \\\"value\\\"\n");
    return sim_usage_exit;
  }
  const std::vector<std::string> options = read_options_lines();
  const std::string base = port::join_path(c->report_directory, c->external_id_value);
  bool written = write_log(*c, steering.read_exit, steering.read_log);
  if (const std::optional<product_file> file = product_file_of(steering.read))
    written = written && write_product_gco(base + file->extension, file->content, c->external_id_value,
                                           steering.encoding);
  if (large_assembly_mode(options)) written = written && write_assembly_batch_file(base);
  if (!written) {
    std::fprintf(stderr, "3DEXPERIENCE batch read: cannot write into %s\n", c->report_directory.c_str());
    return sim_io_exit;
  }
  end_if_killed(steering.read_exit);
  return steering.read_exit;
}

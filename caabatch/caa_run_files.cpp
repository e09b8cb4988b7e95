/*
 * Builds the names of a conversion run's files, enters them into the process-wide register
 * g_run_files, and checks them against one another before any document is made. files_of_run fills
 * a run_files from the arguments, the CATReport folder and the rules file. register_of turns it
 * into a file_register in a fixed role order, and enter_run_files installs that register while
 * keeping its lock entries. run_file_collision and hold_run_files refuse a run up front.
 * other_run_file, file_read_at and write_refusal answer later writes and removals against whatever
 * register enter_run_files last installed.
 */
#include "caabatch/caa_run_files.h"

#include <cstdio>
#include <tuple>
#include <utility>

#include "caabatch/caa_words.h"
#include "caabatch/log_error.h"
#include "caabatch/log_rules.h"
#include "caabatch/postprocess.h"
#include "platform/caa/CATSysServices.h"
#include "port/console.h"
#include "port/files.h"
#include "port/lost_letters.h"
#include "runtime/companion_file.h"

namespace {

// The extension that marks an error log; beside_error_log cuts exactly its length off a name.
constexpr std::string_view err_extension = ".err";

// An empty `end` always matches; a `text` shorter than `end` never does, which keeps the substr
// start from going below zero.
bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// `name`, which ends in ".err", with that extension replaced by `extension`.
std::string beside_error_log(const std::string& name, std::string_view extension) {
  // The caller must pass a name that ends in ".err": the last four characters are cut whatever
  // they are, so "out\model.err" with ".rpt" gives "out\model.rpt".
  return name.substr(0, name.size() - err_extension.size()) + std::string(extension);
}

// `role` as the refusing lines give it: every word with a capital initial.
std::string title_of(std::string_view role) {
  std::string title(role);
  // Only ASCII lowercase letters at the start or after a blank change, so "reader log file" gives
  // "Reader Log File" and "LXF file" gives "LXF File"; every other byte passes unchanged.
  for (std::size_t i = 0; i < title.size(); ++i)
    if ((i == 0 || title[i - 1] == ' ') && title[i] >= 'a' && title[i] <= 'z') title[i] = static_cast<char>(title[i] - 'a' + 'A');
  return title;
}

std::string device_line(std::string_view role, const std::string& path) {
  return "  " + title_of(role) + " is a device : " + path;
}

// The line that refuses `path` for a letter lost in its name or in the folder it leads
// into; empty when it lost none.
std::string lost_letter_line(std::string_view role, const std::string& path) {
  const std::string title = "  " + title_of(role);
  // The name itself is checked before its folder, so a path whose last part and folder both lost a
  // letter gets the "holds a letter" line.
  if (port::holds_lost_letter(path)) return title + " holds a letter that the code page cannot hold : " + path;
  const std::string folder = port::lost_letter_folder(path);
  if (folder.empty()) return std::string();
  return title + " leads into " + folder + ", whose name holds a letter that the code page cannot hold : " + path;
}

// The files that a run writes, in the order in which they are checked.
constexpr std::string_view written_roles[] = {caa_role::output,  caa_role::progress,   caa_role::summary,
                                              caa_role::confirm, caa_role::reader_log, caa_role::lxf,
                                              caa_role::environment_dump};

}  // namespace

std::string summary_path(const std::string& progress) {
  return companion_base(progress, CATGetTempDirectory().text()) + ".summary";
}

std::string written_output(const run_files& files) {
  return files.output_drops_prefix ? without_long_path_prefix(files.output) : files.output;
}

run_files files_of_run(const std::string& input, const std::string& output, const std::string& progress,
                       int confirm_number) {
  run_files files;
  files.input = input;
  files.output = output;
  files.progress = progress;
  std::string report;
  // The run log, report and default progress file are filled only when CATReport is set to a
  // non-empty value; otherwise they stay empty, which every later check treats as no file.
  if (CATGetEnvValue("CATReport", report) == 0 && !report.empty()) {
    files.run_log = err_log_path(report, input);
    // The post-processing reads an input that ends in ".err" as the run's error log; the
    // report goes beside the error log, the default progress file beside the run log.
    const std::string& error_log = ends_with(input, err_extension) ? input : files.run_log;
    // For an input "a\b.err" the report is "a\b.rpt" beside the input; for any other input it goes
    // beside the run log, in whatever folder err_log_path chose.
    files.report = beside_error_log(error_log, ".rpt");
    files.default_progress = default_progress_path(input);
  }
  // A negative confirm number leaves the confirm name empty, so it enters no check.
  if (confirm_number >= 0) files.confirm = confirm_file_path(confirm_number);
  const log_rules_file rules = find_log_rules_file();
  // A rules file that is not named leaves the rules role empty.
  if (rules.named) files.rules = rules.path;
  return files;
}

file_register register_of(const run_files& files) {
  // The progress file in use is the given one, or else the default, so the default never enters
  // the register beside a given one; its summary is only computed for a non-empty name, since
  // summary_path always yields a name ending in ".summary".
  const std::string& progress = files.progress.empty() ? files.default_progress : files.progress;
  const struct {
    std::string_view role;
    std::string path;
  } entries[] = {
      {caa_role::input, files.input},
      {caa_role::configuration, files.configuration},
      {caa_role::property_map, files.property_map},
      {caa_role::rules, files.rules},
      {caa_role::run_log, files.run_log},
      {caa_role::report, files.report},
      {caa_role::output, written_output(files)},
      {caa_role::progress, progress},
      {caa_role::summary, progress.empty() ? std::string() : summary_path(progress)},
      {caa_role::confirm, files.confirm},
      {caa_role::reader_log, files.reader_log},
      {caa_role::lxf, files.lxf},
      {caa_role::environment_dump, files.environment_dump},
  };
  file_register files_of_the_run;
  // Entries go in the table's order, which is the order entries() hands back; the tests show that
  // roles with an empty name do not appear.
  for (const auto& e : entries) files_of_the_run.enter(e.role, e.path);
  return files_of_the_run;
}

void enter_run_files(const run_files& files) {
  // The lock files of the run's holds stay in the register.
  file_register entered = register_of(files);
  // Lock entries are taken from the register being replaced, so holds taken earlier stay
  // registered across the rebuild; every other old entry is dropped.
  for (const registered_file& f : g_run_files.entries())
    if (f.role == run_role::lock) entered.enter(f.role, f.path);
  g_run_files = std::move(entered);
}

std::string collision_line(std::string_view role, const std::string& path, std::string_view other_role) {
  return "  " + title_of(role) + " is the " + title_of(other_role) + " : " + path;
}

std::string run_file_collision(const run_files& files) {
  // Each pair compares the names the run opens; the line names the first as given.
  const std::string output = written_output(files);
  const struct {
    const std::string& first;
    const std::string& first_written;
    const std::string& second;
    std::string_view first_role, second_role;
  } pairs[] = {
      {files.output, output, files.input, caa_role::output, caa_role::input},
      {files.progress, files.progress, files.input, caa_role::progress, caa_role::input},
      {files.progress, files.progress, output, caa_role::progress, caa_role::output},
      {files.output, output, files.progress.empty() ? files.default_progress : files.progress, caa_role::output,
       caa_role::progress},
      {files.output, output, files.run_log, caa_role::output, caa_role::run_log},
      {files.progress, files.progress, files.run_log, caa_role::progress, caa_role::run_log},
  };
  // The pairs are tried in table order and the first match wins, so an output that equals both the
  // input and the progress file is reported as "Output File is the Input File".
  for (const auto& p : pairs)
    if (port::same_file_name(p.first_written, p.second)) return collision_line(p.first_role, p.first, p.second_role);

  // A name that lost a letter on its way to the program, or whose full name did, opens no
  // file.
  const file_register all = register_of(files);
  // Looping over written_roles outside the register lets the role order, output first, decide
  // which line wins; only files the run writes are checked for lost letters, never the input or
  // the other files it reads.
  for (std::string_view role : written_roles)
    for (const registered_file& f : all.entries())
      if (f.role == role)
        if (std::string lost = lost_letter_line(role, f.path); !lost.empty()) return lost;

  // What the conversion writes is never a device.
  for (const auto& [role, path, written] :
       {std::tuple{caa_role::output, files.output, output}, std::tuple{caa_role::lxf, files.lxf, files.lxf}})
    if (!path.empty() && port::is_device(written)) return device_line(role, path);

  // owner finds an entry of another role naming the same file as a written one, so a written file
  // that equals a read one, such as the LXF file at the property map's name, is reported from the
  // written file's side.
  for (std::string_view role : written_roles)
    for (const registered_file& f : all.entries())
      if (f.role == role)
        if (const registered_file* other = all.owner(f.path, role)) return collision_line(role, f.path, other->role);
  return std::string();
}

std::string hold_run_files(const run_files& files) {
  const std::string& progress = files.progress.empty() ? files.default_progress : files.progress;
  for (const auto& [role, path] : {std::pair{caa_role::output, files.output}, std::pair{caa_role::run_log, files.run_log},
                                   std::pair{caa_role::progress, progress}}) {
    if (path.empty()) continue;
    // The hold is taken on the name without its "\\?\" prefix whether or not the output document
    // drops it.
    const run_file_hold hold = hold_run_file(without_long_path_prefix(path));
    // A file that could not be held only draws a warning with the reason on standard output; the
    // run goes on and the next file is still tried.
    if (!hold.unheld.empty()) {
      port::console_printf(stdout, "  %s is not kept from other runs : %s (%s)\n", title_of(role).c_str(), path.c_str(),
                           hold.unheld.c_str());
      std::fflush(stdout);
    }
    // The first file that another live run holds refuses the run; the files after it are not held
    // in this call.
    if (hold.held_elsewhere) return "  " + title_of(role) + " is being written by another run : " + path;
  }
  return std::string();
}

bool progress_collides(const run_files& files) {
  // Only a progress file that was given is reported; the default one is what the post-processing
  // falls back on.
  if (files.progress.empty()) return false;
  const file_register all = register_of(files);
  // A clash of either the progress file or its summary counts; owner skips entries of the asked
  // role, so the progress entry never matches itself.
  return all.owner(files.progress, caa_role::progress) || all.owner(summary_path(files.progress), caa_role::summary);
}

const registered_file* other_run_file(const std::string& path, std::string_view role) {
  return g_run_files.owner(path, role);
}

const registered_file* file_read_at(const std::string& path) {
  constexpr std::string_view read_roles[] = {caa_role::input, caa_role::configuration, caa_role::property_map,
                                             caa_role::rules, caa_role::report};
  // Names match by port::same_file_name, so two spellings of one file match; the pointer returned
  // points into g_run_files and holds only until the register is next changed or cleared.
  for (const registered_file& f : g_run_files.entries())
    for (std::string_view role : read_roles)
      if (f.role == role && port::same_file_name(path, f.path)) return &f;
  return nullptr;
}

std::string write_refusal(const std::string& path, std::string_view role) {
  // The checks go lost letters, then the register, then devices, so a device name that also lost a
  // letter gets the lost-letter line.
  if (std::string lost = lost_letter_line(role, path); !lost.empty()) return lost;
  if (const registered_file* other = other_run_file(path, role)) return collision_line(role, path, other->role);
  if (port::is_device(path)) return device_line(role, path);
  return std::string();
}

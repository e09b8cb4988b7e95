/*
 * Start-up and clean-up steps shared by the CAA programs. These report the CATReport folder,
 * settle the debug level, create the input document component, and remove files left by earlier
 * runs. Every removal first asks other_run_file whether the file belongs to another run, and
 * leaves it alone if so. refuse_run_files checks the run's files for a collision or a hold. When
 * it refuses, it still enters the files that stay usable, so the caller knows which files the
 * refused run may keep using.
 */
#include "caabatch/caa_program.h"

#include <cstdio>
#include <optional>
#include <string>

#include "caabatch/log_error.h"
#include "caabatch/postprocess.h"
#include "platform/caa/CATSysServices.h"
#include "port/console.h"
#include "port/files.h"
#include "port/resolve_name.h"
#include "runtime/text_number.h"

void announce_report_folder() {
  std::string report;
  // CATGetEnvValue returns 0 when the variable is set; otherwise only a level-3 message is
  // written.
  if (CATGetEnvValue("CATReport", report) == 0) {
    put_log_message(&run_log, 0, "  Log File will be created in CATReport directory:");
    put_log_message(&run_log, 0, "      %s", report.c_str());
  } else {
    put_log_message(&run_log, 3, "CATReport environment variable was not found");
  }
}

int settle_debug_level(bool debug_word, const std::vector<std::string>& words) {
  int level = 0;
  if (debug_word) {
    put_log_message(&run_log, 0, "  Debug Level is set to %d by debug command line option", 1);
    level = 1;
  }
  // The first variable that is set ends the search, even when its value is empty. An empty value
  // keeps the level from the debug word. For example, with QL_DEBUG unset and QLX_DEBUG="2", the
  // level is 2.
  for (const char* name : {"QL_DEBUG", "QLX_DEBUG", "QLD_DEBUG"}) {
    std::string value;
    if (CATGetEnvValue(name, value) != 0) continue;
    if (!value.empty()) {
      // A set value replaces the level from the debug word, even when it reads as 0.
      level = text_integer(value);
      put_log_message(&run_log, 0, "  Debug Level is set to %d by %s", level, name);
    }
    break;
  }
  if (level > 0) {
    // The settled level is written back under QL_DEBUG, whichever variable gave it.
    CATPutEnv(("QL_DEBUG=" + std::to_string(level)).c_str());
    put_log_message(&run_log, 0, "  Input: Arguments    : argc= %d", static_cast<int>(words.size()));
    for (std::size_t i = 0; i < words.size(); ++i)
      put_log_message(&run_log, 0, "  Input: argument[%2d] : %s", static_cast<int>(i), words[i].c_str());
  }
  return level;
}

CATIExchangeInputDocument_var create_input_document(const char* name) {
  void* created = nullptr;
  // A negative result or a null pointer gives an empty handle.
  if (CATInstantiateComponent(name, IID_CATIExchangeInputDocument, &created) < 0 || !created) return {};
  auto* document = caa_interface_cast<CATIExchangeInputDocument>(created);
  CATIExchangeInputDocument_var handle(document);
  document->Release();  // the handle holds its own reference
  return handle;
}

void remove_stale_confirm(int confirm_number) {
  // A negative number means there is no confirm file.
  if (confirm_number < 0) return;
  const std::string confirm = confirm_file_path(confirm_number);
  if (!other_run_file(confirm, caa_role::confirm)) port::remove_file(confirm);
}

bool remove_earlier_file(const std::string& path, std::string_view role) {
  // A link found at the name goes too, also one that leads nowhere.
  if (!other_run_file(path, role)) port::remove_file(path);
  // Success is judged by the name being gone, so a file that was already absent counts as removed.
  // A file of another run that is still there counts as a failure.
  if (!port::path_exists(path)) return true;
  put_log_message(&run_log, 3, "File of an earlier run could not be removed: %s", path.c_str());
  return false;
}

namespace {

// The file that the output path `path` reaches, when it is one that may be removed: a
// link the caller made at the output's name stays, and the document is the file it
// reaches, where the conversion writes.
std::optional<std::string> removable_output(const std::string& path) {
  // The name is resolved to the file it reaches. An empty result, a file that cannot be removed,
  // or another run's output gives nothing.
  const std::string reached = port::resolve_name(path).path;
  if (reached.empty() || !port::is_removable(reached) || other_run_file(reached, caa_role::output)) return std::nullopt;
  return reached;
}

}  // namespace

bool remove_earlier_output(const std::string& path) {
  const std::optional<std::string> reached = removable_output(path);
  // Nothing removable counts as success, so the run goes on.
  if (!reached) return true;
  // The message names the given path, but the file removed is the one it reaches.
  put_log_message(&run_log, 0, "Delete %s", path.c_str());
  return remove_earlier_file(*reached, caa_role::output);
}

void remove_failed_output(const std::string& path) {
  // Unlike remove_earlier_output, this writes no message and ignores the result of the delete.
  if (const std::optional<std::string> reached = removable_output(path)) CATDeleteFile(reached->c_str());
}

bool refuse_run_files(const run_files& files, const char* console_tag, CATUnicodeString& progress) {
  // The collision check comes first; the hold is tried only when there is no collision. A
  // non-empty text from either one is the refusal message.
  std::string refused = run_file_collision(files);
  if (refused.empty()) refused = hold_run_files(files);
  if (refused.empty()) return false;
  port::console_printf(stdout, "%s%s\n", console_tag, refused.c_str());
  std::fflush(stdout);
  put_log_message(&run_log, 3, "%s", refused.c_str());
  // The output, lxf and reader log are dropped from what is entered, and the other files are kept.
  // The progress file is dropped too when it collides, and the caller's progress name is cleared
  // so that nothing is written there.
  run_files remaining = files;
  remaining.output.clear();
  remaining.lxf.clear();
  remaining.reader_log.clear();
  if (progress_collides(files)) {
    progress = CATUnicodeString();
    remaining.progress.clear();
  }
  enter_run_files(remaining);
  return true;
}

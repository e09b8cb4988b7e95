/*
 * Writes a CAA program's run log through a component that owns the log file's handle and an
 * interface object that forwards the three log calls to it. init_error_log builds the component,
 * queries the interface and opens the file that err_log_path names in the CATReport folder.
 * put_log_message formats and tags each message and hands it to PutUnicodeMessage, retrying once
 * with the shorts 4 and 2. A line that cannot be written goes to lose, which counts and classifies
 * it so lost_lines_of can still report it. said_ keeps the standard-error notice to one line per
 * component.
 */
#include "caabatch/log_error.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "caabatch/caa_paths.h"
#include "caabatch/caa_run_files.h"
#include "caabatch/log_rules.h"
#include "caabatch/run_clock.h"
#include "platform/caa/CATSysServices.h"
#include "port/console.h"
#include "port/files.h"
#include "port/formatted_text.h"

CATIExchangeLogError* run_log = nullptr;

namespace {

// The class id that ClassId returns and that the component's meta object points to.
const IID CLSID_HalvaneLogError = {"HalvaneLogError"};

// The dictionary learns at start-up that the class offers the log interface.
[[maybe_unused]] const int registered =
    CATFillDictionary("HalvaneLogError", IID_CATIExchangeLogError, CreateTIECATIExchangeLogErrorHalvaneLogError);

}  // namespace

const IID& HalvaneLogError::ClassId() { return CLSID_HalvaneLogError; }

const CATMetaClass* HalvaneLogError::MetaObject() {
  // Built once on first call; its parent is CATBaseUnknown's meta object, which is why the
  // component answers IsAKindOf("CATBaseUnknown").
  static const CATMetaClass meta{"HalvaneLogError", &CLSID_HalvaneLogError, CATBaseUnknown::MetaObject()};
  return &meta;
}

std::string err_log_path(const std::string& report_dir, const std::string& input) {
  path_parts parts;
  split_path(input, parts);
  // An input ending in a separator has an empty base, so the whole input is used: "dir/" in "R"
  // gives "R/dir/.err", while "a/b.c.3dxml" gives "R/b.c.err".
  const std::string& base = parts.base.empty() ? input : parts.base;
  return report_dir + port::path_sep + base + ".err";
}

HRESULT HalvaneLogError::InitLogFile(CATUnicodeString& input) {
  std::string report_dir;
  if (CATGetEnvValue("CATReport", report_dir) != 0 || report_dir.empty()) {
    lost_.not_created = true;
    if (!said_) port::write_console(stderr, "The run log could not be created: CATReport is not set\n");
    said_ = true;
    return E_FAIL;
  }
  const std::string name = err_log_path(report_dir, input.text());
  // The CATReport check comes first, so an open log still fails when CATReport is not set; an open
  // log is otherwise left alone and its two first lines are not written again.
  if (handle_ != 0) return S_OK;
  // Opening the log for writing would empty the input, or another file that the run
  // reads, before anything else ran.
  const bool is_input = port::same_file_name(name, input.text());
  // Looks the name up among the files registered for this run; a hit gives the role used in the
  // message, such as the configuration file.
  const registered_file* other = is_input ? nullptr : file_read_at(name);
  if (is_input || other) {
    lost_.not_created = true;
    if (!said_)
      port::console_printf(stderr, "The run log %s could not be created: it is the %s\n", name.c_str(),
                   is_input ? "input" : other->role.c_str());
    said_ = true;
    return E_FAIL;
  }
  // Nor the run log of another live run (an input of the same base name from another folder).
  if (hold_run_file(name).held_elsewhere) {
    lost_.not_created = true;
    if (!said_)
      std::fprintf(stderr, "The run log %s could not be created: it is being written by another run\n", name.c_str());
    said_ = true;
    return E_FAIL;
  }
  // Cleared so a failed open that sets no errno gets the fallback text instead of a stale reason.
  errno = 0;
  const HRESULT opened = CATFOpen(name.c_str(), "w", &handle_);
  if (handle_ == 0) {
    // Saved at once: the printing below could change errno.
    const int why = errno;
    lost_.not_created = true;
    if (!said_)
      port::console_printf(stderr, "The run log %s could not be created: %s\n", name.c_str(),
                   why ? std::strerror(why) : "the file could not be opened");
    said_ = true;
    return opened;
  }
  // Kept only for the write-failure message in PutUnicodeMessage.
  name_ = name;
  PutUnicodeMessage(name, 4, 2);
  PutUnicodeMessage(" Input: " + input.text(), 4, 2);
  return opened;
}

HRESULT HalvaneLogError::PutUnicodeMessage(CATUnicodeString text, short first, short second) {
  // put_log_message retries a failed write with 4 and 2; when that retry carries the line just
  // lost, it is dropped so the line counts once. Example: no file, level 3 "x": the call with 0
  // and 0 loses "<E> x", the retry with 4 and 2 returns here uncounted.
  if (first == 4 && second == 2 && last_lost_ && text.text() == *last_lost_) return E_FAIL;
  if (handle_ == 0) {
    lose(text.text());
    return E_FAIL;
  }
  // Taken before the line feed is appended, so a lost line is classified without it.
  const std::string line = text.text();
  text.Append("\n");
  errno = 0;
  const HRESULT written = CATFPuts(text.c_str(), handle_);
  if (written != S_OK) {
    const int why = errno;
    if (!said_)
      port::console_printf(stderr, "The run log %s could not be written: %s\n", name_.c_str(),
                   why ? std::strerror(why) : "the write failed");
    said_ = true;
    lose(line);
    return written;
  }
  // A successful write ends any retry pairing, so a later identical line is treated as new.
  last_lost_.reset();
  return written;
}

void HalvaneLogError::lose(const std::string& line) {
  if (!patterns_) {
    // The patterns are read once, at the first lost line; with no rules file they stay empty.
    patterns_.emplace();
    const log_rules_file rules = find_log_rules_file();
    if (rules.exists)
      read_log_process_rules(rules.path.c_str(), patterns_->ignore, patterns_->count_as_error,
                             patterns_->count_as_warning);
  }
  ++lost_.lines;
  classify_err_log_line(line, *patterns_, calendar_of(run_clock_now()), lost_.found);
  // The writer's second attempt at the same line is not another line.
  last_lost_ = line;
}

HRESULT HalvaneLogError::CloseLogFile() {
  const HRESULT closed = CATFClose(handle_);
  // Zeroed whatever the close returned, so later messages are lost and counted instead of written.
  handle_ = 0;
  return closed;
}

TIECATIExchangeLogErrorHalvaneLogError::TIECATIExchangeLogErrorHalvaneLogError(CATBaseUnknown* impl, CATBaseUnknown*)
    : CATTie<CATIExchangeLogError>(impl) {}

const CATMetaClass* TIECATIExchangeLogErrorHalvaneLogError::MetaObject() {
  static const CATMetaClass meta{"CATIExchangeLogError", &IID_CATIExchangeLogError, HalvaneLogError::MetaObject()};
  return &meta;
}

HRESULT TIECATIExchangeLogErrorHalvaneLogError::InitLogFile(CATUnicodeString& input) {
  // The tie is made only by the factory below for a HalvaneLogError, which makes this cast hold.
  return static_cast<HalvaneLogError*>(impl())->InitLogFile(input);
}

HRESULT TIECATIExchangeLogErrorHalvaneLogError::PutUnicodeMessage(CATUnicodeString text, short first, short second) {
  return static_cast<HalvaneLogError*>(impl())->PutUnicodeMessage(std::move(text), first, second);
}

HRESULT TIECATIExchangeLogErrorHalvaneLogError::CloseLogFile() {
  return static_cast<HalvaneLogError*>(impl())->CloseLogFile();
}

extern "C" CATBaseUnknown* CreateTIECATIExchangeLogErrorHalvaneLogError(CATBaseUnknown* impl, CATBaseUnknown* outer) {
  // Null on allocation failure; the outer object is not used.
  return new (std::nothrow) TIECATIExchangeLogErrorHalvaneLogError(impl, outer);
}

const lost_log_lines* lost_lines_of(CATIExchangeLogError* log) {
  // Fails for any other implementation of the interface and for null, both giving null.
  auto* tie = dynamic_cast<TIECATIExchangeLogErrorHalvaneLogError*>(log);
  return tie && tie->component() ? &tie->component()->lost() : nullptr;
}

HRESULT init_error_log(const CATUnicodeString& input, CATIExchangeLogError** log) {
  auto* component = new (std::nothrow) HalvaneLogError;
  if (!component) return E_FAIL;
  void* queried = nullptr;
  // The query makes the tie, which takes its own reference on the component.
  const HRESULT asked = component->QueryInterface(IID_CATIExchangeLogError, &queried);
  if (asked < 0 || !queried) {
    component->Release();
    return asked < 0 ? asked : E_FAIL;
  }
  *log = caa_interface_cast<CATIExchangeLogError>(queried);
  CATUnicodeString path = input;
  const HRESULT result = (*log)->InitLogFile(path);
  // Leaves the interface's reference as the only one: releasing the interface frees the component.
  component->Release();  // the interface holds its own reference
  return result;
}

const char* log_severity_tag(int level) {
  switch (level) {
    case 0:
    // Levels 0 and 1 share the tag; they differ only in that level 0 is also printed on standard
    // output.
    case 1: return "<I> ";
    case 2: return "<W> ";
    case 3: return "<E> ";
    default: return "<?> ";
  }
}

short log_severity_code(int level) {
  switch (level) {
    case 0:
    // The code falls as the level rises: 0 and 1 give 2, 2 gives 1, 3 and any other level give 0.
    case 1: return 2;
    case 2: return 1;
    default: return 0;
  }
}

void put_log_message(CATIExchangeLogError** log, int level, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::optional<std::string> text = port::formatted_text(format, args);
  va_end(args);
  // A message that cannot be formatted is written nowhere.
  if (!text) return;
  const std::string line = log_severity_tag(level) + *text;

  if (log && *log) {
    // The second attempt uses 4 and 2, the pair that PutUnicodeMessage recognizes as a retry of a
    // line just lost.
    if ((*log)->PutUnicodeMessage(line, 0, log_severity_code(level)) != S_OK) (*log)->PutUnicodeMessage(line, 4, 2);
    if (level != 0) return;
  }
  // Reached for every level without a log, and only for level 0 with one; a text ending in a line
  // feed prints an empty line after it.
  port::write_console(stdout, line + "\n");
}

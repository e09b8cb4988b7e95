#pragma once
// The run log of a CAA program: the component HalvaneLogError, which writes the log file
// (the input's base name with ".err" in the folder that CATReport names) and offers it
// through CATIExchangeLogError, and the levelled messages that the programs write to it.
//
// File: line 1 its own full name, line 2 " Input: " and the input path, then one line per
// message. A message line is its level's tag followed by the text:
//   level 0 "<I> " (also printed on standard output), 1 "<I> ", 2 "<W> ", 3 "<E> ",
//   any other "<?> ".
// Without a log (before it is made, after it is released) messages of every level go to
// standard output. A log whose file could not be created still takes every line: it
// says once on standard error that the file could not be created and why, and keeps
// what its lost lines would have counted, so that their errors still decide the run
// status; level 0 lines reach standard output as always.
#include <optional>
#include <string>

#include "caabatch/log_classification.h"
#include "platform/caa/CATIExchangeLogError.h"
#include "platform/caa/CATUnicodeString.h"
#include "runtime/progress.h"

/// The lines that a log component could not write, classified as the lines of the error
/// log are (with the rules file's patterns, read at the first lost line).
struct lost_log_lines {
  int lines = 0;             ///< lines lost
  bool not_created = false;  ///< the log file could not be created
  log_findings found;
};

/// The program's run log; null until `init_error_log`, and again once the
/// post-processing has released it.
extern CATIExchangeLogError* run_log;

class CAA_EXPORT HalvaneLogError : public CATBaseUnknown {
 public:
  HalvaneLogError() = default;
  ~HalvaneLogError() override = default;

  const CATMetaClass* GetMetaObject() const override { return MetaObject(); }
  static const CATMetaClass* MetaObject();
  static const char* ClassName() { return "HalvaneLogError"; }
  static const IID& ClassId();
  /// The programs create the component with new; the object model may not.
  static CATBaseUnknown* CreateItself() { return nullptr; }

  /// Opens a new, empty log file for `input` and writes its two first lines: S_OK, the
  /// open's failure, or E_FAIL when CATReport is not set. A log that is open already
  /// stays as it is (S_OK).
  HRESULT InitLogFile(CATUnicodeString& input);
  /// Writes `text` and a line feed: the write's result, or E_FAIL with no file open.
  /// The two shorts are not used.
  HRESULT PutUnicodeMessage(CATUnicodeString text, short first, short second);
  /// Closes the file: the close's result (E_FAIL with no file open).
  HRESULT CloseLogFile();

  /// What the lines that could not be written would have counted. A line that was lost
  /// and comes again at once with the shorts 4 and 2 (the writer's second attempt) is
  /// counted once.
  const lost_log_lines& lost() const { return lost_; }

 private:
  void lose(const std::string& line);

  unsigned int handle_ = 0;
  std::string name_;
  bool said_ = false;  ///< the loss of lines was told on standard error
  lost_log_lines lost_;
  std::optional<std::string> last_lost_;
  std::optional<log_patterns> patterns_;
};

/// The interface object through which HalvaneLogError offers CATIExchangeLogError.
class CAA_EXPORT TIECATIExchangeLogErrorHalvaneLogError final : public CATTie<CATIExchangeLogError> {
 public:
  explicit TIECATIExchangeLogErrorHalvaneLogError(CATBaseUnknown* impl, CATBaseUnknown* outer = nullptr);
  static const CATMetaClass* MetaObject();

  HRESULT InitLogFile(CATUnicodeString& input) override;
  HRESULT PutUnicodeMessage(CATUnicodeString text, short first, short second) override;
  HRESULT CloseLogFile() override;

  /// The component behind the interface.
  HalvaneLogError* component() const { return static_cast<HalvaneLogError*>(impl()); }
};

/// What the lines that the log `log` could not write would have counted; null when `log`
/// is not the interface of a HalvaneLogError.
const lost_log_lines* lost_lines_of(CATIExchangeLogError* log);

/// The TIE factory of the dictionary: the interface object for `impl`, or null when it
/// cannot be allocated.
extern "C" CAA_EXPORT CATBaseUnknown* CreateTIECATIExchangeLogErrorHalvaneLogError(CATBaseUnknown* impl,
                                                                                 CATBaseUnknown* outer);

/// The log file of `input` in the folder `report_dir`: the folder, the separator, the
/// input's base name (the whole input when its base name is empty) and ".err".
std::string err_log_path(const std::string& report_dir, const std::string& input);

/// Creates the log component, stores its interface through `log` and opens the log file
/// for `input`: the result of the open (E_FAIL when the component cannot be made; a
/// failed query's result when it offers no log interface).
HRESULT init_error_log(const CATUnicodeString& input, CATIExchangeLogError** log);

/// The tag of a message level, and the severity code passed with it.
const char* log_severity_tag(int level);
short log_severity_code(int level);

/// Formats one message and writes it at `level` to the log `*log` (see above).
void put_log_message(CATIExchangeLogError** log, int level, const char* format, ...) QL_PRINTF(3, 4);

#pragma once
// The JT output document of caaexport. It fills a GCO document of the reader library
// from a CAA input document (product structure, boundary representation or tessellation,
// annotations), saves it as an ".lxf" file beside the output and converts that to JT.
//
// Order of use: SetLogError, SetDebugLevel, SetArguments, Initialize, Import, Save,
// CloseProgressFile. Import, Save and SetConversionOptions need a successful Initialize;
// without it they fail (E_FAIL) and do nothing.
//
// The progress stream (the file the GCO document writes) is closed by Save (the file is
// kept), by CloseProgressFile (the file is deleted) or by the destructor (kept). The
// document holds a reference on its log and owns its GCO document; both go with it.
//
// The document writes and removes only files of the run's register (caa_run_files.h):
// the progress file that the program checked, or else the one the reader library names,
// which enters the register; the output and ".lxf" names that the library chooses, which
// take the place of the run's own; a device or another file of the run is never written.
#include <cstdio>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/caa/CATIExchangeDocuments.h"
#include "platform/caa_sim/QLXCATReader.h"

class CAA_EXPORT QLXJtOutputDoc : public CATBaseUnknown {
 public:
  QLXJtOutputDoc();
  ~QLXJtOutputDoc() override;

  const CATMetaClass* GetMetaObject() const override { return MetaObject(); }
  static const CATMetaClass* MetaObject();
  static const IID& ClassId();

  /// Creates the GCO document and opens its progress file (the one given by
  /// SetProgressFile, else a new one of the reader library, which must be no other file of
  /// the run: an error line names the collision): 0 when ready; E_FAIL, or the
  /// progress-file service's failure.
  HRESULT Initialize();
  /// Keeps the options (and logs each one): 0.
  HRESULT SetConversionOptions(const CATListValCATUnicodeString& names, const CATListValCATUnicodeString& values);
  /// The interface's third operation: does nothing, S_OK.
  HRESULT Reserved() { return S_OK; }
  /// Reads `input` into the GCO document: 0 when a representation came back with its
  /// interface and was read, else the result of the last request on the road taken, or
  /// E_FAIL when a request gave nothing usable (E_FAIL for a null handle). The option
  /// words are read from the argument list; the input, output and progress-file paths
  /// that Initialize took from it are not option words.
  HRESULT Import(const CATIExchangeInputDocument_var& input);
  /// Writes the ".lxf" file and converts it into the JT file `path` (without a "\\?\"
  /// prefix, as the library names it): 0, or E_FAIL. A final path or ".lxf" path that is
  /// another file of the run, or a device, is refused before anything is written (a
  /// warning line says which). A JT file that is no regular file of at least one byte is
  /// no conversion. A failed save or conversion leaves neither the ".lxf" file (unless the
  /// library's debug option keeps it) nor a JT file at the final path; a file that an
  /// earlier run left at a final path the library chose is removed first (noted as
  /// "Delete <path>" in the run log).
  HRESULT Save(const CATUnicodeString& path);
  /// The JT file that the latest successful Save wrote (its final path); empty before.
  const CATUnicodeString& SavedPath() const { return saved_path_; }
  /// Closes the progress stream and deletes its file (unless it is another file of the
  /// run): S_OK.
  HRESULT CloseProgressFile();
  /// Holds `log` (a reference of its own) in place of the log held so far: S_OK.
  HRESULT SetLogError(CATIExchangeLogError* log);

  void SetDebugLevel(int level) { debug_level_ = level; }
  /// The program's word list (not copied: it must outlive the document) and, by index, the
  /// words that the program took as a path or as a keyword's value: those are never
  /// keywords here.
  void SetArguments(int argc, const char* const* argv, std::vector<bool> values = {}) {
    argc_ = argc;
    argv_ = argv;
    program_values_ = std::move(values);
  }
  /// The progress file that the program checked; empty: the reader library names one.
  void SetProgressFile(const CATUnicodeString& path) { checked_progress_ = path; }

 private:
  const char* word(int index) const;
  void close_progress_stream();
  void annotation_step(const CATIExchangeInputDocument_var& input, HRESULT* result);
  void stamp(const char* format);

  CATListValCATUnicodeString option_names_;
  CATListValCATUnicodeString option_values_;
  CATUnicodeString checked_progress_;
  CATUnicodeString progress_name_;
  std::string_view progress_role_;
  std::FILE* progress_ = nullptr;
  std::unique_ptr<QLXGcoDoc> gco_;
  int argc_ = 0;
  const char* const* argv_ = nullptr;
  CATIExchangeLogError* log_ = nullptr;
  int debug_level_ = 0;
  CATUnicodeString input_path_;
  CATUnicodeString output_path_;
  CATUnicodeString saved_path_;
  std::vector<bool> program_values_;
  /// The words that Initialize took as keywords or paths (the program name too), and the
  /// program's paths and values: the others are the option words.
  std::vector<bool> not_options_;
};

/// The interface object through which QLXJtOutputDoc offers CATIExchangeOutputDocument.
class CAA_EXPORT TIECATIExchangeOutputDocumentQLXJtOutputDoc final : public CATTie<CATIExchangeOutputDocument> {
 public:
  explicit TIECATIExchangeOutputDocumentQLXJtOutputDoc(CATBaseUnknown* impl, CATBaseUnknown* outer = nullptr);
  static const CATMetaClass* MetaObject();

  HRESULT Initialize() override;
  HRESULT SetConversionOptions(const CATListValCATUnicodeString& names,
                               const CATListValCATUnicodeString& values) override;
  HRESULT Reserved() override;
  HRESULT Import(const CATIExchangeInputDocument_var& input) override;
  HRESULT Save(const CATUnicodeString& path) override;
  HRESULT CloseProgressFile() override;
  HRESULT SetLogError(CATIExchangeLogError* log) override;

 private:
  QLXJtOutputDoc* doc() const { return static_cast<QLXJtOutputDoc*>(impl()); }
};

/// The TIE factory of the dictionary: the interface object for `impl`, or null when it
/// cannot be allocated.
extern "C" CAA_EXPORT CATBaseUnknown* CreateTIECATIExchangeOutputDocumentQLXJtOutputDoc(CATBaseUnknown* impl,
                                                                                      CATBaseUnknown* outer);

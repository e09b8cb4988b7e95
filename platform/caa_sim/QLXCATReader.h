#pragma once
// The reader library that fills a GCO document from a CAA input document's
// representations, saves it as an ".lxf" file and converts that file to JT.
//
// This stand-in keeps its entities as a list of (id, kind) pairs and writes simple text
// files: the ".lxf" file ("QL_SIM_LXF", then one "<id> <kind>" line per entity), the JT
// file ("QL_SIM_JT", "source <lxf file name>", "entities <n>"), and the log of the
// conversion, "viewer_not_required.log" in its temporary directory (QL_SIM_READ_LOG).
// Its messages (`QLXprint`) go to the run log as "<I> " lines. What it extracts and which
// calls fail is steered by the variables of caa_steering.h; every call is recorded.
//
// The progress stream: `Initialize` opens the progress file; `getProgressFilePointer`
// hands the open stream to the caller, who closes it. The document writes to it only
// from `Initialize` to `doConvert`.
//
// Its writes are checked: a file it cannot write (the open, a write or the close fails,
// as on a full disk) or a progress line it could not write fails `doSave` or `doConvert`,
// and no progress line says that file was written. Files it makes beside others' are made
// anew (a file or link at the name goes first, then the file is created exclusively): the
// ".lxf" file and a progress file named by `NewProgressFile`. The JT file, the reading
// side's log and a progress file the caller named follow a link at their names.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/caa/CATIExchangeDocuments.h"

#if defined(__MINGW32__)
#define QLX_PRINTF(fmt_index, first_arg) __attribute__((format(__MINGW_PRINTF_FORMAT, fmt_index, first_arg)))
#elif defined(__GNUC__)
#define QLX_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define QLX_PRINTF(fmt_index, first_arg)
#endif

/// The reading settings handed to the extraction functions: 24 bytes on a 64-bit
/// platform, the text last at offset 16.
struct argum {
  unsigned char products = 1;       ///< read the product structure
  unsigned char brep_first = 1;     ///< boundary representation first
  unsigned char tess_first = 0;     ///< tessellation first
  unsigned char pmi = 0;            ///< read annotations
  unsigned char reserved5 = 0;
  unsigned char reserved6 = 0;
  unsigned char reserved7 = 0;
  unsigned char sag_given = 0;
  float sag = -1.0f;
  CATUnicodeString name;
};
static_assert(sizeof(void*) != 8 || sizeof(argum) == 24, "argum is a record of 24 bytes");

class QLXCATExServices {
 public:
  /// A new progress-file name with `extension` in the temporary directory,
  /// "qlx_progress_<process id>.<extension>": 0, or -1.
  static int NewProgressFile(CATUnicodeString& name, const char* extension, int flag);
  /// The current time as text.
  static CATUnicodeString GetDateStamp();
  /// The temporary directory, ending in a separator.
  static void getTempDir(CATUnicodeString& dir);
};

class QLXGcoDoc {
 public:
  /// `log` is the owner's log pointer, read at every message.
  QLXGcoDoc(CATIExchangeLogError*& log, int debug_level, int flag);
  ~QLXGcoDoc();
  QLXGcoDoc(const QLXGcoDoc&) = delete;
  QLXGcoDoc& operator=(const QLXGcoDoc&) = delete;

  void setProgressFileName(const CATUnicodeString& name, int flag);
  /// Opens the progress file (when a name was given; one that `NewProgressFile` made is
  /// made anew): 0 when ready, else -1.
  int Initialize();
  /// The open progress stream, handed to the caller (who closes it), or null.
  std::FILE* getProgressFilePointer();
  void writeProgressExportHeader(const char* target, const CATUnicodeString& input, const CATUnicodeString& output);
  void set_convert_options(const char* target);
  void set_convert_options(int argc, const char* const* argv);
  void print_catia_read_options();
  void createDesign(const CATUnicodeString& name);
  void setDesignTitleAndVersion(const char* title, const char* version);

  /// A message of `level` to the run log.
  void QLXprint(int level, const char* format, ...) QLX_PRINTF(3, 4);
  void QLXprint(int level, int sublevel, const char* format, ...) QLX_PRINTF(4, 5);

  int new_captures() const;
  int infinite_bodies() const;
  void setPMIRequired(bool required) { pmi_required_ = required; }
  bool getPMIRequired() const { return pmi_required_; }
  bool getCoorSysRequired() const;

  /// The highest entity id so far.
  int getMaxGcoId() const;
  void setCurrentAnnDetailId(int id, const CATUnicodeString& name);
  void addDetailNewAnnotations(int mode, int id, const CATUnicodeString& name);
  /// 1 with the value in `value` when entity `entity` (0 the document) carries the text
  /// attribute `name`, else 0.
  int QLX_read_text_attribute(int entity, const char* name, CATUnicodeString& value) const;

  /// The final output path (this library keeps it as given, unless steered).
  void part_naming(CATUnicodeString& path);
  /// Makes the ".lxf" file anew and writes it: 0, or -1 (also after a progress line that
  /// could not be written).
  int doSave(const CATUnicodeString& lxf_path);
  void listEntities();
  void CloseTmp01();
  /// Writes the reading side's log and converts the ".lxf" file to `target` at `output`:
  /// 0, or -1 (also after a progress line that could not be written).
  int doConvert(const CATUnicodeString& lxf_path, const CATUnicodeString& output, const char* target);
  int isDebugOptionSet() const;

  /// Adds an entity of `kind` (for the extraction functions).
  void add_entity(const std::string& kind);
  /// Marks the document with a text attribute.
  void mark(const std::string& attribute) { marks_.push_back(attribute); }

 private:
  void progress_line(const std::string& line);
  void put(const char* format, std::va_list args);

  CATIExchangeLogError*& log_;
  int debug_level_;
  std::string progress_name_;
  std::FILE* progress_ = nullptr;
  bool progress_handed_over_ = false;
  bool progress_failed_ = false;  ///< a progress line could not be written
  std::vector<std::string> options_;
  std::vector<std::pair<int, std::string>> entities_;
  std::vector<std::string> marks_;
  bool pmi_required_ = false;
};

/// Reads the shapes of the input's products: 0, or E_FAIL.
HRESULT QLXCATExProduct3DShapes(const CATIExchangeInputDocument_var& input, argum settings, QLXGcoDoc* doc);

/// Reads one product into the document.
class QLXCATExProduct {
 public:
  QLXCATExProduct(const CATBaseUnknown_var& product, const CATUnicodeString& name, argum settings, QLXGcoDoc* doc,
                  int shapes_read);
};

void QLXCATExAnnotations(CATIExchangeTessellatedAnnotationRepresentation* representation,
                         const CATUnicodeString& name, QLXGcoDoc* doc);
void QLXCATExBRep(CATIExchangeBoundaryRepresentation* representation, const CATUnicodeString& name, QLXGcoDoc* doc,
                  int flag, int annotations_present);
void QLXCATExTessellation(CATIExchangeTessellatedRepresentation* representation, const CATUnicodeString& name,
                          QLXGcoDoc* doc);

/*
 * The dictionary registration maps the class to the output-document interface, and the tie object
 * forwards each interface call to the class. Initialize finds the input, output and progress-file
 * paths in the argument words, accepts or obtains a progress file, and creates the GCO document.
 * Import sets reading options on the input document, then feeds product structure, boundary
 * representation, tessellation or annotations into the GCO document. Save writes an ".lxf" file
 * and converts it to JT. The not-option word marks written by Initialize and read by Import, the
 * GCO document and the progress stream are the state that ties these calls together, and every
 * progress, output or ".lxf" name is checked against the run-file register before it is entered,
 * written or deleted.
 */
#include "caabatch/caaexport/QLXJtOutputDoc.h"

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "caabatch/caa_program.h"
#include "caabatch/caa_run_files.h"
#include "caabatch/caa_words.h"
#include "caabatch/log_error.h"
#include "platform/caa/CATSysServices.h"
#include "port/files.h"
#include "port/path.h"
#include "runtime/text_utils.h"
#include "runtime/text_number.h"

namespace {

// The class identifier that ClassId returns and that the meta-class records.
const IID CLSID_QLXJtOutputDoc = {"QLXJtOutputDoc"};

// The dictionary learns at start-up that the class offers the output-document interface.
[[maybe_unused]] const int registered = CATFillDictionary("QLXJtOutputDoc", IID_CATIExchangeOutputDocument,
                                                          CreateTIECATIExchangeOutputDocumentQLXJtOutputDoc);

// True when `word`, lower-cased, begins with `keyword`.
bool starts_with_nocase(const char* word, std::string_view keyword) {
  // A null word, which word() returns past the end of the list, never matches.
  if (!word) return false;
  std::string lower(word);
  to_lower_ascii(lower);
  // Matching is by prefix: "-input" and "-iris.jt" both match "-i". A word shorter than the
  // keyword, such as "-" against "-i", compares unequal.
  return lower.compare(0, keyword.size(), keyword) == 0;
}

bool time_stamps_wanted() {
  std::string value;
  // Time stamps are on when either variable can be read (the service returns 0); the variable's
  // value is never looked at.
  return CATGetEnvValue("QL_DEBUG_TIME", value) == 0 || CATGetEnvValue("QLX_DEBUG_TIME", value) == 0;
}

// The design name: the base name between the last separator (after the first character)
// and the last '.' after it; the whole path otherwise.
std::string design_name(const std::string& input) {
  const std::size_t sep = port::last_separator(input);
  if (sep == std::string::npos || sep == 0) return input;
  const std::size_t dot = input.rfind('.');
  if (dot == std::string::npos || dot < sep) return input;
  // For example, "C:\d\part.CATPart" has its last separator at 4 and its dot at 9, so substr(5, 4)
  // gives "part".
  return input.substr(sep + 1, dot - sep - 1);
}

}  // namespace

const IID& QLXJtOutputDoc::ClassId() { return CLSID_QLXJtOutputDoc; }

const CATMetaClass* QLXJtOutputDoc::MetaObject() {
  // A function-local static, built on first use and chained to the base class's meta object.
  static const CATMetaClass meta{"QLXJtOutputDoc", &CLSID_QLXJtOutputDoc, CATBaseUnknown::MetaObject()};
  return &meta;
}

QLXJtOutputDoc::QLXJtOutputDoc() = default;

QLXJtOutputDoc::~QLXJtOutputDoc() {
  if (progress_) std::fclose(progress_);
  progress_ = nullptr;
  // The GCO document, which was given log_ at construction, is destroyed before this object's
  // reference on the log is released.
  gco_.reset();
  if (log_) log_->Release();
  log_ = nullptr;
}

const char* QLXJtOutputDoc::word(int index) const {
  // Returns null for a negative index, an index at or past argc_, or when no list was set. The
  // keyword loops rely on that null to skip a keyword that stands last.
  return argv_ && index >= 0 && index < argc_ ? argv_[index] : nullptr;
}

void QLXJtOutputDoc::close_progress_stream() {
  if (progress_) std::fclose(progress_);
  // Clearing the pointer makes repeated calls harmless: Save, CloseProgressFile and the destructor
  // can each reach this point.
  progress_ = nullptr;
}

HRESULT QLXJtOutputDoc::Initialize() {
  if (debug_level_ > 0) put_log_message(&log_, 1, "Initialising QLXJtOutputDoc");

  // A keyword's value is the next word; a keyword standing last has none and is ignored.
  // Words that a keyword took are never taken by position, and a word that the program
  // took as a path or a value is never a keyword. The progress file is the program's: the
  // value of a "progress_file" word is passed over.
  auto program_value = [this](int i) {
    // Indices past the end of the program's mark list count as words the program did not take.
    return static_cast<std::size_t>(i) < program_values_.size() && program_values_[static_cast<std::size_t>(i)];
  };
  bool input_found = false, output_found = false;
  CATUnicodeString progress_word;
  // A negative argc_ gives an empty mark list rather than a huge size.
  std::vector<bool> taken(static_cast<std::size_t>(argc_ > 0 ? argc_ : 0), false);
  for (int i = 0; i < argc_; ++i) {
    const char* w = word(i);
    // A word that the program took as a path or value is skipped untested, so a value such as
    // "-iris.jt" is never read as "-i".
    if (program_value(i)) continue;
    CATUnicodeString* target = starts_with_nocase(w, "progress_file") ? &progress_word
                               : starts_with_nocase(w, "-i")          ? &input_path_
                               : starts_with_nocase(w, "-o")          ? &output_path_
                                                                      : nullptr;
    if (!target) continue;
    // The keyword is marked even when it has no value, so it can never be taken by position.
    taken[static_cast<std::size_t>(i)] = true;
    const char* value = word(i + 1);
    // A keyword standing last assigns nothing and leaves its found flag false, so position can
    // still supply that path.
    if (!value) continue;
    *target = value;
    if (target == &input_path_) input_found = true;
    if (target == &output_path_) output_found = true;
    // Consumes the value word. A repeated keyword overwrites the earlier value: "-i a -i b" leaves
    // input_path_ as "b".
    taken[static_cast<std::size_t>(++i)] = true;
  }
  // Checking word(1) first also keeps taken[1] inside the list. For "prog in.x -o out.jt", "-o"
  // takes word 3, so word 1 is free and becomes the input, while the output comes from the
  // keyword.
  if (!input_found && word(1) && !taken[1]) {
    input_path_ = word(1);
    taken[1] = true;
  }
  if (!output_found && word(2) && !taken[2]) {
    output_path_ = word(2);
    taken[2] = true;
  }
  if (!taken.empty()) taken[0] = true;  // the program
  // The program name and the program's own marks are merged in only after the positional choice.
  // Import skips every word in this union.
  for (std::size_t i = 0; i < taken.size(); ++i) taken[i] = taken[i] || program_value(static_cast<int>(i));
  not_options_ = taken;

  progress_name_ = checked_progress_;
  // A path the program checked is used as given under the plain progress role; only when it is
  // empty does the library name one, under the document role.
  progress_role_ = caa_role::progress;
  HRESULT named = S_OK;
  if (progress_name_.empty()) {
    // The library's progress file joins the run's files, unless it is one of them.
    progress_role_ = caa_role::document_progress;
    named = QLXCATExServices::NewProgressFile(progress_name_, "log", 1);
    // Only a name that the service returned with 0 is checked against the register. A refusal
    // turns the result into E_FAIL, so the name is neither entered nor passed to the GCO document.
    const std::string refused = named == 0 ? write_refusal(progress_name_.text(), progress_role_) : std::string();
    if (!refused.empty()) {
      put_log_message(&log_, 3, "%s", refused.c_str());
      named = E_FAIL;
    }
    if (named != 0) put_log_message(&log_, 3, "Error In Output Document Initialize (NewProgressFile)!");
    else g_run_files.enter(progress_role_, progress_name_.text());
  }

  // With nothrow allocation, a failure returns E_FAIL before any progress stream is held.
  gco_.reset(new (std::nothrow) QLXGcoDoc(log_, debug_level_, 0));
  if (!gco_) return E_FAIL;
  // Without a progress name, the GCO document is still created and initialised, so its stream
  // pointer can be taken below before it is dropped.
  if (named == 0) gco_->setProgressFileName(progress_name_, 0);

  if (gco_->Initialize() != 0) {
    put_log_message(&log_, 3, "Error In Output Document Initialize (GcoDoc->Initialize)!");
    // The stream pointer is taken before the GCO document is destroyed, so the destructor can
    // still close it, and CloseProgressFile delete its file, after a failed Initialize.
    progress_ = gco_->getProgressFilePointer();
    gco_.reset();
    return E_FAIL;
  }
  progress_ = gco_->getProgressFilePointer();
  if (named != 0) {
    // The service's code, or E_FAIL after a refusal, is returned with gco_ cleared, so Import,
    // Save and SetConversionOptions then fail.
    gco_.reset();
    return named;
  }

  gco_->writeProgressExportHeader("JT", input_path_, output_path_);
  gco_->set_convert_options("JT");
  gco_->set_convert_options(argc_, argv_);
  gco_->print_catia_read_options();
  gco_->createDesign(design_name(input_path_.text()));
  gco_->setDesignTitleAndVersion("3DIRU ve VE", "27.0.002");
  return S_OK;
}

HRESULT QLXJtOutputDoc::SetConversionOptions(const CATListValCATUnicodeString& names,
                                             const CATListValCATUnicodeString& values) {
  if (!gco_) return E_FAIL;
  // Both lists are indexed from 1.
  for (int i = 1; i <= names.Size(); ++i) {
    // A values list shorter than the names list gives empty values.
    const CATUnicodeString value = i <= values.Size() ? values[i] : CATUnicodeString();
    gco_->QLXprint(1, 1, " SetConversionOptions - iOptionNames[%d] %s iOptionValues[%d] %s", i, names[i].c_str(), i,
                   value.c_str());
    option_names_.Append(names[i]);
    option_values_.Append(value);
  }
  // This is checked on every call, so each call appends another "3D_annotations" entry when PMI is
  // required.
  if (gco_->getPMIRequired()) {
    option_names_.Append("3D_annotations");
    option_values_.Append("True");
  }
  return S_OK;
}

void QLXJtOutputDoc::stamp(const char* format) {
  const CATUnicodeString when = QLXCATExServices::GetDateStamp();
  // gco_ is used unchecked here, so callers call this only when gco_ exists.
  if (time_stamps_wanted()) gco_->QLXprint(1, format, when.c_str());
}

void QLXJtOutputDoc::annotation_step(const CATIExchangeInputDocument_var& input, HRESULT* result) {
  CATBaseUnknown_var representation;
  const HRESULT asked = input->GetRepresentation("3dTessellatedAnnotationRepresentation", representation);
  CATVar<CATIExchangeTessellatedAnnotationRepresentation> annotations;
  if (asked >= 0 && representation)
    annotations = CATVar<CATIExchangeTessellatedAnnotationRepresentation>(representation);
  // *result becomes S_OK only when the interface came back. A null result pointer lets the product
  // road keep the code from GetProducts.
  if (annotations && result) *result = S_OK;
  if (!annotations) {
    gco_->QLXprint(1, "There is no Tessellated Annotation Representation on this Document");
    return;
  }
  // The maximum GCO id is taken before the annotations are read, and that same id is passed to
  // addDetailNewAnnotations; a negative id skips that call.
  const int id = gco_->getMaxGcoId();
  gco_->setCurrentAnnDetailId(id, "");
  QLXCATExAnnotations(annotations, "", gco_.get());
  if (id >= 0) gco_->addDetailNewAnnotations(-1, id, "");
}

HRESULT QLXJtOutputDoc::Import(const CATIExchangeInputDocument_var& input) {
  // Without Initialize's GCO document nothing is read and no stamp is printed.
  if (!gco_) return E_FAIL;
  stamp("TimeStamp: Read of ZEMA Data begins at %s");

  // Starting at E_FAIL makes a null input, or a road on which no request succeeds, report E_FAIL.
  HRESULT result = E_FAIL;
  if (input) {
    CATUnicodeString text;
    if (input->GetDescription(text) == 0) gco_->QLXprint(1, "Document Description is: %s", text.c_str());
    else gco_->QLXprint(1, "Document Description is not available");
    if (input->GetPath(text) == 0) gco_->QLXprint(1, "Document Path is: %s", text.c_str());
    else gco_->QLXprint(1, "Document Path is not available");
    if (input->GetPath(text) == 0) gco_->QLXprint(1, "Document URL is: %s", text.c_str());
    else gco_->QLXprint(1, "Document URL is not available");

    argum settings;
    const bool captures = gco_->new_captures() != 0;
    // A single setting drives both the infinite-plane option and the infinite-body option.
    const char* infinite = gco_->infinite_bodies() != 0 ? "TRUE" : "FALSE";
    const struct {
      const char* name;
      const char* value;
      bool when;
    } reading_options[] = {
        {"BodyStructure", "True", captures},
        {"ExposeBodyStructureAsAnnotationGroupAssociatedBodies", "True", captures},
        {"ZEMA_GETNODEGEOMETRY_INSTANCE_UID", "True", captures},
        {"VisibilityWithoutInheritance", "True", captures},
        {"FTA_Process_Parallel_To_Screen", "True", true},
        {"Coordsys_in_tess_mode", "True", true},
        {"ExportHiddenBodiesMode", "True", true},
        {"ExportProductAttributes", "yes", true},
        {"Convert_axis_system", "True", true},
        {"ZEMA_EXPORT_INFINITE_PLANE", infinite, true},
        {"ZEMA_EXPORT_INFINITE_BODY", infinite, true},
        {"ZEMA_Export_UserParameters", "True", true},
        {"ZEMA_EXPORT_READ_ONLY_PARAM", "TRUE", true},
    };
    // An option whose condition is false is not sent at all, rather than sent as false.
    for (const auto& o : reading_options)
      if (o.when) input->SetOption(o.name, o.value);

    // A keyword's value is the next word; "sag" standing last has none and is ignored.
    // The paths are no option words, whatever their names begin with.
    for (int i = 0; i < argc_; ++i) {
      if (static_cast<std::size_t>(i) < not_options_.size() && not_options_[static_cast<std::size_t>(i)]) continue;
      const char* w = word(i);
      if (starts_with_nocase(w, "read_pmi")) {
        settings.pmi = 1;
        gco_->setPMIRequired(true);
      } else if (starts_with_nocase(w, "read_tess") || starts_with_nocase(w, "tess_output")) {
        settings.brep_first = 0;
        settings.tess_first = 1;
      } else if (starts_with_nocase(w, "sag") && word(i + 1)) {
        settings.sag_given = 1;
        // For example, "sag 0.05" consumes "0.05", which is later sent as "Chordal_For_Tess" with
        // the text "%g" gives, "0.05".
        settings.sag = text_float(word(++i));
      }
    }
    if (gco_->getPMIRequired()) settings.pmi = 1;
    if (settings.sag_given) {
      char sag[64];
      std::snprintf(sag, sizeof sag, "%g", static_cast<double>(settings.sag));
      input->SetOption("Chordal_For_Tess", sag);
    }
    if (gco_->getCoorSysRequired()) input->SetOption("Convert_axis_system", "True");
    settings.pmi = gco_->getPMIRequired() ? 1 : 0;
    // Both conditions come down to the GCO document's PMI flag, which a read_pmi word sets.
    const bool annotations_wanted = settings.pmi == 1 && gco_->getPMIRequired();

    CATBaseUnknown_var structure;
    const HRESULT asked = input->GetRepresentation("ProductStructureRepresentation", structure);
    // The product road needs an exact 0 together with a handle. Shapes are read once before the
    // products, and that read's success flag is passed to every product.
    if (asked == 0 && structure) {
      CATVar<CATIExchangeProductRepresentation> products_of(structure);
      CATListValCATIExchangeProduct_var products;
      result = products_of ? products_of->GetProducts(products) : E_FAIL;
      if (result == 0) {
        const int shapes_read = QLXCATExProduct3DShapes(input, settings, gco_.get()) == 0 ? 1 : 0;
        for (int i = 1; i <= products.Size(); ++i)
          QLXCATExProduct(CATBaseUnknown_var(products[i]), "", settings, gco_.get(), shapes_read);
        products.RemoveAll();
        if (annotations_wanted) annotation_step(input, nullptr);
      }
      // Only the product road closes the input document.
      input->Close();
    } else {
      gco_->QLXprint(1, "There is no Product Representation on this Document");
      // Only a representation that comes back with its interface counts: a request that
      // answered 0 without one brought nothing.
      auto nothing_from = [](HRESULT request) { return request == S_OK ? E_FAIL : request; };
      // A failure code passes through unchanged, and S_FALSE stays S_FALSE.
      result = nothing_from(asked);
      int annotation_count = 0;
      if (annotations_wanted) {
        CATBaseUnknown_var representation;
        const HRESULT a = input->GetRepresentation("3dTessellatedAnnotationRepresentation", representation);
        CATVar<CATIExchangeTessellatedAnnotationRepresentation> annotations;
        if (a >= 0 && representation)
          annotations = CATVar<CATIExchangeTessellatedAnnotationRepresentation>(representation);
        // When annotations are wanted, result is replaced by the count request's code. A count
        // above 0 later makes read_brep pass 1 as its last argument.
        result = annotations ? annotations->GetAnnotationCount(annotation_count) : nothing_from(a);
      }

      // Reads the boundary representation; true when it came back with an interface.
      auto read_brep = [&](const CATBaseUnknown_var& representation, int& before) {
        CATVar<CATIExchangeBoundaryRepresentation> brep(representation);
        if (!brep) return false;
        // before holds the maximum id prior to reading; a larger id afterwards means the read
        // added entities.
        before = gco_->getMaxGcoId();
        QLXCATExBRep(brep, "", gco_.get(), 0, annotation_count > 0 ? 1 : 0);
        return true;
      };
      // Asks for the tessellation and reads it; true when one came back.
      auto read_tessellation = [&] {
        CATBaseUnknown_var representation;
        const HRESULT t = input->GetRepresentation("TessellatedRepresentation", representation);
        if (t < 0 || !representation) return false;
        CATVar<CATIExchangeTessellatedRepresentation> tess(representation);
        if (!tess) return false;
        // result becomes S_OK as soon as the interface is held, before the tessellation is read.
        result = S_OK;
        QLXCATExTessellation(tess, "", gco_.get());
        return true;
      };

      // The two blocks are independent: with both flags at 1 both run, and with neither, nothing
      // is read and result keeps its earlier code.
      if (settings.brep_first == 1) {
        bool found = false;
        CATBaseUnknown_var representation;
        const HRESULT b = input->GetRepresentation("BoundaryRepresentation", representation);
        int before = 0;
        if (b >= 0 && representation && read_brep(representation, before)) {
          result = S_OK;
          if (gco_->getMaxGcoId() > before) {
            found = true;
          } else {
            CATUnicodeString marker;
            if (gco_->QLX_read_text_attribute(0, "QL_BREP_READ_HIDDEN", marker) == 1) {
              gco_->QLXprint(1, "Boundary Representation geometry is hidden");
              found = true;
            } else {
              gco_->QLXprint(1, "Boundary Representation geometry is empty");
            }
          }
        }
        if (!found) {
          gco_->QLXprint(1, "There is no Boundary Representation on this Document");
          if (!read_tessellation()) gco_->QLXprint(1, "There is no Tessellated Representation on this Document");
        }
      }
      if (settings.tess_first == 1) {
        if (!read_tessellation()) {
          gco_->QLXprint(1, "There is no Tessellated Representation on this Document\n");
          CATBaseUnknown_var representation;
          const HRESULT b = input->GetRepresentation("BoundaryRepresentation", representation);
          int before = 0;
          if (b >= 0 && representation && read_brep(representation, before)) {
            result = S_OK;
            // On this road, a read that added no ids is reported as hidden without the marker
            // being tested.
            if (gco_->getMaxGcoId() <= before) gco_->QLXprint(1, "Boundary Representation geometry is hidden");
          } else {
            gco_->QLXprint(1, "There is no Boundary Representation on this Document");
          }
        }
      }
      // This call can only set result to S_OK; a missing annotation representation leaves the
      // earlier code.
      if (annotations_wanted) annotation_step(input, &result);
    }
  }

  stamp("TimeStamp: Read of ZEMA Data ends at %s");
  // Any other code is returned without a log line.
  if (result == S_OK) gco_->QLXprint(1, "Import() return status is S_OK");
  else if (result == S_FALSE) gco_->QLXprint(1, "Import() return status is S_FALSE");
  else if (result == E_FAIL) gco_->QLXprint(1, "Import() return status is E_FAIL");
  return result;
}

HRESULT QLXJtOutputDoc::Save(const CATUnicodeString& path) {
  // A stamp is printed only after a successful Initialize, since stamp needs the GCO document.
  if (gco_) stamp("TimeStamp: Write of JT Data begins at %s");
  // An empty remainder fails with no file touched; "\\?\" alone gives "".
  const std::string copy = without_long_path_prefix(path.text());

  HRESULT result = E_FAIL;
  if (gco_ && !copy.empty()) {
    CATUnicodeString output(copy);
    gco_->part_naming(output);
    // The ".lxf" name comes from the name after part naming: "out.jt" gives "out.jt.lxf".
    const CATUnicodeString lxf = output + ".lxf";
    // The names the library chose take the place of the run's output and ".lxf" file;
    // neither may be another file of the run or a device.
    g_run_files.forget(caa_role::output);
    // Both old entries are dropped even if a refusal follows. If the ".lxf" name is refused, the
    // output name has already been entered.
    g_run_files.forget(caa_role::lxf);
    std::string refused;
    for (const auto& [role, name] : {std::pair{caa_role::output, output}, std::pair{caa_role::lxf, lxf}}) {
      refused = write_refusal(name.text(), role);
      if (!refused.empty()) break;
      g_run_files.enter(role, name.text());
    }
    if (!refused.empty()) {
      put_log_message(&log_, 2, "%s", refused.c_str());
    } else {
      // The program cleared the path it was given; a part name is another path.
      if (output.text() != copy) remove_earlier_output(output.text());
      const int saved = gco_->doSave(lxf);
      // These two calls run whether or not doSave succeeded.
      gco_->listEntities();
      gco_->CloseTmp01();
      if (saved == 0) {
        result = gco_->doConvert(lxf, output, "JT") == 0 ? S_OK : E_FAIL;
        // Only a regular file that holds something is a JT file.
        if (port::regular_file_size(output.text()).value_or(0) == 0) result = E_FAIL;
        // A conversion that failed may have written part of the JT file: behind a link
        // the caller made at the output's name, into the file the link reaches.
        if (result != S_OK) remove_failed_output(without_long_path_prefix(output.text()));
      }
      // The ".lxf" file is deleted after a failed save as well, unless the debug option is set or
      // the name belongs to another file of the run.
      if (gco_->isDebugOptionSet() == 0 && !other_run_file(lxf.text(), caa_role::lxf)) CATDeleteFile(lxf.c_str());
      // Only a successful Save replaces the saved path; a failed one keeps the earlier path.
      if (result == S_OK) saved_path_ = output;
    }
    // The stream is closed after a refusal as well as after a write, and the file stays.
    close_progress_stream();
  }
  if (gco_) stamp("TimeStamp: Write of JT Data ends at %s");
  return result;
}

HRESULT QLXJtOutputDoc::CloseProgressFile() {
  // Deletion happens only while a stream is open. After Save has closed the stream, progress_ is
  // null, so this call keeps the file.
  if (progress_) {
    close_progress_stream();
    if (!other_run_file(progress_name_.text(), progress_role_)) CATDeleteFile(progress_name_.c_str());
  }
  return S_OK;
}

HRESULT QLXJtOutputDoc::SetLogError(CATIExchangeLogError* log) {
  // AddRef comes before Release, so passing in the log already held never drops its count to zero
  // in between.
  if (log) log->AddRef();
  if (log_) log_->Release();
  log_ = log;
  return S_OK;
}

// ---------------------------------------------------------------------------------------
// The interface object.

TIECATIExchangeOutputDocumentQLXJtOutputDoc::TIECATIExchangeOutputDocumentQLXJtOutputDoc(CATBaseUnknown* impl,
                                                                                         CATBaseUnknown*)
    : CATTie<CATIExchangeOutputDocument>(impl) {}

const CATMetaClass* TIECATIExchangeOutputDocumentQLXJtOutputDoc::MetaObject() {
  // The interface's meta-class is chained to the implementation class's meta-class.
  static const CATMetaClass meta{"CATIExchangeOutputDocument", &IID_CATIExchangeOutputDocument,
                                 QLXJtOutputDoc::MetaObject()};
  return &meta;
}

HRESULT TIECATIExchangeOutputDocumentQLXJtOutputDoc::Initialize() { return doc()->Initialize(); }

HRESULT TIECATIExchangeOutputDocumentQLXJtOutputDoc::SetConversionOptions(const CATListValCATUnicodeString& names,
                                                                        const CATListValCATUnicodeString& values) {
  return doc()->SetConversionOptions(names, values);
}

HRESULT TIECATIExchangeOutputDocumentQLXJtOutputDoc::Reserved() { return doc()->Reserved(); }

HRESULT TIECATIExchangeOutputDocumentQLXJtOutputDoc::Import(const CATIExchangeInputDocument_var& input) {
  return doc()->Import(input);
}

HRESULT TIECATIExchangeOutputDocumentQLXJtOutputDoc::Save(const CATUnicodeString& path) { return doc()->Save(path); }

HRESULT TIECATIExchangeOutputDocumentQLXJtOutputDoc::CloseProgressFile() { return doc()->CloseProgressFile(); }

HRESULT TIECATIExchangeOutputDocumentQLXJtOutputDoc::SetLogError(CATIExchangeLogError* log) {
  return doc()->SetLogError(log);
}

extern "C" CATBaseUnknown* CreateTIECATIExchangeOutputDocumentQLXJtOutputDoc(CATBaseUnknown* impl,
                                                                             CATBaseUnknown* outer) {
  // The outer object is handed to the constructor, which ignores it. Allocation failure gives
  // null.
  return new (std::nothrow) TIECATIExchangeOutputDocumentQLXJtOutputDoc(impl, outer);
}

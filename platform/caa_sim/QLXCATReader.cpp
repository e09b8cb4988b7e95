/*
 * Implements the reader library: the services that name progress files and give the temporary
 * directory, the GCO document, and the extraction functions that fill that document. The
 * extraction functions add (id, kind) entities and text marks to the document. Its progress lines
 * go to the progress file opened by Initialize. doSave writes the entities to the ".lxf" file, and
 * doConvert turns that file into the output file. The caa_steering functions decide what is
 * extracted and which calls fail, and sim_record_call records every call. A progress line that
 * cannot be written sets one sticky flag, which makes a later doSave or doConvert return -1.
 */
#include "platform/caa_sim/QLXCATReader.h"

#include <cstdarg>
#include <set>
#include <utility>

#include "platform/caa/CATSysServices.h"
#include "platform/caa_sim/caa_steering.h"
#include "port/files.h"
#include "port/path.h"
#include "port/system.h"

// ---------------------------------------------------------------------------------------
// Services.

namespace {

// The progress-file names this library made: the GCO document makes such a file anew.
std::set<std::string>& made_progress_names() {
  // Process-wide and shared by every document; Initialize looks a name up here to decide whether
  // to create the file exclusively. A name that is made twice is kept only once.
  static std::set<std::string> names;
  return names;
}

}  // namespace

// For example, a temporary directory of "/tmp/", process 4242 and extension "err" give
// "/tmp/qlx_progress_4242.err". A null extension gives ".log". Repeated calls in one process with
// the same extension return the same name.
int QLXCATExServices::NewProgressFile(CATUnicodeString& name, const char* extension, int) {
  sim_record_call(std::string("reader.NewProgressFile ") + (extension ? extension : ""));
  if (sim_fails("reader.NewProgressFile")) return -1;
  CATUnicodeString dir;
  // getTempDir always ends the directory in a separator, so plain joining forms the path.
  getTempDir(dir);
  name = dir.text() + "qlx_progress_" + std::to_string(port::process_id()) + "." + (extension ? extension : "log");
  made_progress_names().insert(name.text());
  return 0;
}

CATUnicodeString QLXCATExServices::GetDateStamp() { return sim_time_text(); }

void QLXCATExServices::getTempDir(CATUnicodeString& dir) {
  std::string d = CATGetTempDirectory().text();
  // An empty result becomes the separator alone; "/some/temp" gets a separator appended; a
  // directory that already ends in one is kept as it is.
  if (d.empty() || !port::ends_in_separator(d)) d += port::path_sep;
  dir = d;
}

// ---------------------------------------------------------------------------------------
// The GCO document.

QLXGcoDoc::QLXGcoDoc(CATIExchangeLogError*& log, int debug_level, int flag)
    : log_(log), debug_level_(debug_level), pmi_required_(sim_reader_flag("pmi")) {
  // The debug level and the flag are only recorded. The log is held by reference to the owner's
  // pointer, and the PMI setting starts from the steering flag.
  sim_record_call("reader.QLXGcoDoc " + std::to_string(debug_level) + " " + std::to_string(flag));
}

QLXGcoDoc::~QLXGcoDoc() {
  // Once getProgressFilePointer has handed the stream out, the caller closes it, so closing it
  // here as well would close it twice.
  if (progress_ && !progress_handed_over_) std::fclose(progress_);
}

void QLXGcoDoc::setProgressFileName(const CATUnicodeString& name, int) {
  sim_record_call("reader.setProgressFileName " + name.text());
  progress_name_ = name.text();
}

int QLXGcoDoc::Initialize() {
  sim_record_call("reader.Initialize");
  if (sim_fails("reader.Initialize")) return -1;
  // Without a name there is no progress file: Initialize succeeds, and progress_line writes
  // nothing.
  if (progress_name_.empty()) return 0;
  // A name of the temporary folder that this library made is never written through a link
  // found there; a name the caller chose is opened as it stands.
  progress_ = made_progress_names().count(progress_name_) ? port::create_file_anew(progress_name_, "w")
                                                           : port::open_file(progress_name_, "w");
  // A steered failure after the open keeps the stream open, and the destructor closes it.
  if (progress_ && sim_fails("reader.InitializeAfterOpen")) return -1;
  return progress_ ? 0 : -1;
}

std::FILE* QLXGcoDoc::getProgressFilePointer() {
  // Only a real stream is marked as handed over; a null result passes nothing to the caller.
  if (progress_) progress_handed_over_ = true;
  return progress_;
}

void QLXGcoDoc::progress_line(const std::string& line) {
  if (!progress_) return;
  // Flushing after each line makes a write error such as a full disk show at once. The flag is
  // never cleared, so every later doSave or doConvert fails.
  if (std::fprintf(progress_, "%s\n", line.c_str()) < 0 || std::fflush(progress_) != 0) progress_failed_ = true;
}

void QLXGcoDoc::writeProgressExportHeader(const char* target, const CATUnicodeString& input,
                                          const CATUnicodeString& output) {
  sim_record_call(std::string("reader.writeProgressExportHeader ") + target + " " + input.text() + " " +
                  output.text());
  // These lines reach only an open progress file; without one they are dropped.
  progress_line(std::string("QLX export to ") + target);
  progress_line("Input  : " + input.text());
  progress_line("Output : " + output.text());
}

void QLXGcoDoc::set_convert_options(const char* target) {
  sim_record_call(std::string("reader.set_convert_options ") + target);
}

void QLXGcoDoc::set_convert_options(int argc, const char* const* argv) {
  options_.clear();
  // A null argv or a count of 0 or less leaves no options; a null word is kept as an empty string.
  for (int i = 0; argv && i < argc; ++i) options_.push_back(argv[i] ? argv[i] : "");
  sim_record_call("reader.set_convert_options " + std::to_string(argc) + " words");
}

void QLXGcoDoc::print_catia_read_options() {
  sim_record_call("reader.print_catia_read_options");
  // Word 0 is skipped: from {"x", "-a", "-b"} the lines "Option : -a" and "Option : -b" are
  // written.
  for (std::size_t i = 1; i < options_.size(); ++i) progress_line("Option : " + options_[i]);
}

void QLXGcoDoc::createDesign(const CATUnicodeString& name) {
  sim_record_call("reader.createDesign " + name.text());
  // A design is also counted as an entity, so it gets an id and a line in the ".lxf" file.
  add_entity("design " + name.text());
}

void QLXGcoDoc::setDesignTitleAndVersion(const char* title, const char* version) {
  sim_record_call(std::string("reader.setDesignTitleAndVersion ") + title + " " + version);
}

void QLXGcoDoc::put(const char* format, std::va_list args) {
  std::va_list copy;
  va_copy(copy, args);
  // vsnprintf uses up the va_list it reads, so the length is measured on a copy and the text is
  // formatted from the original.
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return;
  // One extra byte holds the terminator that vsnprintf writes; the resize then drops it.
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(n));
  // The owner's pointer is read at each message, so a log set after construction is used; while it
  // is null, messages are dropped.
  if (log_) log_->PutUnicodeMessage("<I> " + text, 0, 2);
}

void QLXGcoDoc::QLXprint(int, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  put(format, args);
  va_end(args);
}

// Both forms ignore their levels and share put.
void QLXGcoDoc::QLXprint(int, int, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  put(format, args);
  va_end(args);
}

int QLXGcoDoc::new_captures() const { return sim_reader_flag("new_captures") ? 1 : 0; }

int QLXGcoDoc::infinite_bodies() const { return sim_reader_flag("infinite_bodies") ? 1 : 0; }

bool QLXGcoDoc::getCoorSysRequired() const { return sim_reader_flag("coorsys"); }

void QLXGcoDoc::setCurrentAnnDetailId(int id, const CATUnicodeString&) {
  sim_record_call("reader.setCurrentAnnDetailId " + std::to_string(id));
}

void QLXGcoDoc::addDetailNewAnnotations(int mode, int id, const CATUnicodeString&) {
  sim_record_call("reader.addDetailNewAnnotations " + std::to_string(mode) + " " + std::to_string(id));
}

int QLXGcoDoc::QLX_read_text_attribute(int entity, const char* name, CATUnicodeString& value) const {
  // Only entity 0, the document, carries marks; a found mark always gives the value "1".
  if (entity != 0 || !name) return 0;
  for (const std::string& m : marks_)
    if (m == name) {
      value = "1";
      return 1;
    }
  return 0;
}

void QLXGcoDoc::part_naming(CATUnicodeString& path) {
  sim_record_call("reader.part_naming " + path.text());
  if (std::optional<std::string> name = sim_part_name()) path = *name;
}

int QLXGcoDoc::getMaxGcoId() const {
  // The steered "negative_ids" flag makes this -1 whatever the entities are.
  if (sim_reader_flag("negative_ids")) return -1;
  // Ids rise by one from 1, so the last id is the highest; with no entities the result is 0.
  return entities_.empty() ? 0 : entities_.back().first;
}

int QLXGcoDoc::doSave(const CATUnicodeString& lxf_path) {
  sim_record_call("reader.doSave " + lxf_path.text());
  if (sim_fails("reader.doSave")) return -1;
  // Made beside the output: never written through a link found at its name.
  port::unique_file f(port::create_file_anew(lxf_path.text(), "w"));
  if (!f) return -1;
  std::fprintf(f.get(), "QL_SIM_LXF\n");
  // A steered partial save returns with only the first line written.
  if (sim_fails("reader.doSavePartial")) return -1;
  for (const auto& [id, kind] : entities_) std::fprintf(f.get(), "%d %s\n", id, kind.c_str());
  // A failed close, such as on a full disk, gives -1, and no progress line claims the file was
  // written.
  if (!port::close_file(std::move(f))) return -1;
  progress_line("LXF file " + lxf_path.text() + " written");
  // The file is complete, yet an earlier progress line that could not be written, or this one,
  // still makes the result -1.
  return progress_failed_ ? -1 : 0;
}

void QLXGcoDoc::listEntities() {
  sim_record_call("reader.listEntities");
  progress_line("Entities : " + std::to_string(entities_.size()));
}

void QLXGcoDoc::CloseTmp01() { sim_record_call("reader.CloseTmp01"); }

int QLXGcoDoc::doConvert(const CATUnicodeString& lxf_path, const CATUnicodeString& output, const char* target) {
  sim_record_call("reader.doConvert " + lxf_path.text() + " " + output.text() + " " + (target ? target : ""));
  // The ".lxf" file must exist and be readable, so doSave has to run first.
  if (sim_fails("reader.doConvert") || !port::is_readable_file(lxf_path.text())) return -1;
  CATUnicodeString dir;
  QLXCATExServices::getTempDir(dir);
  // The reading side's log is written before the output is opened, so a failure there leaves no
  // output file at all.
  if (sim_write_read_log(dir.text() + "viewer_not_required.log", "3DXML", lxf_path.text()) == read_log_write::failed)
    return -1;
  port::unique_file f(port::open_file(output.text(), "w"));
  if (!f) return -1;
  if (sim_fails("reader.doConvertPartial")) {
    std::fprintf(f.get(), "QL_SIM_JT\n");
    return -1;
  }
  // Only the base name is written: "/out/part.lxf" holding 4 entities gives "source part.lxf" and
  // "entities 4".
  std::fprintf(f.get(), "QL_SIM_JT\nsource %s\nentities %s\n", port::base_name(lxf_path.text()).c_str(),
               std::to_string(entities_.size()).c_str());
  if (!port::close_file(std::move(f))) return -1;
  progress_line(std::string(target ? target : "") + " file " + output.text() + " written");
  return progress_failed_ ? -1 : 0;
}

int QLXGcoDoc::isDebugOptionSet() const { return sim_reader_flag("keep_lxf") ? 1 : 0; }

void QLXGcoDoc::add_entity(const std::string& kind) {
  // The first entity gets id 1 and each later one the last id plus one, so three adds give 1, 2
  // and 3.
  entities_.emplace_back(entities_.empty() ? 1 : entities_.back().first + 1, kind);
}

// ---------------------------------------------------------------------------------------
// Extraction functions.

HRESULT QLXCATExProduct3DShapes(const CATIExchangeInputDocument_var& input, argum settings, QLXGcoDoc* doc) {
  sim_record_call("reader.QLXCATExProduct3DShapes brep_first=" + std::to_string(settings.brep_first) +
                  " tess_first=" + std::to_string(settings.tess_first) + " pmi=" + std::to_string(settings.pmi) +
                  " sag=" + std::to_string(settings.sag));
  // A null input or document, or a steered failure, adds no entity and returns E_FAIL.
  if (!input || !doc || sim_fails("reader.Product3DShapes")) return E_FAIL;
  doc->add_entity("shape");
  return S_OK;
}

QLXCATExProduct::QLXCATExProduct(const CATBaseUnknown_var& product, const CATUnicodeString&, argum, QLXGcoDoc* doc,
                                 int shapes_read) {
  sim_record_call("reader.QLXCATExProduct shapes_read=" + std::to_string(shapes_read));
  // The product is added only when both the product and the document are non-null.
  if (product && doc) doc->add_entity("product");
}

void QLXCATExAnnotations(CATIExchangeTessellatedAnnotationRepresentation* representation, const CATUnicodeString&,
                         QLXGcoDoc* doc) {
  sim_record_call("reader.QLXCATExAnnotations");
  if (!representation || !doc) return;
  // The steered count decides how many entities are added; a count of 0 or less adds none.
  for (int i = 0; i < sim_annotation_count(); ++i) doc->add_entity("annotation");
}

void QLXCATExBRep(CATIExchangeBoundaryRepresentation* representation, const CATUnicodeString&, QLXGcoDoc* doc, int,
                  int annotations_present) {
  sim_record_call("reader.QLXCATExBRep annotations=" + std::to_string(annotations_present));
  if (!representation || !doc) return;
  switch (sim_brep_content()) {
    case brep_content::data:
      // Steered content decides the outcome: "data" adds three bodies, "hidden" only marks the
      // document, and QLX_read_text_attribute(0, "QL_BREP_READ_HIDDEN", v) then gives 1 with "1"
      // in v, while "empty" adds nothing.
      for (int i = 0; i < 3; ++i) doc->add_entity("brep body");
      break;
    case brep_content::hidden:
      doc->mark("QL_BREP_READ_HIDDEN");
      break;
    case brep_content::empty:
      break;
  }
}

void QLXCATExTessellation(CATIExchangeTessellatedRepresentation* representation, const CATUnicodeString&,
                          QLXGcoDoc* doc) {
  sim_record_call("reader.QLXCATExTessellation");
  if (!representation || !doc) return;
  // Each call adds exactly one tessellated body.
  doc->add_entity("tessellated body");
}

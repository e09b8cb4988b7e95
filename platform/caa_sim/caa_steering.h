#pragma once
// Steering of the stand-ins that run inside the CAA programs' process: the 3DXML and JT
// input documents, the reader library and the document factory. Tests set these
// environment variables before they start a program:
//
//   QL_SIM_CAA_FAIL     calls that fail, a comma list of "<object>.<call>":
//                         3dxml.create 3dxml.Open 3dxml.GetPath 3dxml.SetLogError
//                         3dxml.GetDescription 3dxml.GetProducts 3dxml.GetAnnotationCount
//                         jt.create jt.Open jt.GetPath jt.GetDescription jt.SetLogError
//                         factory.create (negative result) factory.null (0, null handle)
//                         v5.Initialize v5.SetConversionOptions v5.Import v5.Save
//                         v5.SetLogError
//                         reader.NewProgressFile reader.Initialize reader.Product3DShapes
//                         reader.doSave reader.doConvert
//                       and the failures after a first step:
//                         reader.InitializeAfterOpen (the progress file is open)
//                         reader.doSavePartial reader.doConvertPartial v5.SavePartial
//                         (the first line of the file is written)
//                       and a save that answers S_OK with a file of 0 bytes:
//                         v5.SaveEmpty
//   QL_SIM_3DXML_REPS   what the 3DXML document answers for each representation type, a
//                       comma list of "<type>:<answer>"; types product, brep, tess,
//                       annotation; answers ok (0 and a handle), null (0, null handle),
//                       false (S_FALSE and a handle), fail (E_FAIL, null handle),
//                       nointerface (0 and a handle that offers no representation
//                       interface). A type not listed answers fail; "none" lists no
//                       type. Default "brep:ok".
//   QL_SIM_BREP         what the reader finds in a boundary representation: data
//                       (default: three entities), empty (none), hidden (none, and the
//                       marker attribute QL_BREP_READ_HIDDEN)
//   QL_SIM_PRODUCTS     products in a product structure (default 2)
//   QL_SIM_ANNOTATIONS  the annotation count of an annotation representation (default 2)
//   QL_SIM_READER_FLAGS what the reader's GCO document reports, a comma list of
//                       new_captures, infinite_bodies, coorsys, pmi, keep_lxf,
//                       negative_ids (getMaxGcoId answers -1)
//   QL_SIM_PART_NAME    the output path that the reader's part_naming gives (default:
//                       the path it is given)
//   QL_SIM_READ_LOG     the log of the reading side: text (default), xml, xml_nonchars
//                       (xml with a warning element whose text and attribute hold
//                       U+FFFE and U+FFFF as they are), errors (text with an error line), warnings (text with a warning
//                       line), none (no log), eof_mark (as errors, after a line
//                       holding a byte 0x1A), large (text with about 40 MB of
//                       further lines, a merge that takes a while)
//   QL_SIM_CAPTURE_DIR  when set, every call of a stand-in appends one line to
//                       caa.calls there
//   QL_SIM_CAA_PAUSE    "<object>.<call> <milliseconds>" (0 to 600000): that call waits
//                       so long once it has recorded itself, so that a test can start
//                       another run, or end this one, meanwhile ("3dxml.Open 3000")
//
// A value that is not understood ends the process with exit code 64 and a message on
// standard error, so that a mistyped steering never runs as the default.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The answer of the 3DXML document for one representation type.
enum class rep_answer { ok, null, s_false, fail, nointerface };

/// What the reader finds in a boundary representation.
enum class brep_content { data, empty, hidden };

/// The form of a reading side's log.
enum class read_log_form { text, xml, xml_nonchars, errors, warnings, none, eof_mark, large };

/// True when QL_SIM_CAA_FAIL names `call` ("<object>.<call>").
bool sim_fails(std::string_view call);

/// The answer for the representation type `type` (product, brep, tess, annotation).
rep_answer sim_rep_answer(std::string_view type);

brep_content sim_brep_content();
int sim_product_count();
int sim_annotation_count();
/// True when QL_SIM_READER_FLAGS names `flag`.
bool sim_reader_flag(std::string_view flag);
read_log_form sim_read_log_form();
/// The path that part_naming gives, when QL_SIM_PART_NAME sets one.
std::optional<std::string> sim_part_name();

/// Records one call in caa.calls of the capture folder (nothing without one), then waits
/// when QL_SIM_CAA_PAUSE names the call.
void sim_record_call(const std::string& line);

/// The current local time in the C library's asctime form, without its line feed.
std::string sim_time_text();

/// What became of a reading side's log.
enum class read_log_write {
  written,
  none,    ///< QL_SIM_READ_LOG asks for no log
  failed,  ///< the file could not be opened, or a write or the close failed
};

/// Writes the log of a reading side to `path` in the steered form, naming `what` (the
/// file read) in its lines. The log is opened under its name: a link there is followed.
read_log_write sim_write_read_log(const std::string& path, const std::string& source_type, const std::string& what);

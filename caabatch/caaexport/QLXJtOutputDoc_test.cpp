/*
 * Tests QLXJtOutputDoc against the sim layer, which reads its behaviour from QL_SIM_* environment
 * variables and appends one line per call it receives to caa.calls in a scratch folder. Each test
 * builds a fixture that clears those variables, applies its own, gives the document argument words
 * and an in-memory log, and then calls Initialize. Only after that do Import, Save or
 * CloseProgressFile do any work. Results are judged three ways: the returned HRESULT, the recorded
 * call lines read back through fixture::calls, and the log lines, usually filtered by
 * reader_lines. Saved files are also checked on disk, along with the run-file registry g_run_files
 * that Initialize and Save consult before touching a path.
 */
#include "caabatch/caaexport/QLXJtOutputDoc.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <utility>

#include "caabatch/caa_program.h"
#include "platform/caa_sim/sim_object.h"
#include "port/files.h"
#include "port/path.h"
#include "port/system.h"
#include "runtime/file_register.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::lines_of;
using testing_support::read_file;
using testing_support::scoped_env;
using testing_support::scratch_dir;
using lines = std::vector<std::string>;
using env_list = std::vector<std::pair<const char*, std::string>>;

// A log that keeps its lines.
class memory_log final : public sim_object<CATIExchangeLogError> {
 public:
  // Succeeds without opening anything, so the document can start logging with no file behind the
  // log.
  HRESULT InitLogFile(CATUnicodeString&) override { return S_OK; }
  // Keeps each message whole, with its "<I> ", "<E> " or "<W> " tag, in arrival order;
  // reader_lines and the tests that compare f.log->lines depend on that order.
  HRESULT PutUnicodeMessage(CATUnicodeString text, short, short) override {
    lines.push_back(text.text());
    return S_OK;
  }
  HRESULT CloseLogFile() override { return S_OK; }
  std::vector<std::string> lines;
};

// The document is created but not opened; tests that need an open document call Open on it
// themselves.
CATIExchangeInputDocument_var new_3dxml_document() { return create_input_document("Input_3dxml"); }

// One document with its steering, run directory and word list.
struct fixture {
  // Order matters here. Every steering variable is first cleared so one test's settings cannot
  // leak into the next. Calls and temporary files are then pointed at the scratch folder, and the
  // case's pairs are applied last, so they override the cleared values. The default words put the
  // input path at words[2] and the output path at words[4], which many tests index directly.
  explicit fixture(env_list env = {}, lines extra = {}) {
    for (const char* name : {"QL_SIM_CAA_FAIL", "QL_SIM_3DXML_REPS", "QL_SIM_BREP", "QL_SIM_PRODUCTS",
                             "QL_SIM_ANNOTATIONS", "QL_SIM_READER_FLAGS", "QL_SIM_READ_LOG", "QL_SIM_PART_NAME", "QL_DEBUG_TIME",
                             "QLX_DEBUG_TIME"})
      steering.push_back(std::make_unique<scoped_env>(name, std::nullopt));
    // fixture::calls reads caa.calls from dir, so the record must land in this folder.
    steering.push_back(std::make_unique<scoped_env>("QL_SIM_CAPTURE_DIR", dir.path()));
    // The library's own progress file is named in TEMP, as the test that predicts its path shows,
    // so pointing TEMP here keeps it in the scratch folder.
    steering.push_back(std::make_unique<scoped_env>("TEMP", dir.path()));
    for (const auto& [name, value] : env) steering.push_back(std::make_unique<scoped_env>(name, value));
    // Paths left in the registry by an earlier fixture would make Initialize or Save refuse this
    // test's files.
    g_run_files.clear();
    lines all = {"caaexport", "-i", dir.file("model.3dxml"), "-o", dir.file("model.jt")};
    // Extra words such as "read_pmi" or "sag 0.05" follow the five default words, so the default
    // paths keep their positions.
    all.insert(all.end(), extra.begin(), extra.end());
    use_words(all);
    // The document takes its own reference on the log, as HoldsOneReferenceOnItsLogAndReleasesIt
    // shows, so the destructor releases both objects.
    doc->SetLogError(log);
  }
  // The body runs before the members are destroyed, so the document and log go away while the
  // steering variables and scratch folder still exist.
  ~fixture() {
    doc->Release();
    log->Release();
    g_run_files.clear();
  }
  /// Gives the document `list` as its words, of which the program took `values` as paths
  /// or values.
  void use_words(const lines& list, std::vector<bool> values = {}) {
    // argv holds pointers into the strings of words, so words is replaced first and argv rebuilt
    // from it; both stay valid until the next use_words call.
    words = list;
    argv.clear();
    for (const std::string& w : words) argv.push_back(w.c_str());
    // values holds one flag per word, telling the document which words the program took as paths
    // or values; empty means no such flags.
    doc->SetArguments(static_cast<int>(argv.size()), argv.data(), std::move(values));
  }
  /// The calls recorded whose text begins with `prefix`.
  lines calls(const std::string& prefix) const {
    // The record is re-read on each call, so it reflects every call made so far; a missing file
    // reads as empty and gives no lines.
    lines out;
    for (const std::string& l : lines_of(read_file(dir.file("caa.calls")).value_or("")))
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  // Declared first, so the folder exists before the constructor body reads dir.path().
  scratch_dir dir;
  // Each scoped_env lives as long as the fixture, so the variables it sets hold for the whole
  // test.
  std::vector<std::unique_ptr<scoped_env>> steering;
  lines words;
  std::vector<const char*> argv;
  // Both objects start with one reference from new, which the destructor gives back.
  memory_log* log = new memory_log;
  QLXJtOutputDoc* doc = new QLXJtOutputDoc;
};

// The lines of the log that the reader wrote, without their tag.
lines reader_lines(const memory_log& log) {
  // Keeps only "<I> " lines, drops those naming "Input_3dxml" and strips the four-character tag.
  // For example, "<I> Import() return status is S_OK" becomes "Import() return status is S_OK",
  // while "<E> " and "<W> " lines are left out.
  lines out;
  for (const std::string& l : log.lines)
    if (l.rfind("<I> ", 0) == 0 && l.find("Input_3dxml") == std::string::npos) out.push_back(l.substr(4));
  return out;
}

// The three lines Import writes first for an open document; "{in}" marks where the input path
// goes.
const lines head = {"Document Description is: 3DXML document", "Document Path is: {in}", "Document URL is: {in}"};

// Only the first "{in}" of each line is replaced; with input "/s/model.3dxml", "Document Path is:
// {in}" becomes "Document Path is: /s/model.3dxml".
lines with_input(lines l, const std::string& input) {
  for (std::string& s : l)
    if (auto at = s.find("{in}"); at != std::string::npos) s.replace(at, 4, input);
  return l;
}

// Joins the parts in the given order, so the expected log is the head followed by a case's
// messages.
lines cat(std::initializer_list<lines> parts) {
  lines out;
  for (const lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct import_case {
  const char* name;
  std::vector<std::pair<const char*, std::string>> env;
  lines words = {};
  // The HRESULT that Import must return for this case.
  HRESULT result;
  lines messages;  ///< after the three document lines
  lines reads;     ///< the extraction calls, in order
  int entities;    ///< entities in the saved file (the design is one)
  bool closes = false;  ///< the product road closed the document
};

// Each case steers which representations the input offers through QL_SIM_3DXML_REPS, and may add
// words such as read_tess, TESS_OUTPUT or read_pmi that change the reading order. By default the
// boundary representation is read first. With "brep:ok,tess:ok" and QL_SIM_BREP=empty, the brep
// read finds empty geometry and the tessellation is read next, giving the design plus one more
// entity, 2. A hidden brep stops there with only the design, 1. In the tessellation-first cases,
// the "no Tessellated Representation" message carries a trailing newline.
const import_case import_cases[] = {
    {.name = "BrepWithData",
     .env = {{"QL_SIM_3DXML_REPS", "brep:ok,tess:ok"}},
     .result = S_OK,
     .messages = {"There is no Product Representation on this Document", "Import() return status is S_OK"},
     .reads = {"reader.QLXCATExBRep annotations=0"},
     .entities = 4},
    {.name = "HiddenBrepStopsThere",
     .env = {{"QL_SIM_3DXML_REPS", "brep:ok,tess:ok"}, {"QL_SIM_BREP", "hidden"}},
     .result = S_OK,
     .messages = {"There is no Product Representation on this Document", "Boundary Representation geometry is hidden",
                  "Import() return status is S_OK"},
     .reads = {"reader.QLXCATExBRep annotations=0"},
     .entities = 1},
    {.name = "EmptyBrepFallsBackToTessellation",
     .env = {{"QL_SIM_3DXML_REPS", "brep:ok,tess:ok"}, {"QL_SIM_BREP", "empty"}},
     .result = S_OK,
     .messages = {"There is no Product Representation on this Document", "Boundary Representation geometry is empty",
                  "There is no Boundary Representation on this Document", "Import() return status is S_OK"},
     .reads = {"reader.QLXCATExBRep annotations=0", "reader.QLXCATExTessellation"},
     .entities = 2},
    {.name = "NoRepresentationAtAll",
     .env = {{"QL_SIM_3DXML_REPS", "none"}},
     .result = E_FAIL,
     .messages = {"There is no Product Representation on this Document",
                  "There is no Boundary Representation on this Document",
                  "There is no Tessellated Representation on this Document", "Import() return status is E_FAIL"},
     .reads = {},
     .entities = 1},
    // Only a representation that comes back with its interface counts.
    {.name = "NullHandlesBringNothing",
     .env = {{"QL_SIM_3DXML_REPS", "product:null,brep:null,tess:null"}},
     .result = E_FAIL,
     .messages = {"There is no Product Representation on this Document",
                  "There is no Boundary Representation on this Document",
                  "There is no Tessellated Representation on this Document", "Import() return status is E_FAIL"},
     .reads = {},
     .entities = 1},
    {.name = "ANullProductStructureAloneBringsNothing",
     .env = {{"QL_SIM_3DXML_REPS", "product:null"}},
     .result = E_FAIL,
     .messages = {"There is no Product Representation on this Document",
                  "There is no Boundary Representation on this Document",
                  "There is no Tessellated Representation on this Document", "Import() return status is E_FAIL"},
     .reads = {},
     .entities = 1},
    {.name = "RepresentationsWithoutTheirInterfaceBringNothing",
     .env = {{"QL_SIM_3DXML_REPS", "brep:nointerface,tess:nointerface"}},
     .result = E_FAIL,
     .messages = {"There is no Product Representation on this Document",
                  "There is no Boundary Representation on this Document",
                  "There is no Tessellated Representation on this Document", "Import() return status is E_FAIL"},
     .reads = {},
     .entities = 1},
    {.name = "TessellationFirstWithoutInterfacesBringsNothing",
     .env = {{"QL_SIM_3DXML_REPS", "brep:nointerface,tess:nointerface"}},
     .words = {"read_tess"},
     .result = E_FAIL,
     .messages = {"There is no Product Representation on this Document",
                  "There is no Tessellated Representation on this Document\n",
                  "There is no Boundary Representation on this Document", "Import() return status is E_FAIL"},
     .reads = {},
     .entities = 1},
    {.name = "ANullAnnotationRepresentationBringsNothing",
     .env = {{"QL_SIM_3DXML_REPS", "annotation:null"}},
     .words = {"read_pmi"},
     .result = E_FAIL,
     .messages = {"There is no Product Representation on this Document",
                  "There is no Boundary Representation on this Document",
                  "There is no Tessellated Representation on this Document",
                  "There is no Tessellated Annotation Representation on this Document",
                  "Import() return status is E_FAIL"},
     .reads = {},
     .entities = 1},
    {.name = "AnAnnotationRepresentationWithoutItsInterfaceBringsNothing",
     .env = {{"QL_SIM_3DXML_REPS", "annotation:nointerface,tess:null"}},
     .words = {"read_pmi"},
     .result = E_FAIL,
     .messages = {"There is no Product Representation on this Document",
                  "There is no Boundary Representation on this Document",
                  "There is no Tessellated Representation on this Document",
                  "There is no Tessellated Annotation Representation on this Document",
                  "Import() return status is E_FAIL"},
     .reads = {},
     .entities = 1},
    {.name = "ANullAnnotationRepresentationBesideABrep",
     .env = {{"QL_SIM_3DXML_REPS", "brep:ok,annotation:null"}},
     .words = {"read_pmi"},
     .result = S_OK,
     .messages = {"There is no Product Representation on this Document",
                  "There is no Tessellated Annotation Representation on this Document",
                  "Import() return status is S_OK"},
     .reads = {"reader.QLXCATExBRep annotations=0"},
     .entities = 4},
    {.name = "TessellationFirst",
     .env = {{"QL_SIM_3DXML_REPS", "brep:ok,tess:ok"}},
     .words = {"read_tess"},
     .result = S_OK,
     .messages = {"There is no Product Representation on this Document", "Import() return status is S_OK"},
     .reads = {"reader.QLXCATExTessellation"},
     .entities = 2},
    {.name = "TessellationFirstWithoutTessellationReadsTheBrep",
     .env = {{"QL_SIM_3DXML_REPS", "brep:ok"}, {"QL_SIM_BREP", "empty"}},
     .words = {"TESS_OUTPUT"},
     .result = S_OK,
     .messages = {"There is no Product Representation on this Document",
                  "There is no Tessellated Representation on this Document\n",
                  "Boundary Representation geometry is hidden", "Import() return status is S_OK"},
     .reads = {"reader.QLXCATExBRep annotations=0"},
     .entities = 1},
    {.name = "ProductStructure",
     .env = {{"QL_SIM_3DXML_REPS", "product:ok,brep:ok"}, {"QL_SIM_PRODUCTS", "3"}},
     .result = S_OK,
     .messages = {"Import() return status is S_OK"},
     .reads = {"reader.QLXCATExProduct3DShapes brep_first=1 tess_first=0 pmi=0 sag=-1.000000",
               "reader.QLXCATExProduct shapes_read=1", "reader.QLXCATExProduct shapes_read=1",
               "reader.QLXCATExProduct shapes_read=1"},
     .entities = 5, .closes = true},
    {.name = "ProductStructureWithFailedShapesAndAnnotations",
     .env = {{"QL_SIM_3DXML_REPS", "product:ok,annotation:ok"},
             {"QL_SIM_PRODUCTS", "1"},
             {"QL_SIM_CAA_FAIL", "reader.Product3DShapes"}},
     .words = {"read_pmi", "sag", "0.05"},
     .result = S_OK,
     .messages = {"Import() return status is S_OK"},
     .reads = {"reader.QLXCATExProduct3DShapes brep_first=1 tess_first=0 pmi=1 sag=0.050000",
               "reader.QLXCATExProduct shapes_read=0", "reader.QLXCATExAnnotations"},
     .entities = 4, .closes = true},
    {.name = "AFailedProductListIsTheResult",
     .env = {{"QL_SIM_3DXML_REPS", "product:ok,brep:ok"}, {"QL_SIM_CAA_FAIL", "3dxml.GetProducts"}},
     .result = E_FAIL,
     .messages = {"Import() return status is E_FAIL"},
     .reads = {},
     .entities = 1, .closes = true},
    {.name = "AProductStructureThatAnswersSFalseIsNotUsed",
     .env = {{"QL_SIM_3DXML_REPS", "product:false"}},
     .result = S_FALSE,
     .messages = {"There is no Product Representation on this Document",
                  "There is no Boundary Representation on this Document",
                  "There is no Tessellated Representation on this Document", "Import() return status is S_FALSE"},
     .reads = {},
     .entities = 1},
    {.name = "AnnotationsWithTheBrep",
     .env = {{"QL_SIM_3DXML_REPS", "brep:ok,annotation:ok"}, {"QL_SIM_ANNOTATIONS", "2"}},
     .words = {"read_pmi"},
     .result = S_OK,
     .messages = {"There is no Product Representation on this Document", "Import() return status is S_OK"},
     .reads = {"reader.QLXCATExBRep annotations=1", "reader.QLXCATExAnnotations"},
     .entities = 6},
    {.name = "AFailedAnnotationCountIsTheResultUntilARepresentationComes",
     .env = {{"QL_SIM_CAA_FAIL", "3dxml.GetAnnotationCount"}, {"QL_SIM_3DXML_REPS", "annotation:ok"}},
     .words = {"read_pmi"},
     .result = S_OK,
     .messages = {"There is no Product Representation on this Document",
                  "There is no Boundary Representation on this Document",
                  "There is no Tessellated Representation on this Document", "Import() return status is S_OK"},
     .reads = {"reader.QLXCATExAnnotations"},
     .entities = 3},
    {.name = "AnnotationsAskedButMissing",
     .env = {{"QL_SIM_3DXML_REPS", "brep:ok"}, {"QL_SIM_READER_FLAGS", "pmi"}},
     .result = S_OK,
     .messages = {"There is no Product Representation on this Document",
                  "There is no Tessellated Annotation Representation on this Document",
                  "Import() return status is S_OK"},
     .reads = {"reader.QLXCATExBRep annotations=0"},
     .entities = 4},
};

// The parameter type needs no setup of its own; all state comes from the fixture built inside the
// test.
class ImportRoads : public testing::TestWithParam<import_case> {};

// Each case is run end to end: initialize, open, import, check the log and the reader calls, then
// save and count entities.
TEST_P(ImportRoads, ReadWhatTheDocumentOffers) {
  const import_case& c = GetParam();
  // The case's words are appended after the five default words, so f.words[2] and f.words[4] stay
  // the input and output paths.
  fixture f(c.env, c.words);
  ASSERT_EQ(f.doc->Initialize(), S_OK);
  CATIExchangeInputDocument_var input = new_3dxml_document();
  ASSERT_TRUE(input);
  // Import on a document that was never opened gives no representation, as
  // ADocumentThatIsNotOpenGivesNoRepresentation shows, so each case opens its input first.
  input->Open(f.words[2]);
  EXPECT_EQ(f.doc->Import(input), c.result);
  EXPECT_EQ(reader_lines(*f.log), cat({with_input(head, f.words[2]), c.messages}));
  lines reads;
  // Only the reader's extraction calls share this prefix; their order is part of the expectation,
  // for example BRep before Tessellation in the fallback case.
  for (const std::string& l : f.calls("reader.QLXCATEx")) reads.push_back(l);
  EXPECT_EQ(reads, c.reads);
  // The product road closes the document itself.
  EXPECT_EQ(f.calls("3dxml.Close").size(), c.closes ? 1u : 0u);
  // Save must also succeed when Import failed or the product road closed the input, because the
  // design always exists.
  ASSERT_EQ(f.doc->Save(f.words[4]), S_OK);
  const lines jt = lines_of(read_file(f.words[4]).value_or(""));
  // The saved file has three lines, the third giving the entity count; ProductStructure, with
  // three products and a brep, expects 5.
  ASSERT_EQ(jt.size(), 3u);
  EXPECT_EQ(jt[2], "entities " + std::to_string(c.entities));
}

// The case's name becomes the test name, so names must be unique and usable as test identifiers.
INSTANTIATE_TEST_SUITE_P(QLXJtOutputDoc, ImportRoads, testing::ValuesIn(import_cases),
                         [](const testing::TestParamInfo<import_case>& i) { return std::string(i.param.name); });

// Three reader flags and a sag of 0.05 give fifteen SetOption calls in a fixed order.
// Convert_axis_system is set twice: once among the fixed options and again after
// Chordal_For_Tess=0.05.
TEST(QLXJtOutputDoc, ImportSetsTheReadingOptionsInOrder) {
  fixture f(env_list{{"QL_SIM_READER_FLAGS", "new_captures,infinite_bodies,coorsys"}}, {"sag", "0.05"});
  ASSERT_EQ(f.doc->Initialize(), S_OK);
  CATIExchangeInputDocument_var input = new_3dxml_document();
  // The input is not opened here and the result is not checked; the options are set either way.
  f.doc->Import(input);
  EXPECT_EQ(f.calls("3dxml.SetOption"),
            (lines{"3dxml.SetOption BodyStructure=True",
                   "3dxml.SetOption ExposeBodyStructureAsAnnotationGroupAssociatedBodies=True",
                   "3dxml.SetOption ZEMA_GETNODEGEOMETRY_INSTANCE_UID=True",
                   "3dxml.SetOption VisibilityWithoutInheritance=True",
                   "3dxml.SetOption FTA_Process_Parallel_To_Screen=True", "3dxml.SetOption Coordsys_in_tess_mode=True",
                   "3dxml.SetOption ExportHiddenBodiesMode=True", "3dxml.SetOption ExportProductAttributes=yes",
                   "3dxml.SetOption Convert_axis_system=True", "3dxml.SetOption ZEMA_EXPORT_INFINITE_PLANE=TRUE",
                   "3dxml.SetOption ZEMA_EXPORT_INFINITE_BODY=TRUE", "3dxml.SetOption ZEMA_Export_UserParameters=True",
                   "3dxml.SetOption ZEMA_EXPORT_READ_ONLY_PARAM=TRUE", "3dxml.SetOption Chordal_For_Tess=0.05",
                   "3dxml.SetOption Convert_axis_system=True"}));
}

// Without flags or a sag value, nine options remain, against fifteen in the test above; index 5
// shows the infinite plane set to FALSE when the infinite_bodies flag is absent.
TEST(QLXJtOutputDoc, ImportWithoutSagOrFlagsSetsTheFixedOptions) {
  fixture f(env_list{}, {"sag"});  // "sag" standing last has no value: ignored
  ASSERT_EQ(f.doc->Initialize(), S_OK);
  f.doc->Import(new_3dxml_document());
  const lines set = f.calls("3dxml.SetOption");
  ASSERT_EQ(set.size(), 9u);
  EXPECT_EQ(set[0], "3dxml.SetOption FTA_Process_Parallel_To_Screen=True");
  EXPECT_EQ(set[5], "3dxml.SetOption ZEMA_EXPORT_INFINITE_PLANE=FALSE");
  EXPECT_EQ(set[8], "3dxml.SetOption ZEMA_EXPORT_READ_ONLY_PARAM=TRUE");
}

// Two runs are made: one where Open is never called, and one where Open is called but the sim
// makes it fail.
TEST(QLXJtOutputDoc, ADocumentThatIsNotOpenGivesNoRepresentation) {
  for (const bool fails : {false, true}) {
    env_list env{{"QL_SIM_3DXML_REPS", "product:ok,brep:ok,tess:ok"}};
    if (fails) env.emplace_back("QL_SIM_CAA_FAIL", "3dxml.Open");
    fixture f(env);
    ASSERT_EQ(f.doc->Initialize(), S_OK);
    CATIExchangeInputDocument_var input = new_3dxml_document();
    if (fails) {
      EXPECT_LT(input->Open(f.words[2]), 0);  // a failed open: not open either
    }
    // The flag is streamed into the message so a failure shows which run broke.
    EXPECT_EQ(f.doc->Import(input), E_FAIL) << fails;
    // Not even the product reader is reached, although the sim offers product, brep and
    // tessellation.
    EXPECT_TRUE(f.calls("reader.QLXCATEx").empty()) << fails;
  }
}

// Option words must match whole words among those the program did not take as paths, so names like
// "Sagittal.3dxml" or "read_tess.3dxml" switch nothing on. In the second list, "confirm 3" is a
// keyword with its value.
TEST(QLXJtOutputDoc, ImportReadsOptionWordsOnlyNotThePaths) {
  // Bare file names that begin with option words, by keyword and by position.
  const lines word_lists[] = {
      {"caaexport", "Sagittal.3dxml", "read_tess_demo.jt"},
      {"caaexport", "-i", "READ_PMI_sag.3dxml", "-o", "tess_output.jt", "confirm", "3"},
      {"caaexport", "read_tess.3dxml", "-o", "sag.jt"},
  };
  for (const lines& words : word_lists) {
    fixture f(env_list{{"QL_SIM_3DXML_REPS", "brep:ok,tess:ok,annotation:ok"}});
    // Replaces the fixture's default words, so these lists alone reach the document.
    f.use_words(words);
    ASSERT_EQ(f.doc->Initialize(), S_OK) << words[1];
    CATIExchangeInputDocument_var input = new_3dxml_document();
    // The opened name differs from the words; only the option reading is under test here.
    input->Open("model.3dxml");
    EXPECT_EQ(f.doc->Import(input), S_OK) << words[1];
    // No sag was read, so the chordal option is never set.
    for (const std::string& set : f.calls("3dxml.SetOption")) EXPECT_EQ(set.find("Chordal_For_Tess"), std::string::npos);
    // Boundary representation first, no annotations.
    EXPECT_EQ(f.calls("reader.QLXCATEx"), lines{"reader.QLXCATExBRep annotations=0"}) << words[1];
  }
}

// Under the negative_ids flag, the brep's geometry counts as empty. Annotations are still read
// once, with detail id -1, and no detail annotations are added.
TEST(QLXJtOutputDoc, ANegativeEntityIdAddsNoAnnotationDetail) {
  fixture f(env_list{{"QL_SIM_3DXML_REPS", "brep:ok,annotation:ok"}, {"QL_SIM_READER_FLAGS", "negative_ids"}},
            {"read_pmi"});
  ASSERT_EQ(f.doc->Initialize(), S_OK);
  CATIExchangeInputDocument_var input = new_3dxml_document();
  input->Open(f.words[2]);
  // The brep's entities are not seen through the id: its geometry counts as empty, the
  // tessellation is asked for in vain, and the brep that came back is the result.
  EXPECT_EQ(f.doc->Import(input), S_OK);
  const lines got = reader_lines(*f.log);
  EXPECT_NE(std::find(got.begin(), got.end(), "Boundary Representation geometry is empty"), got.end());
  EXPECT_EQ(f.calls("reader.setCurrentAnnDetailId"), lines{"reader.setCurrentAnnDetailId -1"});
  EXPECT_EQ(f.calls("reader.QLXCATExAnnotations"), lines{"reader.QLXCATExAnnotations"});
  EXPECT_TRUE(f.calls("reader.addDetailNewAnnotations").empty());
}

// Reserved returns S_OK and reaches nothing in the CAA layer, so caa.calls stays empty; Initialize
// is not even needed for it.
TEST(QLXJtOutputDoc, TheThirdOperationDoesNothing) {
  fixture f;
  void* got = nullptr;
  // The interface object comes back holding a reference, which the test gives back after the call.
  ASSERT_EQ(f.doc->QueryInterface(IID_CATIExchangeOutputDocument, &got), S_OK);
  CATIExchangeOutputDocument* tie = caa_interface_cast<CATIExchangeOutputDocument>(got);
  EXPECT_EQ(tie->Reserved(), S_OK);
  tie->Release();
  EXPECT_TRUE(lines_of(read_file(f.dir.file("caa.calls")).value_or("")).empty());
}

// The record's layout is pinned: 24 bytes in all, sag at offset 8 and name at offset 16. A default
// record reads brep first with sag -1, which matches "sag=-1.000000" in the ProductStructure case.
TEST(QLXJtOutputDoc, ArgumIsARecordOf24Bytes) {
  // Offsets and size depend on pointer width, so other platforms skip the test.
  if (sizeof(void*) != 8) GTEST_SKIP() << "the record's size is given for 64-bit platforms";
  EXPECT_EQ(sizeof(argum), 24u);
  argum a;
  const auto* base = reinterpret_cast<const unsigned char*>(&a);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&a.sag) - base, 8);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&a.name) - base, 16);
  EXPECT_EQ(a.brep_first, 1);
  EXPECT_EQ(a.sag, -1.0f);
}

// With a null handle, the three document lines are skipped; QL_DEBUG_TIME adds the begin and end
// stamps around the result line.
TEST(QLXJtOutputDoc, ImportOfANullHandleWritesOnlyItsResult) {
  fixture f(env_list{{"QL_DEBUG_TIME", "1"}});
  ASSERT_EQ(f.doc->Initialize(), S_OK);
  EXPECT_EQ(f.doc->Import(CATIExchangeInputDocument_var()), E_FAIL);
  const lines got = reader_lines(*f.log);
  ASSERT_EQ(got.size(), 3u);
  // rfind with position 0 is a prefix test, since the stamps carry a changing time.
  EXPECT_EQ(got[0].rfind("TimeStamp: Read of ZEMA Data begins at ", 0), 0u);
  EXPECT_EQ(got[1].rfind("TimeStamp: Read of ZEMA Data ends at ", 0), 0u);
  EXPECT_EQ(got[2], "Import() return status is E_FAIL");
}

// When the sim fails GetPath and GetDescription, all three head lines, the URL line included,
// report "not available", and Import still returns S_OK.
TEST(QLXJtOutputDoc, ImportSaysWhatTheDocumentDoesNotTell) {
  fixture f(env_list{{"QL_SIM_CAA_FAIL", "3dxml.GetPath,3dxml.GetDescription"}});
  ASSERT_EQ(f.doc->Initialize(), S_OK);
  CATIExchangeInputDocument_var input = new_3dxml_document();
  input->Open(f.words[2]);
  EXPECT_EQ(f.doc->Import(input), S_OK);
  const lines got = reader_lines(*f.log);
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(lines(got.begin(), got.begin() + 3),
            (lines{"Document Description is not available", "Document Path is not available",
                   "Document URL is not available"}));
}

// Without Initialize, every operation that needs the reader returns E_FAIL and writes nothing to
// the log. CloseProgressFile still returns S_OK.
TEST(QLXJtOutputDoc, WithoutInitializeEveryOperationFailsQuietly) {
  fixture f;
  CATListValCATUnicodeString names, values;
  EXPECT_EQ(f.doc->SetConversionOptions(names, values), E_FAIL);
  EXPECT_EQ(f.doc->Import(new_3dxml_document()), E_FAIL);
  EXPECT_EQ(f.doc->Save(f.words[4]), E_FAIL);
  EXPECT_EQ(f.doc->CloseProgressFile(), S_OK);
  EXPECT_TRUE(f.log->lines.empty());
}

// Initialize writes the export header with the input and output words, then names the design after
// the input. A keyword in capitals such as "-I" is accepted. "x/dir/model.3dxml" gives "model",
// while "a.3dxml" keeps its whole word. When no input is found, the design name is empty and the
// header shows two spaces. A trailing "-o" without a value is ignored.
TEST(QLXJtOutputDoc, InitializeTakesTheWordsAndNamesTheDesign) {
  const struct {
    lines words;
    std::string progress;  ///< the program's progress file; empty: a new one
    std::string design;
    std::string header;
  } cases[] = {
      {{"caaexport", "-I", "C:\\data\\part_a.rev.3dxml", "-o", "out.jt"}, "",
       port::path_sep == '\\' ? "part_a.rev" : "C:\\data\\part_a.rev.3dxml",
       "reader.writeProgressExportHeader JT C:\\data\\part_a.rev.3dxml out.jt"},
      {{"caaexport", "a.3dxml", "b.jt"}, "", "a.3dxml", "reader.writeProgressExportHeader JT a.3dxml b.jt"},
      {{"caaexport", "-o", "b.jt", "a.3dxml"}, "", "", "reader.writeProgressExportHeader JT  b.jt"},
      // The program's progress file, whatever a word says.
      {{"caaexport", "x/dir/model.3dxml", "out.jt", "progress_file", "{dir}p.log"}, "{dir}q.log", "model",
       "reader.writeProgressExportHeader JT x/dir/model.3dxml out.jt"},
      {{"caaexport", "a.3dxml", "b.jt", "-o"}, "", "a.3dxml", "reader.writeProgressExportHeader JT a.3dxml b.jt"},
  };
  for (const auto& c : cases) {
    fixture f;
    lines words = c.words;
    for (std::string& w : words)
      if (w.rfind("{dir}", 0) == 0) w = f.dir.file(w.substr(5));
    f.use_words(words);
    // A progress file set by the program wins over any "progress_file" word, so q.log is used and
    // p.log is never created.
    if (!c.progress.empty()) f.doc->SetProgressFile(f.dir.file(c.progress.substr(5)));
    ASSERT_EQ(f.doc->Initialize(), S_OK) << words[1];
    EXPECT_EQ(f.calls("reader.writeProgressExportHeader"), lines{c.header}) << words[1];
    EXPECT_EQ(f.calls("reader.createDesign"), lines{"reader.createDesign " + c.design}) << words[1];
    // The library creates a new progress file only when the program gave none.
    EXPECT_EQ(f.calls("reader.NewProgressFile").size(), c.progress.empty() ? 1u : 0u) << words[1];
    if (!c.progress.empty()) {
      EXPECT_EQ(f.calls("reader.setProgressFileName"), lines{"reader.setProgressFileName " + f.dir.file("q.log")});
      EXPECT_FALSE(port::path_exists(f.dir.file("p.log")));
    }
    // The title and version are fixed and the same in every case.
    EXPECT_EQ(f.calls("reader.setDesignTitleAndVersion"),
              lines{"reader.setDesignTitleAndVersion 3DIRU ve VE 27.0.002"});
  }
}

// Neither a keyword nor a value nor an input path beginning with "progress_file" may choose the
// progress file, whatever its case. Each case must end with the library's own file and leave the
// named files untouched.
TEST(QLXJtOutputDoc, NoWordChoosesTheProgressFile) {
  // The words by which the document once took its progress file: a keyword in any case,
  // a keyword's value and a path that begin with "progress_file".
  const struct {
    const char* name;
    lines words;
    std::vector<bool> values;  ///< the words the program took as paths or values
    std::string header;
  } cases[] = {
      {"KeywordInCapitals", {"caaexport", "{in}", "{out}", "PROGRESS_FILE", "{in}"}, {false, true, true},
       "reader.writeProgressExportHeader JT {in} {out}"},
      {"AConfirmValue", {"caaexport", "{in}", "{out}", "confirm", "Progress_File_x", "{in}"},
       {false, true, true, false, true}, "reader.writeProgressExportHeader JT {in} {out}"},
      {"AnInputByItsPosition", {"caaexport", "{dir}progress_file_a.3dxml", "{out}"}, {false, true, true},
       "reader.writeProgressExportHeader JT {dir}progress_file_a.3dxml {out}"},
      {"AnInputAfterItsKeyword", {"caaexport", "-i", "{dir}progress_file_a.3dxml", "-o", "{out}"},
       {false, false, true, false, true}, "reader.writeProgressExportHeader JT {dir}progress_file_a.3dxml {out}"},
  };
  for (const auto& c : cases) {
    fixture f;
    // Replaces the first occurrence of each placeholder; "{dir}" becomes the scratch folder, so
    // "{dir}progress_file_a.3dxml" names a file inside it.
    auto expand = [&f](std::string w) {
      for (const auto& [from, to] : {std::pair<std::string, std::string>{"{in}", f.dir.file("model.3dxml")},
                                     {"{out}", f.dir.file("model.jt")}, {"{dir}", f.dir.file("")}})
        if (auto at = w.find(from); at != std::string::npos) w.replace(at, from.size(), to);
      return w;
    };
    lines words;
    for (const std::string& w : c.words) words.push_back(expand(w));
    // The input sits after "-i" when words[1] is that keyword, otherwise at words[1]; its bytes
    // are checked after Save.
    testing_support::write_file(words[1].rfind("-i", 0) == 0 ? words[2] : words[1], "input bytes\n");
    // Flags mark the words the program took as paths or values; "confirm" is false while its value
    // "Progress_File_x" is true.
    f.use_words(words, c.values);
    ASSERT_EQ(f.doc->Initialize(), S_OK) << c.name;
    EXPECT_EQ(f.calls("reader.writeProgressExportHeader"), lines{expand(c.header)}) << c.name;
    // The library names a progress file of its own, which joins the run's files.
    const lines named = f.calls("reader.setProgressFileName ");
    ASSERT_EQ(named.size(), 1u) << c.name;
    // The library's name for the progress file starts with qlx_progress_, not with any of the
    // words.
    EXPECT_NE(named[0].find("qlx_progress_"), std::string::npos) << c.name;
    // Initialize registers the library's progress file as the run's only entry, under this role.
    ASSERT_EQ(g_run_files.entries().size(), 1u);
    EXPECT_EQ(g_run_files.entries()[0].role, "document progress file");
    EXPECT_EQ(f.doc->Save(f.dir.file("model.jt")), S_OK) << c.name;
    // A progress file written over a path word would change these bytes, so both input-like words
    // are checked.
    for (const std::string& w : words) {
      if (w.find("model.3dxml") != std::string::npos || w.find("progress_file_a") != std::string::npos) {
        EXPECT_EQ(read_file(w), "input bytes\n") << c.name;
      }
    }
    // The saved JT starts with the sim's marker line.
    EXPECT_EQ(lines_of(read_file(f.dir.file("model.jt")).value_or("")).at(0), "QL_SIM_JT") << c.name;
  }
}

// The predicted library name is the scratch folder, because TEMP points there, plus qlx_progress_,
// the process id and ".log". Registering that path as an input file makes Initialize refuse it.
TEST(QLXJtOutputDoc, ALibraryProgressFileThatIsAFileOfTheRunIsNotUsed) {
  fixture f;
  const std::string progress =
      f.dir.file("") + "qlx_progress_" + std::to_string(port::process_id()) + ".log";  // what the library names
  testing_support::write_file(progress, "input bytes\n");
  g_run_files.enter("input file", progress);
  EXPECT_LT(f.doc->Initialize(), 0);
  // The refusal is logged and then reported as a NewProgressFile failure; the reader is never told
  // the file name.
  EXPECT_EQ(f.log->lines, (lines{"<E>   Document Progress File is the Input File : " + progress,
                                 "<E> Error In Output Document Initialize (NewProgressFile)!"}));
  EXPECT_TRUE(f.calls("reader.setProgressFileName").empty());
  // Closing after the refusal succeeds and leaves the registered file's bytes as they were.
  EXPECT_EQ(f.doc->CloseProgressFile(), S_OK);
  EXPECT_EQ(read_file(progress), "input bytes\n");
}

TEST(QLXJtOutputDoc, InitializeFailures) {
  {
    // A failed NewProgressFile leaves the document uninitialized, so a later Import fails as well.
    fixture f(env_list{{"QL_SIM_CAA_FAIL", "reader.NewProgressFile"}});
    EXPECT_LT(f.doc->Initialize(), 0);
    EXPECT_EQ(f.log->lines, lines{"<E> Error In Output Document Initialize (NewProgressFile)!"});
    EXPECT_EQ(f.doc->Import(new_3dxml_document()), E_FAIL);
  }
  {
    fixture f(env_list{{"QL_SIM_CAA_FAIL", "reader.Initialize"}});
    // Debug level 1 adds the "Initialising" line before the error, and Save afterwards fails.
    f.doc->SetDebugLevel(1);
    EXPECT_EQ(f.doc->Initialize(), E_FAIL);
    EXPECT_EQ(f.log->lines, (lines{"<I> Initialising QLXJtOutputDoc",
                                   "<E> Error In Output Document Initialize (GcoDoc->Initialize)!"}));
    EXPECT_EQ(f.doc->Save(f.words[4]), E_FAIL);
  }
  {
    // The GCO document fails after it opened its progress file: the document holds the
    // stream, and closing it removes the file.
    fixture f(env_list{{"QL_SIM_CAA_FAIL", "reader.InitializeAfterOpen"}});
    // The document still holds the opened stream here, so the file exists until CloseProgressFile
    // removes it.
    EXPECT_EQ(f.doc->Initialize(), E_FAIL);
    EXPECT_EQ(f.log->lines, lines{"<E> Error In Output Document Initialize (GcoDoc->Initialize)!"});
    const lines named = f.calls("reader.setProgressFileName ");
    ASSERT_EQ(named.size(), 1u);
    // The path is whatever follows the prefix in the recorded call.
    const std::string progress = named[0].substr(std::string("reader.setProgressFileName ").size());
    EXPECT_TRUE(port::path_exists(progress));
    EXPECT_EQ(f.doc->CloseProgressFile(), S_OK);
    EXPECT_FALSE(port::path_exists(progress));
  }
}

// Each pair is logged with a 1-based index; a name without a value is logged with an empty value,
// as the second line, which ends in a space, shows.
TEST(QLXJtOutputDoc, SetConversionOptionsLogsEachPair) {
  fixture f(env_list{{"QL_SIM_READER_FLAGS", "pmi"}});
  ASSERT_EQ(f.doc->Initialize(), S_OK);
  CATListValCATUnicodeString names, values;
  names.Append("a");
  names.Append("b");
  values.Append("1");  // one value short: the second pair gets an empty value
  EXPECT_EQ(f.doc->SetConversionOptions(names, values), S_OK);
  EXPECT_EQ(reader_lines(*f.log), (lines{" SetConversionOptions - iOptionNames[1] a iOptionValues[1] 1",
                                         " SetConversionOptions - iOptionNames[2] b iOptionValues[2] "}));
}

// Save writes out + ".lxf" first, then converts it into out and removes the ".lxf". The keep_lxf
// flag keeps it, even after a partial write. Any failure leaves no JT. A long-path prefix is
// dropped, so doSave always sees the plain path.
TEST(QLXJtOutputDoc, SaveWritesTheLxfThenTheJtAndKeepsTheProgressFile) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, std::string>> env;
    bool long_prefix;
    HRESULT result;
    bool jt, lxf_left;
  } cases[] = {
      {"Plain", {}, false, S_OK, true, false},
      {"LongPathPrefix", {}, true, S_OK, true, false},
      {"KeepLxf", {{"QL_SIM_READER_FLAGS", "keep_lxf"}}, false, S_OK, true, true},
      {"FailedSaveLeavesNoConversion", {{"QL_SIM_CAA_FAIL", "reader.doSave"}}, false, E_FAIL, false, false},
      {"FailedConversion", {{"QL_SIM_CAA_FAIL", "reader.doConvert"}}, false, E_FAIL, false, false},
      // Failures after part of a file was written leave neither file behind.
      {"SaveFailsAfterAPartialWrite", {{"QL_SIM_CAA_FAIL", "reader.doSavePartial"}}, false, E_FAIL, false, false},
      {"PartialLxfKeptForDebugging",
       {{"QL_SIM_CAA_FAIL", "reader.doSavePartial"}, {"QL_SIM_READER_FLAGS", "keep_lxf"}}, false, E_FAIL, false, true},
      {"ConversionFailsAfterAPartialWrite", {{"QL_SIM_CAA_FAIL", "reader.doConvertPartial"}}, false, E_FAIL, false,
       false},
  };
  for (const auto& c : cases) {
    fixture f(c.env);
    // The program's own progress file is set before Initialize, so the library makes none.
    f.doc->SetProgressFile(f.dir.file("p.log"));
    ASSERT_EQ(f.doc->Initialize(), S_OK) << c.name;
    const std::string out = f.words[4];
    EXPECT_EQ(f.doc->Save(c.long_prefix ? "\\\\?\\" + out : out), c.result) << c.name;
    EXPECT_EQ(f.calls("reader.doSave"), lines{"reader.doSave " + out + ".lxf"}) << c.name;
    EXPECT_EQ(port::path_exists(out), c.jt) << c.name;
    EXPECT_EQ(port::path_exists(out + ".lxf"), c.lxf_left) << c.name;
    EXPECT_EQ(f.doc->CloseProgressFile(), S_OK);
    EXPECT_TRUE(port::path_exists(f.dir.file("p.log"))) << c.name;  // Save closed it; the file stays
  }
}

// QL_SIM_PART_NAME makes the reader's part naming return another final name. Save refuses when
// that name, or its ".lxf" companion, is a registered run file. "p.jt" gives "p.jt.lxf", the
// progress file, and "linked.jt.lxf" is a hard link to the run log, caught though its name
// differs. A refusal comes before doSave, and the original output path is never written.
TEST(QLXJtOutputDoc, SaveWritesWhereThePartNamingSaysButNeverOverTheRunsFiles) {
  const struct {
    const char* name;
    const char* part_name;  ///< a file of the scratch folder
    HRESULT result;
    const char* refusal;  ///< the warning line's beginning; empty: none
  } cases[] = {
      {"Renamed", "renamed.jt", S_OK, ""},
      {"RenamedToTheInput", "model.3dxml", E_FAIL, "<W>   Output File is the Input File : "},
      {"RenamedToTheProgressFile", "p.jt.lxf", E_FAIL, "<W>   Output File is the Progress File : "},
      {"LxfOnTheProgressFile", "p.jt", E_FAIL, "<W>   LXF File is the Progress File : "},
      {"LxfOnTheRunLog", "linked.jt", E_FAIL, "<W>   LXF File is the Log File : "},
  };
  for (const auto& c : cases) {
    fixture f;
    const std::string final_name = f.dir.file(c.part_name);
    const scoped_env naming("QL_SIM_PART_NAME", final_name);
    // The four paths form the run's files that Save compares against.
    run_files files;
    files.input = f.words[2];
    files.output = f.words[4];
    files.progress = f.dir.file("p.jt.lxf");
    files.run_log = f.dir.file("model.err");
    testing_support::write_file(files.input, "input bytes\n");
    testing_support::write_file(files.run_log, "log\n");
    // A link to the run log where the library's ".lxf" file is to go.
    std::filesystem::create_hard_link(files.run_log, f.dir.file("linked.jt.lxf"));
    // Registers the four paths as the run's files before Initialize reads the registry.
    enter_run_files(files);
    f.doc->SetProgressFile(files.progress);
    ASSERT_EQ(f.doc->Initialize(), S_OK) << c.name;
    EXPECT_EQ(f.doc->Save(f.words[4]), c.result) << c.name;
    // Part naming always receives the path given to Save, whatever final name it returns.
    EXPECT_EQ(f.calls("reader.part_naming"), lines{"reader.part_naming " + f.words[4]}) << c.name;
    EXPECT_FALSE(port::path_exists(f.words[4])) << c.name;
    EXPECT_EQ(read_file(files.input), "input bytes\n") << c.name;
    EXPECT_EQ(read_file(files.run_log), "log\n") << c.name;
    if (c.result == S_OK) {
      EXPECT_FALSE(port::path_exists(final_name + ".lxf")) << c.name;
      EXPECT_EQ(lines_of(read_file(final_name).value_or("")).at(0), "QL_SIM_JT") << c.name;
    } else {
      EXPECT_TRUE(f.calls("reader.doSave").empty()) << c.name;
      ASSERT_FALSE(f.log->lines.empty()) << c.name;
      EXPECT_EQ(f.log->lines.back().rfind(c.refusal, 0), 0u) << f.log->lines.back();
      // A refused Save leaves the progress file in place.
      EXPECT_TRUE(port::path_exists(files.progress)) << c.name;
    }
  }
}

// A progress file named by the library is deleted on close, unlike one set with SetProgressFile.
TEST(QLXJtOutputDoc, CloseProgressFileDeletesTheFile) {
  fixture f;
  ASSERT_EQ(f.doc->Initialize(), S_OK);
  const lines named = f.calls("reader.setProgressFileName ");
  ASSERT_EQ(named.size(), 1u);
  const std::string progress = named[0].substr(std::string("reader.setProgressFileName ").size());
  EXPECT_TRUE(port::path_exists(progress));
  EXPECT_EQ(f.doc->CloseProgressFile(), S_OK);
  EXPECT_FALSE(port::path_exists(progress));
}

// Each new log starts at one reference. SetLogError adds one to the new log and releases the old
// one, nullptr releases without taking another, and releasing the document gives its reference
// back.
TEST(QLXJtOutputDoc, HoldsOneReferenceOnItsLogAndReleasesIt) {
  auto* first = new memory_log;
  auto* second = new memory_log;
  auto* doc = new QLXJtOutputDoc;
  doc->SetLogError(first);
  EXPECT_EQ(first->reference_count(), 2u);
  doc->SetLogError(second);
  EXPECT_EQ(first->reference_count(), 1u);
  EXPECT_EQ(second->reference_count(), 2u);
  doc->SetLogError(nullptr);
  EXPECT_EQ(second->reference_count(), 1u);
  doc->SetLogError(second);
  doc->Release();
  EXPECT_EQ(second->reference_count(), 1u);
  first->Release();
  second->Release();
}

// The dictionary answers for the class and its base. QueryInterface returns an interface object
// whose calls reach the document even after the caller's own reference on the document is
// released.
TEST(QLXJtOutputDoc, TheDictionaryGivesItsInterfaceObject) {
  auto* doc = new QLXJtOutputDoc;
  EXPECT_STREQ(doc->IsA(), "QLXJtOutputDoc");
  EXPECT_EQ(doc->IsAKindOf("CATBaseUnknown"), 1);
  void* got = nullptr;
  ASSERT_EQ(doc->QueryInterface(IID_CATIExchangeOutputDocument, &got), S_OK);
  CATIExchangeOutputDocument* tie = caa_interface_cast<CATIExchangeOutputDocument>(got);
  doc->Release();  // the interface object keeps the document
  EXPECT_EQ(tie->CloseProgressFile(), S_OK);
  EXPECT_EQ(tie->Import(CATIExchangeInputDocument_var()), E_FAIL);
  // The interface object's meta object is named after the interface, not the class.
  EXPECT_STREQ(TIECATIExchangeOutputDocumentQLXJtOutputDoc::MetaObject()->name, "CATIExchangeOutputDocument");
  tie->Release();
}

}  // namespace

// The streaming read against the model read: for the seed files, the files of the
// polygon pass below and mutants of all of them, both reads give the same result, the
// same units, the same first-entity attribute list and the same progress and console
// lines in the same order, with debug on and off. Each file is read twice in a row, so
// that the process-wide flags of the polygon pass must also be left the same.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gco/attributes.h"
#include "gco/polys_to_tris.h"
#include "gco/writer/seed_files.h"
#include "gco_test_util.h"
#include "pass_test_util.h"

namespace {

using namespace gco_test;

/// What a caller of either read sees.
struct read_view {
  std::vector<int32_t> results;
  std::vector<std::uint64_t> units;             ///< the bits of the value (a NaN included)
  std::vector<std::string> first_attributes;  ///< per read: "id/letter/name/count;..."
  std::string progress;
  std::string console;
};

std::string describe(const attributes* list) {
  if (list == nullptr) return "none";
  std::string text;
  for (int32_t k = 0; k < list->count; ++k) {
    const attribute& e = list->entries[k];
    text += std::to_string(e.id) + "/" + e.value_type + "/" + e.name + "/" +
            std::to_string(e.value_count) + ";";
  }
  return text;
}

/// Console and progress lines of several reads in one capture, cut apart afterwards.
class session {
 public:
  session() { testing::internal::CaptureStdout(); }
  ~session() {
    if (!finished_) testing::internal::GetCapturedStdout();
  }
  /// Reads `bytes` twice in a row with the flags of the pass cleared first.
  read_view& read_twice(const std::string& bytes, bool streaming, bool debug) {
    views_.emplace_back();
    read_view& view = views_.back();
    reset_polys_to_tris_flags_for_tests();
    g_progress.debug = debug ? 1 : 0;
    for (int round = 0; round < 2; ++round) {
      g_gco_read_settings.units = -1;
      g_gco_read_settings.polys_to_tris = 1;
      if (streaming) {
        gco_first_entity first;
        view.results.push_back(stream_gco_memory(bytes.data(), bytes.size(), "file", &first));
        view.first_attributes.push_back(describe(first.attributes));
      } else {
        owned_model m;
        view.results.push_back(read_gco_memory(bytes.data(), bytes.size(), "file", m.get()));
        view.first_attributes.push_back(describe(m->count > 0 ? m->table[0].attributes : nullptr));
      }
      std::uint64_t bits = 0;
      std::memcpy(&bits, &g_gco_read_settings.units, sizeof bits);
      view.units.push_back(bits);
    }
    reset_polys_to_tris_flags_for_tests();
    g_progress.debug = 0;
    // The cut between two reads' lines.
    std::printf("%s", kCut);
    std::fflush(stdout);
    msg_text(channel::error, kCut);
    return view;
  }
  /// Ends the capture and hands each view its lines.
  std::vector<read_view>& finish() {
    finished_ = true;
    const std::string console = testing::internal::GetCapturedStdout();
    const std::string progress = capture_.text();
    std::size_t c = 0, p = 0;
    for (read_view& view : views_) {
      const std::size_t c_end = console.find(kCut, c), p_end = progress.find(kCut, p);
      view.console = console.substr(c, c_end - c);
      view.progress = progress.substr(p, p_end - p);
      c = c_end + std::strlen(kCut);
      p = p_end + std::strlen(kCut);
    }
    return views_;
  }

 private:
  static constexpr const char* kCut = "<<cut>>\n";
  progress_capture capture_;
  std::vector<read_view> views_;
  bool finished_ = false;
};

/// Compares the two reads of `bytes`; true when they agree.
bool reads_agree(const std::string& name, const std::string& bytes) {
  session s;
  for (bool debug : {false, true}) {
    s.read_twice(bytes, false, debug);
    s.read_twice(bytes, true, debug);
  }
  const std::vector<read_view>& views = s.finish();
  bool same = true;
  for (std::size_t k = 0; k < views.size(); k += 2) {
    const read_view& model = views[k];
    const read_view& stream = views[k + 1];
    const std::string where = name + (k > 0 ? " (debug)" : "");
    EXPECT_EQ(stream.results, model.results) << where;
    EXPECT_EQ(stream.units, model.units) << where;
    EXPECT_EQ(stream.first_attributes, model.first_attributes) << where;
    EXPECT_EQ(stream.progress, model.progress) << where;
    EXPECT_EQ(stream.console, model.console) << where;
    same = same && stream.results == model.results && stream.units == model.units &&
           stream.first_attributes == model.first_attributes &&
           stream.progress == model.progress && stream.console == model.console;
  }
  return same;
}

// ---------------------------------------------------------------------------------------
// Files of the polygon pass: fsols of every kind, with the design entity (whose read-leg
// code decides whether the pass runs) before them, after them or absent.

const attr_def kEmpty{attribute_id_empty_marker, "QL_READ_EMPTY", 'i', nullptr, 1};
const attr_def kHidden{attribute_id_empty_marker, "QL_BREP_READ_HIDDEN", 'i', nullptr, 1};

const face_loops kPolygons = {{5, 0, 1, 2, 3, 4}, {3, 3, 4, 5}};
const face_loops kQuads = {{4, 0, 1, 2, 3}, {4, 1, 2, 3, 4}};
const face_loops kTriangles = {{3, 0, 1, 2}, {3, 2, 3, 4}};

enum class design_at { none, first, last };

/// Fsols of every kind (converted, marked without the conversion attribute, unmarked with
/// and without polygons), with a design entity of read-leg code `code` before them,
/// after them or absent; entity 0 may carry the hidden-data marker.
std::string pass_file(design_at design, int32_t code, bool marker_first, gco_encoding e) {
  std::vector<entity_def> defs = {
      {28, kPolygons, {kCgr, kConvert}},
      {28, kTriangles, {}},
      {28, kQuads, {}},
      {28, kPolygons, {kCgr, kOther}},
      {28, kPolygons, {kTexture, kConvert}},
      {28, kQuads, {kOther, kTexture, kConvert}},
      {28, kQuads, {}},
      {28, kPolygons, {kCgr, kConvert}},
  };
  if (marker_first) defs[0].attrs.insert(defs[0].attrs.begin(), kHidden);
  const entity_def design_def{13, {}, {kOther, leg_code(code)}};
  if (design == design_at::first) defs.insert(defs.begin(), design_def);
  if (design == design_at::last) defs.push_back(design_def);
  gco_model model;
  build(&model, defs);
  std::string bytes = gco_model_bytes(model, e);
  free_gco_model(&model);
  return bytes;
}

/// A file of one or two entities whose first carries `first_attrs`.
std::string marker_file(int32_t entities, const std::vector<attr_def>& first_attrs, gco_encoding e) {
  gco_model model;
  build(&model, {{0, {}, first_attrs}});
  if (entities == 2) build(&model, {{0, {}, {}}});
  std::string bytes = gco_model_bytes(model, e);
  free_gco_model(&model);
  return bytes;
}

std::vector<gco_named_file> corpus() {
  std::vector<gco_named_file> files = gco_seed_files();
  for (gco_encoding e : {gco_encoding::binary, gco_encoding::text}) {
    const std::string enc = gco_test::encoding_name(e);
    for (design_at d : {design_at::none, design_at::first, design_at::last}) {
      for (int32_t code : {1, 5}) {
        for (bool marker : {false, true}) {
          files.push_back({"pass_" + enc + "_design" + std::to_string(static_cast<int>(d)) + "_code" +
                               std::to_string(code) + (marker ? "_marker" : ""),
                           pass_file(d, code, marker, e)});
        }
      }
    }
    files.push_back({"one_entity_" + enc, marker_file(1, {}, e)});
    files.push_back({"one_empty_" + enc, marker_file(1, {kOther, kEmpty}, e)});
    files.push_back({"two_hidden_" + enc, marker_file(2, {kHidden, kEmpty}, e)});
    files.push_back({"two_plain_" + enc, marker_file(2, {}, e)});
  }
  // An attribute id that does not convert reads as 0, also in an entry after a bit map
  // (id 1) of an entity whose attributes the streaming read drops.
  files.push_back({"unconverted_id.txt",
                   "QLX GCO 1,2,1.0\n#0,0,0,1,0,0,109,121,121,110,1,0,1,0\n"
                   "#1,0,0,1,0,0,109,121,121,110,1,0,1,2,107,1,1,M,105,2,8,1,2,107,x,1,N,105,2,100,6\n"});
  return files;
}

TEST(StreamRead, AgreesWithTheModelReadOnEveryFile) {
  for (const gco_named_file& f : corpus()) reads_agree(f.name, f.bytes);
}

TEST(StreamRead, AgreesWithTheModelReadOnMutatedFiles) {
  std::mt19937 rng(1234);
  const unsigned char interesting[] = {0x00, 0xFF, 0x7F, 0x80, 0x23, '#', ',', ' ', '\n', '-', '9', 0x01, 28, 13};
  int disagreements = 0;
  for (const gco_named_file& f : corpus()) {
    if (f.bytes.size() <= 9) continue;
    for (int round = 0; round < 12 && disagreements < 5; ++round) {
      std::string bytes = f.bytes;
      const int edits = 1 + static_cast<int>(rng() % 3);
      for (int k = 0; k < edits && bytes.size() > 9; ++k) {
        const std::size_t at = 8 + rng() % (bytes.size() - 8);
        switch (rng() % 4) {
          case 0: bytes[at] = static_cast<char>(rng()); break;
          case 1: bytes[at] = static_cast<char>(interesting[rng() % sizeof interesting]); break;
          case 2: bytes.erase(at, 1 + rng() % 8); break;
          case 3: bytes.insert(at, std::string(1 + rng() % 4, static_cast<char>(interesting[rng() % sizeof interesting]))); break;
        }
      }
      if (!reads_agree(f.name + " mutant " + std::to_string(round), bytes)) ++disagreements;
    }
  }
}

TEST(StreamRead, ThePassMessagesDependOnADesignAfterTheFsols) {
  // The read-leg code 1 of a design entity that comes after the fsols stops the pass:
  // the streaming read has already passed the fsols when it learns so.
  const std::string bytes = pass_file(design_at::last, 1, true, gco_encoding::binary);
  session s;
  s.read_twice(bytes, true, false);
  s.read_twice(pass_file(design_at::last, 5, true, gco_encoding::binary), true, false);
  const std::vector<read_view>& views = s.finish();
  const read_view& view = views[0];
  const read_view& converted = views[1];
  EXPECT_NE(view.progress.find("Info: Read leg code: CatiaV4. Will not convert polygons to tris"), std::string::npos);
  EXPECT_EQ(view.progress.find("Converting to tris"), std::string::npos);
  // The conversion attribute of entity 0 stays, as no conversion ran.
  EXPECT_NE(view.first_attributes[0].find(std::to_string(attribute_id_triangulate)), std::string::npos);
  EXPECT_NE(converted.progress.find("Polygons found during read. Converting to tris"), std::string::npos);
  EXPECT_EQ(converted.first_attributes[0].find(std::to_string(attribute_id_triangulate)), std::string::npos);
}

TEST(StreamRead, KeepsOnlyTheFirstEntitysAttributes) {
  const std::string bytes = marker_file(2, {kHidden}, gco_encoding::text);
  gco_first_entity first;
  g_gco_read_settings.units = 0;
  EXPECT_EQ(stream_gco_memory(bytes.data(), bytes.size(), "file", &first), 2);
  EXPECT_EQ(g_gco_read_settings.units, 1.0);
  ASSERT_NE(first.attributes, nullptr);
  EXPECT_EQ(describe(first.attributes), "44444/i/QL_BREP_READ_HIDDEN/1;");
  // A second read replaces what the first kept.
  const std::string none = marker_file(1, {}, gco_encoding::binary);
  EXPECT_EQ(stream_gco_memory(none.data(), none.size(), "file", &first), 1);
  EXPECT_EQ(first.attributes, nullptr);
}

}  // namespace

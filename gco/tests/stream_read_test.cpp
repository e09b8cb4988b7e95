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
#include "gco/facet_solids.h"
#include "gco/gco_alloc.h"
#include "gco/polys_to_tris.h"
#include "gco/writer/seed_files.h"
#include "gco_test_util.h"

namespace {

using gco_test::owned_model;
using gco_test::progress_capture;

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

struct attr_def {
  int32_t id;
  const char* name;
  char letter;
  const char* text = nullptr;
  int32_t value = 0;
};
const attr_def kCgr{attribute_id_cgr_flag, "CGR_FLAG", 't', "CGR"};
const attr_def kTexture{attribute_id_texture_uv, "TEXTURE_UV", 't', "uv"};
const attr_def kConvert{attribute_id_triangulate, "TO_TRIS", 'i', nullptr, 1};
const attr_def kEmpty{attribute_id_empty_marker, "QL_READ_EMPTY", 'i', nullptr, 1};
const attr_def kHidden{attribute_id_empty_marker, "QL_BREP_READ_HIDDEN", 'i', nullptr, 1};
attr_def leg_code(int32_t code) { return {attribute_id_read_leg_code, "LEG", 'i', nullptr, code}; }

enum class fsol_kind { marked, marked_no_convert, texture, unmarked_quads, unmarked_tris };

void set_attributes(gco_entity* slot, const std::vector<attr_def>& defs) {
  std::vector<attribute_value_arg> values(defs.size());
  std::vector<attribute_arg> args(defs.size());
  for (std::size_t k = 0; k < defs.size(); ++k) {
    values[k].t = defs[k].text;
    values[k].i = defs[k].value;
    args[k].id = defs[k].id;
    args[k].category = 'k';
    args[k].name = defs[k].name;
    args[k].value_type = defs[k].letter;
    args[k].value_count = 1;
    args[k].value_args = &values[k];
  }
  if (!defs.empty()) {
    slot->attributes = create_attributes(attributes_from_values, static_cast<int32_t>(args.size()), args.data());
  }
}

/// An fsol of two faces: a pentagon and a triangle (quads instead for unmarked_quads;
/// two triangles for unmarked_tris).
void add_fsol(gco_model* model, fsol_kind kind, std::vector<attr_def> extra = {}) {
  gco_entity* slot = gco_append_entity(model, 28);
  fsol* f = create_fsol(fsol_fill, 6, 2);
  for (int32_t v = 0; v < 6; ++v) f->vertices[v][0] = v;
  const std::vector<std::vector<int32_t>> loops =
      kind == fsol_kind::unmarked_tris    ? std::vector<std::vector<int32_t>>{{3, 0, 1, 2}, {3, 2, 3, 4}}
      : kind == fsol_kind::unmarked_quads ? std::vector<std::vector<int32_t>>{{4, 0, 1, 2, 3}, {4, 1, 2, 3, 4}}
                                          : std::vector<std::vector<int32_t>>{{5, 0, 1, 2, 3, 4}, {3, 3, 4, 5}};
  for (int32_t k = 0; k < 2; ++k) {
    const auto& l = loops[static_cast<std::size_t>(k)];
    f->faces[k].loop_count = 1;
    f->faces[k].loops = static_cast<int32_t*>(gco_malloc(l.size() * sizeof(int32_t)));
    std::copy(l.begin(), l.end(), f->faces[k].loops);
  }
  slot->object = f;
  std::vector<attr_def> attrs = std::move(extra);
  if (kind == fsol_kind::marked || kind == fsol_kind::marked_no_convert) attrs.push_back(kCgr);
  if (kind == fsol_kind::texture) attrs.push_back(kTexture);
  if (kind == fsol_kind::marked || kind == fsol_kind::texture) attrs.push_back(kConvert);
  set_attributes(slot, attrs);
}

/// A design entity (frame only) carrying the read-leg code.
void add_design(gco_model* model, int32_t code) {
  gco_entity* slot = gco_append_entity(model, 13);
  set_attributes(slot, {{500, "OTHER", 'i', nullptr, 7}, leg_code(code)});
}

enum class design_at { none, first, last };

std::string pass_file(design_at design, int32_t code, bool marker_first, gco_encoding e) {
  gco_model model;
  if (design == design_at::first) add_design(&model, code);
  add_fsol(&model, fsol_kind::marked, marker_first ? std::vector<attr_def>{kHidden} : std::vector<attr_def>{});
  add_fsol(&model, fsol_kind::unmarked_tris);
  add_fsol(&model, fsol_kind::unmarked_quads);
  add_fsol(&model, fsol_kind::marked_no_convert);
  add_fsol(&model, fsol_kind::texture);
  add_fsol(&model, fsol_kind::texture);
  add_fsol(&model, fsol_kind::unmarked_quads);
  add_fsol(&model, fsol_kind::marked);
  if (design == design_at::last) add_design(&model, code);
  std::string bytes = gco_model_bytes(model, e);
  free_gco_model(&model);
  return bytes;
}

/// A file of one or two entities whose first carries `first_attrs`.
std::string marker_file(int32_t entities, const std::vector<attr_def>& first_attrs, gco_encoding e) {
  gco_model model;
  for (int32_t k = 0; k < entities; ++k) {
    gco_entity* slot = gco_append_entity(&model, 0);
    if (k == 0) set_attributes(slot, first_attrs);
  }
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
    files.push_back({"one_empty_" + enc, marker_file(1, {{500, "OTHER", 'i', nullptr, 2}, kEmpty}, e)});
    files.push_back({"two_hidden_" + enc, marker_file(2, {kHidden, kEmpty}, e)});
    files.push_back({"two_plain_" + enc, marker_file(2, {}, e)});
  }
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

// The dispatch of read_gco_file and its special steps (brep 26 to 27, group,
// first design, material), over stand-in payload records, in both encodings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/attributes.h"
#include "gco/entity_types.h"
#include "gco/gco_alloc.h"
#include "gco/gco_reader.h"
#include "gco_test_util.h"

namespace {

using gco_test::owned_model;
using gco_test::progress_capture;

/// A stand-in record: its type code, then one value read from the payload.
struct stand_in {
  // Code is the template argument of the reader that made the record, not the entity's type: type
  // 27 entities are read by read_stand_in<26>, so their records carry 26.
  int32_t type;
  int32_t value;
};

// These counters live across tests; SetUp zeroes them so each test counts only its own frees,
// source-system calls and material dumps.
int32_t g_frees = 0;
int32_t g_cad_source_calls = 0;
int32_t g_dumps = 0;

/// Reads a payload of: version, value. A negative value makes no record (returns 0);
/// the value 99 fails the payload.
template <int32_t Code>
int32_t read_stand_in(gco_reader* r, void** object) {
  int32_t version = 0, value = 0;
  if (gco_read_int(r, &version) != 0 || gco_read_int(r, &value) != 0) return -1;
  // 99 is tested before the sign check, so it fails the payload rather than making no record.
  if (value == 99) return -1;
  // This succeeds without touching *object, so the entity keeps a null object; test
  // BrepWithAVariantBecomesType27 checks this on id 2.
  if (value < 0) return 0;
  // The record comes from gco_malloc so that gco_free in free_stand_in releases it with the
  // matching allocator.
  auto* record = static_cast<stand_in*>(gco_malloc(sizeof(stand_in)));
  record->type = Code;
  record->value = value;
  *object = record;
  return 0;
}

void free_stand_in(void** object) {
  ++g_frees;
  gco_free(*object);
  *object = nullptr;
}

/// Installs the stand-ins for the special types and removes them afterwards.
class Dispatch : public testing::TestWithParam<gco_encoding> {
 protected:
  void SetUp() override {
    gco_set_payload_routines(13, read_stand_in<13>, free_stand_in);
    gco_set_payload_routines(26, read_stand_in<26>, free_stand_in);
    gco_set_payload_routines(27, read_stand_in<26>, free_stand_in);
    gco_set_payload_routines(35, read_stand_in<35>, free_stand_in);
    gco_set_payload_routines(45, read_stand_in<35>, free_stand_in);  // the detail reader
    gco_set_payload_routines(48, read_stand_in<48>, free_stand_in);
    // The hooks are saved before they are overwritten, so TearDown can put back whatever was
    // installed before.
    saved_ = g_gco_dispatch_hooks;
    // The variant is the payload value: with {26, 1} the variant 1 turns the entity into type 27,
    // while {26, 0} stays 26.
    g_gco_dispatch_hooks.brep_variant = [](const void* r) { return static_cast<const stand_in*>(r)->value; };
    // The member count is the payload value: in GroupTakesType45AndItsMemberCount the value 5
    // replaces the file's NUM_ALLOC of 3.
    g_gco_dispatch_hooks.group_member_count = [](const void* r) { return static_cast<const stand_in*>(r)->value; };
    // The code 7 is what OnlyTheFirstDesignRunsTheSourceSystemStep expects to find in the model's
    // read_leg_code.
    g_gco_dispatch_hooks.add_cad_source = [](gco_entity*, int32_t* code) {
      ++g_cad_source_calls;
      *code = 7;
    };
    g_gco_dispatch_hooks.dump_material = [](const void*) { ++g_dumps; };
    g_frees = g_cad_source_calls = g_dumps = 0;
  }
  void TearDown() override {
    for (int32_t code : {13, 26, 27, 35, 45, 48}) gco_set_payload_routines(code, nullptr, nullptr);
    g_gco_dispatch_hooks = saved_;
  }

  /// A file of entities of the given types, each with the payload value given.
  std::string file(const std::vector<std::pair<int32_t, int32_t>>& entities,
                   int32_t num_alloc_on = -1, int32_t num_alloc = 0) {
    // The header is an integer 1, the entity count and the double 1.0; each entity then starts
    // with a marker of its index, and its type byte is written further down.
    gco_value_writer w(GetParam());
    w.put_int(1);
    w.put_int(static_cast<int32_t>(entities.size()));
    w.put_double(1.0);
    for (std::size_t id = 0; id < entities.size(); ++id) {
      w.put_marker(static_cast<int32_t>(id));
      w.put_int(0);
      w.put_int(0);
      w.put_int(1);
      w.put_byte(entities[id].first);
      w.put_int(0);
      w.put_byte('m');
      w.put_byte('y');
      w.put_byte('y');
      w.put_byte('n');
      w.put_int(1);
      w.put_int(0);
      w.put_int(1);
      // Only the entity whose index equals num_alloc_on gets an attribute list; the default of -1
      // matches no index.
      if (static_cast<int32_t>(id) == num_alloc_on) {
        w.put_int(1);
        w.put_byte('k');
        w.put_int(attribute_id_num_alloc);
        w.put_string("NUM_ALLOC");
        w.put_byte('i');
        w.put_int(1);
        w.put_int(num_alloc);
      } else {
        // An attribute count of zero, so the entity gets no attribute list.
        w.put_int(0);
      }
      w.put_int(1);                       // payload version
      w.put_int(entities[id].second);     // payload value
    }
    return w.finish();
  }

  int32_t read(const std::string& bytes, gco_model* model) {
    progress_capture capture;
    int32_t n = read_gco_memory(bytes.data(), bytes.size(), "dispatch", model);
    // The progress lines are copied before capture goes out of scope at the end of this method.
    lines = capture.lines();
    return n;
  }

  std::vector<std::string> lines;
  gco_dispatch_hooks saved_{};
};

INSTANTIATE_TEST_SUITE_P(Encodings, Dispatch,
                         testing::Values(gco_encoding::text, gco_encoding::binary),
                         [](const testing::TestParamInfo<gco_encoding>& info) {
                           return std::string(gco_test::encoding_name(info.param));
                         });

TEST_P(Dispatch, BrepWithAVariantBecomesType27) {
  owned_model m;
  // The four entities are read, but {26, -1} makes no record, which is why only three frees are
  // counted below.
  ASSERT_EQ(read(file({{26, 1}, {26, 0}, {26, -1}, {27, 0}}), m.get()), 4);
  EXPECT_EQ(m->table[0].header->type, 27);
  EXPECT_EQ(static_cast<stand_in*>(m->table[0].object)->type, 26);
  EXPECT_EQ(m->table[1].header->type, 26);
  EXPECT_EQ(m->table[2].header->type, 26);  // no record made
  EXPECT_EQ(m->table[2].object, nullptr);
  EXPECT_EQ(m->table[3].header->type, 27);
  EXPECT_EQ(lines[0], "gco id 0 - brep entity read");
  free_gco_model(m.get());
  EXPECT_EQ(g_frees, 3);
}

TEST_P(Dispatch, GroupTakesType45AndItsMemberCount) {
  owned_model m;
  // Only id 0 carries NUM_ALLOC (3); the group step replaces it with the member count 5.
  ASSERT_EQ(read(file({{45, 5}, {45, 6}}, 0, 3), m.get()), 2);
  EXPECT_EQ(static_cast<stand_in*>(m->table[0].object)->type, 45);
  int32_t value = 0;
  get_num_alloc(m->table, 0, &value);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(m->table[1].attributes, nullptr);  // no NUM_ALLOC: left alone
  EXPECT_EQ(lines[1], "gco id 1 - group entity read");
}

TEST_P(Dispatch, GroupWithNumAllocZeroKeepsIt) {
  owned_model m;
  // A NUM_ALLOC of 0 is kept: the member count 5 does not replace it.
  ASSERT_EQ(read(file({{45, 5}}, 0, 0), m.get()), 1);
  int32_t value = -1;
  get_num_alloc(m->table, 0, &value);
  EXPECT_EQ(value, 0);
}

TEST_P(Dispatch, OnlyTheFirstDesignRunsTheSourceSystemStep) {
  owned_model m;
  ASSERT_EQ(read(file({{13, 1}, {13, 2}}), m.get()), 2);
  EXPECT_EQ(g_cad_source_calls, 1);
  EXPECT_EQ(m->read_leg_code, 7);
}

TEST_P(Dispatch, TheFirstDesignsStepRunsAlsoWhenItsPayloadFails) {
  owned_model m;
  // The payload value 99 fails, so the read returns -1 even though the source-system step has
  // already run.
  ASSERT_EQ(read(file({{13, 99}}), m.get()), -1);
  EXPECT_EQ(g_cad_source_calls, 1);
  EXPECT_EQ(lines.back(), "Error for gco id 0 - design entity");
}

TEST_P(Dispatch, MaterialIsListedWhenARecordWasMade) {
  owned_model m;
  ASSERT_EQ(read(file({{48, 1}, {48, -1}}), m.get()), 2);
  EXPECT_EQ(g_dumps, 1);
}

TEST_P(Dispatch, AFailedPayloadEndsTheReadAndKeepsTheEntitiesBefore) {
  owned_model m;
  // The read stops at id 1, so id 2 is never reached and its header stays null.
  ASSERT_EQ(read(file({{35, 1}, {35, 99}, {35, 2}}), m.get()), -1);
  EXPECT_EQ(lines, std::vector<std::string>({"gco id 0 - detail entity read",
                                             "Error for gco id 1 - detail entity"}));
  EXPECT_NE(m->table[0].object, nullptr);
  EXPECT_EQ(m->table[2].header, nullptr);
}

TEST_P(Dispatch, FreeEntityObjectUsesTheTypesFreeRoutine) {
  owned_model m;
  ASSERT_EQ(read(file({{35, 1}}), m.get()), 1);
  free_entity_object(m->table, 0);
  EXPECT_EQ(m->table[0].object, nullptr);
  EXPECT_EQ(g_frees, 1);
}

}  // namespace

// A GCO file holding every geometry record type, in both encodings: it reads to the end
// with the model it was written from, writes back the same, and its mutations and
// truncations end in -1 or a count (the sanitizer builds check the memory side).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "gco/analytic_surfaces.h"
#include "gco/attributes.h"
#include "gco/composites.h"
#include "gco/polys_to_tris.h"
#include "gco/entity_types.h"
#include "gco/writer/annotation_samples.h"
#include "gco/writer/sample_records.h"
#include "record_test_util.h"

namespace {

using namespace gco_test;

class AllRecords : public testing::TestWithParam<gco_encoding> {
 protected:
  void SetUp() override { reset_polys_to_tris_flags_for_tests(); }
  void TearDown() override { reset_polys_to_tris_flags_for_tests(); }
};
INSTANTIATE_TEST_SUITE_P(Encodings, AllRecords, testing::Values(gco_encoding::text, gco_encoding::binary),
                         encoding_param_name);

/// Written again in either encoding, the model reads back the same.
void expect_reads_back_again(const gco_model& m) {
  for (gco_encoding again : {gco_encoding::text, gco_encoding::binary}) {
    bool ok = false;
    const std::string second = gco_model_bytes(m, again, {}, &ok);
    ASSERT_TRUE(ok);
    owned_model n;
    progress_capture quiet;
    ASSERT_EQ(read_gco_memory(second.data(), second.size(), "again", n.get()), m.count);
    std::string why;
    EXPECT_TRUE(gco_models_equal(m, n.model, &why)) << why;
  }
}

TEST_P(AllRecords, ReadToTheEndWithTheRightModel) {
  owned_model source;
  append_sample_records(source.get());
  bool ok = false;
  const std::string bytes = gco_model_bytes(source.model, GetParam(), {}, &ok);
  ASSERT_TRUE(ok);
  owned_model m;
  progress_capture capture;
  ASSERT_EQ(read_gco_memory(bytes.data(), bytes.size(), "all", m.get()), source->count);
  const std::vector<std::string> lines = capture.lines();
  // One line per entity, then the report on the unmarked fsol with a quad.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(source->count) + 1);
  EXPECT_EQ(lines[9], "gco id 9 - plane entity read");
  EXPECT_EQ(lines[26], "gco id 26 - fsol2 entity read");
  EXPECT_EQ(lines[27], "gco id 27 - psol entity read");
  EXPECT_EQ(lines.back(), "Info: Fsol gco_id 15 is type 0 and contained polygons. Did not attempt to tesselate");
  // The brep with a variant became type 27; everything else reads back as written.
  EXPECT_EQ(m->table[13].header->type, 27);
  source->table[13].header->type = 27;
  std::string why;
  EXPECT_TRUE(gco_models_equal(source.model, m.model, &why)) << why;
  EXPECT_EQ(m->table[14].object, nullptr);
  EXPECT_EQ(static_cast<detail*>(m->table[25].object)->type, 45);
  const auto* p = static_cast<const plane*>(m->table[9].object);
  EXPECT_EQ(p->y_direction[0], -1.0);

  expect_reads_back_again(m.model);
}

TEST_P(AllRecords, AGroupTakesItsMemberCountAsNumAlloc) {
  const int32_t members[3] = {4, 5, 6};
  owned_model source;
  for (int32_t k = 0; k < 3; ++k) {
    const bool group = k < 2;
    gco_entity* slot = gco_append_entity(source.get(), group ? 45 : 35);
    slot->object = create_detail(group ? group_fill : detail_fill, 3, members);
    attribute_value_arg v;
    v.i = k == 1 ? 0 : 1;
    attribute_arg a;
    a.id = attribute_id_num_alloc;
    a.name = "NUM_ALLOC";
    a.value_type = 'i';
    a.value_count = 1;
    a.value_args = &v;
    slot->attributes = create_attributes(attributes_from_values, 1, &a);
  }
  const std::string bytes = gco_model_bytes(source.model, GetParam());
  owned_model m;
  progress_capture capture;
  ASSERT_EQ(read_gco_memory(bytes.data(), bytes.size(), "groups", m.get()), 3);
  EXPECT_EQ(capture.lines(), std::vector<std::string>({"gco id 0 - group entity read", "gco id 1 - group entity read",
                                                       "gco id 2 - detail entity read"}));
  const int32_t expected[3] = {3, 0, 1};  // a value above 0 becomes the count; a detail keeps its own
  for (int32_t k = 0; k < 3; ++k) {
    int32_t value = -1;
    get_num_alloc(m->table, k, &value);
    EXPECT_EQ(value, expected[k]) << k;
    EXPECT_EQ(static_cast<detail*>(m->table[k].object)->type, k < 2 ? 45 : 35);
  }
}

TEST_P(AllRecords, AFileOfEveryEntityTypeReadsToTheEnd) {
  owned_model source;
  append_sample_records(source.get());
  append_annotation_samples(source.get());
  bool ok = false;
  const std::string bytes = gco_model_bytes(source.model, GetParam(), {}, &ok);
  ASSERT_TRUE(ok);
  owned_model m;
  progress_capture capture;
  ASSERT_EQ(read_gco_memory(bytes.data(), bytes.size(), "every", m.get()), source->count);
  const std::vector<std::string> lines = capture.lines();
  // Every type the table can read is in the file (27 as a brep with a variant).
  bool seen[49] = {};
  for (int32_t id = 0; id < m->count; ++id) seen[m->table[id].header->type] = true;
  for (int32_t code = 1; code <= 48; ++code) {
    const gco_entity_type* row = find_entity_type(code);
    if (row != nullptr && row->read != nullptr) {
      EXPECT_TRUE(seen[code]) << code;
    }
  }
  source->table[13].header->type = 27;
  std::string why;
  EXPECT_TRUE(gco_models_equal(source.model, m.model, &why)) << why;
  // The design took its read-leg code and kept its source name; the material was listed.
  EXPECT_EQ(m->read_leg_code, 5);
  EXPECT_EQ(m->table[sample_record_count].attributes->count, 2);
  EXPECT_EQ(lines.back(), "Info: Fsol gco_id 15 is type 0 and contained polygons. Did not attempt to tesselate");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "---------------------- END ---------------------------"), 1);
  // The listing comes before the material's read line.
  const auto dump = std::find(lines.begin(), lines.end(), "----------- GCO MATERIAL OBJECT STRUCTURE ------------");
  ASSERT_NE(dump, lines.end());
  EXPECT_EQ(dump[2], "<char*>        rd->family = METAL");
  EXPECT_EQ(dump - lines.begin(), m->count - 1);

  expect_reads_back_again(m.model);
}

TEST_P(AllRecords, MutationsAndTruncationsEndInMinusOneOrACount) {
  owned_model source;
  append_sample_records(source.get());
  append_annotation_samples(source.get());
  const std::string seed = gco_model_bytes(source.model, GetParam());
  auto read_quietly = [](const std::string& bytes) {
    owned_model m;
    progress_capture quiet;
    int32_t n = 0;
    stdout_of([&] { n = read_gco_memory(bytes.data(), bytes.size(), "mutant", m.get()); });
    EXPECT_TRUE(n == -1 || n == m->count);
    return n;
  };
  for (std::size_t n = 8; n + 1 < seed.size(); n += 7) EXPECT_EQ(read_quietly(seed.substr(0, n)), -1) << n;
  std::mt19937 rng(7);
  const unsigned char interesting[] = {0x00, 0xFF, 0x7F, 0x80, '-', '9', ',', ' ', '\n', 0x01};
  for (int round = 0; round < 1500; ++round) {
    std::string bytes = seed;
    for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) {
      std::size_t at = 8 + rng() % (bytes.size() - 8);
      if (rng() % 2) {
        bytes[at] = static_cast<char>(interesting[rng() % sizeof interesting]);
      } else {
        bytes[at] = static_cast<char>(rng());
      }
    }
    read_quietly(bytes);
  }
}

}  // namespace

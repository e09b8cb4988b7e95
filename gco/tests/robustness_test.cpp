// Bad input: mutated and truncated files of both encodings end in -1 or a count, never
// in a crash, a hang or a huge allocation (the sanitizer builds check the memory side).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "gco/attributes.h"
#include "gco/relations.h"
#include "gco_test_util.h"

namespace {

using gco_test::owned_model;

std::string seed_file(gco_encoding e) {
  gco_model model;
  for (int k = 0; k < 6; ++k) {
    gco_entity* slot = gco_append_entity(&model, 0);
    slot->status = k == 2 ? -24 : 0;
    slot->header->value2 = k == 3 ? 5 : 0;
    if (k % 2 == 1) {
      slot->relations = create_relations(2);
    }
    attribute_value_arg v[8];
    const unsigned char map[2] = {1, 2};
    v[0].i = 9;
    v[0].t = "text value, with a comma";
    v[1].map = map;
    v[1].t = "";
    attribute_arg a[3];
    a[0].id = 1; a[0].value_type = 'i'; a[0].value_count = 2; a[0].value_args = v; a[0].name = "map";
    a[1].id = 50704; a[1].value_type = 't'; a[1].value_count = 2; a[1].value_args = v; a[1].name = "NUM_ALLOC";
    a[2].id = 2; a[2].value_type = 'd'; a[2].value_count = 8; a[2].value_args = v; a[2].name = "fixed";
    slot->attributes = create_attributes(1900, 3, a);
  }
  std::string bytes = gco_model_bytes(model, e);
  free_gco_model(&model);
  return bytes;
}

class Robustness : public testing::TestWithParam<gco_encoding> {};

INSTANTIATE_TEST_SUITE_P(Encodings, Robustness,
                         testing::Values(gco_encoding::text, gco_encoding::binary),
                         [](const testing::TestParamInfo<gco_encoding>& info) {
                           return std::string(gco_test::encoding_name(info.param));
                         });

int32_t read_quietly(const std::string& bytes) {
  owned_model m;
  int32_t n = read_gco_memory(bytes.data(), bytes.size(), "mutant", m.get());
  EXPECT_TRUE(n == -1 || n == m->count);
  return n;
}

TEST_P(Robustness, MutatedFilesEndInMinusOneOrACount) {
  const std::string seed = seed_file(GetParam());
  ASSERT_EQ(read_quietly(seed), 6);
  std::mt19937 rng(42);
  const unsigned char interesting[] = {0x00, 0xFF, 0x7F, 0x80, 0x23, '#', ',', ' ', '\n', '-', '9', 0x01};
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = seed;
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < edits; ++k) {
      std::size_t at = 8 + rng() % (bytes.size() - 8);
      switch (rng() % 4) {
        case 0: bytes[at] = static_cast<char>(rng()); break;
        case 1: bytes[at] = static_cast<char>(interesting[rng() % sizeof interesting]); break;
        case 2: bytes.erase(at, 1 + rng() % 8); break;
        case 3: bytes.insert(at, std::string(1 + rng() % 4, static_cast<char>(interesting[rng() % sizeof interesting]))); break;
      }
      if (bytes.size() <= 8) break;
    }
    read_quietly(bytes);
  }
}

TEST_P(Robustness, EveryTruncationFails) {
  const std::string seed = seed_file(GetParam());
  for (std::size_t n = 0; n + 1 < seed.size(); ++n) {
    EXPECT_EQ(read_quietly(seed.substr(0, n)), -1) << n;
  }
}

TEST_P(Robustness, HugeCountsAreRefusedBeforeAnyAllocation) {
  // Every int32 of a binary file set to 0x7FFFFFFF in turn (in text: every number).
  const std::string seed = seed_file(GetParam());
  if (GetParam() == gco_encoding::binary) {
    for (std::size_t at = 8; at + 4 <= seed.size(); ++at) {
      std::string bytes = seed;
      bytes.replace(at, 4, gco_test::be32(0x7FFFFFFFu));
      read_quietly(bytes);
      bytes.replace(at, 4, gco_test::be32(0x00007FFFu));
      read_quietly(bytes);
    }
  } else {
    for (std::size_t at = 8; at < seed.size(); ++at) {
      if (seed[at] < '0' || seed[at] > '9') continue;
      std::string bytes = seed;
      bytes.insert(at, "2147483");
      read_quietly(bytes);
      bytes = seed;
      bytes.insert(at, "327");
      read_quietly(bytes);
    }
  }
}

}  // namespace

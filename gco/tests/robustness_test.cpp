// Bad input: mutated and truncated files of both encodings end in -1 or a count, never
// in a crash, a hang or a huge allocation (the sanitizer builds check the memory side).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "port/address_space_limit.h"
#include "gco/attributes.h"
#include "gco/materials.h"
#include "gco/relations.h"
#include "gco/writer/seed_files.h"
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

// Reads `bytes` into a model: the result is -1 or the count read, and the read asks the
// allocator for no more than the file can back.
int32_t read_quietly(const std::string& bytes) {
  owned_model m;
  int32_t n = 0;
  const std::size_t asked =
      gco_test::bytes_asked_by([&] { n = read_gco_memory(bytes.data(), bytes.size(), "mutant", m.get()); });
  EXPECT_TRUE(n == -1 || n == m->count);
  EXPECT_LE(asked, gco_test::backed_bytes(bytes.size())) << "result " << n;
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

// Every int32 of a binary file set to 0x7FFFFFFF and to 0x7FFF in turn (in text: every
// number made as long). With `counts_only`, only where a count can stand: an int32 of 0 to
// 65535 in a binary file, before a whole number of digits in a text file.
void read_with_huge_counts(const std::string& seed, bool counts_only) {
  if (seed.compare(0, 8, "qlx gco ") == 0) {
    for (std::size_t at = 8; at + 4 <= seed.size(); ++at) {
      if (counts_only && (seed[at] != 0 || seed[at + 1] != 0)) continue;
      std::string bytes = seed;
      bytes.replace(at, 4, gco_test::be32(0x7FFFFFFFu));
      read_quietly(bytes);
      bytes.replace(at, 4, gco_test::be32(0x00007FFFu));
      read_quietly(bytes);
    }
  } else {
    for (std::size_t at = 8; at < seed.size(); ++at) {
      if (seed[at] < '0' || seed[at] > '9') continue;
      if (counts_only) {
        if (seed[at - 1] != ',' && seed[at - 1] != ' ' && seed[at - 1] != '\n') continue;
        const std::size_t end = seed.find_first_not_of("0123456789", at);
        if (end != std::string::npos && seed[end] != ',' && seed[end] != ' ' && seed[end] != '\n') continue;
      }
      std::string bytes = seed;
      bytes.insert(at, "2147483");
      read_quietly(bytes);
      bytes = seed;
      bytes.insert(at, "327");
      read_quietly(bytes);
    }
  }
}

TEST_P(Robustness, HugeCountsAreRefusedBeforeAnyAllocation) {
  read_with_huge_counts(seed_file(GetParam()), false);
  // The fuzz seeds: every record family.
  const char* magic = GetParam() == gco_encoding::binary ? "qlx gco " : "QLX GCO ";
  for (const gco_named_file& f : gco_seed_files()) {
    SCOPED_TRACE(f.name);
    if (f.bytes.compare(0, 8, magic) == 0) read_with_huge_counts(f.bytes, true);
  }
}

/// The item count of the cases below: the largest that a 16-bit count field holds.
constexpr int32_t kUnstoredItems = 32767;

/// A material entity of `n` analysis and `n` render parameters of format 'x' with
/// `kUnstoredItems` items each: 14 bytes a parameter in a binary file, no item in it.
void add_unstored_material(gco_model* model, int32_t n) {
  std::vector<material_parameter*> analysis(static_cast<std::size_t>(n));
  std::vector<material_parameter*> render(static_cast<std::size_t>(n));
  for (std::vector<material_parameter*>* list : {&analysis, &render}) {
    for (material_parameter*& p : *list) {
      p = create_material_parameter(material_parameter_fill, 'u', 1, "", 'x', kUnstoredItems, nullptr);
    }
  }
  gco_append_entity(model, 48)->object =
      create_material(material_take, "M", "F", 1, n, analysis.data(), n, render.data());
}

/// True when every parameter of the material in slot 0 kept its count and reads as zeros.
bool unstored_material_read(const gco_model& model, int32_t n) {
  const auto* m = model.count == 1 ? static_cast<const material*>(model.table[0].object) : nullptr;
  if (m == nullptr || m->num_analysis_parameters != n || m->num_render_parameters != n) return false;
  for (material_parameter* const* list : {m->analysis, m->render}) {
    for (int32_t k = 0; k < n; ++k) {
      const material_parameter& p = *list[k];
      if (p.format != 'x' || p.numitems != kUnstoredItems || p.item != nullptr ||
          material_item_at(p, kUnstoredItems - 1).double_value != 0.0) {
        return false;
      }
    }
  }
  return true;
}

/// `entities` entities of type 0, each with `n` attribute entries of the letter 'x' and
/// `kUnstoredItems` values each (no value in the file).
void add_unstored_attributes(gco_model* model, int32_t entities, int32_t n) {
  std::vector<attribute_arg> args(static_cast<std::size_t>(n));
  for (attribute_arg& a : args) {
    a.id = 60000;
    a.category = 'k';
    a.name = "N";
    a.value_type = 'x';
    a.value_count = kUnstoredItems;
  }
  for (int32_t e = 0; e < entities; ++e) {
    gco_append_entity(model, 0)->attributes = create_attributes(attributes_from_values, n, args.data());
  }
}

bool unstored_attributes_read(const gco_model& model, int32_t entities, int32_t n) {
  if (model.count != entities) return false;
  for (int32_t e = 0; e < entities; ++e) {
    const attributes* list = model.table[e].attributes;
    if (list == nullptr || list->count != n) return false;
    for (int32_t k = 0; k < n; ++k) {
      const attribute& a = list->entries[k];
      if (a.value_count != kUnstoredItems || a.values != nullptr) return false;
    }
  }
  return true;
}

TEST_P(Robustness, ItemsThatTheFileDoesNotCarryTakeNoMemory) {
  // Each file is a few hundred kilobytes; items stored for its counts would take gigabytes.
  // Both reads run under an address-space limit of `kHeadroom` beyond the test's own.
  constexpr std::uint64_t kHeadroom = 256u << 20;
  struct unstored_case {
    const char* name;
    int32_t entities;
    std::function<void(gco_model*)> build;
    std::function<bool(const gco_model&)> read_back;
  } cases[] = {
      {"a material of 20,000 parameters of format x with 32767 items each (5.2 GB as items)", 1,
       [](gco_model* m) { add_unstored_material(m, 10000); },
       [](const gco_model& m) { return unstored_material_read(m, 10000); }},
      {"attribute entries of the letter x with 32767 values each (10.7 GB as values)", 20,
       [](gco_model* m) { add_unstored_attributes(m, 20, 1000); },
       [](const gco_model& m) { return unstored_attributes_read(m, 20, 1000); }},
  };
  for (const unstored_case& c : cases) {
    std::string bytes;
    {
      owned_model source;
      c.build(source.get());
      bytes = gco_model_bytes(source.model, GetParam());
    }
    ASSERT_LT(bytes.size(), std::size_t{1} << 20) << c.name;
    // The child's result: 0 both reads as expected, 1 the model read failed, 2 the model
    // holds other counts or values, 3 the streaming read failed.
    const port::limited_run run = port::run_with_address_space_limit(kHeadroom, [&] {
      g_progress.stream = nullptr;  // the material listing goes nowhere
      owned_model m;
      if (read_gco_memory(bytes.data(), bytes.size(), "unstored items", m.get()) != c.entities) return 1;
      if (!c.read_back(m.model)) return 2;
      gco_first_entity first;
      if (stream_gco_memory(bytes.data(), bytes.size(), "unstored items", &first) != c.entities) return 3;
      return 0;
    });
    if (!run.supported) GTEST_SKIP() << "no address-space limit on this platform";
    EXPECT_EQ(run.exit_code, 0) << c.name;
  }
}

}  // namespace

// Every record of the annotation sample read alone from exactly its payload, in both
// encodings: the count checks never ask for more bytes than a payload holds, and each
// reader gives back the record that was written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gco/entity_types.h"
#include "gco/sheets.h"
#include "gco/writer/annotation_samples.h"
#include "gco/writer/annotation_writers.h"
#include "record_test_util.h"

namespace {

using namespace gco_test;

// Each test of this suite runs once with text values and once with binary values, and
// encoding_param_name gives each instance its name.
class SamplePayloads : public testing::TestWithParam<gco_encoding> {};
INSTANTIATE_TEST_SUITE_P(Encodings, SamplePayloads, testing::Values(gco_encoding::text, gco_encoding::binary),
                         encoding_param_name);

TEST_P(SamplePayloads, EachRecordReadsBackFromExactlyItsPayload) {
  owned_model sample;
  append_annotation_samples(sample.get());
  // The loop below covers exactly sample->count records, so this check stops the test if the
  // samples and annotation_sample_count disagree.
  ASSERT_EQ(sample->count, annotation_sample_count);
  for (int32_t id = 0; id < sample->count; ++id) {
    const gco_entity& slot = sample->table[id];
    const int32_t type = slot.header->type;
    gco_value_writer w(GetParam());
    // Only this one record's payload is written, and a failed write stops the pass before anything
    // reads a half-written buffer.
    ASSERT_TRUE(find_annotation_payload_writer(type)(w, slot.object)) << type;
    literal_reader r(w.finish());
    ASSERT_EQ(r.open_status, 0);
    void* record = nullptr;
    progress_capture quiet;
    EXPECT_EQ(find_entity_type(type)->read(r.get(), &record), 0) << type;
    std::string why;
    EXPECT_TRUE(annotation_records_equal(type, slot.object, record, &why)) << type << ": " << why;
    // No bytes left shows that the reader took exactly the payload; a reader that asked for more
    // would already have failed its count checks.
    EXPECT_EQ(gco_bytes_left(r.get()), 0U) << type;
    find_entity_type(type)->free(&record);
  }
}

TEST(SamplePayloads, NaNsOfOtherBitsCompareEqual) {
  const double reals[6] = {};
  drawing* a = create_drawing(drawing_fill, "D", 0, reals, 0, nullptr, 0, nullptr, 0, nullptr, 1, 2);
  drawing* b = create_drawing(drawing_fill, "D", 0, reals, 0, nullptr, 0, nullptr, 0, nullptr, 1, 2);
  // Both patterns are NaNs and differ only in their low bits, so the comparison must treat any two
  // NaNs as equal; a plain == or a bit compare would fail here.
  const uint64_t quiet = 0x7FF8000000000000ULL, other = 0x7FF8000000000123ULL;
  std::memcpy(&a->reals[2], &quiet, sizeof quiet);
  std::memcpy(&b->reals[2], &other, sizeof other);
  std::string why;
  EXPECT_TRUE(annotation_records_equal(14, a, b, &why)) << why;
  // A real number against a NaN must differ, and the reason names the payload values.
  b->reals[2] = 1.0;
  EXPECT_FALSE(annotation_records_equal(14, a, b, &why));
  EXPECT_EQ(why, "payload values");
  free_drawing(&a);
  free_drawing(&b);
}

}  // namespace

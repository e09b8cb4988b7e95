// Sheet records: design, drawing, view and espace. Payload tables in both encodings, the
// masks and the view's version blocks, create codes and the guarded free routines.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gco/sheets.h"
#include "record_test_util.h"

namespace {

using namespace gco_test;

// Every TEST_P of this fixture runs twice, once for the text encoding and once for the binary
// encoding, so each payload table checks both readers against the same expectations.
class Sheets : public testing::TestWithParam<gco_encoding> {};
INSTANTIATE_TEST_SUITE_P(Encodings, Sheets, testing::Values(gco_encoding::text, gco_encoding::binary),
                         encoding_param_name);

// Copies the first n bytes of a mask, or gives an empty vector for a null mask. A record with no
// mask therefore compares equal to an empty expected byte list, as in the zero-bit drawing case.
std::vector<unsigned char> bytes_of(const unsigned char* mask, std::size_t n) {
  return mask == nullptr ? std::vector<unsigned char>() : std::vector<unsigned char>(mask, mask + n);
}

// The full payload is a version int, the name, a flag byte, two stamps and one double. The cut
// payload stops after the flag byte, so both stamps and the double are missing.
TEST_P(Sheets, DesignPayload) {
  auto r = read_payload<design>(GetParam(), [](gco_value_writer& w) {
    w.put_int(1);
    w.put_string("PART 1, REV A");
    w.put_byte('y');
    put_ints(w, {100, -200});
    w.put_double(0.5);
  }, get_design);
  ASSERT_EQ(r.status, 0);
  // The type 13 does not come from the payload, whose ints are 1, 100 and -200, so the reader sets
  // it.
  EXPECT_EQ(r.record->type, 13);
  EXPECT_STREQ(r.record->name, "PART 1, REV A");
  EXPECT_EQ(r.record->flag, 'y');
  // The stamp pair is written as {100, -200}, and stamp2 takes the second value.
  EXPECT_EQ(r.record->stamp2, -200);
  EXPECT_EQ(r.record->value, 0.5);
  free_design(&r.record);
  auto cut = read_payload<design>(GetParam(), [](gco_value_writer& w) {
    w.put_int(1);
    w.put_string("CUT");
    w.put_byte('n');
  }, get_design);
  EXPECT_NE(cut.status, 0);
  EXPECT_EQ(cut.record, nullptr);
  EXPECT_TRUE(cut.lines.empty());  // the design reader prints nothing
}

/// A drawing payload with the given mask bit counts, each followed by `words` words.
payload_writer_fn drawing_payload(int32_t layer_bits, std::vector<int32_t> layer_words, int32_t entity_bits,
                                  std::vector<int32_t> entity_words, int32_t view_count = 2) {
  // The values are written in this order: a version, the name, an int 4, six reals, the view count
  // and that many ids, the layer bit count and its words, the entity bit count and its words, then
  // 7 and 8.
  return [=](gco_value_writer& w) {
    w.put_int(1);
    w.put_string("SHEET");
    w.put_int(4);
    put_doubles(w, {1, 2, 3, 4, 5, 6});
    w.put_int(view_count);
    // The ids run 10, 11 and so on, which is why view_ids[1] is expected to be 11.
    for (int32_t k = 0; k < view_count; ++k) w.put_int(10 + k);
    w.put_int(layer_bits);
    for (int32_t v : layer_words) w.put_int(v);
    w.put_int(entity_bits);
    for (int32_t v : entity_words) w.put_int(v);
    // The tail ints 7 and 8 follow the masks. Reading stamp2 as 8 shows that the masks took
    // exactly their own words.
    put_ints(w, {7, 8});
  };
}

// In these cases a bit count n reads ceil(n/16) words, and each word gives its low 16 bits as two
// bytes, high byte first. For example, 20 bits read 2 words, so 0x1234ABCD and -1 give AB CD FF
// FF. A negative count reads nothing and is stored as 0.
TEST_P(Sheets, DrawingMasks) {
  struct mask_case {
    const char* name;
    int32_t layer_bits;
    std::vector<int32_t> layer_words;
    int32_t entity_bits;
    std::vector<int32_t> entity_words;
    int32_t stored_layer_bits;
    std::vector<unsigned char> layer;
    int32_t stored_entity_bits;
    std::vector<unsigned char> entity;
  } cases[] = {
      {"20 bits read two words, the low 16 bits of each", 20, {0x1234ABCD, -1}, 16, {0x00FF}, 20,
       {0xAB, 0xCD, 0xFF, 0xFF}, 16, {0x00, 0xFF}},
      {"0 bits read no words", 0, {}, 1, {0x8000}, 0, {}, 1, {0x80, 0x00}},
      {"-5 bits read no words and count 0", -5, {}, -1, {}, 0, {}, 0, {}},
  };
  for (const mask_case& c : cases) {
    auto r = read_payload<drawing>(GetParam(), drawing_payload(c.layer_bits, c.layer_words, c.entity_bits,
                                                               c.entity_words), get_drawing);
    ASSERT_EQ(r.status, 0) << c.name;
    const drawing* d = r.record;
    EXPECT_STREQ(d->name, "SHEET");
    EXPECT_EQ(d->reals[5], 6);
    EXPECT_EQ(d->view_ids[1], 11);
    EXPECT_EQ(d->layer_mask_bits, c.stored_layer_bits) << c.name;
    // The bytes are compared through gco_mask_bytes of the stored count, so a stored count of 0 is
    // expected to give an empty list.
    EXPECT_EQ(bytes_of(d->layer_mask, gco_mask_bytes(d->layer_mask_bits)), c.layer) << c.name;
    EXPECT_EQ(d->entity_mask_bits, c.stored_entity_bits) << c.name;
    EXPECT_EQ(bytes_of(d->entity_mask, gco_mask_bytes(d->entity_mask_bits)), c.entity) << c.name;
    EXPECT_EQ(d->stamp2, 8) << c.name;  // nothing more or less was read
    free_drawing(&r.record);
  }
}

// Each case fails the same way: status -1, no record, and one error line naming the drawing.
TEST_P(Sheets, BadDrawingCountsMakeNoRecord) {
  struct bad_case {
    const char* name;
    payload_writer_fn put;
  } cases[] = {
      {"a mask of the largest bit count", drawing_payload(INT32_MAX, {}, 0, {})},
      {"an entity mask beyond the file", drawing_payload(16, {1}, 1 << 30, {})},
      {"view ids beyond the file", [](gco_value_writer& w) {
         w.put_int(1);
         w.put_string("S");
         w.put_int(0);
         put_doubles(w, {1, 2, 3, 4, 5, 6});
         // This declares 500000000 view ids with none following them.
         w.put_int(500000000);
       }},
      {"a cut mask word", [](gco_value_writer& w) { drawing_payload(32, {1}, 0, {})(w); }},
  };

  for (const bad_case& c : cases) {
    auto r = read_payload<drawing>(GetParam(), c.put, get_drawing);
    EXPECT_EQ(r.status, -1) << c.name;
    EXPECT_EQ(r.record, nullptr) << c.name;
    EXPECT_EQ(r.lines, std::vector<std::string>({"Error in creation of drawing object"})) << c.name;
  }
}

/// A view payload of record version `version` with the given layer-mask bit count and
/// the blocks of record version `blocks` (the same by default).
payload_writer_fn view_payload(int32_t version, int32_t layer_bits, int32_t layer_words, int32_t blocks = 0) {
  // The values are written in this order: the version, the name, two ints, ten reals, nine matrix
  // values, the layer count and its words, the entity count, and then the optional blocks.
  return [=](gco_value_writer& w) {
    // A nonzero `blocks` lets the payload declare one version while carrying another version's
    // blocks.
    const int32_t block_version = blocks != 0 ? blocks : version;
    w.put_int(version);
    w.put_string("FRONT");
    put_ints(w, {1, 2});
    for (int k = 0; k < 10; ++k) w.put_double(k);
    put_doubles(w, {0, 1, 0, -1, 0, 0, 0, 0, 1});
    w.put_int(layer_bits);
    // Each word 0x0102 lands in the mask as the bytes 1 and 2.
    for (int k = 0; k < layer_words; ++k) w.put_int(0x0102);
    put_ints(w, {-3});  // entity mask: a count of 0 or below keeps its value, no words
    // The version-2 block is value3 followed by the three extra_reals.
    if (block_version >= 2) {
      w.put_int(33);
      put_doubles(w, {1.5, 2.5, 3.5});
    }
    // The version-3 block fills the extension. The last six ints give ints3 {9, 10, 11} and
    // tail_values {12, 13, 14}, as the checks below read them.
    if (block_version >= 3) {
      put_ints(w, {1, 2, 3, 4});
      w.put_double(0.25);
      put_ints(w, {5, 6, 7, 8});
      w.put_double(0.75);
      put_ints(w, {9, 10, 11, 12, 13, 14});
    }
  };
}

TEST_P(Sheets, ViewVersionBlocks) {
  for (int32_t version : {1, 2, 3, 4}) {
    // Version 4 carries both blocks and is expected to read like version 3.
    auto r = read_payload<view>(GetParam(), view_payload(version, -20, 2), get_view);
    ASSERT_EQ(r.status, 0) << version;
    const view* v = r.record;
    EXPECT_STREQ(v->name, "FRONT");
    EXPECT_EQ(v->reals[9], 9);
    EXPECT_EQ(v->matrix[3], -1);
    EXPECT_EQ(v->layer_mask_bits, -20);  // a negative count keeps its mask
    // The two words written after the -20 count fill four mask bytes.
    EXPECT_EQ(bytes_of(v->layer_mask, 4), std::vector<unsigned char>({1, 2, 1, 2}));
    EXPECT_EQ(v->entity_mask_bits, -3);
    EXPECT_EQ(v->entity_mask, nullptr);
    // Below version 2 the block fields stay 0. Below version 3 the extension is still allocated
    // but holds -1 markers, and the tail holds {0, -1, -1}.
    EXPECT_EQ(v->value3, version >= 2 ? 33 : 0) << version;
    EXPECT_EQ(v->extra_reals[2], version >= 2 ? 3.5 : 0.0) << version;
    ASSERT_NE(v->extension, nullptr);
    EXPECT_EQ(v->extension->ints1[0], version >= 3 ? 1 : -1) << version;
    EXPECT_EQ(v->extension->real2, version >= 3 ? 0.75 : 0.0) << version;
    EXPECT_EQ(v->extension->ints3[2], version >= 3 ? 11 : -1) << version;
    const std::vector<int32_t> tail(v->tail_values, v->tail_values + 3);
    EXPECT_EQ(tail, version >= 3 ? std::vector<int32_t>({12, 13, 14}) : std::vector<int32_t>({0, -1, -1}));
    free_view(&r.record);
  }
  // A version-1 payload given version 2 misses its block: no record.
  auto cut = read_payload<view>(GetParam(), view_payload(2, 0, 0, 1), get_view);
  EXPECT_EQ(cut.status, -1);
  EXPECT_EQ(cut.record, nullptr);
  auto bad = read_payload<view>(GetParam(), [](gco_value_writer& w) {
    // A layer count of INT32_MIN fails the read and prints the view's error line.
    view_payload(1, INT32_MIN, 0)(w);
  }, get_view);
  EXPECT_EQ(bad.status, -1);
  EXPECT_EQ(bad.lines, std::vector<std::string>({"Error in creation of view object"}));
}

TEST_P(Sheets, EspacePayload) {
  auto r = read_payload<espace>(GetParam(), [](gco_value_writer& w) {
    w.put_int(1);
    w.put_string("E");
    // The record reads six reals, and point2 takes the last three of them (4, 5, 6).
    put_doubles(w, {1, 2, 3, 4, 5, 6});
    put_doubles(w, {9, 8, 7, 6, 5, 4, 3, 2, 1});
  }, get_espace);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.record->point2[0], 4);
  EXPECT_EQ(r.record->matrix[8], 1);
  free_espace(&r.record);
  auto cut = read_payload<espace>(GetParam(), [](gco_value_writer& w) {
    w.put_int(1);
    w.put_string("E");
    // Only eight doubles follow the name: the six point values and two of the nine matrix values.
    put_doubles(w, {1, 2, 3, 4, 5, 6, 9, 8});
  }, get_espace);
  EXPECT_EQ(cut.status, -1);
  EXPECT_EQ(cut.lines, std::vector<std::string>({"Error in creation of espace object"}));
}

// In these checks code -1 fills named defaults, code 0 gives empty fields, and a code not known to
// a routine prints error 2 but still returns an empty record.
TEST(SheetCreateCodes, DefaultsEmptyRecordsAndUnknownCodes) {
  design* d = create_design(-1);
  EXPECT_STREQ(d->name, "GCODESIGN");
  EXPECT_EQ(d->value, 1.0);
  EXPECT_GT(d->stamp1, 0);
  // Both stamps are expected to hold the same positive value.
  EXPECT_EQ(d->stamp1, d->stamp2);
  free_design(&d);

  drawing* g = create_drawing(-1);
  EXPECT_STREQ(g->name, "GCODRAWING");
  EXPECT_EQ(std::vector<double>(g->reals, g->reals + 6), std::vector<double>({1.0, 0.0, 0.0, 118.9, 84.1, 1.0}));
  EXPECT_EQ(g->view_ids, nullptr);
  // 256 bits make 32 mask bytes, and every byte of both default masks is 0xFF.
  EXPECT_EQ(g->layer_mask_bits, 256);
  EXPECT_EQ(bytes_of(g->layer_mask, 32), std::vector<unsigned char>(32, 0xFF));
  EXPECT_EQ(bytes_of(g->entity_mask, 32), std::vector<unsigned char>(32, 0xFF));
  free_drawing(&g);

  view* v = create_view(0);
  EXPECT_EQ(v->name, nullptr);
  EXPECT_EQ(v->matrix[4], 1);
  // Unlike a read view, a created view has no extension for either code 0 or code -1.
  EXPECT_EQ(v->extension, nullptr);
  EXPECT_EQ(std::vector<int32_t>(v->tail_values, v->tail_values + 3), std::vector<int32_t>({0, -1, -1}));
  free_view(&v);
  view* dv = create_view(-1);
  EXPECT_STREQ(dv->name, "GCOVIEW");
  EXPECT_EQ(dv->reals[5], 10000.0);
  EXPECT_EQ(dv->extension, nullptr);
  free_view(&dv);

  espace* e = create_espace(-1);
  EXPECT_STREQ(e->name, "GCOESPACE");
  EXPECT_EQ(e->point2[1], 1.0);
  EXPECT_EQ(e->matrix[8], 1.0);
  free_espace(&e);

  struct unknown_case {
    const char* routine;
    std::function<void*()> create;
    std::function<void(void*)> release;
  } unknown[] = {
      {"create_design", [] { return create_design(901); }, [](void* p) { auto* r = static_cast<design*>(p); free_design(&r); }},
      {"create_drawing", [] { return create_drawing(1001); }, [](void* p) { auto* r = static_cast<drawing*>(p); free_drawing(&r); }},
      {"create_view", [] { return create_view(1603); }, [](void* p) { auto* r = static_cast<view*>(p); free_view(&r); }},
      {"create_espace", [] { return create_espace(1801); }, [](void* p) { auto* r = static_cast<espace*>(p); free_espace(&r); }},
  };
  for (const unknown_case& c : unknown) {
    void* record = nullptr;
    EXPECT_EQ(stdout_of([&] { record = c.create(); }), gco_err(2, c.routine));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(check_null_structure_of(13, record), 0);  // no name: empty
    c.release(record);
  }
}

// Allocation number allocations_before + 1 fails. Each case shows which allocation fails: the
// name, then view_ids, then layer_mask, then entity_mask. One allocation comes before the name's.
// Every failure prints error 6 and one progress line.
TEST(SheetCreateCodes, ADrawingThatCannotHaveItsMaskSaysWhich) {
  const double reals[6] = {};
  const int32_t ids[1] = {1};
  const unsigned char mask[2] = {1, 2};
  struct fail_case {
    long allocations_before;
    const char* line;
  } cases[] = {{1, "DEBUG Error in malloc rd->name"},
               {2, "Error in malloc rd->view_ids"},
               {3, "DEBUG Error in malloc rd->layer_mask"},
               {4, "DEBUG Error in malloc rd->entity_mask"}};
  for (const fail_case& c : cases) {
    progress_capture capture;
    gco_fail_allocation_after(c.allocations_before);
    // The non-null start value proves that the failed create stored nullptr rather than leaving d
    // as it was.
    drawing* d = reinterpret_cast<drawing*>(1);
    const std::string out = stdout_of([&] {
      d = create_drawing(drawing_fill, "N", 0, reals, 1, ids, 16, mask, 16, mask, 0, 0);
    });
    // The -1 is set before the checks, so that later allocations in this loop are not failed.
    gco_fail_allocation_after(-1);
    EXPECT_EQ(d, nullptr) << c.line;
    EXPECT_EQ(out, gco_err(6, "create_drawing"));
    EXPECT_EQ(capture.lines(), std::vector<std::string>({c.line}));
  }
}

TEST(SheetFree, GuardedFreeRoutines) {
  view* none = nullptr;
  // A null record, or a null handle as with free_design, prints error 1 for the routine that was
  // called.
  EXPECT_EQ(stdout_of([&] { free_view(&none); }), gco_err(1, "free_view"));
  EXPECT_EQ(stdout_of([&] { free_design(nullptr); }), gco_err(1, "free_design"));
  drawing* none_drawing = nullptr;
  EXPECT_EQ(stdout_of([&] { free_drawing(&none_drawing); }), gco_err(1, "free_drawing"));
  espace* none_espace = nullptr;
  EXPECT_EQ(stdout_of([&] { free_espace(&none_espace); }), gco_err(1, "free_espace"));
  // A view whose type is not 15 is left alone.
  view* v = create_view(-1);
  v->type = 14;
  view* same = v;
  // With type 14 the view is not freed and the caller's pointer is not cleared.
  EXPECT_EQ(stdout_of([&] { free_view(&v); }), "");
  EXPECT_EQ(v, same);
  v->type = 15;
  free_view(&v);
  // With type 15 the view is freed and the handle is set to nullptr.
  EXPECT_EQ(v, nullptr);
}

}  // namespace

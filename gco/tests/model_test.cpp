// The model records and the object-library conventions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "gco/attributes.h"
#include "gco/entity_types.h"
#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/relations.h"
#include "gco_test_util.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// report_gco_error prints a newline, %GCO_ERR%, the code, the function in brackets, then the
// code's text on its own line. Codes 0 to 7 each have their own text.
TEST(ReportGcoError, PrintsTheFormatWithTheCodesText) {
  const char* texts[] = {"NO ERROR FOUND",
                         "BAD OBJECT TYPE",
                         "BAD ARGUMENT SENT TO CREATELIB",
                         "BAD ARGUMENT SENT TO MODIFYLIB",
                         "BAD ARGUMENT SENT TO COPYLIB",
                         "BAD GCO POINTER FOUND",
                         "MALLOC / REALLOC RETURNED A NULL POINTER",
                         "NULL POINTER"};
  for (int code = 0; code <= 7; ++code) {
    CaptureStdout();
    report_gco_error(code, "create_point");
    EXPECT_EQ(GetCapturedStdout(), "\n%GCO_ERR% " + std::to_string(code) +
                                       " in Function [create_point]\n [" + texts[code] + "]\n");
  }
}

// Code 601 takes only the type argument and sets the defaults: value1 and value2 0, letter 'm',
// flags 'y', 'y', 'n'.
TEST(CreateEntityHeader, Code601SetsTheTypeAndTheDefaults) {
  entity_header* h = create_entity_header(601, 28);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->type, 28);
  EXPECT_EQ(h->value1, 0);
  EXPECT_EQ(h->letter, 'm');
  EXPECT_EQ(h->value2, 0);
  EXPECT_EQ(h->flag1, 'y');
  EXPECT_EQ(h->flag2, 'y');
  EXPECT_EQ(h->flag3, 'n');
  gco_free(h);
}

// Code -1 ignores the type argument and gives type 1 with the same defaults.
TEST(CreateEntityHeader, CodeMinusOneGivesType1AndDefaults) {
  entity_header* h = create_entity_header(-1, 40);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->type, 1);
  EXPECT_EQ(h->letter, 'm');
  EXPECT_EQ(h->flag3, 'n');
  gco_free(h);
}

// Code 600 takes every argument, yet value2 still comes back 0. Code 0 ignores all arguments and
// leaves the fields zero.
TEST(CreateEntityHeader, Code600FillsEveryFieldAndCode0Nothing) {
  entity_header* h = create_entity_header(600, 26, 77, 'q', 'a', 'b', 'c');
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->type, 26);
  EXPECT_EQ(h->value1, 77);
  EXPECT_EQ(h->letter, 'q');
  EXPECT_EQ(h->value2, 0);
  EXPECT_EQ(h->flag1, 'a');
  EXPECT_EQ(h->flag2, 'b');
  EXPECT_EQ(h->flag3, 'c');
  gco_free(h);
  h = create_entity_header(0, 26, 77, 'q', 'a', 'b', 'c');
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->type, 0);
  EXPECT_EQ(h->value1, 0);
  EXPECT_EQ(h->letter, 0);
  gco_free(h);
}

// An unknown code reports error 2 but still returns a header, with type 17.
TEST(CreateEntityHeader, UnknownCodeReportsError2AndGivesType17) {
  CaptureStdout();
  entity_header* h = create_entity_header(602, 5);
  EXPECT_EQ(GetCapturedStdout(),
            "\n%GCO_ERR% 2 in Function [create_entity_header]\n [BAD ARGUMENT SENT TO CREATELIB]\n");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->type, 17);
  EXPECT_EQ(h->value1, 0);
  gco_free(h);
}

// A block is filled with 0xA5 and freed before each calloc, so a reused block shows whether
// gco_calloc really zeroes. bytes / 8 * 8 is the span asked for: 5000 gives 625 × 8 = 5000, and 24
// gives 3 × 8.
TEST(Allocation, ZeroedBlocksAreZeroAlsoWhenAFreedBlockIsReused) {
  for (std::size_t bytes : {std::size_t{24}, std::size_t{312}, std::size_t{1024}, std::size_t{5000}}) {
    for (int round = 0; round < 3; ++round) {
      auto* dirty = static_cast<unsigned char*>(gco_malloc(bytes));
      ASSERT_NE(dirty, nullptr);
      std::memset(dirty, 0xA5, bytes);
      gco_free(dirty);
      auto* zeroed = static_cast<unsigned char*>(gco_calloc(bytes / 8, 8));
      ASSERT_NE(zeroed, nullptr);
      for (std::size_t k = 0; k < bytes / 8 * 8; ++k) ASSERT_EQ(zeroed[k], 0) << bytes << " " << k;
      gco_free(zeroed);
    }
  }
  // SIZE_MAX / 4 elements of 8 bytes wraps past SIZE_MAX, and gco_calloc must return null rather
  // than a small block.
  EXPECT_EQ(gco_calloc(SIZE_MAX / 4, 8), nullptr);  // the product overflows
}

TEST(CreateEntityHeader, AllocationFailureReportsError6) {
  CaptureStdout();
  // Makes the next allocation fail. The -1 that follows turns failures off again before anything
  // else allocates.
  gco_fail_allocation_after(0);
  entity_header* h = create_entity_header(601, 1);
  gco_fail_allocation_after(-1);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(GetCapturedStdout(), "\n%GCO_ERR% 6 in Function [create_entity_header]\n"
                                 " [MALLOC / REALLOC RETURNED A NULL POINTER]\n");
}

// check_object_type returns 0 for these codes when given a non-null record, and -1 for the other
// codes.
TEST(CheckObjectType, AcceptsLibraryCodesWithARecord) {
  int dummy = 1;
  int* record = &dummy;
  for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 17, 18, 19, 20, 21, 46, 48}) {
    EXPECT_EQ(check_object_type(code, &record), 0) << code;
  }
  for (int code : {0, 11, 22, 26, 45, 47, 49, -1}) {
    EXPECT_EQ(check_object_type(code, &record), -1) << code;
  }
}

// Unlike check_null_structure, a null record or a null address gives -1.
TEST(CheckObjectType, MissingAddressOrRecordIsMinusOne) {
  attributes* none = nullptr;
  EXPECT_EQ(check_object_type(19, &none), -1);
  EXPECT_EQ(check_object_type(19, nullptr), -1);
  attributes** no_address = nullptr;
  EXPECT_EQ(check_object_type(19, no_address), -1);
}

// Codes that check_null_structure does not handle print error 1 and still return 0.
TEST(CheckNullStructure, OtherCodesReportError1AndGiveZero) {
  int dummy = 0;
  int* record = &dummy;
  for (int code : {22, 11, 45, 47, 0, 49, 5, 12, 21}) {
    CaptureStdout();
    EXPECT_EQ(check_null_structure(code, &record), 0);
    EXPECT_EQ(GetCapturedStdout(),
              "\n%GCO_ERR% 1 in Function [check_null_structure]\n [BAD OBJECT TYPE]\n")
        << code;
  }
}

// For these records "null" means empty. A header of type 0, an attribute list with no entries or
// relations with count 0 give 0, while any content gives -1. A null record or a null address also
// gives 0.
TEST(CheckNullStructure, TestsOfTheRecordsOfThisPart) {
  entity_header* h = create_entity_header(0);
  EXPECT_EQ(check_null_structure(17, &h), 0);
  h->type = 3;
  EXPECT_EQ(check_null_structure(17, &h), -1);
  gco_free(h);

  attributes* list = create_attributes(0);
  EXPECT_EQ(check_null_structure(19, &list), 0);
  attribute_arg arg;
  arg.id = 7;
  arg.value_type = 'x';
  attributes* one = create_attributes(1900, 1, &arg);
  EXPECT_EQ(check_null_structure(19, &one), -1);
  free_attributes(&list);
  free_attributes(&one);

  relations* rel = create_relations(2);
  EXPECT_EQ(check_null_structure(18, &rel), -1);
  rel->count = 0;
  EXPECT_EQ(check_null_structure(18, &rel), 0);
  free_relations(&rel);

  attributes* null_list = nullptr;
  EXPECT_EQ(check_null_structure(19, &null_list), 0);
  EXPECT_EQ(check_null_structure(19, nullptr), 0);
}

// Freeing a null relations record prints error 1 instead of returning silently.
TEST(FreeRelations, NullRecordReportsError1) {
  relations* none = nullptr;
  CaptureStdout();
  free_relations(&none);
  EXPECT_EQ(GetCapturedStdout(), "\n%GCO_ERR% 1 in Function [free_relations]\n [BAD OBJECT TYPE]\n");
}

// Types 26 and 27 share the name "brep". Of the codes 0 to 48, 41 have an entry, and codes outside
// the table give null.
TEST(EntityTypes, TableNamesAndUnknownCodes) {
  EXPECT_STREQ(find_entity_type(0)->name, "redundant");
  EXPECT_STREQ(find_entity_type(26)->name, "brep");
  EXPECT_STREQ(find_entity_type(27)->name, "brep");
  EXPECT_STREQ(find_entity_type(46)->name, "3d view");
  EXPECT_STREQ(find_entity_type(44)->name, "comp_crv");
  EXPECT_STREQ(find_entity_type(48)->name, "material");
  for (int code : {5, 12, 17, 18, 19, 20, 21, 43, -1, -128, 49, 300}) {
    EXPECT_EQ(find_entity_type(code), nullptr) << code;
  }
  int known = 0;
  for (int code = 0; code <= 48; ++code) known += find_entity_type(code) != nullptr;
  EXPECT_EQ(known, 41);
}

// A slot with a header but no object is passed over without any message.
TEST(FreeEntityObject, SlotWithoutObjectPrintsNothing) {
  gco_entity slot{};
  slot.header = create_entity_header(601, 1);
  CaptureStdout();
  free_entity_object(&slot, 0);
  EXPECT_EQ(GetCapturedStdout(), "");
  gco_free(slot.header);
}

// Type 12 has no free routine, so the object pointer is left as it was; here it points at a stack
// int that must not be freed.
TEST(FreeEntityObject, TypeWithoutFreeRoutineLeavesTheObject) {
  gco_entity slot{};
  slot.header = create_entity_header(601, 12);  // not an entity type
  int record = 12;
  slot.object = &record;
  free_entity_object(&slot, 0);
  EXPECT_EQ(slot.object, &record);
  gco_free(slot.header);
}

// Freeing the model also frees each slot's relations and attributes, prints nothing, and resets
// table, count and capacity. read_leg_code is left as it was.
TEST(FreeGcoModel, EmptiesTheModelAndKeepsTheReadLegCode) {
  gco_model model;
  gco_entity* e = gco_append_entity(&model, 0);
  e->relations = create_relations(1);
  attribute_arg arg;
  arg.id = 9;
  arg.value_type = 'i';
  arg.value_count = 1;
  attribute_value_arg v;
  v.i = 4;
  arg.value_args = &v;
  e->attributes = create_attributes(1900, 1, &arg);
  gco_append_entity(&model, 0);
  model.read_leg_code = 33;
  CaptureStdout();
  EXPECT_EQ(free_gco_model(&model), 0);
  EXPECT_EQ(GetCapturedStdout(), "");
  EXPECT_EQ(model.table, nullptr);
  EXPECT_EQ(model.count, 0);
  EXPECT_EQ(model.capacity, 0);
  EXPECT_EQ(model.read_leg_code, 33);
}

TEST(FreeGcoModel, DontFreeBlockLeavesTheModel) {
  gco_model model;
  gco_append_entity(&model, 0);
  {
    // While QL_DONT_FREE_BLOCK is set to 1, free_gco_model returns 0 and leaves the table and
    // count alone. Once the scope restores the environment, the second call frees the model.
    testing_support::scoped_env env("QL_DONT_FREE_BLOCK", std::string("1"));
    EXPECT_EQ(free_gco_model(&model), 0);
    EXPECT_NE(model.table, nullptr);
    EXPECT_EQ(model.count, 1);
  }
  EXPECT_EQ(free_gco_model(&model), 0);
  EXPECT_EQ(model.table, nullptr);
}

}  // namespace

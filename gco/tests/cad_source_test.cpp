// The source-system attribute: system names, the read-leg code of the first design and
// its CAD_SOURCE attribute, alone and through the file reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gco/attributes.h"
#include "gco/cad_source.h"
#include "gco/sheets.h"
#include "record_test_util.h"

namespace {

using namespace gco_test;

/// Sets the program code for one test.
class program_code_scope {
 public:
  // Saves the current g_program_code before replacing it. The destructor puts the saved value
  // back, so a code set for one test or one loop case does not leak into the next.
  explicit program_code_scope(const std::string& code) : saved_(g_program_code) { g_program_code = code; }
  ~program_code_scope() { g_program_code = saved_; }

 private:
  // The program code that was in force when this scope began.
  std::string saved_;
};

// Each case expects the call to replace the whole of out. out starts as "old", so a name appended
// to it would fail. Every case with underscore 1 expects a name beginning with '_', and '+' with 1
// expects only "_".
TEST(CadSystemName, LowerCaseNamesWithTheirShortForms) {
  struct name_case {
    char code;
    int32_t underscore;
    const char* name;
  } cases[] = {{'p', 1, "_pview"}, {'D', 0, "jt"},   {'i', 1, "_jt"}, {'8', 0, "ps"},
               {'U', 0, "ug"},     {'Y', 0, "catia6"}, {'+', 1, "_"},  {'#', 0, "undefined"}};
  for (const name_case& c : cases) {
    std::string out = "old";
    cad_system_name(c.code, c.underscore, out);
    EXPECT_EQ(out, c.name) << c.code;
  }
  // The expected values fit digits 0 to 9, lower case a to z as 10 to 35, and upper case A to Z as
  // 36 to 61. A character outside these gives -1, and an out-of-range value makes base62_character
  // return its second argument.
  EXPECT_EQ(base62_value('Y'), 60);
  EXPECT_EQ(base62_value('z'), 35);
  EXPECT_EQ(base62_value('-'), -1);
  EXPECT_EQ(base62_character(61, 'x'), 'Z');
  EXPECT_EQ(base62_character(-1, 'x'), 'x');
}

/// An attribute argument of id `id` with one value.
attribute_arg one_value(int32_t id, char letter, const attribute_value_arg* value, const char* name = "A") {
  // Only the pointer to value is stored, so the value must outlive every use of the returned
  // argument; the tests keep their values as locals of the same scope.
  attribute_arg a;
  a.id = id;
  a.category = 'k';
  a.name = name;
  a.value_type = letter;
  a.value_count = 1;
  a.value_args = value;
  return a;
}

// The code is replaced only when it starts at 10. Then the last integer attribute 30313 wins, and
// without one the code comes from the program code. The program codes differ only in their seventh
// character, and with 'Y' the expected 60 equals base62_value('Y') above.
TEST(AddCadSource, TheReadLegCodeAndTheSourceName) {
  attribute_value_arg one, five, seven, negative, text, other;
  one.i = 1;
  five.i = 5;
  seven.i = 7;
  negative.i = -3;
  text.t = "KEPT";
  other.i = 30;
  struct source_case {
    const char* name;
    std::string program;
    std::vector<attribute_arg> attributes;  // none: the design has no attribute list
    int32_t read_leg_code;                  // before the call
    int32_t expected_code;
    const char* source;                     // the CAD_SOURCE text afterwards; NULL: none added
  } cases[] = {
      {"30313 = 1 gives code 1 and its name", "716c78Yir0", {one_value(30313, 'i', &one)}, 10, 1, "gco"},
      {"the last 30313 counts", "716c78Yir0", {one_value(30313, 'i', &five), one_value(30313, 'i', &seven)}, 10, 7,
       "acis"},
      {"an existing source name stays", "716c78Yir0",
       {one_value(30313, 'i', &five), one_value(30317, 't', &text, "CAD_SOURCE")}, 10, 5, "KEPT"},
      {"no attributes: the program's code, no name", "716c78Yir0", {}, 10, 60, nullptr},
      {"the program's code and its display name", "716c78Yir0", {one_value(99, 'i', &other)}, 10, 60,
       "3D Experience"},
      {"ug is shown as NX", "716c78Uir0", {one_value(99, 'i', &other)}, 10, 56, "NX"},
      {"catia5 is shown as CatiaV5", "716c78Wir0", {one_value(99, 'i', &other)}, 10, 58, "CatiaV5"},
      {"proe is shown as Creo", "716c78Pir0", {one_value(99, 'i', &other)}, 10, 51, "Creo"},
      {"a code other than 10 is kept", "716c78Yir0", {one_value(99, 'i', &other)}, 12, 12, "cocreate"},
      {"a negative code names the program's system", "716c78Sir0", {one_value(30313, 'i', &negative)}, 10, -3,
       "solidworks"},
      {"a 30313 of another letter does not count", "716c78Yir0", {one_value(30313, 'd', &five)}, 10, 60,
       "3D Experience"},
  };
  for (const source_case& c : cases) {
    program_code_scope program(c.program);
    gco_entity slot{};
    // Only cases with attributes get a list, so the "no attributes" case runs add_cad_source on a
    // null list and expects no name to be added.
    if (!c.attributes.empty()) {
      slot.attributes = create_attributes(attributes_from_values, static_cast<int32_t>(c.attributes.size()),
                                          c.attributes.data());
    }
    // The code is passed by address because add_cad_source may overwrite it; the case starting at
    // 12 shows that a value other than 10 survives.
    int32_t code = c.read_leg_code;
    add_cad_source(&slot, &code);
    EXPECT_EQ(code, c.expected_code) << c.name;
    const attributes* list = slot.attributes;
    // The entry count before the call, so that an appended CAD_SOURCE shows up as exactly one more
    // entry.
    const int16_t before = static_cast<int16_t>(c.attributes.size());
    if (c.source == nullptr) {
      EXPECT_EQ(list == nullptr ? 0 : list->count, before) << c.name;
    } else {
      ASSERT_NE(list, nullptr);
      // When a CAD_SOURCE was already supplied, nothing is appended and the last entry is the
      // supplied one, so its category is checked only for an appended entry.
      const bool added = list->count == before + 1;
      const attribute& last = list->entries[list->count - 1];
      EXPECT_EQ(last.id, 30317) << c.name;
      EXPECT_STREQ(last.name, "CAD_SOURCE") << c.name;
      EXPECT_STREQ(last.values[0].t, c.source) << c.name;
      if (added) {
        EXPECT_EQ(last.category, 'k') << c.name;
      }
    }
    if (slot.attributes != nullptr) free_attributes(&slot.attributes);
  }
}

// Two designs, each with one attribute, are written in both encodings and read back. Only the
// first design gains a second entry holding the display name, and the model takes read leg code 60
// from the 'Y' program code.
TEST(AddCadSource, OnlyTheFirstDesignOfAFileGainsTheAttribute) {
  program_code_scope program("716c78Yir0");
  owned_model source;
  attribute_value_arg v;
  v.i = 1;
  const attribute_arg a = one_value(77, 'i', &v);
  for (int k = 0; k < 2; ++k) {
    // 13 is the type code that create_codes_test lists for create_design.
    gco_entity* slot = gco_append_entity(source.get(), 13);
    slot->object = create_design(design_fill, "D", 'n', 1, 2, 1.0);
    slot->attributes = create_attributes(attributes_from_values, 1, &a);
  }
  for (gco_encoding e : {gco_encoding::text, gco_encoding::binary}) {
    const std::string bytes = gco_model_bytes(source.model, e);
    owned_model m;
    progress_capture capture;
    // The reader returns the number of entities read, two here.
    ASSERT_EQ(read_gco_memory(bytes.data(), bytes.size(), "designs", m.get()), 2);
    EXPECT_EQ(m->read_leg_code, 60);
    EXPECT_EQ(m->table[0].attributes->count, 2);
    EXPECT_STREQ(m->table[0].attributes->entries[1].values[0].t, "3D Experience");
    EXPECT_EQ(m->table[1].attributes->count, 1);
    // progress_capture collects one line per design read, numbered from 0 in file order.
    EXPECT_EQ(capture.lines(), std::vector<std::string>({"gco id 0 - design entity read", "gco id 1 - design entity read"}));
  }
}

}  // namespace

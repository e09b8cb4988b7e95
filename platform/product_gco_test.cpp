/*
 * Writes every product_content in both text and binary encodings to one scratch file and reads
 * each back. It checks the entity count, the first entity's type and its attribute list: name
 * first, marker second, and for design entities a last entry named CAD_SOURCE.
 */
#include "platform/product_gco.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gco/attributes.h"
#include "gco/read_gco_file.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::scratch_dir;

// entities and marker are what the read-back must show for content; design also expects type 13
// and one extra attribute.
struct content_case {
  product_content content;
  int entities;
  const char* marker;
  bool design = false;  // one design entity, which gains the source-system attribute
};

// Every file the simulated export writes must read back through the GCO reader with the
// entity count and first-entity attributes that plmexport judges.
TEST(ProductGco, EveryContentReadsBackInBothEncodings) {
  const content_case cases[] = {
      {product_content::data, 3, nullptr},
      {product_content::one_entity, 1, nullptr},
      {product_content::two_entities, 2, nullptr},
      {product_content::empty_marker, 1, "QL_READ_EMPTY"},
      {product_content::hidden_marker, 1, "QL_BREP_READ_HIDDEN"},
      {product_content::design_empty_marker, 1, "QL_READ_EMPTY", true},
      {product_content::design_hidden_marker, 1, "QL_BREP_READ_HIDDEN", true},
  };
  scratch_dir dir;
  // Spaces, "&" and "<" in the name check that the text attribute comes back unchanged in both
  // encodings.
  const std::string product = "prd 0001 & <x>";
  for (gco_encoding encoding : {gco_encoding::text, gco_encoding::binary}) {
    for (const content_case& c : cases) {
      SCOPED_TRACE(testing::Message() << "content " << static_cast<int>(c.content) << " encoding "
                                      << static_cast<int>(encoding));
      // The same path serves every case, so each write replaces the last file.
      const std::string path = dir.file("p.gco");
      ASSERT_TRUE(write_product_gco(path, c.content, product, encoding));
      gco_model model;
      ASSERT_EQ(read_gco_file(path, &model), c.entities);
      const attributes* list = model.table[0].attributes;
      ASSERT_NE(list, nullptr);
      // The expected size is name plus marker plus the design's extra entry: design_empty_marker
      // expects 3, and data expects 1.
      ASSERT_EQ(list->count, (c.marker ? 2 : 1) + (c.design ? 1 : 0));
      EXPECT_EQ(model.table[0].header->type, c.design ? 13 : 0);
      EXPECT_EQ(list->entries[0].id, product_name_attribute_id);
      EXPECT_STREQ(list->entries[0].name, product_name_attribute);
      ASSERT_EQ(list->entries[0].value_type, 't');
      EXPECT_STREQ(list->entries[0].values[0].t, product.c_str());
      if (c.marker) {
        EXPECT_EQ(list->entries[1].id, attribute_id_empty_marker);
        EXPECT_STREQ(list->entries[1].name, c.marker);
      }
      if (c.design) {
        EXPECT_STREQ(list->entries[list->count - 1].name, "CAD_SOURCE");
      }
      // Freed before the next read reuses the same path.
      free_gco_model(&model);
    }
  }
}

}  // namespace

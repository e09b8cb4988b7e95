#pragma once
// The GCO file that the simulated 3DEXPERIENCE export leaves for a product. Its entities
// are of the neutral type 0, or one design entity named after the product; the first one names the product in a text attribute and,
// for a product without data or without visible data, carries the marker attribute (id
// 44444) that plmexport looks for, after the name.
#include <string>

#include "gco/writer/gco_writer.h"

/// What the file holds.
enum class product_content {
  data,           ///< three entities
  one_entity,     ///< one entity, no marker
  two_entities,   ///< two entities, no marker
  empty_marker,   ///< one entity marked "QL_READ_EMPTY"
  hidden_marker,  ///< one entity marked "QL_BREP_READ_HIDDEN"
  design_empty_marker,   ///< one design entity (type 13) marked "QL_READ_EMPTY"
  design_hidden_marker,  ///< one design entity (type 13) marked "QL_BREP_READ_HIDDEN"
};

/// The id and name of the attribute that names the product on the first entity.
inline constexpr int product_name_attribute_id = 1001;
inline constexpr const char* product_name_attribute = "PLM_ExternalID";

/// Writes the GCO file for `product` at `path`; false when it could not be written.
bool write_product_gco(const std::string& path, product_content content, const std::string& product,
                       gco_encoding encoding);

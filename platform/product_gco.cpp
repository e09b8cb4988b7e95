/*
 * Builds a gco_model in memory from a product_content and writes it in the requested encoding.
 * shape_of turns the content into an entity count, an optional marker name and a design flag.
 * write_product_gco appends the entities, gives the first one a design object when the flag is
 * set, and attaches the name attribute (and the marker after it) to the first entity before
 * writing. model_guard frees the model on every return, including each early false.
 */
#include "platform/product_gco.h"

#include <vector>

#include "gco/attributes.h"
#include "gco/sheets.h"

namespace {

// design shapes always have one entity, so only table[0] ever holds a design object.
struct content_shape {
  int entities;
  const char* marker;  // the marker's name, or none
  bool design = false; // one design entity instead of type 0
};

// data leaves the switch and, like any value not listed, gets three entities with no marker.
content_shape shape_of(product_content content) {
  switch (content) {
    case product_content::one_entity: return {1, nullptr};
    case product_content::two_entities: return {2, nullptr};
    case product_content::empty_marker: return {1, "QL_READ_EMPTY"};
    case product_content::hidden_marker: return {1, "QL_BREP_READ_HIDDEN"};
    case product_content::design_empty_marker: return {1, "QL_READ_EMPTY", true};
    case product_content::design_hidden_marker: return {1, "QL_BREP_READ_HIDDEN", true};
    case product_content::data: break;
  }
  return {3, nullptr};
}

// Frees the model it guards on every road.
struct model_guard {
  gco_model model;
  ~model_guard() { free_gco_model(&model); }
};

}  // namespace

bool write_product_gco(const std::string& path, product_content content, const std::string& product,
                       gco_encoding encoding) {
  const content_shape shape = shape_of(content);
  model_guard g;
  for (int i = 0; i < shape.entities; ++i)
    if (!gco_append_entity(&g.model, shape.design ? 13 : 0)) return false;
  if (shape.design) {
    g.model.table[0].object = create_design(design_fill, product.c_str(), 'n', 0, 0, 1.0);
    if (!g.model.table[0].object) return false;
  }

  // name_value and marker_value are pointed to by args, so they must live until create_attributes
  // has run.
  attribute_value_arg name_value;
  name_value.t = product.c_str();
  attribute_value_arg marker_value;
  marker_value.i = 1;
  std::vector<attribute_arg> args(1);
  args[0].id = product_name_attribute_id;
  args[0].category = 'u';
  args[0].name = product_name_attribute;
  args[0].value_type = 't';
  args[0].value_count = 1;
  args[0].value_args = &name_value;
  // The marker is pushed after the name, so it reads back as the second entry.
  if (shape.marker) {
    attribute_arg marker;
    marker.id = attribute_id_empty_marker;
    marker.category = 'k';
    marker.name = shape.marker;
    marker.value_type = 'i';
    marker.value_count = 1;
    marker.value_args = &marker_value;
    args.push_back(marker);
  }
  g.model.table[0].attributes =
      create_attributes(attributes_from_values, static_cast<int32_t>(args.size()), args.data());
  if (!g.model.table[0].attributes) return false;
  // The write's result is the function's result; the guard frees the model afterwards.
  return write_gco_model(path, g.model, encoding);
}

// The feature sub-records: feature info, contour definition, solid and domain, fillet
// edge and point.
#include "gco/feature_subrecords.h"

#include <cstddef>

namespace {

using namespace gco_fields;

// Entries are listed in payload order, and `create_feature_info` passes its values in the same
// order. A run with its own count takes two values (count, then array), while the `pair_second`
// entry takes only its array. That makes 13 values for these 9 entries: 1 + 2 + 2 + 1 + 3 + 2 + 2.
constexpr gco_field feature_info_fields[] = {
    int32(offsetof(feature_info, value)),
    int32_run(offsetof(feature_info, list_count), offsetof(feature_info, list)),
    int32_run(offsetof(feature_info, pair_count), offsetof(feature_info, pair_first)),
    {.kind = gco_field_kind::int32_run,
     .at = offsetof(feature_info, pair_second),
     .count_from = gco_count_from::field,
     .count_at = offsetof(feature_info, pair_count)},
    float64(offsetof(feature_info, vector1), 3),
    float64(offsetof(feature_info, vector2), 3),
    float64(offsetof(feature_info, vector3), 3),
    int32_run(offsetof(feature_info, list2_count), offsetof(feature_info, list2)),
    int32_run(offsetof(feature_info, list3_count), offsetof(feature_info, list3)),
};

// `count` is stored once with the ints, and the reals and texts reuse it. A count of 2 gives 2
// ints, then 2 reals, then 2 texts.
constexpr gco_field cont_dom_fields[] = {
    int32_run(offsetof(cont_dom, count), offsetof(cont_dom, ints)),
    {.kind = gco_field_kind::float64_run,
     .at = offsetof(cont_dom, reals),
     .count_from = gco_count_from::field,
     .count_at = offsetof(cont_dom, count)},
    {.kind = gco_field_kind::text_run,
     .at = offsetof(cont_dom, texts),
     .count_from = gco_count_from::field,
     .count_at = offsetof(cont_dom, count)},
};

// Each domain is a whole nested record described by `cont_dom_schema`. `value` comes after all the
// domains, so the domains must be read or built before it.
constexpr gco_field cont_sol_fields[] = {
    record_run(offsetof(cont_sol, domain_count), offsetof(cont_sol, domains), &cont_dom_schema),
    int32(offsetof(cont_sol, value)),
};

// This completes the nesting cont_def → cont_sol → cont_dom. The nine doubles come after the
// solids.
constexpr gco_field cont_def_fields[] = {
    record_run(offsetof(cont_def, solid_count), offsetof(cont_def, solids), &cont_sol_schema),
    float64(offsetof(cont_def, values), 9),
};

// The five entries sit two to a line, but their list order is the payload order: value1, text,
// value2, number, value3.
constexpr gco_field fillet_point_fields[] = {
    float64(offsetof(fillet_point, value1)), text(offsetof(fillet_point, text)),
    float64(offsetof(fillet_point, value2)), int32(offsetof(fillet_point, number)),
    float64(offsetof(fillet_point, value3)),
};

// The points run is last, and each point is built through `fillet_point_schema`, so the edge's own
// scalars and texts come first in both the payload and the create arguments.
constexpr gco_field fillet_edge_fields[] = {
    int32(offsetof(fillet_edge, number1)),
    int32(offsetof(fillet_edge, number2)),
    int32(offsetof(fillet_edge, number3)),
    float64(offsetof(fillet_edge, value1)),
    text(offsetof(fillet_edge, text1)),
    float64(offsetof(fillet_edge, value2)),
    text(offsetof(fillet_edge, text2)),
    record_run(offsetof(fillet_edge, point_count), offsetof(fillet_edge, points), &fillet_point_schema),
};

}  // namespace

// The field tables above can take the address of schemas defined below them because the header
// declares each schema `extern`. Every schema here uses the same create code, `feature_fill`.
extern const gco_schema feature_info_schema = {
    .name = "feature_info",
    .size = sizeof(feature_info),
    .fields = feature_info_fields,
    .fill_code = feature_fill,
    .create_name = "create_feature_info",
    .read_message = "Error in creation of feature info structure\n"};
extern const gco_schema cont_dom_schema = {.name = "cont_dom",
                                           .size = sizeof(cont_dom),
                                           .fields = cont_dom_fields,
                                           .fill_code = feature_fill,
                                           .create_name = "create_cont_dom",
                                           .read_message = "Error in creation of contour domain structure\n"};
extern const gco_schema cont_sol_schema = {.name = "cont_sol",
                                           .size = sizeof(cont_sol),
                                           .fields = cont_sol_fields,
                                           .fill_code = feature_fill,
                                           .create_name = "create_cont_sol",
                                           .read_message = "Error in creation of contour solid structure\n"};
extern const gco_schema cont_def_schema = {
    .name = "cont_def",
    .size = sizeof(cont_def),
    .fields = cont_def_fields,
    .fill_code = feature_fill,
    .create_name = "create_cont_def",
    .read_message = "Error in creation of contour definition structure\n"};
extern const gco_schema fillet_point_schema = {
    .name = "fillet_point",
    .size = sizeof(fillet_point),
    .fields = fillet_point_fields,
    .fill_code = feature_fill,
    .create_name = "create_fillet_point",
    .read_message = "Error in creation of fillet point structure\n"};
extern const gco_schema fillet_edge_schema = {.name = "fillet_edge",
                                              .size = sizeof(fillet_edge),
                                              .fields = fillet_edge_fields,
                                              .fill_code = feature_fill,
                                              .create_name = "create_fillet_edge",
                                              .read_message = "Error in creation of fillet edge structure\n"};

// The values are packed in field-table order; reordering either the table or this list would shift
// every later value into the wrong field.
feature_info* create_feature_info(int32_t code, int32_t value, int32_t list_count, const int32_t* list,
                                  int32_t pair_count, const int32_t* pair_first, const int32_t* pair_second,
                                  const double* vector1, const double* vector2, const double* vector3,
                                  int32_t list2_count, const int32_t* list2, int32_t list3_count,
                                  const int32_t* list3) {
  // The pair count is given once and sizes both pair arrays.
  return static_cast<feature_info*>(
      gco_schema_create_from(feature_info_schema, code,
                             {value, list_count, list, pair_count, pair_first, pair_second, vector1, vector2,
                              vector3, list2_count, list2, list3_count, list3}));
}

cont_def* create_cont_def(int32_t code, int32_t solid_count, const cont_sol* const* solids,
                          const double* values) {
  // The three values map onto the solids run (count and array) and then onto the nine-double
  // entry.
  return static_cast<cont_def*>(gco_schema_create_from(cont_def_schema, code, {solid_count, solids, values}));
}

cont_sol* create_cont_sol(int32_t code, int32_t domain_count, const cont_dom* const* domains, int32_t value) {
  // The domain count and array fill the record run, and `value` fills the int32 entry after it.
  return static_cast<cont_sol*>(
      gco_schema_create_from(cont_sol_schema, code, {domain_count, domains, value}));
}

cont_dom* create_cont_dom(int32_t code, int32_t count, const int32_t* ints, const double* reals,
                          const char* const* texts) {
  // A single count sizes all three arrays, so `ints`, `reals` and `texts` must each hold `count`
  // items.
  return static_cast<cont_dom*>(gco_schema_create_from(cont_dom_schema, code, {count, ints, reals, texts}));
}

fillet_point* create_fillet_point(int32_t code, double value1, const char* text, double value2,
                                  int32_t number, double value3) {
  // The five scalars and the text are passed in the fillet point's field order.
  return static_cast<fillet_point*>(
      gco_schema_create_from(fillet_point_schema, code, {value1, text, value2, number, value3}));
}

fillet_edge* create_fillet_edge(int32_t code, int32_t number1, int32_t number2, int32_t number3,
                                double value1, const char* text1, double value2, const char* text2,
                                int32_t point_count, const fillet_point* const* points) {
  // This list holds nine values: seven for the scalar and text entries, then the point count and
  // array for the record run.
  return static_cast<fillet_edge*>(
      gco_schema_create_from(fillet_edge_schema, code,
                             {number1, number2, number3, value1, text1, value2, text2, point_count, points}));
}

// Each record is released through the same schema that built it, so nested records go through
// their own schemas.
void free_feature_info(feature_info** record) { gco_schema_free_as(feature_info_schema, record); }
void free_cont_def(cont_def** record) { gco_schema_free_as(cont_def_schema, record); }
void free_cont_sol(cont_sol** record) { gco_schema_free_as(cont_sol_schema, record); }
void free_cont_dom(cont_dom** record) { gco_schema_free_as(cont_dom_schema, record); }
void free_fillet_point(fillet_point** record) { gco_schema_free_as(fillet_point_schema, record); }
void free_fillet_edge(fillet_edge** record) { gco_schema_free_as(fillet_edge_schema, record); }

int32_t get_feature_info(gco_reader* r, feature_info** object) {
  // Every reader here passes 0 as the last argument.
  return gco_schema_read_as(r, feature_info_schema, object, 0);
}
int32_t get_cont_def(gco_reader* r, cont_def** object) {
  return gco_schema_read_as(r, cont_def_schema, object, 0);
}
int32_t get_cont_sol(gco_reader* r, cont_sol** object) {
  return gco_schema_read_as(r, cont_sol_schema, object, 0);
}
int32_t get_cont_dom(gco_reader* r, cont_dom** object) {
  return gco_schema_read_as(r, cont_dom_schema, object, 0);
}
int32_t get_fillet_point(gco_reader* r, fillet_point** object) {
  return gco_schema_read_as(r, fillet_point_schema, object, 0);
}
int32_t get_fillet_edge(gco_reader* r, fillet_edge** object) {
  return gco_schema_read_as(r, fillet_edge_schema, object, 0);
}

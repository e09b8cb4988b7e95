// The feature primitives: one field table per record, read, created and freed by the
// routines of the field schemas; what differs by version (the hole's fifth parameter,
// the offset's parameter texts) and the defaults are written here.
#include "gco/feature_primitives.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "gco/gco_alloc.h"

namespace {

using namespace gco_fields;

/// The feature info that leads a primitive.
constexpr gco_field info_field(std::size_t at) { return record(at, &feature_info_schema, true); }

// A parameter: its value, then its text.
#define PARAMETER(record_type, n) \
  float64(offsetof(record_type, parameter##n##_value)), text(offsetof(record_type, parameter##n##_text))
/// A value or text that payloads before `feature_texts_version` do not carry.
constexpr gco_field later_float64(std::size_t at) {
  // The designated initializers leave every other gco_field member at its default. This field
  // differs from a plain float64 only by since, which is set to the version that phole_after_read
  // and pofst_after_read also compare against.
  return {.kind = gco_field_kind::float64, .at = at, .since = feature_texts_version};
}
// This is later_float64 for a text, with required false unless given. The pofst texts pass true
// through VALUE_AND_LATER_TEXT, and what that flag does lies in the schema routines.
constexpr gco_field later_text(std::size_t at, bool required = false) {
  return {.kind = gco_field_kind::text, .at = at, .since = feature_texts_version, .required = required};
}
// A parameter that older payloads do not carry at all.
#define LATER_PARAMETER(record_type, n)                       \
  later_float64(offsetof(record_type, parameter##n##_value)), \
      later_text(offsetof(record_type, parameter##n##_text))
// A parameter whose text older payloads do not carry (it is made from the value).
#define VALUE_AND_LATER_TEXT(record_type, n)            \
  float64(offsetof(record_type, parameter##n##_value)), \
      later_text(offsetof(record_type, parameter##n##_text), true)

// Writes one 3-vector. The init routines use it for their axis defaults.
void set3(double v[3], double x, double y, double z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
}

// Defaults of codes 0 and -1.

void prot_init(void* record, int16_t) {
  // The rotation gets vector2 along z, (0, 0, 1), and all three parameter values at 1.0. vector1
  // and the texts are not set here.
  auto* p = static_cast<prot*>(record);
  set3(p->vector2, 0, 0, 1);
  p->parameter1_value = p->parameter2_value = p->parameter3_value = 1.0;
}

// vector2 to vector4 become the x, y and z unit vectors, and vector5 becomes (1, 1, 1). vector1,
// the texts and the parameter are not set here.
void ppipd_init(void* record, int16_t) {
  auto* p = static_cast<ppipd*>(record);
  set3(p->vector2, 1, 0, 0);
  set3(p->vector3, 0, 1, 0);
  set3(p->vector4, 0, 0, 1);
  set3(p->vector5, 1, 1, 1);
}

// number1 defaults to 1. No other plswp field is set here.
void plswp_init(void* record, int16_t) { static_cast<plswp*>(record)->number1 = 1; }

// vector1 defaults to (0, 0, 1).
void pproj_init(void* record, int16_t) {
  auto* p = static_cast<pproj*>(record);
  set3(p->vector1, 0, 0, 1);
  const double matrix[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // This copies sizeof matrix, nine doubles or 72 bytes, which matches the nine float64 values
  // that pproj_fields gives matrix1. The ones sit at indices 3 and 7.
  std::memcpy(p->matrix1, matrix, sizeof matrix);
}

/// A new copy of a text (NULL stays NULL); false when memory cannot be had.
bool copy_text(const char* text, char** out) {
  *out = nullptr;
  // A null input gives null and success, so callers can copy an absent text without checking
  // first.
  if (text == nullptr) return true;
  // Length plus one, so the terminating zero is copied as well.
  const std::size_t n = std::strlen(text) + 1;
  *out = static_cast<char*>(gco_malloc(n));
  // *out was cleared first, so on failure the field holds null.
  if (*out == nullptr) return false;
  std::memcpy(*out, text, n);
  return true;
}

// What older payloads leave out.

int32_t phole_after_read(void* record, int32_t version) {
  auto* p = static_cast<phole*>(record);
  // Payloads of feature_texts_version or later carry parameter 5 themselves, so nothing needs to
  // be filled in.
  if (version >= feature_texts_version) return 0;
  // Older payloads have no fifth parameter, so it takes parameter 4's value. The text is copied
  // into a separate allocation so that the two fields do not share one string.
  p->parameter5_value = p->parameter4_value;
  // Returns -1 only when that copy cannot be allocated.
  return copy_text(p->parameter4_text, &p->parameter5_text) ? 0 : -1;
}

int32_t pofst_after_read(void* record, int32_t version) {
  auto* p = static_cast<pofst*>(record);
  // Uses the same version cut as phole. Newer payloads carried both texts.
  if (version >= feature_texts_version) return 0;
  // 40 bytes hold any %.16g rendering of a double, which is at most 23 characters plus the
  // terminator.
  char text[40];
  // Older payloads carry the values but not their texts, so each text is written from its value.
  // 2.5 gives "2.5", and 0.1 also gives "0.1" because %g drops trailing zeros.
  std::snprintf(text, sizeof text, "%.16g", p->parameter1_value);
  // If the first copy fails, the function returns before the second text is made.
  if (!copy_text(text, &p->parameter1_text)) return -1;
  std::snprintf(text, sizeof text, "%.16g", p->parameter2_value);
  return copy_text(text, &p->parameter2_text) ? 0 : -1;
}

// Each PARAMETER expands to a value and a text, so this table has nine entries. create_prot passes
// its nine values in the same order, with both vectors three float64 each.
constexpr gco_field prot_fields[] = {
    info_field(offsetof(prot, info)),
    float64(offsetof(prot, vector1), 3),
    float64(offsetof(prot, vector2), 3),
    PARAMETER(prot, 1),
    PARAMETER(prot, 2),
    PARAMETER(prot, 3),
};

// Info, five 3-vectors, three texts and one parameter make eleven entries, and create_ppipd
// matches them one to one.
constexpr gco_field ppipd_fields[] = {
    info_field(offsetof(ppipd, info)),    float64(offsetof(ppipd, vector1), 3),
    float64(offsetof(ppipd, vector2), 3), float64(offsetof(ppipd, vector3), 3),
    float64(offsetof(ppipd, vector4), 3), float64(offsetof(ppipd, vector5), 3),
    text(offsetof(ppipd, text1)),         text(offsetof(ppipd, text2)),
    text(offsetof(ppipd, text3)),         PARAMETER(ppipd, 1),
};

// The contour is a nested cont_def record handled through cont_def_schema, and vector2 is a
// unit_vector field. There are twelve entries in all.
constexpr gco_field prswp_fields[] = {
    info_field(offsetof(prswp, info)),
    record(offsetof(prswp, contour), &cont_def_schema, true),
    float64(offsetof(prswp, vector1), 3),
    unit_vector(offsetof(prswp, vector2)),
    PARAMETER(prswp, 1),
    PARAMETER(prswp, 2),
    PARAMETER(prswp, 3),
    PARAMETER(prswp, 4),
};

// The int32_run covers both list_count and list. That is why create_ppipe passes eight values for
// seven table entries.
constexpr gco_field ppipe_fields[] = {
    info_field(offsetof(ppipe, info)),
    int32_run(offsetof(ppipe, list_count), offsetof(ppipe, list)),
    PARAMETER(ppipe, 1),
    PARAMETER(ppipe, 2),
    float64(offsetof(ppipe, value1)),
};

// matrix1 and matrix2 are nine float64 each. number1 comes before the parameters and number2
// closes the table, seventeen values in all.
constexpr gco_field plswp_fields[] = {
    info_field(offsetof(plswp, info)),
    record(offsetof(plswp, contour), &cont_def_schema, true),
    unit_vector(offsetof(plswp, vector1)),
    int32(offsetof(plswp, number1)),
    PARAMETER(plswp, 1),
    PARAMETER(plswp, 2),
    float64(offsetof(plswp, matrix1), 9),
    float64(offsetof(plswp, matrix2), 9),
    PARAMETER(plswp, 3),
    PARAMETER(plswp, 4),
    PARAMETER(plswp, 5),
    int32(offsetof(plswp, number2)),
};

// The run again takes two values, so create_prmd passes five for four entries. matrix1 holds 9
// float64 and vector1 holds 3.
constexpr gco_field prmd_fields[] = {
    info_field(offsetof(prmd, info)),
    int32_run(offsetof(prmd, list_count), offsetof(prmd, list)),
    float64(offsetof(prmd, matrix1), 9),
    float64(offsetof(prmd, vector1), 3),
};

// puser_schema reuses this table. puser must therefore keep info and number1 at the offsets they
// have in pclos.
constexpr gco_field pclos_fields[] = {
    info_field(offsetof(pclos, info)),
    int32(offsetof(pclos, number1)),
};

// Both values are ordinary fields, and only the texts are later fields. For older payloads
// pofst_after_read builds the texts from the values just read.
constexpr gco_field pofst_fields[] = {
    info_field(offsetof(pofst, info)),
    int32(offsetof(pofst, number1)),
    VALUE_AND_LATER_TEXT(pofst, 1),
    VALUE_AND_LATER_TEXT(pofst, 2),
};

// number1 comes first, then vector1 and matrix1, whose code 0 and -1 defaults come from
// pproj_init.
constexpr gco_field pproj_fields[] = {
    info_field(offsetof(pproj, info)),
    int32(offsetof(pproj, number1)),
    float64(offsetof(pproj, vector1), 3),
    float64(offsetof(pproj, matrix1), 9),
};

// Parameter 5 is the only later entry. Older payloads do not carry it, so in them parameter 6
// follows parameter 4 directly, and phole_after_read fills parameter 5 in afterwards.
constexpr gco_field phole_fields[] = {
    info_field(offsetof(phole, info)),
    int32(offsetof(phole, number1)),
    PARAMETER(phole, 1),
    PARAMETER(phole, 2),
    PARAMETER(phole, 3),
    int32(offsetof(phole, number2)),
    PARAMETER(phole, 4),
    LATER_PARAMETER(phole, 5),
    PARAMETER(phole, 6),
    PARAMETER(phole, 7),
};

// This has phole's shape, but parameter 5 is an ordinary field that every pslot payload carries.
// create_pslot passes seventeen values.
constexpr gco_field pslot_fields[] = {
    info_field(offsetof(pslot, info)),
    int32(offsetof(pslot, number1)),
    PARAMETER(pslot, 1),
    PARAMETER(pslot, 2),
    PARAMETER(pslot, 3),
    int32(offsetof(pslot, number2)),
    PARAMETER(pslot, 4),
    PARAMETER(pslot, 5),
    PARAMETER(pslot, 6),
    PARAMETER(pslot, 7),
};

// number1 and seven parameters, with no second int. create_ppock passes sixteen values.
constexpr gco_field ppock_fields[] = {
    info_field(offsetof(ppock, info)),
    int32(offsetof(ppock, number1)),
    PARAMETER(ppock, 1),
    PARAMETER(ppock, 2),
    PARAMETER(ppock, 3),
    PARAMETER(ppock, 4),
    PARAMETER(ppock, 5),
    PARAMETER(ppock, 6),
    PARAMETER(ppock, 7),
};

// Only the info and three parameters, which makes seven values for create_pboss.
constexpr gco_field pboss_fields[] = {
    info_field(offsetof(pboss, info)),
    PARAMETER(pboss, 1),
    PARAMETER(pboss, 2),
    PARAMETER(pboss, 3),
};

// number1 and five parameters, which create_ppad passes as twelve values.
constexpr gco_field ppad_fields[] = {
    info_field(offsetof(ppad, info)),
    int32(offsetof(ppad, number1)),
    PARAMETER(ppad, 1),
    PARAMETER(ppad, 2),
    PARAMETER(ppad, 3),
    PARAMETER(ppad, 4),
    PARAMETER(ppad, 5),
};

// The info and one parameter. pdrft_schema uses this same table.
constexpr gco_field pfill_fields[] = {
    info_field(offsetof(pfill, info)),
    PARAMETER(pfill, 1),
};

// number1 and three parameters. pgrve_schema uses this table too, so pgrve must keep the offsets
// that pchmf has here.
constexpr gco_field pchmf_fields[] = {
    info_field(offsetof(pchmf, info)),
    int32(offsetof(pchmf, number1)),
    PARAMETER(pchmf, 1),
    PARAMETER(pchmf, 2),
    PARAMETER(pchmf, 3),
};

// The record_run holds count and entries. Each entry is a nested pthck record handled by
// pthck_schema, whose value and text counts come from that entry's own info.
constexpr gco_field pshll_fields[] = {
    info_field(offsetof(pshll, info)),
    PARAMETER(pshll, 1),
    PARAMETER(pshll, 2),
    record_run(offsetof(pshll, count), offsetof(pshll, entries), &pthck_schema),
};

// The contour follows the info, then three parameters, a run and two ints, which makes twelve
// values for create_pswgd.
constexpr gco_field pswgd_fields[] = {
    info_field(offsetof(pswgd, info)),
    record(offsetof(pswgd, contour), &cont_def_schema, true),
    PARAMETER(pswgd, 1),
    PARAMETER(pswgd, 2),
    PARAMETER(pswgd, 3),
    int32_run(offsetof(pswgd, list_count), offsetof(pswgd, list)),
    int32(offsetof(pswgd, number1)),
    int32(offsetof(pswgd, number2)),
};

// Ints and texts alternate before the four parameters, which gives sixteen values for
// create_pinst.
constexpr gco_field pinst_fields[] = {
    info_field(offsetof(pinst, info)),
    int32(offsetof(pinst, number1)),
    int32(offsetof(pinst, number2)),
    text(offsetof(pinst, text1)),
    int32(offsetof(pinst, number3)),
    text(offsetof(pinst, text2)),
    int32(offsetof(pinst, number4)),
    text(offsetof(pinst, text3)),
    PARAMETER(pinst, 1),
    PARAMETER(pinst, 2),
    PARAMETER(pinst, 3),
    PARAMETER(pinst, 4),
};

// matrix1 here is twelve float64, not nine as in the other tables.
constexpr gco_field ptransf_fields[] = {
    info_field(offsetof(ptransf, info)),
    int32(offsetof(ptransf, number1)),
    int32(offsetof(ptransf, number2)),
    text(offsetof(ptransf, text1)),
    PARAMETER(ptransf, 1),
    float64(offsetof(ptransf, matrix1), 12),
};

// Five ints and one float64 come before a run of nested fillet_edge records. With the run's count
// and pointer that makes nine values.
constexpr gco_field pvfll_fields[] = {
    info_field(offsetof(pvfll, info)),
    int32(offsetof(pvfll, number1)),
    int32(offsetof(pvfll, number2)),
    int32(offsetof(pvfll, number3)),
    int32(offsetof(pvfll, number4)),
    int32(offsetof(pvfll, number5)),
    float64(offsetof(pvfll, value1)),
    record_run(offsetof(pvfll, count), offsetof(pvfll, entries), &fillet_edge_schema),
};

/// The thickness record: as many values and texts as the pair count of its info.
constexpr gco_field pthck_fields[] = {
    info_field(offsetof(pthck, info)),
    {.kind = gco_field_kind::float64_run,
     .at = offsetof(pthck, values),
     .count_from = gco_count_from::sub_record,
     .count_at = offsetof(feature_info, pair_count),
     .count_record_at = offsetof(pthck, info)},
    {.kind = gco_field_kind::text_run,
     .at = offsetof(pthck, texts),
     .count_from = gco_count_from::sub_record,
     .count_at = offsetof(feature_info, pair_count),
     .count_record_at = offsetof(pthck, info)},
};

#undef PARAMETER
#undef LATER_PARAMETER
#undef VALUE_AND_LATER_TEXT

}  // namespace

// Every schema in this file uses feature_fill as its fill code. This one also carries prot_init
// for the code 0 and -1 defaults.
extern const gco_schema prot_schema = {.name = "prot",
                                       .size = sizeof(prot),
                                       .fields = prot_fields,
                                       .fill_code = feature_fill,
                                       .create_name = "create_prot",
                                       .read_message = "Error in creation of primitive rotation object\n",
                                       .init = prot_init};
// ppipd_init supplies the axis defaults.
extern const gco_schema ppipd_schema = {
    .name = "ppipd",
    .size = sizeof(ppipd),
    .fields = ppipd_fields,
    .fill_code = feature_fill,
    .create_name = "create_ppipd",
    .read_message = "Error in creation of primitive parallelepiped object\n",
    .init = ppipd_init};
// There is no init here, so this file sets no prswp defaults, and no after_read because its table
// has no later fields.
extern const gco_schema prswp_schema = {
    .name = "prswp",
    .size = sizeof(prswp),
    .fields = prswp_fields,
    .fill_code = feature_fill,
    .create_name = "create_prswp",
    .read_message = "Error in creation of primitive rotational sweep object\n"};
// As prswp, there are no defaults or version hooks for the pipe.
extern const gco_schema ppipe_schema = {.name = "ppipe",
                                        .size = sizeof(ppipe),
                                        .fields = ppipe_fields,
                                        .fill_code = feature_fill,
                                        .create_name = "create_ppipe",
                                        .read_message = "Error in creation of primitive pipe object\n"};
// plswp_init sets number1 to 1 for codes 0 and -1.
extern const gco_schema plswp_schema = {
    .name = "plswp",
    .size = sizeof(plswp),
    .fields = plswp_fields,
    .fill_code = feature_fill,
    .create_name = "create_plswp",
    .read_message = "Error in creation of primitive linear sweep object\n",
    .init = plswp_init};
// The pyramid has no defaults and no version hook.
extern const gco_schema prmd_schema = {.name = "prmd",
                                       .size = sizeof(prmd),
                                       .fields = prmd_fields,
                                       .fill_code = feature_fill,
                                       .create_name = "create_prmd",
                                       .read_message = "Error in creation of primitive pyramid object\n"};
// The close surface has no defaults. Its table also serves puser_schema.
extern const gco_schema pclos_schema = {.name = "pclos",
                                        .size = sizeof(pclos),
                                        .fields = pclos_fields,
                                        .fill_code = feature_fill,
                                        .create_name = "create_pclos",
                                        .read_message = "Error in creation of primitive close surface\n"};
// The after_read hook builds the parameter texts that payloads before feature_texts_version leave
// out.
extern const gco_schema pofst_schema = {.name = "pofst",
                                        .size = sizeof(pofst),
                                        .fields = pofst_fields,
                                        .fill_code = feature_fill,
                                        .create_name = "create_pofst",
                                        .read_message = "Error in creation of primitive offset object\n",
                                        .after_read = pofst_after_read};
// pproj_init supplies vector1 and matrix1 defaults.
extern const gco_schema pproj_schema = {.name = "pproj",
                                        .size = sizeof(pproj),
                                        .fields = pproj_fields,
                                        .fill_code = feature_fill,
                                        .create_name = "create_pproj",
                                        .read_message = "Error in creation of primitive project object\n",
                                        .init = pproj_init};
// The after_read hook copies parameter 4 into parameter 5 for payloads before
// feature_texts_version.
extern const gco_schema phole_schema = {
    .name = "phole",
    .size = sizeof(phole),
    .fields = phole_fields,
    .fill_code = feature_fill,
    .create_name = "create_phole",
    .read_message = "Error in creation of primitive hole feature object\n",
    .after_read = phole_after_read};
// There is no after_read, because pslot_fields has no later entries.
extern const gco_schema pslot_schema = {
    .name = "pslot",
    .size = sizeof(pslot),
    .fields = pslot_fields,
    .fill_code = feature_fill,
    .create_name = "create_pslot",
    .read_message = "Error in creation of primitive slot feature object\n"};
// The size comes from pgrve while every offset comes from pchmf_fields. The two layouts must
// therefore agree up to the last chamfer field.
extern const gco_schema pgrve_schema = {
    .name = "pgrve",
    .size = sizeof(pgrve),
    .fields = pchmf_fields,  // the chamfer's layout
    .fill_code = feature_fill,
    .create_name = "create_pgrve",
    .read_message = "Error in creation of primitive groove feature object\n"};
// The pocket has no defaults and no version hook.
extern const gco_schema ppock_schema = {
    .name = "ppock",
    .size = sizeof(ppock),
    .fields = ppock_fields,
    .fill_code = feature_fill,
    .create_name = "create_ppock",
    .read_message = "Error in creation of primitive pocket feature object\n"};
// The boss has no defaults and no version hook.
extern const gco_schema pboss_schema = {
    .name = "pboss",
    .size = sizeof(pboss),
    .fields = pboss_fields,
    .fill_code = feature_fill,
    .create_name = "create_pboss",
    .read_message = "Error in creation of primitive boss feature object\n"};
// The pad has no defaults and no version hook.
extern const gco_schema ppad_schema = {.name = "ppad",
                                       .size = sizeof(ppad),
                                       .fields = ppad_fields,
                                       .fill_code = feature_fill,
                                       .create_name = "create_ppad",
                                       .read_message = "Error in creation of primitive pad feature object\n"};
// This is sized as puser but laid out by pclos_fields, so both records must place info and number1
// alike.
extern const gco_schema puser_schema = {
    .name = "puser",
    .size = sizeof(puser),
    .fields = pclos_fields,  // the close surface's layout
    .fill_code = feature_fill,
    .create_name = "create_puser",
    .read_message = "Error in creation of primitive user defined feature object\n"};
// The fillet has no defaults. Its table also serves pdrft_schema.
extern const gco_schema pfill_schema = {
    .name = "pfill",
    .size = sizeof(pfill),
    .fields = pfill_fields,
    .fill_code = feature_fill,
    .create_name = "create_pfill",
    .read_message = "Error in creation of primitive fillet feature object\n"};
// This is sized as pdrft with offsets taken from pfill_fields, so the two must agree on info and
// parameter 1.
extern const gco_schema pdrft_schema = {
    .name = "pdrft",
    .size = sizeof(pdrft),
    .fields = pfill_fields,  // the fillet's layout
    .fill_code = feature_fill,
    .create_name = "create_pdrft",
    .read_message = "Error in creation of primitive draft feature object\n"};
// The chamfer has no defaults. pgrve_schema shares its table.
extern const gco_schema pchmf_schema = {
    .name = "pchmf",
    .size = sizeof(pchmf),
    .fields = pchmf_fields,
    .fill_code = feature_fill,
    .create_name = "create_pchmf",
    .read_message = "Error in creation of primitive chamfer feature object\n"};
// The shell's entries are pthck records, so freeing or reading a pshll goes through pthck_schema
// for each entry.
extern const gco_schema pshll_schema = {
    .name = "pshll",
    .size = sizeof(pshll),
    .fields = pshll_fields,
    .fill_code = feature_fill,
    .create_name = "create_pshll",
    .read_message = "Error in creation of primitive shell feature object\n"};
// This carries the same read message as plswp_schema, so that message alone does not show which of
// the two failed.
extern const gco_schema pswgd_schema = {
    .name = "pswgd",
    .size = sizeof(pswgd),
    .fields = pswgd_fields,
    .fill_code = feature_fill,
    .create_name = "create_pswgd",
    .read_message = "Error in creation of primitive linear sweep object\n"};
// The instance has no defaults and no version hook.
extern const gco_schema pinst_schema = {.name = "pinst",
                                        .size = sizeof(pinst),
                                        .fields = pinst_fields,
                                        .fill_code = feature_fill,
                                        .create_name = "create_pinst",
                                        .read_message = "Error in creation of primitive instance object\n"};
// The transform has no defaults and no version hook.
extern const gco_schema ptransf_schema = {
    .name = "ptransf",
    .size = sizeof(ptransf),
    .fields = ptransf_fields,
    .fill_code = feature_fill,
    .create_name = "create_ptransf",
    .read_message = "Error in creation of primitive transform object\n"};
// This carries the same read message as pfill_schema.
extern const gco_schema pvfll_schema = {
    .name = "pvfll",
    .size = sizeof(pvfll),
    .fields = pvfll_fields,
    .fill_code = feature_fill,
    .create_name = "create_pvfll",
    .read_message = "Error in creation of primitive fillet feature object\n"};

// No read_message is set here, unlike the other schemas. pthck records are reached as entries of
// pshll as well as through create_pthck and get_pthck.
extern const gco_schema pthck_schema = {.name = "pthck",
                                        .size = sizeof(pthck),
                                        .fields = pthck_fields,
                                        .fill_code = feature_fill,
                                        .create_name = "create_pthck"};

// ---------------------------------------------------------------------------------------
// Create routines

prot* create_prot(int32_t code, const feature_info* info, const double* vector1, const double* vector2,
                  double parameter1_value, const char* parameter1_text, double parameter2_value,
                  const char* parameter2_text, double parameter3_value, const char* parameter3_text) {
  // The values follow prot_fields in order. vector1 and vector2 each point to three doubles.
  return static_cast<prot*>(
      gco_schema_create_from(prot_schema, code,
                             {info, vector1, vector2, parameter1_value, parameter1_text, parameter2_value,
                              parameter2_text, parameter3_value, parameter3_text}));
}

ppipd* create_ppipd(int32_t code, const feature_info* info, const double* vector1, const double* vector2,
                    const double* vector3, const double* vector4, const double* vector5, const char* text1,
                    const char* text2, const char* text3, double parameter1_value,
                    const char* parameter1_text) {
  // Eleven values in ppipd_fields order. The five vectors point to three doubles each, and the
  // texts come before the single parameter.
  return static_cast<ppipd*>(gco_schema_create_from(ppipd_schema, code,
                                                    {info, vector1, vector2, vector3, vector4, vector5, text1,
                                                     text2, text3, parameter1_value, parameter1_text}));
}

prswp* create_prswp(int32_t code, const feature_info* info, const cont_def* contour, const double* vector1,
                    const double* vector2, double parameter1_value, const char* parameter1_text,
                    double parameter2_value, const char* parameter2_text, double parameter3_value,
                    const char* parameter3_text, double parameter4_value, const char* parameter4_text) {
  // The contour pointer feeds the nested cont_def field. vector2 feeds the unit_vector entry.
  return static_cast<prswp*>(gco_schema_create_from(
      prswp_schema, code,
      {info, contour, vector1, vector2, parameter1_value, parameter1_text, parameter2_value, parameter2_text,
       parameter3_value, parameter3_text, parameter4_value, parameter4_text}));
}

ppipe* create_ppipe(int32_t code, const feature_info* info, int32_t list_count, const int32_t* list,
                    double parameter1_value, const char* parameter1_text, double parameter2_value,
                    const char* parameter2_text, double value1) {
  // list_count and list together feed the single int32_run entry.
  return static_cast<ppipe*>(
      gco_schema_create_from(ppipe_schema, code,
                             {info, list_count, list, parameter1_value, parameter1_text, parameter2_value,
                              parameter2_text, value1}));
}

plswp* create_plswp(int32_t code, const feature_info* info, const cont_def* contour, const double* vector1,
                    int32_t number1, double parameter1_value, const char* parameter1_text,
                    double parameter2_value, const char* parameter2_text, const double* matrix1,
                    const double* matrix2, double parameter3_value, const char* parameter3_text,
                    double parameter4_value, const char* parameter4_text, double parameter5_value,
                    const char* parameter5_text, int32_t number2) {
  // Seventeen values. matrix1 and matrix2 each point to nine doubles.
  return static_cast<plswp*>(gco_schema_create_from(
      plswp_schema, code,
      {info, contour, vector1, number1, parameter1_value, parameter1_text, parameter2_value, parameter2_text,
       matrix1, matrix2, parameter3_value, parameter3_text, parameter4_value, parameter4_text,
       parameter5_value, parameter5_text, number2}));
}

prmd* create_prmd(int32_t code, const feature_info* info, int32_t list_count, const int32_t* list,
                  const double* matrix1, const double* vector1) {
  // list_count and list feed the run. matrix1 points to nine doubles and vector1 to three.
  return static_cast<prmd*>(
      gco_schema_create_from(prmd_schema, code, {info, list_count, list, matrix1, vector1}));
}

pclos* create_pclos(int32_t code, const feature_info* info, int32_t number1) {
  // Two values, the info and number1, which is also the layout behind create_puser.
  return static_cast<pclos*>(gco_schema_create_from(pclos_schema, code, {info, number1}));
}

pofst* create_pofst(int32_t code, const feature_info* info, int32_t number1, double parameter1_value,
                    const char* parameter1_text, double parameter2_value, const char* parameter2_text) {
  // The texts given here are used as passed. Only payload reads older than feature_texts_version
  // build them from the values.
  return static_cast<pofst*>(gco_schema_create_from(
      pofst_schema, code,
      {info, number1, parameter1_value, parameter1_text, parameter2_value, parameter2_text}));
}

pproj* create_pproj(int32_t code, const feature_info* info, int32_t number1, const double* vector1,
                    const double* matrix1) {
  // vector1 points to three doubles and matrix1 to nine.
  return static_cast<pproj*>(gco_schema_create_from(pproj_schema, code, {info, number1, vector1, matrix1}));
}

phole* create_phole(int32_t code, const feature_info* info, int32_t number1, double parameter1_value,
                    const char* parameter1_text, double parameter2_value, const char* parameter2_text,
                    double parameter3_value, const char* parameter3_text, int32_t number2,
                    double parameter4_value, const char* parameter4_text, double parameter5_value,
                    const char* parameter5_text, double parameter6_value, const char* parameter6_text,
                    double parameter7_value, const char* parameter7_text) {
  // Parameter 5 is a value taken from the caller here. The copy from parameter 4 happens only in
  // phole_after_read when reading older payloads.
  return static_cast<phole*>(gco_schema_create_from(
      phole_schema, code,
      {info, number1, parameter1_value, parameter1_text, parameter2_value, parameter2_text, parameter3_value,
       parameter3_text, number2, parameter4_value, parameter4_text, parameter5_value, parameter5_text,
       parameter6_value, parameter6_text, parameter7_value, parameter7_text}));
}

pslot* create_pslot(int32_t code, const feature_info* info, int32_t number1, double parameter1_value,
                    const char* parameter1_text, double parameter2_value, const char* parameter2_text,
                    double parameter3_value, const char* parameter3_text, int32_t number2,
                    double parameter4_value, const char* parameter4_text, double parameter5_value,
                    const char* parameter5_text, double parameter6_value, const char* parameter6_text,
                    double parameter7_value, const char* parameter7_text) {
  // Same argument order as create_phole, but this one goes through pslot_schema.
  return static_cast<pslot*>(gco_schema_create_from(
      pslot_schema, code,
      {info, number1, parameter1_value, parameter1_text, parameter2_value, parameter2_text, parameter3_value,
       parameter3_text, number2, parameter4_value, parameter4_text, parameter5_value, parameter5_text,
       parameter6_value, parameter6_text, parameter7_value, parameter7_text}));
}

pgrve* create_pgrve(int32_t code, const feature_info* info, int32_t number1, double parameter1_value,
                    const char* parameter1_text, double parameter2_value, const char* parameter2_text,
                    double parameter3_value, const char* parameter3_text) {
  // Eight values in pchmf_fields order, because pgrve has no table of its own.
  return static_cast<pgrve*>(
      gco_schema_create_from(pgrve_schema, code,
                             {info, number1, parameter1_value, parameter1_text, parameter2_value,
                              parameter2_text, parameter3_value, parameter3_text}));
}

ppock* create_ppock(int32_t code, const feature_info* info, int32_t number1, double parameter1_value,
                    const char* parameter1_text, double parameter2_value, const char* parameter2_text,
                    double parameter3_value, const char* parameter3_text, double parameter4_value,
                    const char* parameter4_text, double parameter5_value, const char* parameter5_text,
                    double parameter6_value, const char* parameter6_text, double parameter7_value,
                    const char* parameter7_text) {
  // Sixteen values: number1, then seven value-and-text pairs.
  return static_cast<ppock*>(gco_schema_create_from(
      ppock_schema, code,
      {info, number1, parameter1_value, parameter1_text, parameter2_value, parameter2_text, parameter3_value,
       parameter3_text, parameter4_value, parameter4_text, parameter5_value, parameter5_text,
       parameter6_value, parameter6_text, parameter7_value, parameter7_text}));
}

pboss* create_pboss(int32_t code, const feature_info* info, double parameter1_value,
                    const char* parameter1_text, double parameter2_value, const char* parameter2_text,
                    double parameter3_value, const char* parameter3_text) {
  // Seven values: the info and three value-and-text pairs.
  return static_cast<pboss*>(
      gco_schema_create_from(pboss_schema, code,
                             {info, parameter1_value, parameter1_text, parameter2_value, parameter2_text,
                              parameter3_value, parameter3_text}));
}

ppad* create_ppad(int32_t code, const feature_info* info, int32_t number1, double parameter1_value,
                  const char* parameter1_text, double parameter2_value, const char* parameter2_text,
                  double parameter3_value, const char* parameter3_text, double parameter4_value,
                  const char* parameter4_text, double parameter5_value, const char* parameter5_text) {
  // Twelve values: the info, number1 and five pairs.
  return static_cast<ppad*>(gco_schema_create_from(
      ppad_schema, code,
      {info, number1, parameter1_value, parameter1_text, parameter2_value, parameter2_text, parameter3_value,
       parameter3_text, parameter4_value, parameter4_text, parameter5_value, parameter5_text}));
}

puser* create_puser(int32_t code, const feature_info* info, int32_t number1) {
  // The values follow pclos_fields through puser_schema.
  return static_cast<puser*>(gco_schema_create_from(puser_schema, code, {info, number1}));
}

pfill* create_pfill(int32_t code, const feature_info* info, double parameter1_value,
                    const char* parameter1_text) {
  // Three values: the info, then one value and its text.
  return static_cast<pfill*>(
      gco_schema_create_from(pfill_schema, code, {info, parameter1_value, parameter1_text}));
}

pdrft* create_pdrft(int32_t code, const feature_info* info, double parameter1_value,
                    const char* parameter1_text) {
  // The same three values as create_pfill, laid out by pfill_fields through pdrft_schema.
  return static_cast<pdrft*>(
      gco_schema_create_from(pdrft_schema, code, {info, parameter1_value, parameter1_text}));
}

pchmf* create_pchmf(int32_t code, const feature_info* info, int32_t number1, double parameter1_value,
                    const char* parameter1_text, double parameter2_value, const char* parameter2_text,
                    double parameter3_value, const char* parameter3_text) {
  // Eight values: the info, number1 and three pairs.
  return static_cast<pchmf*>(
      gco_schema_create_from(pchmf_schema, code,
                             {info, number1, parameter1_value, parameter1_text, parameter2_value,
                              parameter2_text, parameter3_value, parameter3_text}));
}

pshll* create_pshll(int32_t code, const feature_info* info, double parameter1_value,
                    const char* parameter1_text, double parameter2_value, const char* parameter2_text,
                    int32_t count, const pthck* const* entries) {
  // count and entries feed the record_run. Each entry is a pthck handled by pthck_schema.
  return static_cast<pshll*>(gco_schema_create_from(
      pshll_schema, code,
      {info, parameter1_value, parameter1_text, parameter2_value, parameter2_text, count, entries}));
}

pswgd* create_pswgd(int32_t code, const feature_info* info, const cont_def* contour, double parameter1_value,
                    const char* parameter1_text, double parameter2_value, const char* parameter2_text,
                    double parameter3_value, const char* parameter3_text, int32_t list_count,
                    const int32_t* list, int32_t number1, int32_t number2) {
  // list_count and list sit between the third parameter and the two trailing ints.
  return static_cast<pswgd*>(gco_schema_create_from(
      pswgd_schema, code,
      {info, contour, parameter1_value, parameter1_text, parameter2_value, parameter2_text, parameter3_value,
       parameter3_text, list_count, list, number1, number2}));
}

pinst* create_pinst(int32_t code, const feature_info* info, int32_t number1, int32_t number2,
                    const char* text1, int32_t number3, const char* text2, int32_t number4, const char* text3,
                    double parameter1_value, const char* parameter1_text, double parameter2_value,
                    const char* parameter2_text, double parameter3_value, const char* parameter3_text,
                    double parameter4_value, const char* parameter4_text) {
  // Texts and ints alternate in the order pinst_fields lists them.
  return static_cast<pinst*>(
      gco_schema_create_from(pinst_schema, code,
                             {info, number1, number2, text1, number3, text2, number4, text3, parameter1_value,
                              parameter1_text, parameter2_value, parameter2_text, parameter3_value,
                              parameter3_text, parameter4_value, parameter4_text}));
}

ptransf* create_ptransf(int32_t code, const feature_info* info, int32_t number1, int32_t number2,
                        const char* text1, double parameter1_value, const char* parameter1_text,
                        const double* matrix1) {
  // matrix1 points to twelve doubles.
  return static_cast<ptransf*>(gco_schema_create_from(
      ptransf_schema, code, {info, number1, number2, text1, parameter1_value, parameter1_text, matrix1}));
}

pvfll* create_pvfll(int32_t code, const feature_info* info, int32_t number1, int32_t number2, int32_t number3,
                    int32_t number4, int32_t number5, double value1, int32_t count,
                    const fillet_edge* const* entries) {
  // count and entries feed the run of fillet_edge records.
  return static_cast<pvfll*>(gco_schema_create_from(
      pvfll_schema, code, {info, number1, number2, number3, number4, number5, value1, count, entries}));
}

pthck* create_pthck(int32_t code, const feature_info* info, const double* values, const char* const* texts) {
  // Only three values: the number of values and texts is taken from info's pair_count, not passed
  // separately.
  return static_cast<pthck*>(gco_schema_create_from(pthck_schema, code, {info, values, texts}));
}

// ---------------------------------------------------------------------------------------
// Free routines

void free_prot(prot** record) { gco_schema_free_as(prot_schema, record); }
// Frees through ppipd_schema, which knows the three text fields and the parameter text.
void free_ppipd(ppipd** record) { gco_schema_free_as(ppipd_schema, record); }
// The nested contour is freed along with the record because its field names cont_def_schema.
void free_prswp(prswp** record) { gco_schema_free_as(prswp_schema, record); }
// The list belongs to the run field and is released by the schema walk.
void free_ppipe(ppipe** record) { gco_schema_free_as(ppipe_schema, record); }
// Frees through plswp_schema, whose table also names the nested contour.
void free_plswp(plswp** record) { gco_schema_free_as(plswp_schema, record); }
// Frees the texts whether they came from the payload or from pofst_after_read.
void free_pofst(pofst** record) { gco_schema_free_as(pofst_schema, record); }
// Frees through phole_schema, which includes the parameter 5 text, whether read or copied.
void free_phole(phole** record) { gco_schema_free_as(phole_schema, record); }
// This overload is picked by the pslot** argument type and frees through pslot_schema, so the
// argument type, not the name, decides the schema.
void free_phole(pslot** record) { gco_schema_free_as(pslot_schema, record); }
// Frees through pchmf_schema.
void free_pchmf(pchmf** record) { gco_schema_free_as(pchmf_schema, record); }
// This overload is picked for pgrve** and uses pgrve_schema.
void free_pchmf(pgrve** record) { gco_schema_free_as(pgrve_schema, record); }
// Frees through pfill_schema.
void free_pfill(pfill** record) { gco_schema_free_as(pfill_schema, record); }
// This overload is picked for pdrft** and uses pdrft_schema.
void free_pfill(pdrft** record) { gco_schema_free_as(pdrft_schema, record); }
// Frees through pclos_schema.
void free_pclos(pclos** record) { gco_schema_free_as(pclos_schema, record); }
// This overload is picked for pproj** and uses pproj_schema.
void free_pclos(pproj** record) { gco_schema_free_as(pproj_schema, record); }
// This overload is picked for puser** and uses puser_schema.
void free_pclos(puser** record) { gco_schema_free_as(puser_schema, record); }
// This overload is picked for prmd** and uses prmd_schema.
void free_pclos(prmd** record) { gco_schema_free_as(prmd_schema, record); }
// Frees through ppock_schema.
void free_ppock(ppock** record) { gco_schema_free_as(ppock_schema, record); }
// Frees through pboss_schema.
void free_pboss(pboss** record) { gco_schema_free_as(pboss_schema, record); }
// Frees through ppad_schema.
void free_ppad(ppad** record) { gco_schema_free_as(ppad_schema, record); }
// Each pthck entry of the run is released through pthck_schema.
void free_pshll(pshll** record) { gco_schema_free_as(pshll_schema, record); }
// Frees through pswgd_schema, whose table names the nested contour and the list run.
void free_pswgd(pswgd** record) { gco_schema_free_as(pswgd_schema, record); }
// Frees through pinst_schema, whose table names the three texts.
void free_pinst(pinst** record) { gco_schema_free_as(pinst_schema, record); }
// Frees through ptransf_schema, whose table names its text.
void free_ptransf(ptransf** record) { gco_schema_free_as(ptransf_schema, record); }
// The fillet_edge entries are released through fillet_edge_schema.
void free_pvfll(pvfll** record) { gco_schema_free_as(pvfll_schema, record); }
// The values and texts are released with counts taken from the entry's own info.
void free_pthck(pthck** record) { gco_schema_free_as(pthck_schema, record); }

// ---------------------------------------------------------------------------------------
// Payload readers (no record version of their own)

int32_t get_prot(gco_reader* r, prot** object) { return gco_schema_read_as(r, prot_schema, object, 0); }
// Version 0 changes nothing here, since ppipd_fields has no later entries and ppipd_schema no
// after_read.
int32_t get_ppipd(gco_reader* r, ppipd** object) { return gco_schema_read_as(r, ppipd_schema, object, 0); }
// Reads the nested contour through cont_def_schema as part of the same walk.
int32_t get_prswp(gco_reader* r, prswp** object) { return gco_schema_read_as(r, prswp_schema, object, 0); }
// The run's count is read first, then that many ints.
int32_t get_ppipe(gco_reader* r, ppipe** object) { return gco_schema_read_as(r, ppipe_schema, object, 0); }
// plswp has no later fields, so version 0 is enough.
int32_t get_plswp(gco_reader* r, plswp** object) { return gco_schema_read_as(r, plswp_schema, object, 0); }
// Reads through prmd_schema with version 0.
int32_t get_prmd(gco_reader* r, prmd** object) { return gco_schema_read_as(r, prmd_schema, object, 0); }
// Reads through pclos_schema with version 0.
int32_t get_pclos(gco_reader* r, pclos** object) { return gco_schema_read_as(r, pclos_schema, object, 0); }
// Reads through pproj_schema with version 0.
int32_t get_pproj(gco_reader* r, pproj** object) { return gco_schema_read_as(r, pproj_schema, object, 0); }
// Every pslot payload carries parameter 5, so no version is needed.
int32_t get_pslot(gco_reader* r, pslot** object) { return gco_schema_read_as(r, pslot_schema, object, 0); }
// Reads through pgrve_schema, whose layout is pchmf_fields.
int32_t get_pgrve(gco_reader* r, pgrve** object) { return gco_schema_read_as(r, pgrve_schema, object, 0); }
// Reads through ppock_schema with version 0.
int32_t get_ppock(gco_reader* r, ppock** object) { return gco_schema_read_as(r, ppock_schema, object, 0); }
// Reads through pboss_schema with version 0.
int32_t get_pboss(gco_reader* r, pboss** object) { return gco_schema_read_as(r, pboss_schema, object, 0); }
// Reads through ppad_schema with version 0.
int32_t get_ppad(gco_reader* r, ppad** object) { return gco_schema_read_as(r, ppad_schema, object, 0); }
// Reads through puser_schema, whose layout is pclos_fields.
int32_t get_puser(gco_reader* r, puser** object) { return gco_schema_read_as(r, puser_schema, object, 0); }
// Reads through pfill_schema with version 0.
int32_t get_pfill(gco_reader* r, pfill** object) { return gco_schema_read_as(r, pfill_schema, object, 0); }
// Reads through pdrft_schema, whose layout is pfill_fields.
int32_t get_pdrft(gco_reader* r, pdrft** object) { return gco_schema_read_as(r, pdrft_schema, object, 0); }
// Reads through pchmf_schema with version 0.
int32_t get_pchmf(gco_reader* r, pchmf** object) { return gco_schema_read_as(r, pchmf_schema, object, 0); }
// Each pthck entry is read through pthck_schema.
int32_t get_pshll(gco_reader* r, pshll** object) { return gco_schema_read_as(r, pshll_schema, object, 0); }
// Reads through pswgd_schema with version 0.
int32_t get_pswgd(gco_reader* r, pswgd** object) { return gco_schema_read_as(r, pswgd_schema, object, 0); }
// Reads through pinst_schema with version 0.
int32_t get_pinst(gco_reader* r, pinst** object) { return gco_schema_read_as(r, pinst_schema, object, 0); }
// Reads through ptransf_schema with version 0.
int32_t get_ptransf(gco_reader* r, ptransf** object) {
  return gco_schema_read_as(r, ptransf_schema, object, 0);
}
// Each fillet_edge entry is read through fillet_edge_schema.
int32_t get_pvfll(gco_reader* r, pvfll** object) { return gco_schema_read_as(r, pvfll_schema, object, 0); }
// The values and texts are read with counts taken from the info just read.
int32_t get_pthck(gco_reader* r, pthck** object) { return gco_schema_read_as(r, pthck_schema, object, 0); }
// The caller's version reaches both the later text fields and pofst_after_read. Below
// feature_texts_version, the two texts are made from the values.
int32_t get_pofst(gco_reader* r, pofst** object, int32_t version) {
  return gco_schema_read_as(r, pofst_schema, object, version);
}
// The version decides whether parameter 5 is in the payload. Below feature_texts_version,
// phole_after_read copies it from parameter 4.
int32_t get_phole(gco_reader* r, phole** object, int32_t version) {
  return gco_schema_read_as(r, phole_schema, object, version);
}

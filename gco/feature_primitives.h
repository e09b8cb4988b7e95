#pragma once
// The feature primitives a psol owns (psol.h): one record per primitive kind, each a copy
// of the feature info followed by the kind's values. Kinds 3, 4 and 5 reuse the rotation
// of kind 1; kind 10 holds a plane (analytic_surfaces.h); kinds 14 and 15 hold one int32
// in the psol and no record.
//
// Every record is a field-schema record (record_schema.h): one table per record gives its
// payload, read by one routine; values are named by position (`number1`... for int32,
// `value1`... for lone doubles, `vector1`... for three doubles, `matrix1`... for nine or
// twelve, `text1`... for lone texts, `parameterN_value` and `parameterN_text` for a
// parameter, a double and the writer's text for it).
//
// Create routines ("create_" and the record's name) take the code, then `info` and the
// values in payload order (texts as NUL-terminated texts, lists as count and array,
// vectors and matrices as arrays of doubles, contours and entries as records or arrays of
// records), every one copied. Code 2600 fills; 0 and -1 give the record's defaults (zero
// and NULL apart from the few named below); another code is error 2 and the zero record.
// A NULL feature info, contour, vector, matrix, entry, or a NULL list for a positive
// count is error 7 and NULL (for the offset also a NULL text); memory that cannot be
// had is error 6 and NULL.
//
// Readers ("get_" and the record's name) read the payload (it has no record version of
// its own; the hole and offset readers take the psol's version V) and store the record;
// when no record is made they print the kind's message through msg_error and return -1.
// The thickness reader prints nothing and returns the failing status.
//
// Free routines take the address of the pointer, free the feature info, every text, list,
// contour and entry, then the record, and clear the pointer; NULL is tolerated. Some are
// shared by records of the same layout (free_phole, free_pchmf, free_pfill, free_pclos).
#include <cstdint>

#include "gco/feature_subrecords.h"
#include "gco/record_schema.h"

struct gco_reader;
struct pthck;

/// The record version from which the hole carries its fifth parameter and the offset
/// its parameter texts.
inline constexpr int32_t feature_texts_version = 8;

/// Rotation (kinds 1, 3, 4, 5).
struct prot {
  feature_info* info;
  double vector1[3];
  double vector2[3];       ///< default (0, 0, 1)
  double parameter1_value; ///< default 1.0
  char* parameter1_text;
  double parameter2_value; ///< default 1.0
  char* parameter2_text;
  double parameter3_value; ///< default 1.0
  char* parameter3_text;
};

/// Parallelepiped (kind 2).
struct ppipd {
  feature_info* info;
  double vector1[3];       ///< default (0, 0, 0)
  double vector2[3];       ///< default (1, 0, 0)
  double vector3[3];       ///< default (0, 1, 0)
  double vector4[3];       ///< default (0, 0, 1)
  double vector5[3];       ///< default (1, 1, 1)
  char* text1;
  char* text2;
  char* text3;
  double parameter1_value;
  char* parameter1_text;
};

/// Rotational sweep (kind 6).
struct prswp {
  feature_info* info;
  cont_def* contour;
  double vector1[3];
  double vector2[3];       ///< stored scaled to unit length
  double parameter1_value;
  char* parameter1_text;
  double parameter2_value;
  char* parameter2_text;
  double parameter3_value;
  char* parameter3_text;
  double parameter4_value;
  char* parameter4_text;
};

/// Pipe (kind 7).
struct ppipe {
  feature_info* info;
  int32_t list_count;
  int32_t* list;
  double parameter1_value;
  char* parameter1_text;
  double parameter2_value;
  char* parameter2_text;
  double value1;
};

/// Linear sweep (kind 8).
struct plswp {
  feature_info* info;
  cont_def* contour;
  double vector1[3];       ///< stored scaled to unit length
  int32_t number1;         ///< default 1
  double parameter1_value;
  char* parameter1_text;
  double parameter2_value;
  char* parameter2_text;
  double matrix1[9];
  double matrix2[9];
  double parameter3_value;
  char* parameter3_text;
  double parameter4_value;
  char* parameter4_text;
  double parameter5_value;
  char* parameter5_text;
  int32_t number2;
};

/// Pyramid (kind 9).
struct prmd {
  feature_info* info;
  int32_t list_count;
  int32_t* list;
  double matrix1[9];
  double vector1[3];
};

/// Close surface (kind 11).
struct pclos {
  feature_info* info;
  int32_t number1;
};

/// Offset (kind 12). Before record version 8 the file holds the two values only; each
/// text is then the value printed with "%.16g".
struct pofst {
  feature_info* info;
  int32_t number1;
  double parameter1_value;
  char* parameter1_text;
  double parameter2_value;
  char* parameter2_text;
};

/// Project (kind 13).
struct pproj {
  feature_info* info;
  int32_t number1;
  double vector1[3];       ///< default (0, 0, 1)
  double matrix1[9];       ///< default (0, 0, 0, 1, 0, 0, 0, 1, 0)
};

/// Hole feature (kind 16). Before record version 8 the file has no fifth parameter: the
/// record gets the fourth's value and its own copy of the fourth's text.
struct phole {
  feature_info* info;
  int32_t number1;
  double parameter1_value;
  char* parameter1_text;
  double parameter2_value;
  char* parameter2_text;
  double parameter3_value;
  char* parameter3_text;
  int32_t number2;
  double parameter4_value;
  char* parameter4_text;
  double parameter5_value;
  char* parameter5_text;
  double parameter6_value;
  char* parameter6_text;
  double parameter7_value;
  char* parameter7_text;
};

/// Slot feature (kind 17): the hole's fields, always with the fifth parameter.
struct pslot : phole {};

/// Chamfer feature (kind 25).
struct pchmf {
  feature_info* info;
  int32_t number1;
  double parameter1_value;
  char* parameter1_text;
  double parameter2_value;
  char* parameter2_text;
  double parameter3_value;
  char* parameter3_text;
};

/// Groove feature (kind 18): the chamfer's fields.
struct pgrve : pchmf {};

/// Pocket feature (kind 19).
struct ppock {
  feature_info* info;
  int32_t number1;
  double parameter1_value;
  char* parameter1_text;
  double parameter2_value;
  char* parameter2_text;
  double parameter3_value;
  char* parameter3_text;
  double parameter4_value;
  char* parameter4_text;
  double parameter5_value;
  char* parameter5_text;
  double parameter6_value;
  char* parameter6_text;
  double parameter7_value;
  char* parameter7_text;
};

/// Boss feature (kind 20).
struct pboss {
  feature_info* info;
  double parameter1_value;
  char* parameter1_text;
  double parameter2_value;
  char* parameter2_text;
  double parameter3_value;
  char* parameter3_text;
};

/// Pad feature (kind 21).
struct ppad {
  feature_info* info;
  int32_t number1;
  double parameter1_value;
  char* parameter1_text;
  double parameter2_value;
  char* parameter2_text;
  double parameter3_value;
  char* parameter3_text;
  double parameter4_value;
  char* parameter4_text;
  double parameter5_value;
  char* parameter5_text;
};

/// User-defined feature (kind 22): the close surface's fields.
struct puser : pclos {};

/// Fillet feature (kind 23).
struct pfill {
  feature_info* info;
  double parameter1_value;
  char* parameter1_text;
};

/// Draft feature (kind 24): the fillet's fields.
struct pdrft : pfill {};

/// Shell feature (kind 26): `count` thickness entries.
struct pshll {
  feature_info* info;
  double parameter1_value;
  char* parameter1_text;
  double parameter2_value;
  char* parameter2_text;
  int32_t count;
  pthck** entries;         ///< owned; NULL when the count is 0 or less
};

/// Linear sweep with id list (kind 27).
struct pswgd {
  feature_info* info;
  cont_def* contour;
  double parameter1_value;
  char* parameter1_text;
  double parameter2_value;
  char* parameter2_text;
  double parameter3_value;
  char* parameter3_text;
  int32_t list_count;
  int32_t* list;
  int32_t number1;
  int32_t number2;
};

/// Instance (kind 28).
struct pinst {
  feature_info* info;
  int32_t number1;
  int32_t number2;
  char* text1;
  int32_t number3;
  char* text2;
  int32_t number4;
  char* text3;
  double parameter1_value;
  char* parameter1_text;
  double parameter2_value;
  char* parameter2_text;
  double parameter3_value;
  char* parameter3_text;
  double parameter4_value;
  char* parameter4_text;
};

/// Transform (kind 29).
struct ptransf {
  feature_info* info;
  int32_t number1;
  int32_t number2;
  char* text1;
  double parameter1_value;
  char* parameter1_text;
  double matrix1[12];
};

/// Fillet feature with fillet edges (kind 30): `count` fillet edges.
struct pvfll {
  feature_info* info;
  int32_t number1;
  int32_t number2;
  int32_t number3;
  int32_t number4;
  int32_t number5;
  double value1;
  int32_t count;
  fillet_edge** entries;   ///< owned; NULL when the count is 0 or less
};

/// Thickness record (kind 31): m values and m texts, m the `pair_count` of its info.
struct pthck {
  feature_info* info;
  double* values;          ///< owned; NULL when m is 0 or less
  char** texts;            ///< owned texts; NULL when m is 0 or less
};

extern const gco_schema prot_schema, ppipd_schema, prswp_schema, ppipe_schema, plswp_schema,
    prmd_schema, pclos_schema, pofst_schema, pproj_schema, phole_schema, pslot_schema,
    pgrve_schema, ppock_schema, pboss_schema, ppad_schema, puser_schema, pfill_schema,
    pdrft_schema, pchmf_schema, pshll_schema, pswgd_schema, pinst_schema, ptransf_schema,
    pvfll_schema, pthck_schema;

// Create routines (code 2600).
prot* create_prot(int32_t code, const feature_info* info = nullptr, const double* vector1 = nullptr,
                  const double* vector2 = nullptr, double parameter1_value = 0,
                  const char* parameter1_text = nullptr, double parameter2_value = 0,
                  const char* parameter2_text = nullptr, double parameter3_value = 0,
                  const char* parameter3_text = nullptr);
ppipd* create_ppipd(int32_t code, const feature_info* info = nullptr, const double* vector1 = nullptr,
                    const double* vector2 = nullptr, const double* vector3 = nullptr,
                    const double* vector4 = nullptr, const double* vector5 = nullptr,
                    const char* text1 = nullptr, const char* text2 = nullptr,
                    const char* text3 = nullptr, double parameter1_value = 0,
                    const char* parameter1_text = nullptr);
prswp* create_prswp(int32_t code, const feature_info* info = nullptr, const cont_def* contour = nullptr,
                    const double* vector1 = nullptr, const double* vector2 = nullptr,
                    double parameter1_value = 0, const char* parameter1_text = nullptr,
                    double parameter2_value = 0, const char* parameter2_text = nullptr,
                    double parameter3_value = 0, const char* parameter3_text = nullptr,
                    double parameter4_value = 0, const char* parameter4_text = nullptr);
ppipe* create_ppipe(int32_t code, const feature_info* info = nullptr, int32_t list_count = 0,
                    const int32_t* list = nullptr, double parameter1_value = 0,
                    const char* parameter1_text = nullptr, double parameter2_value = 0,
                    const char* parameter2_text = nullptr, double value1 = 0);
plswp* create_plswp(int32_t code, const feature_info* info = nullptr, const cont_def* contour = nullptr,
                    const double* vector1 = nullptr, int32_t number1 = 0,
                    double parameter1_value = 0, const char* parameter1_text = nullptr,
                    double parameter2_value = 0, const char* parameter2_text = nullptr,
                    const double* matrix1 = nullptr, const double* matrix2 = nullptr,
                    double parameter3_value = 0, const char* parameter3_text = nullptr,
                    double parameter4_value = 0, const char* parameter4_text = nullptr,
                    double parameter5_value = 0, const char* parameter5_text = nullptr,
                    int32_t number2 = 0);
prmd* create_prmd(int32_t code, const feature_info* info = nullptr, int32_t list_count = 0,
                  const int32_t* list = nullptr, const double* matrix1 = nullptr,
                  const double* vector1 = nullptr);
pclos* create_pclos(int32_t code, const feature_info* info = nullptr, int32_t number1 = 0);
pofst* create_pofst(int32_t code, const feature_info* info = nullptr, int32_t number1 = 0,
                    double parameter1_value = 0, const char* parameter1_text = nullptr,
                    double parameter2_value = 0, const char* parameter2_text = nullptr);
pproj* create_pproj(int32_t code, const feature_info* info = nullptr, int32_t number1 = 0,
                    const double* vector1 = nullptr, const double* matrix1 = nullptr);
phole* create_phole(int32_t code, const feature_info* info = nullptr, int32_t number1 = 0,
                    double parameter1_value = 0, const char* parameter1_text = nullptr,
                    double parameter2_value = 0, const char* parameter2_text = nullptr,
                    double parameter3_value = 0, const char* parameter3_text = nullptr,
                    int32_t number2 = 0, double parameter4_value = 0,
                    const char* parameter4_text = nullptr, double parameter5_value = 0,
                    const char* parameter5_text = nullptr, double parameter6_value = 0,
                    const char* parameter6_text = nullptr, double parameter7_value = 0,
                    const char* parameter7_text = nullptr);
pslot* create_pslot(int32_t code, const feature_info* info = nullptr, int32_t number1 = 0,
                    double parameter1_value = 0, const char* parameter1_text = nullptr,
                    double parameter2_value = 0, const char* parameter2_text = nullptr,
                    double parameter3_value = 0, const char* parameter3_text = nullptr,
                    int32_t number2 = 0, double parameter4_value = 0,
                    const char* parameter4_text = nullptr, double parameter5_value = 0,
                    const char* parameter5_text = nullptr, double parameter6_value = 0,
                    const char* parameter6_text = nullptr, double parameter7_value = 0,
                    const char* parameter7_text = nullptr);
pgrve* create_pgrve(int32_t code, const feature_info* info = nullptr, int32_t number1 = 0,
                    double parameter1_value = 0, const char* parameter1_text = nullptr,
                    double parameter2_value = 0, const char* parameter2_text = nullptr,
                    double parameter3_value = 0, const char* parameter3_text = nullptr);
ppock* create_ppock(int32_t code, const feature_info* info = nullptr, int32_t number1 = 0,
                    double parameter1_value = 0, const char* parameter1_text = nullptr,
                    double parameter2_value = 0, const char* parameter2_text = nullptr,
                    double parameter3_value = 0, const char* parameter3_text = nullptr,
                    double parameter4_value = 0, const char* parameter4_text = nullptr,
                    double parameter5_value = 0, const char* parameter5_text = nullptr,
                    double parameter6_value = 0, const char* parameter6_text = nullptr,
                    double parameter7_value = 0, const char* parameter7_text = nullptr);
pboss* create_pboss(int32_t code, const feature_info* info = nullptr, double parameter1_value = 0,
                    const char* parameter1_text = nullptr, double parameter2_value = 0,
                    const char* parameter2_text = nullptr, double parameter3_value = 0,
                    const char* parameter3_text = nullptr);
ppad* create_ppad(int32_t code, const feature_info* info = nullptr, int32_t number1 = 0,
                  double parameter1_value = 0, const char* parameter1_text = nullptr,
                  double parameter2_value = 0, const char* parameter2_text = nullptr,
                  double parameter3_value = 0, const char* parameter3_text = nullptr,
                  double parameter4_value = 0, const char* parameter4_text = nullptr,
                  double parameter5_value = 0, const char* parameter5_text = nullptr);
puser* create_puser(int32_t code, const feature_info* info = nullptr, int32_t number1 = 0);
pfill* create_pfill(int32_t code, const feature_info* info = nullptr, double parameter1_value = 0,
                    const char* parameter1_text = nullptr);
pdrft* create_pdrft(int32_t code, const feature_info* info = nullptr, double parameter1_value = 0,
                    const char* parameter1_text = nullptr);
pchmf* create_pchmf(int32_t code, const feature_info* info = nullptr, int32_t number1 = 0,
                    double parameter1_value = 0, const char* parameter1_text = nullptr,
                    double parameter2_value = 0, const char* parameter2_text = nullptr,
                    double parameter3_value = 0, const char* parameter3_text = nullptr);
/// Each entry is made anew with `create_pthck`.
pshll* create_pshll(int32_t code, const feature_info* info = nullptr, double parameter1_value = 0,
                    const char* parameter1_text = nullptr, double parameter2_value = 0,
                    const char* parameter2_text = nullptr, int32_t count = 0,
                    const pthck* const* entries = nullptr);
pswgd* create_pswgd(int32_t code, const feature_info* info = nullptr, const cont_def* contour = nullptr,
                    double parameter1_value = 0, const char* parameter1_text = nullptr,
                    double parameter2_value = 0, const char* parameter2_text = nullptr,
                    double parameter3_value = 0, const char* parameter3_text = nullptr,
                    int32_t list_count = 0, const int32_t* list = nullptr, int32_t number1 = 0,
                    int32_t number2 = 0);
pinst* create_pinst(int32_t code, const feature_info* info = nullptr, int32_t number1 = 0,
                    int32_t number2 = 0, const char* text1 = nullptr, int32_t number3 = 0,
                    const char* text2 = nullptr, int32_t number4 = 0, const char* text3 = nullptr,
                    double parameter1_value = 0, const char* parameter1_text = nullptr,
                    double parameter2_value = 0, const char* parameter2_text = nullptr,
                    double parameter3_value = 0, const char* parameter3_text = nullptr,
                    double parameter4_value = 0, const char* parameter4_text = nullptr);
ptransf* create_ptransf(int32_t code, const feature_info* info = nullptr, int32_t number1 = 0,
                        int32_t number2 = 0, const char* text1 = nullptr,
                        double parameter1_value = 0, const char* parameter1_text = nullptr,
                        const double* matrix1 = nullptr);
/// Each entry is made anew with `create_fillet_edge`.
pvfll* create_pvfll(int32_t code, const feature_info* info = nullptr, int32_t number1 = 0,
                    int32_t number2 = 0, int32_t number3 = 0, int32_t number4 = 0,
                    int32_t number5 = 0, double value1 = 0, int32_t count = 0,
                    const fillet_edge* const* entries = nullptr);
/// The value and text counts are the `pair_count` of `info`.
pthck* create_pthck(int32_t code, const feature_info* info = nullptr, const double* values = nullptr,
                    const char* const* texts = nullptr);

// Free routines.
void free_prot(prot** record);
void free_ppipd(ppipd** record);
void free_prswp(prswp** record);
void free_ppipe(ppipe** record);
void free_plswp(plswp** record);
void free_pofst(pofst** record);
void free_phole(phole** record);
void free_phole(pslot** record);
void free_pchmf(pchmf** record);
void free_pchmf(pgrve** record);
void free_pfill(pfill** record);
void free_pfill(pdrft** record);
void free_pclos(pclos** record);
void free_pclos(pproj** record);
void free_pclos(puser** record);
/// The pyramid: its id list, then the rest as for the close surface.
void free_pclos(prmd** record);
void free_ppock(ppock** record);
void free_pboss(pboss** record);
void free_ppad(ppad** record);
void free_pshll(pshll** record);
void free_pswgd(pswgd** record);
void free_pinst(pinst** record);
void free_ptransf(ptransf** record);
void free_pvfll(pvfll** record);
void free_pthck(pthck** record);

// Payload readers.
int32_t get_prot(gco_reader* reader, prot** object);
int32_t get_ppipd(gco_reader* reader, ppipd** object);
int32_t get_prswp(gco_reader* reader, prswp** object);
int32_t get_ppipe(gco_reader* reader, ppipe** object);
int32_t get_plswp(gco_reader* reader, plswp** object);
int32_t get_prmd(gco_reader* reader, prmd** object);
int32_t get_pclos(gco_reader* reader, pclos** object);
int32_t get_pofst(gco_reader* reader, pofst** object, int32_t version);
int32_t get_pproj(gco_reader* reader, pproj** object);
int32_t get_phole(gco_reader* reader, phole** object, int32_t version);
int32_t get_pslot(gco_reader* reader, pslot** object);
int32_t get_pgrve(gco_reader* reader, pgrve** object);
int32_t get_ppock(gco_reader* reader, ppock** object);
int32_t get_pboss(gco_reader* reader, pboss** object);
int32_t get_ppad(gco_reader* reader, ppad** object);
int32_t get_puser(gco_reader* reader, puser** object);
int32_t get_pfill(gco_reader* reader, pfill** object);
int32_t get_pdrft(gco_reader* reader, pdrft** object);
int32_t get_pchmf(gco_reader* reader, pchmf** object);
int32_t get_pshll(gco_reader* reader, pshll** object);
int32_t get_pswgd(gco_reader* reader, pswgd** object);
int32_t get_pinst(gco_reader* reader, pinst** object);
int32_t get_ptransf(gco_reader* reader, ptransf** object);
int32_t get_pvfll(gco_reader* reader, pvfll** object);
int32_t get_pthck(gco_reader* reader, pthck** object);

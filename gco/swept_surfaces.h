#pragma once
// Surfaces swept from other geometry: the tabulated cylinder (type 8), the surface of
// revolution (type 9) and the ruled surface (type 10). Each holds generators (generator.h)
// and, for the last two, a string; the create routines copy what they are given.
// Conventions of curves.h; every made part is checked, and a missing one reported as
// error 1 naming the create routine (the record is still returned).
#include <cstdint>

#include "gco/curves.h"
#include "gco/generator.h"

struct gco_reader;

struct tcylinder {
  int32_t type;          ///< 8
  double start, end;     ///< kept; defaults 0 and 1
  generator* first;      ///< owned
  generator* second;     ///< owned
};

struct srevolution {
  int32_t type;          ///< 9
  gco_string* axis;      ///< owned
  double start, end;     ///< angles in radians; defaults 0 and 2 pi
  generator* profile;    ///< owned
};

struct rsurface {
  int32_t type;             ///< 10
  int32_t number1, number2; ///< kept
  double real1, real2;      ///< kept
  gco_string* string;       ///< owned
  generator** generators;   ///< owned pair: the first and the second generator
};

enum : int32_t {
  tcylinder_fill = 1100,
  srevolution_fill = 1300,
  rsurface_fill = 1400,
};

/// Code 0: start 0, end 1, no generators. Code -1: start 0, end 1, a string generator
/// (0, 0, 0) to (0, 0, 1) and a conic generator holding the unit circle. Another code:
/// error 2 and the record with its type only.
tcylinder* create_tcylinder(int32_t code);
/// Code 1100: the generators are made with `create_generator` code 1200 from each kind and
/// record; a kind it does not know is error 2 and the record is returned as filled so far.
tcylinder* create_tcylinder(int32_t code, double start, double end, int32_t first_kind,
                            void* const* first, int32_t second_kind, void* const* second);
void free_tcylinder(tcylinder** record);
/// Payload: version, start, end, first generator, second generator. Any failure:
/// "Error in creation of tcylinder object\n" and -1.
int32_t get_tcylinder(gco_reader* reader, tcylinder** object);

/// Code 0: everything 0 or NULL. Code -1: start 0, end 2 pi, the axis (0, 0, 0) to
/// (0, 1, 0) and a string generator (0, 0, 0) to (1, 1, 1). Another code: error 2.
srevolution* create_srevolution(int32_t code);
/// Code 1300: the axis copied with `copy_string`, the profile with `create_generator`.
srevolution* create_srevolution(int32_t code, double start, double end, gco_string* const* axis,
                                generator* const* profile);
void free_srevolution(srevolution** record);
/// Payload: version, the axis (a string payload), start, end, the profile generator. Any
/// failure: "Error in creation of srevolution object\n" and -1.
int32_t get_srevolution(gco_reader* reader, srevolution** object);

/// Code 0: everything 0 or NULL. Code -1: numbers and reals 0, the string (0, 0, 0),
/// (0, 1, 0), (1, 0, 0), (1, 1, 0) and the string generators (0, 0, 0) to (1, 0, 0) and
/// (0, 1, 0) to (1, 1, 0). Another code: error 2.
rsurface* create_rsurface(int32_t code);
/// Code 1400: the string and both generators copied.
rsurface* create_rsurface(int32_t code, int32_t number1, int32_t number2, double real1,
                          double real2, gco_string* const* string, generator* const* first,
                          generator* const* second);
void free_rsurface(rsurface** record);
/// Payload: version, number1, number2, real1, real2, a string payload, the first and the
/// second generator. Any failure: "Error in creation of rsurface object\n" and -1.
int32_t get_rsurface(gco_reader* reader, rsurface** object);

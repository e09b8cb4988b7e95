#pragma once
// The generator: a sub-record (object code 20) that wraps a point, conic, string, pcurve
// or psurface as the profile or path of a swept surface.
#include <cstdint>

struct gco_reader;

/// Kinds of the wrapped record (their entity type codes).
enum : int32_t {
  generator_point = 1,
  generator_conic = 2,
  generator_string = 3,
  generator_pcurve = 6,
  generator_psurface = 7,
};

struct generator {
  int32_t type;    ///< 20
  char kind;       ///< 1, 2, 3, 6 or 7; 0 when empty
  void* object;    ///< the owned record of that kind; NULL when empty
};

enum : int32_t { generator_copy = 1200 };

/// True for the kinds a generator can wrap.
bool generator_kind_known(int32_t kind);

/// Code 0: an empty generator. Code -1: kind 1 holding a new point at 0, 0, 0. Another
/// code: error 2, NULL.
generator* create_generator(int32_t code);
/// Code 1200: a generator of `kind` holding a deep copy of `*record` (a record of that
/// kind). A kind it does not know is error 2 and gives NULL; when the copy fails, error 1
/// is reported and the generator is returned without object.
generator* create_generator(int32_t code, int32_t kind, void* const* record);
/// Frees the wrapped record with its kind's free routine, then the generator.
void free_generator(generator** record);
/// Payload: version, kind, then the kind's whole payload. A kind it does not know or any
/// failure: "Error in creation of generator object\n" and -1.
int32_t get_generator(gco_reader* reader, generator** object);

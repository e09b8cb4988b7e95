// The generator sub-record.
#include "gco/generator.h"

#include "gco/curves.h"
#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/gco_reader.h"
#include "gco/psurface.h"
#include "gco/record_support.h"
#include "runtime/progress.h"

namespace {

/// A deep copy of a record of `kind` (NULL when the copy fails; the copy routine reports).
void* copy_of_kind(int32_t kind, void* record) {
  // Each kind's copy routine is handed the address of a local pointer to the record. A kind
  // outside the five gives NULL, which create_generator then reports as a failed copy.
  switch (kind) {
    case generator_point: {
      point* p = static_cast<point*>(record);
      return ql_copy_point(&p);
    }
    case generator_conic: {
      conic* c = static_cast<conic*>(record);
      return copy_conic(&c);
    }
    case generator_string: {
      gco_string* s = static_cast<gco_string*>(record);
      return copy_string(&s);
    }
    case generator_pcurve: {
      pcurve* c = static_cast<pcurve*>(record);
      return copy_pcurve(&c);
    }
    case generator_psurface: {
      psurface* s = static_cast<psurface*>(record);
      return copy_psurface(&s);
    }
    default:
      return nullptr;
  }
}

/// Frees a record of `kind` with that kind's free routine.
void free_of_kind(int32_t kind, void* record) {
  // A kind outside the five frees nothing. free_generator passes the stored kind, so an object is
  // released only by the routine of the kind it was read or copied as.
  switch (kind) {
    case generator_point: {
      point* p = static_cast<point*>(record);
      free_point(&p);
      break;
    }
    case generator_conic: {
      conic* c = static_cast<conic*>(record);
      free_conic(&c);
      break;
    }
    case generator_string: {
      gco_string* s = static_cast<gco_string*>(record);
      free_string(&s);
      break;
    }
    case generator_pcurve: {
      pcurve* c = static_cast<pcurve*>(record);
      free_pcurve(&c);
      break;
    }
    case generator_psurface: {
      psurface* s = static_cast<psurface*>(record);
      free_psurface(&s);
      break;
    }
    default:
      break;
  }
}

/// Reads the payload of a record of `kind` into `*record`.
int32_t read_of_kind(gco_reader* r, int32_t kind, void** record) {
  // Starts at -1, so an unknown kind fails and leaves *record untouched. For a known kind, *record
  // receives whatever that kind's reader left, even on failure, so get_generator can still free a
  // partly read record.
  int32_t s = -1;
  switch (kind) {
    case generator_point: {
      point* p = nullptr;
      s = get_point(r, &p);
      *record = p;
      break;
    }
    case generator_conic: {
      conic* c = nullptr;
      s = get_conic(r, &c);
      *record = c;
      break;
    }
    case generator_string: {
      gco_string* str = nullptr;
      s = get_string(r, &str);
      *record = str;
      break;
    }
    case generator_pcurve: {
      pcurve* c = nullptr;
      s = get_pcurve(r, &c);
      *record = c;
      break;
    }
    case generator_psurface: {
      psurface* p = nullptr;
      s = get_psurface(r, &p);
      *record = p;
      break;
    }
    default:
      break;
  }
  return s;
}

}  // namespace

bool generator_kind_known(int32_t kind) {
  return kind == generator_point || kind == generator_conic || kind == generator_string ||
         kind == generator_pcurve || kind == generator_psurface;
}

generator* create_generator(int32_t code) {
  // Only the low 16 bits of the code count, so 65536 acts as 0 and 65535 acts as -1.
  const int16_t c = static_cast<int16_t>(code);
  if (c != 0 && c != -1) {
    report_gco_error(gco_error_create, "create_generator");
    return nullptr;
  }
  generator* g = new_gco_record<generator>(gco_code_generator, "create_generator");
  // Code 0 stops here with the empty generator. Code -1 goes on to wrap a new point; if the point
  // cannot be made, the generator is freed and NULL is returned.
  if (g == nullptr || c == 0) return g;
  g->object = create_point(0);
  if (g->object == nullptr) {
    gco_free(g);
    return nullptr;
  }
  g->kind = generator_point;
  return g;
}

generator* create_generator(int32_t code, int32_t kind, void* const* record) {
  // Any code other than 1200 (in its low 16 bits) falls back to the one-argument form, and kind
  // and record are ignored.
  if (static_cast<int16_t>(code) != generator_copy) return create_generator(code);
  if (!generator_kind_known(kind)) {
    report_gco_error(gco_error_create, "create_generator");
    return nullptr;
  }
  generator* g = new_gco_record<generator>(gco_code_generator, "create_generator");
  if (g == nullptr) return nullptr;
  g->kind = static_cast<char>(kind);
  // The generator holds a deep copy and never the caller's record, so the caller still frees its
  // own record.
  g->object = copy_of_kind(kind, record != nullptr ? *record : nullptr);
  if (g->object == nullptr) report_gco_error(gco_error_object_type, "create_generator");
  return g;
}

void free_generator(generator** record) {
  // A record that fails the type check is reported and left as it is, not freed.
  if (check_object_type(gco_code_generator, record) != 0) {
    report_gco_error(gco_error_object_type, "free_generator");
    return;
  }
  generator* g = *record;
  if (g->object != nullptr) free_of_kind(g->kind, g->object);
  gco_free(g);
  *record = nullptr;
}

int32_t get_generator(gco_reader* r, generator** object) {
  int32_t version = 0, kind = 0;
  void* record = nullptr;
  // The version is read to keep the value sequence in step; it does not change what is read after
  // it.
  int32_t s = gco_read_int(r, &version);
  if (s == 0) s = gco_read_int(r, &kind);
  // An unknown kind reads no payload and falls through to the error below.
  if (s == 0 && generator_kind_known(kind)) {
    // The payload is read into a temporary record and copied into the generator. The temporary is
    // freed whether or not the read or the copy succeeded.
    s = read_of_kind(r, kind, &record);
    if (s == 0) *object = create_generator(generator_copy, kind, &record);
    if (record != nullptr) free_of_kind(kind, record);
  }
  if (s != 0 || !generator_kind_known(kind) || *object == nullptr) {
    msg_error("Error in creation of generator object\n");
    return -1;
  }
  return 0;
}

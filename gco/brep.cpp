// B-rep topology: vertex, edge, face and brep.
#include "gco/brep.h"

#include <cstring>

#include "gco/curves.h"
#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/gco_reader.h"
#include "gco/record_support.h"
#include "runtime/progress.h"

namespace {

/// Reads `count` int32 into `values`.
int32_t read_ints(gco_reader* r, int32_t* values, int64_t count) {
  // count must be non-negative, since it is converted to size_t; each value is read as 4 bytes.
  return gco_read_ints(r, values, static_cast<std::size_t>(count), sizeof(int32_t));
}

/// Reads `count` sizes (checked against the file first) and sums them: false when a read
/// fails, a size is negative or the sum does not fit an int32.
bool read_sizes(gco_reader* r, int32_t count, gco_array<int32_t>& sizes, int64_t* sum) {
  if (!gco_payload_count_ok(r, count, gco_int32_max, 1, 0)) return false;
  sizes.reset(gco_new_array<int32_t>(static_cast<std::size_t>(count)));
  if (sizes.get() == nullptr || read_ints(r, sizes.get(), count) != 0) return false;
  // The sum is kept in int64, so adding sizes cannot overflow before the int32 check. For example,
  // sizes {3, 2} sum to 5.
  int64_t total = 0;
  for (int32_t k = 0; k < count; ++k) {
    if (sizes[static_cast<std::size_t>(k)] < 0) return false;
    total += sizes[static_cast<std::size_t>(k)];
  }
  if (total > gco_int32_max) return false;
  *sum = total;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Vertex

vertex* create_vertex(int32_t code) { return gco_empty_record<vertex>(23, code, "create_vertex"); }

vertex* create_vertex(int32_t code, const double position[3], int32_t value, int32_t count,
                      const int32_t* items) {
  // Any code other than vertex_fill takes the empty-record path, with its own code checks.
  if (static_cast<int16_t>(code) != vertex_fill) return create_vertex(code);
  // A negative count is reported as a create error, before the NULL checks.
  if (count < 0) {
    report_gco_error(gco_error_create, "create_vertex");
    return nullptr;
  }
  if (position == nullptr || (count > 0 && items == nullptr)) {
    report_gco_error(gco_error_null, "create_vertex");
    return nullptr;
  }
  vertex* v = new_gco_record<vertex>(23, "create_vertex");
  if (v == nullptr) return nullptr;
  std::memcpy(v->position, position, sizeof v->position);
  v->value = value;
  // With count 0 the copy may be NULL, and that is accepted.
  v->items = gco_copy_array(items, static_cast<std::size_t>(count));
  if (count > 0 && v->items == nullptr) {
    report_gco_error(gco_error_allocation, "create_vertex");
    gco_free(v);
    return nullptr;
  }
  // The count is stored only after the items were copied, so it always matches the array.
  v->count = count;
  return v;
}

void free_vertex(vertex** record) {
  if (record == nullptr || *record == nullptr) return;
  gco_free((*record)->items);
  gco_free(*record);
  *record = nullptr;
}

int32_t get_vertex(gco_reader* r, vertex** object) {
  auto fail = [] {
    msg_error("Error in creation of vertex object\n");
    return -1;
  };
  int32_t version = 0, value = 0, n = 0;
  double position[3] = {0, 0, 0};
  // Payload order: version, position, value, count n, then n int32 items.
  if (gco_read_int(r, &version) != 0 ||
      gco_read_point3(r, &position[0], &position[1], &position[2]) != 0 ||
      gco_read_int(r, &value) != 0 || gco_read_int(r, &n) != 0 ||
      !gco_payload_count_ok(r, n, gco_int32_max, 1, 0)) {
    return fail();
  }
  // The buffer is owned by gco_array and released on return; create_vertex keeps its own copy.
  gco_array<int32_t> items(static_cast<std::size_t>(n));
  if (items.get() == nullptr || read_ints(r, items.get(), n) != 0) return fail();
  *object = create_vertex(vertex_fill, position, value, n, items.get());
  return *object != nullptr ? 0 : fail();
}

// ---------------------------------------------------------------------------------------
// Edge

edge* create_edge(int32_t code) {
  edge* e = gco_empty_record<edge>(24, code, "create_edge");
  // -1 in both slots marks an edge with no vertices.
  if (e != nullptr) e->vertices[0] = e->vertices[1] = -1;
  return e;
}

edge* create_edge(int32_t code, int32_t value, int32_t vertex_count, const int32_t vertices[2],
                  const int32_t links[2]) {
  if (static_cast<int16_t>(code) != edge_fill) return create_edge(code);
  if (vertices == nullptr || links == nullptr) {
    report_gco_error(gco_error_null, "create_edge");
    return nullptr;
  }
  edge* e = new_gco_record<edge>(24, "create_edge");
  if (e == nullptr) return nullptr;
  e->value = value;
  // The count is kept as given; the two slots hold the vertices it covers, the others -1.
  e->vertex_count = vertex_count;
  // vertex_count is not clamped. For example, count 1 with vertices {7, 9} stores {7, -1}, and
  // count 0 stores {-1, -1}.
  for (int32_t k = 0; k < 2; ++k) e->vertices[k] = k < vertex_count ? vertices[k] : -1;
  e->links[0] = links[0];
  e->links[1] = links[1];
  return e;
}

int32_t get_edge(gco_reader* r, edge** object) {
  int32_t version = 0;
  // Slot 0 is the value and slot 1 the vertex count; slots 2 and 3 are the vertices and 4 and 5
  // the links. Slots 6 to 9 are read but not kept.
  int32_t values[10] = {};
  if (gco_read_int(r, &version) == 0 && read_ints(r, values, 10) == 0) {
    *object = create_edge(edge_fill, values[0], values[1], &values[2], &values[4]);
  }
  // A failed read shows only as *object staying NULL, so callers must pass it in as NULL.
  if (*object == nullptr) {
    msg_error("Error in creation of edge object\n");
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// Face

face* create_face(int32_t code) {
  face* f = gco_empty_record<face>(25, code, "create_face");
  // An empty face has tail 1, the same value get_face passes before reading the real tail.
  if (f != nullptr) f->tail = 1;
  return f;
}

face* create_face(int32_t code, int32_t value1, int32_t value2, int32_t loop_count,
                  int32_t use_count, int32_t tail) {
  if (static_cast<int16_t>(code) != face_fill) return create_face(code);
  if (loop_count < 0 || use_count < 0) {
    report_gco_error(gco_error_create, "create_face");
    return nullptr;
  }
  face* f = new_gco_record<face>(25, "create_face");
  if (f == nullptr) return nullptr;
  // Each array has at least one slot, even for a count of 0. This is why get_face can write
  // loop_sizes[0] for a face without loops.
  const std::size_t loops = static_cast<std::size_t>(loop_count > 1 ? loop_count : 1);
  const std::size_t uses = static_cast<std::size_t>(use_count > 1 ? use_count : 1);
  f->loop_sizes = gco_new_array<int32_t>(loops);
  f->edges = gco_new_array<int32_t>(uses);
  // senses is not zero-filled; every slot is set to 1 below.
  f->senses = static_cast<int32_t*>(gco_malloc(uses * sizeof(int32_t)));
  f->pcurves = gco_new_array<pcurve*>(uses);
  // use_count records the allocated size (at least 1), which free_face uses to walk pcurves.
  f->use_count = static_cast<int32_t>(uses);
  if (f->loop_sizes == nullptr || f->edges == nullptr || f->senses == nullptr || f->pcurves == nullptr) {
    report_gco_error(gco_error_allocation, "create_face");
    free_face(&f);
    return nullptr;
  }
  for (std::size_t k = 0; k < uses; ++k) f->senses[k] = 1;
  f->value1 = value1;
  f->value2 = value2;
  // loop_count is kept as given, so it can be 0 while loop_sizes has one slot.
  f->loop_count = loop_count;
  f->tail = tail;
  return f;
}

void free_face(face** record) {
  if (record == nullptr || *record == nullptr) return;
  face* f = *record;
  if (f->pcurves != nullptr) {
    for (int32_t k = 0; k < f->use_count; ++k) {
      if (f->pcurves[k] != nullptr) free_pcurve(&f->pcurves[k]);
    }
  }
  gco_free(f->pcurves);
  gco_free(f->edges);
  gco_free(f->senses);
  gco_free(f->loop_sizes);
  gco_free(f);
  *record = nullptr;
}

int32_t get_face(gco_reader* r, face** object) {
  auto fail = [] {
    msg_error("Error in creation of face object\n");
    return -1;
  };
  int32_t version = 0, value1 = 0, value2 = 0, loops = 0;
  if (gco_read_int(r, &version) != 0 || gco_read_int(r, &value1) != 0 ||
      gco_read_int(r, &value2) != 0 || gco_read_int(r, &loops) != 0) {
    return fail();
  }
  // A negative loop count fails without a message.
  if (loops < 0) return -1;
  if (loops == 0) {
    int32_t flag = 0, tail = 0;
    if (gco_read_int(r, &flag) != 0 || gco_read_int(r, &tail) != 0) return fail();
    // A face without loops is built with one loop slot, then marked as having none.
    face* f = create_face(face_fill, value1, value2, 1, 1, tail);
    if (f == nullptr) return fail();
    f->loop_count = 0;
    f->loop_sizes[0] = 0;
    *object = f;
    return 0;
  }
  gco_array<int32_t> sizes;
  int64_t uses = 0;
  // The number of edge uses is the sum of the loop sizes. For example, sizes {4, 3} give 7 edges,
  // 7 senses and, when the flag is 1, 7 pcurves.
  if (!read_sizes(r, loops, sizes, &uses) || !gco_payload_count_ok(r, uses, gco_int32_max, 2, 0)) {
    return fail();
  }
  face* f = create_face(face_fill, value1, value2, loops, static_cast<int32_t>(uses), 1);
  if (f == nullptr) return fail();
  *object = f;
  std::memcpy(f->loop_sizes, sizes.get(), static_cast<std::size_t>(loops) * sizeof(int32_t));
  int32_t s = read_ints(r, f->edges, uses);
  if (s == 0) s = read_ints(r, f->senses, uses);
  int32_t flag = 0;
  if (s == 0) s = gco_read_int(r, &flag);
  // pcurves are read only when the flag is exactly 1.
  for (int64_t k = 0; s == 0 && flag == 1 && k < uses; ++k) s = get_pcurve(r, &f->pcurves[k]);
  if (s == 0) s = gco_read_int(r, &f->tail);
  return s;
}

// ---------------------------------------------------------------------------------------
// Brep

brep* create_bsolid(int32_t code) { return gco_empty_record<brep>(26, code, "create_bsolid"); }

brep* create_bsolid(int32_t code, int32_t variant, int32_t shell_count, const int32_t* shell_sizes,
                    const int32_t* faces) {
  if (static_cast<int16_t>(code) != bsolid_fill) return create_bsolid(code);
  if (shell_count < 0) {
    report_gco_error(gco_error_create, "create_bsolid");
    return nullptr;
  }
  if (shell_count > 0 && shell_sizes == nullptr) {
    report_gco_error(gco_error_null, "create_bsolid");
    return nullptr;
  }
  // total becomes the face count. For example, shell sizes {6, 4} give 10 faces copied.
  int64_t total = 0;
  for (int32_t k = 0; k < shell_count; ++k) {
    // A negative size, or a running total above INT32_MAX, is refused before anything is
    // allocated.
    if (shell_sizes[k] < 0 || (total += shell_sizes[k]) > gco_int32_max) {
      report_gco_error(gco_error_create, "create_bsolid");
      return nullptr;
    }
  }
  if (total > 0 && faces == nullptr) {
    report_gco_error(gco_error_null, "create_bsolid");
    return nullptr;
  }
  brep* b = new_gco_record<brep>(26, "create_bsolid");
  if (b == nullptr) return nullptr;
  b->shell_sizes = gco_copy_array(shell_sizes, static_cast<std::size_t>(shell_count));
  b->faces = gco_copy_array(faces, static_cast<std::size_t>(total));
  // A NULL copy is a failure only for a non-zero count, because empty arrays may come back NULL.
  if ((shell_count > 0 && b->shell_sizes == nullptr) || (total > 0 && b->faces == nullptr)) {
    report_gco_error(gco_error_allocation, "create_bsolid");
    free_brep(&b);
    return nullptr;
  }
  b->variant = variant;
  b->shell_count = shell_count;
  return b;
}

void free_brep(brep** record) {
  if (record == nullptr || *record == nullptr) return;
  gco_free((*record)->shell_sizes);
  gco_free((*record)->faces);
  gco_free(*record);
  *record = nullptr;
}

int32_t get_brep(gco_reader* r, brep** object) {
  auto fail = [] {
    msg_error("Error in creation of brep object\n");
    return -1;
  };
  int32_t version = 0, variant = 0, shells = 0;
  if (gco_read_int(r, &version) != 0 || gco_read_int(r, &variant) != 0 ||
      gco_read_int(r, &shells) != 0) {
    return fail();
  }
  // With no shells, 0 is returned, *object is left as it was and nothing is read or made.
  if (shells <= 0) return 0;
  gco_array<int32_t> sizes;
  int64_t total = 0;
  if (!read_sizes(r, shells, sizes, &total) || !gco_payload_count_ok(r, total, gco_int32_max, 1, 0)) {
    return fail();
  }
  // The faces read here are copied again by create_bsolid; this buffer is released on return.
  gco_array<int32_t> faces(static_cast<std::size_t>(total));
  if (faces.get() == nullptr || read_ints(r, faces.get(), total) != 0) return fail();
  *object = create_bsolid(bsolid_fill, variant, shells, sizes.get(), faces.get());
  return *object != nullptr ? 0 : fail();
}

// The pointer must address a brep record; it is cast without a check.
int32_t brep_variant_of(const void* record) { return static_cast<const brep*>(record)->variant; }

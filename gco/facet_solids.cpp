// Facet solids: fsol and fsol2.
#include "gco/facet_solids.h"

#include <cstring>

#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/gco_reader.h"
#include "gco/record_support.h"
#include "runtime/progress.h"

namespace {

// Results of loop_list::read. get_fsol and get_fsol2 send loops_no_memory to their no_memory path,
// which frees the record and clears *object. Any other failure gives a plain -1 and leaves the
// partly read record in *object.
enum loop_status { loops_read = 0, loops_failed = -1, loops_no_memory = -2 };

/// The work list of a reader: the loops of one face, each as n and n vertex indices. It
/// grows by doubling so that at least ten free entries remain beyond the loop being read.
class loop_list {
 public:
  // The first capacity is two ints per vertex plus eight, so 5 vertices give 18 ints. The
  // allocation may fail; ok() reports that, and each reader checks it before reading the first
  // face.
  explicit loop_list(int64_t vertex_count) {
    capacity_ = static_cast<std::size_t>(2 * vertex_count + 8);
    data_.reset(static_cast<int32_t*>(gco_malloc(capacity_ * sizeof(int32_t))));
  }
  bool ok() const { return data_.get() != nullptr; }

  /// Reads the `loops` loops of one face.
  loop_status read(gco_reader* r, int32_t loops) {
    // used_ starts again at zero for each face. One buffer therefore serves every face of the
    // solid and keeps any capacity that earlier faces grew it to.
    used_ = 0;
    for (int32_t k = 0; k < loops; ++k) {
      int32_t n = 0;
      // n must be a count that the rest of the payload can hold at one int per entry. A failed
      // read or a rejected count ends the face with loops_failed.
      if (gco_read_int(r, &n) != 0 || !gco_payload_count_ok(r, n, gco_int32_max, 1, 0)) {
        return loops_failed;
      }
      // Reserves room for the count, the n indices and ten spare entries. With capacity 18, a
      // first loop of 3 leaves used_ at 4. A second loop of 4 then needs 4+1+4+10 = 19 entries, so
      // the buffer doubles to 36.
      if (!reserve(used_ + 1 + static_cast<std::size_t>(n) + 10)) return loops_no_memory;
      // The count is stored in front of its indices, which gives the n-then-indices layout of a
      // face's loops.
      data_[used_] = n;
      if (gco_read_ints(r, data_.get() + used_ + 1, static_cast<std::size_t>(n), sizeof(int32_t)) != 0) {
        return loops_failed;
      }
      // used_ moves forward only after the indices were read in full.
      used_ += 1 + static_cast<std::size_t>(n);
    }
    return loops_read;
  }

  /// A new array of exactly the loops read (NULL when there are none); false when memory
  /// cannot be had.
  bool copy(int32_t** loops) const {
    *loops = gco_copy_array(data_.get(), used_);
    // An empty face has nothing to copy, so a null result counts as success only when used_ is
    // zero.
    return used_ == 0 || *loops != nullptr;
  }

 private:
  // Doubles the capacity until it covers needed, then reallocates once. On failure data_ still
  // owns the old block and capacity_ is unchanged.
  bool reserve(std::size_t needed) {
    if (needed <= capacity_) return true;
    std::size_t capacity = capacity_;
    while (capacity < needed) capacity *= 2;
    auto* grown = static_cast<int32_t*>(gco_realloc(data_.get(), capacity * sizeof(int32_t)));
    if (grown == nullptr) return false;
    // gco_realloc has already taken over the old block, so data_ gives up that pointer without
    // freeing it before it adopts the grown one.
    data_.release();
    data_.reset(grown);
    capacity_ = capacity;
    return true;
  }

  gco_array<int32_t> data_;
  // Ints that data_ can hold.
  std::size_t capacity_ = 0;
  // Ints filled so far for the current face.
  std::size_t used_ = 0;
};

/// Reads the header of a facet-solid payload: version and the two counts, checked
/// against the file (each face takes at least `face_ints` int32 and `face_doubles`
/// doubles; each vertex `vertex_doubles` doubles).
int32_t read_counts(gco_reader* r, int32_t* version, int32_t* vertices, int32_t* faces,
                    uint32_t vertex_doubles, uint32_t face_ints, uint32_t face_doubles) {
  int32_t s = gco_read_int(r, version);
  if (s == 0) s = gco_read_int(r, vertices);
  if (s == 0) s = gco_read_int(r, faces);
  if (s != 0) return s;
  // Versions with colours add one colour int per face. A coloured fsol face then needs at least 2
  // ints and a coloured fsol2 face at least 5.
  if (*version != fsol_version_without_colours) ++face_ints;
  // Vertices carry no ints and vertex_doubles doubles each. Faces use face_ints and face_doubles
  // as their minimum per-item sizes.
  if (!gco_payload_count_ok(r, *vertices, gco_int32_max, 0, vertex_doubles)) return -1;
  if (!gco_payload_count_ok(r, *faces, gco_int32_max, face_ints, face_doubles)) return -1;
  return 0;
}

/// A vertex array of `count` positions (zero); false when memory cannot be had.
bool new_vertices(double (**vertices)[3], int32_t count) {
  *vertices = gco_new_array<double[3]>(static_cast<std::size_t>(count));
  return *vertices != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// fsol

fsol* create_fsol(int32_t code, int32_t vertex_count, int32_t face_count) {
  fsol* f = new_gco_record<fsol>(28, "create_fsol");
  if (f == nullptr) return nullptr;
  // Only the low 16 bits of code are compared. 65535 becomes -1 and gives an empty record, and
  // 2851 + 65536 counts as fsol_fill.
  const int16_t c = static_cast<int16_t>(code);
  if (c == 0 || c == -1) return f;
  if (c != fsol_fill) {
    report_gco_error(gco_error_create, "create_fsol");
    return f;
  }
  if (vertex_count < 0 || face_count < 0) {
    report_gco_error(gco_error_create, "create_fsol");
    gco_free(f);
    return nullptr;
  }
  auto* faces = static_cast<fsol_face*>(gco_malloc(static_cast<std::size_t>(face_count) * sizeof(fsol_face)));
  if (faces == nullptr || !new_vertices(&f->vertices, vertex_count)) {
    report_gco_error(gco_error_allocation, "create_fsol");
    gco_free(faces);
    gco_free(f);
    return nullptr;
  }
  // Every face starts without loops and with the no-colour value, so free_fsol also works on a
  // record whose faces were never read.
  for (int32_t k = 0; k < face_count; ++k) faces[k] = fsol_face{{0, 0, 0}, 0, nullptr, fsol_no_colour};
  f->faces = faces;
  f->vertex_count = vertex_count;
  f->face_count = face_count;
  return f;
}

void free_fsol(fsol** record) {
  if (record == nullptr || *record == nullptr) {
    report_gco_error(gco_error_object_type, "free_fsol");
    return;
  }
  fsol* f = *record;
  if (f->faces != nullptr) {
    // Each face's loops are freed before the face array. This walk relies on face_count matching
    // the faces allocated.
    for (int32_t k = 0; k < f->face_count; ++k) gco_free(f->faces[k].loops);
  }
  gco_free(f->faces);
  gco_free(f->vertices);
  gco_free(f);
  *record = nullptr;
}

int32_t get_fsol(gco_reader* r, fsol** object) {
  int32_t version = 0, vertices = 0, faces = 0;
  // The per-item sizes are 3 doubles per vertex, and per face 1 int (nloops) and 3 doubles (the
  // normal), plus the colour int when present.
  int32_t s = read_counts(r, &version, &vertices, &faces, 3, 1, 3);
  if (s != 0) return s;
  // The record is created with the counts just read, so the vertex and face arrays match the
  // payload.
  fsol* f = create_fsol(fsol_fill, vertices, faces);
  if (f == nullptr) return -1;
  *object = f;
  // Positions go straight into the vertex array, 3 doubles per vertex.
  s = gco_read_doubles(r, f->vertices, 3 * static_cast<std::size_t>(vertices), sizeof(double));
  if (s != 0) return s;
  loop_list list(vertices);
  // Only this path frees the record and clears *object. Read failures return with the record still
  // in *object.
  auto no_memory = [&] {
    msg_error("Error in creation of fsol object\n");
    free_fsol(object);
    return -1;
  };
  if (!list.ok()) return no_memory();
  const bool colours = version != fsol_version_without_colours;
  for (int32_t k = 0; k < faces; ++k) {
    fsol_face& face = f->faces[k];
    int32_t loops = 0;
    s = gco_read_int(r, &loops);
    if (s != 0) return s;
    // Each loop takes at least one int, so a loop count that the remaining payload cannot hold is
    // rejected before any loop is read.
    if (loops < 0 || !gco_count_fits(r, loops, 1, gco_int_bytes)) return -1;
    face.loop_count = loops;
    s = gco_read_doubles(r, face.normal, 3, sizeof(double));
    if (s != 0) return s;
    loop_status status = list.read(r, loops);
    if (status == loops_no_memory) return no_memory();
    if (status != loops_read) return -1;
    // Each face gets its own exact-size copy, so the work list can be reused for the next face.
    if (!list.copy(&face.loops)) return no_memory();
    if (colours) {
      s = gco_read_int(r, &face.colour);
      if (s != 0) return s;
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// fsol2

fsol2* create_fsol2(int32_t code, int32_t vertex_count, int32_t face_count) {
  fsol2* f = new_gco_record<fsol2>(47, "create_fsol2");
  if (f == nullptr) return nullptr;
  const int16_t c = static_cast<int16_t>(code);
  // As in create_fsol, only the low 16 bits of code count.
  if (c == 0 || c == -1) return f;
  if (c != fsol2_fill) {
    report_gco_error(gco_error_create, "create_fsol2");
    return f;
  }
  if (vertex_count < 0 || face_count < 0) {
    report_gco_error(gco_error_create, "create_fsol2");
    gco_free(f);
    return nullptr;
  }
  auto* faces = static_cast<fsol2_face*>(gco_malloc(static_cast<std::size_t>(face_count) * sizeof(fsol2_face)));
  // Both per-vertex arrays have vertex_count entries, and either allocation can fail.
  if (faces == nullptr || !new_vertices(&f->vertices, vertex_count) ||
      !new_vertices(&f->vertex_normals, vertex_count)) {
    report_gco_error(gco_error_allocation, "create_fsol2");
    gco_free(faces);
    gco_free(f->vertices);
    gco_free(f);
    return nullptr;
  }
  // The three kept values start at -1, with no loops and the no-colour value.
  for (int32_t k = 0; k < face_count; ++k) faces[k] = fsol2_face{-1, 0, -1, -1, nullptr, fsol_no_colour};
  f->faces = faces;
  f->vertex_count = vertex_count;
  f->face_count = face_count;
  return f;
}

void free_fsol2(fsol2** record) {
  if (record == nullptr || *record == nullptr) {
    report_gco_error(gco_error_object_type, "free_fsol2");
    return;
  }
  fsol2* f = *record;
  if (f->faces != nullptr) {
    for (int32_t k = 0; k < f->face_count; ++k) gco_free(f->faces[k].loops);
  }
  gco_free(f->faces);
  gco_free(f->vertices);
  gco_free(f->vertex_normals);
  // Groups are freed with their ifacet arrays. Null slots are skipped, which covers groups that a
  // failed read never created.
  if (f->Face_facets != nullptr) {
    for (int32_t g = 0; g < f->group_count; ++g) {
      if (f->Face_facets[g] == nullptr) continue;
      gco_free(f->Face_facets[g]->ifacet);
      gco_free(f->Face_facets[g]);
    }
    gco_free(f->Face_facets);
  }
  gco_free(f);
  *record = nullptr;
}

namespace {

/// Reads the groups of an fsol2 after its faces.
int32_t read_groups(gco_reader* r, fsol2** object) {
  fsol2* f = *object;
  // what is placed into the message just before "object", so it names the allocation that failed.
  auto no_memory = [object](const char* what) {
    msg_error("Error in creation of fsol2 %sobject\n", what);
    free_fsol2(object);
    return -1;
  };
  int32_t s = gco_read_int(r, &f->group_count);
  if (s != 0) return s;
  const int32_t groups = f->group_count;
  // Zero or a negative count means the fsol2 has no groups, and the read succeeds.
  if (groups <= 0) return 0;
  if (!gco_count_fits(r, groups, 2, 2 * gco_int_bytes)) return -1;
  f->Face_facets = gco_new_array<Face_faces_struct*>(static_cast<std::size_t>(groups));
  if (f->Face_facets == nullptr) return no_memory("(Face_facets) ");
  for (int32_t g = 0; g < groups; ++g) {
    // The group is zero-filled, so ifacet is null and count is 0 until both are read.
    auto* group = static_cast<Face_faces_struct*>(gco_calloc(1, sizeof(Face_faces_struct)));
    if (group == nullptr) {
      msg_error("Error in creation of fsol2 (Face_faces_struct [%d of %d]) object\n", g, groups);
      free_fsol2(object);
      return -1;
    }
    // The group is stored before its fields are read, so a later failure still lets free_fsol2
    // reach it.
    f->Face_facets[g] = group;
    int32_t count = 0;
    s = gco_read_int(r, &group->value);
    if (s == 0) s = gco_read_int(r, &count);
    if (s != 0) return s;
    if (!gco_payload_count_ok(r, count, gco_int32_max, 1, 0)) return -1;
    // The indices are read into a temporary array first, and the group only gets its own copy
    // after the read has succeeded.
    gco_array<int32_t> facets(static_cast<std::size_t>(count));
    if (facets.get() == nullptr) return no_memory("(ifacet) ");
    s = gco_read_ints(r, facets.get(), static_cast<std::size_t>(count), sizeof(int32_t));
    if (s != 0) return s;
    group->ifacet = gco_copy_array(facets.get(), static_cast<std::size_t>(count));
    // With count 0 a null copy is expected, so only a non-empty group treats null as a memory
    // failure.
    if (count > 0 && group->ifacet == nullptr) return no_memory("() ");
    group->count = count;
  }
  return 0;
}

}  // namespace

int32_t get_fsol2(gco_reader* r, fsol2** object) {
  int32_t version = 0, vertices = 0, faces = 0;
  // The per-item sizes are 6 doubles per vertex (position and normal), and 4 ints per face
  // (value1, nloops, value2, value3) plus the colour int.
  int32_t s = read_counts(r, &version, &vertices, &faces, 6, 4, 0);
  if (s != 0) return s;
  fsol2* f = create_fsol2(fsol2_fill, vertices, faces);
  if (f == nullptr) return -1;
  *object = f;
  const std::size_t values = 3 * static_cast<std::size_t>(vertices);
  s = gco_read_doubles(r, f->vertices, values, sizeof(double));
  // Vertex normals follow all the positions in the payload, each block 3 doubles per vertex.
  if (s == 0) s = gco_read_doubles(r, f->vertex_normals, values, sizeof(double));
  if (s != 0) return s;
  loop_list list(vertices);
  auto no_memory = [&] {
    msg_error("Error in creation of fsol2 object\n");
    free_fsol2(object);
    return -1;
  };
  if (!list.ok()) return no_memory();
  const bool colours = version != fsol_version_without_colours;
  for (int32_t k = 0; k < faces; ++k) {
    fsol2_face& face = f->faces[k];
    int32_t loops = 0;
    s = gco_read_int(r, &face.value1);
    // The loop count sits between value1 and value2 in the payload, so the reads must keep this
    // order.
    if (s == 0) s = gco_read_int(r, &loops);
    if (s != 0) return s;
    if (loops < 0 || !gco_count_fits(r, loops, 1, gco_int_bytes)) return -1;
    face.loop_count = loops;
    s = gco_read_int(r, &face.value2);
    if (s == 0) s = gco_read_int(r, &face.value3);
    if (s != 0) return s;
    loop_status status = list.read(r, loops);
    if (status == loops_no_memory) return no_memory();
    if (status != loops_read) return -1;
    if (!list.copy(&face.loops)) return no_memory();
    if (colours) {
      s = gco_read_int(r, &face.colour);
      if (s != 0) return s;
    }
  }
  // Groups come after the last face. read_groups may free the record and clear *object.
  return read_groups(r, object);
}

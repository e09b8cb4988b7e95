// Geometry files of the GCO reader benchmark.
#include "bench/geometry_files.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "gco/attributes.h"
#include "gco/psol.h"
#include "gco/writer/annotation_samples.h"
#include "gco/writer/record_writers.h"
#include "gco/writer/sample_features.h"
#include "port/files.h"

namespace {

// Facets files cut the faces into entities of at most this many faces; with geometry_entity_count
// rounding up, 250000 faces give 3 entities of 100000, 100000 and 50000 faces.
constexpr int64_t kFacesPerFsol = 100000;
// Features files write one entity per this many faces, at least one, so 5 faces still give 1
// entity.
constexpr int64_t kFacesPerPsol = 10;

// Writes an entity frame of the given type with no relations; a marked frame carries two
// attributes (CGR_FLAG with text "CGR", TRIANGULATE with int 1), an unmarked one an attribute
// count of 0.
void put_frame(gco_value_writer& w, int32_t id, int32_t type, bool marked) {
  w.put_marker(id);
  w.put_int(0);
  w.put_int(id);
  w.put_int(1);
  w.put_byte(type);
  w.put_int(0);
  w.put_byte('m');
  w.put_byte('y');
  w.put_byte('y');
  w.put_byte('n');
  w.put_int(1);
  w.put_int(0);  // no relations
  w.put_int(1);
  if (!marked) {
    w.put_int(0);
    return;
  }
  w.put_int(2);
  w.put_byte('k');
  w.put_int(attribute_id_cgr_flag);
  w.put_string("CGR_FLAG");
  w.put_byte('t');
  w.put_int(1);
  w.put_string("CGR");
  w.put_byte('k');
  w.put_int(attribute_id_triangulate);
  w.put_string("TRIANGULATE");
  w.put_byte('i');
  w.put_int(1);
  w.put_int(1);
}

/// The vertex count of face k: 10 triangles, 7 quads and 3 polygons of 5 to 8 per 20.
int32_t face_size(int64_t k) {
  // Worked case: k = 37 gives r = 17, so 5 + 37 % 4 = 6 vertices; k = 23 gives r = 3, a triangle.
  const int64_t r = k % 20;
  if (r < 10) return 3;
  if (r < 17) return 4;
  return static_cast<int32_t>(5 + k % 4);
}

// Writes `faces` faces over faces / 2 + 8 vertices (100000 faces give 50008). Indices use the
// global face number k taken modulo the vertex count, so a later entity starting at k = 100000
// still stays in range.
void put_fsol(gco_value_writer& w, int64_t first_face, int64_t faces) {
  const int32_t vertices = static_cast<int32_t>(faces / 2 + 8);
  w.put_int(1);
  w.put_int(vertices);
  w.put_int(static_cast<int32_t>(faces));
  for (int32_t v = 0; v < vertices; ++v) {
    w.put_double(v * 0.5);
    w.put_double((v % 97) * 0.25);
    w.put_double(v % 13);
  }
  for (int64_t k = first_face; k < first_face + faces; ++k) {
    w.put_int(1);
    w.put_double(0);
    w.put_double(0);
    w.put_double(1);
    const int32_t n = face_size(k);
    w.put_int(n);
    for (int32_t j = 0; j < n; ++j) w.put_int(static_cast<int32_t>((k + j) % vertices));
    // Masking to 24 bits keeps the int64 face number within an int32.
    w.put_int(static_cast<int32_t>(k & 0xFFFFFF));
  }
}

// Three points of four doubles each; only the first value changes with k, through k % 1000.
void put_pcurve(gco_value_writer& w, int64_t k) {
  w.put_int(1);
  w.put_int('s');
  w.put_int(2);
  w.put_int(3);
  for (int j = 0; j < 3; ++j) {
    w.put_double(static_cast<double>(k % 1000) + j);
    w.put_double(j * 0.5);
    w.put_double(0);
    w.put_double(1);
  }
}

// Every fifth face (k % 5 == 0) writes two groups of 4 and 3 edge uses, 7 in all, and the other
// faces write one group of 4. Edge numbers run on from first_edge, signs alternate 1, -1, and each
// use gets its own pcurve.
void put_brep_face(gco_value_writer& w, int64_t k, int32_t first_edge) {
  const bool hole = k % 5 == 0;
  const int32_t uses = hole ? 7 : 4;
  w.put_int(1);
  w.put_int(static_cast<int32_t>(k));
  w.put_int(0);
  w.put_int(hole ? 2 : 1);
  w.put_int(4);
  if (hole) w.put_int(3);
  for (int32_t j = 0; j < uses; ++j) w.put_int(first_edge + j);
  for (int32_t j = 0; j < uses; ++j) w.put_int(j % 2 ? -1 : 1);
  w.put_int(1);
  for (int32_t j = 0; j < uses; ++j) put_pcurve(w, k + j);
  w.put_int(1);
}

/// Flushes the finished part of the writer to the file.
bool flush(gco_value_writer& w, std::FILE* f) {
  // Handing over the finished bytes keeps the writer's buffer from growing with the file.
  std::string part = w.take_finished();
  return std::fwrite(part.data(), 1, part.size(), f) == part.size();
}

}  // namespace

const char* geometry_shape_name(geometry_shape s) {
  switch (s) {
    case geometry_shape::facets: return "facets";
    case geometry_shape::brep: return "brep";
    case geometry_shape::features: return "features";
    default: return "annotations";
  }
}

// The header count and the benchmark's expected read count both come from here, so it must match
// what generate_geometry writes. B-rep files use 3 entities per face plus one closing entity: 1000
// faces give 3001.
int32_t geometry_entity_count(geometry_shape s, int64_t faces) {
  if (s == geometry_shape::facets) return static_cast<int32_t>((faces + kFacesPerFsol - 1) / kFacesPerFsol);
  if (s == geometry_shape::annotations) return static_cast<int32_t>(faces);
  if (s == geometry_shape::features) return static_cast<int32_t>(std::max<int64_t>(faces / kFacesPerPsol, 1));
  return static_cast<int32_t>(3 * faces + 1);
}

bool generate_geometry(const std::string& path, geometry_shape s, gco_encoding e, int64_t faces) {
  port::unique_file f(port::open_file(path, "wb"));
  if (!f) return false;
  gco_value_writer w(e);
  w.put_int(1);
  w.put_int(geometry_entity_count(s, faces));
  w.put_double(1.0);
  if (s == geometry_shape::annotations) {
    gco_model sample;
    append_annotation_samples(&sample);
    bool ok = true;
    // Cycles through the sample entities and writes each under id k; it stops at the first frame
    // or payload that fails, or at a type with no payload writer.
    for (int64_t k = 0; ok && k < faces; ++k) {
      const gco_entity& slot = sample.table[k % sample.count];
      gco_payload_writer payload = find_payload_writer(slot.header->type);
      ok = write_entity_frame(w, static_cast<int32_t>(k), slot) && payload != nullptr && payload(w, slot.object);
      if (ok && k % 256 == 255) ok = flush(w, f.get());
    }
    free_gco_model(&sample);
    if (!ok) return false;
  } else if (s == geometry_shape::facets) {
    int32_t id = 0;
    // One flush per entity, since each holds up to 100000 faces.
    for (int64_t first = 0; first < faces; first += kFacesPerFsol, ++id) {
      put_frame(w, id, 28, true);
      put_fsol(w, first, std::min(kFacesPerFsol, faces - first));
      if (!flush(w, f.get())) return false;
    }
  } else if (s == geometry_shape::features) {
    std::vector<psol*> samples;
    // One sample per kind from 1 to feature_record_count, used in turn by id and freed even when
    // writing failed.
    for (int32_t kind = 1; kind <= feature_record_count; ++kind) samples.push_back(sample_psol(kind));
    bool ok = true;
    const int32_t count = geometry_entity_count(s, faces);
    for (int32_t id = 0; ok && id < count; ++id) {
      put_frame(w, id, 29, false);
      ok = write_psol_payload(w, *samples[static_cast<std::size_t>(id) % samples.size()]);
      if (ok && id % 256 == 255) ok = flush(w, f.get());
    }
    for (psol*& p : samples) free_psol(&p);
    if (!ok) return false;
  } else {
    for (int64_t k = 0; k < faces; ++k) {
      // Face k takes ids 3k, 3k + 1 and 3k + 2 (types 23, 24, 25), and its edge uses start at 3k +
      // 1.
      const int32_t id = static_cast<int32_t>(3 * k);
      put_frame(w, id, 23, false);
      w.put_int(1);
      w.put_double(static_cast<double>(k));
      w.put_double(1);
      w.put_double(2);
      w.put_int(0);
      w.put_int(0);
      put_frame(w, id + 1, 24, false);
      for (int32_t v : {1, 0, 2, id, id, 0, 0, 0, 0, 0, 0}) w.put_int(v);
      put_frame(w, id + 2, 25, false);
      put_brep_face(w, k, id + 1);
      if (k % 256 == 255 && !flush(w, f.get())) return false;
    }
    // The closing entity lists the id 3k + 2 of every face; for 2 faces these are 2 and 5.
    put_frame(w, static_cast<int32_t>(3 * faces), 26, false);
    w.put_int(1);
    w.put_int(0);
    w.put_int(1);
    w.put_int(static_cast<int32_t>(faces));
    for (int64_t k = 0; k < faces; ++k) w.put_int(static_cast<int32_t>(3 * k + 2));
  }
  // Whatever is left since the last flush.
  std::string rest = w.finish();
  return std::fwrite(rest.data(), 1, rest.size(), f.get()) == rest.size();
}

#pragma once
// The boundary-representation topology: vertex (type 23), edge (24), face (25) and brep
// (26, and 27 for an entity whose brep has a non-zero `variant`). Entities refer to one
// another by GCO id; the ids are kept as read and never checked.
//
// Create routines: code 0 or -1 gives an empty record (counts 0, arrays NULL; the face's
// `tail` 1, the edge's vertex slots -1), the record's own code fills it, another code
// reports error 2 and gives the empty record. Counts below 0 (or whose arrays are missing)
// are error 2 (error 7) and give NULL; allocation failure is error 6 and NULL. The free
// routines do nothing for a NULL pointer.
#include <cstdint>

struct gco_reader;
struct pcurve;

struct vertex {
  int32_t type;          ///< 23
  double position[3];
  int32_t value;         ///< kept
  int32_t count;         ///< entries of `items`
  int32_t* items;        ///< owned; kept; NULL when there are none
};

struct edge {
  int32_t type;          ///< 24
  int32_t value;         ///< kept
  int32_t vertex_count;  ///< as read: 0 to 2 vertex slots in use (0 or below: none)
  int32_t vertices[2];   ///< vertex ids; a slot at or beyond `vertex_count` holds -1
  int32_t links[2];      ///< kept
  int32_t reserved[4];   ///< always 0
};

struct face {
  int32_t type;          ///< 25
  int32_t value1, value2;  ///< kept
  int32_t loop_count;    ///< number of loops (0 for a face without loops)
  int32_t* loop_sizes;   ///< owned; edge uses per loop (one entry, 0, without loops)
  int32_t use_count;     ///< entries of the three per-use arrays
  int32_t* edges;        ///< owned; the edge id of each use, loop after loop
  int32_t* senses;       ///< owned; the sense of each use (default 1)
  pcurve** pcurves;      ///< owned; the pcurve of each use, NULL where there is none
  int32_t tail;          ///< the last payload value; default 1
};

struct brep {
  int32_t type;          ///< 26 (also when the entity becomes type 27)
  int32_t variant;       ///< non-zero makes the entity type 27
  int32_t shell_count;
  int32_t* shell_sizes;  ///< owned; faces per shell
  int32_t* faces;        ///< owned; face ids, shell after shell
};

enum : int32_t {
  vertex_fill = 2300,
  edge_fill = 2200,
  face_fill = 2100,
  bsolid_fill = 2400,
};

vertex* create_vertex(int32_t code);
/// Code 2300: position, value and a copy of the `count` items.
vertex* create_vertex(int32_t code, const double position[3], int32_t value, int32_t count,
                      const int32_t* items);
void free_vertex(vertex** record);
/// Payload: version, x, y, z, value, n, n items. A negative n or any failure:
/// "Error in creation of vertex object\n" and -1.
int32_t get_vertex(gco_reader* reader, vertex** object);

edge* create_edge(int32_t code);
/// Code 2200: value and vertex count (as given), the first `vertex_count` vertex ids of the
/// two slots (the other slots -1), the links; `reserved` 0.
edge* create_edge(int32_t code, int32_t value, int32_t vertex_count, const int32_t vertices[2],
                  const int32_t links[2]);
/// Payload: version, value, vertex count, two vertex ids, two links, four values (passed
/// over). Any failure: "Error in creation of edge object\n" and -1.
int32_t get_edge(gco_reader* reader, edge** object);

face* create_face(int32_t code);
/// Code 2100: `loop_sizes` with max(loop_count, 1) entries (0) and the per-use arrays with
/// max(use_count, 1) entries (edge 0, sense 1, no pcurve), for the caller to fill.
face* create_face(int32_t code, int32_t value1, int32_t value2, int32_t loop_count,
                  int32_t use_count, int32_t tail);
/// Frees every pcurve of the face, the arrays and the record.
void free_face(face** record);
/// Payload: version, value1, value2, nloops; with loops the loop sizes (sum S), S edge
/// ids, S senses, the pcurve flag and, when it is 1, S pcurve payloads; the flag without
/// loops; then `tail`. A negative nloops returns -1 without a line; a failure before the
/// record exists "Error in creation of face object\n" and -1; a later failed read returns
/// its status and leaves the partly filled face.
int32_t get_face(gco_reader* reader, face** object);

brep* create_bsolid(int32_t code);
/// Code 2400: variant and shell count, a copy of the shell sizes and of their sum of face
/// ids.
brep* create_bsolid(int32_t code, int32_t variant, int32_t shell_count, const int32_t* shell_sizes,
                    const int32_t* faces);
void free_brep(brep** record);
/// Payload: version, variant, nshells; with shells the shell sizes (sum S) and S face ids.
/// nshells of 0 or less: no record, 0. Any failure: "Error in creation of brep object\n"
/// and -1.
int32_t get_brep(gco_reader* reader, brep** object);

/// The `variant` of a brep record (the entity dispatch's hook).
int32_t brep_variant_of(const void* record);

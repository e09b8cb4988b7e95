#pragma once
// Facet solids: the fsol (type 28), a vertex table and faces made of loops of vertex
// indices, each face with a normal and a colour; and the fsol2 (type 47), which adds a
// second vector per vertex, three values per face and groups of facets (`Face_facets`).
//
// A face's `loops` holds its loops one after another, each as its vertex count n followed
// by n vertex indices (NULL for a face without loops). A payload whose record version is
// 666999666 carries no face colours: its faces keep 0x1000000, "no colour".
// The polygon-to-triangle pass (polys_to_tris.h) rewrites the faces of marked fsols.
#include <cstdint>

struct gco_reader;

/// The colour of a face that has none.
inline constexpr int32_t fsol_no_colour = 0x1000000;
/// The record version of a facet-solid payload without face colours.
inline constexpr int32_t fsol_version_without_colours = 666999666;

struct fsol_face {
  double normal[3];      ///< as read
  int32_t loop_count;    ///< number of loops; default 0
  int32_t* loops;        ///< owned; each loop as n and n vertex indices; NULL when empty
  int32_t colour;        ///< default 0x1000000 (no colour)
};

struct fsol {
  int32_t type;          ///< 28
  int32_t vertex_count;
  int32_t face_count;
  double (*vertices)[3]; ///< owned; `vertex_count` positions
  fsol_face* faces;      ///< owned; `face_count` faces
};

struct fsol2_face {
  int32_t value1;        ///< kept; default -1
  int32_t loop_count;    ///< default 0
  int32_t value2;        ///< kept; default -1
  int32_t value3;        ///< kept; default -1
  int32_t* loops;        ///< owned; the fsol layout; NULL when empty
  int32_t colour;        ///< default 0x1000000
};

/// One group of facets of an fsol2.
struct Face_faces_struct {
  int32_t value;         ///< kept
  int32_t count;         ///< entries of `ifacet`
  int32_t* ifacet;       ///< owned; facet indices; NULL when there are none
};

struct fsol2 {
  int32_t type;                    ///< 47
  int32_t vertex_count;
  int32_t face_count;
  double (*vertices)[3];           ///< owned; positions
  double (*vertex_normals)[3];     ///< owned; the second vector of each vertex
  fsol2_face* faces;               ///< owned; `face_count` faces
  int32_t group_count;             ///< as read; 0 or negative: no groups
  Face_faces_struct** Face_facets; ///< owned; `group_count` groups; NULL when none
};

enum : int32_t {
  fsol_fill = 2851,
  fsol2_fill = 2861,
};

/// Code 0 or -1: an empty fsol. Code 2851: `vertex_count` positions (0) and `face_count`
/// faces with the defaults. Negative counts: error 2, NULL. Another code: error 2 and the
/// empty record.
fsol* create_fsol(int32_t code, int32_t vertex_count = 0, int32_t face_count = 0);
/// Frees the faces' loops, the faces, the vertices and the record. Guarded: no record is
/// error 1 naming `free_fsol`.
void free_fsol(fsol** record);
/// Payload: version, nverts, nfaces, the positions, then per face nloops, the normal, the
/// loops (n and n indices each) and the colour (not for version 666999666). A failed
/// read or a count that cannot be right returns -1 and leaves what was made; a work area
/// that cannot be had gives "Error in creation of fsol object\n", no record and -1.
int32_t get_fsol(gco_reader* reader, fsol** object);

/// As `create_fsol` (code 2861), with `vertex_normals` and the fsol2 face defaults; no
/// groups.
fsol2* create_fsol2(int32_t code, int32_t vertex_count = 0, int32_t face_count = 0);
/// Frees faces, vertex arrays, groups and the record. Guarded (`free_fsol2`).
void free_fsol2(fsol2** record);
/// Payload: version, nverts, nfaces, the positions, the vertex normals, per face value1,
/// nloops, value2, value3, the loops and the colour (not for version 666999666), then
/// ngroups and per group its value, count and facet indices.
int32_t get_fsol2(gco_reader* reader, fsol2** object);

#pragma once
// Geometry files of the GCO reader benchmark: facet solids whose faces mix triangles,
// quads and larger polygons (marked for the polygon-to-triangle pass), B-rep faces whose
// edge uses carry pcurves, feature solids (psol entities of every primitive kind) and
// annotation records.
#include <cstdint>
#include <string>

#include "gco/writer/gco_writer.h"

enum class geometry_shape { facets, brep, features, annotations };

const char* geometry_shape_name(geometry_shape s);

/// Writes a file of `faces` faces of the shape to `path`; false when it cannot be
/// written. Facets: fsol entities of at most 100,000 faces each, marked CGR_FLAG "CGR"
/// with the conversion attribute; per 20 faces 10 triangles, 7 quads and 3 polygons of 5
/// to 8 vertices. B-rep: per face a vertex, an edge and a face of one loop of 4 edge uses
/// (every fifth face also a hole of 3), each use with a pcurve of 3 poles; then one brep.
/// Annotations: `faces` entities, the annotation sample's records one after another
/// (texts, dimensions, sheets, sketches, 3d views and materials) over and over.
/// Features: one psol per 10 faces, the primitive kinds 1 to 31 in turn, each with its
/// feature info, contours, fillet edges and thickness entries.
bool generate_geometry(const std::string& path, geometry_shape s, gco_encoding e, int64_t faces);

/// The entity count of a generated file.
int32_t geometry_entity_count(geometry_shape s, int64_t faces);

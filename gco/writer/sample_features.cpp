// Sample psol entities of every primitive kind.
#include "gco/writer/sample_features.h"

#include "gco/analytic_surfaces.h"
#include "gco/feature_primitives.h"
#include "gco/feature_subrecords.h"
#include "gco/psol.h"
#include "gco/writer/gco_writer.h"

namespace {

// Several primitives share these constants. kVector fills every vector argument of a record.
// kMatrix holds twelve values: the first nine follow the identity pattern and the last three are
// 10, 20 and 30.
const double kVector[3] = {1, -2, 0.5};
const double kSweep[3] = {0, 3, 4};  // stored scaled to unit length
const double kMatrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};

/// A contour of one solid with two domains.
cont_def* sample_contour() {
  // The solid holds two domains. The first has two ints, two reals and two texts, and one of those
  // texts holds a comma and a space. The second domain has no entries. The solid is given the
  // count 9, and the contour gets one solid and the nine values below.
  const int32_t ints[2] = {1, 2};
  const double reals[2] = {0.5, -0.25};
  const char* texts[2] = {"d1", "domain, two"};
  cont_dom* domains[2] = {create_cont_dom(feature_fill, 2, ints, reals, texts),
                          create_cont_dom(feature_fill, 0)};
  cont_sol* solid = create_cont_sol(feature_fill, 2, domains, 9);
  const double values[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  cont_def* contour = create_cont_def(feature_fill, 1, &solid, values);
  // The solid and the domains are freed only after the contour has been made from them.
  free_cont_sol(&solid);
  free_cont_dom(&domains[0]);
  free_cont_dom(&domains[1]);
  return contour;
}

fillet_edge* sample_fillet_edge() {
  // The two points differ in sign and size, and the second ends in 1e-9. They go into the edge as
  // an array with the count 2.
  fillet_point* points[2] = {create_fillet_point(feature_fill, 1.5, "r", 2.5, 3, 4.5),
                             create_fillet_point(feature_fill, -1, "", 0, -3, 1e-9)};
  fillet_edge* edge = create_fillet_edge(feature_fill, 1, 2, 3, 0.5, "e1", 0.25, "edge two", 2, points);
  free_fillet_point(&points[0]);
  free_fillet_point(&points[1]);
  return edge;
}

pthck* sample_thickness(int32_t value) {
  // The info takes the caller's value and two pairs, and the two thickness values and two texts
  // follow it.
  feature_info* info = sample_feature_info(value, 2);
  const double values[2] = {0.1, 0.2};
  const char* texts[2] = {"t1", "thickness two"};
  pthck* t = create_pthck(feature_fill, info, values, texts);
  free_feature_info(&info);
  return t;
}

// Builds the record of one primitive kind from info. Kinds 1, 3, 4 and 5 share one constructor.
// Kinds 14, 15 and any value without a case fall to the default and give NULL. Many constructors
// that take an integer beside the info are passed the kind number itself, so records of different
// kinds hold different values.
void* sample_primitive(int32_t kind, const feature_info* info) {
  const int32_t ids[3] = {5, 6, 7};
  switch (kind) {
    case 1: case 3: case 4: case 5:
      return create_prot(feature_fill, info, kVector, kVector, 1.5, "a", 2.5, "b", 3.5, "c");
    case 2:
      return create_ppipd(feature_fill, info, kVector, kVector, kVector, kVector, kVector, "x", "y", "z", 4, "4");
    case 6: {
      cont_def* contour = sample_contour();
      void* r = create_prswp(feature_fill, info, contour, kVector, kSweep, 1, "p1", 2, "p2", 3, "p3", 4, "p4");
      free_cont_def(&contour);
      return r;
    }
    case 7: return create_ppipe(feature_fill, info, 3, ids, 1, "one", 2, "two", 9.75);
    case 8: {
      cont_def* contour = sample_contour();
      void* r = create_plswp(feature_fill, info, contour, kSweep, 2, 1, "p1", 2, "p2", kMatrix, kMatrix, 3, "p3", 4,
                             "p4", 5, "p5", -6);
      free_cont_def(&contour);
      return r;
    }
    case 9: return create_prmd(feature_fill, info, 3, ids, kMatrix, kVector);
    case 10: {
      // Kind 10 builds a plane, which takes no info. Its origin is (0, 0, 5), its x and y are unit
      // vectors, and its leading values are 0, 0, 1 and 5.
      const double origin[3] = {0, 0, 5}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
      return create_plane(plane_fill, 0, 0, 1, 5, origin, x, y);
    }
    case 11: return create_pclos(feature_fill, info, 11);
    case 12: return create_pofst(feature_fill, info, 12, 2.5, "2.5", 1.0 / 3, "a third");
    case 13: return create_pproj(feature_fill, info, 13, kVector, kMatrix);
    case 16:
      return create_phole(feature_fill, info, 16, 1, "h1", 2, "h2", 3, "h3", 17, 4, "h4", 5, "h5", 6, "h6", 7, "h7");
    case 17:
      return create_pslot(feature_fill, info, 17, 1, "s1", 2, "s2", 3, "s3", 18, 4, "s4", 5, "s5", 6, "s6", 7, "s7");
    case 18: return create_pgrve(feature_fill, info, 18, 1, "g1", 2, "g2", 3, "g3");
    case 19:
      return create_ppock(feature_fill, info, 19, 1, "k1", 2, "k2", 3, "k3", 4, "k4", 5, "k5", 6, "k6", 7, "k7");
    case 20: return create_pboss(feature_fill, info, 1, "b1", 2, "b2", 3, "b3");
    case 21: return create_ppad(feature_fill, info, 21, 1, "d1", 2, "d2", 3, "d3", 4, "d4", 5, "d5");
    case 22: return create_puser(feature_fill, info, 22);
    case 23: return create_pfill(feature_fill, info, 0.75, "fillet");
    case 24: return create_pdrft(feature_fill, info, -0.75, "draft");
    case 25: return create_pchmf(feature_fill, info, 25, 1, "c1", 2, "c2", 3, "c3");
    case 26: {
      // The shell holds two thickness entries, whose infos carry the values 1 and 2. Both entries
      // are freed once the shell record has been made.
      pthck* entries[2] = {sample_thickness(1), sample_thickness(2)};
      void* r = create_pshll(feature_fill, info, 1, "w1", 2, "w2", 2, entries);
      free_pthck(&entries[0]);
      free_pthck(&entries[1]);
      return r;
    }
    case 27: {
      cont_def* contour = sample_contour();
      void* r = create_pswgd(feature_fill, info, contour, 1, "q1", 2, "q2", 3, "q3", 3, ids, 27, -27);
      free_cont_def(&contour);
      return r;
    }
    case 28:
      return create_pinst(feature_fill, info, 1, 2, "i1", 3, "i2", 4, "i3", 1, "a", 2, "b", 3, "c", 4, "d");
    case 29: return create_ptransf(feature_fill, info, 1, 2, "transform", 0.5, "half", kMatrix);
    case 30: {
      fillet_edge* edge = sample_fillet_edge();
      // The single fillet edge is passed by its address as a one-entry array with the count 1.
      void* r = create_pvfll(feature_fill, info, 1, 2, 3, 4, 5, 0.125, 1, &edge);
      free_fillet_edge(&edge);
      return r;
    }
    case 31: {
      // Unlike sample_thickness, which builds its own info, kind 31 uses the caller's info.
      const double values[2] = {0.1, 0.2};
      const char* texts[2] = {"t1", "t2"};
      return create_pthck(feature_fill, info, values, texts);
    }
    default:
      return nullptr;
  }
}

}  // namespace

feature_info* sample_feature_info(int32_t value, int32_t pairs) {
  // Only three firsts and three seconds are held, so `pairs` must be at most 3. The second list is
  // empty (count 0, NULL), and the third holds the single id 9. v3 ends in 1e-300, near the bottom
  // of the normal double range.
  const int32_t list[2] = {1, 2}, firsts[3] = {3, 4, 5}, seconds[3] = {6, 7, 8}, list3[1] = {9};
  const double v1[3] = {1, 0, 0}, v2[3] = {0, 1, 0}, v3[3] = {0.25, -0.5, 1e-300};
  return create_feature_info(feature_fill, value, 2, list, pairs, firsts, seconds, v1, v2, v3, 0, nullptr, 1, list3);
}

psol* sample_psol(int32_t kind) {
  // A kind that psol_kind_known rejects gives NULL before anything is allocated. Kinds 14 and 15
  // hold no primitive record, only primitive_value, which is 77 or -5. Every other kind gets an
  // info whose value is the kind, and that info is freed once the primitive has been made.
  if (!psol_kind_known(kind)) return nullptr;
  psol* p = create_psol(feature_fill, kind);
  if (kind == 14 || kind == 15) {
    p->primitive_value = kind == 14 ? 77 : -5;
    return p;
  }
  feature_info* info = sample_feature_info(kind);
  p->primitive = sample_primitive(kind, info);
  free_feature_info(&info);
  return p;
}

void append_feature_records(gco_model* m) {
  // Entity type 29 carries the psols. If sample_psol returned NULL for a kind, its slot would
  // still be appended with a NULL object, so exactly feature_record_count slots are appended.
  for (int32_t kind = 1; kind <= feature_record_count; ++kind) {
    gco_entity* slot = gco_append_entity(m, 29);
    slot->object = sample_psol(kind);
  }
}

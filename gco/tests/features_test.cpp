// Primitive solids and feature records: the psol and its kind table, the feature
// sub-records and the primitive records. Payload tables in both encodings, the messages
// of each kind, version-dependent payloads, scaling, and the create codes.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "gco/analytic_surfaces.h"
#include "gco/feature_primitives.h"
#include "gco/feature_subrecords.h"
#include "gco/psol.h"
#include "gco/writer/record_schema_writer.h"
#include "gco/writer/sample_features.h"
#include "record_test_util.h"

namespace {

using namespace gco_test;

// As in the facet suite, each TEST_P runs once per encoding.
class Features : public testing::TestWithParam<gco_encoding> {};
INSTANTIATE_TEST_SUITE_P(Encodings, Features, testing::Values(gco_encoding::text, gco_encoding::binary),
                         encoding_param_name);

/// A feature info payload: `value`, the list {10, 11}, `pairs` pairs (20.., 30..), the
/// three unit vectors, no second list and the third list {40}.
void put_info(gco_value_writer& w, int32_t value = 1, int32_t pairs = 0) {
  put_ints(w, {value, 2, 10, 11, pairs});
  // All first values of the pairs are written before all second values, matching the separate
  // pair_first and pair_second arrays the reader fills.
  for (int32_t k = 0; k < pairs; ++k) w.put_int(20 + k);
  for (int32_t k = 0; k < pairs; ++k) w.put_int(30 + k);
  // The nine doubles are the unit x, y and z vectors.
  put_doubles(w, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  // Second list count 0, then third list count 1 with {40}.
  put_ints(w, {0, 1, 40});
}

// A parameter is a double followed by its text; the readers keep the two as a value field and a
// text field.
void put_parameter(gco_value_writer& w, double value, const std::string& text) {
  w.put_double(value);
  w.put_string(text);
}

/// The psol frame: record version and kind.
void put_psol(gco_value_writer& w, int32_t version, int32_t kind) { put_ints(w, {version, kind}); }

/// A rotation payload after the frame.
void put_rotation(gco_value_writer& w) {
  // Feature info value 5, two vectors of three doubles (the second, {0, 0, 2}, is not of unit
  // length), then three parameters. Their texts include a comma and an empty string, and both are
  // expected back unchanged.
  put_info(w, 5);
  put_doubles(w, {1, 2, 3, 0, 0, 2});
  put_parameter(w, 1.5, "a");
  put_parameter(w, 2.5, "b, with a comma");
  put_parameter(w, 3.5, "");
}

/// A contour definition of one solid of one domain of `n` entries.
void put_contour(gco_value_writer& w, int32_t n) {
  // One solid with one domain of n entries: n ints, n doubles k / 4 and n texts "d0", "d1", and so
  // on. Then the solid's value and nine doubles 0 to 8, which the contour test finds in the
  // definition's values.
  put_ints(w, {1, 1, n});
  for (int32_t k = 0; k < n; ++k) w.put_int(k);
  for (int32_t k = 0; k < n; ++k) w.put_double(k / 4.0);
  for (int32_t k = 0; k < n; ++k) w.put_string("d" + std::to_string(k));
  w.put_int(77);  // the solid's value
  for (int k = 0; k < 9; ++k) w.put_double(k);
}

// ---------------------------------------------------------------------------------------
// The psol and its kind table

TEST_P(Features, KindsThreeFourAndFiveReadTheRotationAsKindOneDoes) {
  // first keeps a schema duplicate of the kind 1 primitive, because each read psol is freed inside
  // the loop. The later kinds are compared against that copy.
  prot* first = nullptr;
  for (int32_t kind : {1, 3, 4, 5}) {
    auto r = read_payload<psol>(GetParam(), [&](gco_value_writer& w) {
      put_psol(w, 8, kind);
      put_rotation(w);
    }, get_psol);
    ASSERT_EQ(r.status, 0) << kind;
    ASSERT_NE(r.record, nullptr);
    EXPECT_EQ(r.record->type, 29);
    EXPECT_EQ(r.record->kind, kind);
    // For kinds 1, 3, 4 and 5, the primitive is read as a prot.
    auto* p = static_cast<prot*>(r.record->primitive);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->info->value, 5);
    EXPECT_EQ(p->vector2[2], 2.0);  // kept as read
    EXPECT_EQ(p->parameter2_value, 2.5);
    EXPECT_STREQ(p->parameter2_text, "b, with a comma");
    EXPECT_STREQ(p->parameter3_text, "");
    if (first == nullptr) {
      first = static_cast<prot*>(gco_schema_duplicate(prot_schema, p));
    } else {
      std::string why;
      // gco_schema_equal fills why with the difference it found, printed on failure.
      EXPECT_TRUE(gco_schema_equal(prot_schema, first, p, &why)) << kind << ": " << why;
    }
    free_psol(&r.record);
    // free_psol sets the caller's pointer to null.
    EXPECT_EQ(r.record, nullptr);
  }
  free_prot(&first);
}

TEST_P(Features, KindsFourteenAndFifteenReadOneInt32AndNothingElse) {
  // Kinds 14 and 15 have no primitive object: their one int is stored in primitive_value, and the
  // reader stops right after it.
  for (int32_t kind : {14, 15}) {
    gco_value_writer w(GetParam());
    put_psol(w, 8, kind);
    put_ints(w, {-77, 12345});
    // A literal_reader over the bytes lets the test keep reading the same stream after get_psol,
    // to prove only one int was consumed.
    literal_reader lr(w.finish());
    psol* p = nullptr;
    ASSERT_EQ(get_psol(lr.get(), &p), 0);
    EXPECT_EQ(p->kind, kind);
    EXPECT_EQ(p->primitive, nullptr);
    EXPECT_EQ(p->primitive_value, -77);
    int32_t next = 0;
    ASSERT_EQ(gco_read_int(lr.get(), &next), 0);
    EXPECT_EQ(next, 12345);
    EXPECT_EQ(stdout_of([&] { free_psol(&p); }), "");
    EXPECT_EQ(p, nullptr);
  }
}

TEST_P(Features, KindsOutsideTheTableFailAndKeepThePsol) {
  // 0, 32, -1 and 10000 lie outside kinds 1 to 31. The read fails but still returns the psol with
  // its kind and no primitive, after printing one line naming the kind.
  for (int32_t kind : {0, 32, -1, 10000}) {
    auto r = read_payload<psol>(GetParam(), [&](gco_value_writer& w) {
      put_psol(w, 8, kind);
      put_rotation(w);
    }, get_psol);
    EXPECT_EQ(r.status, -1) << kind;
    ASSERT_NE(r.record, nullptr) << kind;
    EXPECT_EQ(r.record->kind, kind);
    EXPECT_EQ(r.record->primitive, nullptr);
    EXPECT_EQ(r.lines, std::vector<std::string>({"Error unrecognised primitive type " + std::to_string(kind)}));
    free_psol(&r.record);
  }
}

TEST_P(Features, AFailedKindReadMakesNoPsol) {
  // Only the version is written, so reading the kind fails: no psol is made and nothing is
  // printed.
  auto r = read_payload<psol>(GetParam(), [](gco_value_writer& w) { w.put_int(8); }, get_psol);
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.record, nullptr);
  EXPECT_TRUE(r.lines.empty());
}

/// The message of each kind when its primitive is cut off after the psol frame.
struct kind_message {
  int32_t kind;
  std::vector<std::string> lines;
};

// For each kind, the lines printed when only the psol frame is written. Most kinds expect the
// feature info line and then their primitive's line. The plane expects only its own line, kinds 14
// and 15 nothing, and kind 31 only the info line.
std::vector<kind_message> kind_messages() {
  const std::string info = "Error in creation of feature info structure";
  auto primitive = [&](const std::string& what) {
    return std::vector<std::string>{info, "Error in creation of primitive " + what};
  };
  return {
      {1, primitive("rotation object")},
      {2, primitive("parallelepiped object")},
      {3, primitive("rotation object")},
      {4, primitive("rotation object")},
      {5, primitive("rotation object")},
      {6, primitive("rotational sweep object")},
      {7, primitive("pipe object")},
      {8, primitive("linear sweep object")},
      {9, primitive("pyramid object")},
      {10, {"Error in creation of plane object"}},
      {11, primitive("close surface")},
      {12, primitive("offset object")},
      {13, primitive("project object")},
      {14, {}},
      {15, {}},
      {16, primitive("hole feature object")},
      {17, primitive("slot feature object")},
      {18, primitive("groove feature object")},
      {19, primitive("pocket feature object")},
      {20, primitive("boss feature object")},
      {21, primitive("pad feature object")},
      {22, primitive("user defined feature object")},
      {23, primitive("fillet feature object")},
      {24, primitive("draft feature object")},
      {25, primitive("chamfer feature object")},
      {26, primitive("shell feature object")},
      {27, primitive("linear sweep object")},
      {28, primitive("instance object")},
      {29, primitive("transform object")},
      {30, primitive("fillet feature object")},
      {31, {info}},  // the thickness reader prints nothing of its own
  };
}

TEST_P(Features, EveryKindReadsBackAsWrittenAndCutOffPrintsItsMessage) {
  for (const kind_message& k : kind_messages()) {
    // sample_psol builds a full psol of the given kind, and write_psol_payload writes it in the
    // chosen encoding for the round trip.
    psol* sample = sample_psol(k.kind);
    ASSERT_NE(sample, nullptr) << k.kind;
    auto r = read_payload<psol>(GetParam(), [&](gco_value_writer& w) {
      // ASSERT_TRUE inside the lambda only leaves the lambda, but its failure is still recorded
      // for the test.
      ASSERT_TRUE(write_psol_payload(w, *sample));
    }, get_psol);
    ASSERT_EQ(r.status, 0) << k.kind;
    EXPECT_TRUE(r.lines.empty()) << k.kind;
    std::string why;
    // 29 is the psol record type, the type every read psol carries.
    EXPECT_TRUE(gco_records_equal(29, sample, r.record, &why)) << k.kind << ": " << why;
    free_psol(&r.record);
    free_psol(&sample);

    // The frame alone makes the primitive read run out of data. The psol is kept with no
    // primitive, and the kind's lines from kind_messages are expected.
    auto cut = read_payload<psol>(GetParam(), [&](gco_value_writer& w) { put_psol(w, 8, k.kind); }, get_psol);
    EXPECT_NE(cut.status, 0) << k.kind;
    ASSERT_NE(cut.record, nullptr) << k.kind;
    EXPECT_EQ(cut.record->primitive, nullptr) << k.kind;
    EXPECT_EQ(cut.lines, k.lines) << k.kind;
    free_psol(&cut.record);
  }
}

TEST(FeatureFree, APsolFreesItsPrimitiveByItsKind) {
  // Kinds 1 to 31 cover the whole table; each frees without printing and leaves p null.
  for (int32_t kind = 1; kind <= 31; ++kind) {
    psol* p = sample_psol(kind);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(stdout_of([&] { free_psol(&p); }), "") << kind;  // the sanitizer builds check the rest
    EXPECT_EQ(p, nullptr);
  }
  psol* none = nullptr;
  EXPECT_EQ(stdout_of([&] { free_psol(&none); }), "");
  // A psol of kind 40, outside the table, with no primitive, still frees and is nulled.
  psol* unknown = create_psol(feature_fill, 40);
  free_psol(&unknown);
  EXPECT_EQ(unknown, nullptr);
}

// ---------------------------------------------------------------------------------------
// Feature sub-records

TEST_P(Features, FeatureInfoPayloads) {
  struct info_case {
    const char* name;
    int32_t list_count;
    int32_t pairs;
  } cases[] = {{"no pairs: vector1 follows the count", 2, 0}, {"three pairs", 2, 3}, {"negative counts give none", -4, -1}};
  for (const info_case& c : cases) {
    auto r = read_payload<feature_info>(GetParam(), [&](gco_value_writer& w) {
      put_ints(w, {9, c.list_count});
      for (int32_t k = 0; k < c.list_count; ++k) w.put_int(k);
      w.put_int(c.pairs);
      // 2 × pairs ints 0, 1, and so on: for three pairs, 0 to 2 go to pair_first and 3 to 5 to
      // pair_second.
      for (int32_t k = 0; k < 2 * c.pairs; ++k) w.put_int(k);
      // vector1 {7, 8, 9}, vector2 {1, 2, 3}, vector3 {4, 5, 6}.
      put_doubles(w, {7, 8, 9, 1, 2, 3, 4, 5, 6});
      // list2 count 1 with {50}, then list3 count 0, so list3 stays null.
      put_ints(w, {1, 50, 0});
    }, get_feature_info);
    ASSERT_EQ(r.status, 0) << c.name;
    const feature_info* f = r.record;
    EXPECT_EQ(f->value, 9);
    EXPECT_EQ(f->list_count, c.list_count) << c.name;  // kept as read
    EXPECT_EQ(f->list != nullptr, c.list_count > 0) << c.name;
    EXPECT_EQ(f->pair_count, c.pairs);
    EXPECT_EQ(f->pair_first != nullptr, c.pairs > 0);
    EXPECT_EQ(f->pair_second != nullptr, c.pairs > 0);
    if (c.pairs == 3) {
      EXPECT_EQ(f->pair_first[2], 2);
      EXPECT_EQ(f->pair_second[0], 3);
    }
    EXPECT_EQ(f->vector1[0], 7) << c.name;
    EXPECT_EQ(f->vector3[2], 6);
    EXPECT_EQ(f->list2[0], 50);
    EXPECT_EQ(f->list3, nullptr);
    free_feature_info(&r.record);
  }
}

TEST_P(Features, ContourAndFilletPayloads) {
  {
    // A domain of n = 0 reads nothing more: the next value is the one after it.
    gco_value_writer w(GetParam());
    put_ints(w, {0, 55});
    literal_reader lr(w.finish());
    cont_dom* domain = nullptr;
    ASSERT_EQ(get_cont_dom(lr.get(), &domain), 0);
    EXPECT_EQ(domain->ints, nullptr);
    EXPECT_EQ(domain->reals, nullptr);
    EXPECT_EQ(domain->texts, nullptr);
    int32_t next = 0;
    ASSERT_EQ(gco_read_int(lr.get(), &next), 0);
    EXPECT_EQ(next, 55);
    free_cont_dom(&domain);
  }

  // With n = 2 the reals are 0 and 0.25 and the texts "d0" and "d1".
  auto contour = read_payload<cont_def>(GetParam(), [](gco_value_writer& w) { put_contour(w, 2); }, get_cont_def);
  ASSERT_EQ(contour.status, 0);
  ASSERT_EQ(contour.record->solid_count, 1);
  const cont_sol* solid = contour.record->solids[0];
  EXPECT_EQ(solid->value, 77);
  ASSERT_EQ(solid->domain_count, 1);
  EXPECT_EQ(solid->domains[0]->reals[1], 0.25);
  EXPECT_STREQ(solid->domains[0]->texts[1], "d1");
  EXPECT_EQ(contour.record->values[8], 8);
  free_cont_def(&contour.record);

  // Fillet edges of no points and of two.
  for (int32_t n : {0, 2}) {
    auto edge = read_payload<fillet_edge>(GetParam(), [&](gco_value_writer& w) {
      // Three ints and two parameters, then the point count. Each point is a parameter, a double,
      // an int (k + 10, expected in number) and a double.
      put_ints(w, {1, 2, 3});
      put_parameter(w, 0.5, "first");
      put_parameter(w, 0.25, "second");
      w.put_int(n);
      for (int k = 0; k < n; ++k) {
        put_parameter(w, k, "p" + std::to_string(k));
        w.put_double(2);
        w.put_int(k + 10);
        w.put_double(3);
      }
    }, get_fillet_edge);
    ASSERT_EQ(edge.status, 0) << n;
    EXPECT_STREQ(edge.record->text2, "second");
    EXPECT_EQ(edge.record->point_count, n);
    if (n == 0) {
      EXPECT_EQ(edge.record->points, nullptr);
    } else {
      EXPECT_STREQ(edge.record->points[1]->text, "p1");
      EXPECT_EQ(edge.record->points[1]->number, 11);
    }
    free_fillet_edge(&edge.record);
  }
}

TEST_P(Features, ANestedFailurePrintsEachLevelsMessage) {
  auto r = read_payload<psol>(GetParam(), [](gco_value_writer& w) {
    // Kind 6 rotational sweep: info, then a contour with one solid and one domain of n = 2, with
    // two ints, two doubles and only one of the two texts. The domain read fails, and each
    // enclosing reader prints its own line, innermost first.
    put_psol(w, 8, 6);
    put_info(w);
    put_ints(w, {1, 1, 2, 0, 1});
    put_doubles(w, {0, 1});
    w.put_string("only one text of two");
  }, get_psol);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.record->primitive, nullptr);
  EXPECT_EQ(r.lines, std::vector<std::string>({"Error in creation of contour domain structure",
                                               "Error in creation of contour solid structure",
                                               "Error in creation of contour definition structure",
                                               "Error in creation of primitive rotational sweep object"}));
  free_psol(&r.record);
}

TEST_P(Features, CountsThatCannotBeRightFailBeforeSizingAnything) {
  struct bad_case {
    const char* name;
    payload_writer_fn put;
  } cases[] = {
      {"feature info list", [](gco_value_writer& w) { put_ints(w, {1, 2000000000, 1}); }},
      {"feature info pairs", [](gco_value_writer& w) { put_ints(w, {1, 0, 0x7FFFFFFF, 1, 2}); }},
  };
  for (const bad_case& c : cases) {
    auto r = read_payload<feature_info>(GetParam(), c.put, get_feature_info);
    EXPECT_EQ(r.status, -1) << c.name;
    EXPECT_EQ(r.record, nullptr) << c.name;
    EXPECT_EQ(r.lines, std::vector<std::string>({"Error in creation of feature info structure"})) << c.name;
  }
  auto shell = read_payload<psol>(GetParam(), [](gco_value_writer& w) {
    put_psol(w, 8, 26);
    put_info(w);
    put_parameter(w, 1, "a");
    put_parameter(w, 2, "b");
    // A shell thickness count of 1500000000, followed by one valid feature info. Only the shell
    // line is expected, with no line from any entry.
    w.put_int(1500000000);
    put_info(w);
  }, get_psol);
  EXPECT_EQ(shell.status, -1);
  EXPECT_EQ(shell.lines, std::vector<std::string>({"Error in creation of primitive shell feature object"}));
  free_psol(&shell.record);
}

// ---------------------------------------------------------------------------------------
// Primitive records

TEST_P(Features, TheHoleOfAnOlderVersionCopiesItsFourthParameter) {
  // Kind 16 in versions 7, 8 and 9: version 7 writes three parameters after the second count,
  // later versions four.
  for (int32_t version : {7, 8, 9}) {
    auto r = read_payload<psol>(GetParam(), [&](gco_value_writer& w) {
      put_psol(w, version, 16);
      put_info(w);
      w.put_int(1);
      for (int k = 1; k <= 3; ++k) put_parameter(w, k, "p" + std::to_string(k));
      w.put_int(2);
      const int parameters = version >= 8 ? 4 : 3;
      for (int k = 4; k < 4 + parameters; ++k) put_parameter(w, k, "p" + std::to_string(k));
    }, get_psol);
    ASSERT_EQ(r.status, 0) << version;
    const auto* h = static_cast<const phole*>(r.record->primitive);
    // With three parameters, the reader fills parameter5 from parameter4 (4.0 and its own copy of
    // "p4"), and the written ones shift one place. So parameter7 gets 6.0, the last value written.
    if (version < 8) {
      EXPECT_EQ(h->parameter5_value, 4.0);
      EXPECT_STREQ(h->parameter5_text, "p4");
      EXPECT_NE(h->parameter5_text, h->parameter4_text);  // its own copy
      EXPECT_EQ(h->parameter7_value, 6.0);
    } else {
      EXPECT_EQ(h->parameter5_value, 5.0);
      EXPECT_STREQ(h->parameter5_text, "p5");
      EXPECT_STREQ(h->parameter7_text, "p7");
    }
    free_psol(&r.record);
  }
}

TEST_P(Features, TheOffsetOfAnOlderVersionPrintsItsValuesAsTexts) {
  // Before version 8, the offset's two parameters are plain doubles, and the reader makes their
  // texts from the values: 2.5 gives "2.5" and 1/3 gives "0.3333333333333333".
  for (int32_t version : {7, 8}) {
    auto r = read_payload<psol>(GetParam(), [&](gco_value_writer& w) {
      put_psol(w, version, 12);
      put_info(w);
      w.put_int(3);
      if (version < 8) {
        put_doubles(w, {2.5, 1.0 / 3});
      } else {
        put_parameter(w, 2.5, "x");
        put_parameter(w, 1.0 / 3, "a third");
      }
    }, get_psol);
    ASSERT_EQ(r.status, 0) << version;
    const auto* o = static_cast<const pofst*>(r.record->primitive);
    // number1 is the int 3 written after the feature info.
    EXPECT_EQ(o->number1, 3);
    EXPECT_EQ(o->parameter2_value, 1.0 / 3);
    EXPECT_STREQ(o->parameter1_text, version < 8 ? "2.5" : "x");
    EXPECT_STREQ(o->parameter2_text, version < 8 ? "0.3333333333333333" : "a third");
    free_psol(&r.record);
  }
}

TEST_P(Features, SweepsStoreTheirVectorScaledToUnitLength) {
  // {0, 3, 4} has length 5. EXPECT_EQ compares exactly, and 3 * 0.2 differs from 3.0 / 5 in the
  // last bit, so the expected values match scaling by the reciprocal 0.2. Kind 8 stores the result
  // in vector1, kind 6 in vector2.
  struct sweep_case {
    int32_t kind;
    double vector[3];
    double expected[3];
  } cases[] = {
      {8, {0, 3, 4}, {0, 3 * 0.2, 4 * 0.2}},
      {6, {0, 3, 4}, {0, 3 * 0.2, 4 * 0.2}},
      {8, {0, 0, 0}, {0, 0, 0}},  // a zero vector is left as it is
      {6, {0, 0, 0}, {0, 0, 0}},
  };
  for (const sweep_case& c : cases) {
    auto r = read_payload<psol>(GetParam(), [&](gco_value_writer& w) {
      put_psol(w, 8, c.kind);
      put_info(w);
      put_contour(w, 1);
      // The rotational sweep reads another vector before the swept one; {9, 9, 9} is expected back
      // unscaled.
      if (c.kind == 6) put_doubles(w, {9, 9, 9});
      put_doubles(w, {c.vector[0], c.vector[1], c.vector[2]});
      // The remaining fields differ by kind. The linear sweep takes an int, two parameters, 18
      // doubles, three parameters and an int; the rotational sweep takes four parameters.
      if (c.kind == 8) {
        w.put_int(1);
        put_parameter(w, 1, "a");
        put_parameter(w, 2, "b");
        for (int k = 0; k < 18; ++k) w.put_double(k);
        for (int k = 3; k <= 5; ++k) put_parameter(w, k, "c");
        w.put_int(2);
      } else {
        for (int k = 1; k <= 4; ++k) put_parameter(w, k, "c");
      }
    }, get_psol);
    ASSERT_EQ(r.status, 0) << c.kind;
    const double* v = c.kind == 8 ? static_cast<const plswp*>(r.record->primitive)->vector1
                                  : static_cast<const prswp*>(r.record->primitive)->vector2;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(v[k], c.expected[k]) << c.kind << " " << k;
    if (c.kind == 6) {
      EXPECT_EQ(static_cast<const prswp*>(r.record->primitive)->vector1[0], 9.0);  // not scaled
    }
    free_psol(&r.record);
  }
}

TEST(FeatureCompare, AnInfiniteDirectionMatchesItselfOnly) {
  // A direction with an infinite component is kept as read (it has no finite length), so
  // a record read back from its own payload must still compare equal.
  psol* a = sample_psol(6);
  psol* b = sample_psol(6);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  double* va = static_cast<prswp*>(a->primitive)->vector2;
  double* vb = static_cast<prswp*>(b->primitive)->vector2;
  // Both sweeps get +infinity in vector2[1], so they compare equal. Flipping the sign in b must
  // then make them unequal.
  va[1] = vb[1] = std::numeric_limits<double>::infinity();
  std::string why;
  EXPECT_TRUE(gco_records_equal(29, a, b, &why)) << why;
  vb[1] = -vb[1];
  EXPECT_FALSE(gco_records_equal(29, a, b, &why));
  free_psol(&a);
  free_psol(&b);
}

TEST_P(Features, ThicknessEntriesTakeTheirCountFromTheirFeatureInfo) {
  {
    // A pair count of 0: nothing is read after the feature info.
    gco_value_writer w(GetParam());
    // Kind 31 thickness. put_info with pair count 0 means no values or texts follow, so 4242 is
    // the next int in the stream.
    put_psol(w, 8, 31);
    put_info(w, 1, 0);
    w.put_int(4242);
    literal_reader lr(w.finish());
    psol* p = nullptr;
    ASSERT_EQ(get_psol(lr.get(), &p), 0);
    const auto* t = static_cast<const pthck*>(p->primitive);
    EXPECT_EQ(t->values, nullptr);
    EXPECT_EQ(t->texts, nullptr);
    int32_t next = 0;
    ASSERT_EQ(gco_read_int(lr.get(), &next), 0);
    EXPECT_EQ(next, 4242);
    free_psol(&p);
  }

  auto shell = read_payload<psol>(GetParam(), [](gco_value_writer& w) {
    put_psol(w, 8, 26);
    put_info(w);
    put_parameter(w, 1, "a");
    put_parameter(w, 2, "b");
    w.put_int(2);
    // Entry e has feature info value e and pair count e + 1, followed by that many doubles e + k /
    // 10 and texts "e" e k. So entry 1 has values 1.0 and 1.1 and texts "e10" and "e11".
    for (int32_t e = 0; e < 2; ++e) {
      put_info(w, e, e + 1);
      for (int32_t k = 0; k <= e; ++k) w.put_double(e + k / 10.0);
      for (int32_t k = 0; k <= e; ++k) w.put_string("e" + std::to_string(e) + std::to_string(k));
    }
  }, get_psol);
  ASSERT_EQ(shell.status, 0);
  const auto* s = static_cast<const pshll*>(shell.record->primitive);
  ASSERT_EQ(s->count, 2);
  EXPECT_EQ(s->entries[1]->info->pair_count, 2);
  EXPECT_EQ(s->entries[1]->values[1], 1.1);
  EXPECT_STREQ(s->entries[1]->texts[1], "e11");
  EXPECT_STREQ(s->entries[0]->texts[0], "e00");
  free_psol(&shell.record);
}

TEST_P(Features, AThicknessRecordThatCannotBeMadeFails) {
  gco_value_writer w(GetParam());
  put_info(w);
  literal_reader lr(w.finish());
  progress_capture capture;
  pthck* t = nullptr;
  int32_t status = 0;
  const std::string out = stdout_of([&] {
    // Allocation failure is switched on only around get_pthck and reset with -1 inside the
    // captured call. Status -1, no record and no progress line are expected.
    gco_fail_allocation_after(0);
    status = get_pthck(lr.get(), &t);
    gco_fail_allocation_after(-1);
  });
  EXPECT_EQ(status, -1);
  EXPECT_EQ(t, nullptr);
  EXPECT_TRUE(capture.lines().empty());
}

TEST_P(Features, APsolEntityOfAnUnknownKindEndsTheRead) {
  gco_value_writer w(GetParam());
  put_ints(w, {1, 2});
  w.put_double(1.0);
  gco_entity slot{};
  // The one header is reused for both frames and freed once they are written.
  slot.header = create_entity_header(601, 29);
  for (int32_t id = 0; id < 2; ++id) {
    ASSERT_TRUE(write_entity_frame(w, id, slot));
    // Entity 0 is kind 14 and reads in full; entity 1 is kind 32, outside the table.
    put_psol(w, 8, id == 0 ? 14 : 32);
    w.put_int(1);
  }
  gco_free(slot.header);
  const std::string bytes = w.finish();
  owned_model m;
  progress_capture capture;
  // The whole read returns -1 at entity 1. It prints entity 0's progress line, then the kind
  // message, then the entity error line.
  EXPECT_EQ(read_gco_memory(bytes.data(), bytes.size(), "psol", m.get()), -1);
  EXPECT_EQ(capture.lines(), std::vector<std::string>({"gco id 0 - psol entity read", "Error unrecognised primitive type 32",
                                                       "Error for gco id 1 - psol entity"}));
  // The failed psol is still stored in the model table with its kind.
  ASSERT_NE(m->table[1].object, nullptr);
  EXPECT_EQ(static_cast<psol*>(m->table[1].object)->kind, 32);
}

// ---------------------------------------------------------------------------------------
// Create codes (the empty, default and unknown codes of every record: create_codes_test)

TEST(FeatureCreate, DefaultsOfCodesZeroAndMinusOne) {
  for (int32_t code : {0, -1}) {
    // Codes 0 and -1 fill defaults: a unit z vector2 and 1.0 parameters with no info in prot, unit
    // vectors in ppipd, and kind 0 in psol whatever kind is passed.
    prot* r = create_prot(code);
    EXPECT_EQ(r->vector2[2], 1.0);
    EXPECT_EQ(r->vector1[2], 0.0);
    EXPECT_EQ(r->parameter1_value, 1.0);
    EXPECT_EQ(r->parameter3_value, 1.0);
    EXPECT_EQ(r->info, nullptr);
    free_prot(&r);
    plswp* s = create_plswp(code);
    EXPECT_EQ(s->number1, 1);
    EXPECT_EQ(s->number2, 0);
    free_plswp(&s);
    ppipd* p = create_ppipd(code);
    EXPECT_EQ(p->vector2[0], 1.0);
    EXPECT_EQ(p->vector3[1], 1.0);
    EXPECT_EQ(p->vector4[2], 1.0);
    EXPECT_EQ(p->vector5[1], 1.0);
    EXPECT_EQ(p->vector1[0], 0.0);
    free_ppipd(&p);
    pproj* j = create_pproj(code);
    EXPECT_EQ(j->vector1[2], 1.0);
    EXPECT_EQ(j->matrix1[3], 1.0);
    EXPECT_EQ(j->matrix1[7], 1.0);
    EXPECT_EQ(j->matrix1[0], 0.0);
    free_pclos(&j);
    psol* q = create_psol(code, 7);
    EXPECT_EQ(q->kind, 0);
    free_psol(&q);
  }
  // feature_fill keeps the given kind 7 and sets type 29 with no primitive.
  psol* q = create_psol(feature_fill, 7);
  EXPECT_EQ(q->type, 29);
  EXPECT_EQ(q->kind, 7);
  EXPECT_EQ(q->primitive, nullptr);
  free_psol(&q);
}

TEST(FeatureCreate, MissingArraysVectorsAndRecordsAreError7) {
  feature_info* info = sample_feature_info(1);
  const int32_t ids[2] = {1, 2};
  const double v[3] = {0, 0, 1};
  const double values[2] = {1, 2};
  const char* texts[2] = {"a", "b"};
  struct null_case {
    const char* routine;
    std::function<void*()> create;
  } cases[] = {
      {"create_feature_info", [] { return create_feature_info(feature_fill); }},
      {"create_feature_info", [&] { return create_feature_info(feature_fill, 1, 2, nullptr, 0, nullptr, nullptr, v, v, v); }},
      {"create_feature_info", [&] { return create_feature_info(feature_fill, 1, 2, ids, 2, ids, nullptr, v, v, v); }},
      {"create_cont_def", [] { return create_cont_def(feature_fill, 0, nullptr, nullptr); }},
      {"create_cont_dom", [&] { return create_cont_dom(feature_fill, 2, ids, nullptr, texts); }},
      {"create_phole", [] { return create_phole(feature_fill); }},
      {"create_prot", [&] { return create_prot(feature_fill, info, v, nullptr); }},
      {"create_prswp", [&] { return create_prswp(feature_fill, info, nullptr, v, v); }},
      {"create_pofst", [&] { return create_pofst(feature_fill, info, 1, 2.5, nullptr, 1, "b"); }},
      {"create_ptransf", [&] { return create_ptransf(feature_fill, info, 1, 2, "t", 0, "p", nullptr); }},
      {"create_ppipe", [&] { return create_ppipe(feature_fill, info, 2, nullptr); }},
      {"create_pthck", [&] { return create_pthck(feature_fill, info, nullptr, texts); }},
      {"create_pthck", [&] { return create_pthck(feature_fill, info, values, nullptr); }},
      {"create_pshll", [&] { return create_pshll(feature_fill, info, 1, "a", 2, "b", 1, nullptr); }},
  };
  for (const null_case& c : cases) {
    // record starts non-null, so the check shows the routine returned null rather than leaving it
    // unset.
    void* record = reinterpret_cast<void*>(1);
    EXPECT_EQ(stdout_of([&] { record = c.create(); }), gco_err(7, c.routine)) << c.routine;
    EXPECT_EQ(record, nullptr) << c.routine;
  }
  // Counts of 0 need no arrays; the pair count 2 of the info sizes the thickness arrays.
  pthck* t = create_pthck(feature_fill, info, values, texts);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->texts[1], "b");
  free_pthck(&t);
  free_feature_info(&info);
}

TEST(FeatureCreate, CreateRoutinesCopyEverythingTheyAreGiven) {
  feature_info* info = sample_feature_info(3);
  std::string text = "parameter";
  // h must get its own info and text: the original info is freed and the string changed
  // afterwards, and h still reads as created.
  phole* h = create_phole(feature_fill, info, 1, 1, text.c_str(), 2, "b", 3, "c", 4, 5, "e", 6, "f", 7, "g", 8, "h");
  ASSERT_NE(h, nullptr);
  EXPECT_NE(h->info, info);
  EXPECT_NE(h->parameter1_text, text.c_str());
  free_feature_info(&info);
  text = "changed";
  EXPECT_STREQ(h->parameter1_text, "parameter");
  EXPECT_EQ(h->info->value, 3);
  EXPECT_EQ(h->info->pair_second[1], 7);
  EXPECT_EQ(h->parameter7_value, 8.0);
  free_phole(&h);

  // The create routine scales the sweep's vector as the reader does.
  const double sweep[3] = {0, 3, 4};
  const std::vector<double> matrix(9, 1.0);
  feature_info* again = sample_feature_info(4);
  // A contour with no solids and the nine 1.0 values, copied into the sweep with null solids.
  cont_def* contour = create_cont_def(feature_fill, 0, nullptr, matrix.data());
  plswp* s = create_plswp(feature_fill, again, contour, sweep, 0, 0, "", 0, "", matrix.data(), matrix.data());
  // The contour and info are freed before s is checked, so s holds copies of both.
  free_cont_def(&contour);
  free_feature_info(&again);
  ASSERT_NE(s, nullptr);
  // The sweep {0, 3, 4} is scaled as in the reader test, giving 3 * 0.2 in vector1[1].
  EXPECT_EQ(s->vector1[1], 3 * 0.2);
  EXPECT_EQ(s->contour->solids, nullptr);
  EXPECT_STREQ(s->parameter3_text, nullptr);
  free_plswp(&s);
}

}  // namespace

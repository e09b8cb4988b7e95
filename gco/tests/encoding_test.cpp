// The two encodings and the primitive reads, on hand-written literal
// fixtures (the layout rules that the writer and the reader could both misread).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "gco/gco_alloc.h"
#include "gco/gco_reader.h"
#include "gco_test_util.h"

namespace {

using gco_test::be32;
using gco_test::literal_reader;

constexpr int32_t kUnchanged = 777;

/// Reads integers until one fails; the values read (unchanged ones as 777).
std::vector<int32_t> ints_of(const std::string& file) {
  literal_reader r(file);
  std::vector<int32_t> values;
  if (r.open_status != 0) return values;
  for (;;) {
    int32_t v = kUnchanged;
    if (gco_read_int(r.get(), &v) != 0) break;
    values.push_back(v);
  }
  return values;
}

std::string read_one_string(const std::string& file, int32_t* status = nullptr) {
  literal_reader r(file);
  char* text = nullptr;
  int32_t s = r.open_status == 0 ? gco_read_string(r.get(), &text) : r.open_status;
  if (status != nullptr) *status = s;
  std::string out = text != nullptr ? std::string(text) : std::string("<none>");
  gco_free(text);
  return out;
}

using V = std::vector<int32_t>;

TEST(TextValues, FirstValueOnTheMagicsLine) { EXPECT_EQ(ints_of("QLX GCO 3\n"), V({3})); }

TEST(TextValues, Separators) {
  EXPECT_EQ(ints_of("QLX GCO 12,34\n"), V({12, 34}));
  EXPECT_EQ(ints_of("QLX GCO 12 34\n"), V({12, 34}));
  EXPECT_EQ(ints_of("QLX GCO 12, 34\n"), V({12, 34}));
  EXPECT_EQ(ints_of("QLX GCO 12    34\n"), V({12, 34}));
  // Two commas, or a blank then a comma: a value that leaves its destination unchanged.
  EXPECT_EQ(ints_of("QLX GCO 12,,34\n"), V({12, kUnchanged, 34}));
  EXPECT_EQ(ints_of("QLX GCO 12 ,34\n"), V({12, kUnchanged, 34}));
}

TEST(TextValues, ValuesContinueOnTheNextLines) {
  EXPECT_EQ(ints_of("QLX GCO 1,2\n3\n4,5\n"), V({1, 2, 3, 4, 5}));
  // One empty (or blank) line before a value is passed over; two are not.
  EXPECT_EQ(ints_of("QLX GCO 1\n\n2\n"), V({1, 2}));
  EXPECT_EQ(ints_of("QLX GCO 1\n   \n2\n"), V({1, 2}));
  EXPECT_EQ(ints_of("QLX GCO 1\n\n\n2\n"), V({1}));
}

TEST(TextValues, CrLfLines) {
  EXPECT_EQ(ints_of("QLX GCO 12,34\r\n56\r\n-7\r\n"), V({12, 34, 56, -7}));
  EXPECT_EQ(read_one_string("QLX GCO 3\r\n abc\r\n"), "abc");
}

TEST(TextValues, ALongPhysicalLineIsSplitAfter82Characters) {
  std::string line;
  for (int k = 0; k < 40; ++k) line += "1,";
  line += "423\n";  // characters 81 and 82 are "4" and "2": "3" starts the next line
  std::vector<int32_t> expected(40, 1);
  expected.push_back(42);
  expected.push_back(3);
  EXPECT_EQ(ints_of("QLX GCO " + line), expected);
}

TEST(TextValues, ANulEndsTheLine) {
  EXPECT_EQ(ints_of(std::string("QLX GCO 12\0 34\n56\n", 18)), V({12, 56}));
}

TEST(TextValues, ALineOf82CharactersWithoutLineEndStaysWhole) {
  // 81 characters and a CR LF: the CR stays with the first 82 characters, the LF ends
  // an empty line.
  std::string line(80, ' ');
  line += "7\r\n8\n";
  EXPECT_EQ(ints_of("QLX GCO " + line), V({7, 8}));
}

TEST(TextValues, ALineStartingWithABlankAfterABlankEndIsReadTwice) {
  // Kept as specified: after a refill in step 4 the separator search starts on the blank.
  EXPECT_EQ(ints_of("QLX GCO 12   \n 34\n"), V({12, 34, 34}));
}

TEST(TextValues, SignsAndTokensThatDoNotConvert) {
  EXPECT_EQ(ints_of("QLX GCO +5,-6, 7,x,8y,99999999999,-2147483648\n"),
            V({5, -6, 7, kUnchanged, 8, kUnchanged, INT32_MIN}));
  // The edges of the 32-bit range in every form: a plain number, a sign, white space before
  // it (a tab: the blanks before a value are separators). One past the edge never wraps.
  EXPECT_EQ(ints_of("QLX GCO 2147483647,2147483648,-2147483649\n"), V({INT32_MAX, kUnchanged, kUnchanged}));
  EXPECT_EQ(ints_of("QLX GCO +2147483647,+2147483648,+4294967296\n"), V({INT32_MAX, kUnchanged, kUnchanged}));
  EXPECT_EQ(ints_of("QLX GCO \t2147483647,\t2147483648,\t-2147483648,\t-2147483649,\t+2147483648\n"),
            V({INT32_MAX, kUnchanged, INT32_MIN, kUnchanged, kUnchanged}));
}

TEST(TextValues, ArrayReadsLeaveUnconvertedDestinationsUnchanged) {
  // As with one value: a token that does not convert counts as read and leaves its place.
  literal_reader r("QLX GCO 5,x,7,y\n1.5,z,2.5\n3,q,4\n");
  ASSERT_EQ(r.open_status, 0);
  int32_t ints[4] = {1, 1, 1, 1};
  ASSERT_EQ(gco_read_ints(r.get(), ints, 4, sizeof(int32_t)), 0);
  EXPECT_EQ(V(ints, ints + 4), V({5, 1, 7, 1}));
  double doubles[3] = {9.0, 9.0, 9.0};
  ASSERT_EQ(gco_read_doubles(r.get(), doubles, 3, sizeof(double)), 0);
  EXPECT_EQ(std::vector<double>(doubles, doubles + 3), std::vector<double>({1.5, 9.0, 2.5}));
  char bytes[6] = {'a', 0, 'b', 0, 'c', 0};
  ASSERT_EQ(gco_read_byte_chars(r.get(), bytes, 3, 2), 0);
  EXPECT_EQ(std::string(bytes, 6), std::string("\x03\0b\0\x04\0", 6));
}

TEST(TextValues, Doubles) {
  literal_reader r("QLX GCO 1.5,-2e3,0x1p4,inf,+7,.5,abc,-0,1e400,-1e-400,nan,1E2\n");
  ASSERT_EQ(r.open_status, 0);
  std::vector<double> got;
  for (;;) {
    double d = 777.0;
    if (gco_read_double(r.get(), &d) != 0) break;
    got.push_back(d);
  }
  ASSERT_EQ(got.size(), 12u);
  EXPECT_EQ(got[0], 1.5);
  EXPECT_EQ(got[1], -2000.0);
  EXPECT_EQ(got[2], 16.0);
  EXPECT_TRUE(std::isinf(got[3]));
  EXPECT_EQ(got[4], 7.0);
  EXPECT_EQ(got[5], 0.5);
  EXPECT_EQ(got[6], 777.0);
  EXPECT_TRUE(std::signbit(got[7]));
  EXPECT_TRUE(std::isinf(got[8]));
  EXPECT_EQ(got[9], 0.0);
  EXPECT_TRUE(std::isnan(got[10]));
  EXPECT_EQ(got[11], 100.0);
}

TEST(TextStrings, OnTheLengthsLine) {
  literal_reader r("QLX GCO 5 ab,de,7\n");
  char* text = nullptr;
  ASSERT_EQ(gco_read_string(r.get(), &text), 0);
  EXPECT_STREQ(text, "ab,de");
  gco_free(text);
  int32_t v = 0;
  ASSERT_EQ(gco_read_int(r.get(), &v), 0);
  EXPECT_EQ(v, 7);
}

TEST(TextStrings, LengthLastOnItsLine) {
  EXPECT_EQ(read_one_string("QLX GCO 5\n abcde\n"), "abcde");
  EXPECT_EQ(read_one_string("QLX GCO 1,2,5\n,abcde\n"), "2");  // 1 is the length
  literal_reader r("QLX GCO 9,5\n abcde,4\n");
  int32_t v = 0;
  char* text = nullptr;
  ASSERT_EQ(gco_read_int(r.get(), &v), 0);
  ASSERT_EQ(gco_read_string(r.get(), &text), 0);
  EXPECT_STREQ(text, "abcde");
  gco_free(text);
  ASSERT_EQ(gco_read_int(r.get(), &v), 0);
  EXPECT_EQ(v, 4);
}

TEST(TextStrings, CharactersThatDoNotFitBeginOnTheNextLine) {
  EXPECT_EQ(read_one_string("QLX GCO 10 abc\nabcdefghij\n"), "abcdefghij");
  // The separator at the line's end is taken; the characters start the next line.
  EXPECT_EQ(read_one_string("QLX GCO 4 \nwxyz\n"), "wxyz");
}

TEST(TextStrings, TwoHundredCharactersOverThreeLines) {
  std::string s;
  for (int k = 0; k < 200; ++k) s += static_cast<char>('A' + k % 26);
  std::string file = "QLX GCO 200\n " + s.substr(0, 79) + "\n" + s.substr(79, 80) + "\n" +
                     s.substr(159) + "\n";
  EXPECT_EQ(read_one_string(file), s);
  // The same with the separator at the end of the length's line.
  file = "QLX GCO 200 \n" + s.substr(0, 80) + "\n" + s.substr(80, 80) + "\n" + s.substr(160) + "\n";
  EXPECT_EQ(read_one_string(file), s);
}

TEST(TextStrings, EmptyStrings) {
  literal_reader r("QLX GCO 0 ,5\n");
  char* text = nullptr;
  ASSERT_EQ(gco_read_string(r.get(), &text), 0);
  EXPECT_STREQ(text, "");
  gco_free(text);
  int32_t v = 0;
  ASSERT_EQ(gco_read_int(r.get(), &v), 0);
  EXPECT_EQ(v, 5);
  // An empty string last in the file: the failed refill does not fail it.
  EXPECT_EQ(read_one_string("QLX GCO 0\n"), "");
}

TEST(TextStrings, NegativeOrImpossibleLengthsFail) {
  // Each fails before memory is asked for more characters than the file holds.
  const char* const files[] = {
      "QLX GCO -3 abc\n",
      "QLX GCO 2000000000 abc\n",
      "QLX GCO 2147483647 abc\n",
      "QLX GCO +2147483647,abc\n",
      "QLX GCO 24 abcdefghij\n",  // 24: more than the bytes left, fewer than the file's
      "QLX GCO 10 abc\n",         // the file ends inside the string
  };
  for (const char* file : files) {
    int32_t status = 0;
    const std::size_t asked = gco_test::bytes_asked_by([&] { read_one_string(file, &status); });
    EXPECT_EQ(status, -1) << file;
    EXPECT_LE(asked, std::strlen(file)) << file;
  }
}

TEST(TextStrings, IntoAFixedAreaKeepsTheFirstCharacters) {
  literal_reader r("QLX GCO 12 abcdefghijkl,9\n");
  char area[5];
  int32_t full = 0;
  ASSERT_EQ(gco_read_string_into(r.get(), area, sizeof area, &full), 0);
  EXPECT_STREQ(area, "abcd");
  EXPECT_EQ(full, 12);
  int32_t v = 0;
  ASSERT_EQ(gco_read_int(r.get(), &v), 0);
  EXPECT_EQ(v, 9);
}

TEST(TextMarkers, HashAndId) {
  literal_reader r("QLX GCO 4,#5\n#6 #\n7\nx8\n");
  int32_t v = 0;
  ASSERT_EQ(gco_read_int(r.get(), &v), 0);
  ASSERT_EQ(gco_read_marker(r.get(), &v), 0);
  EXPECT_EQ(v, 5);
  ASSERT_EQ(gco_read_marker(r.get(), &v), 0);
  EXPECT_EQ(v, 6);
  ASSERT_EQ(gco_read_marker(r.get(), &v), 0);  // '#' ends its line, the id follows
  EXPECT_EQ(v, 7);
  EXPECT_EQ(gco_read_marker(r.get(), &v), -1);  // not '#'
}

TEST(TextOpen, AFileOfOnlyTheMagicCannotBeOpened) {
  literal_reader r("QLX GCO ");
  EXPECT_EQ(r.open_status, -1);
}

TEST(BinaryValues, IntegersDoublesAndSmallIntegers) {
  double d = -1.25;
  uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof d);
  std::string file = "qlx gco " + be32(0xFFFFFFFEu) + be32(static_cast<uint32_t>(bits >> 32)) +
                     be32(static_cast<uint32_t>(bits)) + std::string("\xFF\x07", 2);
  literal_reader r(file);
  ASSERT_EQ(r.open_status, 0);
  int32_t i = 0;
  double x = 0;
  ASSERT_EQ(gco_read_int(r.get(), &i), 0);
  EXPECT_EQ(i, -2);
  ASSERT_EQ(gco_read_double(r.get(), &x), 0);
  EXPECT_EQ(x, -1.25);
  ASSERT_EQ(gco_read_byte(r.get(), &i), 0);
  EXPECT_EQ(i, 255);
  ASSERT_EQ(gco_read_byte(r.get(), &i), 0);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(gco_read_byte(r.get(), &i), -1);
}

TEST(BinaryValues, Markers) {
  std::string file = "qlx gco " + std::string("\x23\x00\x00\x05", 4) + std::string("\x00\x00\x00\x05", 4) +
                     std::string("\x24\x00\x00\x05", 4);
  literal_reader r(file);
  int32_t id = 0;
  ASSERT_EQ(gco_read_marker(r.get(), &id), 0);
  EXPECT_EQ(id, 5);
  ASSERT_EQ(gco_read_marker(r.get(), &id), 0);
  EXPECT_EQ(id, 5);
  ASSERT_EQ(gco_read_marker(r.get(), &id), 0);
  EXPECT_EQ(id, 0x24000005);
}

TEST(BinaryValues, ValuesStraddlingThe800ByteBlockBoundary) {
  for (std::size_t pad : {797u, 798u, 799u, 800u}) {
    std::string file = "qlx gco " + std::string(pad, '\x01') + be32(0x01020304u) + be32(0x7FFFFFFFu);
    literal_reader r(file);
    int32_t v = 0;
    for (std::size_t k = 0; k < pad; ++k) ASSERT_EQ(gco_read_byte(r.get(), &v), 0);
    ASSERT_EQ(gco_read_int(r.get(), &v), 0);
    EXPECT_EQ(v, 0x01020304) << pad;
    ASSERT_EQ(gco_read_int(r.get(), &v), 0);
    EXPECT_EQ(v, 0x7FFFFFFF);
  }
}

TEST(BinaryValues, AValueCutOffByTheEndOfTheFileFails) {
  literal_reader r("qlx gco " + std::string("\x00\x00\x01", 3));
  ASSERT_EQ(r.open_status, 0);
  int32_t v = kUnchanged;
  EXPECT_EQ(gco_read_int(r.get(), &v), -1);
  EXPECT_EQ(v, kUnchanged);
  literal_reader d("qlx gco " + std::string(7, '\x40'));
  double x = 0;
  EXPECT_EQ(gco_read_double(d.get(), &x), -1);
}

TEST(BinaryValues, AFileOfOnlyTheMagicCannotBeOpened) {
  literal_reader r("qlx gco ");
  EXPECT_EQ(r.open_status, -1);
}

TEST(BinaryStrings, LengthAndRawBytes) {
  std::string file = "qlx gco " + be32(5) + std::string("a\0b,c", 5) + be32(0) + be32(0xFFFFFFFFu) +
                     std::string("abcd");
  literal_reader r(file);
  char* text = nullptr;
  ASSERT_EQ(gco_read_string(r.get(), &text), 0);
  EXPECT_EQ(std::memcmp(text, "a\0b,c", 6), 0);
  gco_free(text);
  ASSERT_EQ(gco_read_string(r.get(), &text), 0);
  EXPECT_STREQ(text, "");
  gco_free(text);
  text = nullptr;
  EXPECT_EQ(gco_read_string(r.get(), &text), -1);  // length -1
  EXPECT_EQ(text, nullptr);
  // A length beyond the bytes left fails before any memory is asked for it.
  for (uint32_t length : {100u, 0x7FFFFFFFu}) {
    int32_t status = 0;
    const std::string file = "qlx gco " + be32(length) + "short";
    const std::size_t asked = gco_test::bytes_asked_by([&] { EXPECT_EQ(read_one_string(file, &status), "<none>"); });
    EXPECT_EQ(status, -1) << length;
    EXPECT_LE(asked, file.size()) << length;
  }
}

TEST(BinaryStrings, IntoAFixedAreaWholeInTheBufferOrAcrossARefill) {
  // Each string is read from memory (whole in the buffer) and from a file in which it
  // straddles the end of the first buffer fill; both give the same.
  struct row {
    std::string bytes;
    std::size_t capacity;
    const char* kept;
    int32_t full;
    int32_t status;
  };
  const row rows[] = {
      {be32(6) + std::string("abc\0de", 6), 10, "abc", 6, 0},
      {be32(8) + "abcdefgh", 4, "abc", 8, 0},
      {be32(3) + "xyz", 1, "", 3, 0},
      {be32(0), 4, "", 0, 0},
      {be32(0xFFFFFFFFu) + "abcd", 4, "?", -7, -1},
      {be32(100) + "short", 4, "?", -7, -1},
  };
  testing_support::scratch_dir dir;
  const std::size_t first_fill = std::size_t{1} << 20;
  for (const row& c : rows) {
    for (std::size_t pad : {std::size_t{0}, first_fill - 2}) {
      const std::string file = "qlx gco " + std::string(pad, '\x05') + c.bytes + be32(7);
      const std::string path = dir.file("string.gco");
      ASSERT_TRUE(write_bytes_file(path, file));
      gco_reader r;
      ASSERT_EQ(pad == 0 ? open_gco_memory(file.data(), file.size(), "m", &r) : open_gco_file(path.c_str(), &r), 0);
      std::vector<char> skipped(pad + 1);
      ASSERT_EQ(gco_read_byte_chars(&r, skipped.data(), pad, 1), 0);
      char area[10] = "?";
      int32_t full = -7;
      EXPECT_EQ(gco_read_string_into(&r, area, c.capacity, &full), c.status) << c.kept << " " << pad;
      EXPECT_STREQ(area, c.kept) << pad;
      if (c.status != 0) continue;
      EXPECT_EQ(full, c.full);
      int32_t after = 0;
      ASSERT_EQ(gco_read_int(&r, &after), 0);
      EXPECT_EQ(after, 7);
    }
  }
}

TEST(Composite, PointsPolesMatricesAndPolylines) {
  for (gco_encoding e : {gco_encoding::text, gco_encoding::binary}) {
    gco_value_writer w(e);
    for (int k = 0; k < 16; ++k) w.put_double(k + 0.5);
    w.put_int(2);
    for (int k = 0; k < 6; ++k) w.put_double(-k);
    w.put_int(0);
    w.put_int(1000);  // a polyline count whose points are not in the file
    literal_reader r(w.finish());
    double x, y, z, wt, m[9];
    ASSERT_EQ(gco_read_point3(r.get(), &x, &y, &z), 0);
    EXPECT_EQ(z, 2.5);
    ASSERT_EQ(gco_read_pole(r.get(), &x, &y, &z, &wt), 0);
    EXPECT_EQ(wt, 6.5);
    ASSERT_EQ(gco_read_matrix(r.get(), m), 0);
    EXPECT_EQ(m[8], 15.5);
    int32_t n = 0;
    double* points = nullptr;
    ASSERT_EQ(gco_read_polyline(r.get(), &n, &points), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(points[5], -5.0);
    gco_free(points);
    points = nullptr;
    ASSERT_EQ(gco_read_polyline(r.get(), &n, &points), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(gco_read_polyline(r.get(), &n, &points), -1) << gco_test::encoding_name(e);
    EXPECT_EQ(points, nullptr);
  }
}

TEST(CountChecks, CountsMustFitInTheBytesLeft) {
  literal_reader r("qlx gco " + std::string(100, '\0'));
  EXPECT_TRUE(gco_count_fits(r.get(), 25, 1, 4));
  EXPECT_FALSE(gco_count_fits(r.get(), 26, 1, 4));
  EXPECT_FALSE(gco_count_fits(r.get(), -1, 1, 4));
  EXPECT_TRUE(gco_count_fits(r.get(), std::numeric_limits<int64_t>::max(), 0, 0));
  EXPECT_FALSE(gco_count_fits(r.get(), std::numeric_limits<int64_t>::max(), 1, 1));
}

}  // namespace

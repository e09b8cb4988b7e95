// Read_gco_file, the entity frame, the attributes block and the
// failure table, parameterised over the two encodings; round trips through the writer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gco/attributes.h"
#include "gco/entity_types.h"
#include "gco/gco_alloc.h"
#include "gco/relations.h"
#include "gco_test_util.h"
#include "port/files.h"

namespace {

using gco_test::owned_model;
using gco_test::progress_capture;

/// One entity frame of a hand-built file.
struct frame {
  // Written with put_marker; the reader expects it to equal the entity's position in the file, as
  // redundant_frames sets it, and any other value ends the read with the synchronisation error.
  int32_t marker = 0;
  // A status of 0 gives the "redundant entity" progress line, -24 the "redundant edge" one and -23
  // the "redundant vertex" one, as the redundant-entity test checks.
  int32_t status = 0;
  int32_t second = 0;
  // Only version 2 puts value2 into the frame; with 1 or 3 it is not written and the reader leaves
  // header->value2 at 0.
  int32_t header_version = 1;
  // Written as one byte, so in binary only its low byte reaches the file and reads back signed:
  // 200 is read as -56. In text the number is kept whole.
  int32_t type = 0;
  int32_t value1 = 0;
  int32_t letter = 'm';
  int32_t value2 = 0;
  // The third flag is read back into header->flag3.
  int32_t flags[3] = {'y', 'y', 'n'};
  // When set, the function writes the whole block in place of the default, so a test can write any
  // version, count or malformed content.
  std::function<void(gco_value_writer&)> relations;   // default: version 1, n 0
  std::function<void(gco_value_writer&)> attributes;  // default: version 1, n 0
};

// Emits the fields in the order the reader consumes them: marker, status, second, header version,
// type byte, value1, letter byte, value2 (header version 2 only), the three flag bytes, then the
// relations and attributes blocks.
void put_frame(gco_value_writer& w, const frame& f) {
  w.put_marker(f.marker);
  w.put_int(f.status);
  w.put_int(f.second);
  w.put_int(f.header_version);
  w.put_byte(f.type);
  w.put_int(f.value1);
  w.put_byte(f.letter);
  // Omitting value2 for other versions keeps the stream aligned with a reader that only reads it
  // for version 2.
  if (f.header_version == 2) w.put_int(f.value2);
  for (int32_t flag : f.flags) w.put_byte(flag);
  // An empty function means the default block of version 1 with zero entries, which the reader
  // takes as "no relations" and leaves the pointer null.
  if (f.relations) {
    f.relations(w);
  } else {
    w.put_int(1);
    w.put_int(0);
  }
  if (f.attributes) {
    f.attributes(w);
  } else {
    w.put_int(1);
    w.put_int(0);
  }
}

/// A file: version 1, the count, the units, then the frames.
std::string file_of(gco_encoding e, int32_t count, const std::vector<frame>& frames,
                    double units = 1.0) {
  // The count is written as given, not taken from frames.size(), so a file can claim more entities
  // than it holds and exercise the count and header checks.
  gco_value_writer w(e);
  w.put_int(1);
  w.put_int(count);
  w.put_double(units);
  for (const frame& f : frames) put_frame(w, f);
  // finish() returns the encoded bytes; in text that is a complete file with its header, as the
  // open tests expect.
  return w.finish();
}

// Every frame is type 0 with status 0 and its marker set to its index k, so each reads as a
// redundant entity and passes the synchronisation check.
std::vector<frame> redundant_frames(int32_t n) {
  std::vector<frame> frames(static_cast<std::size_t>(n));
  for (int32_t k = 0; k < n; ++k) frames[static_cast<std::size_t>(k)].marker = k;
  return frames;
}

/// An attributes block of one text attribute of 300 characters: with it an entity is
/// long enough for the count check of a file whose later entities are cut off.
void long_attributes(gco_value_writer& w) {
  // Block version 1 with one entry: category 'a', id 9, the name, value type 't', one value, then
  // the 300-character text.
  w.put_int(1);
  w.put_int(1);
  w.put_byte('a');
  w.put_int(9);
  w.put_string("padding");
  w.put_byte('t');
  w.put_int(1);
  w.put_string(std::string(300, 'p'));
}

class ReadGcoFile : public testing::TestWithParam<gco_encoding> {
 protected:
  // Every test runs once per encoding through this parameter.
  gco_encoding enc() const { return GetParam(); }

  /// Reads `bytes` through a file; the result, and the progress lines in `lines`.
  int32_t read(const std::string& bytes, gco_model* model) {
    // A fresh name in the scratch directory for each call, so a repeated read in a loop overwrites
    // the previous bytes.
    std::string path = dir_.file("in.gco");
    testing_support::write_file(path, bytes);
    progress_capture capture;
    // The capture collects the progress lines written during this read only; they are copied to
    // `lines` for the test to inspect.
    int32_t n = read_gco_file(path, model);
    lines = capture.lines();
    // The memory source reads the same.
    gco_model again;
    // A second capture keeps the memory read's lines apart, so they can be compared one for one
    // with the file read's lines.
    progress_capture quiet;
    EXPECT_EQ(read_gco_memory(bytes.data(), bytes.size(), path.c_str(), &again), n);
    EXPECT_EQ(quiet.lines(), lines);
    std::string why;
    // Even after a failed read the two partially filled models must match, so both sources stop at
    // the same point.
    EXPECT_TRUE(gco_models_equal(*model, again, &why)) << why;
    // `again` is a plain gco_model and not an owned_model, so it is freed here by hand.
    free_gco_model(&again);
    return n;
  }

  // Overwritten by each read(); empty when the read produced no progress output.
  std::vector<std::string> lines;
  testing_support::scratch_dir dir_;
};

// Instantiates every TEST_P twice, with the suffix taken from encoding_name so a failure names its
// encoding.
INSTANTIATE_TEST_SUITE_P(Encodings, ReadGcoFile,
                         testing::Values(gco_encoding::text, gco_encoding::binary),
                         [](const testing::TestParamInfo<gco_encoding>& info) {
                           return std::string(gco_test::encoding_name(info.param));
                         });

TEST_P(ReadGcoFile, NoEntitiesGivesAnEmptyModelAndTheUnits) {
  owned_model m;
  // Reset first so the final check shows the units came from the file's 25.4 and not from an
  // earlier test.
  g_gco_read_settings.units = 1.0;
  // Set to 3 beforehand so the later check shows the reader itself sets it to 10.
  m->read_leg_code = 3;
  EXPECT_EQ(read(file_of(enc(), 0, {}, 25.4), m.get()), 0);
  EXPECT_EQ(m->count, 0);
  // With a count of 0 no table is allocated.
  EXPECT_EQ(m->table, nullptr);
  EXPECT_EQ(m->read_leg_code, 10);
  EXPECT_EQ(g_gco_read_settings.units, 25.4);
  EXPECT_TRUE(lines.empty());
}

// The three statuses choose three different progress lines; the table is sized exactly to the
// count, so capacity equals 3.
TEST_P(ReadGcoFile, RedundantEntitiesAreReadWithTheirNames) {
  auto frames = redundant_frames(3);
  frames[1].status = -24;
  frames[2].status = -23;
  owned_model m;
  ASSERT_EQ(read(file_of(enc(), 3, frames), m.get()), 3);
  EXPECT_EQ(lines, std::vector<std::string>({"gco id 0 - redundant entity read",
                                             "gco id 1 - redundant edge entity read",
                                             "gco id 2 - redundant vertex entity read"}));
  ASSERT_EQ(m->count, 3);
  EXPECT_EQ(m->capacity, 3);
  EXPECT_EQ(m->table[1].status, -24);
  // A redundant entity has no object, yet its header is still filled from the frame.
  EXPECT_EQ(m->table[1].object, nullptr);
  ASSERT_NE(m->table[2].header, nullptr);
  EXPECT_EQ(m->table[2].header->type, 0);
  EXPECT_EQ(m->table[2].header->letter, 'm');
  EXPECT_EQ(m->table[2].header->flag3, 'n');
}

TEST_P(ReadGcoFile, ReadentsOffWritesNoReadLines) {
  owned_model m;
  std::string path = dir_.file("x.gco");
  testing_support::write_file(path, file_of(enc(), 2, redundant_frames(2)));
  progress_capture capture;
  // With readents 0 the per-entity "read" lines are suppressed; nothing else is printed for a
  // valid file, so the captured text is empty.
  g_progress.readents = 0;
  EXPECT_EQ(read_gco_file(path, m.get()), 2);
  EXPECT_EQ(capture.text(), "");
}

// Names with the code-page letters 0x80 to 0x9F (the euro sign, curly quotes) and other
// bytes of 128 or more: the file is opened and its size read through the same name.
TEST_P(ReadGcoFile, NamesWithEightBitLettersAreRead) {
  // Each name holds bytes of 128 or more; the loop checks that the reader finds the file under the
  // same byte string used to create it.
  for (const std::string name : {"price \x80 10.gco", "\x93quoted\x94 \x8a\x8c.gco", "caf\xe9.gco"}) {
    SCOPED_TRACE(name);
    const std::string path = dir_.file(name);
    const std::string bytes = file_of(enc(), 2, redundant_frames(2));
    {
      // The bytes go through port::open_file so the file is created with exactly this name string;
      // the scope closes it before the read.
      port::unique_file out(port::open_file(path, "wb"));
      ASSERT_TRUE(out);
      ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out.get()), bytes.size());
    }
    owned_model m;
    progress_capture capture;
    EXPECT_EQ(read_gco_file(path, m.get()), 2);
  }
}

TEST_P(ReadGcoFile, MarkerWithTheWrongIdIsASynchronisationError) {
  auto frames = redundant_frames(3);
  // Entity 1 carries marker 2: entity 0 is read, then the error names the position 1 and the
  // marker value 2.
  frames[1].marker = 2;
  owned_model m;
  EXPECT_EQ(read(file_of(enc(), 3, frames), m.get()), -1);
  EXPECT_EQ(lines, std::vector<std::string>({"gco id 0 - redundant entity read",
                                             "Error in synchronization of gco file entity 1 header 2"}));
  EXPECT_NE(m->table[0].header, nullptr);
  // The read stops before entity 1's header is stored, so its slot keeps a null header while
  // entity 0 keeps its own.
  EXPECT_EQ(m->table[1].header, nullptr);
}

TEST_P(ReadGcoFile, MissingMarkerIsAHeaderError) {
  // A count of 2 with only one frame; the long attributes make the file big enough for the count
  // check, so the failure comes from the absent second marker.
  owned_model m;
  auto frames = redundant_frames(1);
  frames[0].attributes = long_attributes;
  EXPECT_EQ(read(file_of(enc(), 2, frames), m.get()), -1);
  EXPECT_EQ(lines.back(), "Error in reading gco file entity 1 header");
}

TEST_P(ReadGcoFile, UnrecognisedTypesEndTheRead) {
  // Each of these type bytes is outside the reader's set of known types; the read ends at entity
  // 1, so entity 2 never gets a header.
  for (int32_t type : {12, 5, 17, 21, 43, 49, 127}) {
    auto frames = redundant_frames(3);
    frames[1].type = type;
    owned_model m;
    EXPECT_EQ(read(file_of(enc(), 3, frames), m.get()), -1);
    EXPECT_EQ(lines, std::vector<std::string>({"gco id 0 - redundant entity read",
                                               "Error - unrecognised entity type " +
                                                   std::to_string(type)}));
    EXPECT_NE(m->table[0].header, nullptr);
    EXPECT_EQ(m->table[2].header, nullptr);
  }
}

TEST_P(ReadGcoFile, TheTypeIsSignedAndTheHeaderKeepsTheValueDispatchUsed) {
  // In binary the type is one byte taken signed; in text it is written as a signed number.
  const struct {
    int32_t written;  // what the writer is given (binary: its low byte is written)
    int32_t type;     // the type read
  } cases[] = {{-24, -24}, {0xE8, -24}, {200, -56}, {-128, -128}, {255, -1}};
  for (const auto& c : cases) {
    // In text a value such as 200 reads back as 200, so only the cases where written equals the
    // expected type are run.
    if (enc() == gco_encoding::text && c.written != c.type) continue;
    auto frames = redundant_frames(1);
    frames[0].type = c.written;
    owned_model m;
    EXPECT_EQ(read(file_of(enc(), 1, frames), m.get()), -1);
    EXPECT_EQ(lines.back(), "Error - unrecognised entity type " + std::to_string(c.type)) << c.written;
    ASSERT_NE(m->table[0].header, nullptr);
    // The header stores the signed value that dispatch saw, not the raw byte.
    EXPECT_EQ(m->table[0].header->type, c.type) << c.written;
  }
}

TEST_P(ReadGcoFile, TypesOutsideTheByteAreNotNarrowed) {
  // In binary the type is a single byte, so values beyond it cannot be written.
  if (enc() == gco_encoding::binary) GTEST_SKIP() << "a binary small integer is 0 to 255";
  // 300, 282 and -5 reach the reader unchanged in text, and appear unchanged in the message and in
  // header->type.
  for (int32_t type : {300, 256 + 26, -5}) {
    auto frames = redundant_frames(1);
    frames[0].type = type;
    owned_model m;
    EXPECT_EQ(read(file_of(enc(), 1, frames), m.get()), -1);
    EXPECT_EQ(lines.back(), "Error - unrecognised entity type " + std::to_string(type));
    EXPECT_EQ(m->table[0].header->type, type);
  }
}

TEST_P(ReadGcoFile, TypesWhosePayloadIsNotBuiltFailTheirEntity) {
  // These types are known to the type table, so dispatch accepts them, but reading their entity
  // fails; the message uses the table's name for the type and the object stays null.
  for (int32_t type : {1, 13, 26, 28, 45, 48}) {
    auto frames = redundant_frames(2);
    frames[1].type = type;
    owned_model m;
    EXPECT_EQ(read(file_of(enc(), 2, frames), m.get()), -1);
    std::string name = find_entity_type(type)->name;
    EXPECT_EQ(lines.back(), "Error for gco id 1 - " + name + " entity");
    EXPECT_EQ(m->table[1].object, nullptr);
  }
}

TEST_P(ReadGcoFile, HeaderVersion2CarriesValue2) {
  auto frames = redundant_frames(3);
  frames[0].header_version = 2;
  frames[0].value2 = 4242;
  frames[0].value1 = -9;
  frames[0].letter = 'q';
  frames[1].header_version = 1;
  // A version 3 header is accepted like version 1: no value2 is read and it stays 0.
  frames[2].header_version = 3;
  owned_model m;
  ASSERT_EQ(read(file_of(enc(), 3, frames), m.get()), 3);
  EXPECT_EQ(m->table[0].header->value2, 4242);
  EXPECT_EQ(m->table[0].header->value1, -9);
  EXPECT_EQ(m->table[0].header->letter, 'q');
  EXPECT_EQ(m->table[1].header->value2, 0);
  EXPECT_EQ(m->table[2].header->value2, 0);
}

TEST_P(ReadGcoFile, RelationsBlock) {
  auto frames = redundant_frames(2);
  // Block version 3 with two entries of kind byte, value1 and value2: (7, -1, 2) and (200, 3, 4).
  frames[1].relations = [](gco_value_writer& w) {
    w.put_int(3);
    w.put_int(2);
    w.put_byte(7);
    w.put_int(-1);
    w.put_int(2);
    w.put_byte(200);
    w.put_int(3);
    w.put_int(4);
  };
  owned_model m;
  ASSERT_EQ(read(file_of(enc(), 2, frames), m.get()), 2);
  // Entity 0 has the default block with zero entries, which leaves its relations null.
  EXPECT_EQ(m->table[0].relations, nullptr);
  const relations* r = m->table[1].relations;
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->count, 2);
  EXPECT_EQ(r->entries[0].kind, 7);
  EXPECT_EQ(r->entries[0].value1, -1);
  // kind is stored as a char, so 200 is compared through unsigned char.
  EXPECT_EQ(static_cast<unsigned char>(r->entries[1].kind), 200);
  EXPECT_EQ(r->entries[1].value2, 4);
}

TEST_P(ReadGcoFile, AttributesOfEveryKind) {
  auto frames = redundant_frames(1);
  frames[0].attributes = [](gco_value_writer& w) {
    // Block version 1 with nine entries; each entry is category byte, id, name, value type letter,
    // value count, then the values in the form that type dictates.
    w.put_int(1);
    w.put_int(9);
    // 'c'
    w.put_byte('k'); w.put_int(100); w.put_string("chars"); w.put_byte('c'); w.put_int(2);
    w.put_byte('x'); w.put_byte(255);
    // 'd' and 'f'
    w.put_byte('a'); w.put_int(101); w.put_string("d"); w.put_byte('d'); w.put_int(1); w.put_double(-0.125);
    w.put_byte('a'); w.put_int(102); w.put_string("f"); w.put_byte('f'); w.put_int(1); w.put_double(3.5);
    // 'i' and 's'
    w.put_byte('a'); w.put_int(103); w.put_string("i"); w.put_byte('i'); w.put_int(2); w.put_int(-5); w.put_int(6);
    w.put_byte('a'); w.put_int(104); w.put_string("s"); w.put_byte('s'); w.put_int(1); w.put_int(-300);
    // 't' with a text longer than a line
    w.put_byte('a'); w.put_int(105); w.put_string(std::string(100, 'N')); w.put_byte('t'); w.put_int(2);
    w.put_string(std::string(150, 'v') + ", x"); w.put_string("");
    // another letter: no values in the file
    w.put_byte('a'); w.put_int(106); w.put_string("z"); w.put_byte('z'); w.put_int(4);
    // id 1, a bit map of 16 bits: three bytes
    w.put_byte('a'); w.put_int(1); w.put_string("map"); w.put_byte('i'); w.put_int(2);
    w.put_int(16); w.put_int(0x1AB); w.put_int(0); w.put_int(7);
    // id 2, a fixed record
    w.put_byte('a'); w.put_int(2); w.put_string("fixed"); w.put_byte('t'); w.put_int(8);
    w.put_int(1); w.put_int(2); w.put_double(2.5); w.put_int(4); w.put_double(4.5);
    w.put_int(6); w.put_int(7); w.put_int(8);
  };
  owned_model m;
  ASSERT_EQ(read(file_of(enc(), 1, frames), m.get()), 1);
  const attributes* list = m->table[0].attributes;
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 9);
  const attribute* e = list->entries;
  EXPECT_EQ(e[0].category, 'k');
  EXPECT_STREQ(e[0].name, "chars");
  EXPECT_EQ(e[0].values[0].c, 'x');
  // 255 is stored as a char and compared through unsigned char, as with relation kinds.
  EXPECT_EQ(static_cast<unsigned char>(e[0].values[1].c), 255);
  EXPECT_EQ(e[1].values[0].d, -0.125);
  EXPECT_EQ(e[2].values[0].d, 3.5);
  EXPECT_EQ(e[3].values[1].i, 6);
  EXPECT_EQ(e[4].values[0].i, -300);
  // The 100-character name is cut to 79 characters.
  EXPECT_EQ(std::string(e[5].name), std::string(79, 'N'));
  EXPECT_EQ(std::string(e[5].values[0].t), std::string(150, 'v') + ", x");
  EXPECT_STREQ(e[5].values[1].t, "");
  EXPECT_EQ(e[6].value_count, 4);
  EXPECT_EQ(e[6].values, nullptr);
  EXPECT_EQ(e[7].value_count, 2);
  EXPECT_EQ(e[7].values[0].i, 16);
  EXPECT_EQ(e[7].values[1].map[0], 0xAB);
  EXPECT_EQ(e[7].values[1].map[1], 0);
  EXPECT_EQ(e[7].values[1].map[2], 7);
  EXPECT_EQ(e[8].values[2].d, 2.5);
  EXPECT_EQ(e[8].values[7].i, 8);
}

/// A file whose single entity has the attributes block written by `attrs`.
std::string one_entity_with(gco_encoding e, std::function<void(gco_value_writer&)> attrs) {
  // The frame is a single redundant entity, so any failure is caused by the supplied attributes
  // block.
  auto frames = redundant_frames(1);
  frames[0].attributes = std::move(attrs);
  return file_of(e, 1, frames);
}

TEST_P(ReadGcoFile, InconsistentAttributeBlocksFailWithoutAMessage) {
  // Each block breaks a rule of the attributes reader; every one must end the read with -1 and
  // print no progress line at all.
  std::vector<std::function<void(gco_value_writer&)>> blocks = {
      // id 1 with m = 3
      [](gco_value_writer& w) { w.put_int(1); w.put_int(1); w.put_byte('a'); w.put_int(1);
                                w.put_string("m"); w.put_byte('i'); w.put_int(3);
                                w.put_int(0); w.put_int(0); w.put_int(0); },
      // id 2 with m = 7
      [](gco_value_writer& w) { w.put_int(1); w.put_int(1); w.put_byte('a'); w.put_int(2);
                                w.put_string("m"); w.put_byte('i'); w.put_int(7); },
      // a negative bit count
      [](gco_value_writer& w) { w.put_int(1); w.put_int(1); w.put_byte('a'); w.put_int(1);
                                w.put_string("m"); w.put_byte('i'); w.put_int(2); w.put_int(-8); },
      // a huge bit count
      [](gco_value_writer& w) { w.put_int(1); w.put_int(1); w.put_byte('a'); w.put_int(1);
                                w.put_string("m"); w.put_byte('i'); w.put_int(2); w.put_int(0x7FFFFFFF); },
      // n outside 1 to 32767, and n whose entries cannot be in the file
      [](gco_value_writer& w) { w.put_int(1); w.put_int(-1); },
      [](gco_value_writer& w) { w.put_int(1); w.put_int(40000); },
      [](gco_value_writer& w) { w.put_int(1); w.put_int(32767); },
      // m outside 0 to 32767, and m whose values cannot be in the file
      [](gco_value_writer& w) { w.put_int(1); w.put_int(1); w.put_byte('a'); w.put_int(9);
                                w.put_string("m"); w.put_byte('d'); w.put_int(-2); },
      [](gco_value_writer& w) { w.put_int(1); w.put_int(1); w.put_byte('a'); w.put_int(9);
                                w.put_string("m"); w.put_byte('d'); w.put_int(32768); },
      [](gco_value_writer& w) { w.put_int(1); w.put_int(1); w.put_byte('a'); w.put_int(9);
                                w.put_string("m"); w.put_byte('d'); w.put_int(32767); },
      // a name whose length is impossible
      [](gco_value_writer& w) { w.put_int(1); w.put_int(1); w.put_byte('a'); w.put_int(9);
                                // After the id, the name's length is 1 << 30, far more than the
                                // file holds.
                                w.put_int(1 << 30); },
  };
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    owned_model m;
    EXPECT_EQ(read(one_entity_with(enc(), blocks[k]), m.get()), -1) << k;
    EXPECT_TRUE(lines.empty()) << k << ": " << (lines.empty() ? "" : lines[0]);
  }
}

TEST_P(ReadGcoFile, InconsistentRelationBlocksFail) {
  // -1 and 32768 are outside the allowed range; 32767 and 1000 are in range but too many for the
  // remaining bytes.
  for (int32_t n : {-1, 32768, 32767, 1000}) {
    auto frames = redundant_frames(1);
    frames[0].relations = [n](gco_value_writer& w) { w.put_int(1); w.put_int(n); };
    owned_model m;
    EXPECT_EQ(read(file_of(enc(), 1, frames), m.get()), -1) << n;
    EXPECT_TRUE(lines.empty());
    // A rejected relations block leaves the entity's relations pointer null.
    EXPECT_EQ(m->table[0].relations, nullptr);
  }
}

/// The failure table of the reader (after the open).
struct failure_case {
  // Shown through the stream operator when an expectation fails, so a failing case is named.
  const char* name;
  // Builds the file for the encoding under test; `lines` is the exact list of progress lines
  // expected.
  std::function<std::string(gco_encoding)> file;
  std::vector<std::string> lines;
};

// Encodes raw values with no frame structure, so a case can stop the stream at any value.
std::string values(gco_encoding e, std::function<void(gco_value_writer&)> f) {
  gco_value_writer w(e);
  f(w);
  return w.finish();
}

TEST_P(ReadGcoFile, FailureTable) {
  std::vector<failure_case> cases = {
      {"version", [](gco_encoding e) { return e == gco_encoding::text ? std::string("QLX GCO \n")
                                                                       : std::string("qlx gco \x01\x02", 10); },
       {"Error in reading gco file version"}},
      {"count missing", [](gco_encoding e) { return values(e, [](gco_value_writer& w) { w.put_int(1); }); },
       {"Error in reading gco file entity count"}},
      {"count negative", [](gco_encoding e) { return values(e, [](gco_value_writer& w) { w.put_int(1); w.put_int(-1); w.put_double(1); }); },
       {"Error in reading gco file entity count"}},
      {"count too large for the file", [](gco_encoding e) { return values(e, [](gco_value_writer& w) { w.put_int(1); w.put_int(2000000000); w.put_double(1); }); },
       {"Error in reading gco file entity count"}},
      {"units", [](gco_encoding e) { return values(e, [](gco_value_writer& w) { w.put_int(1); w.put_int(0); }); },
       {"Error in reading gco file units value"}},
      {"status cut off", [](gco_encoding e) { return values(e, [](gco_value_writer& w) {
         frame f;
         f.attributes = long_attributes;
         // The long attributes keep the file large enough for the count of 2; entity 1 then has
         // its marker but its status is cut off. Only entity 0's line appears: a cut-off entity
         // fails with no line of its own.
         w.put_int(1); w.put_int(2); w.put_double(1); put_frame(w, f); w.put_marker(1); w.put_int(0); }); },
       {"gco id 0 - redundant entity read"}},
      {"header cut off", [](gco_encoding e) { return values(e, [](gco_value_writer& w) {
         frame f;
         f.attributes = long_attributes;
         w.put_int(1); w.put_int(2); w.put_double(1); put_frame(w, f); w.put_marker(1);
         // Here entity 1's header stops after its type byte; again only entity 0's line appears.
         w.put_int(0); w.put_int(0); w.put_int(1); w.put_byte(0); }); },
       {"gco id 0 - redundant entity read"}},
      {"entities missing", [](gco_encoding e) { return values(e, [](gco_value_writer& w) {
         // A count of 1 but only a marker and a status follow, too few bytes for an entity, so the
         // count check itself fails.
         w.put_int(1); w.put_int(1); w.put_double(1); w.put_marker(0); w.put_int(0); }); },
       {"Error in reading gco file entity count"}},
  };
  for (const failure_case& c : cases) {
    owned_model m;
    EXPECT_EQ(read(c.file(enc()), m.get()), -1) << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST_P(ReadGcoFile, TruncatedFilesFailAtEveryLength) {
  auto frames = redundant_frames(2);
  frames[1].attributes = [](gco_value_writer& w) {
    w.put_int(1); w.put_int(1); w.put_byte('a'); w.put_int(7); w.put_string("name");
    w.put_byte('t'); w.put_int(1); w.put_string("value");
  };
  // The untruncated file is read first to show every failure below comes from the cut.
  std::string whole = file_of(enc(), 2, frames);
  {
    owned_model m;
    ASSERT_EQ(read(whole, m.get()), 2);
  }
  // Every prefix, from empty up to one byte short, must fail.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    std::string cut = whole.substr(0, n);
    // In text, removing only the final line feed leaves a file the reader still accepts, so that
    // one length is skipped.
    if (enc() == gco_encoding::text && n + 1 == whole.size()) continue;  // only the last LF is cut
    owned_model m;
    EXPECT_EQ(read(cut, m.get()), -1) << n;
  }
}

TEST_P(ReadGcoFile, OpenFailures) {
  std::string missing = dir_.file("missing.gco");
  owned_model m;
  {
    progress_capture capture;
    // A missing file gives two lines: the open failure naming the path, then the general open
    // error.
    EXPECT_EQ(read_gco_file(missing, m.get()), -1);
    EXPECT_EQ(capture.lines(), std::vector<std::string>(
                                   {"Error - failure to open file " + missing + " for read access",
                                    "Error in opening gco file " + missing}));
  }
  std::string short_file = dir_.file("short.gco");
  // Five bytes, fewer than the header needs, give the "failure to read header" line.
  testing_support::write_file(short_file, enc() == gco_encoding::text ? "QLX G" : "qlx g");
  {
    progress_capture capture;
    EXPECT_EQ(read_gco_file(short_file, m.get()), -1);
    EXPECT_EQ(capture.lines(), std::vector<std::string>(
                                   {"Error - failure to read header from file " + short_file + " ",
                                    "Error in opening gco file " + short_file}));
  }
  std::string bad = dir_.file("bad.gco");
  // The first bytes are as long as the header but do not match it, giving the "failure to find gco
  // header" line.
  testing_support::write_file(bad, enc() == gco_encoding::text ? "QLX GCOX1,0,1\n" : "qlx gco!\0\0\0\1");
  {
    progress_capture capture;
    EXPECT_EQ(read_gco_file(bad, m.get()), -1);
    EXPECT_EQ(capture.lines(), std::vector<std::string>(
                                   {"Error - failure to find gco header in file " + bad + " ",
                                    "Error in opening gco file " + bad}));
  }
  std::string only_magic = dir_.file("magic.gco");
  // The header alone passes the open checks but has no values after it, so only the general open
  // error is printed.
  testing_support::write_file(only_magic, enc() == gco_encoding::text ? "QLX GCO " : "qlx gco ");
  {
    progress_capture capture;
    EXPECT_EQ(read_gco_file(only_magic, m.get()), -1);
    EXPECT_EQ(capture.lines(), std::vector<std::string>({"Error in opening gco file " + only_magic}));
  }
  {
    progress_capture capture;
    // A directory as the path also fails to open; only the last line is checked because the lines
    // before it are not fixed by this test.
    EXPECT_EQ(read_gco_file(dir_.path(), m.get()), -1);  // a directory
    EXPECT_EQ(capture.lines().back(), "Error in opening gco file " + dir_.path());
  }
}

// ---------------------------------------------------------------------------------------
// Round trips through the writer

std::string random_text(std::mt19937& rng, std::size_t max_length) {
  // sizeof chars counts the terminating NUL, so the modulus subtracts one and only printable
  // characters, blanks, commas and tabs are chosen.
  static const char chars[] = "abcXYZ019 ,#-+.\t_";
  // The length is uniform from 0 to max_length, both inclusive, so empty strings occur too.
  std::size_t n = rng() % (max_length + 1);
  std::string s;
  for (std::size_t k = 0; k < n; ++k) s += chars[rng() % (sizeof chars - 1)];
  return s;
}

/// A model of `n` type-0 entities with random frames, relations and attributes.
void random_model(gco_model* model, int32_t n, uint32_t seed) {
  // A fixed seed makes each model reproducible, so a failing seed can be rerun.
  std::mt19937 rng(seed);
  const char letters[] = "cdfistz";
  for (int32_t id = 0; id < n; ++id) {
    // Each entity is appended with type 0 and a header already allocated, as the header fields are
    // set right after.
    gco_entity* e = gco_append_entity(model, 0);
    // 0 is listed twice, giving status 0 a chance of two in six.
    const int32_t statuses[] = {0, 0, 1, -24, -23, -5};
    e->status = statuses[rng() % 6];
    e->second = static_cast<int32_t>(rng());
    e->header->value1 = static_cast<int32_t>(rng());
    e->header->letter = static_cast<char>(rng());
    // value2 is nonzero about one time in three; otherwise it stays 0, as the reader gives when no
    // value2 is in the frame.
    e->header->value2 = rng() % 3 == 0 ? static_cast<int32_t>(rng()) : 0;
    e->header->flag1 = static_cast<char>(rng());
    // 0 to 3 relations; 0 leaves the pointer null, matching what the reader returns for an empty
    // block.
    int32_t nrel = static_cast<int32_t>(rng() % 4);
    if (nrel > 0) {
      e->relations = create_relations(nrel);
      for (int32_t k = 0; k < nrel; ++k) {
        e->relations->entries[k] = {static_cast<char>(rng()), static_cast<int32_t>(rng()),
                                    static_cast<int32_t>(rng())};
      }
    }
    int32_t nattr = static_cast<int32_t>(rng() % 5);
    if (nattr == 0) continue;
    // The names, texts and maps vectors hold the strings and bytes that the arguments point to;
    // they stay alive until create_attributes has run.
    std::vector<attribute_arg> args(static_cast<std::size_t>(nattr));
    std::vector<std::vector<attribute_value_arg>> vals(static_cast<std::size_t>(nattr));
    std::vector<std::string> names(static_cast<std::size_t>(nattr));
    std::vector<std::vector<std::string>> texts(static_cast<std::size_t>(nattr));
    std::vector<std::vector<unsigned char>> maps(static_cast<std::size_t>(nattr));
    for (std::size_t k = 0; k < args.size(); ++k) {
      attribute_arg& a = args[k];
      names[k] = random_text(rng, 90);
      a.name = names[k].c_str();
      a.category = static_cast<char>(rng());
      int kind = static_cast<int>(rng() % 10);
      // Id 1 (bit map) and id 2 (fixed record) each come up one time in ten; other ids are 3 to
      // 60002.
      a.id = kind == 0 ? 1 : kind == 1 ? 2 : 3 + static_cast<int32_t>(rng() % 60000);
      a.value_type = letters[rng() % 7];
      // The counts follow the reader's rules: id 1 has two values, id 2 eight, others 0 to 3.
      a.value_count = a.id == 1 ? 2 : a.id == 2 ? 8 : static_cast<int32_t>(rng() % 4);
      vals[k].resize(static_cast<std::size_t>(a.value_count));
      texts[k].resize(vals[k].size());
      for (std::size_t j = 0; j < vals[k].size(); ++j) {
        attribute_value_arg& v = vals[k][j];
        // Every field is filled, so whichever one the value type selects carries data.
        v.c = static_cast<char>(rng());
        // A random 32-bit integer scaled by a power of two from -100 to 99 is exactly
        // representable, so the round trip can compare doubles exactly.
        v.d = std::ldexp(static_cast<double>(static_cast<int32_t>(rng())), static_cast<int>(rng() % 200) - 100);
        // rng() % 1000 gives 0 to 999; dividing by 8 gives exact multiples of 0.125 up to 124.875.
        v.f = static_cast<float>(static_cast<int32_t>(rng() % 1000)) / 8.0f;
        v.i = static_cast<int32_t>(rng());
        v.s = static_cast<int16_t>(rng());
        texts[k][j] = random_text(rng, 170);
        v.t = texts[k][j].c_str();
      }
      if (a.id == 1) {
        // The bit count is 0 to 39; the map has (i + 8) / 8 bytes, for example 1 byte for 0, 3 for
        // 16 and 5 for 39, as in the hand-built map above.
        vals[k][0].i = static_cast<int32_t>(rng() % 40);
        maps[k].resize(static_cast<std::size_t>((vals[k][0].i + 8) / 8));
        for (auto& b : maps[k]) b = static_cast<unsigned char>(rng());
        vals[k][1].map = maps[k].data();
      }
      a.value_args = vals[k].data();
    }
    // The assertion returns from random_model only, so the calling test still runs on with a
    // partial model.
    e->attributes = create_attributes(1900, nattr, args.data());
    ASSERT_NE(e->attributes, nullptr);
  }
}

struct round_trip_case {
  const char* name;
  gco_text_layout layout;
};

TEST_P(ReadGcoFile, WrittenModelsReadBackTheSame) {
  // The same random model is written under each text layout and must read back equal to the source
  // in both encodings.
  std::vector<round_trip_case> cases = {
      {"default", {}},
      {"blanks", {80, ' ', false}},
      {"narrow crlf", {40, ',', true}},
      {"width 24", {24, ' ', true}},
  };
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    owned_model source;
    random_model(source.get(), 200, seed);
    for (const round_trip_case& c : cases) {
      gco_file_options options;
      options.layout = c.layout;
      // Units differ per seed, so a stale value from a previous read would be caught.
      options.units = 0.1 * seed;
      bool ok = false;
      std::string bytes = gco_model_bytes(source.model, enc(), options, &ok);
      ASSERT_TRUE(ok) << c.name;
      owned_model back;
      ASSERT_EQ(read(bytes, back.get()), 200) << c.name;
      std::string why;
      EXPECT_TRUE(gco_models_equal(source.model, back.model, &why)) << c.name << ": " << why;
      EXPECT_EQ(g_gco_read_settings.units, 0.1 * seed);
    }
  }
}

TEST_P(ReadGcoFile, ALargeFileCrossesTheReadBufferManyTimes) {
  owned_model source;
  random_model(source.get(), 20000, 99);
  bool ok = false;
  std::string bytes = gco_model_bytes(source.model, enc(), {}, &ok);
  ASSERT_TRUE(ok);
  // 2u << 20 is 2097152 bytes; the check ensures the reader's buffer is refilled many times.
  ASSERT_GT(bytes.size(), 2u << 20);
  owned_model back;
  std::string path = dir_.file("large.gco");
  testing_support::write_file(path, bytes);
  progress_capture capture;
  // Per-entity read lines are switched off so 20000 of them are not captured.
  g_progress.readents = 0;
  ASSERT_EQ(read_gco_file(path, back.get()), 20000);
  std::string why;
  EXPECT_TRUE(gco_models_equal(source.model, back.model, &why)) << why;
}

TEST(Writer, TextStringsHoldingLineEndsCannotBeWritten) {
  gco_value_writer w(gco_encoding::text);
  // A line feed inside a text string cannot be written, so the writer marks itself failed.
  w.put_string("a\nb");
  EXPECT_FALSE(w.ok());
  gco_value_writer b(gco_encoding::binary);
  // Binary strings carry their length, so a line feed and a NUL (four bytes in all) are accepted.
  b.put_string(std::string("a\nb\0", 4));
  EXPECT_TRUE(b.ok());
}

TEST(Writer, TextLinesStayWithinTheLimit) {
  owned_model source;
  random_model(source.get(), 300, 5);
  std::string bytes = gco_model_bytes(source.model, gco_encoding::text);
  std::size_t line_start = 0;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    if (bytes[k] == '\n') {
      // The length excludes the line feed; the first line also starts with the 8-character header,
      // which is not counted. A first line ending at offset 50 has 50 - 0 - 8 = 42 data
      // characters.
      std::size_t data = k - line_start - (line_start == 0 ? 8 : 0);
      EXPECT_LE(data, 80u);
      line_start = k + 1;
    }
  }
}

}  // namespace

namespace {

TEST_P(ReadGcoFile, LongValueArraysAcrossTheReadBuffer) {
  // 30000 doubles, ints and characters in one attribute each: well over the 1 MiB
  // buffer in text, and values straddling its refills in both encodings.
  auto frames = redundant_frames(1);
  // Three attributes of 30000 values each; text numbers are written in full, so the values alone
  // pass well beyond one buffer.
  constexpr int32_t kCount = 30000;
  frames[0].attributes = [](gco_value_writer& w) {
    w.put_int(1);
    w.put_int(3);
    w.put_byte('a'); w.put_int(10); w.put_string("d"); w.put_byte('d'); w.put_int(kCount);
    // k * 0.5 - 7 is exact in a double, so equality holds after the round trip.
    for (int32_t k = 0; k < kCount; ++k) w.put_double(k * 0.5 - 7);
    w.put_byte('a'); w.put_int(11); w.put_string("i"); w.put_byte('s'); w.put_int(kCount);
    // Largest value is 29999 * 7919 - 100000 = 237462081, within int32.
    for (int32_t k = 0; k < kCount; ++k) w.put_int(k * 7919 - 100000);
    w.put_byte('a'); w.put_int(12); w.put_string("c"); w.put_byte('c'); w.put_int(kCount);
    // k % 251 stays from 0 to 250, so each value fits one byte and is compared unsigned.
    for (int32_t k = 0; k < kCount; ++k) w.put_byte(k % 251);
  };
  std::string bytes = file_of(enc(), 1, frames);
  owned_model m;
  ASSERT_EQ(read(bytes, m.get()), 1);
  const attribute* e = m->table[0].attributes->entries;
  // ASSERT stops at the first wrong value, so one break at a buffer refill does not produce
  // thousands of failures.
  for (int32_t k = 0; k < kCount; ++k) {
    ASSERT_EQ(e[0].values[k].d, k * 0.5 - 7) << k;
    ASSERT_EQ(e[1].values[k].i, k * 7919 - 100000) << k;
    ASSERT_EQ(static_cast<unsigned char>(e[2].values[k].c), k % 251) << k;
  }
}

}  // namespace

/*
 * Checks that read_steering turns the QL_SIM_ variables into a sim_steering and that pauses
 * matches a program role against QL_SIM_PAUSE. Each test first clears the variables that
 * clean_steering names, then sets one or a few with scoped_env objects whose scope bounds the
 * setting, so cases do not leak into one another. Understood words and exit codes are checked
 * field by field. Values not understood must give no steering and an error that starts with the
 * variable's name.
 */
#include "platform/sim_steering.h"

#include <gtest/gtest.h>

#include "platform/sim_exit_codes.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::scoped_env;

// Every steering variable unset for the life of the object.
struct clean_steering {
  // The one-letter members are never used by name; only their lifetime matters.
  scoped_env a{"QL_SIM_READ_RESULT", std::nullopt}, b{"QL_SIM_GCO_ENCODING", std::nullopt},
      c{"QL_SIM_READ_EXIT", std::nullopt}, d{"QL_SIM_WRITER_OUTPUT", std::nullopt},
      e{"QL_SIM_WRITER_EXIT", std::nullopt}, f{"QL_SIM_CAPTURE_DIR", std::nullopt},
      g{"QL_SIM_READ_SCRIPT_LOG", std::nullopt}, h{"QL_SIM_PAUSE", std::nullopt};
};

// With nothing set, every field checked must hold the default listed in sim_steering.h, and no
// program, lxwriter included, is made to wait.
TEST(SimSteering, UnsetVariablesGiveTheFullTranslation) {
  clean_steering clean;
  std::string error;
  const auto s = read_steering(error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->read, read_result::data);
  EXPECT_EQ(s->encoding, gco_encoding::text);
  EXPECT_EQ(s->read_exit, 0);
  EXPECT_EQ(s->read_log, read_script_log::plain);
  EXPECT_EQ(s->writer, writer_output::jt);
  EXPECT_EQ(s->writer_exit, 0);
  EXPECT_FALSE(s->capture_dir);
  EXPECT_FALSE(pauses(*s, "lxwriter"));
}

// The role is not always the short program name: the cases require "read" to match
// "3DEXR2024x_GCO" but not "GCO_3DEXR2024x", and "write" to match "GCO_3DEXR2013x". Both ends of
// the range, 0 and 600000 ms, must be accepted.
TEST(SimSteering, APauseHoldsTheNamedProgramOnly) {
  clean_steering clean;
  const struct {
    const char* value;
    const char* role;
    bool waits;
  } cases[] = {
      {"lxwriter 2500", "lxwriter", true},  {"lxwriter 2500", "lxreader", false},
      {"read 10", "3DEXR2024x_GCO", true},  {"read 10", "GCO_3DEXR2024x", false},
      {"write 0", "GCO_3DEXR2013x", true},  {"lxreader 600000", "lxreader", true},
  };
  for (const auto& c : cases) {
    // The variable lives for one pass of the loop only, so each case sees its own value alone.
    scoped_env v("QL_SIM_PAUSE", c.value);
    std::string error;
    const auto s = read_steering(error);
    ASSERT_TRUE(s) << c.value << ": " << error;
    EXPECT_EQ(pauses(*s, c.role), c.waits) << c.value << " / " << c.role;
  }
}

TEST(SimSteering, EveryNamedResultIsUnderstood) {
  clean_steering clean;
  const std::pair<const char*, read_result> results[] = {
      {"data", read_result::data},
      {"one_entity", read_result::one_entity},
      {"two_entities", read_result::two_entities},
      {"empty_marker", read_result::empty_marker},
      {"hidden_marker", read_result::hidden_marker},
      {"design_empty_marker", read_result::design_empty_marker},
      {"design_hidden_marker", read_result::design_hidden_marker},
      {"lxf_only", read_result::lxf_only},
      {"jt_gco_only", read_result::jt_gco_only},
      {"none", read_result::none}};
  for (const auto& [word, result] : results) {
    scoped_env v("QL_SIM_READ_RESULT", word);
    std::string error;
    const auto s = read_steering(error);
    ASSERT_TRUE(s) << word << ": " << error;
    EXPECT_EQ(s->read, result) << word;
  }
  // These four stay set for the rest of the test, so the later read_steering calls below also run
  // with them.
  scoped_env enc("QL_SIM_GCO_ENCODING", "binary");
  scoped_env echo("QL_SIM_READ_SCRIPT_LOG", "echo");
  scoped_env out("QL_SIM_WRITER_OUTPUT", "none");
  scoped_env code("QL_SIM_WRITER_EXIT", "255");
  std::string error;
  const auto s = read_steering(error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->encoding, gco_encoding::binary);
  EXPECT_EQ(s->read_log, read_script_log::echo);
  EXPECT_EQ(s->writer, writer_output::none);
  EXPECT_EQ(s->writer_exit, 255);
  {
    // Inside these braces the inner values stand in for the outer "none" and "echo"; after the
    // braces the outer ones are set again.
    scoped_env empty("QL_SIM_WRITER_OUTPUT", "empty");
    scoped_env cut("QL_SIM_READ_SCRIPT_LOG", "cut");
    const auto e = read_steering(error);
    ASSERT_TRUE(e) << error;
    EXPECT_EQ(e->writer, writer_output::empty);
    EXPECT_EQ(e->read_log, read_script_log::cut);
  }
  // "signal" and "crash" must be accepted by each of the four exit variables and must land only in
  // that variable's field. QL_SIM_WRITER_EXIT is still "255" from above, except while it is the
  // variable under test.
  for (const auto& [value, end] : {std::pair{"signal", exit_by_signal}, std::pair{"crash", exit_by_crash}}) {
    for (const char* name : {"QL_SIM_READ_EXIT", "QL_SIM_WRITER_EXIT", "QL_SIM_READER_EXIT", "QL_SIM_WRITE_EXIT"}) {
      scoped_env killed(name, value);
      const auto k = read_steering(error);
      ASSERT_TRUE(k) << error;
      // Each comparison gives 0 or 1. For example, with QL_SIM_READER_EXIT=crash only reader_exit
      // equals exit_by_crash, while writer_exit stays 255, so the sum is 1.
      const int killed_programs =
          (k->read_exit == end) + (k->writer_exit == end) + (k->reader_exit == end) + (k->write_exit == end);
      EXPECT_EQ(killed_programs, 1) << name << "=" << value;
    }
  }
}

// Words are case-sensitive ("Data", "JT", "Signal", "Echo" and "Crash" are refused). Exit codes
// must be whole numbers from 0 to 255. QL_SIM_PAUSE needs a known program and a whole number of
// milliseconds from 0 to 600000.
TEST(SimSteering, AValueNotUnderstoodIsRefusedWithTheVariablesName) {
  const std::pair<const char*, const char*> bad[] = {
      {"QL_SIM_READ_RESULT", "Data"}, {"QL_SIM_GCO_ENCODING", "ascii"}, {"QL_SIM_READ_EXIT", "3x"},
      {"QL_SIM_READ_EXIT", "256"},    {"QL_SIM_WRITER_EXIT", "-1"},     {"QL_SIM_WRITER_OUTPUT", "JT"},
      {"QL_SIM_READER_EXIT", "Signal"}, {"QL_SIM_READ_SCRIPT_LOG", "Echo"}, {"QL_SIM_WRITE_EXIT", "Crash"},
      {"QL_SIM_PAUSE", "lxwriter"},     {"QL_SIM_PAUSE", "writer 10"},    {"QL_SIM_PAUSE", "lxwriter 10ms"},
      {"QL_SIM_PAUSE", "lxwriter -1"},  {"QL_SIM_PAUSE", "lxwriter 600001"}, {"QL_SIM_PAUSE", "lxwriter "}};
  for (const auto& [name, value] : bad) {
    // Made inside the loop, so each bad value is tried with the other variables cleared.
    clean_steering clean;
    scoped_env v(name, value);
    std::string error;
    EXPECT_FALSE(read_steering(error)) << name << "=" << value;
    // rfind with position 0 only looks for a match at the very start, so this checks that the
    // message begins with the variable's name.
    EXPECT_EQ(error.rfind(name, 0), 0u) << error;
  }
}

}  // namespace

#include "port/surroundings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <new>
#include <string>
#include <thread>

#include "port/background_process.h"
#include "port/files.h"
#include "port/path.h"
#include "tests/support/test_support.h"

namespace {

using testing_support::read_file;
using testing_support::scratch_dir;
using testing_support::sibling_program;

constexpr bool posix = port::path_sep == '/';
constexpr int kill_signal = 9;  // SIGKILL, which only POSIX names

// What a parent that catches the stop requests prints of its child's end (ql_test_child's
// "parent" forms): "<stage> <value> <signal> <stopped>".
std::string outcome_line(int stage, int value, int signal, int stopped) {
  return std::to_string(stage) + " " + std::to_string(value) + " " + std::to_string(signal) + " " +
         std::to_string(stopped) + "\n";
}

// Waits until `path` exists, for at most half a minute.
bool appears(const std::string& path) {
  for (int i = 0; i < 300 && !port::path_exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return port::path_exists(path);
}

// A parent started without its standard streams starts its children with them: each is
// the null device, never a file that the parent opened under its number. Without the
// settled surroundings the child finds none of them.
TEST(SurroundingsTest, ChildrenFindTheStandardStreamsTheCallerClosedOnTheNullDevice) {
  const port::odd_surroundings none_given{.input_closed = true, .output_closed = true, .error_closed = true};
  const struct {
    const char* parent;
    const char* streams;
  } cases[] = {{"settled_parent", "1 1 1\n"}, {"parent", "0 0 0\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parent);
    scratch_dir dir;
    const std::string child = sibling_program("ql_test_child");
    port::background_process parent({child, c.parent, child, "streams", dir.file("streams.txt")},
                                    dir.file("parent.txt"), none_given);
    ASSERT_TRUE(parent.started());
    EXPECT_EQ(parent.wait(), 0);
    EXPECT_EQ(read_file(dir.file("streams.txt")), c.streams);
  }
}

// The signals a caller may have left ignored or blocked: the parent still sees its child's
// end, still takes a stop, and a console whose reader quit fails its writes without ending
// the parent. A stop the caller set to be ignored stays ignored.
TEST(SurroundingsTest, InheritedSignalsChangeNothingButAnIgnoredStop) {
  if (!posix) GTEST_SKIP() << "Windows programs inherit no signal dispositions";
  const struct {
    const char* name;
    port::odd_surroundings odd;
    bool stop;            ///< the parent is asked to stop while its child runs
    int exit_code;        ///< of the parent
    std::string printed;  ///< the parent's line about its child; empty: none to read
    port::stop_request request = port::stop_request::terminate;  ///< how it is asked to stop
  } cases[] = {
      {"child end ignored", {.child_end_ignored = true}, false, 0, outcome_line(0, 0, 0, 0)},
      {"stops blocked", {.stops_blocked = true}, true, 0, outcome_line(0, 128 + kill_signal, kill_signal, SIGTERM)},
      {"stops blocked, Ctrl+C", {.stops_blocked = true}, true, 0, outcome_line(0, 128 + kill_signal, kill_signal, SIGINT),
       port::stop_request::interrupt},
      {"stops ignored", {.stops_ignored = true}, true, 0, outcome_line(0, 0, 0, 0)},
      {"output reader gone", {.output_reader_gone = true}, false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_dir dir;
    const std::string late = dir.file("late.txt");
    const std::string child = sibling_program("ql_test_child");
    port::background_process parent({child, "settled_parent", child, "late", late, "1500"}, dir.file("parent.txt"),
                                    c.odd);
    ASSERT_TRUE(parent.started());
    ASSERT_TRUE(appears(late + ".started"));
    if (c.stop) parent.stop(c.request);
    EXPECT_EQ(parent.wait(), c.exit_code);
    if (!c.printed.empty()) {
      EXPECT_EQ(read_file(dir.file("parent.txt")), c.printed);
    }
  }
}

// A stop ends the child outright, as a kill does: a child that ignores the stop requests
// cannot make its parent wait for it.
TEST(SurroundingsTest, AChildThatIgnoresAStopIsEndedAtOnce) {
  if (!posix) GTEST_SKIP() << "a Windows program is not asked to stop by a signal";
  scratch_dir dir;
  const std::string child = sibling_program("ql_test_child");
  const std::string deaf = dir.file("deaf");
  port::background_process parent({child, "settled_parent", child, "deaf", deaf}, dir.file("parent.txt"));
  ASSERT_TRUE(parent.started());
  ASSERT_TRUE(appears(deaf + ".started"));
  const auto asked = std::chrono::steady_clock::now();
  parent.stop();
  EXPECT_EQ(parent.wait(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(20));
  EXPECT_EQ(read_file(dir.file("parent.txt")), outcome_line(0, 128 + kill_signal, kill_signal, SIGTERM));
}

TEST(RunMainSequenceTest, AnAllocationThatFailsEndsTheRunWithALineAndItsCode) {
  ::testing::internal::CaptureStderr();
  const int code = port::run_main_sequence([]() -> int { throw std::bad_alloc(); });
  EXPECT_EQ(code, port::out_of_memory_exit_code);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Not enough memory - program terminating\n");
  EXPECT_EQ(port::run_main_sequence([] { return 7; }), 7);
}

// When not even the exception of the failed allocation can be made, the C++ runtime ends
// the program through std::terminate, without an exception: that end is one for want of
// memory too.
TEST(RunMainSequenceTest, AFailedAllocationWithoutAnExceptionEndsAlike) {
  const testing_support::run_result r = testing_support::run_program({sibling_program("ql_test_child"), "no_memory"});
  EXPECT_EQ(r.exit_code, port::out_of_memory_exit_code);
  EXPECT_EQ(r.console, "Error: Not enough memory - program terminating\n");
}

}  // namespace

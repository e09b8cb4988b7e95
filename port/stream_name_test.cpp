/*
 * Checks both stream-name functions against one table, choosing the POSIX or the Windows column by
 * the path separator; each row tells whether the name is a stream on each platform and, on POSIX,
 * which descriptor it names.
 */
#include "port/stream_name.h"

#include <gtest/gtest.h>

#include "port/path.h"

namespace {

TEST(StreamNameTest, OnlyTheProcesssOwnStreamsAreStreams) {
  const bool posix = port::path_sep == '/';
  const struct {
    const char* name;
    bool posix_stream;
    bool windows_stream;
    int descriptor;  ///< on POSIX; -1 for none
  } rows[] = {
      {"/dev/stdin", true, false, 0},      {"/dev/stdout", true, false, 1},      {"/dev/stderr", true, false, 2},
      {"/dev/fd/7", true, false, 7},       {"/proc/self/fd/12", true, false, 12}, {"/dev/fd/", false, false, -1},
      {"/dev/fd/1x", false, false, -1},    {"/dev/null", false, false, -1},      {"/proc/1/fd/1", false, false, -1},
      {"/dev/stdout2", false, false, -1},  {"CON", false, true, -1},             {"con", false, true, -1},
      {"CONOUT$", false, true, -1},        {"conin$", false, true, -1},          {"CONSOLE", false, false, -1},
      {"out.jt", false, false, -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(port::is_stream_name(r.name), posix ? r.posix_stream : r.windows_stream);
    const std::optional<int> fd = port::stream_descriptor(r.name);
    // On Windows stream_descriptor gives nothing for any name, so -1 is expected there, whatever
    // the row's descriptor.
    EXPECT_EQ(fd.value_or(-1), posix ? r.descriptor : -1);
  }
}

}  // namespace

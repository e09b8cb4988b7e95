#pragma once
// Helpers of the GCO tests: the progress-file lines a read wrote, literal fixtures and
// model building.
#include <cstdio>
#include <string>
#include <vector>

#include "gco/gco_alloc.h"
#include "gco/gco_model.h"
#include "gco/gco_reader.h"
#include "gco/read_gco_file.h"
#include "gco/writer/gco_writer.h"
#include "runtime/progress.h"
#include "tests/support/test_support.h"

namespace gco_test {

/// Routes the progress channels to a scratch file while alive (text form, default
/// switches) and gives back what they wrote.
class progress_capture {
 public:
  progress_capture() : saved_(g_progress) {
    progress_defaults();
    g_progress.progress_xml = 0;
    g_progress.classify = 0;
    path_ = dir_.file("progress.log");
    g_progress.stream = std::fopen(path_.c_str(), "wb");
  }
  ~progress_capture() {
    if (g_progress.stream != nullptr) std::fclose(g_progress.stream);
    g_progress = saved_;
  }
  progress_capture(const progress_capture&) = delete;
  progress_capture& operator=(const progress_capture&) = delete;

  /// Everything written so far.
  std::string text() const {
    std::fflush(g_progress.stream);
    return testing_support::read_file(path_).value_or("");
  }
  std::vector<std::string> lines() const { return testing_support::lines_of(text()); }

 private:
  progress_state saved_;
  testing_support::scratch_dir dir_;
  std::string path_;
};

/// A model freed when it goes away.
struct owned_model {
  gco_model model;
  owned_model() = default;
  owned_model(const owned_model&) = delete;
  owned_model& operator=(const owned_model&) = delete;
  ~owned_model() { free_gco_model(&model); }
  gco_model* operator->() { return &model; }
  gco_model* get() { return &model; }
};

/// An open reader over literal bytes (the memory source).
struct literal_reader {
  std::string bytes;
  gco_reader reader;
  int32_t open_status;
  explicit literal_reader(std::string b) : bytes(std::move(b)) {
    open_status = open_gco_memory(bytes.data(), bytes.size(), "literal", &reader);
  }
  gco_reader* operator->() { return &reader; }
  gco_reader* get() { return &reader; }
};

/// Big-endian bytes of an int32, for hand-made binary fixtures.
inline std::string be32(uint32_t v) {
  std::string s(4, '\0');
  s[0] = static_cast<char>(v >> 24);
  s[1] = static_cast<char>(v >> 16);
  s[2] = static_cast<char>(v >> 8);
  s[3] = static_cast<char>(v);
  return s;
}

/// The bytes that `read` asked of the GCO allocator, freed or not.
template <class Read>
std::size_t bytes_asked_by(Read read) {
  g_gco_bytes_asked = 0;
  read();
  return g_gco_bytes_asked;
}

/// The most a read of `file_bytes` bytes may ask of the allocator: a multiple of the file's
/// size and an allowance for the reader's own state. Legitimate files stay far below it;
/// a read that sizes memory by a count its file cannot back goes beyond it.
inline std::size_t backed_bytes(std::size_t file_bytes) { return 64 * file_bytes + 16 * 1024; }

inline const char* encoding_name(gco_encoding e) {
  return e == gco_encoding::text ? "text" : "binary";
}

}  // namespace gco_test

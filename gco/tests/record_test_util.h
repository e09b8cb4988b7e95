#pragma once
// Helpers of the record tests: reading one payload from literal bytes of either encoding,
// the GCO_ERR report texts and standard-output capture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gco/gco_alloc.h"
#include "gco/record_support.h"
#include "gco/writer/record_writers.h"
#include "gco_test_util.h"

namespace gco_test {

using payload_writer_fn = std::function<void(gco_value_writer&)>;

/// What one payload read gave: the reader's status, its record and its progress lines.
template <class T>
struct payload_result {
  int32_t status = 0;
  T* record = nullptr;
  std::vector<std::string> lines;
};

/// Writes a payload with `put` in encoding `e` and reads it with `read` (a payload reader
/// such as get_point); the record belongs to the caller.
template <class T>
payload_result<T> read_payload(gco_encoding e, const payload_writer_fn& put,
                               int32_t (*read)(gco_reader*, T**)) {
  gco_value_writer w(e);
  put(w);
  literal_reader r(w.finish());
  EXPECT_EQ(r.open_status, 0);
  progress_capture capture;
  payload_result<T> out;
  out.status = read(r.get(), &out.record);
  out.lines = capture.lines();
  return out;
}

/// The text of one library error report.
inline std::string gco_err(int code, const std::string& routine) {
  return "\n%GCO_ERR% " + std::to_string(code) + " in Function [" + routine + "]\n [" +
         gco_error_text(code) + "]\n";
}

/// What `f` printed on standard output.
template <class F>
std::string stdout_of(F&& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

/// Writes values in order (ints and doubles chosen by the caller's lambdas).
inline void put_ints(gco_value_writer& w, std::initializer_list<int32_t> values) {
  for (int32_t v : values) w.put_int(v);
}
inline void put_doubles(gco_value_writer& w, std::initializer_list<double> values) {
  for (double v : values) w.put_double(v);
}

/// The parameter name of an encoding-parameterised suite.
inline std::string encoding_param_name(const testing::TestParamInfo<gco_encoding>& info) {
  return encoding_name(info.param);
}

}  // namespace gco_test

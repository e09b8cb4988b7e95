// libFuzzer target over read_gco_file's reading steps, both encodings.
//
// The input is a whole GCO file. An input that starts with neither magic has one put in
// front of it (its first byte chooses which), so that no mutation is wasted on the magic.
// Every successful read is also written back with the writer in both encodings and read
// again: the model, records included, must come back the same (a check of the text
// layout rules and of the record payloads on both sides). The streaming read of the same
// input must give the model read's result, units and first-entity attribute list.
//
// Every read is also weighed: the bytes asked of the allocator during one read (model or
// streaming read, the polygon pass included, everything freed or not) may not exceed
// `kAllocationMultiple` times the size of the bytes read plus `kAllocationAllowance`. No
// legitimate file comes near that bound; a file that the reader fills with memory its bytes
// do not back does. Set GCO_FUZZ_ALLOCATION_REPORT to print the weight of every read.
#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gco/attributes.h"
#include "gco/gco_model.h"
#include "gco/polys_to_tris.h"
#include "gco/read_gco_file.h"
#include "gco/writer/gco_writer.h"
#include "runtime/progress.h"

namespace {

/// The bound on the bytes one read may ask of the allocator: a multiple of the size read
/// and a fixed allowance for the reader's own state.
constexpr std::size_t kAllocationMultiple = 64;
constexpr std::size_t kAllocationAllowance = 16 * 1024;

// The sanitizer runtime reports every allocation to these hooks; they add up its size while
// a read is weighed. The target is single-threaded.
bool g_weighing = false;
std::size_t g_allocated = 0;

void count_allocation(const volatile void*, std::size_t size) {
  if (g_weighing) g_allocated += size;
}
void count_release(const volatile void*) {}

const bool g_report = std::getenv("GCO_FUZZ_ALLOCATION_REPORT") != nullptr;

/// Runs `read` (one read of `length` bytes) and aborts when it asked the allocator for more
/// than the bound allows.
template <class Read>
int32_t weighed(const char* what, std::size_t length, Read read) {
  g_allocated = 0;
  g_weighing = true;
  const int32_t n = read();
  g_weighing = false;
  const std::size_t allocated = g_allocated;
  const double ratio = length > 0 ? static_cast<double>(allocated) / static_cast<double>(length) : 0.0;
  if (g_report) {
    std::fprintf(stderr, "allocation: %s %zu bytes for %zu bytes read (%.2f x), result %d\n", what,
                 allocated, length, ratio, n);
  }
  if (allocated > kAllocationMultiple * length + kAllocationAllowance) {
    std::fprintf(stderr,
                 "%s allocated %zu bytes for %zu bytes read (%.1f x; the bound is %zu x + %zu)\n",
                 what, allocated, length, ratio, kAllocationMultiple, kAllocationAllowance);
    std::abort();
  }
  return n;
}

void check_round_trip(const gco_model& model, gco_encoding encoding) {
  bool ok = false;
  std::string bytes = gco_model_bytes(model, encoding, {}, &ok);
  if (!ok) return;  // text cannot carry every string a binary file can
  gco_model again;
  // The written model is compared as read: without a second polygon pass (a second
  // conversion attribute left on a converted fsol would convert it again).
  g_gco_read_settings.polys_to_tris = 0;
  int32_t n = weighed("round trip read", bytes.size(), [&] {
    return read_gco_memory(bytes.data(), bytes.size(), "round trip", &again);
  });
  g_gco_read_settings.polys_to_tris = 1;
  std::string why;
  if (n != model.count || !gco_models_equal(model, again, &why)) {
    std::fprintf(stderr, "round trip (%s) failed: %d entities read of %d; %s\n",
                 encoding == gco_encoding::text ? "text" : "binary", n, model.count, why.c_str());
    std::abort();
  }
  free_gco_model(&again);
}

/// The first-entity attribute lists of the two reads hold the same entries.
bool same_first_attributes(const attributes* a, const attributes* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->count != b->count) return false;
  for (int32_t k = 0; k < a->count; ++k) {
    const attribute& x = a->entries[k];
    const attribute& y = b->entries[k];
    if (x.id != y.id || x.value_type != y.value_type || x.value_count != y.value_count ||
        std::strcmp(x.name, y.name) != 0) {
      return false;
    }
  }
  return true;
}

/// The streaming read agrees with the model read (`n`, `units`, `model` after it).
void check_streaming(const void* bytes, std::size_t length, const gco_model& model, int32_t n,
                     double units) {
  gco_first_entity first;
  reset_polys_to_tris_flags_for_tests();
  g_gco_read_settings.units = 1.0;
  int32_t streamed = weighed("streaming read", length,
                             [&] { return stream_gco_memory(bytes, length, "fuzz input", &first); });
  const attributes* expected = model.count > 0 ? model.table[0].attributes : nullptr;
  const bool same_units = std::memcmp(&units, &g_gco_read_settings.units, sizeof units) == 0;
  if (streamed != n || !same_units || !same_first_attributes(expected, first.attributes)) {
    std::fprintf(stderr, "streaming read differs: %d entities (model read %d)\n", streamed, n);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    g_progress.stream = nullptr;  // the channels write nothing
    g_progress.readents = 0;
    g_progress.progress_bar = 0;
    g_progress.screenprint = 0;  // the polygon pass's console line, once per input
    __sanitizer_install_malloc_and_free_hooks(count_allocation, count_release);
    return true;
  }();
  (void)quiet;
  std::string owned;
  const void* bytes = data;
  std::size_t length = size;
  if (size < 8 || (std::memcmp(data, "QLX GCO ", 8) != 0 && std::memcmp(data, "qlx gco ", 8) != 0)) {
    owned = (size > 0 && (data[0] & 1)) ? "QLX GCO " : "qlx gco ";
    if (size > 1) owned.append(reinterpret_cast<const char*>(data) + 1, size - 1);
    bytes = owned.data();
    length = owned.size();
  }
  gco_model model;
  reset_polys_to_tris_flags_for_tests();
  g_gco_read_settings.units = 1.0;
  int32_t n = weighed("model read", length, [&] { return read_gco_memory(bytes, length, "fuzz input", &model); });
  if (n != -1 && n != model.count) std::abort();
  check_streaming(bytes, length, model, n, g_gco_read_settings.units);
  if (n >= 0) {
    check_round_trip(model, gco_encoding::binary);
    check_round_trip(model, gco_encoding::text);
  }
  free_gco_model(&model);
  return 0;
}

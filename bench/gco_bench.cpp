// GCO reader benchmark: read throughput of generated GCO files of both encodings beside
// two baselines measured in the same run, and the peak memory of a read.
//
//   gco_bench [--gco_sizes=1,16,200] [--gco_faces=100000,1000000]
//             [--gco_stream_sizes=200,1000] [--gco_dir=DIR] [--gco_keep] [benchmark flags]
//
// For each shape ("small": many small entities with attributes; "large": few entities
// with large attribute lists), encoding and size (MB) it measures:
//   raw     reading the file's bytes into memory (one allocation, one fread);
//   decode  decoding every value of the file with the primitive reads, building nothing;
//   stream  the judgement's streaming read (stream_gco_file), polygon pass included;
//   model   read_gco_file building the model (freeing it is not timed).
// At the end it prints the ratios stream/raw, stream/decode, model/raw and model/decode
// and, for the largest size, the first reads in child processes with their peak memory
// (Linux: VmHWM).
//
// Geometry files (bench/geometry_files.h), sized in faces by --gco_faces=100000,1000000:
// "facets" (marked facet solids of triangles, quads and polygons), "brep" (B-rep faces
// with pcurves), "features" (one psol per 10 faces, every primitive kind in turn) and
// "annotations" (the annotation records, as many entities as faces), both encodings.
// Beside raw, stream and model it measures
//   read    read_gco_file without the polygon-to-triangle pass;
//   tris    the pass alone over a model read without it;
// and prints stream/raw, model/raw and tris/read, then the first reads of each largest
// file in fresh processes.
//
// --gco_stream_sizes adds small binary files of those sizes (MB) read only by the
// streaming read in a fresh process, to show that its peak memory does not grow with the
// file (the model read of a 1 GB file would need several GB).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/geometry_files.h"
#include "gco/attributes.h"
#include "gco/gco_alloc.h"
#include "gco/gco_reader.h"
#include "gco/polys_to_tris.h"
#include "gco/read_gco_file.h"
#include "gco/relations.h"
#include "gco/writer/gco_writer.h"
#include "port/files.h"
#include "port/process.h"
#include "port/system.h"
#include "runtime/progress.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------
// Generated files

enum class shape { small, large };

const char* shape_name(shape s) { return s == shape::small ? "small" : "large"; }
const char* encoding_name(gco_encoding e) { return e == gco_encoding::text ? "text" : "binary"; }

/// Writes the frame and attributes of entity `id` of the given shape.
void put_entity(gco_value_writer& w, shape s, int32_t id) {
  w.put_marker(id);
  w.put_int(id % 7 == 3 ? -24 : 0);
  w.put_int(id);
  w.put_int(1);                       // header version
  w.put_byte(0);                      // type 0: no payload
  w.put_int(id * 3);
  w.put_byte('m');
  w.put_byte('y');
  w.put_byte('y');
  w.put_byte('n');
  w.put_int(1);                       // relations
  if (s == shape::small && id % 4 == 0) {
    w.put_int(1);
    w.put_byte(2);
    w.put_int(id - 1);
    w.put_int(id + 1);
  } else {
    w.put_int(0);
  }
  w.put_int(1);                       // attributes
  if (s == shape::small) {
    w.put_int(3);
    w.put_byte('k'); w.put_int(30313); w.put_string("LEG"); w.put_byte('i'); w.put_int(1);
    w.put_int(id % 62);
    w.put_byte('a'); w.put_int(50001); w.put_string("PART_NAME"); w.put_byte('t'); w.put_int(1);
    w.put_string("part_" + std::to_string(id));
    w.put_byte('a'); w.put_int(50002); w.put_string("MASS"); w.put_byte('d'); w.put_int(2);
    w.put_double(id * 0.25 + 1.0 / 3.0);
    w.put_double(-1.5e-3 * id);
  } else {
    w.put_int(4);
    w.put_byte('a'); w.put_int(60001); w.put_string("POINTS"); w.put_byte('d'); w.put_int(8000);
    for (int k = 0; k < 8000; ++k) w.put_double(k * 0.001 + id);
    w.put_byte('a'); w.put_int(60002); w.put_string("INDEX"); w.put_byte('i'); w.put_int(8000);
    for (int k = 0; k < 8000; ++k) w.put_int(k * 37 + id);
    w.put_byte('a'); w.put_int(60003); w.put_string("FLAGS"); w.put_byte('c'); w.put_int(4000);
    for (int k = 0; k < 4000; ++k) w.put_byte(k & 0x7F);
    w.put_byte('a'); w.put_int(60004); w.put_string("LABELS"); w.put_byte('t'); w.put_int(1000);
    for (int k = 0; k < 1000; ++k) w.put_string("lbl" + std::to_string(k));
  }
}

/// Writes a file of about `megabytes` MB; false when it could not be written.
bool generate(const std::string& path, shape s, gco_encoding e, double megabytes) {
  // The size of one entity, from a sample.
  gco_value_writer sample(e);
  const int32_t trial = s == shape::small ? 1000 : 4;
  for (int32_t id = 0; id < trial; ++id) put_entity(sample, s, id);
  double per_entity = static_cast<double>(sample.finish().size()) / trial;
  int32_t count = static_cast<int32_t>(megabytes * 1e6 / per_entity);
  if (count < 1) count = 1;
  port::unique_file f(port::open_file(path, "wb"));
  if (!f) return false;
  gco_value_writer w(e);
  w.put_int(1);
  w.put_int(count);
  w.put_double(1.0);
  for (int32_t id = 0; id < count; ++id) {
    put_entity(w, s, id);
    if (id % 256 == 255) {
      std::string part = w.take_finished();
      if (std::fwrite(part.data(), 1, part.size(), f.get()) != part.size()) return false;
    }
  }
  std::string rest = w.finish();
  return std::fwrite(rest.data(), 1, rest.size(), f.get()) == rest.size();
}

struct bench_file {
  shape s;
  gco_encoding e;
  double megabytes;
  std::string path;
  std::uint64_t bytes = 0;
  int32_t entities = 0;
};

/// A geometry file: its shape, encoding and face count.
struct geometry_file {
  geometry_shape s;
  gco_encoding e;
  int64_t faces;
  std::string path;
  std::uint64_t bytes = 0;
  int32_t entities = 0;
};

std::string geometry_key(const geometry_file& f) {
  std::ostringstream k;
  k << geometry_shape_name(f.s) << "/" << encoding_name(f.e) << "/" << f.faces << "f";
  return k.str();
}

std::string key_of(shape s, gco_encoding e, double mb) {
  std::ostringstream k;
  k << shape_name(s) << "/" << encoding_name(e) << "/" << mb << "MB";
  return k.str();
}

// ---------------------------------------------------------------------------------------
// The three measurements

/// Reads the file's bytes into memory: into `area` when given (its pages already in use:
/// the warm runs), else into a new allocation (the first read of a fresh process).
std::uint64_t read_raw(const std::string& path, std::vector<char>* area = nullptr) {
  port::unique_file f(port::open_file(path, "rb"));
  std::uint64_t size = fs::file_size(path);
  std::vector<char> fresh;
  std::vector<char>& bytes = area != nullptr ? *area : fresh;
  if (bytes.size() < size) bytes.resize(static_cast<std::size_t>(size));
  std::size_t got = std::fread(bytes.data(), 1, static_cast<std::size_t>(size), f.get());
  benchmark::DoNotOptimize(bytes.data());
  return got;
}

/// Decodes every value of the file with the primitive reads and builds nothing.
std::uint64_t decode_only(const std::string& path) {
  gco_reader r;
  if (open_gco_file(path.c_str(), &r) != 0) return 0;
  std::uint64_t sum = 0;
  int32_t v = 0, count = 0;
  double d = 0;
  char scratch[96];
  static std::vector<std::int64_t> values;
  auto i32 = [&]() { gco_read_int(&r, &v); sum += static_cast<uint32_t>(v); return v; };
  auto byte = [&]() { gco_read_byte(&r, &v); sum += static_cast<uint32_t>(v); return v; };
  i32();
  count = i32();
  gco_read_double(&r, &d);
  for (int32_t id = 0; id < count; ++id) {
    gco_read_marker(&r, &v);
    i32(); i32();
    int32_t version = i32();
    byte(); i32(); byte();
    if (version == 2) i32();
    byte(); byte(); byte();
    i32();
    int32_t n = i32();
    for (int32_t k = 0; k < n; ++k) { byte(); i32(); i32(); }
    i32();
    n = i32();
    for (int32_t k = 0; k < n; ++k) {
      byte();
      int32_t attr_id = i32();
      gco_read_string_into(&r, scratch, sizeof scratch);
      int32_t letter = byte();
      int32_t m = i32();
      if (attr_id == 1 || attr_id == 2) break;  // not generated
      // The values, with the same bulk reads as the model's reader, into a scratch array.
      if (m > 0 && values.size() < static_cast<std::size_t>(m)) values.resize(static_cast<std::size_t>(m));
      switch (letter) {
        case 'c': gco_read_byte_chars(&r, values.data(), static_cast<std::size_t>(m), 8); break;
        case 'd': case 'f': gco_read_doubles(&r, values.data(), static_cast<std::size_t>(m), 8); break;
        case 'i': case 's': gco_read_ints(&r, values.data(), static_cast<std::size_t>(m), 8); break;
        case 't':
          for (int32_t j = 0; j < m; ++j) {
            gco_read_string_into(&r, scratch, sizeof scratch);
            sum += static_cast<unsigned char>(scratch[0]);
          }
          break;
      }
      if (m > 0) sum += static_cast<std::uint64_t>(values[0]);
    }
  }
  close_gco_file(&r);
  benchmark::DoNotOptimize(sum);
  return sum;
}

void quiet_channels() {
  g_progress.stream = nullptr;
  g_progress.readents = 0;
  g_progress.progress_bar = 0;
  g_progress.screenprint = 0;  // the polygon pass's console line
  g_gco_read_settings.polys_to_tris = 1;
}

void bench_raw(benchmark::State& state, const bench_file* f) {
  static std::vector<char> area;
  read_raw(f->path, &area);  // warm-up: the area's pages in use
  for (auto _ : state) benchmark::DoNotOptimize(read_raw(f->path, &area));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f->bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * f->entities);
}

void bench_decode(benchmark::State& state, const bench_file* f) {
  decode_only(f->path);  // warm-up
  for (auto _ : state) benchmark::DoNotOptimize(decode_only(f->path));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f->bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * f->entities);
}

/// Streaming reads of `path`, which holds `entities` entities (after a warm-up read).
void stream_runs(benchmark::State& state, const std::string& path, int32_t entities) {
  quiet_channels();
  {
    gco_first_entity warm_up;
    stream_gco_file(path, &warm_up);
  }
  for (auto _ : state) {
    gco_first_entity first;
    if (stream_gco_file(path, &first) != entities) state.SkipWithError("stream_gco_file failed");
  }
}

void bench_stream(benchmark::State& state, const bench_file* f) {
  stream_runs(state, f->path, f->entities);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f->bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * f->entities);
}

void bench_model(benchmark::State& state, const bench_file* f) {
  quiet_channels();
  {
    gco_model warm_up;  // the heap's pages in use
    read_gco_file(f->path, &warm_up);
    free_gco_model(&warm_up);
  }
  for (auto _ : state) {
    gco_model model;
    int32_t n = read_gco_file(f->path, &model);
    state.PauseTiming();
    if (n != f->entities) state.SkipWithError("read_gco_file failed");
    free_gco_model(&model);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f->bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * f->entities);
}

/// The raw read of a geometry file.
void bench_geometry_raw(benchmark::State& state, const geometry_file* f) {
  static std::vector<char> area;
  read_raw(f->path, &area);
  for (auto _ : state) benchmark::DoNotOptimize(read_raw(f->path, &area));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f->bytes));
}

/// The streaming read of a geometry file, polygon pass included.
void bench_geometry_stream(benchmark::State& state, const geometry_file* f) {
  stream_runs(state, f->path, f->entities);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f->bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * f->faces);
}

/// read_gco_file with (`pass` true) or without the polygon-to-triangle pass.
void bench_geometry_read(benchmark::State& state, const geometry_file* f, bool pass) {
  quiet_channels();
  g_gco_read_settings.polys_to_tris = pass ? 1 : 0;
  {
    gco_model warm_up;
    read_gco_file(f->path, &warm_up);
    free_gco_model(&warm_up);
  }
  for (auto _ : state) {
    gco_model model;
    int32_t n = read_gco_file(f->path, &model);
    state.PauseTiming();
    if (n != f->entities) state.SkipWithError("read_gco_file failed");
    free_gco_model(&model);
    state.ResumeTiming();
  }
  g_gco_read_settings.polys_to_tris = 1;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f->bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * f->faces);
}

/// The polygon-to-triangle pass alone, over a model read without it.
void bench_geometry_tris(benchmark::State& state, const geometry_file* f) {
  quiet_channels();
  for (auto _ : state) {
    state.PauseTiming();
    gco_model model;
    g_gco_read_settings.polys_to_tris = 0;
    if (read_gco_file(f->path, &model) != f->entities) state.SkipWithError("read_gco_file failed");
    g_gco_read_settings.polys_to_tris = 1;
    state.ResumeTiming();
    convert_polygons_to_tris(model.table, model.count);
    state.PauseTiming();
    free_gco_model(&model);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * f->faces);
}

// ---------------------------------------------------------------------------------------
// Memory (child process)

/// A "Vm...:" value of /proc/self/status in kB; -1 where there is none (not Linux).
long proc_status_kb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
  }
  return -1;
}

/// Bytes the model's records ask for (table, headers, relations, attributes, values).
std::uint64_t model_bytes(const gco_model& m) {
  std::uint64_t total = sizeof(gco_entity) * static_cast<std::uint64_t>(m.capacity);
  for (int32_t i = 0; i < m.count; ++i) {
    const gco_entity& s = m.table[i];
    if (s.header != nullptr) total += sizeof(entity_header);
    if (s.relations != nullptr) total += sizeof(relations) + sizeof(relation) * static_cast<std::uint64_t>(s.relations->count);
    if (s.attributes == nullptr) continue;
    total += sizeof(attributes) + sizeof(attribute) * static_cast<std::uint64_t>(s.attributes->count);
    for (int32_t k = 0; k < s.attributes->count; ++k) {
      const attribute& e = s.attributes->entries[k];
      if (e.values == nullptr) continue;
      total += sizeof(attribute_value) * static_cast<std::uint64_t>(e.value_count);
      if (e.value_type == 't' && e.id != 1 && e.id != 2) {
        for (int32_t j = 0; j < e.value_count; ++j) total += std::strlen(e.values[j].t) + 1;
      }
    }
  }
  return total;
}

/// A first read in a fresh process: the raw read ("raw"), the model read ("model") or the
/// streaming read ("stream") with its memory; one line of results into `out`.
int memory_child(const std::string& path, const std::string& out, const std::string& mode) {
  quiet_channels();
  if (mode == "raw") {
    auto start = std::chrono::steady_clock::now();
    std::uint64_t got = read_raw(path);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::ofstream o(out);
    o << got << " " << ms << "\n";
    return 0;
  }
  {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";  // resets VmHWM to the present RSS (Linux)
  }
  long before = proc_status_kb("VmRSS:");
  if (mode == "stream") {
    auto start = std::chrono::steady_clock::now();
    gco_first_entity first;
    int32_t n = stream_gco_file(path, &first);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    long peak = proc_status_kb("VmHWM:");
    std::ofstream o(out);
    o << n << " " << before << " " << peak << " " << ms << "\n";
    return n < 0 ? 1 : 0;
  }
  gco_model model;
  auto start = std::chrono::steady_clock::now();
  int32_t n = read_gco_file(path, &model);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  long peak = proc_status_kb("VmHWM:");
  long after = proc_status_kb("VmRSS:");
  std::uint64_t asked = model_bytes(model);
  free_gco_model(&model);
  std::ofstream o(out);
  o << n << " " << before << " " << peak << " " << after << " " << asked << " " << ms << "\n";
  return n < 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// The closing table

/// Collects the real time of every run beside the console output.
class collecting_reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        std::string name = run.benchmark_name();
        name = name.substr(0, name.find("/real_time"));
        seconds[name] = run.GetAdjustedRealTime() /
                                        benchmark::GetTimeUnitMultiplier(run.time_unit);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

/// A command-line word quoted by the Windows rules (which run_command_line splits by).
std::string quote_argument(const std::string& word) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

/// `a` / `b` with `digits` decimals, or "-" when either was not measured.
std::string fixed(double a, double b, int digits) {
  if (a <= 0 || b <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", digits, a / b);
  return text;
}

std::vector<double> parse_sizes(const std::string& text) {
  std::vector<double> sizes;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (!item.empty()) sizes.push_back(std::stod(item));
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<double> sizes = {1, 16, 200};
  std::vector<double> face_counts = {100000, 1000000};
  std::vector<double> stream_sizes;
  std::string dir = (fs::temp_directory_path() / ("gco_bench_" + std::to_string(port::process_id()))).string();
  bool keep = false;
  std::string memory_file, memory_out, memory_mode = "model";
  std::vector<char*> rest = {argv[0]};
  for (int k = 1; k < argc; ++k) {
    std::string a = argv[k];
    if (a.rfind("--gco_sizes=", 0) == 0) sizes = parse_sizes(a.substr(12));
    else if (a.rfind("--gco_faces=", 0) == 0) face_counts = parse_sizes(a.substr(12));
    else if (a.rfind("--gco_stream_sizes=", 0) == 0) stream_sizes = parse_sizes(a.substr(19));
    else if (a.rfind("--gco_dir=", 0) == 0) dir = a.substr(10);
    else if (a == "--gco_keep") keep = true;
    else if (a.rfind("--gco_memory=", 0) == 0) memory_file = a.substr(13);
    else if (a.rfind("--gco_memory_out=", 0) == 0) memory_out = a.substr(17);
    else if (a.rfind("--gco_memory_mode=", 0) == 0) memory_mode = a.substr(18);
    else rest.push_back(argv[k]);
  }
  if (!memory_file.empty()) return memory_child(memory_file, memory_out, memory_mode);
#if defined(__GLIBC__)
  // Warm runs: the heap keeps its pages between iterations (no mmap, no trimming), so
  // that every measurement sees memory already in use, as the raw read's reused area.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 64 << 20);
#endif

  int rest_argc = static_cast<int>(rest.size());
  benchmark::Initialize(&rest_argc, rest.data());
  fs::create_directories(dir);

  std::vector<bench_file> files;
  for (shape s : {shape::small, shape::large}) {
    for (gco_encoding e : {gco_encoding::binary, gco_encoding::text}) {
      for (double mb : sizes) {
        std::string name = key_of(s, e, mb);
        for (char& c : name) {
          if (c == '/') c = '_';
        }
        bench_file f{s, e, mb, (fs::path(dir) / (name + ".gco")).string()};
        if (!fs::exists(f.path) && !generate(f.path, s, e, mb)) {
          std::fprintf(stderr, "cannot write %s\n", f.path.c_str());
          return 1;
        }
        f.bytes = fs::file_size(f.path);
        gco_model model;
        quiet_channels();
        f.entities = read_gco_file(f.path, &model);
        free_gco_model(&model);
        if (f.entities < 0) {
          std::fprintf(stderr, "cannot read %s\n", f.path.c_str());
          return 1;
        }
        files.push_back(f);
      }
    }
  }
  std::vector<geometry_file> geometry;
  for (geometry_shape s : {geometry_shape::facets, geometry_shape::brep, geometry_shape::features,
                           geometry_shape::annotations}) {
    for (gco_encoding e : {gco_encoding::binary, gco_encoding::text}) {
      for (double count : face_counts) {
        geometry_file f{s, e, static_cast<int64_t>(count), ""};
        std::string name = geometry_key(f);
        for (char& c : name) {
          if (c == '/') c = '_';
        }
        f.path = (fs::path(dir) / (name + ".gco")).string();
        if (!fs::exists(f.path) && !generate_geometry(f.path, s, e, f.faces)) {
          std::fprintf(stderr, "cannot write %s\n", f.path.c_str());
          return 1;
        }
        f.bytes = fs::file_size(f.path);
        f.entities = geometry_entity_count(s, f.faces);
        geometry.push_back(f);
      }
    }
  }
  for (const geometry_file& f : geometry) {
    std::string key = geometry_key(f);
    benchmark::RegisterBenchmark(("raw/" + key).c_str(), bench_geometry_raw, &f)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("stream/" + key).c_str(), bench_geometry_stream, &f)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("model/" + key).c_str(), bench_geometry_read, &f, true)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (f.s == geometry_shape::facets) {
      benchmark::RegisterBenchmark(("read/" + key).c_str(), bench_geometry_read, &f, false)->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark(("tris/" + key).c_str(), bench_geometry_tris, &f)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
  }
  for (const bench_file& f : files) {
    std::string key = key_of(f.s, f.e, f.megabytes);
    benchmark::RegisterBenchmark(("raw/" + key).c_str(), bench_raw, &f)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("decode/" + key).c_str(), bench_decode, &f)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("stream/" + key).c_str(), bench_stream, &f)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("model/" + key).c_str(), bench_model, &f)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  collecting_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nWarm runs (memory already in use), same run: time of the streaming and the\n"
              "model read over time of the baselines\n");
  std::printf("%-20s %9s %9s %9s %9s %10s %10s %9s %9s %11s\n", "file", "raw MB/s", "dec MB/s",
              "strm MB/s", "mdl MB/s", "stream/raw", "stream/dec", "model/raw", "model/dec",
              "entities/s");
  for (const bench_file& f : files) {
    std::string key = key_of(f.s, f.e, f.megabytes);
    auto t = [&](const char* what) {
      auto it = reporter.seconds.find(std::string(what) + "/" + key);
      return it == reporter.seconds.end() ? 0.0 : it->second;
    };
    double raw = t("raw"), dec = t("decode"), stream = t("stream"), model = t("model");
    if (raw <= 0) continue;
    double mb = static_cast<double>(f.bytes) / 1e6;
    std::printf("%-20s %9s %9s %9s %9s %10s %10s %9s %9s %11s\n", key.c_str(), fixed(mb, raw, 0).c_str(),
                fixed(mb, dec, 0).c_str(), fixed(mb, stream, 0).c_str(), fixed(mb, model, 0).c_str(),
                fixed(stream, raw, 2).c_str(), fixed(stream, dec, 2).c_str(), fixed(model, raw, 2).c_str(),
                fixed(model, dec, 2).c_str(), fixed(f.entities, model, 0).c_str());
  }

  std::printf("\nGeometry files, warm runs: stream and model with the polygon pass, read without\n");
  std::printf("%-24s %9s %9s %9s %10s %9s %8s %8s %9s %11s\n", "file", "raw MB/s", "strm MB/s",
              "mdl MB/s", "stream/raw", "model/raw", "read ms", "tris ms", "tris/read", "faces/s");
  for (const geometry_file& f : geometry) {
    std::string key = geometry_key(f);
    auto t = [&](const char* what) {
      auto it = reporter.seconds.find(std::string(what) + "/" + key);
      return it == reporter.seconds.end() ? 0.0 : it->second;
    };
    double raw = t("raw"), stream = t("stream"), model = t("model"), read = t("read"), tris = t("tris");
    if (raw <= 0) continue;
    double mb = static_cast<double>(f.bytes) / 1e6;
    std::printf("%-24s %9s %9s %9s %10s %9s %8s %8s %9s %11s\n", key.c_str(), fixed(mb, raw, 0).c_str(),
                fixed(mb, stream, 0).c_str(), fixed(mb, model, 0).c_str(), fixed(stream, raw, 2).c_str(),
                fixed(model, raw, 2).c_str(), fixed(read * 1e3, 1, 1).c_str(), fixed(tris * 1e3, 1, 1).c_str(),
                fixed(tris, read, 2).c_str(), fixed(static_cast<double>(f.faces), model, 0).c_str());
  }

  // First reads in fresh processes (cold memory) of each largest file: the raw read, the
  // streaming read and the model read, each with its peak memory.
  double largest = 0;
  for (double mb : sizes) largest = std::max(largest, mb);
  std::printf("\nFirst read in a fresh process (cold memory, the file in the page cache; kB from\n"
              "/proc/self/status; peak: VmHWM less the RSS before the read, the process's whole\n"
              "VmHWM in brackets)\n");
  std::printf("%-24s %7s %9s %10s %19s %9s %9s %9s %9s %9s %10s\n", "file", "raw ms", "stream ms",
              "stream/raw", "stream peak kB", "model ms", "model/raw", "model kB", "peak kB",
              "asked kB", "peak/model");
  // One row: the raw read, the streaming read and (`with_model`) the model read of `path`,
  // each in a fresh process.
  auto cold_row = [&](const std::string& path, const std::string& key, bool frames_only, bool with_model) {
    std::string out = (fs::path(dir) / "child.txt").string();
    auto child = [&](const char* mode) {
      std::string command = quote_argument(port::executable_path()) + " --gco_memory=" +
                            quote_argument(path) + " --gco_memory_out=" + quote_argument(out) +
                            " --gco_memory_mode=" + mode;
      return port::run_command_line(command).value == 0;
    };
    double raw_ms = 0, stream_ms = 0, ms = 0;
    unsigned long long got = 0, asked = 0;
    long n = -1, before = -1, peak = -1, after = -1, stream_before = -1, stream_peak = -1;
    // The file's pages in the cache first, so that no child pays the disk for the others.
    read_raw(path);
    bool ok = child("raw");
    if (ok) {
      std::ifstream in(out);
      ok = static_cast<bool>(in >> got >> raw_ms);
    }
    ok = ok && child("stream");
    if (ok) {
      std::ifstream in(out);
      ok = static_cast<bool>(in >> n >> stream_before >> stream_peak >> stream_ms);
    }
    if (ok && with_model) {
      ok = child("model");
      std::ifstream in(out);
      ok = ok && static_cast<bool>(in >> n >> before >> peak >> after >> asked >> ms);
    }
    if (!ok) {
      std::printf("%-24s %9s\n", key.c_str(), "not measured");
      return;
    }
    std::string stream_kb = std::to_string(stream_peak - stream_before) + " (" + std::to_string(stream_peak) + ")";
    std::printf("%-24s %7.0f %9.0f %10.2f %19s", key.c_str(), raw_ms, stream_ms,
                raw_ms > 0 ? stream_ms / raw_ms : 0.0, stream_kb.c_str());
    if (!with_model) {
      std::printf(" %9s %9s %9s %9s %9s %10s\n", "-", "-", "-", "-", "-", "-");
      return;
    }
    long model_kb = after - before;
    // The asked bytes count the entity frames only: not shown for the geometry files.
    std::string asked_kb = frames_only ? std::to_string(asked / 1024) : "-";
    std::printf(" %9.0f %9.2f %9ld %9ld %9s %10.2f\n", ms, raw_ms > 0 ? ms / raw_ms : 0.0, model_kb,
                peak - before, asked_kb.c_str(),
                model_kb > 0 && peak >= 0 ? static_cast<double>(peak - before) / model_kb : 0.0);
  };
  for (const bench_file& f : files) {
    if (f.megabytes == largest) cold_row(f.path, key_of(f.s, f.e, f.megabytes), true, true);
  }
  double most_faces = 0;
  for (double count : face_counts) most_faces = std::max(most_faces, count);
  for (const geometry_file& f : geometry) {
    if (f.faces == static_cast<int64_t>(most_faces)) cold_row(f.path, geometry_key(f), false, true);
  }
  // Small binary files of the stream sizes: the streaming read only.
  for (double mb : stream_sizes) {
    std::string path = (fs::path(dir) / ("stream_small_binary_" + std::to_string(static_cast<long>(mb)) + "MB.gco")).string();
    if (!fs::exists(path) && !generate(path, shape::small, gco_encoding::binary, mb)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      continue;
    }
    cold_row(path, key_of(shape::small, gco_encoding::binary, mb), true, false);
  }
  if (!keep) {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  benchmark::Shutdown();
  return 0;
}

// What a run reads back, against `cat` of the same bytes in the same run:
//   judgement  the judgement of an earlier XML progress file (`resume_xml_progress`), a
//              finished document of ordinary lines;
//   hand-over  the hand-over after a child appended its lines and its closing tag to
//              that file (`drop_child_closing_tags`), once with plain lines and once with
//              a line holding a control character, which the hand-over rewrites;
//   long line  plmimport's copy of a batch log whose error section holds one line with
//              a secret in every megabyte (`scan_write_log`), into an XML progress file,
//              with the copy's peak memory (VmHWM less the RSS before the copy, Linux).
// Each is timed as the best of three, as is `cat`, and the ratios are printed. Not a
// test: run it by hand, as the GCO benchmark.
//
//   build/bench/bin/read_back_bench [folder] [earlier file MB] [line MB]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "plmimport/write_log_scan.h"
#include "port/env.h"
#include "port/files.h"
#include "runtime/progress.h"
#include "runtime/progress_resume.h"

namespace {

constexpr int repeats = 3;
constexpr const char* secret = "s3cr3t-ticket";

long proc_status_kb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
  return -1;
}

// The best time in ms of `repeats` calls of `run`, each after `prepare`.
double best_ms(const std::function<void()>& prepare, const std::function<void()>& run) {
  double best = 1e300;
  for (int i = 0; i < repeats; ++i) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// `cat` of `path` into `target`, /dev/null unless given; a target file is removed before
// each run, as a copy into a new file would find it.
double cat_ms(const std::string& path, const std::string& target = "/dev/null") {
  const std::string cat = "cat '" + path + "' > '" + target + "'";
  return best_ms(
      [&target] {
        if (target != "/dev/null") std::filesystem::remove(target);
      },
      [&cat] {
        if (std::system(cat.c_str()) != 0) std::exit(1);
      });
}

void append(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// A progress document of about `mb` MB, of the lines the programs write, without its
// closing tag.
void write_earlier_file(const std::string& path, int mb) {
  std::string block =
      "<ql_header>\n<ql_head> QL plmexport 6.4.1 (build 2201) </ql_head>\n<ql_head> Started at 2024/03/01 10:12:44 "
      "</ql_head>\n</ql_header>\n<ql_options>\n<ql_opt Name=\"progress_file\"  Description=\"Progress file name\">"
      "/data/runs/day/progress.log</ql_opt>\n<ql_opt Name=\"output_file\"  Description=\"Output file\">"
      "/data/runs/day/out/assembly_0001.jt</ql_opt>\n</ql_options>\n<ql_read_leg Name=\"3DEXPERIENCE\" Version=\"\">\n";
  for (int i = 0; i < 20; ++i)
    block += "<ql_info> Reading part prd-" + std::to_string(100000 + i) +
             " of assembly asm-0001 (representation 3DShape, 1 of 1) </ql_info>\n";
  block += "</ql_read_leg>\n<ql_warn> Warning - attribute MASS of prd-100007 has no unit - kept as given </ql_warn>\n"
           "<ql_foot Output_type=\"JT\" Version=\"1\" Name=\"/data/runs/day/out/assembly_0001.jt\" Status=\"0\"/>\n";
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" ?>\n<ql_progress>\n";
  for (std::size_t written = 0; written < static_cast<std::size_t>(mb) << 20; written += block.size()) out << block;
}

// The log: the section markers around one line of `mb` megabytes, a secret in every
// megabyte, placed so that it straddles the reader's pieces.
void write_log(const std::string& path, int mb) {
  std::ofstream out(path, std::ios::binary);
  out << "#ERR_LOG_FILE_START\n<E> ";
  std::string block(1 << 20, 'x');
  std::memcpy(block.data() + 250, secret, std::strlen(secret));
  for (int i = 0; i < mb; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
  out << "\n#ERR_LOG_FILE_END\n";
}

void judgement_and_hand_over(const std::filesystem::path& dir, int mb) {
  const std::string path = (dir / "progress.log").string();
  write_earlier_file(path, mb);
  const double cat = cat_ms(path);
  const double judged = best_ms([&path] { append(path, "</ql_progress>\n"); },
                                [&path] {
                                  const resumed_progress r =
                                      resume_xml_progress(path, [](const std::string&) { return true; });
                                  if (!r.ready || r.begin_anew) std::exit(1);  // judged no document
                                });
  std::printf("judgement of a %d MB file: %.0f ms, cat %.1f ms (judgement/cat %.1f)\n", mb, judged, cat, judged / cat);

  progress_defaults();
  g_progress.path = path;
  g_progress.progress_xml = 1;
  std::string child;
  for (int i = 0; i < 50; ++i) child += "<ql_info> lxwriter: wrote node " + std::to_string(i) + " of 50 </ql_info>\n";
  for (const bool plain : {true, false}) {
    std::uint64_t handed = 0;
    const double handed_back = best_ms(
        [&] {
          handed = port::regular_file_size(path).value_or(0);
          append(path, child + (plain ? "" : "<ql_info> a bell \x07 rang </ql_info>\n") + "</ql_progress>\n");
        },
        [&] {
          if (drop_child_closing_tags(handed) != closing_tags_result::rewritten) std::exit(1);
        });
    std::printf("hand-over after a child (%s lines) on a %d MB file: %.2f ms, cat %.1f ms (hand-over/cat %.3f)\n",
                plain ? "plain" : "rewritten", mb, handed_back, cat, handed_back / cat);
  }
}

void long_line(const std::filesystem::path& dir, int mb) {
  const std::string log = (dir / "batch.log").string();
  const std::string output_data = (dir / "output_data").string();
  const std::string path = (dir / "line_progress.log").string();
  write_log(log, mb);
  const double cat = cat_ms(log);
  // The copy writes its bytes: `cat` into a file of the same folder is what writing them costs.
  const double cat_to_file = cat_ms(log, (dir / "cat_copy").string());
  long before = 0, peak = 0;
  const double copied = best_ms(
      [&] {
        std::ofstream(output_data) << log << "\n";
        port::set_env("QL_V6_OUTPUT_DATA", output_data);
        progress_defaults();
        g_progress.path = path;
        g_progress.progress_xml = 1;
        std::filesystem::remove(path);  // a new file, as `cat`'s
        if (open_progress_file() != 0) std::exit(1);
        { std::ofstream clear("/proc/self/clear_refs"); clear << "5"; }  // VmHWM from the present RSS
        before = proc_status_kb("VmRSS:");
      },
      [&] {
        scan_write_log({secret});
        peak = std::max(peak, proc_status_kb("VmHWM:") - before);
        close_progress_stream();
      });
  std::printf(
      "copy of a line of %d MB, secrets hidden: %.0f ms, cat %.1f ms (copy/cat %.1f), cat into a file %.1f ms "
      "(copy/cat into a file %.1f); peak %ld kB over %ld kB\n",
      mb, copied, cat, copied / cat, cat_to_file, copied / cat_to_file, peak, before);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "ql_read_back_bench";
  const int earlier_mb = argc > 2 ? std::atoi(argv[2]) : 200;
  const int line_mb = argc > 3 ? std::atoi(argv[3]) : 50;
  std::filesystem::create_directories(dir);
  judgement_and_hand_over(dir, earlier_mb);
  long_line(dir, line_mb);
  std::filesystem::remove_all(dir);
  return 0;
}

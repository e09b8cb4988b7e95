// Writes the seed corpus of gco_fuzz (gco/writer/seed_files.h). Usage: gco_fuzz_seeds DIR.
#include <cstdio>
#include <filesystem>
#include <string>

#include "gco/writer/gco_writer.h"
#include "gco/writer/seed_files.h"

// Writes each seed file into DIR, creating it first. A creation error is not reported itself and
// shows only as failed writes. Exits 2 on wrong usage, 1 when nothing was written, 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gco_fuzz_seeds DIR\n");
    return 2;
  }
  std::filesystem::path dir(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int written = 0;
  for (const gco_named_file& f : gco_seed_files()) {
    if (write_bytes_file((dir / f.name).string(), f.bytes)) ++written;
  }
  std::printf("%d seed files written to %s\n", written, argv[1]);
  return written > 0 ? 0 : 1;
}

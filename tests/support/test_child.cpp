// A small program that the process tests start: it exits with the code given as its
// first argument ("signal": it ends by SIGTERM; "crash": as a crashed program; "wait": it
// waits a minute for the test to end it) and, when QL_TEST_CHILD_OUT is set, writes its
// remaining arguments to that file, one per line.
//
// Two more forms play a parent and its child:
//   late <file> <ms>     writes "<file>.started", waits <ms> milliseconds, then writes
//                        <file>: a child that would outlive a killed parent leaves it
//   parent <words...>    catches the stop requests as the programs do, runs <words> as a
//                        command line and prints how it ended: "<stage> <value> <signal>
//                        <stopped>" (stage 0 exited, 4 stopped before the start)
//   stopped_parent <words...>  the same, asked to stop (SIGTERM) before it starts them
//   settled_parent <words...>  the same, its surroundings first made sane as the programs
//                        make theirs (port::settle_surroundings)
//   streams <file>       writes to <file> "<in> <out> <err>": 1 for each standard stream
//                        that can be used (read to its end, written), 0 for one that cannot
//   deaf <file>          ignores the stop requests (SIGTERM, SIGINT), writes "<file>.started"
//                        and waits a minute
//   no_memory            ends as the C++ runtime ends a program that cannot even make the
//                        exception of a failed allocation (std::terminate without an
//                        exception), inside port::run_main_sequence as the programs run
//   read_words <words...> writes to QL_TEST_CHILD_OUT each word as the programs read them
//                        (port::command_words), then the value of QL_TEST_CHILD_VALUE as
//                        port::get_env reads it (nothing when unset), a line each:
//                        "<text>|<1 when it holds a lost letter, else 0>"
//   console_line <file> <text>  writes <text> to standard output as the programs write a
//                        console line (port::write_console), then "<text> 7" formatted
//                        (port::console_printf), and writes to <file> what its console
//                        shows on its first two rows (run it in a console of its own)
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "port/console.h"
#include "port/crash_end.h"
#include "port/env.h"
#include "port/lost_letters.h"
#include "port/process.h"
#include "port/surroundings.h"
#include "port/test_console.h"

namespace {

void write_text(const std::string& path, const char* text) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fputs(text, f);
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "late" && argc == 4) {
    write_text(std::string(argv[2]) + ".started", "started\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[3])));
    write_text(argv[2], "late\n");
    return 0;
  }
  if (mode == "read_words") {
    port::command_words words(argc, argv);
    std::vector<std::string> read(words.argv() + 2, words.argv() + words.argc());
    if (const std::optional<std::string> value = port::get_env("QL_TEST_CHILD_VALUE")) read.push_back(*value);
    if (std::FILE* f = std::fopen(std::getenv("QL_TEST_CHILD_OUT"), "wb")) {
      for (const std::string& text : read) std::fprintf(f, "%s|%d\n", text.c_str(), port::holds_lost_letter(text));
      std::fclose(f);
    }
    return 0;
  }
  if (mode == "streams" && argc == 3) {
    while (std::fgetc(stdin) != EOF) {
    }
    const bool input = !std::ferror(stdin);
    const bool output = std::fputs("out\n", stdout) >= 0 && std::fflush(stdout) == 0;
    const bool error = std::fputs("err\n", stderr) >= 0 && std::fflush(stderr) == 0;
    if (std::FILE* f = std::fopen(argv[2], "wb")) {
      std::fprintf(f, "%d %d %d\n", input, output, error);
      std::fclose(f);
    }
    return 0;
  }
  if (mode == "deaf" && argc == 3) {
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGINT, SIG_IGN);
    write_text(std::string(argv[2]) + ".started", "started\n");
    std::this_thread::sleep_for(std::chrono::minutes(1));
    return 0;
  }
  if (mode == "no_memory") return port::run_main_sequence([]() -> int { std::terminate(); });
  if (mode == "console_line" && argc == 4) {
    port::write_console(stdout, std::string(argv[3]) + "\n");
    port::console_printf(stdout, "%s %d\n", argv[3], 7);
    std::fflush(stdout);
    if (const std::optional<std::string> shown = port::console_screen_text(2)) write_text(argv[2], shown->c_str());
    return 0;
  }
  if (mode == "parent" || mode == "stopped_parent" || mode == "settled_parent") {
    if (mode == "settled_parent") port::settle_surroundings(port::stop_requests::caught);
    else port::catch_stop_requests();
    if (mode == "stopped_parent") std::raise(SIGTERM);
    std::string line;
    for (int i = 2; i < argc; ++i) line += (line.empty() ? "" : " ") + port::quote_command_word(argv[i]);
    const port::process_outcome out = port::run_command_line(line);
    std::printf("%d %d %d %d\n", static_cast<int>(out.what), out.value, out.signal, out.stopped);
    return 0;
  }
  const char* out = std::getenv("QL_TEST_CHILD_OUT");
  if (out) {
    if (std::FILE* f = std::fopen(out, "wb")) {
      for (int i = 2; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
      std::fclose(f);
    }
  }
  if (mode == "signal") std::raise(SIGTERM);
  if (mode == "wait") std::this_thread::sleep_for(std::chrono::minutes(1));
  if (mode == "crash") port::end_as_crashed();
  return argc > 1 ? std::atoi(argv[1]) : 0;
}

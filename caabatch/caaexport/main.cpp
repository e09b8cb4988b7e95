/*
 * The program entry point settles the process surroundings, runs caaexport_main on the command
 * words and returns its exit code.
 */
#include "caabatch/caaexport/caaexport_main.h"
#include "port/lost_letters.h"
#include "port/surroundings.h"

int main(int argc, char** argv) {
  port::settle_surroundings(port::stop_requests::end_program);
  return port::run_main_sequence([&] {
    port::command_words words(argc, argv);
    return caaexport_main(words.argc(), words.argv());
  });
}

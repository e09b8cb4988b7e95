#include "plmimport/import_main.h"
#include "port/lost_letters.h"
#include "port/surroundings.h"

int main(int argc, char** argv) {
  // A stop of the program (a scheduler's time limit, an operator) ends the child it runs.
  port::settle_surroundings(port::stop_requests::caught);
  return port::run_main_sequence([&] {
    port::command_words words(argc, argv);
    return import_main(words.argc(), words.argv());
  });
}

#include "plmexport/export_main.h"
#include "port/lost_letters.h"
#include "port/process.h"
#include "port/surroundings.h"

int main(int argc, char** argv) {
  port::settle_surroundings();
  // A stop of the program (a scheduler's time limit, an operator) ends the child it runs.
  port::catch_stop_requests();
  port::command_words words(argc, argv);
  return export_main(words.argc(), words.argv());
}

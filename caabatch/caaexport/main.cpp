#include "caabatch/caaexport/caaexport_main.h"
#include "port/lost_letters.h"

int main(int argc, char** argv) {
  port::command_words words(argc, argv);
  return caaexport_main(words.argc(), words.argv());
}

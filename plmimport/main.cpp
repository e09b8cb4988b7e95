#include "plmimport/import_main.h"
#include "port/process.h"

int main(int argc, char** argv) {
  // A stop of the program (a scheduler's time limit, an operator) ends the child it runs.
  port::catch_stop_requests();
  return import_main(argc, argv);
}

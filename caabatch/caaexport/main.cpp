#include "caabatch/caaexport/caaexport_main.h"

int main(int argc, char** argv) { return caaexport_main(argc, argv); }

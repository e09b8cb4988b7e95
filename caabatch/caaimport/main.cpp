/*
 * Program entry point: passes the arguments and environment unchanged to caaimport_main and
 * returns its result.
 */
#include "caabatch/caaimport/caaimport_main.h"

int main(int argc, char** argv, char** envp) { return caaimport_main(argc, argv, envp); }

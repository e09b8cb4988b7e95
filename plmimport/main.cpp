#include "plmimport/import_main.h"

int main(int argc, char** argv) { return import_main(argc, argv); }

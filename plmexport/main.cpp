#include "plmexport/export_main.h"

int main(int argc, char** argv) { return export_main(argc, argv); }

#include "port/test_console.h"

namespace port {

unique_file open_test_console() { return nullptr; }

}  // namespace port

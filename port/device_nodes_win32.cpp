// No Windows form: device nodes and pipes cannot be placed in a folder there (the
// reserved names such as NUL stand for the devices in every folder instead).
#include "port/device_nodes.h"

namespace port {

bool make_device_node(const std::string&, test_device) { return false; }

bool make_pipe(const std::string&) { return false; }

}  // namespace port

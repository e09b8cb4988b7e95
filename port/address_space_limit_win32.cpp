// No Windows form: there a memory limit (a job object) holds a whole process, which the
// test would first have to start as a child of its own. The cases that need a limit are
// skipped on Windows.
#include "port/address_space_limit.h"

namespace port {

limited_run run_with_address_space_limit(std::uint64_t, const std::function<int()>&) { return {}; }

}  // namespace port

/*
 * Makes test device nodes by copying the device numbers of the system's own node, and FIFOs with
 * mkfifo.
 */
#include "port/device_nodes.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace port {

bool make_device_node(const std::string& path, test_device device) {
  // The device numbers of the system's own node.
  const char* model = device == test_device::null_device ? "/dev/null" : "/dev/full";
  struct stat st;
  // Callers other than root fail before mknod, which only the superuser may use here.
  if (::geteuid() != 0 || ::stat(model, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  return ::mknod(path.c_str(), S_IFCHR | 0666, st.st_rdev) == 0;
}

bool make_pipe(const std::string& path) { return ::mkfifo(path.c_str(), 0666) == 0; }

}  // namespace port

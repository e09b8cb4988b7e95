/*
 * Returns one shared empty set, so on POSIX every byte is a character of its own.
 */
#include "port/lead_bytes.h"

namespace port {

const lead_bytes& narrow_lead_bytes() {
  static const lead_bytes none;
  return none;
}

}  // namespace port

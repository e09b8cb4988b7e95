#include "port/lead_bytes.h"

#include <windows.h>

namespace port {

namespace {

// The lead-byte ranges that the system gives for the ANSI code page.
lead_bytes ansi_lead_bytes() {
  CPINFO info{};
  if (!GetCPInfo(CP_ACP, &info)) return {};
  lead_bytes lead;
  for (std::size_t i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2)
    lead.add({info.LeadByte[i], info.LeadByte[i + 1]});
  return lead;
}

}  // namespace

const lead_bytes& narrow_lead_bytes() {
  static const lead_bytes ansi = ansi_lead_bytes();
  return ansi;
}

}  // namespace port

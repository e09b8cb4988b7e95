#include "plmexport/export_print_options.h"

#include <cstdio>

#include "runtime/banner.h"
#include "runtime/progress.h"

void export_print_options(const std::string& /*mask_file*/) {
  if (!g_progress.progress_xml) {
    print_system_info();
    msg_text(channel::option, "\n");
    msg_text(channel::option, "+-----------------------------------------------------------------------+\n");
    msg_text(channel::option, "|     Print of Selected and Default Options                             |\n");
    msg_text(channel::option, "+-----------------------------------------------------------------------+\n");
    msg_text(channel::option, "| Option        | Value              | Description                      |\n");
    msg_text(channel::option, "+---------------+--------------------+----------------------------------+\n");
    msg_text(channel::option, "+---------------+--------------------+----------------------------------+\n\n");
    return;
  }
  if (!g_progress.options) return;
  g_progress.xml_section = xml_section_options;
  if (g_progress.stream)
    std::fputs("<ql_options Description=\"Print of Selected and Default Options\">\n", g_progress.stream);
  print_system_info();
  if (g_progress.stream) std::fputs("</ql_options>\n", g_progress.stream);
  g_progress.xml_section = xml_section_none;
}

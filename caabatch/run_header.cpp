/*
 * Writes the run header. The title joins source, target and version, and the box is as wide as the
 * longer of the owner line and that title. In the box form each line goes through put_log_message
 * at level 0. In the XML form the box is printed to stdout, and when a log exists a ql_header
 * block goes to it through PutUnicodeMessage. Both forms then add the runtime level line, the
 * start time and a blank line, and flush stdout.
 */
#include "caabatch/run_header.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "caabatch/log_error.h"
#include "caabatch/run_clock.h"
#include "platform/caa/CATSysServices.h"
#include "runtime/banner.h"

namespace {

// At most this many characters of the installation's level text are used.
constexpr std::size_t ga_level_chars = 31;

const char* text_or_empty(const char* text) { return text ? text : ""; }

}  // namespace

void log_catia_level(CATIExchangeLogError** log) {
  // A null level reads as empty and takes the warning branch. Longer text is cut, so a
  // 40-character level gives 31 characters.
  const std::string level = std::string(text_or_empty(CATGetGALevel(0))).substr(0, ga_level_chars);
  const int fix_pack = CATGetHFXLevel(0);
  const int service_pack = CATGetSPKLevel(0);
  if (!level.empty()) {
    std::string line = "  CATIA Runtime Version is " + level + " ";
    // Each pack is shown only when above zero, SP before FP. With SP 0 and FP 3 the line ends "R27
    // FP3 ".
    if (service_pack > 0) line += "SP" + std::to_string(service_pack) + " ";
    if (fix_pack > 0) line += "FP" + std::to_string(fix_pack) + " ";
    put_log_message(log, 0, "%s", line.c_str());
  } else {
    put_log_message(log, 2, "  Problem encountered getting CATIA GA level");
  }
  std::fflush(stdout);
}

void write_run_header(CATIExchangeLogError** log, const char* source, const char* target, const char* version,
                      int xml_header, const char* source_path, const char* target_path,
                      const char* progress_path) {
  source = text_or_empty(source);
  target = text_or_empty(target);
  version = text_or_empty(version);
  const std::string title = std::string(source) + " - " + target + " Travolex Version " + version;
  const std::string owner = banner_owner_line;
  // Worked width: with a 40-character owner and a 36-character title, w is 40 and there are 44
  // stars. owner_fill is 2 and title_fill is 6. "%*c" right-aligns the closing star in that field,
  // so fill-1 spaces precede it and every box line is w+6 wide.
  const std::size_t w = std::max(owner.size(), title.size());
  const std::string stars(w + 4, '*');
  const int owner_fill = static_cast<int>(w - owner.size() + 2);
  const int title_fill = static_cast<int>(w - title.size() + 2);
  // Calling run_clock_start here keeps the start in run_clock, where run_start_seconds can read it
  // later.
  const std::string start = run_time_text(run_clock_start());

  if (xml_header == 0) {
    put_log_message(log, 0, "%s", "");
    put_log_message(log, 0, "  %s", stars.c_str());
    put_log_message(log, 0, "  * %s%*c", owner.c_str(), owner_fill, '*');
    put_log_message(log, 0, "  * %s%*c", title.c_str(), title_fill, '*');
    put_log_message(log, 0, "  %s", stars.c_str());
  } else {
    std::printf("\n");
    std::printf("  %s\n", stars.c_str());
    std::printf("  * %s%*c\n", owner.c_str(), owner_fill, '*');
    std::printf("  * %s%*c\n", title.c_str(), title_fill, '*');
    std::printf("  %s\n\n", stars.c_str());
    // With no log only the console box appears, and the ql_header block is skipped.
    if (log && *log) {
      const std::string head_row = "<ql_head>   Input  </ql_head>\n";
      const std::string texts[] = {
          "<ql_header Translator=\"" + std::string(source) + " - " + target + " Tess-ary Travolex Version " +
              version + "\" Time=\"" + start + "\">\n",
          head_row,
          "<ql_head>     " + std::string(source) + " File   : " + text_or_empty(source_path) + " </ql_head>\n",
          "<ql_head>     " + std::string(target) + " File   : " + text_or_empty(target_path) + " </ql_head>\n",
          "<ql_head>     Progress File : " + std::string(text_or_empty(progress_path)) + " </ql_head>\n",
          head_row,
          "</ql_header>\n",
      };
      for (const std::string& text : texts) (*log)->PutUnicodeMessage(text, 4, 2);
    }
  }
  // The runtime line and start time are written in both forms, after the box or block.
  log_catia_level(log);
  put_log_message(log, 0, "  Start Time %s", start.c_str());
  put_log_message(log, 0, " ");
  std::fflush(stdout);
}

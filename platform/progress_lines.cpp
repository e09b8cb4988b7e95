#include "platform/progress_lines.h"

#include <cstdio>

#include "port/files.h"
#include "runtime/progress.h"

void progress_lines::add(const char* prefix, const char* kind, const std::string& text) {
  if (xml_) text_ += std::string("<ql_") + kind + "> " + xml_attribute_text(text) + " </ql_" + kind + ">\n";
  else text_ += prefix + text + "\n";
}

std::string progress_lines::finish() const {
  if (!xml_) return text_;
  if (inline_close_ && !text_.empty()) return text_.substr(0, text_.size() - 1) + "</ql_progress>\n";
  return text_ + "</ql_progress>\n";
}

bool progress_lines::append_to(const std::string& path) const {
  port::unique_file out(port::open_file(path, "a"));
  return out && std::fputs(finish().c_str(), out.get()) >= 0;
}

/*
 * Gathers progress lines in text_ as text or XML elements. finish adds the XML closing tag, and
 * hand_back appends the result to the progress file and then keeps it, removes it, or replaces it
 * with a folder.
 */
#include "platform/progress_lines.h"

#include "platform/text_file.h"
#include "port/files.h"
#include "runtime/progress.h"

void progress_lines::add(const char* prefix, const char* kind, const std::string& text) {
  // Text is escaped through xml_attribute_text only in XML form; text form keeps it as given.
  if (xml_) text_ += std::string("<ql_") + kind + "> " + xml_attribute_text(text) + " </ql_" + kind + ">\n";
  else text_ += prefix + text + "\n";
}

std::string progress_lines::finish() const {
  if (!xml_) return text_;
  // The last newline is dropped, so "...</ql_info>\n" ends as "...</ql_info></ql_progress>\n".
  // With no lines, the tag stands alone.
  if (inline_close_ && !text_.empty()) return text_.substr(0, text_.size() - 1) + "</ql_progress>\n";
  return text_ + "</ql_progress>\n";
}

bool progress_lines::append_to(const std::string& path) const {
  return append_text_file(path, finish());
}

bool progress_lines::hand_back(const std::string& path, progress_after after) const {
  if (!append_to(path)) return false;
  switch (after) {
    case progress_after::kept: return true;
    case progress_after::removed: return port::remove_file(path);
    // The file is removed after the append, then a folder is made under its name; either step
    // failing gives false.
    case progress_after::folder: return port::remove_file(path) && port::make_directory(path);
  }
  // Only a progress_after outside the listed values reaches here.
  return false;
}

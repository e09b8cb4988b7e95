/*
 * Search and removal for the 1-based text list; neither one throws on an index outside 1 to
 * Size().
 */
#include "platform/caa/CATUnicodeString.h"

int CATListValCATUnicodeString::Locate(const CATUnicodeString& item, int from) const {
  // A start below 1 is raised to 1, so Locate(x, -5) searches the whole list.
  for (int i = from < 1 ? 1 : from; i <= Size(); ++i)
    if (items_[static_cast<std::size_t>(i - 1)] == item) return i;
  return 0;
}

void CATListValCATUnicodeString::RemovePosition(int index) {
  if (index < 1 || index > Size()) return;
  items_.erase(items_.begin() + (index - 1));
}

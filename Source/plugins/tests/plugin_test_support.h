// What the plug-in tests share: rectangles compared field by field and printed as their four
// sides, and the dynamic-layer menu's item of a registered identifier.
#pragma once

#include <cstring>
#include <ostream>

#include "plugins/plugin_host.h"
#include "ShortRect.h"

inline bool operator==(const ShortRect& a, const ShortRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

inline std::ostream& operator<<(std::ostream& out, const ShortRect& r) {
  return out << "(" << r.top << ", " << r.left << ", " << r.bottom << ", " << r.right << ")";
}

namespace plugintest {

// The item number (from 1) of the floater whose identifier starts with the text; 0 when none.
inline int16_t floater_menu_item(const char* identifier) {
  const size_t n = std::strlen(identifier);
  int16_t i = 1;
  for (PluginEntry* e = plugin_list().first; e; e = e->next, ++i)
    if (e->identifier[0] >= n && std::memcmp(e->identifier + 1, identifier, n) == 0) return i;
  return 0;
}

}  // namespace plugintest

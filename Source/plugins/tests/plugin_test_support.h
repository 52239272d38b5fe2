// What the plug-in tests share: rectangles compared field by field and printed as their four
// sides, the dynamic-layer menu's item of a registered identifier, and the answer to a change
// under a layer whose pixels depend only on the pixel below.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "document/layers/dynamic_layers.h"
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

// A change partly over the layer (whose top left is 0, 0 and which is width wide) is answered
// with its part within the layer, one outside it with an empty rectangle.
inline void expect_changed_part_answered(PluginEntry* entry, cruiser_plugin* layer, int16_t width) {
  ShortRect answer{1, 1, 1, 1};
  const ShortRect partly{-5, 20, 4, 50};
  PluginFloaterUpdateRectMessage m;
  m.layer = layer;
  m.changed = &partly;
  m.answer = &answer;
  EXPECT_EQ(send_plugin_selector(entry, kFloaterUpdateRectSelector, &m), 0);
  EXPECT_EQ(answer, (ShortRect{0, 20, 4, width}));
  const ShortRect outside{20, 0, 30, 10};
  m.changed = &outside;
  EXPECT_EQ(send_plugin_selector(entry, kFloaterUpdateRectSelector, &m), 0);
  EXPECT_EQ(answer, ShortRect{});
}

}  // namespace plugintest

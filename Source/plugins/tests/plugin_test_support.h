// What the plug-in tests share: rectangles compared field by field and printed as their four
// sides, the dynamic-layer menu's item of a registered identifier, a started plug-in found by
// its identifier, a dynamic layer made through the menu with its dialog answered (clicks, or
// steps with keys such as Escape), and the
// answer to a change under a layer whose pixels depend only on the pixel below.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <utility>
#include <vector>

#include "dialog_answer.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_globals.h"
#include "plugins/plugin_commands.h"
#include "plugins/plugin_host.h"
#include "ShortRect.h"
#include "tbx_event.h"
#include "TbxEventRecord.h"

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

inline PluginEntry* started_plugin(const char* identifier) {
  unsigned char name[32] = {0};
  name[0] = static_cast<unsigned char>(std::strlen(identifier));
  std::memcpy(name + 1, identifier, name[0]);
  return find_plugin_by_name(name);
}

// The menu's entry of the identifier chosen, its dialog (told by its item count) answered with
// the steps or the clicks; the current document's current layer afterwards.
inline cruiser_plugin* layer_from_menu_steps(plat::test::Desktop& desktop, int16_t dialog_items,
                                             const char* identifier, std::vector<testkit::DialogAnswer::Step> steps) {
  testkit::DialogAnswer answer(desktop, dialog_items);
  answer.answer(std::move(steps));
  invoke_plugin_menu_item(floater_menu_item(identifier));
  EXPECT_TRUE(answer.seen());
  return current_canvas ? dynamic_cast<cruiser_plugin*>(current_canvas->current_layer) : nullptr;
}

inline cruiser_plugin* layer_from_menu(plat::test::Desktop& desktop, int16_t dialog_items, const char* identifier,
                                       std::vector<int16_t> clicks) {
  std::vector<testkit::DialogAnswer::Step> steps;
  for (int16_t item : clicks) steps.push_back({item, {}});
  return layer_from_menu_steps(desktop, dialog_items, identifier, std::move(steps));
}

// Escape pressed in a dialog, after a click on the item when one is given; then Return, which
// ends a dialog that ignored the Escape as OK, so that the test fails instead of waiting for
// ever. A dialog that took the Escape is gone by then: drop_stray_return lets the desktop
// deliver the Return and throws it away before another dialog can take it.
inline std::vector<testkit::DialogAnswer::Step> escape_steps(int16_t item = 0) {
  return {{item, {}, {-1, -1}, 0, VK_ESCAPE, 27}, {0, {}, {-1, -1}, 0, VK_RETURN, 13}};
}

inline void drop_stray_return(plat::test::Desktop& desktop) {
  EXPECT_TRUE(desktop.run_input());
  tbx_flush_events(kTbxEveryEvent, 0);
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

#include "selection/channels/channel_menu_items.h"

#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"

namespace {
const unsigned char kSeparator[] = "\x02" "(-";
// Names are set after the item is made: a channel name may hold the menu's metacharacters.
const unsigned char kBlankItem[] = "\x01" " ";
}  // namespace

void append_channel_menu_items(TbxMenuHandle menu) {
  if (!menu) return;
  bool separated = tbx_count_menu_items(menu) == 0;
  for (int32_t n = 1;; ++n) {
    ChannelEntry* entry = nth_channel_entry(n, false);
    if (!entry) return;
    if (!separated) {
      tbx_append_menu_item(menu, kSeparator);
      separated = true;
    }
    tbx_append_menu_item(menu, kBlankItem);
    tbx_set_menu_item_text(menu, tbx_count_menu_items(menu), entry->name);
  }
}

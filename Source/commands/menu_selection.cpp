/*
 * Splits a packed choice into menu id and item, then either loads a stroke or passes the item's
 * text on to be performed as a command.
 */
#include "commands/menu_selection.h"

#include "brushes/strokes/stroke_library.h"
#include "commands/menu_commands.h"
#include "commands/menu_table.h"
#include "tbx_menu.h"

void handle_menu_selection(int32_t choice, int16_t modifiers, palette_obj* object) {
  // For example, 0x00850002 gives menu id 133 and item 2.
  const auto id = static_cast<int16_t>(choice >> 16);
  const auto item = static_cast<int16_t>(choice & 0xFFFF);
  if (item <= 0) return;
  TbxMenuHandle menu = tbx_find_menu(id);
  if (!menu) return;
  if (menu == menu_item_ref_by_name(kStrokesMenuName).menu) {
    select_stroke_menu_item(item, true);
    return;
  }
  unsigned char text[256] = {};
  tbx_get_menu_item_text(menu, item, text);
  perform_menu_command_by_text(text, object, choice, modifiers);
}

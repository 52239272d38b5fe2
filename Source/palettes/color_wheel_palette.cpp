/*
 * Keeps which sections of the colour wheel palette are shown, and whether its tooltip is, and
 * makes three menu items follow that. The toggle commands change only the shared state; the update
 * functions read it back to choose a Hide or Show text and, for the two sections, to enable or
 * disable the item. A toggle touches no menu itself, so the texts change at the next update.
 */
#include "palettes/color_wheel_palette.h"

#include "Framework/StringTable.h"
#include "commands/command_table.h"
#include "tbx_menu.h"

namespace {

void enable_item(TbxMenuHandle menu, int16_t item, bool enabled) {
  if (enabled) tbx_enable_menu_item(menu, item);
  else tbx_disable_menu_item(menu, item);
}

}  // namespace

ColorWheelPaletteState& color_wheel_palette_state() {
  // Built on the first call, with both sections and the tooltip shown; later calls return the same
  // object.
  static ColorWheelPaletteState state;
  return state;
}

// At most one of the two sections is hidden: from either hidden state a toggle shows both again.
void toggle_color_wheel_wheel_command(CommandInvocation*) {
  auto& s = color_wheel_palette_state();
  s.state = s.state == kBothSectionsShown ? kWheelHidden : kBothSectionsShown;
}

void toggle_color_wheel_info_command(CommandInvocation*) {
  auto& s = color_wheel_palette_state();
  s.state = s.state == kBothSectionsShown ? kInfoHidden : kBothSectionsShown;
}

void toggle_color_wheel_tooltip_command(CommandInvocation*) {
  auto& s = color_wheel_palette_state();
  s.tooltip_shown = s.tooltip_shown ? 0 : 1;
}

void update_colors_show_hide_color_info_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  // A record that is not enabled stops here, so enable_item below cannot switch its item on.
  if (!record || !record->enabled) return;
  TbxMenuHandle menu = tbx_find_menu(record->menu_id);
  if (!menu) return;
  const auto& s = color_wheel_palette_state();
  const std::wstring text = StringTable::Instance()->Lookup(L"Color Wheel", s.state != kInfoHidden ? L"Hide Info" : L"Show Info");
  // The info cannot be hidden while the wheel is.
  enable_item(menu, record->item, s.state != kWheelHidden);
  SetMenuItemTextUnicode(menu, static_cast<uint16_t>(record->item), text.c_str());
}

void update_show_hide_color_wheel_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  if (!record || !record->enabled) return;
  TbxMenuHandle menu = tbx_find_menu(record->menu_id);
  if (!menu) return;
  const auto& s = color_wheel_palette_state();
  const std::wstring text = StringTable::Instance()->Lookup(L"Color Wheel", s.state != kWheelHidden ? L"Hide Wheel" : L"Show Wheel");
  // With the info hidden (7) the item still reads Hide Wheel but is disabled, so the one section
  // left stays.
  enable_item(menu, record->item, s.state != kInfoHidden);
  SetMenuItemTextUnicode(menu, static_cast<uint16_t>(record->item), text.c_str());
}

void update_show_hide_color_t_tip_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  if (!record || !record->enabled) return;
  TbxMenuHandle menu = tbx_find_menu(record->menu_id);
  if (!menu) return;
  const auto& s = color_wheel_palette_state();
  const std::wstring text = StringTable::Instance()->Lookup(L"Color Wheel", s.tooltip_shown ? L"Hide Tooltip" : L"Show Tooltip");
  SetMenuItemTextUnicode(menu, static_cast<uint16_t>(record->item), text.c_str());
}

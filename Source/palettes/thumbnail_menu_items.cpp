#include "palettes/thumbnail_menu_items.h"

#include "commands/command_table.h"
#include "palettes/CThumbListSettings.h"

void set_layer_thumbnail_size(CThumbListSettings& settings, int16_t size) { settings.SetLayerSizeIndex(size); }

void set_mask_thumbnail_size(CThumbListSettings& settings, int16_t size) { settings.SetMaskSizeIndex(size); }

void update_no_thumbnail_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  if (!record || !record->update) return;
  if (TbxMenuHandle menu = tbx_find_menu(record->menuId))
    tbx_check_menu_item(menu, record->item, thumb_list_settings().LayerSizeIndex() == 0);
}

void update_small_thumbnail_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  if (!record || !record->update) return;
  if (TbxMenuHandle menu = tbx_find_menu(record->menuId))
    tbx_check_menu_item(menu, record->item, thumb_list_settings().LayerSizeIndex() == 1);
}

void update_medium_thumbnail_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  if (!record || !record->update) return;
  if (TbxMenuHandle menu = tbx_find_menu(record->menuId))
    tbx_check_menu_item(menu, record->item, thumb_list_settings().LayerSizeIndex() == 2);
}

void update_large_thumbnail_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  if (!record || !record->update) return;
  if (TbxMenuHandle menu = tbx_find_menu(record->menuId))
    tbx_check_menu_item(menu, record->item, thumb_list_settings().LayerSizeIndex() == 3);
}

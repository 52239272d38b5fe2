/*
 * Passes thumbnail sizes on to the list settings and shows the current ones as check marks in the
 * Layers menu.
 */
#include "palettes/thumbnail_menu_items.h"

#include "commands/ItemData.h"
#include "commands/MenuItemUpdateRecord.h"
#include "commands/command_table.h"
#include "palettes/CThumbListSettings.h"

void set_layer_thumbnail_size(CThumbListSettings& settings, int16_t size) { settings.SetLayerSizeIndex(size); }

void set_mask_thumbnail_size(CThumbListSettings& settings, int16_t size) { settings.SetMaskSizeIndex(size); }

namespace {

// The Layers menu's thumbnail rows: which list each sets and to which size index.
struct ThumbnailSizeRow {
  const char* guid;
  bool layers;
  int16_t index;
};
constexpr ThumbnailSizeRow kThumbnailSizeRows[] = {
    {"MenuLayers|No_Thumbnail_Layer", true, 0},  {"MenuLayers|Small_Thumbnail_Layer", true, 1},
    {"MenuLayers|Medium_Thumbnail_Layer", true, 2}, {"MenuLayers|Large_Thumbnail_Layer", true, 3},
    {"MenuLayers|No_Thumbnail_Mask", false, 0},  {"MenuLayers|Small_Thumbnail_Mask", false, 1},
    {"MenuLayers|Medium_Thumbnail_Mask", false, 2}, {"MenuLayers|Large_Thumbnail_Mask", false, 3},
};

}  // namespace

void update_thumbnail_size_item(const MenuItemUpdateRecord* record) {
  // Runs first because the enabled state read from the menu below has to be the updated one.
  default_update_menu_item(record);
  if (!record || !record->enabled || !record->item_data) return;
  TbxMenuHandle menu = tbx_find_menu(record->menu_id);
  if (!menu || !tbx_is_menu_item_enabled(menu, record->item)) return;
  for (const ThumbnailSizeRow& row : kThumbnailSizeRows) {
    // An item that matches no row keeps what the default update left.
    if (record->item_data->guid != row.guid) continue;
    const CThumbListSettings& settings = thumb_list_settings();
    const int32_t index = row.layers ? settings.LayerSizeIndex() : settings.MaskSizeIndex();
    // Called for on and off alike, so an old mark is cleared: with layer index 2, Medium is
    // checked and the other layer rows lose theirs as they are updated.
    tbx_check_menu_item(menu, record->item, index == row.index);
    return;
  }
}

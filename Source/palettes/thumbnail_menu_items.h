// The thumbnail sizes of the layer and mask lists as the Layers menu shows and sets them.
#pragma once

#include <cstdint>
#include <string>

class CThumbListSettings;
struct MenuItemUpdateRecord;

// 0 none, 1 small, 2 medium, 3 large.
void set_layer_thumbnail_size(CThumbListSettings& settings, int16_t size);
void set_mask_thumbnail_size(CThumbListSettings& settings, int16_t size);
// The default update, then, while the item is enabled, its check mark: on when its list's size
// index is the row's.
void update_thumbnail_size_item(const MenuItemUpdateRecord* record);

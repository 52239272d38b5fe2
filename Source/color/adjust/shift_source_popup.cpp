#include "color/adjust/shift_source_popup.h"

#include "document/tree/document_globals.h"
#include "selection/channels/channel_lookup.h"
#include "selection/channels/channel_menu_items.h"
#include "tbx_resource.h"

TbxMenuHandle load_shift_source_menu(int16_t menu_id) {
  TbxMenuHandle menu = tbx_load_menu(menu_id);
  if (menu) {
    append_channel_menu_items(menu);
    tbx_install_menu(menu, -1);
  }
  return menu;
}

void attach_shift_source_popup(LegacyPopup* popup, TbxDialogPtr dialog, int16_t item, int16_t title_item, int16_t menu_id,
                               TbxMenuHandle menu, ShiftSource* source) {
  if (*source >= kShiftFirstChannel && !nth_channel_entry(*source - 5, false)) *source = kShiftUniform;
  popup_attach(popup, tbx_selected_resource_file(), dialog, 0, item, title_item, menu_id, menu, source, nullptr, 1, 0);
  if (menu) {
    if (clone_source)
      tbx_enable_menu_item(menu, kShiftCloneLuminance);
    else
      tbx_disable_menu_item(menu, kShiftCloneLuminance);
  }
}

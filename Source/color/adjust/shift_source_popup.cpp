/*
 * Prepares, shows and closes the source pop-up around a colour shift dialog. The menu is loaded
 * first, then attached while the dialog is shown, and released on closing according to whether the
 * attachment took place.
 */
#include "color/adjust/shift_source_popup.h"

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_state.h"
#include "document/tree/document_globals.h"
#include "selection/channels/channel_lookup.h"
#include "selection/channels/channel_menu_items.h"
#include "tbx_resource.h"
#include "tbx_window.h"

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
  // Checked before attaching, because the pop-up is bound to *source and would otherwise start on
  // a channel that no longer exists. The source number less 5 is the row asked for.
  if (*source >= kShiftFirstChannel && !nth_channel_entry(*source - 5, false)) *source = kShiftUniform;
  popup_attach(popup, tbx_selected_resource_file(), dialog, 0, item, title_item, menu_id, menu, source, nullptr, 1, 0);
  if (menu) {
    if (clone_source)
      tbx_enable_menu_item(menu, kShiftCloneLuminance);
    else
      tbx_disable_menu_item(menu, kShiftCloneLuminance);
  }
}

void show_shift_dialog(ShiftDialogRun& r, int16_t item, int16_t title_item, int16_t menu_id, ShiftSource* source) {
  attach_shift_source_popup(&r.popup, r.dialog, item, title_item, menu_id, r.menu, source);
  // Tells close_shift_dialog how to release the menu if the dialog ends early.
  r.popup_attached = true;
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(r.dialog);
  draw_default_button_ring(r.dialog);
}

void close_shift_dialog(ShiftDialogRun& r, int16_t menu_id) {
  // The pop-ups go while their dialog still exists.
  if (r.dialog) dispose_dialog_popups(r.dialog);
  release_dialog_popup_menu(menu_id, r.menu, r.popup_attached);
  tbx_free_dialog(r.dialog);
  r.dialog = nullptr;
  disable_main_menus(false);
}

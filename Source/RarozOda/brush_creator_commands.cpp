#include "RarozOda/brush_creator_commands.h"

#include "app/dialogs/feature_availability.h"
#include "commands/command_table.h"
#include "commands/control_binding.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"

BrushCreatorCommandsState& brush_creator_commands_state() {
  static BrushCreatorCommandsState state;
  return state;
}

void set_brush_creator_background(int16_t command, canvas*) {
  auto& s = brush_creator_commands_state();
  switch (command) {
    case 40: s.background_kind = 3; break;
    case 41: s.background_kind = 2; break;
    case 42: s.background_kind = 1; break;
    case 43: s.background_kind = 4; break;
    case 44: report_feature_unavailable("Background Color"); break;
    default: break;
  }
}

void set_brush_creator_background_image(int16_t item, canvas*) {
  auto& s = brush_creator_commands_state();
  s.background_kind = 5;
  s.background_image_item = item;
}

void set_brush_creator_background_image_command(CommandInvocation*) {
  report_feature_unavailable("Brush Creator Background Image");
}

void clear_tracker_list(int16_t) {
  if (BLTrackerBuddy* list = *tracker_buddy_slot("main")) {
    list->Clear(false);
    list->NotifyChanged();
  }
}

void redraw_tracker_palette(int16_t) { redraw_bound_controls(kTrackerListControl, false); }

void clear_selected_tracker_entries(BLTrackerBuddy* list) {
  if (list) list->DeleteSelected();
}

void toggle_tracker_variant_lock(BLTrackerBuddy* list) {
  if (list) list->ToggleSelectedLock();
}

void save_tracker_variant(BLTrackerBuddy* list) {
  if (list) list->SaveSelectedVariant();
}

void update_background_none_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  if (!record || !record->update) return;
  if (TbxMenuHandle menu = tbx_find_menu(record->menuId))
    tbx_check_menu_item(menu, record->item, brush_creator_commands_state().background_kind == 1);
}

void update_background_color_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  if (!record || !record->update) return;
  if (TbxMenuHandle menu = tbx_find_menu(record->menuId))
    tbx_check_menu_item(menu, record->item, brush_creator_commands_state().background_kind == 2);
}

void update_background_checkerboard_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  if (!record || !record->update) return;
  if (TbxMenuHandle menu = tbx_find_menu(record->menuId))
    tbx_check_menu_item(menu, record->item, brush_creator_commands_state().background_kind == 3);
}

void update_background_pattern_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  if (!record || !record->update) return;
  if (TbxMenuHandle menu = tbx_find_menu(record->menuId))
    tbx_check_menu_item(menu, record->item, brush_creator_commands_state().background_kind == 4);
}

void update_background_image_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  if (!record || !record->update) return;
  if (TbxMenuHandle menu = tbx_find_menu(record->menuId))
    tbx_check_menu_item(menu, record->item, brush_creator_commands_state().background_kind == 5);
}

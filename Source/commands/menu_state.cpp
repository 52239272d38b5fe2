/*
 * Performs chosen menu items and keeps the enabled state of the menus current. A choice passes
 * down a chain of handlers where the first match takes it, and shared closing steps then redraw
 * the bar if the redraw flag is up. Refreshing goes through update_menu_state, which returns at
 * once while the main menus are disabled, so disable_main_menus has to lower its flag before it
 * refreshes. The flags and last-effect positions are function-local statics handed out by
 * reference.
 */
#include "commands/menu_state.h"

#include "app/frame/menu_bars.h"
#include "branding/welcome_window.h"
#include "commands/CommandBarManager.h"
#include "commands/command_bar_menus.h"
#include "commands/command_table.h"
#include "commands/document_menus.h"
#include "commands/menu_commands.h"
#include "commands/menu_state_flags.h"
#include "commands/menu_table.h"
#include "document/layers/layer_commands.h"
#include "document/undo/undo_pool.h"
#include "effects/underpainting_commands.h"
#include "Framework/ItemFactory.h"
#include "Framework/Win/TimerThreads.h"
#include "scripts/script_controls.h"
#include "scripts/script_palette.h"
#include "tbx_fixed.h"
#include "tbx_menu.h"
#include "TbxMenuRecord.h"
#include "tools/toolbox/tool_selection.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"
#include "windows/BrslEditArea.h"
#include "windows/document_commands.h"
#include "windows/edit_area_registry.h"
#include "windows/view_zoom.h"
#include "brushes/brush_library_commands.h"
#include "brushes/strokes/stroke_library.h"
#include "document/tree/canvas.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_help_tags.h"
#include "document/tree/document_changes.h"
#include "effects/underpainting.h"

namespace {

constexpr int32_t kGreatestZoom = 16 * 0x10000;
constexpr int16_t kLastEffectCondition = 115;
constexpr int16_t kSecondLastEffectCondition = 116;

const unsigned char kLastEffectName[] = "\x0bLast Effect";
// Both names are Pascal strings: the first byte is the length, 11 and 15 here. The literal is
// split after \x0f because the digit 2 would otherwise be read as part of the hex escape.
const unsigned char kSecondLastEffectName[] = "\x0f" "2nd Last Effect";

// Runs the work inside the tool-suspension guard of menu-selection work, when it lets it proceed.
template <typename Work>
void guarded(Work work) {
  // The guard lives until the work returns. When it refuses, the work is skipped and the caller is
  // not told.
  GuardedToolOperation operation(Vantyr::Brisal::Tools::kDocumentOperationCommand);
  if (operation.may_proceed()) work();
}

void zoom_front_document(bool in) {
  BrslEditArea* area = current_edit_area();
  if (!area || !area->GetCanvas()) return;
  const int32_t zoom = area->GetCanvas()->view.zoom;
  const int32_t least = tbx_fixed_ratio(1, 100);
  if (in) {
    if (zoom >= kGreatestZoom) return;
    // Zoom is fixed point with 0x10000 as 1:1. One step in from 65536 gives 72817, and one step
    // back out gives 65535: the division truncates, so a round trip may not land on the starting
    // value.
    const int64_t next = static_cast<int64_t>(zoom) * 10 / 9;
    set_view_zoom(static_cast<int32_t>(std::min<int64_t>(next, kGreatestZoom)), area, true, nullptr);
  } else {
    if (zoom <= least) return;
    const int64_t next = static_cast<int64_t>(zoom) * 9 / 10;
    set_view_zoom(static_cast<int32_t>(std::max<int64_t>(next, least)), area, true, nullptr);
  }
}

bool tag_of(int16_t menu_id, int16_t item, uint32_t* tag) {
  TbxMenuHandle menu = tbx_find_menu(menu_id);
  if (!menu) return false;
  uint32_t size = 0;
  if (tbx_get_menu_item_data(menu, item, kCommandPropertyCreator, kCommandPropertyTag, sizeof *tag, &size, tag) != 0)
    return false;
  // A property of another size is not accepted as a tag. The output may have been written even on
  // failure, so it counts only when this returns true.
  return size == sizeof *tag;
}

// The items named after the last effects are enabled exactly when the item they were chosen
// from is.
void refresh_last_effect_items() {
  const struct {
    const LastEffectPosition& position;
    const unsigned char* name;
  } effects[] = {{last_effect_position(), kLastEffectName}, {second_last_effect_position(), kSecondLastEffectName}};
  for (const auto& effect : effects) {
    TbxMenuHandle menu = tbx_find_menu(effect.position.menu_id);
    if (!menu) continue;
    // Item 0 stands for the menu as a whole. An item can be enabled while its menu is not, so both
    // have to be on before the last-effect item is enabled.
    const bool enabled = tbx_is_menu_item_enabled(menu, 0) && tbx_is_menu_item_enabled(menu, effect.position.item);
    set_command_enabled_by_name(effect.name, enabled ? 1 : 0);
  }
}

void final_steps() {
  tbx_highlight_menu_title(0);
  if (menu_bar_needs_redraw()) {
    // The flag is lowered before drawing, so a request raised during the draw is kept for the next
    // redraw.
    menu_bar_needs_redraw() = 0;
    tbx_draw_menu_bar();
  }
  prep_desired_memory();
}

}  // namespace

bool& main_menus_disabled() {
  static bool disabled = false;
  return disabled;
}

MenuStateFlags& menu_state_flags() {
  // This one object backs both menu_bar_needs_redraw and picking_menu_command, which return
  // references into it.
  static MenuStateFlags flags;
  return flags;
}

LastEffectPosition& last_effect_position() {
  static LastEffectPosition position;
  return position;
}

LastEffectPosition& second_last_effect_position() {
  static LastEffectPosition position;
  return position;
}

void handle_menu_selection(int32_t choice, int16_t modifiers, palette_obj* context) {
  // For example, 0x00850004 splits into menu 133 and item 4, which zooms out if no earlier branch
  // takes it.
  const int16_t menu_id = static_cast<int16_t>(static_cast<uint32_t>(choice) >> 16);
  const int16_t item = static_cast<int16_t>(choice & 0xFFFF);
  uint32_t tag = 0;
  // The empty body is deliberate: a choice taken by the plug-ins needs nothing but the final
  // steps. The order of the branches matters, since a menu held in the menu table is performed by
  // its item name even if its id equals one of the fixed ids tested further down.
  if (perform_dynamic_plugins_choice(choice, modifiers)) {
  } else if (MenuSlot* slot = find_menu_slot(menu_id)) {
    perform_menu_slot_item(slot, item, modifiers, context);
  } else if (tag_of(menu_id, item, &tag)) {
    // A tagged item without item data ends here; the later branches are not tried for it.
    if (const ItemData* data = item_data_from_tag(tag)) {
      CommandInvocation invocation = performed_invocation(menu_id, item, modifiers);
      run_command_by_name(data->guid, &invocation);
    }
  } else if (menu_id == kApplicationMenuId) {
    if (item == 1) guarded([] { show_welcome_window(1, true); });
    if (item == 3) guarded([] { show_preferences_page(1); });
  } else if (menu_id == kViewMenuId) {
    if (item == 1) guarded([] { play_script_by_key(); });
    if (item == 2 || item == 3) zoom_front_document(true);
    if (item == 4) zoom_front_document(false);
  } else {
    guarded([&] {
      // The test against 0 is needed because an entry whose menu is not set carries menuId 0, so a
      // choice with menu id 0 would match it.
      if (menu_item_ref_by_name(kStrokesMenuName).menuId == menu_id && menu_id != 0) select_stroke_menu_item(item, true);
      if (menu_item_ref_by_name("MenuFile|Open_Template").menuId == menu_id && menu_id != 0) open_template_item(item);
    });
  }
  final_steps();
}

void update_menu_state() {
  // A paused script leaves the menus to the person, who must see them as they stand.
  if (playback_running() || main_menus_disabled() || custom_palette_capture_active() || picking_menu_command()) return;
  if (layer_deselect_in_progress() && description_walk_flag()) return;
  update_all_menu_conditions();
  // Has to follow the condition update, because it copies the enabled state of the items that the
  // effects were chosen from.
  refresh_last_effect_items();
  // The underpainting panel's controls follow the same conditions as the menus.
  underpainting_update_enables();
  menu_bar_needs_redraw() = 1;
}

void init_menu_state() {
  if (last_effect_position().menu_id != -1) set_menu_condition(kLastEffectCondition, 1);
  if (second_last_effect_position().menu_id != -1) set_menu_condition(kSecondLastEffectCondition, 1);
  update_menu_state();
}

void disable_main_menus(bool disable) {
  // A message box or small dialog that gives the menus back at its end would otherwise hand the
  // program back while a dialog it was opened from still runs.
  if (!disable && ModalMenusScope::Depth() > 0) return;
  if (disable) {
    // A help tag over the dialog that disables the menus would name what it keeps out of reach.
    dismiss_palette_tooltip();
    set_all_menus_enabled(0);
    // From here on update_menu_state returns at once, so a refresh requested while the menus are
    // out of use cannot enable items again.
    main_menus_disabled() = true;
    set_bar_menus_enabled("MainBrisalMenuBar", false);
    set_bar_menus_enabled("PaletteMenus", false);
    enable_native_menu_command(kNativeWelcomeCommand, false);
    // Draws right away instead of waiting for the redraw flag that set_all_menus_enabled raised.
    tbx_draw_menu_bar();
    Vantyr::Brisal::Framework::HiResTriggerThreadTimer::SetTimersDisabled(true);
    Vantyr::Brisal::Framework::ItemFactory::NotifyAll("show-modal");
  } else {
    // Must come before update_menu_state below, which would otherwise return without restoring any
    // item to the state its conditions call for.
    main_menus_disabled() = false;
    set_bar_menus_enabled("MainBrisalMenuBar", true);
    set_bar_menus_enabled("PaletteMenus", true);
    enable_native_menu_command(kNativeWelcomeCommand, true);
    update_menu_state();
    // Listeners are told before the timers restart, the reverse of the order used when disabling.
    Vantyr::Brisal::Framework::ItemFactory::NotifyAll("close-modal");
    Vantyr::Brisal::Framework::HiResTriggerThreadTimer::SetTimersDisabled(false);
  }
  tbx_menu_key_switch(!disable);
  refresh_photo_panel_buttons();
}

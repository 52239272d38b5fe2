/*
 * Runs a modal loop in which menus and palettes stay usable but a choice in them is recorded
 * instead of performed. A capture flag and captured_menu_selection are shared with the click
 * handlers of other windows, and the pick travels as one 32-bit menu and item number. Every item
 * is enabled while the dialog is up. On OK or Cancel the dialog is closed first, then the menus
 * are restored, and after OK the pick is added to the chosen palette.
 */
#include "commands/custom/add_command_dialog.h"

#include <string>
#include <vector>

#include "QZStringUTF8.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/menu_bars.h"
#include "app/graphics/cursor_registry.h"
#include "commands/custom/custom_palettes.h"
#include "commands/edit_menu.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_item_refs.h"
#include "commands/menu_state.h"
#include "commands/menu_table.h"
#include "palettes/palette_commands.h"
#include "palettes/score_card_object.h"
#include "selection/private_clipboard.h"
#include "tbx_control.h"
#include "tbx_dialog_answers.h"
#include "tbx_event.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "win32_user.h"

namespace {

constexpr int16_t kOkItem = 1;
constexpr int16_t kCancelItem = 2;
constexpr int16_t kCommandTextItem = 5;
constexpr int16_t kTargetItem = 7;
constexpr int16_t kFrameItem = 8;
constexpr int16_t kDimmed = 255;
// The menu whose items stand for no command of their own (a choice there picks nothing).
constexpr int16_t kUnpickableMenu = 185;
constexpr int16_t kFirstPaletteTarget = 3;  // the pop-up's items: 1 new palette, 2 a line
// Menus whose items are documents, files and templates rather than commands: out of use while a
// command is picked.
const char* const kWholeMenusOff[] = {"MenuFile|Clone_Source", "MenuFile|OpenRecent", "MenuFile|Open_Template"};
// The first byte is the length, 17. The literal is in two parts because the C of "Clean" is a hex
// digit and would otherwise be read as part of the \x11 escape.
const unsigned char kCleanUpPalettes[] = "\x11" "Clean Up Palettes";

void set_whole_menus_enabled(bool enable) {
  for (const char* name : kWholeMenusOff) {
    MenuItemRef& ref = menu_item_ref_by_name(name);
    if (!ref.menu) continue;
    // Item 0 stands for the menu itself, so one call covers all that is in it.
    if (enable) tbx_enable_menu_item(ref.menu, 0);
    else tbx_disable_menu_item(ref.menu, 0);
  }
}

// Every item usable, so that any command can be picked, but for the menus and items that do
// not stand for a command: the palette toggles of the Custom Palette menu, cleaning up.
void enter_capture_menus() {
  set_all_menus_enabled(1);
  // This has to follow the line that enables everything, which would otherwise switch these menus
  // on again.
  set_whole_menus_enabled(false);
  const MenuBarGlobals& g = menu_bar_globals();
  // The test for item > 0 keeps the loop from running when no first palette item has been set.
  if (TbxMenuHandle menu = g.customPaletteMenu)
    for (int16_t item = g.firstAddedCustomPaletteItem; item > 0 && item <= tbx_count_menu_items(menu); ++item)
      tbx_disable_menu_item(menu, item);
  if (g.arrangePalettesMenu) set_menu_items_enabled_by_name(kCleanUpPalettes, g.arrangePalettesMenu, 0);
  tbx_draw_menu_bar();
}

void leave_capture_menus() {
  set_whole_menus_enabled(true);
  // Cleared before the states are worked out again, so that update_menu_state already runs outside
  // the capture.
  custom_palette_capture_active() = 0;
  update_menu_state();
  tbx_draw_menu_bar();
}

// The target pop-up's menu: item 1 a new palette, then a line and the palettes by name.
TbxMenuHandle load_target_menu() {
  // The order of custom_palette_cards decides the item numbers here, and target_card reads them
  // back by the same order. Without custom palettes the line is left out too, and the menu keeps
  // just what its resource gives.
  TbxMenuHandle menu = tbx_load_menu(kAddCommandTargetMenu);
  if (!menu) return nullptr;
  const std::vector<score_card_object*> cards = custom_palette_cards();
  if (!cards.empty()) tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x02(-"));
  for (score_card_object* card : cards) {
    unsigned char name[256] = {};
    name[0] = card->control_name[0];
    tbx_text_to_portable_charset(card->control_name + 1, name + 1, name[0], 0);
    tbx_append_literal_menu_item(menu, name);
  }
  tbx_install_menu(menu, -1);
  return menu;
}

// The state of one run of the dialog. The pop-up is given pointers to target and target_value, so
// the object has to stay where it is until close has disposed of the pop-up.
struct AddCommandRun {
  TbxDialogPtr dialog = nullptr;
  LegacyPopup target;
  int16_t target_value = 1;
  // The menu's number is in the high 16 bits and the item's in the low 16: 0x00810003 is item 3 of
  // menu 129. Zero means nothing is picked.
  int32_t picked = 0;
  // Set by follow_pick and cleared when the text is read, which waits for an idle event or for the
  // dialog's next event.
  bool text_stale = false;

  void set_command_text(const unsigned char* text) {
    if (void* handle = dialog_item_handle(dialog, kCommandTextItem)) tbx_set_item_text(handle, text);
    ShortRect rect{};
    tbx_get_dialog_item(dialog, kCommandTextItem, nullptr, nullptr, &rect);
    tbx_set_current_port(&dialog->port);
    tbx_request_redraw_rect(&rect);
  }

  // The picked item's text, read as the menu shows it.
  void refresh_command_text() {
    text_stale = false;
    unsigned char text[256] = {};
    const auto menu_id = static_cast<int16_t>(static_cast<uint32_t>(picked) >> 16);
    const auto item = static_cast<int16_t>(picked & 0xFFFF);
    // With nothing picked, or a menu that is not found, the text stays empty and so clears the
    // field.
    TbxMenuHandle menu = picked ? tbx_find_menu(menu_id) : nullptr;
    if (menu) {
      wchar_t wide[256] = {};
      if (GetUnicodeMenuString(menu_id, item, wide, 256, 0) > 0) {
        const TQZStringUTF8 utf8{std::wstring(wide)};
        const std::string bytes = utf8.Bytes();
        // The length has to fit one byte, so longer UTF-8 text is cut to 255 bytes.
        text[0] = static_cast<unsigned char>(bytes.size() > 255 ? 255 : bytes.size());
        std::copy(bytes.begin(), bytes.begin() + text[0], text + 1);
      } else {
        tbx_get_menu_item_text(menu, item, text);
      }
    }
    set_command_text(text);
  }

  // Takes over a new choice, where 0 withdraws the earlier one, and dims OK when nothing is
  // picked. The ring round OK is drawn again just on the step from no pick to a pick; changing
  // from one command to another leaves it alone.
  void follow_pick(int32_t choice) {
    const bool had = picked != 0;
    picked = choice;
    if (static_cast<int16_t>(static_cast<uint32_t>(picked) >> 16) == kUnpickableMenu) picked = 0;
    if (auto* ok = static_cast<TbxControlHandle>(dialog_item_handle(dialog, kOkItem))) {
      tbx_set_control_highlight(ok, picked ? 0 : kDimmed);
      if (picked && !had) draw_default_button_ring(dialog);
    }
    text_stale = true;
  }

  void close() {
    dispose_dialog_popups(dialog);  // removes and releases the target menu
    tbx_free_dialog(dialog);
    dialog = nullptr;
  }

  // The card of pop-up value v >= 3: the (v - 3)th custom palette; none for a new palette.
  score_card_object* target_card() const {
    if (target_value < kFirstPaletteTarget) return nullptr;
    const std::vector<score_card_object*> cards = custom_palette_cards();
    const auto index = static_cast<size_t>(target_value - kFirstPaletteTarget);
    // Value 4 gives index 1, the second palette. An index past the list gives null, which
    // add_menu_item_to_custom_palette takes as a request for a new palette.
    return index < cards.size() ? cards[index] : nullptr;
  }

  // A press outside the dialog: a menu choice or a palette control picks the command.
  void mouse_down(const TbxEventRecord& event) {
    TbxWindowRecord* window = nullptr;
    const int16_t part = tbx_window_at_point(event.where, &window);
    if (part == kTbxInMenuBar) {
      set_cursor_by_id(-1, 0);
      // The Edit menu is brought up to date before it can open, since its items depend on the
      // current sources.
      update_edit_command_sources();
      update_edit_menu();
      const int32_t choice = tbx_menu_select(event.where);
      tbx_highlight_menu_title(0);
      // Passed on even when it is 0, so leaving the menu without a choice drops the earlier pick.
      // A palette click below differs: it keeps the pick unless the handler sets another.
      follow_pick(choice);
      return;
    }
    WindowHandlerRecord* handlers = part == kTbxInContent && window != dialog ? get_window_handlers(window) : nullptr;
    if (handlers && handlers->click) {
      // The handler gets a copy with the point in its own window's coordinates; the caller's event
      // keeps the screen point.
      TbxEventRecord local = event;
      tbx_set_current_port(&window->port);
      tbx_screen_to_port_point(&local.where);
      // Preset to the present pick, so that a value unchanged after the click means the control
      // chose nothing new.
      captured_menu_selection() = picked;
      handlers->click(handlers, &local);
      if (captured_menu_selection() != picked) follow_pick(captured_menu_selection());
      tbx_set_current_port(&dialog->port);
      return;
    }
    dispatch_event(&event, dialog, 1, nullptr);
  }

  // The item the dialog's own event hit, 0 for none.
  int16_t dialog_event(TbxEventRecord& event) {
    int16_t item = 0;
    // Keys go through the filter first; when it takes the event, the item it set, if any, is the
    // answer.
    if (dialog_key_filter(&event, dialog, &item)) return item;
    if (text_stale) refresh_command_text();
    TbxDialogPtr hit = nullptr;
    if (!tbx_dialog_handle_event(&event, &hit, &item) || hit != dialog) return 0;
    return item;
  }
};

}  // namespace

void draw_add_command_frame(TbxDialogPtr dialog, int16_t item) {
  if (item != kFrameItem) return;
  ShortRect rect{};
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &rect);
  draw_group_frame(dialog, rect, item, true);
}

void run_add_command_dialog() {
  custom_palette_capture_active() = 1;
  captured_menu_selection() = 0;
  TbxMenuHandle menu = load_target_menu();
  AddCommandRun run;
  run.dialog = new_dialog_centered(kAddCommandDialog, nullptr, kTbxInFront);
  if (!run.dialog) {
    custom_palette_capture_active() = 0;
    // No pop-up has taken the menu over yet, so it is removed and freed here. Once the pop-up is
    // attached, close does this.
    if (menu) {
      tbx_uninstall_menu(kAddCommandTargetMenu);
      tbx_free_menu(menu);
    }
    return;
  }
  clear_dialog_popups(run.dialog);
  ShortRect frame{};
  int16_t kind = 0;
  tbx_get_dialog_item(run.dialog, kFrameItem, &kind, nullptr, &frame);
  tbx_set_dialog_item(run.dialog, kFrameItem, kTbxUserItem, reinterpret_cast<void*>(draw_add_command_frame), &frame);
  popup_attach(&run.target, tbx_selected_resource_file(), run.dialog, kAddCommandDialog, kTargetItem, -1,
               kAddCommandTargetMenu, menu, &run.target_value, nullptr, 1, 1);
  run.set_command_text(reinterpret_cast<const unsigned char*>(""));
  enter_capture_menus();
  tbx_show_window(run.dialog);
  draw_default_button_ring(run.dialog);
  // Starts with no pick: OK is dimmed and the text is marked for reading.
  run.follow_pick(0);

  // On the headless desktop a queued answer ends the dialog as that item would.
  tbx::ModalAnswer answer;
  int16_t answered = tbx::take_answer("dialog", kAddCommandDialog, tbx::dialog_text(run.dialog), &answer) ? answer.item : 0;
  for (;;) {
    int16_t item = answered;
    // The queued answer counts once. Left in place, an OK with nothing picked would come round
    // again without end.
    answered = 0;
    // A Windows shutdown counts as Cancel, so the loop cannot hold the session open.
    if (!item && GetSystemMetrics(SM_SHUTTINGDOWN)) item = kCancelItem;
    if (!item) {
      tbx_set_current_port(&run.dialog->port);
      TbxEventRecord event{};
      tbx_wait_next_event(kTbxEveryEvent, &event, 2, nullptr);
      if (event.what == kTbxNullEvent) set_cursor_by_id(-1, 0);
      if (event.what == kTbxMouseDown && !tbx_event_is_for_dialog(&event)) {
        run.mouse_down(event);
        continue;
      }
      if (event.what == kTbxUpdateEvent || event.what == kTbxOsEvent) {
        // An update of the dialog itself falls through to its own handling; updates of other
        // windows and all system events are dispatched.
        if (reinterpret_cast<TbxWindowRecord*>(event.message) != run.dialog || event.what == kTbxOsEvent) {
          dispatch_event(&event, run.dialog, 1, nullptr);
          continue;
        }
      }
      if (!tbx_event_is_for_dialog(&event)) {
        if (event.what != kTbxNullEvent) dispatch_event(&event, run.dialog, 1, nullptr);
        else if (run.text_stale) run.refresh_command_text();
        continue;
      }
      item = run.dialog_event(event);
    }
    // OK without a pick does nothing and the loop goes on.
    if (item == kOkItem && run.picked) {
      score_card_object* card = run.target_card();
      const int32_t picked = run.picked;
      run.close();
      // The menus leave the capture before the command is added, because adding works out whether
      // the picked item can run now.
      leave_capture_menus();
      add_menu_item_to_custom_palette(picked, card);
      return;
    }
    if (item == kCancelItem) {
      run.close();
      leave_capture_menus();
      return;
    }
    // Tracking the pop-up changes target_value and leaves the dialog open.
    if (item == kTargetItem) popup_track_click(&run.target);
  }
}

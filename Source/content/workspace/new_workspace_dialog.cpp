#include "content/workspace/new_workspace_dialog.h"

#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/dialogs/message_boxes.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "content/workspace_manager.h"
#include "Framework/StringTable.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_menu.h"
#include "tbx_text.h"
#include "tbx_window.h"

namespace {

constexpr int16_t kOkItem = 1, kCancelItem = 2, kNameItem = 3, kBaseItem = 4;
constexpr int16_t kMissingDialogAlert = 217;
constexpr int16_t kWorkspaceTexts = 1005, kDefaultEntryText = 15;
constexpr unsigned char kBlankItem[] = {1, ' '};

// Loaded once and kept for the run, as every dialog that lists the workspaces shares it.
TbxMenuHandle g_workspace_popup_menu = nullptr;

TbxMenuHandle workspace_popup_menu() {
  TbxMenuHandle& menu = g_workspace_popup_menu;
  if (!menu) menu = tbx_load_menu(kWorkspacePopupMenu);
  if (!menu) menu = tbx_create_menu(kWorkspacePopupMenu, reinterpret_cast<const unsigned char*>("\0"));
  return menu;
}

void set_ok(TbxDialogPtr dialog, bool active) {
  if (auto* button = static_cast<TbxControlHandle>(dialog_item_handle(dialog, kOkItem)))
    tbx_set_control_highlight(button, active ? 0 : 255);
}

// The field's text as the program keeps names.
TQZStringUTF8 typed_name(TbxDialogPtr dialog) {
  unsigned char text[256] = {};
  tbx_get_item_text(dialog_item_handle(dialog, kNameItem), text);
  // The field holds system text, made UTF-8 here in full: the portable conversion would cut a
  // name of accented letters to fit 255 bytes, and reading its result as system text again would
  // name a folder that does not exist.
  return TQZStringUTF8(text);
}

}  // namespace

TQZStringUTF8 default_workspace_entry() {
  unsigned char text[256] = {};
  get_indexed_pstring(text, kWorkspaceTexts, kDefaultEntryText);
  return TQZStringUTF8(text);
}

NewWorkspaceNames::NewWorkspaceNames(const TQZStringUTF8& base) : base_(base), default_label_(default_workspace_entry()) {}

TQZStringUTF8 NewWorkspaceNames::BaseWorkspace() const {
  if (base_.Bytes() == default_label_.Bytes()) return TQZStringUTF8();
  return base_;
}

bool NewWorkspaceNames::AcceptsName(const TQZStringUTF8& name) const {
  if (!name.IsFolderNameCompliant() || name.Bytes() == default_label_.Bytes()) return false;
  return !CWorkspaceManager::Instance()->NameIsTaken(name.Bytes());
}

void release_workspace_popup_menu() {
  if (!g_workspace_popup_menu) return;
  if (tbx_find_menu(kWorkspacePopupMenu) == g_workspace_popup_menu) tbx_uninstall_menu(kWorkspacePopupMenu);
  tbx_free_menu(g_workspace_popup_menu);
  g_workspace_popup_menu = nullptr;
}

int16_t fill_workspace_popup(LegacyPopup* popup, bool with_default_entry, const TQZStringUTF8& select) {
  TbxMenuHandle menu = popup->menu;
  if (!menu) return 1;
  for (int16_t item = tbx_count_menu_items(menu); item >= 1; --item) tbx_delete_menu_item(menu, item);
  int16_t n = 0;
  int16_t selected = 0;
  auto add = [&](const TQZStringUTF8& text) {
    unsigned char p[256] = {};
    text.ToPPtr(p);
    // A blank item first, then its text set, so that menu specials in a name stay as they are.
    tbx_append_menu_item(menu, kBlankItem);
    tbx_set_menu_item_text(menu, ++n, p);
  };
  if (with_default_entry) add(default_workspace_entry());
  for (const std::string& name : CWorkspaceManager::Instance()->ListWorkspaces()) {
    add(TQZStringUTF8(name));
    if (!selected && name == select.Bytes()) selected = n;
  }
  if (popup->value_ptr) *popup->value_ptr = selected ? selected : 1;
  popup_invalidate(popup);
  return 1;
}

int16_t NewWorkspaceNames::RunDialog(bool disable_menus) {
  set_cursor_by_id(kDefaultCursorId, 0);
  TbxDialogPtr dialog = new_dialog_centered(kNewWorkspaceDialog, nullptr, kTbxInFront);
  if (!dialog) {
    error_alert(kMissingDialogAlert);
    return kNewWorkspaceNoDialog;
  }
  TbxMenuHandle menu = workspace_popup_menu();
  int16_t chosen = 1;
  LegacyPopup popup;
  popup_attach(&popup, -1, dialog, 0, kBaseItem, -1, kWorkspacePopupMenu, menu, &chosen, nullptr, 1, 0);
  fill_workspace_popup(&popup, true, base_);
  tbx_show_window(dialog);
  if (disable_menus) disable_main_menus(true);
  draw_default_button_ring(dialog);
  set_ok(dialog, false);
  int16_t result = kNewWorkspaceCancelled;
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == kCancelItem || item <= 0) break;
    if (item == kOkItem) {
      const TQZStringUTF8 name = typed_name(dialog);
      if (AcceptsName(name)) {
        name_ = name;
        result = kNewWorkspaceOk;
        break;
      }
      set_ok(dialog, false);
    } else if (item == kBaseItem) {
      popup_track_click(&popup);
      unsigned char text[256] = {};
      tbx_get_menu_item_text(menu, chosen, text);
      base_ = TQZStringUTF8(text);
    } else if (item == kNameItem) {
      const TQZStringUTF8 name = typed_name(dialog);
      if (name.Bytes() != name_.Bytes()) {
        name_ = name;
        set_ok(dialog, AcceptsName(name));
      }
    }
  }
  // The menu stays for the next dialog.
  popup.menu = nullptr;
  dispose_dialog_popups(dialog);
  tbx_free_dialog(dialog);
  if (disable_menus) disable_main_menus(false);
  return result;
}

bool create_named_workspace(const NewWorkspaceNames& names) {
  if (CWorkspaceManager::Instance()->CreateWorkspace(names.Name(), names.BaseWorkspace())) return true;
  // Going on would leave the artist in a workspace that does not exist: an empty tree and
  // settings that cannot be written.
  show_message_with_text(StringTable::Instance()->Lookup(L"Error Messages", L"Workspace folder could not be made"),
                         names.Name());
  return false;
}

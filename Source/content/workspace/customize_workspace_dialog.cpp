/*
 * Runs the modal dialog in which workspaces are chosen, created, deleted, imported and exported
 * and their elements renamed. Run builds the window and then loops: dialog_item_of turns an event
 * into an item number, act_on_item carries that item out, and null events go to idle_pass for
 * hovering and presses in the preview list. The buttons, the preview area and the name field are
 * statics that outlive a run, so each run attaches them and close_open_dialog lets go of the
 * window's items before the window is freed. Changes of workspace go through
 * CWSMDialog::LoadWorkspace, which first drops what points into the old tree. A scope object puts
 * the user's brush library and category back at the end.
 */
#include "content/workspace/customize_workspace_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "QZStringUTF8.h"
#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/graphics/cursor_registry.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/library_switching.h"
#include "brushes/library/variant_choice.h"
#include "brushes/selectors/selector_cell_cache.h"
#include "clock.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "content/workspace/CWSMElement.h"
#include "content/workspace/CWSMRootElement.h"
#include "content/workspace/new_workspace_dialog.h"
#include "content/workspace/workspace_dialog_tree.h"
#include "content/workspace/workspace_dialog_widgets.h"
#include "content/workspace_manager.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_list.h"
#include "tbx_list_view.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "TbxListRecord.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"

namespace {

constexpr int16_t kMissingDialogAlert = 217;
constexpr int16_t kIconSize = 16;
constexpr char kEscape = 27, kEnter = 3, kReturn = 13, kTab = 9;
// A run with no person in front of the display ends as by Done once nothing happened for this long.
constexpr uint64_t kUnattendedPatienceMs = 60 * 1000;

// What one run of the dialog holds besides the tree: the window, the pop-up and its value, and
// whether the mouse button was up at the last idle pass.
struct OpenDialog {
  TbxDialogPtr dialog = nullptr;
  LegacyPopup popup;
  // popup_attach is given the address of this value, so the struct has to stay in place as long as
  // the pop-up is in use; Run keeps it on its stack until the window is gone.
  int16_t popup_value = 1;
};

// Kept from one idle pass to the next, so that a held button counts as one press, at the change
// from up to down.
bool button_was_up = true;

// Loaded and made a pop-up menu on the first run; kept until the program's quit releases it.
TbxMenuHandle g_customize_popup_menu = nullptr;

// If the menu cannot be loaded, one is created under the same ID. Should that fail too, nothing is
// kept and the next call tries again.
TbxMenuHandle customize_popup_menu() {
  TbxMenuHandle& menu = g_customize_popup_menu;
  if (menu) return menu;
  menu = tbx_load_menu(kCustomizeWorkspacePopupMenu);
  if (!menu) menu = tbx_create_menu(kCustomizeWorkspacePopupMenu, reinterpret_cast<const unsigned char*>("\0"));
  if (menu) tbx_install_menu(menu, -1);
  return menu;
}

// Makes the dialog's port current for one scope and puts the former port back on every way out of
// it. With a null dialog the port is left as it is.
class PortScope {
 public:
  explicit PortScope(TbxDialogPtr dialog) : saved_(tbx_current_port()) {
    if (dialog) tbx_set_current_port(&dialog->port);
  }
  ~PortScope() { tbx_set_current_port(saved_); }
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;

 private:
  TbxCGrafPort* saved_;
};

// The point is taken by value, so the event's own global position stays unchanged for later
// handlers.
ShortPoint local_point(TbxDialogPtr dialog, ShortPoint global) {
  PortScope port(dialog);
  tbx_screen_to_port_point(&global);
  return global;
}

void redraw_item(TbxDialogPtr dialog, const ShortRect& rect) {
  PortScope port(dialog);
  tbx_request_redraw_rect(&rect);
}

// One workspace has to remain: with two the button works, with one it is dimmed.
void enable_delete_button(size_t workspaces) { delete_workspace_button()->SetEnabled(workspaces >= 2); }

// The user gets back the library and category of before, however the dialog ended.
class RestoreBrushChoice {
 public:
  explicit RestoreBrushChoice(const CWSMDialog& dialog) : dialog_(dialog) {}
  // The cached cells go before the switch because they were made for the library being left. The
  // library comes before the category, which is selected by name alone.
  ~RestoreBrushChoice() {
    if (existing_selector_cell_cache()) delete_selector_cell_cache();
    switch_brush_library(dialog_.SavedLibrary(), true, false);
    select_brush_category(dialog_.SavedCategory(), nullptr);
  }
  RestoreBrushChoice(const RestoreBrushChoice&) = delete;
  RestoreBrushChoice& operator=(const RestoreBrushChoice&) = delete;

 private:
  const CWSMDialog& dialog_;
};

}  // namespace

CWSMPreviewArea* workspace_preview_area() {
  static CWSMPreviewArea area;
  return &area;
}

CWSMIconButton* new_workspace_button() {
  static CWSMIconButton button(kNewWorkspaceIcon, kIconSize);
  return &button;
}

CWSMIconButton* delete_workspace_button() {
  static CWSMIconButton button(kDeleteWorkspaceIcon, kIconSize);
  return &button;
}

ElementNameField& workspace_name_field() {
  static ElementNameField field;
  return field;
}

// Both dialog_ and item_ must be set before SetEnabled, which does nothing without them. The
// element and the callback of an earlier run are cleared here, so a callback has to be set after
// this call.
void ElementNameField::Attach(TbxDialogPtr dialog, int16_t item) {
  dialog_ = dialog;
  item_ = item;
  int16_t kind = 0;
  get_dialog_item(dialog, item, &kind, &handle_, &rect_);
  element_ = nullptr;
  callback_ = nullptr;
  SetEnabled(false);
}

// Changes only the disabled bit: the item is read and written back with its own handle and
// rectangle. Before Attach and after Detach the call does nothing.
void ElementNameField::SetEnabled(bool enabled) {
  if (!dialog_ || item_ <= 0) return;
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect rect{};
  tbx_get_dialog_item(dialog_, item_, &kind, &handle, &rect);
  kind = static_cast<int16_t>(enabled ? (kind & ~kTbxItemDisabled) : (kind | kTbxItemDisabled));
  tbx_set_dialog_item(dialog_, item_, kind, handle, &rect);
}

void ElementNameField::Commit() {
  if (!element_ || !element_->CanRename() || !handle_) return;
  unsigned char text[256] = {};
  tbx_get_item_text(handle_, text);
  const std::string typed(reinterpret_cast<const char*>(text + 1), text[0]);
  // An unchanged text is not stored. Otherwise merely leaving the field would turn a default or
  // localised name into one given by the user.
  if (typed == element_->GetDisplayName()) return;
  element_->SetDisplayName(typed);
  if (callback_) callback_(element_);
}

// Replaces the text without storing what was typed, so Commit must come first if that is to be
// kept. A null element empties and disables the field.
void ElementNameField::Bind(CWSMElement* element) {
  element_ = element;
  SetEnabled(element && element->CanRename());
  if (!handle_) return;
  const std::string name = element ? element->GetDisplayName() : std::string();
  unsigned char text[256] = {};
  // The length has to fit in the first byte of the text: a name of 300 bytes shows its first 255.
  const size_t length = std::min<size_t>(name.size(), 255);
  text[0] = static_cast<unsigned char>(length);
  std::memcpy(text + 1, name.data(), length);
  tbx_set_item_text(handle_, text);
  // What is typed next replaces the name, as in any field that is given a text.
  if (element && element->CanRename()) tbx_select_item_text(dialog_, item_, 0, 255);
  redraw_item(dialog_, rect_);
}

void ElementNameField::Detach() {
  // Has to come first, since SetEnabled returns early once dialog_ is cleared.
  SetEnabled(false);
  dialog_ = nullptr;
  item_ = 0;
  handle_ = nullptr;
  element_ = nullptr;
  callback_ = nullptr;
}

// Commit runs before Bind because Bind overwrites both the element and the typed text. Null
// unbinds the field, which callers use before the tree is changed or replaced.
void show_element_in_dialog(CWSMElement* element) {
  ElementNameField& field = workspace_name_field();
  if (field.Dialog()) {
    field.Commit();
    field.Bind(element);
  }
  if (CWSMDialog* dialog = CWSMDialog::Current()) dialog->ShowElement(element);
}

// The new name may stand in a tree row and in the preview list, so both are brought up to date.
void on_element_name_changed(CWSMElement*) {
  refresh_tree_rows();
  if (CWSMDialog* dialog = CWSMDialog::Current()) redraw_item(dialog->Window(), dialog->ListRect());
}

// The one draw procedure for all the dialog's user items, told apart by item number. It can be
// called with any port current, hence the scope.
void workspace_dialog_draw_item(TbxDialogPtr dialog, int16_t item) {
  if (!dialog) return;
  PortScope port(dialog);
  switch (item) {
    case kWorkspaceFrameItem:
      draw_group_frame(dialog, dialog_item_rect(dialog, item), item, false);
      return;
    case kWorkspaceTreeItem: {
      CWSMDialog* d = CWSMDialog::Current();
      if (d && d->Tree()) tbx_draw_control(d->Tree());
      return;
    }
    case kWorkspaceListItem: {
      const ShortRect rect = dialog_item_rect(dialog, item);
      // The clip is narrowed to the item, so that rows cannot draw over their neighbours, and is
      // put back once the list is drawn.
      TbxRgnHandle saved = tbx_new_region();
      if (saved) tbx_get_clip_region(saved);
      tbx_clip_rect(&rect);
      tbx_erase_rect(&rect);
      draw_group_frame(dialog, rect, item, false);
      CWSMDialog* d = CWSMDialog::Current();
      if (d && d->PreviewList()) tbx_list_update(dialog->port.visRgn, d->PreviewList());
      restore_clip_region(saved);
      return;
    }
    case kWorkspacePreviewItem:
      workspace_preview_area()->Draw();
      return;
    case kWorkspaceNewItem:
      new_workspace_button()->Draw();
      return;
    case kWorkspaceDeleteItem:
      delete_workspace_button()->Draw();
      return;
    default:
      return;
  }
}

// Returns true when the event is used up. The item is written only when there is something to act
// on, so true with the item still 0 means consumed and nothing more to do.
bool workspace_dialog_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item) {
  if (!dialog || !event) return false;
  switch (event->what) {
    case kTbxMouseDown: {
      const ShortPoint point = local_point(dialog, event->where);
      // A press is used up without naming an item; the two buttons report theirs on release, in
      // the mouse-up case below.
      if (new_workspace_button()->MouseDown(point) || delete_workspace_button()->MouseDown(point) ||
          workspace_preview_area()->MouseDown(point))
        return true;
      CWSMIconButton::ClearPressed();
      // Unlike the buttons, the pop-up reports its item on the press, because its menu is tracked
      // from there.
      const ShortRect popup = dialog_item_rect(dialog, kWorkspacePopupItem);
      if (!tbx_point_in_rect(point, &popup)) return false;
      if (item) *item = kWorkspacePopupItem;
      return true;
    }
    case kTbxMouseUp: {
      const ShortPoint point = local_point(dialog, event->where);
      int16_t hit = 0;
      if (new_workspace_button()->MouseUp(point, &hit) || delete_workspace_button()->MouseUp(point, &hit)) {
        if (item) *item = hit;
        return true;
      }
      if (workspace_preview_area()->MouseUp(point, &hit)) return true;
      CWSMIconButton::ClearPressed();
      return false;
    }
    case kTbxKeyDown:
    case kTbxAutoKey: {
      const char key = static_cast<char>(event->message & 0xFF);
      if (key == kEnter || key == kReturn) {
        if (item) *item = kWorkspaceDoneItem;
        return true;
      }
      // Stores the typed name but returns false, so the key is still free for its usual handling.
      if (key == kTab) workspace_name_field().Commit();
      return false;
    }
    case kTbxActivateEvent: {
      // An activate event carries the window in its message; one for another window must not
      // change the list's highlight.
      CWSMDialog* d = CWSMDialog::Current();
      if (reinterpret_cast<TbxDialogPtr>(event->message) == dialog && d && d->PreviewList())
        tbx_list_activate((event->modifiers & kTbxActiveFlag) != 0, d->PreviewList());
      return false;
    }
    default:
      return false;
  }
}

CWSMDialog::CWSMDialog(CWSMRootElement* root) : CWSMDialog(nullptr, ShortRect{}, ShortRect{}, nullptr) {
  root_ = root;
  const unsigned char* library = get_current_library_name();
  const unsigned char* category = get_current_category_name();
  // The names begin with their length, so a name of 5 characters copies 6 bytes.
  // RestoreBrushChoice reads these copies when the dialog is over.
  if (library) std::memcpy(saved_library_, library, library[0] + 1u);
  if (category) std::memcpy(saved_category_, category, category[0] + 1u);
}

void CWSMDialog::LoadWorkspace(const TQZStringUTF8& name) {
  // Nothing may point into the tree that the switch is about to make again.
  show_element_in_dialog(nullptr);
  if (tree_) tbx_remove_list_rows(tree_, kTbxListRoot, 0, nullptr);
  // The view's rectangle is read before the preview list is freed and used afterwards to have that
  // area redrawn.
  const ShortRect view = ViewRect();
  FreePreviewList();
  if (window_) redraw_item(window_, view);
  CWorkspaceManager* manager = CWorkspaceManager::Instance();
  root_ = manager->GetRootElement();
  nodes_.clear();
  manager->SwitchWorkspace(name, true);
  // The tree's rows and nodes were emptied above, so they are built afresh from the switched
  // workspace.
  ShowTree(root_);
  refresh_tree_rows();
}

namespace {

void fill_popup(OpenDialog& open, const TQZStringUTF8& select) { fill_workspace_popup(&open.popup, false, select); }

// True when the item ends the dialog.
bool act_on_item(CWSMDialog& dialog, OpenDialog& open, int16_t item, const TbxEventRecord& event) {
  CWorkspaceManager* manager = CWorkspaceManager::Instance();
  TbxDialogPtr d = open.dialog;
  switch (item) {
    case kWorkspaceDoneItem:
      return true;
    case kWorkspaceImportItem: {
      TQZStringUTF8 name;
      // An import that gives nothing leaves the dialog and the current workspace as they were.
      if (!manager->ImportArchive(name, nullptr)) return false;
      dialog.LoadWorkspace(name);
      // Filled after the load, so that the manager's current name is already the imported one.
      fill_popup(open, manager->GetCurrentName());
      enable_delete_button(manager->ListWorkspaces().size());
      return false;
    }
    case kWorkspaceExportItem:
      // Saved before the export, so that changes made in the dialog so far can reach the archive.
      manager->SaveWorkspace();
      manager->ExportArchive(popup_selected_text(&open.popup));
      return false;
    case kWorkspaceTreeItem:
      if (dialog.Tree()) {
        PortScope port(d);
        tbx_track_control_click(dialog.Tree(), local_point(d, event.where), event.modifiers, nullptr);
      }
      return false;
    case kWorkspaceListItem: {
      if (!dialog.PreviewList()) return false;
      const ShortPoint point = local_point(d, event.where);
      {
        PortScope port(d);
        tbx_list_click(point, event.modifiers, dialog.PreviewList());
      }
      // The row's own click (its box, or a drag to another place) follows the list's choice
      // at once: a short click is over before the next idle pass could see the button down.
      const ShortRect view = dialog.ViewRect();
      if (tbx_point_in_rect(point, &view)) {
        dialog.ClickPreviewList(point, event.modifiers);
        // Marks this press as seen; otherwise the next idle pass would find the button newly down
        // and click the row a second time.
        button_was_up = false;
      }
      return false;
    }
    case kWorkspacePopupItem:
      // The name being typed belongs to the workspace still loaded, so it is stored before the
      // pop-up can change the choice.
      show_element_in_dialog(nullptr);
      popup_track_click(&open.popup);
      dialog.LoadWorkspace(popup_selected_text(&open.popup));
      return false;
    case kWorkspaceNewItem: {
      NewWorkspaceNames names(popup_selected_text(&open.popup));
      // Both a cancelled name dialog and a failed creation leave before the pop-up or the tree is
      // touched.
      if (names.RunDialog(false) != kNewWorkspaceOk) return false;
      if (!create_named_workspace(names)) return false;
      fill_popup(open, names.Name());
      dialog.LoadWorkspace(names.Name());
      enable_delete_button(manager->ListWorkspaces().size());
      return false;
    }
    case kWorkspaceDeleteItem: {
      // A dimmed button still reports its item.
      std::vector<std::string> names = manager->ListWorkspaces();
      // The count is tested first, so with a single workspace the alert does not appear at all.
      // Any answer other than 1 keeps the workspace.
      if (names.size() < 2 || show_alert_style2(kDeleteWorkspaceAlert) != 1) return false;
      const TQZStringUTF8 doomed = popup_selected_text(&open.popup);
      auto it = std::find(names.begin(), names.end(), doomed.Bytes());
      if (it == names.end()) return false;
      // What is left supplies the workspace to change to. Of A, B and C, deleting A loads B, and
      // deleting B or C loads A; the button then goes by the remaining two.
      names.erase(it);
      // The workspace is left before its folder goes.
      dialog.LoadWorkspace(TQZStringUTF8(names.front()));
      manager->DeleteWorkspace(doomed);
      enable_delete_button(names.size());
      fill_popup(open, TQZStringUTF8());
      return false;
    }
    default:
      return false;
  }
}

// Runs on null events. If the button is up in one pass and down over the view in the next, the row
// is clicked once; further passes with it still down do nothing. The hover mark is cleared when
// neither button has the mouse.
void idle_pass(CWSMDialog& dialog, TbxDialogPtr d, const TbxEventRecord& event) {
  const ShortPoint point = local_point(d, event.where);
  if (!new_workspace_button()->TrackMouse(point) && !delete_workspace_button()->TrackMouse(point)) {
    PortScope port(d);
    CWSMIconButton::ClearHover();
  }
  // The bit is set while the button is up, not while it is down.
  const bool up = (event.modifiers & kTbxButtonState) != 0;
  const ShortRect view = dialog.ViewRect();
  if (tbx_point_in_rect(point, &view) && dialog.PreviewList() && button_was_up && !up)
    dialog.ClickPreviewList(point, event.modifiers);
  button_was_up = up;
}

// The item an event of the dialog stands for: 0 for none (consumed or not).
int16_t dialog_item_of(TbxDialogPtr d, TbxEventRecord& event) {
  // The name is stored before the key filter and the toolkit see the Tab, while the field still
  // holds what was typed.
  if ((event.what == kTbxKeyDown || event.what == kTbxAutoKey) && static_cast<char>(event.message & 0xFF) == kTab)
    workspace_name_field().Commit();
  // Escape ends the dialog just as Done does: changes are kept, since closing stores the typed
  // name and saves the file.
  if (event.what == kTbxKeyDown && static_cast<char>(event.message & 0xFF) == kEscape) return kWorkspaceDoneItem;
  int16_t item = 0;
  // From here the event is offered to the key filter, then to the toolkit, then to the dialog's
  // own filter, and the first to give an item wins.
  if (dialog_key_filter(&event, d, &item) && item) return item;
  TbxDialogPtr which = nullptr;
  item = 0;
  if (tbx_dialog_handle_event(&event, &which, &item) && which == d && item) return item;
  item = 0;
  if (workspace_dialog_filter(d, &event, &item)) return item;
  return 0;
}

// Needs the window still there, as Bind redraws the name field. The typed name is committed before
// the workspace file is saved, so the last rename is in it even if the user never left the field.
void close_open_dialog(CWSMDialog& dialog) {
  ElementNameField& field = workspace_name_field();
  field.Commit();
  field.Bind(nullptr);
  workspace_preview_area()->SetElement(nullptr);
  field.Detach();
  CWorkspaceManager::Instance()->SaveWorkspaceFile();
  refresh_library_selectors(false);
  CWSMIconButton::ClearHover();
  CWSMIconButton::ClearPressed();
  new_workspace_button()->ReleaseResources();
  delete_workspace_button()->ReleaseResources();
  workspace_preview_area()->ReleaseResources();
  dialog.FreePreviewList();
}

}  // namespace

// Returns 0 only when the dialog cannot be made, and 1 however it ended otherwise. The caller's
// port is remembered first and made current again at the end.
int16_t CWSMDialog::Run() {
  TbxCGrafPort* previous = tbx_current_port();
  set_cursor_by_id(kDefaultCursorId, 0);
  TbxDialogPtr d = new_dialog_centered(kCustomizeWorkspaceDialog, nullptr, kTbxInFront);
  if (!d) {
    error_alert(kMissingDialogAlert);
    return 0;
  }
  // Matched by the call with false near the end. The early return above comes before it, so the
  // menus are not left disabled.
  disable_main_menus(true);
  tbx_set_current_port(&d->port);
  OpenDialog open;
  open.dialog = d;
  window_ = d;
  install_user_item_proc(d, kWorkspaceFrameItem, workspace_dialog_draw_item);
  tree_rect_ = dialog_item_rect(d, kWorkspaceTreeItem);
  install_user_item_proc(d, kWorkspaceTreeItem, workspace_dialog_draw_item);
  next_node_id = 1;
  ShowTree(root_);
  install_user_item_proc(d, kWorkspaceListItem, workspace_dialog_draw_item);
  list_rect_ = dialog_item_rect(d, kWorkspaceListItem);
  CWorkspaceManager* manager = CWorkspaceManager::Instance();
  popup_attach(&open.popup, -1, d, kCustomizeWorkspaceDialog, kWorkspacePopupItem, -1, kCustomizeWorkspacePopupMenu,
               customize_popup_menu(), &open.popup_value, nullptr, 1, 0);
  fill_popup(open, manager->GetCurrentName());
  new_workspace_button()->Install(d, kWorkspaceNewItem, workspace_dialog_draw_item);
  delete_workspace_button()->Install(d, kWorkspaceDeleteItem, workspace_dialog_draw_item);
  enable_delete_button(manager->ListWorkspaces().size());
  preview_area_ = workspace_preview_area();
  preview_area_->Install(d, kWorkspacePreviewItem, workspace_dialog_draw_item);
  ElementNameField& field = workspace_name_field();
  field.Attach(d, kWorkspaceNameItem);
  // Set after Attach, which clears the callback.
  field.SetChangeCallback(on_element_name_changed);
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  tbx_select_window(d);

  // Runs without a display answer the dialog as the layer's modal dialogs are answered: an
  // answer queued for it is the item the user hits first.
  tbx::ModalAnswer answer;
  // The item is carried out with an empty event record. If it ends the dialog, the loop is skipped
  // and the closing steps below still run.
  bool done = tbx::take_answer("dialog", kCustomizeWorkspaceDialog, "customize workspace", &answer) &&
              act_on_item(*this, open, answer.item, TbxEventRecord{});
  bool nobody_answers = false;
  uint64_t last_input = plat::Clock::instance().now_ms();
  while (!done) {
    TbxEventRecord e;
    get_next_event(kTbxEveryEvent, &e);
    // Any event but a null one restarts the wait. With the last one at 5000 ms, an unattended run
    // gives up once the clock is past 65000 ms.
    if (e.what != kTbxNullEvent) last_input = plat::Clock::instance().now_ms();
    nobody_answers = tbx::unattended() && plat::Clock::instance().now_ms() - last_input > kUnattendedPatienceMs;
    // Leaves by the same closing steps as Done, so the workspace file is saved in these cases too.
    if (nobody_answers || GetSystemMetrics(SM_SHUTTINGDOWN)) break;
    if (e.what == kTbxNullEvent) {
      idle_pass(*this, d, e);
      continue;
    }
    // Updates, system events and events for other windows go to the program's main dispatcher. It
    // may leave another port current, so the dialog's is set again.
    if (e.what == kTbxUpdateEvent || e.what == kTbxOsEvent || !tbx_event_is_for_dialog(&e)) {
      dispatch_event(&e, d, 0, nullptr);
      tbx_set_current_port(&d->port);
      continue;
    }
    const int16_t item = dialog_item_of(d, e);
    if (item) done = act_on_item(*this, open, item, e);
    set_cursor_by_id(kDefaultCursorId, 0);
  }
  // The shared widgets let go first, then the tree control is disposed of, and the window they
  // belong to is freed last.
  close_open_dialog(*this);
  if (tree_) tbx_dispose_control(tree_);
  tree_ = nullptr;
  nodes_.clear();
  // The menu stays for the next run.
  open.popup.menu = nullptr;
  dispose_dialog_popups(d);
  tbx_free_dialog(d);
  window_ = nullptr;
  preview_area_ = nullptr;
  disable_main_menus(false);
  tbx_set_current_port(previous);
  // Reported only after the window is gone and the menus and port are back as they were.
  if (nobody_answers) tbx::unexpected_modal("dialog", kCustomizeWorkspaceDialog, "customize workspace");
  return 1;
}

// The menu is taken out of the menu list only if the one listed under this ID is ours. Clearing
// the pointer makes a second call harmless and lets a later run load the menu again.
void release_customize_workspace_menu() {
  if (!g_customize_popup_menu) return;
  if (tbx_find_menu(kCustomizeWorkspacePopupMenu) == g_customize_popup_menu) tbx_uninstall_menu(kCustomizeWorkspacePopupMenu);
  tbx_free_menu(g_customize_popup_menu);
  g_customize_popup_menu = nullptr;
}

void run_customize_workspace_dialog() {
  CWorkspaceManager* manager = CWorkspaceManager::Instance();
  CWSMDialog dialog(manager->GetRootElement());
  dialog.next_node_id = 1;
  // Declared after the dialog and so destroyed before it, while the saved names it refers to still
  // exist.
  RestoreBrushChoice restore(dialog);
  dialog.Run();
}

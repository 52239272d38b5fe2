/*
 * Builds pop-up menus from the channel list, runs a modal dialog around them and turns the chosen
 * item number back into a layer, a new channel or an existing mask entry. The public functions
 * share run_channel_dialog, which holds the event loop and calls back for item hits and for OK,
 * while the choice and the operation live in the caller. Menus and nth_mask_row filter the list
 * through mask_row in the same order, so a choice is resolved by position alone, less the items
 * put in front. The selection and the channels are acted on only after the dialog has answered
 * true.
 */
#include "selection/channels/channel_dialogs.h"

#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/channels/selection_channels.h"
#include "selection/masks/mask_edit_commands.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_menu.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace {

// Item numbers of the load and save dialogs. The four radio buttons must stay consecutive, since
// the operation is the item number less kFirstOpRadio: item 7 gives operation 2.
enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kChannelPopup = 4,
  kFirstOpRadio = 5,
  kLastOpRadio = 8,
  kNameLabel = 10,
  kNameItem = 11,
};
// Duplicate: the pop-up and the label whose click opens it.
constexpr int16_t kDuplicatePopup = 3;
constexpr int16_t kDuplicateTitle = 4;
// The string of kChannelNames in which load_selection_dialog puts the layer's name for "^0".
constexpr int16_t kLayerTransparencyItem = 196;
// Toolbox highlight values: 255 makes a control inactive, 0 leaves it normal.
constexpr int16_t kDimmed = 255;
constexpr int16_t kActive = 0;

// The one test for which rows count as masks; the composite row fails it. The menus and
// nth_mask_row must agree on it, or a chosen item would resolve to another channel.
bool mask_row(const ChannelEntry& e) {
  return e.kind == kChannelEntryCanvasMask || e.kind == kChannelEntryLayerMaskChannel || e.kind == kChannelEntryLayerMask;
}

// A menu of its own made for the pop-up (the popup frees it), the mask rows appended.
TbxMenuHandle channel_menu(int16_t id, const canvas* c, bool separator) {
  TbxMenuHandle menu = tbx_create_menu(id, reinterpret_cast<const unsigned char*>("\x08" "Channels"));
  if (!menu) return nullptr;
  bool first = true;
  for (int32_t i = 0; const ChannelEntry* e = channel_entry_at(c, i); ++i) {
    if (!mask_row(*e)) continue;
    // "(-" is the Toolbox notation for a dimmed dividing line. It goes in just before the first
    // mask row, so a list without masks gets no line.
    if (first && separator) tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x02(-"));
    first = false;
    tbx_append_literal_menu_item(menu, e->name);
  }
  return menu;
}

// The n-th mask row of the list (from 1), in list order.
ChannelEntry* nth_mask_row(const canvas* c, int32_t n) {
  // Only mask rows count n down. With n at 0, as from the dividing line's position, the count
  // never meets zero and the result is null, as it is for an n past the last mask row.
  for (int32_t i = 0; ChannelEntry* e = channel_entry_at(c, i); ++i)
    if (mask_row(*e) && --n == 0) return e;
  return nullptr;
}

void show_op(TbxDialogPtr d, int16_t op) {
  for (int16_t item = kFirstOpRadio; item <= kLastOpRadio; ++item)
    tbx_set_dialog_item_value(d, item, item - kFirstOpRadio == op ? 1 : 0);
}

void dim_ops(TbxDialogPtr d, bool dim) {
  for (int16_t item = kFirstOpRadio; item <= kLastOpRadio; ++item) {
    void* handle = nullptr;
    int16_t kind = 0;
    tbx_get_dialog_item(d, item, &kind, &handle, nullptr);
    if (handle) tbx_set_control_highlight(static_cast<TbxControlHandle>(handle), dim ? kDimmed : kActive);
  }
}

// Shows or hides a dialog item; shown again it is drawn at once, its text field ready to type in.
void show_item(TbxDialogPtr d, int16_t item, bool shown) {
  if (shown)
    tbx_show_dialog_item(d, item);
  else
    tbx_hide_dialog_item(d, item);
}

// The pattern is a Pascal string with its length in the first byte. The first "^0" is replaced, a
// pattern without one is kept as it is, and the cut to 255 bytes lets the result's length fit in
// one byte again.
std::string with_name(const unsigned char* pattern, const std::string& name) {
  std::string text(reinterpret_cast<const char*>(pattern + 1), pattern[0]);
  const size_t at = text.find("^0");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text.substr(0, 255);
}

// The dialog with its channel pop-up, run until OK (true) or Cancel; every other item goes to the
// handler, which may keep the dialog open at OK by answering false.
template <typename OnItem, typename OnOk>
bool run_channel_dialog(int16_t id, int16_t popup_item, int16_t title_item, int16_t menu_id, TbxMenuHandle menu,
                        int16_t* choice, OnItem&& on_item, OnOk&& on_ok) {
  TbxDialogPtr d = new_dialog_centered(id, nullptr, kTbxInFront);
  if (!d) {
    // The menu goes to the pop-up only at popup_attach, so without a dialog it has to be freed
    // here.
    tbx_free_menu(menu);
    return false;
  }
  OwnedDialog owner(d);
  ModalMenusScope modal;
  clear_dialog_popups(d);
  LegacyPopup popup;
  popup_attach(&popup, tbx_selected_resource_file(), d, 0, popup_item, title_item, menu_id, menu, choice, nullptr, 1, 0);
  // Item 0 stands for no hit: the handler sets up the buttons and fields before the window is
  // shown.
  on_item(d, 0, false);
  draw_default_button_ring(d);
  tbx_show_window(d);
  bool ok = false;
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    // A refused OK does not leave the loop; it reaches the handler below as a plain hit of item 1.
    if (item == kOkItem && on_ok(d)) {
      ok = true;
      break;
    }
    if (item == kCancelItem) break;
    // A title_item of -1 means there is no title to click. The pop-up is tracked before the
    // handler runs, because the save dialog's handler reads the choice to decide what to show.
    const bool chosen = (item == popup_item || (title_item > 0 && item == title_item)) && popup_track_click(&popup);
    on_item(d, item, chosen);
  }
  dispose_dialog_popups(d);
  return ok;
}

bool accept(TbxDialogPtr) { return true; }

}  // namespace

void load_selection_dialog(canvas* c) {
  if (!c) return;
  cruiser* l = c->current_layer;
  const bool layer_item = l && (l->kind == kind_image_layer || l->kind == kind_watercolour_layer || l->kind == 5);
  TbxMenuHandle menu = tbx_create_menu(kLoadChannelMenu, reinterpret_cast<const unsigned char*>("\x08" "Channels"));
  if (!menu) return;
  // The layer's item comes first and moves the masks down by one: with it choice 3 is the second
  // mask row, without it the third.
  if (layer_item) {
    unsigned char pattern[256] = {};
    get_indexed_pstring(pattern, kChannelNames, kLayerTransparencyItem);
    const std::string text = with_name(pattern, l->name);
    // After with_name the text has at most 255 bytes, so the length byte and the characters fit
    // the 256 bytes of the item.
    unsigned char item[256] = {static_cast<unsigned char>(text.size())};
    std::memcpy(item + 1, text.data(), text.size());
    tbx_append_literal_menu_item(menu, item);
  }
  for (int32_t i = 0; const ChannelEntry* e = channel_entry_at(c, i); ++i)
    if (mask_row(*e)) tbx_append_literal_menu_item(menu, e->name);
  // With neither a suitable layer nor a mask row there is nothing to choose, and no pop-up has
  // taken the menu yet.
  if (tbx_count_menu_items(menu) == 0) {
    tbx_free_menu(menu);
    return;
  }
  int16_t choice = 1, op = kMaskReplace;
  const bool ok = run_channel_dialog(
      kLoadSelectionDialog, kChannelPopup, -1, kLoadChannelMenu, menu, &choice,
      [&](TbxDialogPtr d, int16_t item, bool) {
        if (item >= kFirstOpRadio && item <= kLastOpRadio) op = static_cast<int16_t>(item - kFirstOpRadio);
        show_op(d, op);
      },
      accept);
  if (!ok) return;
  if (layer_item && choice == 1)
    load_selection_from_layer(c, l, op);
  else if (ChannelEntry* e = nth_mask_row(c, layer_item ? choice - 1 : choice))
    load_selection_from_entry(c, e, op);
  set_document_changed(c->document_changed, true);
}

void save_selection_dialog(canvas* c) {
  if (!c) return;
  TbxMenuHandle menu = channel_menu(kSaveChannelMenu, c, true);
  if (!menu) return;
  tbx_insert_literal_menu_item(menu, reinterpret_cast<const unsigned char*>("\x0B" "New Channel"), 0);
  int16_t choice = 1, op = kMaskReplace;
  unsigned char name[256] = {};
  // A new channel is always a replace and takes a name; an existing one takes the operation.
  const bool ok = run_channel_dialog(
      kSaveSelectionDialog, kChannelPopup, -1, kSaveChannelMenu, menu, &choice,
      [&](TbxDialogPtr d, int16_t item, bool chosen) {
        const bool fresh = choice == 1;
        // Turning to a new channel puts the operation back to replace, and an existing channel
        // chosen next starts from there. Going from one existing channel to another keeps the
        // operation already set.
        if (item == 0 || chosen) {
          if (fresh) show_op(d, op = kMaskReplace);
          dim_ops(d, fresh);
          show_item(d, kNameLabel, fresh);
          show_item(d, kNameItem, fresh);
        } else if (item >= kFirstOpRadio && item <= kLastOpRadio && !fresh) {
          show_op(d, op = static_cast<int16_t>(item - kFirstOpRadio));
        }
      },
      [&](TbxDialogPtr d) {
        tbx_get_item_text(dialog_item_handle(d, kNameItem), name);
        // A name of 31 characters passes; one of 32 brings the alert and leaves the dialog open
        // for another try.
        if (name[0] <= kLongestChannelName) return true;
        error_alert(kChannelNameTooLongAlert);
        return false;
      });
  if (!ok) return;
  // New Channel is item 1 and the line item 2, so the first mask row is choice 3 and gives n = 1.
  // An empty name is passed on as null.
  if (choice == 1)
    save_selection_to_entry(c, nullptr, kMaskReplace, name[0] ? name : nullptr);
  else if (ChannelEntry* e = nth_mask_row(c, choice - 2))  // past the new-channel item and the line
    save_selection_to_entry(c, e, op, nullptr);
}

void duplicate_mask_dialog() {
  canvas* c = current_canvas;
  if (!c || !c->current_channel) return;
  TbxMenuHandle menu = channel_menu(kSaveChannelMenu, c, true);
  if (!menu) return;
  tbx_insert_literal_menu_item(menu, reinterpret_cast<const unsigned char*>("\x0B" "New Channel"), 0);
  int16_t choice = 1;
  const bool ok = run_channel_dialog(kDuplicateMaskDialog, kDuplicatePopup, kDuplicateTitle, kSaveChannelMenu, menu,
                                     &choice, [](TbxDialogPtr, int16_t, bool) {}, accept);
  if (!ok) return;
  // Only the target is passed on: true without an entry for a new channel, false with the entry of
  // an existing one.
  if (choice == 1)
    copy_mask_channel(true, nullptr);
  else if (ChannelEntry* e = nth_mask_row(c, choice - 2))
    copy_mask_channel(false, e);
}

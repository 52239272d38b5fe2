/*
 * Runs a modal dialog built from a resource template. Init creates the window and stores the
 * handler as its object, and RunModal then sorts each event to the dialog, the owner window or
 * HandleEvent until OK is accepted or the dialog is cancelled. Item records added in between give
 * items extra behaviour: ItemHit uses them to drive radio groups and tab strips, and DrawItem to
 * paint them. The records only point to their groups and strips, which this code changes but does
 * not free.
 */
#include "dialog_handler.h"

#include "RgbColor16.h"
#include "dialog_items.h"
#include "dialog_services.h"
#include "item_texts.h"
#include "shell_hooks.h"
#include "tbx_control.h"
#include "tbx_cursor.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace {

constexpr uint32_t kPictureType = fourcc("PICT");
constexpr uint16_t kEveryEvent = 0xFFFF;
constexpr int16_t kReturnKey = 13;
constexpr int16_t kEnterKey = 3;
constexpr int16_t kEscapeKey = 27;
constexpr int16_t kForwardDeleteKey = 127;
constexpr int16_t kControlInactive = 255;
constexpr int16_t kPictureInset = 2;
constexpr int16_t kSelectionFrame = 2;

CDialogHandler* handler_of(TbxDialogPtr dialog) {
  return static_cast<CDialogHandler*>(tbx_window_object(dialog));
}

// The layer calls this for items whose drawing the handler took over.
void handler_draw_item(TbxDialogPtr dialog, int16_t item) {
  // The layer passes only the dialog, so the handler is found through the window object that Init
  // stored.
  CDialogHandler* handler = handler_of(dialog);
  if (!handler) return;
  ShortRect rect;
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &rect);
  if (rect.left >= kTbxHiddenItemLeft) return;
  handler->DrawItem(item);
}

// Only the disabled bit changes; the handle and rectangle are read first so that they can be
// written back unchanged.
void set_item_enabled(TbxDialogPtr dialog, int16_t item, bool enabled) {
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect rect;
  tbx_get_dialog_item(dialog, item, &kind, &handle, &rect);
  kind = static_cast<int16_t>(enabled ? kind & ~kTbxItemDisabled : kind | kTbxItemDisabled);
  tbx_set_dialog_item(dialog, item, kind, handle, &rect);
}

// Draws inside the rectangle in the current colour. For (0, 0, 20, 30) and width 2 the top strip
// is (0, 0, 2, 30) and the right one (0, 28, 20, 30).
void fill_frame(const ShortRect& r, int16_t width) {
  ShortRect strips[4] = {
      {r.top, r.left, static_cast<int16_t>(r.top + width), r.right},
      {static_cast<int16_t>(r.bottom - width), r.left, r.bottom, r.right},
      {r.top, r.left, r.bottom, static_cast<int16_t>(r.left + width)},
      {r.top, static_cast<int16_t>(r.right - width), r.bottom, r.right},
  };
  for (const ShortRect& strip : strips) tbx_fill_rect(&strip);
}

}  // namespace

CDialogHandler::~CDialogHandler() {
  if (dialog) {
    // An earlier object is put back only if one was saved and the window still points to this
    // handler. Init itself leaves saved_object null.
    if (saved_object && tbx_window_object(dialog) == this) tbx_set_window_object(dialog, saved_object);
    tbx_free_dialog(dialog);
    dialog = nullptr;
  }
}

// Returns the handler even when no dialog could be created, so dialog must be checked before
// RunModal, which uses it at once. The behind argument counts only together with a position; a
// centred dialog goes in front.
CDialogHandler* CDialogHandler::Init(int32_t id, TbxWindowRecord* owner, const ShortPoint* position,
                                     TbxWindowRecord* behind) {
  // Records added before Init are lost here, so AddItemRecord has to come after it.
  items.clear();
  focus_item = -1;
  return_is_ok = 1;
  ok_enabled = 1;
  template_id = id;
  owner_window = owner;
  if (!behind) behind = kTbxInFront;
  if (position) {
    dialog = new_dialog(static_cast<int16_t>(id), nullptr, behind);
    if (dialog) tbx_move_window(dialog, position->h, position->v, true);
  } else {
    dialog = new_dialog_centered(static_cast<int16_t>(id), nullptr, kTbxInFront);
  }
  if (dialog) {
    tbx_set_window_object(dialog, this);
    saved_object = nullptr;
  }
  return this;
}

// Subtracts the window's origin: a global point (v 120, h 300) with the origin at (100, 250)
// becomes (20, 50). The dialog's port is current afterwards, whichever window was asked about.
ShortPoint CDialogHandler::local_to(TbxWindowRecord* window, ShortPoint global) const {
  tbx_set_current_port(&window->port);
  ShortPoint local{static_cast<int16_t>(global.v - window->port.globalOriginV),
                   static_cast<int16_t>(global.h - window->port.globalOriginH)};
  tbx_set_current_port(&dialog->port);
  return local;
}

bool CDialogHandler::RunModal(bool keep_menus) {
  tbx_show_arrow_cursor();
  tbx_show_window(dialog);
  tbx_set_current_port(&dialog->port);
  draw_default_button_ring(dialog);
  // The hook is optional. The copy taken here is also the one that turns the menus back on after
  // the loop.
  auto disable_menus = shell_hooks().disable_main_menus;
  if (!keep_menus && disable_menus) disable_menus(true);
  bool result = false;
  for (bool running = true; running;) {
    // Set again on every pass, because the handlers called below may have left another port
    // current.
    tbx_set_current_port(&dialog->port);
    TbxEventRecord event;
    get_next_event(kEveryEvent, &event);
    // Events not tested by position, such as keys, count as the dialog's own.
    bool in_dialog = true;
    TbxWindowRecord* under = nullptr;
    int16_t part = 0;
    if (event.what == kTbxNullEvent || event.what == kTbxMouseDown || event.what == kTbxMouseUp) {
      part = tbx_window_at_point(event.where, &under);
      in_dialog = under == dialog;
      if (event.what == kTbxNullEvent) Idle(&event);
    }
    if (event.what == kTbxUpdateEvent) {
      Update();
      // An update for the owner window must not go to the dialog layer; clearing the flag sends it
      // to HandleEvent below.
      if (owner_window && reinterpret_cast<TbxWindowRecord*>(event.message) == owner_window) in_dialog = false;
    }
    int32_t code = 0;
    if (in_dialog && event.what == kTbxOsEvent) {
      code = HandleEvent(&event);
    } else if (in_dialog && tbx_event_is_for_dialog(&event)) {
      if (event.what == kTbxKeyDown || event.what == kTbxAutoKey) {
        auto character = static_cast<int16_t>(event.message & 0xFF);
        // A key taken by the filter goes no further, so a handler can even keep Return or Escape
        // from closing the dialog.
        if (FilterKey(character, &event)) continue;
        // Return can be switched off as an OK key, for example where it belongs to a text field;
        // Enter always gives OK.
        if ((character == kReturnKey && return_is_ok) || character == kEnterKey) code = kDialogCodeOk;
        else if (character == kEscapeKey) code = kDialogCodeCancel;
        else if (character == kForwardDeleteKey) continue;
      } else if (event.what == kTbxNullEvent) {
        tbx_show_arrow_cursor();
      }
      // A key that already means OK or Cancel skips the dialog layer.
      if (code == 0) {
        TbxDialogPtr hit_dialog = nullptr;
        int16_t item = 0;
        if (!tbx_dialog_handle_event(&event, &hit_dialog, &item) || hit_dialog != dialog) continue;
        // The OK and Cancel codes are also the item numbers of those buttons. Any other item goes
        // to ItemHit, whose result is treated as a code too, with 0 keeping the dialog open.
        code = item == kDialogCodeOk || item == kDialogCodeCancel ? item : ItemHit(item, &event);
      }
    } else if (event.what == kTbxNullEvent) {
      if (part == kTbxInContent && owner_window && under == owner_window)
        TrackInOwner(&event, local_to(owner_window, event.where));
      else
        tbx_show_arrow_cursor();
      continue;
    } else if (event.what == kTbxMouseDown && part == kTbxInContent && owner_window && under == owner_window) {
      // A click in the owner's content is passed on in the owner's coordinates and the dialog
      // stays open.
      ClickInOwner(&event, local_to(owner_window, event.where));
      continue;
    } else {
      code = HandleEvent(&event);
    }
    if (code == kDialogCodeOk) {
      // Both conditions are needed: if OK is disabled or Accept refuses, the loop simply goes on.
      // Cancel has no such veto.
      if (ok_enabled && Accept()) {
        result = true;
        running = false;
      }
    } else if (code == kDialogCodeCancel) {
      Cancel();
      result = false;
      running = false;
    }
  }
  if (!keep_menus && disable_menus) disable_menus(false);
  return result;
}

// The first record with the item's number wins; a second one for the same item is never found.
DialogItemRecord* CDialogHandler::record_of(int32_t item) {
  for (DialogItemRecord& record : items)
    if (record.item == item) return &record;
  return nullptr;
}

void CDialogHandler::AddItemRecord(const DialogItemRecord& record) { items.push_back(record); }

int32_t CDialogHandler::DrawItem(int16_t item) {
  ShortRect rect;
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &rect);
  // Checked here as well as in the layer's callback, because SelectRadioItem and SelectTab call
  // this method directly.
  if (rect.left >= kTbxHiddenItemLeft) return 0;
  const DialogItemRecord* record = record_of(item);
  if (record && record->kind == kItemRecordPictureButton) draw_picture_button(*record);
  if (record && record->kind == kItemRecordTabStrip && record->object)
    draw_tab_strip(*static_cast<const DialogTabStrip*>(record->object));
  return 0;
}

void CDialogHandler::draw_picture_button(const DialogItemRecord& record) {
  ShortRect rect;
  tbx_get_dialog_item(dialog, static_cast<int16_t>(record.item), nullptr, nullptr, &rect);
  tbx_set_current_port(&dialog->port);
  // A missing picture leaves out only the image; the frame below is still drawn.
  if (TbxHandle picture = tbx_find_resource(kPictureType, record.picture_id)) {
    tbx_lock_handle(picture);
    // The inset equals the frame's width, so the frame does not cover the picture.
    ShortRect inner{static_cast<int16_t>(rect.top + kPictureInset), static_cast<int16_t>(rect.left + kPictureInset),
                    static_cast<int16_t>(rect.bottom - kPictureInset), static_cast<int16_t>(rect.right - kPictureInset)};
    tbx_draw_picture_in_rect(picture, &inner);
    tbx_unlock_handle(picture);
  }
  const auto* group = static_cast<const DialogRadioGroup*>(record.object);
  bool selected = group && group->selected == record.item;
  // An unselected button gets a white frame, which paints over the red one left from when it was
  // selected.
  RgbColor16 frame = selected ? RgbColor16{0xFFFF, 0, 0} : RgbColor16{0xFFFF, 0xFFFF, 0xFFFF};
  tbx_set_fore_color(&frame);
  fill_frame(rect, kSelectionFrame);
  // Black is put back so that later drawing in this port does not take the frame's colour.
  RgbColor16 black{};
  tbx_set_fore_color(&black);
}

// Moves the selection within the item's group. The record's object is cast without a look at its
// kind, so this is only for radio and picture buttons. Choosing the selected item again does
// nothing and sends no notice.
void CDialogHandler::SelectRadioItem(int16_t item) {
  DialogItemRecord* record = record_of(item);
  if (!record) return;
  auto* group = static_cast<DialogRadioGroup*>(record->object);
  if (!group || group->selected == item) return;
  int32_t previous = group->selected;
  auto set_radio = [this](int32_t number, int16_t value) {
    const DialogItemRecord* r = record_of(number);
    // Only a true radio button has a control value to set; a picture button shows its state
    // through its frame.
    if (r && r->kind == kItemRecordRadioButton) SetControlValue(static_cast<int16_t>(number), value);
  };
  set_radio(previous, 0);
  set_radio(item, 1);
  // Stored before the two redraws, since draw_picture_button reads it. Going from item 5 to 7, 5
  // is redrawn in white and 7 in red.
  group->selected = item;
  if (previous > 0) DrawItem(static_cast<int16_t>(previous));
  DrawItem(item);
  Notify(kNotifyRadioChanged, item, group);
}

// Uses the lefts and widths that layout_tabs has stored, so the strip must have been laid out
// first. Each tab is drawn as a left end, a stretched middle and a right end, and a missing
// picture leaves its part out.
void CDialogHandler::draw_tab_strip(const DialogTabStrip& strip) {
  tbx_set_current_port(&dialog->port);
  TbxHandle pictures[6] = {};
  for (int i = 0; i < 6; ++i) {
    pictures[i] = tbx_find_resource(kPictureType, strip.picture_ids[i]);
    if (pictures[i]) tbx_lock_handle(pictures[i]);
  }
  ShortRect page;
  // The selected value is an item number, and that item's rectangle sets the strip's top and the
  // bottom line.
  tbx_get_dialog_item(dialog, strip.selected, nullptr, nullptr, &page);
  RgbColor16 black{};
  tbx_set_fore_color(&black);
  ShortRect line{static_cast<int16_t>(page.bottom - 1), page.left, page.bottom, page.right};
  tbx_fill_rect(&line);
  auto top = page.top;
  auto bottom = static_cast<int16_t>(page.top + strip.height);
  for (int16_t i = 0; i < strip.tab_count; ++i) {
    const DialogTab& tab = strip.tabs[i];
    bool selected = tab.last_item == strip.selected;
    // The six pictures form two sets of three, one for the selected tab and one for the rest.
    int first = selected ? kTabSelectedLeft : kTabLeft;
    int16_t left_pad = selected ? strip.selected_left_pad : strip.left_pad;
    int16_t right_pad = selected ? strip.selected_right_pad : strip.right_pad;
    auto middle_left = static_cast<int16_t>(tab.left + left_pad);
    auto middle_right = static_cast<int16_t>(tab.left + tab.width - right_pad);
    ShortRect parts[3] = {{top, tab.left, bottom, middle_left},
                          {top, middle_left, bottom, middle_right},
                          {top, middle_right, bottom, static_cast<int16_t>(tab.left + tab.width)}};
    for (int p = 0; p < 3; ++p)
      if (pictures[first + p]) tbx_draw_picture_in_rect(pictures[first + p], &parts[p]);
    int16_t title_width = tbx_pstr_width(tab.title);
    tbx_set_fore_color(&black);
    // Centres the title in the middle part: between 20 and 80, a title 40 wide starts at 30.
    tbx_move_pen_to(static_cast<int16_t>(middle_left + (middle_right - middle_left - title_width) / 2),
                    static_cast<int16_t>(bottom - 4));
    tbx_draw_pstr(tab.title);
  }
  for (TbxHandle picture : pictures)
    if (picture) tbx_unlock_handle(picture);
}

void CDialogHandler::layout_tabs(DialogTabStrip& strip) {
  tbx_set_current_port(&dialog->port);
  ShortRect area;
  tbx_get_dialog_item(dialog, strip.selected, nullptr, nullptr, &area);
  int32_t used = 0;
  for (int16_t i = 0; i < strip.tab_count; ++i) {
    DialogTab& tab = strip.tabs[i];
    bool selected = tab.last_item == strip.selected;
    // The selected tab has its own padding, so a change of selection can alter the widths and
    // calls for a new layout.
    tab.width = static_cast<int16_t>(tbx_pstr_width(tab.title) +
                                     (selected ? strip.selected_left_pad + strip.selected_right_pad
                                               : strip.left_pad + strip.right_pad));
    used += tab.width;
  }
  // The width left over is shared out from the first tab on.
  int32_t left_over = (area.right - area.left) - used;
  int32_t x = area.left;
  for (int16_t i = 0; i < strip.tab_count; ++i) {
    DialogTab& tab = strip.tabs[i];
    // Dividing by the tabs still to come uses up the rest exactly: 10 left over for three tabs
    // gives 3, 3 and 4. If the titles already need more than the area, nothing is added or taken
    // away.
    int32_t share = left_over > 0 ? left_over / (strip.tab_count - i) : 0;
    left_over -= share;
    tab.width = static_cast<int16_t>(tab.width + share);
    tab.left = static_cast<int16_t>(x);
    x += tab.width;
  }
}

void CDialogHandler::SelectTab(int16_t strip_item, int16_t tab_id) {
  DialogItemRecord* record = record_of(strip_item);
  if (!record || record->kind != kItemRecordTabStrip || !record->object) return;
  auto* strip = static_cast<DialogTabStrip*>(record->object);
  if (strip->selected == tab_id) return;
  int16_t old = strip->selected;
  // Stored first because the layout and the drawing both read it.
  strip->selected = tab_id;
  for (int16_t i = 0; i < strip->tab_count; ++i) {
    const DialogTab& tab = strip->tabs[i];
    if (tab.last_item == old)
      for (int16_t item = tab.first_item; item <= tab.last_item; ++item) HideItem(item);
  }
  // Showing comes after hiding, so an item that lies in both tabs' ranges ends up visible.
  for (int16_t i = 0; i < strip->tab_count; ++i) {
    const DialogTab& tab = strip->tabs[i];
    if (tab.last_item == tab_id)
      for (int16_t item = tab.first_item; item <= tab.last_item; ++item) show_item(item);
  }
  // Laid out once the new page is back in view: a hidden item's edges lie far to the right.
  layout_tabs(*strip);
  DrawItem(strip_item);
  Notify(kNotifyTabChanged, tab_id, strip);
}

// The base version returns 0 for every item, so no hit closes the dialog by itself.
int32_t CDialogHandler::ItemHit(int16_t item, TbxEventRecord* event) {
  focus_item = item;
  DialogItemRecord* record = record_of(item);
  if (!record) return 0;
  if (record->kind == kItemRecordPictureButton) {
    uint32_t now = tbx_ticks_since_start();
    if (last_click_item == item && now - last_click_time < tbx_double_click_ticks()) {
      // Forgetting the item makes a third quick click start afresh instead of counting as another
      // double click. The first click of the pair has already selected the button.
      last_click_item = -1;
      Notify(kNotifyDoubleClick, item, record->object);
    } else {
      last_click_item = item;
      last_click_time = now;
      SelectRadioItem(item);
    }
  } else if (record->kind == kItemRecordRadioButton) {
    SelectRadioItem(item);
  } else if (record->kind == kItemRecordTabStrip && record->object && event) {
    auto* strip = static_cast<DialogTabStrip*>(record->object);
    ShortPoint p = local_to(dialog, event->where);
    if (p.v >= strip->strip_rect.top && p.v < strip->strip_rect.top + strip->height) {
      for (int16_t i = 0; i < strip->tab_count; ++i) {
        const DialogTab& tab = strip->tabs[i];
        // Takes the first tab whose right edge lies beyond the point. With tabs at 0 to 50 and 50
        // to 110, a click at 50 picks the second; one past the last tab picks none.
        if (tab.left + tab.width > p.h) {
          SelectTab(item, tab.last_item);
          break;
        }
      }
    }
  }
  return 0;
}

void CDialogHandler::Update() {
  tbx_set_current_port(&dialog->port);
  // Sets the text state for the group titles, as other drawing may have changed it.
  tbx_set_text_font(0);
  tbx_set_text_size(12);
  tbx_set_text_style(0);
  for (const DialogItemRecord& record : items)
    if (record.kind == kItemRecordGroupFrame) DrawItemFrame(static_cast<int16_t>(record.item), true);
}

// The default hooks do nothing: keys pass on to RunModal's own handling and item values read as 0.
bool CDialogHandler::FilterKey(int16_t, TbxEventRecord*) { return false; }
void CDialogHandler::Idle(TbxEventRecord*) {}
void CDialogHandler::Notify(uint32_t, int16_t, void*) {}
void CDialogHandler::SetItemValue(int16_t, float) {}
float CDialogHandler::GetItemValue(int16_t) { return 0.0f; }

// The item must be a control, because its handle is cast without a check; an item with no handle
// is ignored.
void CDialogHandler::SetControlValue(int16_t item, int16_t value) {
  void* handle = nullptr;
  tbx_get_dialog_item(dialog, item, nullptr, &handle, nullptr);
  if (handle) tbx_set_control_value(static_cast<TbxControlHandle>(handle), value);
}

void CDialogHandler::HideItem(int16_t item) { tbx_hide_dialog_item(dialog, item); }

void CDialogHandler::show_item(int16_t item) {
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect rect;
  tbx_get_dialog_item(dialog, item, &kind, &handle, &rect);
  // An item already in view must not be shifted again, or it would move off to the left.
  if (rect.left < kTbxHiddenItemLeft) return;
  // Hiding moved the item right by this much; showing moves it back.
  constexpr int16_t kHiddenShift = 16384;
  // An item hidden at left 16484 returns to 100.
  rect.left = static_cast<int16_t>(rect.left - kHiddenShift);
  rect.right = static_cast<int16_t>(rect.right - kHiddenShift);
  tbx_set_dialog_item(dialog, item, kind, handle, &rect);
  // Bit 7 is masked out, so a kind of 0x84 is tested as 4.
  auto base = static_cast<uint8_t>(kind & 0x7F);
  if (handle && base >= kTbxButtonItem && base <= kTbxControlItem)
    tbx_show_control(static_cast<TbxControlHandle>(handle));
  tbx_set_current_port(&dialog->port);
  tbx_request_redraw_rect(&rect);
}

void CDialogHandler::ActivateControl(int16_t item) {
  void* handle = nullptr;
  tbx_get_dialog_item(dialog, item, nullptr, &handle, nullptr);
  if (handle) tbx_set_control_highlight(static_cast<TbxControlHandle>(handle), 0);
}

// Changes only the control's highlight, whereas DisableItem changes the item's kind in the dialog.
void CDialogHandler::DeactivateControl(int16_t item) {
  void* handle = nullptr;
  tbx_get_dialog_item(dialog, item, nullptr, &handle, nullptr);
  if (handle) tbx_set_control_highlight(static_cast<TbxControlHandle>(handle), kControlInactive);
}

void CDialogHandler::EnableItem(int16_t item) { set_item_enabled(dialog, item, true); }
void CDialogHandler::DisableItem(int16_t item) { set_item_enabled(dialog, item, false); }

void CDialogHandler::GetItemText(int16_t item, PStr255& text) {
  void* handle = nullptr;
  tbx_get_dialog_item(dialog, item, nullptr, &handle, nullptr);
  // Without a handle the caller gets an empty string rather than its old contents.
  text[0] = 0;
  if (handle) tbx_get_item_text(handle, text);
}

void CDialogHandler::SetItemText(int16_t item, const PStr255& text) {
  void* handle = nullptr;
  tbx_get_dialog_item(dialog, item, nullptr, &handle, nullptr);
  if (handle) tbx_set_item_text(handle, text);
}

void CDialogHandler::SetItemNumber(int16_t item, int32_t value) {
  void* handle = nullptr;
  tbx_get_dialog_item(dialog, item, nullptr, &handle, nullptr);
  if (handle) set_item_text_long(handle, value);
}

void CDialogHandler::DrawItemFrame(int16_t item, bool with_title) {
  ShortRect rect;
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &rect);
  // The right and bottom edges are drawn one unit further in than the item's rectangle.
  rect.bottom = static_cast<int16_t>(rect.bottom - 1);
  rect.right = static_cast<int16_t>(rect.right - 1);
  draw_group_frame(dialog, rect, item, with_title);
}

void CDialogHandler::InstallItemDrawing(int16_t item) {
  int16_t kind = 0;
  ShortRect rect;
  tbx_get_dialog_item(dialog, item, &kind, nullptr, &rect);
  // The procedure takes the place of the item's handle, so this does not suit an item whose handle
  // is still needed, such as a control.
  tbx_set_dialog_item(dialog, item, kind, reinterpret_cast<void*>(&handler_draw_item), &rect);
}

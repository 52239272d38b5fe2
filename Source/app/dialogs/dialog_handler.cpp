/*
 * Opens a dialog from a template, runs its modal loop and keeps its item records in step with the
 * screen. Init puts the handler into the dialog's object slot, and drawing procedures that get
 * just the dialog and item find it there. RunModal turns each event into a code; codes 1 and 2
 * lead to Accept or Cancel, and other item hits go through ItemHit to the records. A slider and
 * its number field share one binding, so dragging rewrites the text and typing moves the slider.
 * The pop-up chain needs the same object slot, so the handler parks the chain in saved_object and
 * swaps it in around pop-up calls.
 */
#include "app/dialogs/dialog_handler.h"

#include <algorithm>
#include <cstdio>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/legacy_popup.h"
#include "app/values/roundings.h"
#include "commands/menu_state.h"
#include "RgbColor16.h"
#include "tbx_control.h"
#include "tbx_cursor.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "win32_user.h"

namespace {

constexpr uint32_t kPictureType = fourcc("PICT");
constexpr uint16_t kEveryEvent = 0xFFFF;
constexpr int16_t kReturnKey = 13;
constexpr int16_t kEnterKey = 3;
constexpr int16_t kEscapeKey = 27;
constexpr int16_t kForwardDeleteKey = 127;
constexpr int16_t kControlInactive = 255;
// Equal to the selection frame's width, so the frame drawn around a picture button does not cover
// its picture.
constexpr int16_t kPictureInset = 2;
constexpr int16_t kSelectionFrame = 2;

// The slot holds an untyped pointer, so the cast is right only while the handler is in it. Code
// that swaps the pop-up chain in has to put the handler back before an item procedure runs.
CDialogHandler* handler_of(TbxDialogPtr dialog) {
  return static_cast<CDialogHandler*>(tbx_window_object(dialog));
}

// The layer calls this for items whose drawing the handler took over.
void handler_draw_item(TbxDialogPtr dialog, int16_t item) {
  CDialogHandler* handler = handler_of(dialog);
  if (!handler) return;
  ShortRect rect;
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &rect);
  // A hidden item still has a rectangle, moved far to the right. Stopping here keeps subclass
  // versions of DrawItem from being called for it.
  if (rect.left >= kTbxHiddenItemLeft) return;
  handler->DrawItem(item);
}

// The layer sets kind, handle and rectangle together, so all three are read first and written back
// with just the disabled flag changed.
void set_item_enabled(TbxDialogPtr dialog, int16_t item, bool enabled) {
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect rect;
  tbx_get_dialog_item(dialog, item, &kind, &handle, &rect);
  kind = static_cast<int16_t>(enabled ? kind & ~kTbxItemDisabled : kind | kTbxItemDisabled);
  tbx_set_dialog_item(dialog, item, kind, handle, &rect);
}

// The strips lie inside the rectangle and overlap at the corners. For top 0, left 0, bottom 20,
// right 30 and width 2 they cover rows 0 to 2 and 18 to 20, and columns 0 to 2 and 28 to 30.
void fill_frame(const ShortRect& r, int16_t width) {
  ShortRect strips[4] = {
      {r.top, r.left, static_cast<int16_t>(r.top + width), r.right},
      {static_cast<int16_t>(r.bottom - width), r.left, r.bottom, r.right},
      {r.top, r.left, r.bottom, static_cast<int16_t>(r.left + width)},
      {r.top, static_cast<int16_t>(r.right - width), r.bottom, r.right},
  };
  for (const ShortRect& strip : strips) tbx_fill_rect(&strip);
}


// Sliders whose range stays below 10 show and take their values as percentages.
bool shown_as_percent(const LegacySlider* slider) { return slider && slider->max_value / 65536.0 < 10.0; }

// The number-field syntax: blanks and tabs around an optional '-' and digits with at most one
// decimal point ('.' or the system separator). False for anything else.
bool parse_number_field(const unsigned char* text, double* out) {
  // The first byte is the length, so the characters run from text + 1 up to, but not including,
  // end.
  const unsigned char* p = text + 1;
  const unsigned char* end = p + text[0];
  auto blank = [](unsigned char c) { return c == ' ' || c == '\t'; };
  while (p < end && blank(*p)) ++p;
  bool negative = false;
  if (p < end && *p == '-') negative = true, ++p;
  double value = 0.0, scale = 0.0;
  int digits = 0;
  bool point = false;
  for (; p < end; ++p) {
    if (*p >= '0' && *p <= '9') {
      ++digits;
      // Each digit after the point counts a tenth of the one before. "12.5" gives 1, then 12; the
      // point sets scale to 1, and the 5 adds 5 * 0.1.
      if (point) value += (*p - '0') * (scale /= 10.0);
      else value = value * 10.0 + (*p - '0');
    } else if (*p == '.' || *p == decimal_separator()) {
      if (point) return false;
      point = true;
      scale = 1.0;
    } else {
      break;
    }
  }
  while (p < end && blank(*p)) ++p;
  // At least one digit is needed and nothing may be left over: ".5" and "5." pass, while an empty
  // text, "-", "." and "5 5" fail. On failure *out is not written.
  if (digits == 0 || p != end) return false;
  *out = negative ? -value : value;
  return true;
}

// The handler and slider item whose tracking the action procedure reports to.
CDialogHandler* g_tracking_handler = nullptr;
// Has a meaning only while g_tracking_handler is set, so it needs no clearing after a drag.
int16_t g_tracking_item = 0;

}  // namespace

// The slider calls this without arguments, so the drag's target comes from the two variables
// above. Outside a drag begun by ItemHit the handler is null and the call does nothing.
int handler_slider_action() {
  if (g_tracking_handler) g_tracking_handler->rewrite_number_field(g_tracking_item);
  return 0;
}

// The pop-up code looks for its chain in the dialog's object slot, so the chain stands there for
// the length of the call and the handler returns afterwards.
void handler_popup_draw(TbxDialogPtr dialog, int16_t item) {
  CDialogHandler* handler = handler_of(dialog);
  if (!handler) return;
  tbx_set_window_object(dialog, handler->saved_object);
  popup_user_item_proc(dialog, item);
  // The slot is read back because the pop-up code may have left a different chain head in it. If
  // the handler is already there again, storing it would make saved_object point at the handler
  // instead of the chain.
  if (tbx_window_object(dialog) != handler) {
    handler->saved_object = tbx_window_object(dialog);
    tbx_set_window_object(dialog, handler);
  }
}

// Sliders go first, while the dialog whose port they were made for still exists. The bindings
// belong to the caller and are read here, after a subclass's own members have been destroyed, so
// they have to be kept somewhere that outlives those members.
CDialogHandler::~CDialogHandler() {
  for (DialogItemRecord& record : items) {
    auto* binding = static_cast<DialogSliderBinding*>(record.object);
    // The number field's record shares the binding, so only the slider's record disposes of the
    // slider, and the pointer is cleared for anyone still holding the binding.
    if (record.kind == kItemRecordSlider && binding && binding->slider) {
      slider_dispose(binding->slider);
      binding->slider = nullptr;
    }
  }
  // Keeps the slider action procedure from reaching a handler that is gone.
  if (g_tracking_handler == this) g_tracking_handler = nullptr;
  if (dialog) {
    if (saved_object) {
      // dispose_dialog_popups gets only the dialog, so the chain has to be back in the slot before
      // the call.
      if (tbx_window_object(dialog) == this) tbx_set_window_object(dialog, saved_object);
      dispose_dialog_popups(dialog);
    }
    tbx_free_dialog(dialog);
    dialog = nullptr;
  }
}

CDialogHandler* CDialogHandler::Init(int32_t id, TbxWindowRecord* owner, const ShortPoint* position,
                                     TbxWindowRecord* behind) {
  items.clear();
  focus_item = -1;
  return_is_ok = 1;
  ok_enabled = 1;
  template_id = id;
  owner_window = owner;
  if (!behind) behind = kTbxInFront;
  // With a position the dialog is moved there and takes its place behind the given window. Without
  // one it is centred and opens in front, whatever behind says.
  if (position) {
    dialog = new_dialog(static_cast<int16_t>(id), nullptr, behind);
    if (dialog) tbx_move_window(dialog, position->h, position->v, true);
  } else {
    dialog = new_dialog_centered(static_cast<int16_t>(id), nullptr, kTbxInFront);
  }
  if (dialog) {
    // The chain is cleared before the handler takes over the slot they share; a null saved_object
    // then stands for an empty chain.
    clear_dialog_popups(dialog);
    tbx_set_window_object(dialog, this);
    saved_object = nullptr;
  }
  // Returned even when no dialog could be made, so callers test dialog before anything else:
  // RunModal and the drawing methods use its port without a check.
  return this;
}

// A global point of v 250, h 400 in a window whose origin is v 200, h 300 becomes v 50, h 100. The
// dialog's port is current afterwards, whichever window was asked about.
ShortPoint CDialogHandler::local_to(TbxWindowRecord* window, ShortPoint global) const {
  tbx_set_current_port(&window->port);
  ShortPoint local{static_cast<int16_t>(global.v - window->port.globalOriginV),
                   static_cast<int16_t>(global.h - window->port.globalOriginH)};
  tbx_set_current_port(&dialog->port);
  return local;
}

// Needs a dialog made by Init. Each pass takes one event and ends either with continue, when the
// event is dealt with, or with a code that is judged at the bottom of the loop.
bool CDialogHandler::RunModal(bool keep_menus) {
  tbx_show_arrow_cursor();
  tbx_show_window(dialog);
  tbx_set_current_port(&dialog->port);
  draw_default_button_ring(dialog);
  if (!keep_menus) disable_main_menus(true);
  bool result = false;
  for (bool running = true; running;) {
    // The session ends (a quit signal, or the display gone): nobody will answer, so the dialog
    // ends as cancelled and the quit that waits for it can come.
    if (GetSystemMetrics(SM_SHUTTINGDOWN)) {
      Cancel();
      // Leaves the loop rather than the method, so that the menus disabled above are enabled
      // again.
      break;
    }
    // Set again on each pass, since work done for the owner window or in a subclass may have left
    // another port current.
    tbx_set_current_port(&dialog->port);
    TbxEventRecord event;
    get_next_event(kEveryEvent, &event);
    // Events that are not tied to a place, such as keys, count as the dialog's own. The mouse and
    // null events below are judged by the window under the pointer.
    bool in_dialog = true;
    TbxWindowRecord* under = nullptr;
    int16_t part = 0;
    if (event.what == kTbxNullEvent || event.what == kTbxMouseDown || event.what == kTbxMouseUp) {
      part = tbx_window_at_point(event.where, &under);
      in_dialog = under == dialog;
      // Idle gets each null event, also when the pointer is outside the dialog.
      if (event.what == kTbxNullEvent) Idle(&event);
    }
    if (event.what == kTbxUpdateEvent) {
      Update();
      // The owner's update is not the dialog's, so it falls through to HandleEvent at the end of
      // the chain, where the subclass can redraw the owner.
      if (owner_window && reinterpret_cast<TbxWindowRecord*>(event.message) == owner_window) in_dialog = false;
    }
    int32_t code = 0;
    if (in_dialog && event.what == kTbxOsEvent) {
      code = HandleEvent(&event);
    } else if (in_dialog && tbx_event_is_for_dialog(&event)) {
      if (event.what == kTbxKeyDown || event.what == kTbxAutoKey) {
        auto character = static_cast<int16_t>(event.message & 0xFF);
        // The subclass sees a key before Return, Enter and Escape get their meaning; a true result
        // swallows it.
        if (FilterKey(character, &event)) continue;
        // return_is_ok can free Return for other uses, while Enter still means OK. Forward delete
        // is dropped here and does not reach the layer.
        if ((character == kReturnKey && return_is_ok) || character == kEnterKey) code = kDialogCodeOk;
        else if (character == kEscapeKey) code = kDialogCodeCancel;
        else if (character == kForwardDeleteKey) continue;
      } else if (event.what == kTbxNullEvent) {
        tbx_show_arrow_cursor();
      }
      // Keys without a code go on to the layer, which edits the text fields with them.
      if (code == 0) {
        TbxDialogPtr hit_dialog = nullptr;
        int16_t item = 0;
        if (!tbx_dialog_handle_event(&event, &hit_dialog, &item) || hit_dialog != dialog) continue;
        // The OK and Cancel items are numbered like their codes, so they bypass ItemHit. For other
        // items ItemHit's result is the code, and a subclass can end the dialog by returning 1 or
        // 2.
        code = item == kDialogCodeOk || item == kDialogCodeCancel ? item : ItemHit(item, &event);
      }
    } else if (event.what == kTbxNullEvent) {
      if (part == kTbxInContent && owner_window && under == owner_window)
        TrackInOwner(&event, local_to(owner_window, event.where));
      else
        tbx_show_arrow_cursor();
      continue;
    } else if (event.what == kTbxMouseDown && part == kTbxInContent && owner_window && under == owner_window) {
      ClickInOwner(&event, local_to(owner_window, event.where));
      continue;
    } else {
      // What is left goes to the subclass: clicks outside the dialog and the owner's content, the
      // owner's updates, and events the layer does not claim.
      code = HandleEvent(&event);
    }
    if (code == kDialogCodeOk) {
      // Accept may refuse, for instance over a bad entry; the loop then goes on with the dialog
      // still open. With ok_enabled at 0 Accept is not even asked.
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
  if (!keep_menus) disable_main_menus(false);
  return result;
}

// The first record with the number wins if there are duplicates. The pointer leads into the
// vector, so it must not be kept across AddItemRecord, which may move the records.
DialogItemRecord* CDialogHandler::record_of(int32_t item) {
  for (DialogItemRecord& record : items)
    if (record.item == item) return &record;
  return nullptr;
}

void CDialogHandler::AddItemRecord(const DialogItemRecord& record) { items.push_back(record); }

int32_t CDialogHandler::DrawItem(int16_t item) {
  ShortRect rect;
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &rect);
  if (rect.left >= kTbxHiddenItemLeft) return 0;
  const DialogItemRecord* record = record_of(item);
  if (record && record->kind == kItemRecordPictureButton) draw_picture_button(*record);
  // The slider takes over the value in its binding here, which is how a number typed in the field
  // reaches the slider on screen.
  if (record && record->kind == kItemRecordSlider && record->object)
    slider_sync_to_value(static_cast<DialogSliderBinding*>(record->object)->slider);
  if (record && record->kind == kItemRecordTabStrip && record->object)
    draw_tab_strip(*static_cast<const DialogTabStrip*>(record->object));
  return 0;
}

void CDialogHandler::draw_picture_button(const DialogItemRecord& record) {
  ShortRect rect;
  tbx_get_dialog_item(dialog, static_cast<int16_t>(record.item), nullptr, nullptr, &rect);
  tbx_set_current_port(&dialog->port);
  // A missing picture leaves just the frame. The handle is locked while drawing so that its data
  // stays in place.
  if (TbxHandle picture = tbx_find_resource(kPictureType, record.picture_id)) {
    tbx_lock_handle(picture);
    ShortRect inner{static_cast<int16_t>(rect.top + kPictureInset), static_cast<int16_t>(rect.left + kPictureInset),
                    static_cast<int16_t>(rect.bottom - kPictureInset), static_cast<int16_t>(rect.right - kPictureInset)};
    tbx_draw_picture_in_rect(picture, &inner);
    tbx_unlock_handle(picture);
  }
  const auto* group = static_cast<const DialogRadioGroup*>(record.object);
  bool selected = group && group->selected == record.item;
  // The white frame matters as much as the red one: it paints over the red when the button loses
  // the selection.
  RgbColor16 frame = selected ? RgbColor16{0xFFFF, 0, 0} : RgbColor16{0xFFFF, 0xFFFF, 0xFFFF};
  tbx_set_fore_color(&frame);
  fill_frame(rect, kSelectionFrame);
  RgbColor16 black{};
  // Later drawing in this port expects black.
  tbx_set_fore_color(&black);
}

// The record's object is cast to a group without a look at its kind, so the item has to be a
// picture or radio button. Choosing the selected item again changes nothing and sends no notice.
void CDialogHandler::SelectRadioItem(int16_t item) {
  DialogItemRecord* record = record_of(item);
  if (!record) return;
  auto* group = static_cast<DialogRadioGroup*>(record->object);
  if (!group || group->selected == item) return;
  int32_t previous = group->selected;
  auto set_radio = [this](int32_t number, int16_t value) {
    const DialogItemRecord* r = record_of(number);
    // Picture buttons have no control value to set; they show their state through DrawItem.
    if (r && r->kind == kItemRecordRadioButton) SetControlValue(static_cast<int16_t>(number), value);
  };
  set_radio(previous, 0);
  set_radio(item, 1);
  // Changed before the redraws, because draw_picture_button compares each item with it. Going from
  // 5 to 7, item 5 then draws white and item 7 red.
  group->selected = item;
  // Before the first choice selected is -1, and there is no old item to draw.
  if (previous > 0) DrawItem(static_cast<int16_t>(previous));
  DrawItem(item);
  // Sent last, so the subclass finds the group and the screen already settled.
  Notify(kNotifyRadioChanged, item, group);
}

// Expects layout_tabs to have set each tab's left and width.
void CDialogHandler::draw_tab_strip(const DialogTabStrip& strip) {
  tbx_set_current_port(&dialog->port);
  TbxHandle pictures[6] = {};
  for (int i = 0; i < 6; ++i) {
    pictures[i] = tbx_find_resource(kPictureType, strip.picture_ids[i]);
    if (pictures[i]) tbx_lock_handle(pictures[i]);
  }
  ShortRect page;
  // A tab's identifier is the number of its last item, and that item's rectangle serves as the
  // page: the tabs hang from its top and the line runs along its bottom.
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
    // The picture list holds three parts for the selected tab, then three for the others, so first
    // + p picks the left, middle or right part.
    int first = selected ? kTabSelectedLeft : kTabLeft;
    int16_t left_pad = selected ? strip.selected_left_pad : strip.left_pad;
    int16_t right_pad = selected ? strip.selected_right_pad : strip.right_pad;
    // The pads are the widths of the end pieces, and the middle piece is stretched between them. A
    // tab at 10, 80 wide, with pads of 8 is drawn as 10 to 18, 18 to 82 and 82 to 90.
    auto middle_left = static_cast<int16_t>(tab.left + left_pad);
    auto middle_right = static_cast<int16_t>(tab.left + tab.width - right_pad);
    ShortRect parts[3] = {{top, tab.left, bottom, middle_left},
                          {top, middle_left, bottom, middle_right},
                          {top, middle_right, bottom, static_cast<int16_t>(tab.left + tab.width)}};
    for (int p = 0; p < 3; ++p)
      if (pictures[first + p]) tbx_draw_picture_in_rect(pictures[first + p], &parts[p]);
    int16_t title_width = tbx_pstr_width(tab.title);
    tbx_set_fore_color(&black);
    // Centres the title in the middle piece: a 40 pixel title between 18 and 82 starts at 18 + (64
    // - 40) / 2 = 30.
    tbx_move_pen_to(static_cast<int16_t>(middle_left + (middle_right - middle_left - title_width) / 2),
                    static_cast<int16_t>(bottom - 4));
    tbx_draw_pstr(tab.title);
  }
  for (TbxHandle picture : pictures)
    if (picture) tbx_unlock_handle(picture);
}

// Has to run again on each change of tab, as the selected tab has pads of its own and so another
// width. The selected page must be visible, for its rectangle gives the space to fill.
void CDialogHandler::layout_tabs(DialogTabStrip& strip) {
  tbx_set_current_port(&dialog->port);
  ShortRect area;
  tbx_get_dialog_item(dialog, strip.selected, nullptr, nullptr, &area);
  int32_t used = 0;
  for (int16_t i = 0; i < strip.tab_count; ++i) {
    DialogTab& tab = strip.tabs[i];
    bool selected = tab.last_item == strip.selected;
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
    // Dividing by the tabs still to come uses up the rest exactly: 10 pixels over three tabs go
    // out as 3, 3 and 4. When the titles need more than the page's width, tabs keep their natural
    // width and run past its right edge.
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
  strip->selected = tab_id;
  // The old page is hidden before the new one is shown, so an item that belongs to both ends up
  // visible.
  for (int16_t i = 0; i < strip->tab_count; ++i) {
    const DialogTab& tab = strip->tabs[i];
    if (tab.last_item == old)
      for (int16_t item = tab.first_item; item <= tab.last_item; ++item) HideItem(item);
  }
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

// Runs for hits other than OK and Cancel, and returns 0 so that the loop goes on. An item without
// a record just takes the focus.
int32_t CDialogHandler::ItemHit(int16_t item, TbxEventRecord* event) {
  // Leaving a number field takes its text over and tidies it, before the hit on the new item is
  // handled.
  if (focus_item != item) {
    const DialogItemRecord* focus = record_of(focus_item);
    if (focus && focus->kind == kItemRecordNumberField) commit_number_field(static_cast<int16_t>(focus_item), true);
  }
  focus_item = item;
  DialogItemRecord* record = record_of(item);
  if (!record) return 0;
  if (record->kind == kItemRecordSlider && record->object && event) {
    auto* binding = static_cast<DialogSliderBinding*>(record->object);
    ShortPoint p = local_to(dialog, event->where);
    if (binding->slider && slider_hit_test(p, binding->slider) && !binding->slider->inactive) {
      // Set before tracking starts, because the slider calls handler_slider_action during the
      // drag, and cleared right after it.
      g_tracking_handler = this;
      g_tracking_item = item;
      tbx_begin_tracking();
      slider_track_click(binding->slider, &p);
      tbx_end_tracking();
      g_tracking_handler = nullptr;
    }
    // Passes the final value on once more after the drag, so the subclass and the field agree with
    // where the slider stopped.
    rewrite_number_field(item);
    return 0;
  }
  if (record->kind == kItemRecordNumberField) {
    // While typing, the value is taken over but the text stays as typed; turning "1" into "1.0" at
    // each key would get in the user's way.
    if (event && event->what == kTbxKeyDown) commit_number_field(item, false);
    return 0;
  }
  if (record->kind == kItemRecordPictureButton) {
    uint32_t now = tbx_ticks_since_start();
    // The unsigned difference stays right when the tick counter wraps round to 0. The first click
    // selects and a quick second one sends the notice.
    if (last_click_item == item && now - last_click_time < tbx_double_click_ticks()) {
      // Forgotten, so that a third quick click starts a new pair instead of counting as another
      // double click.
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
    // The strip's item may reach down over the page, so only the rows of the tabs themselves
    // count.
    if (p.v >= strip->strip_rect.top && p.v < strip->strip_rect.top + strip->height) {
      for (int16_t i = 0; i < strip->tab_count; ++i) {
        const DialogTab& tab = strip->tabs[i];
        // Tabs stand from left to right, so the first one whose right edge lies beyond the point
        // is meant. With tabs at 10 to 60 and 60 to 120, a click at 75 picks the second; one past
        // 120 picks none.
        if (tab.left + tab.width > p.h) {
          SelectTab(item, tab.last_item);
          break;
        }
      }
    }
  }
  return 0;
}

// Group frames are drawn here because DrawItem has no case for them. The font settings are for
// their titles.
void CDialogHandler::Update() {
  tbx_set_current_port(&dialog->port);
  tbx_set_text_font(0);
  tbx_set_text_size(12);
  tbx_set_text_style(0);
  for (const DialogItemRecord& record : items)
    if (record.kind == kItemRecordGroupFrame) DrawItemFrame(static_cast<int16_t>(record.item), true);
}

bool CDialogHandler::FilterKey(int16_t, TbxEventRecord*) { return false; }
void CDialogHandler::Idle(TbxEventRecord*) {}
void CDialogHandler::Notify(uint32_t, int16_t, void*) {}
void CDialogHandler::SetItemValue(int16_t, float) {}
// A subclass with number fields has to override this together with SetItemValue.
// commit_number_field reads the value back through it, so with these defaults a typed 5 would end
// up as 0 in the binding.
float CDialogHandler::GetItemValue(int16_t) { return 0.0f; }

// The handle is taken for a control without a look at the item's kind, so the item must be one. A
// null handle is passed over.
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
  // An item already in view must not be shifted, or it would vanish off the left side. A hidden
  // one at 16404 comes back to 20.
  if (rect.left < kTbxHiddenItemLeft) return;
  // Hiding moved the item right by this much; showing moves it back.
  constexpr int16_t kHiddenShift = 16384;
  rect.left = static_cast<int16_t>(rect.left - kHiddenShift);
  rect.right = static_cast<int16_t>(rect.right - kHiddenShift);
  tbx_set_dialog_item(dialog, item, kind, handle, &rect);
  auto base = static_cast<uint8_t>(kind & 0x7F);
  // Only controls are shown this way. A user item's handle is its drawing procedure and must not
  // be cast to a control.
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
  // Emptied first, so an item without a handle gives an empty text.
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
  rect.bottom = static_cast<int16_t>(rect.bottom - 1);
  rect.right = static_cast<int16_t>(rect.right - 1);
  draw_group_frame(dialog, rect, item, with_title);
}

// For user items, whose handle field holds the drawing procedure. The layer calls
// handler_draw_item, which finds the handler in the object slot and calls the virtual DrawItem, so
// Init has to come first.
void CDialogHandler::InstallItemDrawing(int16_t item) {
  int16_t kind = 0;
  ShortRect rect;
  tbx_get_dialog_item(dialog, item, &kind, nullptr, &rect);
  tbx_set_dialog_item(dialog, item, kind, reinterpret_cast<void*>(&handler_draw_item), &rect);
}

LegacySlider* CDialogHandler::AddItemSlider(int16_t item, double min, double max, int32_t* variable,
                                            const char* title, SliderTextProc text_proc, double step,
                                            int16_t label_column) {
  ShortRect rect;
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &rect);
  // A bare slider (no title, no value) fills its item.
  if (title || text_proc) rect = slider_well_in_item(rect, label_column);
  // The caller stores the slider in a binding and registers a slider record; the destructor
  // disposes of it through that record. The variable must live as long as the slider. In 16.16 a
  // minimum of 0.5 is passed as 32768.
  return slider_create(&rect, fixed_from_real(min), fixed_from_real(max), variable, &dialog->port, handler_slider_action, title,
                       text_proc, fixed_from_real(step), 1);
}

void CDialogHandler::write_field_text(const DialogSliderBinding& binding) {
  const DialogItemRecord* field = record_of(binding.field_item);
  if (!field || field->kind != kItemRecordNumberField) return;
  // With a range up to 1.0, a value of 32768 is 0.5 and is shown as "50.0". The format pads short
  // numbers with a blank, which parse_number_field skips.
  double shown = binding.value / 65536.0;
  if (shown_as_percent(binding.slider)) shown *= 100.0;
  char text[64];
  std::snprintf(text, sizeof text, "%4.1f", shown);
  localize_decimal_point(text);
  PStr255 pstr = {};
  tbx_cstr_to_pstr(text, pstr);
  SetItemText(binding.field_item, pstr);
}

// Takes the binding's value as the truth, gives it to the subclass first and then writes the text.
void CDialogHandler::rewrite_number_field(int16_t slider_item) {
  const DialogItemRecord* record = record_of(slider_item);
  if (!record || !record->object) return;
  const auto& binding = *static_cast<const DialogSliderBinding*>(record->object);
  SetItemValue(slider_item, static_cast<float>(binding.value / 65536.0));
  write_field_text(binding);
}

void CDialogHandler::commit_number_field(int16_t field_item, bool rewrite) {
  const DialogItemRecord* field = record_of(field_item);
  if (!field || !field->object) return;
  auto& binding = *static_cast<DialogSliderBinding*>(field->object);
  PStr255 text = {};
  GetItemText(field_item, text);
  double number = 0.0;
  const bool valid = parse_number_field(text, &number);
  if (valid && binding.slider) {
    // Undoes the percentage before the limits are applied: "250" on a slider from 0 to 1 becomes
    // 2.5 and then 1.0.
    if (shown_as_percent(binding.slider)) number /= 100.0;
    number = std::clamp(number, binding.slider->min_value / 65536.0, binding.slider->max_value / 65536.0);
    // Compared as float, the type the subclass keeps; an unchanged number causes neither a call
    // nor a redraw.
    if (static_cast<float>(number) != GetItemValue(binding.slider_item)) {
      SetItemValue(binding.slider_item, static_cast<float>(number));
      const DialogItemRecord* slider_record = record_of(binding.slider_item);
      if (slider_record && slider_record->kind == kItemRecordSlider) {
        // Read back rather than copied from number, since the subclass may have adjusted what it
        // was given.
        binding.value = fixed_from_real(GetItemValue(binding.slider_item));
        DrawItem(binding.slider_item);
      }
    }
  }
  // Works from the binding, so a text that is not a number is replaced by the last good value.
  if (rewrite) write_field_text(binding);
}

void CDialogHandler::AttachHandlerPopup(HandlerPopup* popup, int16_t resource_file, TbxDialogPtr in_dialog,
                                        int16_t tbxd_id, int16_t item, int16_t title_item, int16_t menu_id,
                                        TbxMenuHandle menu, int16_t* value_ptr, TbxUserItemProc draw_proc,
                                        uint8_t mark_items, uint8_t convert_texts) {
  if (!popup) return;
  TbxDialogPtr target = in_dialog ? in_dialog : dialog;
  // The swap is made only where this handler sits in the slot; another dialog's slot is left as it
  // is.
  const bool swapped = target && tbx_window_object(target) == this;
  if (swapped) tbx_set_window_object(target, saved_object);
  // The layer finds the handler in the slot when it draws, so drawn pop-ups go through the
  // handler's procedure, which swaps the chain in for the pop-up code.
  popup_attach(popup, resource_file, target, tbxd_id, item, title_item, menu_id, menu, value_ptr,
               draw_proc ? draw_proc : handler_popup_draw, mark_items, convert_texts);
  // Attaching may change the head of the chain, so the slot is read back before the handler
  // returns to it.
  if (swapped && tbx_window_object(target) != this) {
    saved_object = tbx_window_object(target);
    tbx_set_window_object(target, this);
  }
  popup->handler_flag = 1;
  popup->menu_item_count = popup->menu ? tbx_count_menu_items(popup->menu) : 0;
}

void CDialogHandler::ClearHandlerPopupMenu(HandlerPopup* popup) {
  if (!popup || !popup->menu) return;
  // Runs from the last item down, because deleting one renumbers those after it: going up,
  // removing item 1 would turn item 2 into item 1 and it would be skipped.
  for (int16_t i = tbx_count_menu_items(popup->menu); i >= 1; --i) tbx_delete_menu_item(popup->menu, i);
}

// Resets just the fields the handler adds; the legacy pop-up underneath and its menu stay as they
// are.
void CDialogHandler::ResetHandlerPopup(HandlerPopup* popup) {
  if (!popup) return;
  popup->handler_value = -1;
  popup->handler_flag = 0;
  popup->menu_item_count = 0;
}

/*
 * Gives each window a record of procedures and links the records into a ring around a permanent
 * head. set_window_handlers_for_kind fills in a record's flags and procedure pointers, attach
 * among them, so it runs first. Attaching hangs the record on its window and links it, and from
 * then on get_window_handlers can find it. Selecting, dragging or showing a window also moves its
 * record in the ring, while the searches for document and floating windows walk the toolbox's own
 * window list instead.
 */
#include "app/frame/main_window_handlers.h"

#include <cstdint>

#include "commands/main_dispatcher.h"
#include "tbx_cursor.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// The position must already be linked, as its next is followed without a test; passing the head
// puts the item first. The item must not be in the ring, because its old links are simply
// overwritten.
void list_insert_after(WindowHandlerRecord*, WindowHandlerRecord* position, WindowHandlerRecord* item) {
  item->next = position->next;
  item->previous = position;
  position->next->previous = item;
  position->next = item;
}

void list_remove(WindowHandlerRecord*, WindowHandlerRecord* item) {
  // A record that was never linked has null links and is left alone.
  if (!item->next || !item->previous) return;
  item->previous->next = item->next;
  item->next->previous = item->previous;
  // Linking the item to itself makes a second removal harmless: it then only rewrites its own
  // links.
  item->next = item->previous = item;
}

void list_make_empty(WindowHandlerRecord*, WindowHandlerRecord* item) { item->next = item->previous = item; }

bool list_is_empty(WindowHandlerRecord*, WindowHandlerRecord* head) { return head->next == head; }

int32_t list_count(WindowHandlerRecord*, WindowHandlerRecord* head) {
  int32_t n = 0;
  // The head is not counted, so an empty ring gives 0. The null test covers a head that has not
  // been linked to itself yet.
  for (WindowHandlerRecord* r = head->next; r && r != head; r = r->next) ++n;
  return n;
}

void empty_event(WindowHandlerRecord*, const TbxEventRecord*) {}
void empty_record(WindowHandlerRecord*) {}
void empty_item_hit(WindowHandlerRecord*, int16_t, const TbxEventRecord*) {}
// Leaves the region handle untouched; the result tells the caller that none was given.
int16_t zero_cursor_region(WindowHandlerRecord*, ShortPoint, bool, TbxRgnHandle) { return kCursorRegionNone; }

void validate_window(WindowHandlerRecord* record, const TbxEventRecord*) {
  tbx_begin_window_redraw(record->window);
  tbx_end_window_redraw(record->window);
}

void draw_dialog_record(WindowHandlerRecord* record, const TbxEventRecord*) {
  tbx_draw_dialog(reinterpret_cast<TbxDialogPtr>(record->window));
}

void idle_arrow_cursor(WindowHandlerRecord*, const TbxEventRecord*) { tbx_show_arrow_cursor(); }

// Changes only the window's visibility. The record's shown and shownByMenu flags stay as they
// were, unlike with hide_window_record.
void show_hide_window(WindowHandlerRecord* record, bool show) { tbx_show_hide_window(record->window, show); }

bool show_window_record_proc(WindowHandlerRecord* record) { return show_window_record(record); }
void hide_window_record_proc(WindowHandlerRecord* record) { hide_window_record(record); }

void dialog_click(WindowHandlerRecord* record, const TbxEventRecord* event) {
  // A click without the command key, or with no event, does nothing here.
  if (event && (event->modifiers & kTbxCmdKey)) {
    tbx_select_window(record->window);
    move_record_to_second_place(record);
  }
}

void popup_activate(WindowHandlerRecord* record, const TbxEventRecord* event) {
  // A clear active flag means the pop-up is being deactivated: it then hides and drops its chosen
  // item. Activation needs no work.
  if (event && !(event->modifiers & kTbxActiveFlag)) {
    tbx_show_hide_window(record->window, false);
    record->menuItem = 0;
  }
}

void popup_click(WindowHandlerRecord* record, const TbxEventRecord*) {
  tbx_select_window(record->window);
  move_record_to_second_place(record);
}

void set_list_procedures(WindowHandlerRecord* r) {
  r->insertAfter = list_insert_after;
  r->remove = list_remove;
  r->makeEmpty = list_make_empty;
  r->isEmpty = list_is_empty;
  r->count = list_count;
}

void set_plain(WindowHandlerRecord* r) {
  r->attach = attach_window;
  r->forget = forget_record;
  r->update = validate_window;
  r->activate = r->mouseUp = r->grow = r->zoom = empty_event;
  r->close = empty_record;
  r->idleOverContent = idle_arrow_cursor;
  r->cursorRegion = zero_cursor_region;
  r->drag = drag_window;
}

void set_floating(WindowHandlerRecord* r) {
  // The plain set comes first because attach and close are replaced right after it; the other way
  // round, the plain versions would win.
  set_plain(r);
  r->attach = attach_window_clearing_menu_item;
  r->close = hide_window_record_proc;
  r->showOrHide = show_hide_window;
  r->show = show_window_record_proc;
  r->kindByte = 1;
}

void set_dialog(WindowHandlerRecord* r) {
  set_floating(r);
  r->update = draw_dialog_record;
  r->click = dialog_click;
  r->itemHit = empty_item_hit;
}

}  // namespace

WindowHandlerRecord* background_record() {
  // An empty list from the first use on, before the pre-initialisation gives it its procedures.
  static WindowHandlerRecord head = [] {
    WindowHandlerRecord r;
    return r;
  }();
  // Links the head to itself as long as its next is null, so callers can walk or insert without
  // testing for an unprepared ring.
  if (!head.next) head.next = head.previous = &head;
  return &head;
}

void init_background_record() {
  WindowHandlerRecord* head = background_record();
  *head = WindowHandlerRecord{};
  // The call leaves the links alone, and the reset above has cleared them, so the head is linked
  // to itself afterwards.
  set_window_handlers_for_kind(head, kWindowKindBackground);
  head->next = head->previous = head;
  // The records of the windows before are gone with the list: none is in front any more, and the
  // release of a click in one of them goes nowhere.
  front_handler_record() = nullptr;
  mouse_up_target() = nullptr;
}

WindowHandlerRecord*& front_handler_record() {
  static WindowHandlerRecord* front = nullptr;
  return front;
}

void set_window_handlers_for_kind(WindowHandlerRecord* r, uint32_t kind) {
  // The kind is matched as a whole value, not as a mask, while kindFlags collects bits: a dialog
  // is asked for as 16 and stored as 0x17, which is 16 + 4 + 2 + 1, so it also tests as floating
  // and plain.
  switch (kind) {
    // The head gets no event procedures, only the list procedures set at the end.
    case kWindowKindBackground:
      r->kindFlags = 1;
      break;
    case kWindowKindPlain:
      r->kindFlags = 3;
      set_plain(r);
      break;
    case kWindowKindFloating:
      r->kindFlags = 7;
      set_floating(r);
      break;
    case kWindowKindDocument:
      // The document window code installs its own update and click procedures.
      r->kindFlags = 9;
      r->attach = attach_document_window;
      r->forget = forget_record;
      r->activate = r->mouseUp = r->idleOverContent = r->drag = r->grow = r->zoom = empty_event;
      r->close = empty_record;
      r->cursorRegion = zero_cursor_region;
      break;
    case kWindowKindDialog:
      r->kindFlags = 0x17;
      set_dialog(r);
      break;
    case kWindowKindPopup:
      // 0x103 is 256 + 2 + 1: without the floating bit 4, a pop-up gets hideWithPalettes 0.
      r->kindFlags = 0x103;
      r->attach = attach_window;
      r->forget = forget_record;
      r->update = empty_event;
      r->activate = popup_activate;
      r->click = popup_click;
      r->mouseUp = r->grow = r->zoom = empty_event;
      r->close = empty_record;
      r->idleOverContent = idle_arrow_cursor;
      r->cursorRegion = zero_cursor_region;
      r->drag = drag_window;
      r->menuItem = 0;
      break;
    case kWindowKindColourSet:
      r->kindFlags = 0x20017;
      set_dialog(r);
      break;
    case kWindowKindMovie:
      r->kindFlags = 0x100017;
      set_dialog(r);
      // Replaces the hiding close of the dialog set, so show_window_record on a visible window of
      // this kind leaves it visible.
      r->close = empty_record;
      break;
    case kWindowKindPalette:
      // Update, click, idle, close, drag and zoom are not set here and keep what the record held,
      // null in a fresh one; show_window_record therefore tests close before calling it.
      r->kindFlags = 0x80000017u;
      r->attach = attach_window_clearing_menu_item;
      r->forget = forget_record;
      r->show = show_window_record_proc;
      r->showOrHide = show_hide_window;
      r->kindByte = 1;
      r->activate = r->mouseUp = r->grow = empty_event;
      r->itemHit = empty_item_hit;
      r->cursorRegion = zero_cursor_region;
      break;
    default:
      // An unknown kind clears the flags and returns early, so procedures set before stay in
      // place.
      r->kindFlags = 0;
      return;
  }
  // Every floating kind hides and shows with the palettes as a group.
  r->hideWithPalettes = (r->kindFlags & kWindowKindFloating) ? 1 : 0;
  set_list_procedures(r);
}

WindowHandlerRecord* get_window_handlers(TbxWindowRecord* window) {
  if (!window || window->windowKind < 0) return nullptr;
  void* object = tbx_window_object(window);
  // Values below 256 are taken as small numbers stored in the object field, not as pointers.
  if (reinterpret_cast<uintptr_t>(object) < 256) return nullptr;
  // Dialogs hang their own objects on a window too (pop-up records, dialog handlers, messages),
  // often smaller than a handler record: only a record the program linked into its ring may be
  // read as one, so the pointer is matched against the ring before any field is touched.
  WindowHandlerRecord* head = background_record();
  for (WindowHandlerRecord* r = head->next; r && r != head; r = r->next)
    if (r == object) return r->window == window ? r : nullptr;
  return nullptr;
}

bool window_has_flag(const WindowHandlerRecord* record, uint32_t bits) {
  return record && (record->kindFlags & bits) != 0;
}

void attach_window(WindowHandlerRecord* record, TbxWindowRecord* window) {
  record->shown = 0;
  record->window = window;
  record->referenceId = window ? window->refCon : 0;
  tbx_set_window_object(window, record);
  WindowHandlerRecord* head = background_record();
  // Inserting after the head's previous appends the record at the back of the ring.
  list_insert_after(head, head->previous, record);
}

void attach_window_clearing_menu_item(WindowHandlerRecord* record, TbxWindowRecord* window) {
  attach_window(record, window);
  record->menuItem = 0;
  record->shownByMenu = 0;
}

void attach_document_window(WindowHandlerRecord* record, TbxWindowRecord* window) {
  record->shown = 0;
  record->window = window;
  record->referenceId = window ? window->refCon : 0;
  tbx_set_window_object(window, record);
  WindowHandlerRecord* head = background_record();
  // The new record goes just in front of the first document record, so the newest document leads
  // the others. With head, F, D1 the ring becomes head, F, D2, D1; with no document linked, before
  // stays the head and the record goes to the back.
  WindowHandlerRecord* before = head;
  for (WindowHandlerRecord* r = head->next; r != head; r = r->next) {
    if (r->kindFlags & kWindowKindDocument) {
      before = r;
      break;
    }
  }
  list_insert_after(head, before->previous, record);
}

// Neither frees the record nor clears the window's object pointer. Once unlinked, the record no
// longer matches in get_window_handlers, which then returns null for that window.
void forget_record(WindowHandlerRecord* record) {
  list_remove(background_record(), record);
  if (front_handler_record() == record) front_handler_record() = nullptr;
  // A click that closed its window is released after the window's record is gone.
  if (mouse_up_target() == record) mouse_up_target() = nullptr;
}

void move_record_to_second_place(WindowHandlerRecord* record) {
  WindowHandlerRecord* head = background_record();
  list_remove(head, record);
  // Read after the removal, so the record is never its own neighbour. From A, B, C, moving C gives
  // A, C, B, and moving A gives B, A, C. A lone record finds the head here and becomes first
  // again.
  WindowHandlerRecord* first = head->next;
  list_insert_after(head, first, record);
}

void drag_window(WindowHandlerRecord* record, const TbxEventRecord* event) {
  tbx_show_arrow_cursor();
  tbx_drag_window(record->window, event ? event->where : ShortPoint{}, &kDragLimitRect);
  move_record_to_second_place(record);
}

bool show_window_record(WindowHandlerRecord* record) {
  if (record->window && record->window->visible) {
    // Showing a shown window closes it; the close procedures answer nothing, so neither do we.
    if (record->close) record->close(record);
    return false;
  }
  tbx_select_window(record->window);
  move_record_to_second_place(record);
  tbx_show_window(record->window);
  record->shownByMenu = 1;
  record->shown = 1;
  return true;
}

// The record stays in the ring, so the window can be shown again later. Whether to hide is decided
// by the record's shown flag, not by the window's visible field.
void hide_window_record(WindowHandlerRecord* record) {
  if (record->menuItem > 0 && record->menu) tbx_check_menu_item(record->menu, record->menuItem, false);
  if (record->shown) tbx_show_hide_window(record->window, false);
  record->shownByMenu = 0;
  record->shown = 0;
}

bool is_document_window(TbxWindowRecord* window) { return window && edit_area_for_window(window) != nullptr; }

TbxWindowRecord* find_front_document_window() {
  for (TbxWindowRecord* w = tbx_front_window(); w; w = w->nextWindow)
    if (is_document_window(w)) return w;
  return nullptr;
}

bool document_window_flag_set(TbxWindowRecord* window) {
  const BrslEditArea* view = window ? edit_area_for_window(window) : nullptr;
  return view && view->view_state != 0;
}

TbxWindowRecord* last_floating_window_above_documents() {
  TbxWindowRecord* last_floating = nullptr;
  // Each match overwrites the one before, so the floating window nearest the documents wins: for
  // F1, plain, F2, document the result is F2. Windows without a record are passed over, and with
  // no document window the whole list is walked.
  for (TbxWindowRecord* w = tbx_front_window(); w && !is_document_window(w); w = w->nextWindow)
    if (WindowHandlerRecord* r = get_window_handlers(w); r && window_has_flag(r, kWindowKindFloating)) last_floating = w;
  return last_floating;
}

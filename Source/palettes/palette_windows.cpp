/*
 * Turns a palette stream into a palette record with its lists of objects, gives that record a
 * window, and routes the window's events to the objects. The event handlers start from a handler
 * record and look the palette up by its window in the shared palette list, so events reach a
 * palette only between attaching and disposal. Clicks and pointer moves try the palette's own
 * objects first, then those of the current page. The hovered object and the text field being typed
 * into are program-wide state, which disposal has to let go of before the objects are deleted.
 */
#include "app/graphics/screen_geometry.h"
#include "palettes/palette_windows.h"
#include "palettes/palette_menu_arrow.h"

#include <algorithm>
#include <cstring>

#include "app/frame/main_window.h"
#include "app/frame/main_window_handlers.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_conditions.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_palettes.h"
#include "palettes/bars_list.h"
#include "palettes/PaletteRadioGroup.h"
#include "palettes/palette_commands.h"
#include "palettes/joined_palettes.h"
#include "palettes/palette_help_tags.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palette_list.h"
#include "palettes/palette_tables.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_resizing.h"
#include "palettes/palette_startup.h"
#include "palettes/palette_text_entry.h"
#include "palettes/records/palette_object_factory.h"
#include "palettes/records/palette_stream.h"
#include "palettes/top_bar_docking.h"
#include "tbx_cursor.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"

namespace {

constexpr int16_t kToolboxShownCondition = 59;
constexpr int16_t kBrushSelectorShownCondition = 60;
constexpr int16_t kPropertyBarShownCondition = 61;
constexpr size_t kPaletteNameField = 62;

void append(TQueue& list, palette_obj* object) { queue_append(list, object); }

// The list is a ring whose head is a sentinel and not an object. The successor is read before the
// node is deleted, and the head is linked back to itself, so the list is empty and usable
// afterwards.
void destroy_list(TQueue& list) {
  for (TQueue* n = list.next; n != &list;) {
    TQueue* next = n->next;
    delete static_cast<palette_obj*>(n);
    n = next;
  }
  list.next = list.prev = &list;
}

// Groups read before a short record stay in the palette's list, so on false the caller must free
// the palette's contents. A zero or negative count reads nothing and returns true.
bool read_radio_groups(PaletteRecordReader& reader, PaletteRecord* palette, int16_t count, int16_t page = 0) {
  for (int16_t i = 0; i < count; ++i) {
    if (!reader.Has(kPaletteRadioGroupBytes)) return false;
    // A second reader limited to this record parses the fields, while the outer one moves on by
    // the full record size whatever the fields used up.
    PaletteRecordReader group(reader.here(), kPaletteRadioGroupBytes);
    group.Skip(8);
    auto* record = new PaletteRadioGroup();
    record->palette = palette;
    record->page = page;
    const int16_t value = group.Short();
    record->base_id = group.Short();
    record->member_count = group.Short();
    // The stream holds the selection relative to the base id: a stored value of 3 with base id 200
    // selects 203.
    record->selected_value = static_cast<int16_t>(record->base_id + value);
    record->flags = static_cast<uint16_t>(group.Short());
    // Eight skipped bytes and four shorts make 16 bytes so far; the next field lies at offset 24.
    group.Skip(24 - 16);
    record->click_mode = group.Short();
    unsigned char command[64];
    group.Name(command, sizeof command);
    // The first byte is the length and the text follows it. The same buffer serves both names, so
    // each is copied out before the next read.
    record->command_name.assign(reinterpret_cast<const char*>(command + 1), command[0]);
    group.Name(command, sizeof command);
    record->double_click_name.assign(reinterpret_cast<const char*>(command + 1), command[0]);
    palette->radio_groups.push_back(record);
    reader.Skip(kPaletteRadioGroupBytes);
  }
  return true;
}

// A null object without a reader failure is passed over, so the list can end up shorter than
// count. Objects already appended stay there when reading fails.
bool read_objects(PaletteRecordReader& reader, PaletteRecord* palette, TQueue& list, int16_t count) {
  for (int16_t i = 0; i < count; ++i) {
    palette_obj* object = read_palette_object(reader, palette);
    if (reader.failed()) return false;
    if (object) append(list, object);
  }
  return true;
}

// Frees what the palette holds but neither the record itself nor its window and handlers. It works
// on a half-read palette too, which is how a failed read cleans up.
void free_palette_contents(PaletteRecord* palette) {
  destroy_list(palette->objects);
  for (PalettePageRecord* page : palette->pages) {
    destroy_list(page->objects);
    delete page;
  }
  palette->pages.clear();
  // The groups of pages are in this list as well; a page only points at its first one, so each
  // group is deleted once, here.
  for (PaletteRadioGroup* group : palette->radio_groups) delete group;
  palette->radio_groups.clear();
}

PalettePageRecord* page_of(PaletteRecord* palette, int16_t id) {
  for (PalettePageRecord* page : palette->pages)
    if (page->id == id) return page;
  return nullptr;
}

// Walks in list order and stops at the first object for which visit returns true. The link to the
// next object is read after visit returns false, so visit must not delete the object it declined.
template <typename Visit>
bool first_taker(TQueue& list, Visit visit) {
  for (TQueue* n = list.next; n != &list; n = n->next)
    if (visit(static_cast<palette_obj*>(n))) return true;
  return false;
}

// The result is what FindAt returns, which need not be the object asked. Objects of pages other
// than the current one are not considered.
palette_obj* object_at(PaletteRecord* palette, ShortPoint point) {
  palette_obj* found = nullptr;
  auto find = [&](palette_obj* o) { return (found = o->FindAt(point)) != nullptr; };
  if (first_taker(palette->objects, find)) return found;
  if (palette->page_record && first_taker(palette->page_record->objects, find)) return found;
  return nullptr;
}

}  // namespace

// The stream is read strictly in order: header, the palette's groups and objects, then for each
// page its record, groups and objects. Any failure frees everything made so far and gives null.
PaletteRecord* read_palette_stream(const uint8_t* data, size_t size, int16_t resource_file) {
  PaletteRecordReader reader(data, size);
  if (!reader.Has(kPaletteHeaderBytes)) return nullptr;
  auto* palette = new PaletteRecord();
  palette->resource_file = resource_file;
  reader.Skip(8);
  palette->id = reader.Short();
  // The skips are written as target offset minus current offset: 8 skipped bytes and one short
  // make 10, and the object count is at 34.
  reader.Skip(34 - 10);
  const int16_t object_count = reader.Short();
  reader.Skip(44 - 36);
  const int16_t page_count = reader.Short();
  reader.Skip(54 - 46);
  const int16_t group_count = reader.Short();
  const int16_t current_page = reader.Short();
  reader.Skip(66 - 58);
  reader.Name(palette->name, kPaletteNameField);
  reader.Skip(132 - 128);
  palette->width = reader.Short();
  reader.Skip(2);
  palette->height = reader.Short();
  reader.Skip(kPaletteHeaderBytes - 138);
  palette->object_count = object_count;
  // The zoomed size starts equal to the normal one, so a palette with a positive size counts as
  // having a zoomed size in zoom_palette.
  palette->zoomed_width = palette->width;
  palette->zoomed_height = palette->height;

  bool ok = read_radio_groups(reader, palette, group_count) && read_objects(reader, palette, palette->objects, object_count);
  for (int16_t p = 0; ok && p < page_count; ++p) {
    if (!reader.Has(kPalettePageRecordBytes)) {
      ok = false;
      break;
    }
    PaletteRecordReader stored(reader.here(), kPalettePageRecordBytes);
    stored.Skip(8);
    auto* page = new PalettePageRecord();
    page->id = stored.Short();
    stored.Skip(18 - 10);
    const int16_t page_groups = stored.Short();
    stored.Skip(32 - 20);
    const int16_t page_objects = stored.Short();
    stored.Skip(38 - 34);
    // The title names the page's palette where it is shown as a score card.
    stored.Name(page->title, sizeof page->title);
    stored.Skip(104 - 38 - sizeof page->title);
    page->width = stored.Short();
    stored.Skip(2);
    page->height = stored.Short();
    // The page joins the palette before its groups and objects are read, so that a failure in
    // either frees it along with the rest.
    palette->pages.push_back(page);
    reader.Skip(kPalettePageRecordBytes);
    const size_t groups_before = palette->radio_groups.size();
    ok = read_radio_groups(reader, palette, page_groups, page->id);
    // The list size taken before reading is the index of the first group this page added; a page
    // that added none gets no pointer.
    if (palette->radio_groups.size() > groups_before) page->first_radio_group = palette->radio_groups[groups_before];
    ok = ok && read_objects(reader, palette, page->objects, page_objects);
  }
  // Negative counts make the loops above read nothing and succeed, so they are turned down here.
  if (!ok || object_count < 0 || page_count < 0 || group_count < 0) {
    free_palette_contents(palette);
    delete palette;
    return nullptr;
  }
  palette->current_page = current_page;
  palette->page_record = current_page ? page_of(palette, current_page) : nullptr;
  // A current page that is not among the pages read falls back to 0, so a nonzero current_page
  // from here has its page_record.
  if (current_page && !palette->page_record) palette->current_page = 0;
  return palette;
}

PaletteRecord* read_palette_resource(int16_t id) {
  // Each palette of the program's own file is read once, at start-up.
  if (PaletteRecord* prepared = take_prepared_palette(id)) return prepared;
  TbxHandle resource = tbx_find_resource(kPaletteResourceType, id);
  if (!resource) return nullptr;
  // A handle may exist while its data is not in memory, which shows as a null master pointer; the
  // data is loaded and then tested again.
  if (!*resource) tbx_load_resource_data(resource);
  if (!*resource) return nullptr;
  // The reader works on the raw pointer behind the handle, so the handle stays locked until the
  // whole palette has been built.
  tbx_lock_handle(resource);
  PaletteRecord* palette = read_palette_stream(reinterpret_cast<const uint8_t*>(*resource),
                                               static_cast<size_t>(tbx_get_handle_size(resource)),
                                               tbx_selected_resource_file());
  tbx_unlock_handle(resource);
  return palette;
}

namespace {

// Where a palette's window goes: where the last run left it, kept on a screen, else the caller's
// place. An empty stored place (a card window of the default record, placed later) places nothing.
ShortRect palette_window_bounds(const PaletteRecord* palette, ShortPoint top_left) {
  // The order is top, left, bottom, right: a point at v 100, h 50 with height 200 and width 150
  // gives 100, 50, 300, 200.
  ShortRect bounds{top_left.v, top_left.h, static_cast<int16_t>(top_left.v + palette->height),
                   static_cast<int16_t>(top_left.h + palette->width)};
  ShortRect stored{};
  if (palette->id < kFirstCardWindowId && layout_rect_for_palette(palette->id, &stored) && stored.bottom > stored.top) {
    // Only the position comes from the stored place; the size stays the palette's. With left at 50
    // and a stored left of 400 the rectangle shifts by 350.
    tbx_offset_rect(&bounds, static_cast<int16_t>(stored.left - bounds.left), static_cast<int16_t>(stored.top - bounds.top));
    move_rect_onto_monitor(get_screen_geometry(), bounds);
  }
  return bounds;
}

}  // namespace

// On failure the palette is left without window or handlers and still belongs to the caller. On
// success it is listed and registered, but its window stays hidden until open_palette_window shows
// it.
bool attach_palette_window(PaletteRecord* palette, ShortPoint top_left) {
  if (!palette || palette->window) return false;
  ShortRect bounds = palette_window_bounds(palette, top_left);
  auto* record = new WindowHandlerRecord();
  set_window_handlers_for_kind(record, kWindowKindPalette);
  // These replace entries of the record that was filled for the window kind, so they have to come
  // after that call.
  record->update = palette_window_update;
  record->click = palette_window_click;
  record->zoom = palette_window_zoom;
  record->drag = palette_window_drag;
  record->idleOverContent = palette_window_idle;
  record->close = palette_window_close;  // a palette closed is only hidden
  record->show = toggle_palette_window_record;
  const bool bar_kind = palette->id == static_cast<int16_t>(kBrushSelectorBar) || palette->id == static_cast<int16_t>(kPropertyBar);
  TbxWindowRecord* window = new_palette_window(bounds, false, bar_kind);
  if (!window) {
    delete record;
    return false;
  }
  tbx_set_window_title(window, palette->name);
  if (record->attach) record->attach(record, window);
  palette->window = window;
  palette->handlers = record;
  palette->content_rect = palette_content_rect(palette);
  // Objects are tied to the palette once its window exists, those of every page included, since a
  // page can become current later without passing through here.
  for (TQueue* n = palette->objects.next; n != &palette->objects; n = n->next)
    static_cast<palette_obj*>(n)->SetPalette(palette);
  for (PalettePageRecord* page : palette->pages)
    for (TQueue* n = page->objects.next; n != &page->objects; n = n->next)
      static_cast<palette_obj*>(n)->SetPalette(palette);
  // From here on palette_of_window finds the palette; before this the window's handlers would
  // treat it as unknown.
  palette_list().push_back(palette);
  register_palette_window(palette);
  return true;
}

bool place_palette_window(PaletteRecord* palette, ShortPoint top_left) {
  if (!palette) return false;
  if (!palette->window) return attach_palette_window(palette, top_left);
  // A palette read at start-up has its hidden window already; the caller's place serves where
  // the last run left none.
  const ShortRect bounds = palette_window_bounds(palette, top_left);
  tbx_move_window(palette->window, bounds.left, bounds.top, false);
  return true;
}

bool open_palette_window(PaletteRecord* palette, ShortPoint top_left) {
  if (!place_palette_window(palette, top_left)) return false;
  tbx_show_window(palette->window);
  // A window made at start-up comes in front of those made since, as a new one would.
  bring_window_to_front(palette->window);
  // The shown state is held twice, in the handler record and in the palette, and both are set
  // together. Only the palette's own objects are then told, not those of its pages.
  palette->handlers->shown = 1;
  palette->shown = 1;
  for (TQueue* n = palette->objects.next; n != &palette->objects; n = n->next)
    static_cast<palette_obj*>(n)->PaletteShown(true);
  return true;
}

// The order matters: the palette first leaves the lists through which it can be found, then the
// program-wide references to its objects are dropped, and only then are the objects, handlers,
// window and record freed. Null is accepted.
void dispose_palette(PaletteRecord* palette) {
  if (!palette) return;
  forget_prepared_palette(palette);
  std::vector<PaletteRecord*>& list = palette_list();
  list.erase(std::remove(list.begin(), list.end(), palette), list.end());
  unregister_palette_window(palette);
  // palette_pointer_moved refreshes the previously hovered object, so a pointer left here would
  // lead it to a deleted one.
  if (hot_palette_object() && hot_palette_object()->palette == palette) hot_palette_object() = nullptr;
  // Ending the entry calls back with the field to apply its value, so it must run while the
  // objects still exist. It ends typing in whichever palette the field belongs to.
  end_palette_text_entry();
  free_palette_contents(palette);
  if (palette->handlers) {
    if (palette->handlers->forget) palette->handlers->forget(palette->handlers);
    delete palette->handlers;
  }
  if (palette->window) tbx_dispose_window(palette->window);
  delete palette;
}

void raise_palette_windows() {
  for (PaletteRecord* palette : palette_list())
    if (palette && palette->window && palette->window->visible)
      SetWindowPos(tbx_get_native_window(palette->window), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

PaletteRecord* palette_of_window(const TbxWindowRecord* window) {
  if (!window) return nullptr;
  for (PaletteRecord* palette : palette_list())
    if (palette && palette->window == window) return palette;
  return nullptr;
}

// Begin and end stay paired even when the window belongs to no listed palette; then nothing is
// drawn between them.
void palette_window_update(WindowHandlerRecord* record, const TbxEventRecord*) {
  if (!record || !record->window) return;
  tbx_begin_window_redraw(record->window);
  if (PaletteRecord* palette = palette_of_window(record->window)) redraw_palette_rect(palette, nullptr, 0);
  tbx_end_window_redraw(record->window);
}

// A click is offered in a fixed order: menu arrow, size box, Option-click grab, the palette's
// objects, the current page's objects, and last the grabbing hand of a card window.
void palette_window_click(WindowHandlerRecord* record, const TbxEventRecord* event) {
  PaletteRecord* palette = record ? palette_of_window(record->window) : nullptr;
  if (!palette || !event) return;
  run_help_tag_delay(palette, event);
  // Objects get a pointer they may write through, so they work on a copy and the caller's event
  // stays unchanged.
  TbxEventRecord click = *event;
  tbx_set_current_port(&palette->window->port);
  if (click_palette_menu_arrow(palette, click.where)) return;
  if (palette->flags & kPaletteSizeBox) {
    const ShortRect box = palette_size_box_rect(palette);
    if (tbx_point_in_rect(click.where, &box)) {
      grow_palette_from_event(palette, &click);
      return;
    }
  }
  const auto hit = [&](palette_obj* o) { return (o->flags & kPaletteObjActive) && o->HitTest(click.where); };
  if ((click.modifiers & kTbxOptionKey) && (palette->flags & kPaletteFramed)) {
    // An Option-click on a card window grabs its cards, unless the object under the point
    // takes Option-clicks as its own (the layer list, the mixer pad): then it is an ordinary
    // click for that object.
    palette_obj* under = nullptr;
    // The assignment inside the test only records the object; it is never null there, so the walk
    // stops at the first active object under the point.
    first_taker(palette->objects, [&](palette_obj* o) { return hit(o) && (under = o) != nullptr; });
    if (!under || !under->OptionClick(&click)) {
      grab_scroll_palette(palette, &click);
      end_palette_text_entry();
      return;
    }
  }
  // Drawing is clipped to the object before its Click runs. An object that declines lets the next
  // one under the same point have the click.
  auto offer = [&](palette_obj* o) {
    if (!hit(o)) return false;
    tbx_clip_rect(&o->draw_rect);
    return o->Click(&click);
  };
  bool taken = first_taker(palette->objects, offer);
  if (!taken && palette->page_record) taken = first_taker(palette->page_record->objects, offer);
  // The clip left by the last object tried is widened to the whole window again, before the early
  // return so that it happens either way.
  tbx_clip_rect(&palette->window->port.portRect);
  if (taken) return;
  // A click on a card window that no card takes moves its cards with the grabbing hand.
  if (palette->flags & kPaletteFramed) grab_scroll_palette(palette, &click);
  // Reached only when no object took the click, so clicking empty palette area ends typing while a
  // click an object took leaves the entry to that object.
  end_palette_text_entry();
}

void palette_window_close(WindowHandlerRecord* record) {
  if (!record || !record->window) return;
  tbx_show_arrow_cursor();
  PaletteRecord* palette = palette_of_window(record->window);
  hide_window_record(record);
  // Cleared as well as hiding the window, so the record no longer says the palette was visible.
  record->savedVisible = 0;
  // The bars' Window-menu items lose their check marks.
  const int16_t condition = palette == bar(kToolboxBar)          ? kToolboxShownCondition
                            : palette == bar(kBrushSelectorBar) ? kBrushSelectorShownCondition
                            : palette == bar(kPropertyBar)      ? kPropertyBarShownCondition
                                                                : 0;
  // Palettes other than the three bars give 0 here and leave the menu conditions alone.
  if (condition) set_menu_condition(condition, false);
  // The documents take the room of a top bar that went.
  if (is_top_bar(palette)) dock_top_bars();
}

void palette_window_drag(WindowHandlerRecord* record, const TbxEventRecord* event) {
  if (!record || !record->window) return;
  PaletteRecord* palette = palette_of_window(record->window);
  PaletteRecord* group[kMaxJoinedPalettes] = {};
  int members = 0;
  // The joined palettes are collected before the drag, while the dragged one still lies next to
  // them.
  collect_joined_palettes(palette, group, &members);
  ShortRect before{}, after{};
  tbx_window_screen_rect(record->window, kTbxContentRect, &before);
  // A docked bar comes loose for the drag, or the frame would keep it inside; dropped at the
  // frame's top again it docks again.
  if (is_top_bar(palette)) dock_native_window(record->window->nativeWindow, false);
  drag_window(record, event);
  tbx_window_screen_rect(record->window, kTbxContentRect, &after);
  // The distance is measured from the window's real positions, not the pointer: from left 100 to
  // 130 gives 30, and a joined palette at 300 goes to 330.
  const auto dh = static_cast<int16_t>(after.left - before.left), dv = static_cast<int16_t>(after.top - before.top);
  if (event && (event->modifiers & kTbxShiftKey) && members > 1) {
    // With Shift the palettes joined to it come along by the same distance.
    for (int i = 1; i < members; ++i) {
      ShortRect content{};
      tbx_window_screen_rect(group[i]->window, kTbxContentRect, &content);
      tbx_move_window(group[i]->window, static_cast<int16_t>(content.left + dh), static_cast<int16_t>(content.top + dv), false);
    }
    return;
  }
  // A bar dragged to the top of the frame window docks there, one dragged away floats again.
  if (is_top_bar(palette)) dock_top_bars();
}

void palette_window_idle(WindowHandlerRecord* record, const TbxEventRecord* event) {
  PaletteRecord* palette = record ? palette_of_window(record->window) : nullptr;
  if (!palette || !event) return;
  run_help_tag_delay(palette, event);
  // The hovered object is brought up to date before the cursor is chosen; both use the same local
  // point.
  palette_pointer_moved(palette, event->where);
  palette_obj* under = object_at(palette, event->where);
  TbxEventRecord copy = *event;
  const int16_t cursor = under ? under->GetCursorId(&copy) : -1;
  set_cursor_by_id(cursor, 0);  // -1: the ordinary cursor
}

// Does nothing while the pointer stays on the hovered object, so that one is not redrawn at every
// move. An object that does not track the pointer clears the hover without taking it.
void palette_pointer_moved(PaletteRecord* palette, ShortPoint point) {
  if (!palette) return;
  palette_obj* under = object_at(palette, point);
  palette_obj*& hot = hot_palette_object();
  if (under == hot) return;
  if (hot) {
    palette_obj* old = hot;
    // Cleared before the refresh, so that the old object no longer finds itself hovered while it
    // redraws; the new one is likewise set before its own refresh.
    hot = nullptr;
    old->Refresh(true);
  }
  if (under && (under->flags & kPaletteObjTracksPointer)) {
    hot = under;
    under->Refresh(true);
  }
}

namespace {

// The zoomed and normal sizes in turn, on the page's or the palette's own fields.
template <typename Sized>
void toggle_zoom(PaletteRecord* palette, Sized& sized) {
  TbxWindowRecord* window = palette->window;
  if (!sized.zoomed) {
    sized.zoomed = 1;
    if (window && sized.zoomed_height > 0 && sized.zoomed_height != sized.height)
      tbx_size_window(window, sized.width, sized.zoomed_height, true);
    else if (window && sized.zoomed_width > 0)
      tbx_size_window(window, sized.zoomed_width, sized.height, true);
  } else {
    sized.zoomed = 0;
    if (window) {
      tbx_size_window(window, sized.width, sized.height, true);
      ShortRect below = window->port.portRect;
      // Only the part below the zoomed height is requested for redrawing: going from 120 back to
      // 300, that is the strip from 120 down.
      below.top = sized.zoomed_height;
      TbxCGrafPort* saved = tbx_current_port();
      // The redraw request applies to the current port, so the window's port is selected for it
      // and the former one put back.
      tbx_set_current_port(&window->port);
      tbx_request_redraw_rect(&below);
      tbx_set_current_port(saved);
    }
  }
  if (window) bring_window_to_front(window);
}

void show_objects_of_every_page(PaletteRecord* palette) {
  show_palette_page(palette, 0, true);
  if (palette->window) bring_window_to_front(palette->window);
}

}  // namespace

// The current page's sizes decide when there is one, otherwise the palette's own. A page that has
// a zoomed size in a palette without the zoom-by-page flag is left as it is.
void zoom_palette(PaletteRecord* palette) {
  if (!palette || palette_list().empty()) return;
  if (palette->current_page != 0 && !palette->page_record) return;
  if (PalettePageRecord* page = palette->page_record) {
    const bool has_zoomed_size = page->zoomed_height > 0 || page->zoomed_width > 0;
    if ((palette->flags & kPaletteZoomByPage) && has_zoomed_size)
      toggle_zoom(palette, *page);
    else if (page->zoomed_height == 0 && page->zoomed_width == 0)
      show_objects_of_every_page(palette);
    return;
  }
  if (palette->zoomed_height > 0 || palette->zoomed_width > 0)
    toggle_zoom(palette, *palette);
  else
    show_objects_of_every_page(palette);
}

void palette_window_zoom(WindowHandlerRecord* record, const TbxEventRecord*) {
  if (record) zoom_palette(palette_of_window(record->window));
}

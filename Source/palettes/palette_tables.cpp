/*
 * Keeps palette records reachable by window id and builds, shows, re-hosts and tears down their
 * windows. new_scrolling_palette_window gives a record a free id, opens its window and adds the
 * scroll bar; if the bar fails, dispose_palette_window undoes the work. That function also clears
 * the record from the table, the open-palette list and the hot object. Table slots are emptied,
 * not removed, so the other ids stay valid indexes.
 */
#include "palettes/palette_tables.h"

#include <algorithm>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/frame/main_window_handlers.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/scroll_bar_object.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palette_list.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_scroll.h"
#include "palettes/palette_windows.h"
#include "palettes/score_card_object.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

// The first byte is the length, 14, so name[0] + 1 copies 15 bytes and leaves out the closing
// zero.
const unsigned char kPaletteScrollName[] = "\x0ePalette Scroll";

template <typename Visit>
void each_object(TQueue& list, Visit visit) {
  // The next link is taken before the visit, so the visitor may unlink and delete its object, as
  // dispose_palette_window does.
  for (TQueue* n = list.next; n != &list;) {
    TQueue* next = n->next;
    visit(static_cast<palette_obj*>(n));
    n = next;
  }
}

}  // namespace

std::vector<PaletteRecord*>& palette_window_table() {
  static std::vector<PaletteRecord*> table;
  return table;
}

void register_palette_window(PaletteRecord* palette) {
  if (!palette || palette->id < 0) return;
  std::vector<PaletteRecord*>& table = palette_window_table();
  const auto slot = static_cast<size_t>(palette->id);
  // Id 7 in a table of 4 gives 8 slots, with 4 to 6 null.
  if (table.size() <= slot) table.resize(slot + 1, nullptr);
  table[slot] = palette;
}

void unregister_palette_window(PaletteRecord* palette) {
  if (!palette || palette->id < 0) return;
  std::vector<PaletteRecord*>& table = palette_window_table();
  const auto slot = static_cast<size_t>(palette->id);
  if (slot < table.size() && table[slot] == palette) table[slot] = nullptr;
}

int16_t free_card_window_id() {
  const std::vector<PaletteRecord*>& table = palette_window_table();
  for (size_t slot = kFirstCardWindowId; slot < table.size(); ++slot)
    if (!table[slot]) return static_cast<int16_t>(slot);
  // With no gap the id is one past the end; a table shorter than kFirstCardWindowId still gives
  // kFirstCardWindowId, which keeps card windows off the lower ids.
  return static_cast<int16_t>(std::max<size_t>(table.size(), kFirstCardWindowId));
}

bool add_palette_scroll_bar(PaletteRecord* palette, const ShortRect& rect) {
  if (!palette) return false;
  // The bar takes the count before it is raised: in an empty palette it is number 0 and the count
  // becomes 1.
  auto* bar = new (std::nothrow) scroll_bar_object(palette->object_count, kPaletteObjActive, palette, rect);
  if (!bar) return false;
  std::copy_n(kPaletteScrollName, kPaletteScrollName[0] + 1, bar->proc_name);
  std::copy_n(kPaletteScrollName, kPaletteScrollName[0] + 1, bar->bind_name);
  add_palette_object(*palette, *bar);
  ++palette->object_count;
  bar->SetPalette(palette);
  bar->Refresh(false);
  return true;
}

PaletteRecord* new_scrolling_palette_window(const ShortRect& rect) {
  auto* palette = new (std::nothrow) PaletteRecord();
  if (!palette) {
    alert_message_text(kNoPaletteRecordMemoryText);
    return nullptr;
  }
  palette->flags = kCardWindowFlags;
  palette->width = palette->zoomed_width = static_cast<int16_t>(rect.right - rect.left);
  palette->height = static_cast<int16_t>(rect.bottom - rect.top);
  palette->zoomed_height = kCardWindowZoomedHeight;
  palette->id = free_card_window_id();
  if (!open_palette_window(palette, ShortPoint{rect.top, rect.left})) {
    delete palette;
    return nullptr;
  }
  const ShortRect port = palette->window->port.portRect;
  // For a port with top 0, left 0, bottom 200 and right 100 the bar spans -1, 90, 190, 101: its
  // top and right edges lie one pixel outside, and 10 pixels stay free below it.
  if (!add_palette_scroll_bar(palette, ShortRect{static_cast<int16_t>(port.top - 1), static_cast<int16_t>(port.right - 10),
                                                 static_cast<int16_t>(port.bottom - 10), static_cast<int16_t>(port.right + 1)})) {
    dispose_palette_window(palette);
    return nullptr;
  }
  tbx_size_window(palette->window, palette->width, palette->height, true);
  palette->content_rect = palette_content_rect(palette);
  redraw_palette_rect(palette, nullptr, 0);
  palette->handlers->shown = 1;
  palette->handlers->savedVisible = 1;
  return palette;
}

void dispose_palette_window(PaletteRecord* palette) {
  if (!palette) return;
  if (palette->window) {
    show_palette_native_controls(palette, false);
    tbx_hide_window(palette->window);
    if (palette->handlers) {
      if (palette->handlers->forget) palette->handlers->forget(palette->handlers);
      delete palette->handlers;
      palette->handlers = nullptr;
    }
    tbx_dispose_window(palette->window);
    palette->window = nullptr;
  }
  unregister_palette_window(palette);
  std::vector<PaletteRecord*>& list = palette_list();
  list.erase(std::remove(list.begin(), list.end(), palette), list.end());
  // Must come before the objects are deleted: the test reads the hot object's palette, and the
  // pointer would otherwise outlive its object.
  if (hot_palette_object() && hot_palette_object()->palette == palette) hot_palette_object() = nullptr;
  // The cards have left by now; the scroll bar and anything else listed goes with the record.
  each_object(palette->objects, [](palette_obj* object) {
    queue_unlink(object);
    delete object;
  });
  delete palette;
}

void set_palette_window_shown(PaletteRecord* palette, bool show, bool update, bool force) {
  if (!palette || !palette->window) return;
  if (!force && palette->window->visible == show) return;
  show_palette_native_controls(palette, show);
  show ? tbx_show_window(palette->window) : tbx_hide_window(palette->window);
  palette->shown = show ? 1 : 0;
  if (update && palette->handlers) {
    // Hiding a shown window leaves savedVisible 1 and shown 0. A forced second hide with update
    // copies that 0 into savedVisible, so the earlier state is lost.
    palette->handlers->savedVisible = palette->handlers->shown;
    palette->handlers->shown = show ? 1 : 0;
  }
}

void show_palette_native_controls(PaletteRecord* palette, bool show) {
  if (!palette) return;
  each_object(palette->objects, [show](palette_obj* object) { object->PaletteShown(show); });
}

void rehost_palette_window(PaletteRecord* palette, TbxWindowRecord* window, ShortPoint offset) {
  if (!palette || !window) return;
  // Set first, so that the SetPalette calls below already find the new window in the record.
  palette->window = window;
  palette->width = window->port.portRect.right;
  palette->height = window->port.portRect.bottom;
  // Objects listed directly in palette->objects are not moved, only those on pages. An offset of h
  // 20 and v 10 turns a page of 100 by 50 into 120 by 60.
  for (PalettePageRecord* page : palette->pages) {
    page->width = static_cast<int16_t>(page->width + offset.h);
    page->height = static_cast<int16_t>(page->height + offset.v);
    each_object(page->objects, [&](palette_obj* object) {
      object->MoveBy(offset.h, offset.v);
      // Every object that keeps a native control re-points it at the new window.
      object->SetPalette(palette);
    });
  }
  palette->content_rect = palette_content_rect(palette);
  redraw_palette_rect(palette, nullptr, 0);
}

bool find_palette_page(int16_t window_id, int16_t page_id, PaletteRecord** palette, PalettePageRecord** page) {
  const std::vector<PaletteRecord*>& table = palette_window_table();
  // A negative id is ruled out before the cast, which would turn it into a huge index.
  if (window_id < 0 || static_cast<size_t>(window_id) >= table.size() || !table[static_cast<size_t>(window_id)])
    return false;
  PaletteRecord* record = table[static_cast<size_t>(window_id)];
  for (PalettePageRecord* candidate : record->pages) {
    if (candidate->id != page_id) continue;
    // Either output may be null, so the call also serves as a plain test for the page.
    if (palette) *palette = record;
    if (page) *page = candidate;
    return true;
  }
  return false;
}

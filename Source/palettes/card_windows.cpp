#include "palettes/card_windows.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/frame/main_window_handlers.h"
#include "app/graphics/screen_geometry.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/card_palettes.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palette_list.h"
#include "palettes/palette_menu_items.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_tables.h"
#include "palettes/palette_windows.h"
#include "palettes/score_card_object.h"
#include "tbx_menu.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"

namespace {

// The page's objects lie below the page store's own when the page gives its height; a page of
// no height of its own lays them out from the window's top.
int16_t page_top(const PaletteRecord* source, const PalettePageRecord* page) {
  return page->height > 0 ? source->height : 0;
}

// What the page's objects need below a card's title: the page's own height, else down to its
// lowest object with the margin its objects keep from the top.
int16_t page_content_height(const PaletteRecord* source, const PalettePageRecord* page) {
  if (page->height > 0) return static_cast<int16_t>(page->height - source->height);
  constexpr int16_t kBottomMargin = 4;
  int16_t bottom = 0;
  for (const TQueue* n = page->objects.next; n != &page->objects; n = n->next)
    bottom = std::max(bottom, static_cast<const palette_obj*>(n)->bounds.bottom);
  return static_cast<int16_t>(bottom + kBottomMargin);
}

// What the page's rows need across: its rightmost object with the margin its objects keep from
// the left on the right side too (the page's own width is that of the store window, not the
// card's).
int16_t page_content_width(const PalettePageRecord* page) {
  int16_t right = 0, left = INT16_MAX;
  for (const TQueue* n = page->objects.next; n != &page->objects; n = n->next) {
    const palette_obj* object = static_cast<const palette_obj*>(n);
    right = std::max(right, object->bounds.right);
    left = std::min(left, object->bounds.left);
  }
  if (right == 0) return 0;
  return static_cast<int16_t>(right + std::max<int16_t>(0, left));
}

// The window's cards are listed bottom to top (each_card walks the list from its end): a card
// that joins at the bottom goes first in the list.
void link_at_bottom(PaletteRecord* window, TQueue* element) { queue_link_after(&window->objects, element); }

void take_into_window(score_card_object* card, PaletteRecord* window) {
  if (card->palette == window) return;
  card->SetPalette(window);
  card->palette_index = window->id;
  for (TQueue* n = card->members.next; n != &card->members; n = n->next) static_cast<palette_obj*>(n)->SetPalette(window);
}

void set_member_hidden(palette_obj* member, bool hidden) {
  member->page = hidden ? 1 : 0;
  member->PageShown(!hidden);
}

// The window's size follows its cards (fitting here always resizes: the window does not keep a
// size of the user's apart from its cards).
void refit_window(PaletteRecord* window, score_card_object* reveal) {
  fit_palette_window(window, true, false);
  layout_palette_cards(window, reveal, false);
  update_palette_scroll_bar(window, true);
  redraw_palette_rect(window, nullptr, 0);
}

}  // namespace

PaletteRecord* build_card_palette_window(int16_t window_id, int16_t count, const CardDescriptor* cards) {
  if (!cards) return nullptr;
  auto* palette = new (std::nothrow) PaletteRecord();
  if (!palette) {
    alert_message_text(kNoPaletteRecordMemoryText);
    return nullptr;
  }
  const auto bar_width = static_cast<int16_t>(GetSystemMetrics(SM_CXVSCROLL));
  const auto bar_height = static_cast<int16_t>(GetSystemMetrics(SM_CYHSCROLL));
  palette->shown = 1;
  palette->flags = kCardWindowFlags;
  palette->width = palette->zoomed_width = static_cast<int16_t>(bar_width + kCardWindowWidthBeyondBar);
  palette->height = palette->zoomed_height =
      static_cast<int16_t>(bar_height + kScoreCardTitleHeight * count + 1);
  PaletteLayoutEntry entry{};
  const bool have_entry = layout_entry_for_palette(window_id, &entry);
  ShortRect rect = entry.content;
  const bool defaulted = rect.top == 0 && rect.left == 0 && rect.bottom == 0 && rect.right == 0;
  if (defaulted) {
    rect = ShortRect{0, 0, palette->height, palette->width};
  } else {
    move_rect_onto_monitor(get_screen_geometry(), rect);
    palette->height = static_cast<int16_t>(rect.bottom - rect.top + 1);
    palette->width = static_cast<int16_t>(rect.right - rect.left);
  }
  // The built window takes a free slot of the table; the arrangement's id only found its entry.
  palette->id = free_card_window_id();
  // Made hidden: a window shown and hidden at once was the front one and lost the palettes'
  // active look with it, so that Tab brought it back with a blank title strip.
  if (!place_palette_window(palette, ShortPoint{rect.top, rect.left})) {
    delete palette;
    return nullptr;
  }
  // Lined up by its frame, which only the made window has.
  if (!defaulted) {
    snap_rect_to_monitor(entry.edge_flags, rect, palette->window);
    tbx_move_window(palette->window, rect.left, rect.top, false);
  }
  // A window made at start-up comes in front of those made since, as a new one would.
  bring_window_to_front(palette->window);
  palette->content_rect = palette_content_rect(palette);
  int16_t y = 0;
  for (int16_t n = 0; n < count; ++n) {
    const CardDescriptor& card = cards[n];
    add_card_to_palette(palette, card.source_window_id, card.palette_index, card.value, card.control_name, card.menu_id,
                        card.open != 0, card.shown != 0, card.content_height, &y);
    if (card.open) palette->flags |= kPaletteSharesLastCardEdge;
  }
  const ShortRect port = palette->window->port.portRect;
  if (!add_palette_scroll_bar(palette, ShortRect{port.top, static_cast<int16_t>(port.right - bar_width),
                                                 static_cast<int16_t>(port.bottom - bar_height), port.right})) {
    dispose_palette_window(palette);
    return nullptr;
  }
  tbx_size_window(palette->window, palette->width, palette->height, true);
  palette->content_rect = palette_content_rect(palette);
  redraw_palette_rect(palette, nullptr, 0);
  palette->handlers->shown = have_entry ? entry.visible : 0;
  palette->handlers->savedVisible = have_entry ? entry.saved_visible : 0;
  palette->shown = palette->handlers->shown;
  fit_palette_window(palette, defaulted, false);
  if (defaulted) layout_palette_cards(palette, nullptr, false);
  // The window shows the cards it was scrolled to when it was left, not its top: a card opened
  // at the bottom of a window that had no room to grow is in view again.
  else scroll_palette_to(palette, entry.scroll_offset);
  update_palette_scroll_bar(palette, true);
  return palette;
}

void add_card_to_palette(PaletteRecord* window, int16_t source_id, int16_t index, int16_t value,
                         const char* control_name, int16_t menu_id, bool open, bool shown, int16_t height,
                         int16_t* y) {
  if (!window || !y) return;
  score_card_object* card = score_card_at(index);
  const ShortRect content = palette_content_rect(window);
  if (card) {
    queue_unlink(card);
    link_at_bottom(window, card);
    take_into_window(card, window);
    if (index >= kFirstCustomPaletteCard) {
      card->ArrangeItems();
      if (!open) card->Close(false);
    }
  } else {
    PaletteRecord* source = nullptr;
    PalettePageRecord* page = nullptr;
    if (!find_palette_page(source_id, index, &source, &page)) return;
    unsigned char bind[64] = {};
    if (control_name) {
      const size_t length = strnlen(control_name, sizeof bind - 1);
      bind[0] = static_cast<unsigned char>(length);
      std::memcpy(bind + 1, control_name, length);
    }
    const ShortRect title{static_cast<int16_t>(*y + 1), content.left, static_cast<int16_t>(*y + 1 + kScoreCardTitleHeight),
                          static_cast<int16_t>(content.left + kCardWidth)};
    // The page's title names the card; a page without one takes the palette's name.
    const unsigned char* name = page->title[0] ? page->title : source->name;
    card = new (std::nothrow) score_card_object(window->object_count, kPaletteObjActive, window, title, name, value, bind);
    if (!card) return;
    card->card_index = index;
    card->palette_index = window->id;
    card->source_window_id = source_id;
    card->options_menu_id = menu_id;
    card->closed = !open;
    card->page = shown ? 0 : 1;
    if (!card->options_menu) card->options_menu = card_options_menu(menu_id);
    link_at_bottom(window, card);
    ++window->object_count;
    move_page_objects_to_card(source, page, window, card);
    if (open) {
      card->draw_rect = card->bounds;
      card->draw_rect.bottom = static_cast<int16_t>(card->bounds.bottom + card->content_height);
      card->extra_hit_rect = ShortRect{card->bounds.bottom, card->bounds.left, card->draw_rect.bottom, card->bounds.right};
    }
  }
  *y = static_cast<int16_t>(*y + kScoreCardTitleHeight + (open ? card->content_height : 0));
  const int16_t dv = height != card->content_height && height > card->min_content_height
                         ? static_cast<int16_t>(height - card->content_height)
                         : int16_t{0};
  const auto dh = static_cast<int16_t>((content.right - content.left) - (card->bounds.right - card->bounds.left));
  if (dv != 0 || dh != 0) card->PaletteResized(dh, dv);
  std::vector<score_card_object*>& table = score_card_list();
  if (index < 0) return;
  if (table.size() <= static_cast<size_t>(index)) table.resize(static_cast<size_t>(index) + 1, nullptr);
  table[static_cast<size_t>(index)] = card;
}

void move_page_objects_to_card(PaletteRecord* source, PalettePageRecord* page, PaletteRecord* window,
                               score_card_object* card) {
  if (!source || !page || !window || !card) return;
  const auto dv = static_cast<int16_t>(-page_top(source, page) + (card->closed ? 0 : card->bounds.bottom));
  const int16_t content_height = page_content_height(source, page);
  const int16_t content_width = page_content_width(page);
  while (page->objects.next != &page->objects) {
    auto* object = static_cast<palette_obj*>(page->objects.next);
    queue_unlink(object);
    queue_append(card->members, object);
    if (source->id > 0) object->MoveBy(card->bounds.left, dv);
    object->container = card;
    object->page_record = nullptr;
    object->SetPalette(window);
    set_member_hidden(object, card->closed);
  }
  card->radio_groups.insert(card->radio_groups.end(), page->radio_groups.begin(), page->radio_groups.end());
  page->radio_groups.clear();
  card->content_height = card->min_content_height = content_height;
  card->content_width = content_width;
}

void move_card_objects_to_page(PaletteRecord* window, score_card_object* card, PaletteRecord* page_window,
                               PalettePageRecord* page) {
  if (!window || !card || !page_window || !page) return;
  const auto dv = static_cast<int16_t>(page_top(page_window, page) - (card->closed ? 0 : card->bounds.bottom));
  const auto dh = static_cast<int16_t>(-card->bounds.left);
  while (card->members.next != &card->members) {
    auto* object = static_cast<palette_obj*>(card->members.next);
    queue_unlink(object);
    queue_append(page->objects, object);
    if (page_window->id > 0) object->MoveBy(dh, dv);
    object->page_record = page;
    object->container = nullptr;
    object->page = page->id;
    object->SetPalette(page_window);
  }
  page->radio_groups.insert(page->radio_groups.end(), card->radio_groups.begin(), card->radio_groups.end());
  card->radio_groups.clear();
}

void describe_palette_cards(PaletteRecord* window, CardStateEntry* entries) {
  if (!entries) return;
  size_t n = 0;
  for (score_card_object* card : palette_cards(window))
    entries[n++] = CardStateEntry{card->card_index, static_cast<uint8_t>(card->closed ? 0 : 1),
                                  static_cast<uint8_t>(card->Hidden() ? 0 : 1), card->options_menu_id,
                                  card->content_height};
  entries[n] = CardStateEntry{};
}

void regroup_palette_cards(PaletteRecord* window, const CardStateEntry* entries) {
  if (!window || !entries) return;
  window->flags &= ~kPaletteSharesLastCardEdge;
  for (const CardStateEntry* entry = entries; entry->palette_index != 0; ++entry) {
    if (entry->palette_index < 0 || entry->palette_index > INT16_MAX) continue;
    score_card_object* card = score_card_at(static_cast<int16_t>(entry->palette_index));
    if (!card || !card->palette) continue;
    queue_unlink(card);
    --card->palette->object_count;
    link_at_bottom(window, card);
    ++window->object_count;
    take_into_window(card, window);
    entry->open ? card->Open(false) : card->Close(false);
    // A layout keeps the height the person gave the card; without it the window would come back
    // at its stored size around a card of another height. A row that keeps none (0) leaves it.
    if (entry->content_height > 0) {
      const int16_t wanted = std::max(entry->content_height, card->min_content_height);
      if (wanted != card->content_height) card->PaletteResized(0, static_cast<int16_t>(wanted - card->content_height));
    }
    const bool hidden = entry->shown == 0;
    card->page = hidden ? 1 : 0;
    // A member its palette keeps off the card (page -1) stays off whatever the card does.
    for (TQueue* n = card->members.next; n != &card->members; n = n->next)
      if (auto* member = static_cast<palette_obj*>(n); member->page != -1) member->page = hidden || card->closed ? 1 : 0;
    if (entry->shown && entry->open) window->flags |= kPaletteSharesLastCardEdge;
  }
}

void open_only_card(PaletteRecord* window, score_card_object* card) {
  if (!window || !card) return;
  for (score_card_object* other : palette_cards(window))
    if (other != card) other->Close(false);
  card->Open(false);
  refit_window(window, card);
}

namespace {

constexpr int16_t kGapBetweenWindows = 4;
constexpr int kMostPlacesTried = 32;

// The first shown card window other than this one that the frame overlaps; null when none.
PaletteRecord* card_window_over(const PaletteRecord* window, const ShortRect& frame, ShortRect* theirs) {
  for (PaletteRecord* other : palette_list()) {
    if (other == window || !other || !other->window || !other->window->visible || !(other->flags & kPaletteFramed))
      continue;
    tbx_window_screen_rect(other->window, kTbxStructureRect, theirs);
    ShortRect common{};
    if (tbx_intersect_rect(&frame, theirs, &common)) return other;
  }
  return nullptr;
}

}  // namespace

int16_t card_columns_left_end(const ShortRect& monitor) {
  PaletteRecord* toolbox = bar(kToolboxBar);
  if (!toolbox || !toolbox->window || !toolbox->window->visible) return monitor.left;
  ShortRect frame{};
  tbx_window_screen_rect(toolbox->window, kTbxStructureRect, &frame);
  if (frame.right <= monitor.left || frame.left >= (monitor.left + monitor.right) / 2) return monitor.left;
  return static_cast<int16_t>(frame.right + kGapBetweenWindows);
}

bool move_clear_of_card_windows(PaletteRecord* window) {
  if (!window || !window->window) return false;
  ShortRect frame{};
  tbx_window_screen_rect(window->window, kTbxStructureRect, &frame);
  const ShortRect monitor = monitor_for_rect(get_screen_geometry(), frame);
  const auto width = static_cast<int16_t>(frame.right - frame.left);
  const auto height = static_cast<int16_t>(frame.bottom - frame.top);
  const int16_t column_top = frame.top;
  ShortRect spot = frame, theirs{};
  // Below the windows in the way while the whole window fits above the monitor's bottom, else at
  // the top of the column to their left.
  for (int tries = 0; tries < kMostPlacesTried && card_window_over(window, spot, &theirs); ++tries) {
    if (theirs.bottom + kGapBetweenWindows + height <= monitor.bottom) {
      spot.top = static_cast<int16_t>(theirs.bottom + kGapBetweenWindows);
    } else {
      spot.right = static_cast<int16_t>(std::min(spot.left, theirs.left) - kGapBetweenWindows);
      spot.left = static_cast<int16_t>(spot.right - width);
      spot.top = column_top;
      if (spot.left < card_columns_left_end(monitor)) return false;
    }
    spot.bottom = static_cast<int16_t>(spot.top + height);
  }
  if (card_window_over(window, spot, &theirs) || (spot.top == frame.top && spot.left == frame.left)) return false;
  tbx_move_window_frame(window->window, spot.left, spot.top);
  return true;
}

void show_palette_card(score_card_object* card, bool show, bool open_too) {
  if (!card) return;
  PaletteRecord* window = card->palette;
  if (show) {
    // A hidden window was placed at the width of its hidden cards; a card shown in it changes
    // its width (a wider card's rows), and widened to the right it
    // would reach under the window beside it. Its place in its column is its right edge: that
    // stays.
    ShortRect placed{};
    const bool first_shown = window && window->window && !window->window->visible;
    if (first_shown) tbx_window_screen_rect(window->window, kTbxStructureRect, &placed);
    if (window && window->window && !window->window->visible) {
      if (WindowHandlerRecord* record = window->handlers) {
        // The record's own show procedure toggles; the card shows its window outright.
        tbx_show_window(window->window);
        record->shown = record->savedVisible = 1;
        window->shown = 1;
        show_palette_native_controls(window, true);
      } else {
        set_palette_window_shown(window, true, true, false);
      }
    }
    if (window && window->window) tbx_select_window(window->window);
    if (window) refresh_window_palette_menu_items(window);
    card->Show(true);
    if (open_too) card->Open(true);
    if (first_shown && window->window) {
      ShortRect now{};
      tbx_window_screen_rect(window->window, kTbxStructureRect, &now);
      if (now.right != placed.right)
        tbx_move_window_frame(window->window, static_cast<int16_t>(now.left - (now.right - placed.right)), now.top);
      if (window->waiting && move_clear_of_card_windows(window)) {
        fit_palette_window(window, true, false);
        layout_palette_cards(window, card, false);
        update_palette_scroll_bar(window, true);
        redraw_palette_rect(window, nullptr, 0);
      }
    }
    if (window) window->waiting = false;
  } else {
    card->Hide(true);
  }
  refresh_palette_menu_item(card->card_index);
}

bool set_palette_shown(int16_t index, bool show, bool open_too) {
  score_card_object* card = score_card_at(index);
  if (!card) return false;
  show_palette_card(card, show, open_too);
  return true;
}

bool toggle_palette_card(int16_t index) {
  score_card_object* card = score_card_at(index);
  if (!card) return false;
  const bool window_shown = card->palette && card->palette->window && card->palette->window->visible;
  show_palette_card(card, card->Hidden() || !window_shown, true);
  return true;
}

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

#include "palettes/CardDescriptor.h"
#include "app/frame/main_window_handlers.h"
#include "app/graphics/screen_geometry.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_exchange.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_menu_items.h"
#include "palettes/palette_obj.h"
#include "palettes/palette_startup.h"
#include "palettes/card_palettes.h"
#include "palettes/card_windows.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_tables.h"
#include "palettes/score_card_object.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

constexpr ShortRect kNewGroupWindowRect{0, 0, 200, 200};

// The palettes whose areas keep a resource of their own (under the palette's number) and not a
// page of the store; they show as cards all the same, their objects being the page.
constexpr int16_t kOwnResourceCardPalettes[] = {5, 6, 30, 31, 32, 33, 34, 37, 42};

bool has_own_resource(int16_t index) {
  return std::find(std::begin(kOwnResourceCardPalettes), std::end(kOwnResourceCardPalettes), index) !=
         std::end(kOwnResourceCardPalettes);
}

PalettePageRecord* page_numbered(PaletteRecord* palette, int16_t id) {
  for (PalettePageRecord* page : palette->pages)
    if (page->id == id) return page;
  return nullptr;
}

// The objects a palette shows on every page, and its radio groups, become its page of the
// palette's number, titled with its name; the palette stays a hidden window that cards are made
// from and given back to, as the store is. A palette with pages of its own is left as it is.
void make_own_palette_a_page(int16_t index) {
  PaletteRecord* palette = prepared_palette(index);
  if (!palette || page_numbered(palette, index) || !palette->pages.empty()) return;
  auto* page = new (std::nothrow) PalettePageRecord();
  if (!page) return;
  page->id = index;
  std::memcpy(page->title, palette->name, sizeof page->title);
  while (palette->objects.next != &palette->objects) {
    auto* object = static_cast<palette_obj*>(palette->objects.next);
    queue_unlink(object);
    queue_append(page->objects, object);
    object->page = index;
    object->page_record = page;
  }
  page->radio_groups.swap(palette->radio_groups);
  palette->pages.push_back(page);
  palette->current_page = 0;
  palette->page_record = nullptr;
  if (palette->handlers) palette->handlers->shown = palette->handlers->savedVisible = 0;
  if (palette->window) tbx_hide_window(palette->window);
}

// Where the card of the index is made from: its own palette's page, else the store's.
int16_t card_page_source(int16_t index) {
  if (has_own_resource(index))
    if (PaletteRecord* own = prepared_palette(index); own && page_numbered(own, index)) return own->id;
  return kPageStoreWindowId;
}

// The cards of one group as the card window builder takes them: made from the page store's
// pages. Custom palettes (from their first index on) have windows of their own, restored by the
// custom palettes.
std::vector<CardDescriptor> group_descriptors(const std::vector<CardStateEntry>& rows) {
  std::vector<CardDescriptor> cards;
  for (const CardStateEntry& state : rows) {
    if (state.palette_index == 0 || cards.size() == static_cast<size_t>(kLayoutCardsPerEntry)) break;
    if (state.palette_index < 1 || state.palette_index >= kFirstCustomPaletteCard) continue;
    CardDescriptor card;
    card.source_window_id = card_page_source(static_cast<int16_t>(state.palette_index));
    card.palette_index = static_cast<int16_t>(state.palette_index);
    card.menu_id = state.menu_id;
    card.open = state.open;
    card.shown = state.shown;
    card.content_height = state.content_height;
    cards.push_back(card);
  }
  return cards;
}

// A window whose cards all failed to come (no page, no memory) would stay an empty frame.
PaletteRecord* build_group_window(int16_t id, const std::vector<CardStateEntry>& rows) {
  const std::vector<CardDescriptor> cards = group_descriptors(rows);
  if (cards.empty()) return nullptr;
  PaletteRecord* window = build_card_palette_window(id, static_cast<int16_t>(cards.size()), cards.data());
  if (window && palette_cards(window).empty()) {
    dispose_palette_window(window);
    return nullptr;
  }
  return window;
}

bool any_card_shown(PaletteRecord* window) {
  const std::vector<score_card_object*> cards = palette_cards(window);
  return std::any_of(cards.begin(), cards.end(), [](const score_card_object* card) { return !card->Hidden(); });
}

// Windows the record gives no place open in a column along the screen's right edge, below the
// bars there, the first where the Colors palette always opened; a column that reaches the
// screen's bottom goes on to the left of it, and the first window of a column that would reach
// past the bottom starts higher. The columns end at the Toolbox: where there is no room for
// another column right of it, the windows still to come pile at the top of the last column, each
// over the one before, rather than hide the tools. Windows that start hidden wait at the top of a
// column of their own, left of the shown ones: whichever is shown first has the column's whole
// height to open in, instead of what the shown windows leave at the screen's bottom, and covers
// none of them.
class CardWindowColumn {
 public:
  CardWindowColumn() {
    screen_ = main_monitor_rect(get_screen_geometry());
    top_ = static_cast<int16_t>(std::max<int>(screen_.top, tbx_screen_port()->portRect.top) + tbx_menu_bar_height() + kColumnTop);
    next_ = top_;
    right_ = static_cast<int16_t>(screen_.right - kFromScreenEdge);
    left_ = card_columns_left_end(screen_);
  }
  void place(PaletteRecord* window) {
    ShortRect frame{};
    tbx_window_screen_rect(window->window, kTbxStructureRect, &frame);
    const auto width = static_cast<int16_t>(frame.right - frame.left);
    const auto height = static_cast<int16_t>(frame.bottom - frame.top);
    if (!full_ && next_ > top_ && next_ + height > screen_.bottom) {
      const auto right = static_cast<int16_t>(right_ - widest_ - kGap);
      if (right - width >= left_) {
        right_ = right;
        next_ = top_;
        widest_ = 0;
      } else {
        full_ = true;
      }
    }
    // A window too tall for the top of its column starts higher, up to just below the menu bar.
    int16_t top = full_ ? top_ : next_;
    if (top == top_ && top + height > screen_.bottom)
      top = static_cast<int16_t>(std::max<int>(top_ - kColumnTop, screen_.bottom - height));
    // One wider than the column it piles on keeps its left edge off the Toolbox as far as the
    // screen allows.
    auto left = static_cast<int16_t>(right_ - width);
    if (full_ && left < left_) left = static_cast<int16_t>(std::min<int>(left_, screen_.right - width));
    tbx_move_window_frame(window->window, left, top);
    // Built where there was room for all of it, a window still too tall is fitted again to the
    // room below its place (scrolling what does not fit).
    int16_t bottom = static_cast<int16_t>(top + height);
    if (bottom > screen_.bottom && fit_palette_window(window, true, false)) {
      layout_palette_cards(window, nullptr, 0);
      update_palette_scroll_bar(window, true);
      tbx_window_screen_rect(window->window, kTbxStructureRect, &frame);
      bottom = frame.bottom;
    }
    if (!full_) next_ = static_cast<int16_t>(bottom + kGap);
    widest_ = std::max(widest_, width);
  }
  // A window shrunk into what room it had where it stood (dragged down to the screen's foot, say)
  // takes the height of its cards again at the top of the column before it is placed.
  void fit_at_column_top(PaletteRecord* window) const {
    ShortRect frame{};
    tbx_window_screen_rect(window->window, kTbxStructureRect, &frame);
    tbx_move_window_frame(window->window, frame.left, top_);
    if (!fit_palette_window(window, true, false)) return;
    layout_palette_cards(window, nullptr, false);
    update_palette_scroll_bar(window, true);
  }
  // A window that starts hidden waits at the top of the column left of the shown windows.
  void place_hidden(PaletteRecord* window) const {
    ShortRect frame{};
    tbx_window_screen_rect(window->window, kTbxStructureRect, &frame);
    const auto width = static_cast<int16_t>(std::max<int>(kCardWidth, frame.right - frame.left));
    auto right = static_cast<int16_t>(widest_ == 0 ? right_ : right_ - widest_ - kGap);
    // Where the shown windows leave no column, it waits at the right edge again.
    if (full_ || right - width < left_) right = static_cast<int16_t>(screen_.right - kFromScreenEdge);
    tbx_move_window_frame(window->window, static_cast<int16_t>(right - (frame.right - frame.left)), top_);
    window->waiting = true;
  }

 private:
  static constexpr int16_t kColumnTop = 150;
  static constexpr int16_t kFromScreenEdge = 8;
  static constexpr int16_t kGap = 4;
  ShortRect screen_{};
  int16_t top_ = 0;
  int16_t next_ = 0;
  int16_t right_ = 0;
  int16_t left_ = 0;
  int16_t widest_ = 0;
  bool full_ = false;
};

bool placed(const PaletteLayoutEntry& entry) { return entry.content.bottom > entry.content.top; }

// Shown as its entry says, provided one of its cards shows; a window of hidden cards stays
// hidden until one of them is asked for.
bool shows_as_entry_says(PaletteRecord* window, const PaletteLayoutEntry& entry) {
  return entry.visible && any_card_shown(window);
}

void place_in_column(CardWindowColumn& column, PaletteRecord* window, bool shown) {
  if (shown) column.place(window);
  else column.place_hidden(window);
}

void show_as_entry_says(PaletteRecord* window, const PaletteLayoutEntry& entry) {
  if (!window) return;
  if (shows_as_entry_says(window, entry)) set_palette_window_shown(window, true, true, false);
  // Drawn whole where it stands now: what was drawn while it was built and moved is not kept.
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&window->window->port);
  tbx_request_redraw_rect(&window->window->port.portRect);
  tbx_set_current_port(saved);
  refresh_window_palette_menu_items(window);
}

// The record's card windows; with a column, those the record gives no place are placed in it, and
// each is shown as its entry says.
void build_record_windows(const PaletteLayoutRecord& record, CardWindowColumn* column) {
  std::vector<std::pair<PaletteRecord*, const PaletteLayoutEntry*>> built;
  for (const PaletteLayoutEntry& entry : record.entries) {
    if (!entry.card_window) continue;
    PaletteRecord* window = build_group_window(entry.id, entry.cards);
    if (window && column) built.emplace_back(window, &entry);
  }
  // The windows that show take the column's places first; hidden ones wait beside them.
  for (const bool showing : {true, false})
    for (const auto& [window, entry] : built) {
      if (shows_as_entry_says(window, *entry) != showing) continue;
      if (!placed(*entry)) place_in_column(*column, window, showing);
      // A hidden window stored with a place may stand where the windows never shown wait
      // together: shown for the first time it moves off the shown ones there, as one placed now.
      else if (!showing) window->waiting = true;
      show_as_entry_says(window, *entry);
    }
}

// The window a group's cards gather in: the one that holds the first of them and that no group
// before has taken, else a new empty card window; null when none of the group's cards exists.
// The cards move in in the group's order, opened and shown as it lists them.
PaletteRecord* gather_group(const std::vector<CardStateEntry>& rows, std::vector<PaletteRecord*>& claimed) {
  PaletteRecord* window = nullptr;
  bool any_card = false;
  for (const CardStateEntry& row : rows) {
    if (row.palette_index <= 0 || row.palette_index > INT16_MAX) continue;
    score_card_object* card = score_card_at(static_cast<int16_t>(row.palette_index));
    if (!card) continue;
    any_card = true;
    if (!window && card->palette && std::find(claimed.begin(), claimed.end(), card->palette) == claimed.end())
      window = card->palette;
  }
  if (!any_card) return nullptr;
  if (!window) window = new_scrolling_palette_window(kNewGroupWindowRect);
  if (!window || !window->window) return nullptr;
  claimed.push_back(window);
  window->width = kCardWindowWidthBeyondBar;
  tbx_size_window(window->window, window->width, window->height, true);
  std::vector<CardStateEntry> listed = rows;
  listed.push_back(CardStateEntry{});
  regroup_palette_cards(window, listed.data());
  return window;
}

// Every card window fitted around its cards and its cards stacked again; one left without a card
// goes (one of hidden cards keeps them).
void refit_card_windows() {
  // A copy: disposing of a window clears its slot.
  const std::vector<PaletteRecord*> table = palette_window_table();
  for (size_t slot = kFirstCardWindowId; slot < table.size(); ++slot) {
    PaletteRecord* window = table[slot];
    if (!window) continue;
    if (palette_cards(window).empty()) {
      dispose_palette_window(window);
      continue;
    }
    if (!fit_palette_window(window, true, false)) continue;
    shrink_palette_into_room(window);
    layout_palette_cards(window, nullptr, false);
    update_palette_scroll_bar(window, true);
    redraw_palette_rect(window, nullptr, 0);
  }
}

}  // namespace

void apply_layout_card_groups() {
  const PaletteLayoutRecord* record = current_palette_layout_record();
  if (!record) return;
  build_record_windows(*record, nullptr);
  // Stored layouts describe the standard colour form; the mode in force puts its form back.
  if (record->colour_mode & kColourModeMask) swap_colour_cards(true);
}

void group_built_in_palettes() {
  for (int16_t index : kOwnResourceCardPalettes) make_own_palette_a_page(index);
  const bool had_record = current_palette_layout_record() != nullptr;
  if (!had_record) {
    const PaletteLayoutRecord fallback = build_default_palette_layout();
    set_current_palette_layout_record(&fallback);
  }
  // A copy: the windows are looked up in it while it is applied.
  const PaletteLayoutRecord record = *current_palette_layout_record();
  CardWindowColumn column;
  build_record_windows(record, &column);
  // A palette the record does not hold (a record of an earlier build) takes its default group's
  // window, with the group's other palettes that are missing too, so that every palette of the
  // store is a card.
  const PaletteLayoutRecord defaults = build_default_palette_layout();
  for (const PaletteLayoutEntry& group : defaults.entries) {
    if (!group.card_window) continue;
    PaletteLayoutEntry missing = group;
    missing.cards.clear();
    for (const CardStateEntry& row : group.cards)
      if (row.palette_index > 0 && row.palette_index <= INT16_MAX && !score_card_at(static_cast<int16_t>(row.palette_index)))
        missing.cards.push_back(row);
    if (missing.cards.empty()) continue;
    PaletteRecord* window = build_group_window(kFirstCardWindowId, missing.cards);
    if (!window) continue;
    place_in_column(column, window, shows_as_entry_says(window, missing));
    show_as_entry_says(window, missing);
  }
  if (record.colour_mode & kColourModeMask) swap_colour_cards(true);
  // The windows come back at their stored sizes; fitted now to their cards and to the room their
  // column leaves, as opening a card fits its window, a window saved while it had grown on behind
  // the one below it does not cover that one again.
  refit_card_windows();
  if (!had_record) forget_palette_layout_record();
}

void place_card_windows_in_columns() {
  CardWindowColumn column;
  const std::vector<PaletteRecord*>& table = palette_window_table();
  // The shown windows take the columns' places first; the hidden ones wait beside them.
  for (const bool showing : {true, false})
    for (size_t slot = kFirstCardWindowId; slot < table.size(); ++slot) {
      PaletteRecord* window = table[slot];
      if (!window || !window->window || (window->window->visible != 0) != showing) continue;
      if (showing) column.fit_at_column_top(window);
      place_in_column(column, window, showing);
    }
}

void release_built_in_cards() {
  PaletteRecord* store = nullptr;
  std::vector<score_card_object*>& table = score_card_list();
  for (int16_t index = 1; index < kFirstCustomPaletteCard && static_cast<size_t>(index) < table.size(); ++index) {
    score_card_object* card = table[static_cast<size_t>(index)];
    if (!card) continue;
    PaletteRecord* window = card->palette;
    PalettePageRecord* page = nullptr;
    // The card's objects go back to the page they were made from, which frees them with the store.
    if (find_palette_page(card->source_window_id, index, &store, &page) && window)
      move_card_objects_to_page(window, card, store, page);
    if (window) {
      queue_unlink(card);
      --window->object_count;
    }
    delete card;
    table[static_cast<size_t>(index)] = nullptr;
    if (window && palette_cards(window).empty()) dispose_palette_window(window);
  }
}

TQueue* palette_number_objects(int16_t number) {
  if (score_card_object* card = score_card_at(number)) return &card->members;
  PaletteRecord* palette = palette_at_index(number);
  return palette ? &palette->objects : nullptr;
}

PaletteRecord* colour_palette_window() {
  score_card_object* card = score_card_at(kColorsPaletteNumber);
  return card ? card->palette : nullptr;
}

std::vector<PaletteRecord*> regroup_layout_cards(const PaletteLayoutRecord& record) {
  std::vector<PaletteRecord*> windows(record.entries.size(), nullptr);
  std::vector<PaletteRecord*> claimed;
  for (size_t n = 0; n < record.entries.size(); ++n)
    if (record.entries[n].card_window) windows[n] = gather_group(record.entries[n].cards, claimed);
  refit_card_windows();
  // A window disposed of by the refit is no window of its entry.
  const std::vector<PaletteRecord*>& table = palette_window_table();
  for (PaletteRecord*& window : windows)
    if (window && std::find(table.begin(), table.end(), window) == table.end()) window = nullptr;
  return windows;
}

void default_card_arrangement() {
  const PaletteLayoutRecord defaults = build_default_palette_layout();
  std::vector<PaletteRecord*> claimed;
  for (const PaletteLayoutEntry& group : defaults.entries)
    if (group.card_window) gather_group(group.cards, claimed);
  refit_card_windows();
  const PaletteLayoutRecord* record = current_palette_layout_record();
  if (!record) return;
  for (const PaletteLayoutEntry& entry : record->entries) {
    if (!entry.card_window) continue;
    for (const CardStateEntry& state : entry.cards) {
      if (state.palette_index == 0) break;
      if (!state.shown || state.palette_index > INT16_MAX) continue;
      if (score_card_object* card = score_card_at(static_cast<int16_t>(state.palette_index)))
        set_palette_window_shown(card->palette, true, true, false);
    }
  }
}

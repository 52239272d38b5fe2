/*
 * Exchanges two score cards between their windows and keeps the colour mode bits in the
 * preferences in step. A swap relinks both cards in their windows' lists, then updates their owner
 * and index fields and the card table, and refits the windows last. The two commands check the
 * stored mode, swap, and write the new mode only once the swap has succeeded.
 */
#include "palettes/card_exchange.h"

#include <vector>

#include "app/files/preferences.h"
#include "palettes/PaletteRecord.h"
#include "palettes/card_palettes.h"
#include "palettes/palette_redraw.h"
#include "palettes/score_card_object.h"

void set_colour_palette_mode(uint8_t mode) {
  PreferenceRecord& record = preference_record();
  // Bits outside the mask survive: level 0xC5 with mode 0x20 gives 0x85 | 0x20 = 0xA5.
  record.level = static_cast<uint8_t>((record.level & ~kColourModeMask) | (mode & kColourModeMask));
}

namespace {

constexpr int16_t kColoursCard = 1;

void tell_members_their_window(score_card_object* card, PaletteRecord* window) {
  for (TQueue* n = card->members.next; n != &card->members; n = n->next) static_cast<palette_obj*>(n)->SetPalette(window);
}

void refit(PaletteRecord* window, bool resize, bool restack) {
  if (!window) return;
  fit_palette_window(window, resize, false);
  if (restack) {
    layout_palette_cards(window, nullptr, false);
    update_palette_scroll_bar(window, true);
  }
  redraw_palette_rect(window, nullptr, 0);
}

}  // namespace

bool swap_palette_cards(int16_t a_index, int16_t b_index, bool refit_windows) {
  score_card_object* a = score_card_at(a_index);
  score_card_object* b = score_card_at(b_index);
  if (!a || !b || a == b) return false;
  PaletteRecord* w = a->palette;
  PaletteRecord* v = b->palette;
  // b takes a's place in the list; a goes to the top of v's cards (the list holds them bottom to
  // top).
  queue_unlink(b);
  // Needs a still linked, since a marks the place b takes; only then may a be unlinked.
  queue_link_after(a, b);
  queue_unlink(a);
  if (v) queue_append(v->objects, a);
  a->palette = v;
  a->palette_index = v ? v->id : -1;
  a->card_index = b_index;
  b->palette = w;
  b->palette_index = w ? w->id : -1;
  b->card_index = a_index;
  std::vector<score_card_object*>& table = score_card_list();
  const auto need = static_cast<size_t>(std::max(a_index, b_index)) + 1;
  if (table.size() < need) table.resize(need, nullptr);
  table[static_cast<size_t>(a_index)] = b;
  table[static_cast<size_t>(b_index)] = a;
  if (w != v) {
    tell_members_their_window(b, w);
    tell_members_their_window(a, v);
    b->Show(false);
    b->Open(false);
    refit(w, refit_windows, true);
  }
  // Hidden before the refit, because fitting counts shown cards only; if v has no other shown
  // card, its window is hidden too.
  a->Hide(false);
  a->Close(false);
  refit(v, refit_windows, refit_windows);
  return true;
}

// The same call undoes itself: cards are looked up by index, and the first swap exchanged the
// indices.
bool swap_colour_cards(bool refit_windows) { return swap_palette_cards(kColoursCard, kSmallColoursCard, refit_windows); }

uint8_t colour_palette_mode() { return static_cast<uint8_t>(preference_record().level & kColourModeMask); }

bool small_colours_command() {
  if (colour_palette_mode() != 0 || !swap_colour_cards(true)) return false;
  set_colour_palette_mode(kSmallColoursMode);
  return true;
}

bool standard_colours_command() {
  if (colour_palette_mode() == 0 || !swap_colour_cards(true)) return false;
  set_colour_palette_mode(0);
  return true;
}

bool card_index_keeps_resizable(int16_t index) {
  switch (index) {
    case 1: case 2: case 8: case 9: case 30: case 31: case 32: case 33: case 34: case 37: return true;
    // Custom cards, numbered from kFirstCustomPaletteCard up, all keep their size box when shown
    // alone and open.
    default: return index >= kFirstCustomPaletteCard;
  }
}

/*
 * Keeps the score cards by number for the whole program; a number out of range, or an emptied
 * slot, gives null.
 */
#include "palettes/score_card_object.h"

#include <cstddef>

std::vector<score_card_object*>& score_card_list() {
  static std::vector<score_card_object*> cards;
  return cards;
}

score_card_object* score_card_at(int16_t number) {
  const std::vector<score_card_object*>& cards = score_card_list();
  return number >= 0 && static_cast<size_t>(number) < cards.size() ? cards[static_cast<size_t>(number)] : nullptr;
}

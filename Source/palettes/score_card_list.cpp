#include "palettes/score_card_object.h"

#include <cstddef>

std::vector<score_card_object*>& score_card_list() {
  static std::vector<score_card_object*> cards;
  return cards;
}

score_card_object::~score_card_object() {
  if (card_index >= 0 && card_index < static_cast<int16_t>(score_card_list().size()) &&
      score_card_list()[static_cast<size_t>(card_index)] == this)
    score_card_list()[static_cast<size_t>(card_index)] = nullptr;
  for (TQueue* n = members.next; n != &members;) {
    TQueue* next = n->next;
    delete static_cast<palette_obj*>(n);
    n = next;
  }
  members.next = members.prev = &members;
}

// A score card (palette-object kind 28): one card of a palette's column of cards, closed down to
// its 17-pixel title or open to show its content below the title.
#pragma once

#include <cstdint>
#include <vector>

#include "palettes/palette_obj.h"

constexpr int16_t kScoreCardKind = 28;
constexpr int16_t kScoreCardTitleHeight = 17;

class score_card_object : public palette_obj {
 public:
  score_card_object(int16_t object_id, PaletteRecord* palette, int16_t content_height)
      : palette_obj(object_id, kScoreCardKind, 0, palette, nullptr, nullptr), content_height(content_height) {}

  ~score_card_object() override;

  bool hidden = false;
  bool closed = false;
  int16_t content_height = 0;
  int16_t card_index = -1;  // the card's number in score_card_list, -1 while it has none
  TQueue members{};         // the objects inside the card, which it owns
};

// The score cards by number: the built-in palette sections below 47, the custom palettes from
// 47 on. A null entry is a free number; the list never shrinks.
constexpr int16_t kFirstCustomPaletteCard = 47;
std::vector<score_card_object*>& score_card_list();

// The Color Sets palette's swatch area ("Color Set List"): the current colour set as a grid of
// squares, or as rows of a square and the swatch's name while names are shown. A click picks a
// swatch as the current colour, a command-click stores the current colour in it.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "palettes/CPalettedBuddy.h"

class quickdraw_rect_object;

// The cell geometry of an area for the current set.
struct ColorSetLayout {
  bool list = false;
  int16_t cell_width = 0, cell_height = 0;
  int16_t columns = 1;
  int16_t visible_rows = 0;
  ShortRect area{};
  ShortRect CellRect(int32_t row, int32_t column) const;
  // The swatch index of a point of the area; the count (no swatch) right of the last column.
  int32_t IndexAt(ShortPoint point) const;
};
ColorSetLayout color_set_layout(const ShortRect& area);

// A click in the area; true: handled.
bool color_set_palette_click(const ShortRect& area, ShortPoint point, uint16_t modifiers);

class CColorSetBuddy : public CPalettedBuddy {
 public:
  explicit CColorSetBuddy(quickdraw_rect_object* owner) : owner(owner) {}
  bool Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks,
             uint16_t modifiers) override;
  void Draw(TbxCGrafPort* port, const ShortRect& area) override;
  bool GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) override;

  quickdraw_rect_object* owner = nullptr;
};

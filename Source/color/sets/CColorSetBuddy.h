// The Color Sets palette's swatch area ("Color Set List"): the current colour set as a grid of
// squares, or as rows of a square and the swatch's name while names are shown. A click picks a
// swatch as the current colour, a command-click stores the current colour in it.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "palettes/CPalettedBuddy.h"

class palette_obj;
class quickdraw_rect_object;
class scroll_bar_object;
struct TbxEventRecord;

// The palette area's room as last drawn (less its frame); both start at 200. The scrolling of
// the commands that move to a swatch goes by it.
struct ColorSetPaletteRoom {
  int16_t width = 200, height = 200;
};
ColorSetPaletteRoom& color_set_palette_room();

// The last click in the area, for telling a double-click.
struct ColorSetClickMemory {
  int32_t ticks = -1;
  ShortPoint point{};
  int32_t index = -32000;
};
ColorSetClickMemory& color_set_click_memory();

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

// A click in the area at the tick count; true: handled.
bool color_set_palette_click(const ShortRect& area, ShortPoint point, uint16_t modifiers, uint32_t ticks);
// The area's scroll bar: its values from the room above, and its clicks (rows at a time).
void color_set_scroll_metrics(palette_obj* object, int32_t* view_size, int32_t* content_size, int32_t* value,
                              int32_t* visible_size);
int32_t color_set_scroll_click(scroll_bar_object* bar, const TbxEventRecord* event);
// The palette's first row moved, as little as needed, so that the swatch's row shows.
void scroll_color_set_palette_to(int32_t index);
// The area's click and scroll procedures, registered under its control at start-up.
void register_color_set_palette_procedures();

class CColorSetBuddy : public CPalettedBuddy {
 public:
  explicit CColorSetBuddy(quickdraw_rect_object* owner) : owner(owner) {}
  bool Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks,
             uint16_t modifiers) override;
  void Draw(TbxCGrafPort* port, const ShortRect& area) override;
  bool GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) override;
  bool HandleClick(ShortPoint point, uint32_t ticks, uint16_t modifiers);
  // The name of the swatch under the point as a length-prefixed string; false over no swatch.
  bool SwatchNameAt(ShortPoint point, unsigned char* name);
  // Every area bound to the colour-set list drawn again.
  void Invalidate();

  quickdraw_rect_object* owner = nullptr;
};

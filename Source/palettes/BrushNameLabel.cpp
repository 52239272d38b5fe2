/*
 * Holds the two names as Pascal strings and draws them one above the other in whatever port is
 * current; setting a line changes only the stored text, which a later Draw shows.
 */
#include "palettes/BrushNameLabel.h"

#include <cstring>

#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "tbx_draw.h"

namespace {

// The interface's small bold label style, left aligned.
constexpr int16_t kBrushNameStyle = 6;

}  // namespace

BrushNameLabel& BrushNameLabel::Instance() {
  static BrushNameLabel label;
  return label;
}

void BrushNameLabel::SetBounds(const ShortRect& rect, int32_t value) {
  bounds = rect;
  tag = value;
}

void BrushNameLabel::SetFirstLine(const unsigned char* text) {
  // The first byte is the length, so the copy takes it and the characters: length 5 copies 6
  // bytes.
  if (text) std::memcpy(first_line, text, text[0] + 1u);
}

void BrushNameLabel::SetSecondLine(const unsigned char* text) {
  if (text) std::memcpy(second_line, text, text[0] + 1u);
}

void BrushNameLabel::Draw(TbxCGrafPort*, const ShortRect& rect, bool erase) const {
  if (erase) tbx_erase_rect(&rect);
  // A rectangle from 0 to 21 gives middle 10: the upper name has rows 0 to 9, the rule row 10, the
  // lower name the rows from 11.
  const int16_t middle = static_cast<int16_t>(rect.top + (rect.bottom - rect.top) / 2);
  set_fore_color_packed(0);
  const ShortRect upper{rect.top, rect.left, middle, rect.right};
  const ShortRect lower{static_cast<int16_t>(middle + 1), rect.left, rect.bottom, rect.right};
  draw_ui_label(first_line, &upper, kBrushNameStyle, 0, 0);
  draw_ui_label(second_line, &lower, kBrushNameStyle, 0, 0);
  // Framing the one-pixel row draws the line between the two names.
  const ShortRect rule{middle, rect.left, static_cast<int16_t>(middle + 1), rect.right};
  tbx_frame_rect(&rule);
}

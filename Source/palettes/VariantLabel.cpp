/*
 * Keeps two length-prefixed texts in one shared record and draws them, one above the other, into a
 * port given by the caller.
 */
#include "palettes/VariantLabel.h"

#include <cstring>

#include "app/graphics/packed_colours.h"
#include "app/graphics/port_scopes.h"
#include "tbx_draw.h"
#include "tbx_port.h"

VariantLabel& get_variant_label() {
  static VariantLabel label;
  return label;
}

void VariantLabel::SetCategoryLabel(const unsigned char* text) {
  // The length byte is copied with the text, so 5 characters take 6 bytes and the longest text,
  // 255 characters, takes 256.
  if (text) std::memcpy(category_label, text, text[0] + 1u);
}

void VariantLabel::SetVariantLabel(const unsigned char* text) {
  if (text) std::memcpy(variant_label, text, text[0] + 1u);
}

void VariantLabel::Draw(TbxCGrafPort* port, const ShortRect& area, bool erase_first) const {
  if (!port) return;
  PortScope scope(port);
  if (erase_first) tbx_erase_rect(&area);
  set_fore_color_packed(0);
  // An area from 10 to 40 has its middle at 25, which puts the baselines at 22 and 37.
  const int16_t middle = static_cast<int16_t>(area.top + (area.bottom - area.top) / 2);
  // Each text on the baseline a little above the bottom of its half.
  tbx_move_pen_to(area.left, static_cast<int16_t>(middle - 3));
  tbx_draw_pstr(category_label);
  tbx_move_pen_to(area.left, static_cast<int16_t>(area.bottom - 3));
  tbx_draw_pstr(variant_label);
}

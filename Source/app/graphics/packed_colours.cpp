/*
 * Widens packed colours for the layer's port colour calls. The factor 257 repeats the byte in both
 * halves, so 0 stays 0, 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF.
 */
#include "app/graphics/packed_colours.h"

#include "tbx_port.h"

RgbColor16* rgb16_from_packed(RgbColor16* destination, PackedRgb color) {
  destination->red = static_cast<uint16_t>(((color >> 16) & 0xFF) * 257);
  destination->green = static_cast<uint16_t>(((color >> 8) & 0xFF) * 257);
  destination->blue = static_cast<uint16_t>((color & 0xFF) * 257);
  return destination;
}

void set_fore_color_packed(PackedRgb color) {
  RgbColor16 wide;
  tbx_set_fore_color(rgb16_from_packed(&wide, color));
}

void set_back_color_packed(PackedRgb color) {
  RgbColor16 wide;
  tbx_set_back_color(rgb16_from_packed(&wide, color));
}

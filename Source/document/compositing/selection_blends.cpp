#include "document/compositing/selection_blends.h"

namespace {

uint32_t blend_byte(uint32_t a, uint32_t b, uint32_t w) {
  const int32_t d = static_cast<int32_t>(b) - static_cast<int32_t>(a);
  return static_cast<uint32_t>(static_cast<int32_t>(a) +
                               ((d * static_cast<int32_t>(w >> 1) + 0x3FFF) >> 15));
}

void clip_axis(int32_t& s, int32_t& size, int32_t& d, int32_t source_extent, int32_t dest_extent) {
  if (d < 0) {
    s -= d;
    size += d;
    d = 0;
  }
  if (d + size > dest_extent) size = dest_extent - d;
  if (s < 0) {
    d -= s;
    size += s;
    s = 0;
  }
  if (s + size > source_extent) size = source_extent - s;
}

}  // namespace

uint32_t blend_rgb(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= blend_byte((a >> shift) & 0xFF, (b >> shift) & 0xFF, f) << shift;
  return out;
}

void blend_by_stored_mask(uint32_t* pixels, const uint32_t* stored, int16_t count) {
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t m = stored[i] >> 24;
    pixels[i] = blend_rgb(pixels[i], stored[i], m * 257) | (stored[i] & 0xFF000000);
  }
}

void blend_by_canvas_mask(uint32_t* pixels, const uint32_t* stored, const uint32_t* mask,
                          int16_t count) {
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t m = mask[i] >> 24;
    pixels[i] = blend_rgb(pixels[i], stored[i], m * 257) | (stored[i] & 0xFF000000);
  }
}

void blend_argb_by_canvas_mask(uint32_t* pixels, const uint32_t* stored, const uint32_t* mask,
                               int16_t count) {
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t w = (mask[i] >> 24) * 257;
    pixels[i] = blend_rgb(pixels[i], stored[i], w) |
                (blend_byte(pixels[i] >> 24, stored[i] >> 24, w) << 24);
  }
}

void clip_copy_rect(int32_t& sh, int32_t& sv, int32_t& w, int32_t& h, int32_t& dh, int32_t& dv,
                    int32_t source_width, int32_t source_height, int32_t dest_width,
                    int32_t dest_height) {
  clip_axis(sh, w, dh, source_width, dest_width);
  clip_axis(sv, h, dv, source_height, dest_height);
  if (w < 0) w = 0;
  if (h < 0) h = 0;
}

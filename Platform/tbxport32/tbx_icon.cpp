/*
 * Copies one-bit icons out of resources into handles the caller owns, and draws them by widening
 * the bits to a colour image that is scaled into a rectangle. Drawing learns whether a mask is
 * present from the handle's size alone, which is why the copy is cut to exactly one or two images.
 */
#include "tbx_icon.h"

#include <cstring>

#include "tbx_memory.h"
#include "tbx_paint.h"
#include "tbx_picture_internal.h"
#include "tbx_port.h"
#include "tbx_resource.h"

TbxHandle tbx_get_icon(int16_t id) {
  TbxHandle source = tbx_find_resource(kTbxIconListType, id);
  int32_t want = 2 * kTbxIconBytes;
  if (!source || !*source || tbx_get_handle_size(source) < want) {
    source = tbx_find_resource(kTbxIconType, id);
    want = kTbxIconBytes;
    if (!source || !*source || tbx_get_handle_size(source) < want) return nullptr;
  }
  TbxHandle icon = nullptr;
  if (tbx_ptr_to_handle(*source, &icon, want) != kTbxNoErr) return nullptr;
  return icon;
}

void tbx_plot_icon(const ShortRect* rect, TbxHandle icon) {
  TbxCGrafPort* port = tbx_current_port();
  if (!port || !rect || !icon || !*icon) return;
  int32_t size = tbx_get_handle_size(icon);
  if (size < kTbxIconBytes) return;
  bool masked = size >= 2 * kTbxIconBytes;
  auto* bits = reinterpret_cast<const uint8_t*>(*icon);
  uint32_t fg = tbx::rgb_of(port->rgbFgColor), bg = tbx::rgb_of(port->rgbBkColor);
  tbx::ArgbImage image;
  image.width = image.height = kTbxIconSide;
  image.pixels.resize(kTbxIconSide * kTbxIconSide);
  if (masked) image.opaque.resize(image.pixels.size());
  // Pixel 10 comes from byte 1 (10 >> 3), bit 5 (7 - 2), since the leftmost pixel is the highest
  // bit.
  for (int32_t i = 0; i < kTbxIconSide * kTbxIconSide; ++i) {
    int bit = 7 - (i & 7);
    image.pixels[i] = (bits[i >> 3] >> bit & 1) ? fg : bg;
    if (masked) image.opaque[i] = bits[kTbxIconBytes + (i >> 3)] >> bit & 1;
  }
  tbx::draw_argb(port, image, ShortRect{0, 0, kTbxIconSide, kTbxIconSide}, *rect, nullptr, false);
}

void tbx_dispose_icon(TbxHandle icon) {
  if (!icon || !tbx_is_handle(icon)) return;
  // The handle's state decides who frees it, so a plain copy must not carry the resource bit.
  if (tbx_get_handle_state(icon) & kTbxHandleResource) tbx_release_resource_memory(icon);
  else tbx_free_handle(icon);
}

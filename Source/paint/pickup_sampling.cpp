#include "paint/pickup_sampling.h"

#include <algorithm>

#include "color_converter.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerMask.h"
#include "document/tree/picture.h"
#include "paint/brush_host.h"
#include "paint/composited_sampling.h"
#include "paint/paint_target.h"
#include "paint/picture_sampling.h"
#include "selection/channel_list.h"
#include "selection/masks/mask_pixel.h"

namespace {

constexpr int32_t kAreaThreshold = 0x18000;  // 1.5 pixels: from here five points are taken

// The painting context of the stroke as the sampler needs it.
struct PickupContext {
  picture* target = nullptr;
  picture* document = nullptr;
  const MaskChannel* mask = nullptr;  // the mask being painted, if any
  bool layer_mask = false;            // it is the layer's layer mask
  bool pick_up = false;               // the colour under a layer is picked up
  bool transparency_free = false;     // the layer's transparency may change
};

PickupContext pickup_context() {
  PickupContext c;
  c.target = paint_target;
  c.document = paint_canvas;
  if (paint_channel_entry) {
    const int32_t kind = channel_entry_kind(paint_channel_entry);
    if (kind == kChannelCanvasMask || kind == kChannelLayerMaskChannel || kind == kChannelLayerMask)
      c.mask = channel_mask_record(paint_channel_entry);
    c.layer_mask = c.mask && kind == kChannelLayerMask;
  }
  c.pick_up = paint_picks_up_underlying != 0;
  c.transparency_free = paint_layer_transparent != 0;
  return c;
}

// x combined over what lies below p at the document point, unless x is opaque.
uint32_t over_what_is_below(const PickupContext& c, picture* p, uint32_t x, int16_t h, int16_t v) {
  if ((x >> 24) == 0 || !c.document) return x;
  uint32_t below = composite_below_layer(c.document, p, h, v);
  combine_layer_pixel_at(p, &below, x, h, v);
  return below;
}

uint8_t density(int32_t index) {
  return ColorConverter::m_dtab[std::clamp(index, 0, ColorConverter::kDensityEntries - 1)];
}

}  // namespace

uint32_t over_white(uint32_t pixel) {
  const uint32_t t = pixel >> 24;
  if (t == 0) return pixel;
  const uint32_t keep = 65535 - 257 * t;
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const uint32_t c = (pixel >> shift) & 0xFF;
    out |= (255 - (((255 - c) * keep + 32768) >> 16)) << shift;
  }
  return out;
}

uint32_t sample_pickup_color(picture* p, int16_t plane, int16_t h, int16_t v, int32_t size) {
  if (!p) return 0;
  ColorConverter::Initialize();
  const PickupContext c = pickup_context();
  const bool is_target = p == c.target;
  const bool white = is_target && c.transparency_free;
  const bool picks_up = is_target && plane == 0 && c.pick_up;
  // The document point of a point of p.
  auto document_h = [&](int16_t x) { return static_cast<int16_t>(x + p->origin_h); };
  auto document_v = [&](int16_t y) { return static_cast<int16_t>(y + p->origin_v); };
  // A stroke on a mask works where the mask's values start in the document: a layer mask's
  // rectangle takes in the canvas as well as the layer, so it is read by the canvas and not held
  // inside the layer.
  const int16_t mask_dh = c.mask && is_target ? paint_target_origin_h() : p->origin_h;
  const int16_t mask_dv = c.mask && is_target ? paint_target_origin_v() : p->origin_v;
  auto mask_value = [&](int16_t x, int16_t y) {
    if (!c.layer_mask || !c.document) return mask_pixel_at(p, c.mask, x, y) >> 24;
    return layer_mask_pixel_at(c.document, static_cast<const LayerMask*>(c.mask), static_cast<int16_t>(x + mask_dh),
                               static_cast<int16_t>(y + mask_dv)) >> 24;
  };

  if (size < kAreaThreshold) {
    if (c.mask) return mask_value(h, v) * 0x010101u;
    if (plane != 0 || !is_target) return get_plane_pixel(p, plane, h, v);
    const uint32_t x = get_plane_pixel(p, 0, h, v);
    if (picks_up) return over_what_is_below(c, p, x, document_h(h), document_v(v));
    return white ? over_white(x) : x;
  }

  const int16_t r = static_cast<int16_t>((size / 2 + 0x8000) >> 16);
  const int16_t points[5][2] = {{static_cast<int16_t>(h - r), v},
                                {static_cast<int16_t>(h + r), v},
                                {h, static_cast<int16_t>(v - r)},
                                {h, static_cast<int16_t>(v + r)},
                                {h, v}};
  const int16_t* A = ColorConverter::m_atab;
  // Under a selection draw mode a point counts only where the selection lets paint in; the
  // protected selection byte is 0xFF when painting outside the selection, 0 inside.
  const bool limited = is_target && c.document && c.document->draw_restricted;
  const uint32_t protected_byte = c.document && c.document->draw_inside ? 0xFF : 0;
  int32_t sum[3] = {0, 0, 0};
  int32_t counted = 0;
  for (int i = 0; i < 5; ++i) {
    const int16_t x = points[i][0], y = points[i][1];
    const bool centre = i == 4;
    uint32_t value;
    if (c.mask) {
      value = mask_value(x, y);
      const auto dh = static_cast<int16_t>(x + mask_dh), dv = static_cast<int16_t>(y + mask_dv);
      if (limited && !(centre && counted == 0) && (get_plane_pixel(c.document, 0, dh, dv) >> 24) == protected_byte) continue;
      sum[0] += A[value];
      ++counted;
      continue;
    }
    if (p == c.document) {
      value = get_plane_pixel(p, plane, x, y);
      if (limited && !(centre && counted == 0) && (value >> 24) == protected_byte) continue;
    } else {
      value = get_plane_pixel(p, plane, x, y);
      if (limited && !(centre && counted == 0) &&
          (get_plane_pixel(c.document, 0, document_h(x), document_v(y)) >> 24) == protected_byte)
        continue;
      if (picks_up)
        value = over_what_is_below(c, p, value, document_h(x), document_v(y));
      else if (white)
        value = over_white(value);
    }
    sum[0] += A[(value >> 16) & 0xFF], sum[1] += A[(value >> 8) & 0xFF], sum[2] += A[value & 0xFF];
    ++counted;
  }
  auto mean = [&](int32_t s) { return limited ? ((counted + 1) / 2 + s) / counted : (s + 3) / 5; };
  if (c.mask) {
    const uint32_t d = density(mean(sum[0]));
    return d * 0x010101u;
  }
  return static_cast<uint32_t>(density(mean(sum[0]))) << 16 | static_cast<uint32_t>(density(mean(sum[1]))) << 8 |
         density(mean(sum[2]));
}

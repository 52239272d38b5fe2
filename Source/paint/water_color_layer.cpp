#include "paint/water_color_layer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "brush_variant_record.h"
#include "color_converter.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "paint/brush_host.h"
#include "paint/wet_media_layers.h"
#include "PicDB/picture_database.h"
#include "scripts/session_script.h"
#include "tbx_event.h"
#include "tbx_rect.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kEmptyPixel = 0xFFFFFFFF;

ShortRect unite(const ShortRect& a, const ShortRect& b) {
  return ShortRect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                   std::max(a.right, b.right)};
}

uint32_t channel(uint32_t pigment, int shift) { return (pigment >> shift) & 0x3FF; }

uint32_t pack(uint32_t r, uint32_t g, uint32_t b) {
  return (std::min(r, kMaxPigment) << 20) | (std::min(g, kMaxPigment) << 10) | std::min(b, kMaxPigment);
}

float as_float(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

uint32_t as_bits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// The current paper grain at a paper position; 255 (no effect on the deposit) without a paper.
uint8_t paper_byte(int32_t row, int32_t column) {
  const BrushHostGlobals& g = brush_host_globals;
  if (!g.grain_pixels || g.grain_width <= 0 || g.grain_height <= 0) return 255;
  const uint8_t* pixels = *static_cast<uint8_t* const*>(g.grain_pixels);
  if (!pixels) return 255;
  return pixels[static_cast<ptrdiff_t>(row) * g.grain_row_bytes + column];
}

int32_t wrap(int32_t v, int32_t size) {
  if (size <= 0) return 0;
  v %= size;
  return v < 0 ? v + size : v;
}

}  // namespace

water_color_layer::water_color_layer() { kind = kind_watercolour_layer; }

water_color_layer* as_water_color_layer(picture* p) {
  return p && p->kind == kind_watercolour_layer ? dynamic_cast<water_color_layer*>(p) : nullptr;
}

void water_color_layer::show_as_image_layer(bool disguise) {
  kind = disguise ? kind_image_layer : kind_watercolour_layer;
  for (int16_t member : {kWaterPlane, kDepositedPlane, kSuspendedPlane})
    if (IPictureDatabase* db = plane_database(member)) db->SetValid(!disguise);
}

void water_color_layer::put_plane_row(int16_t member, int16_t row, int16_t first, int16_t count,
                                      const uint32_t* values) {
  IPictureDatabase* db = plane_database(member);
  if (!db || row < 0 || row >= height || first >= width || first + count <= 0) return;
  if (first < 0) {
    values -= first;
    count = static_cast<int16_t>(first + count);
    first = 0;
  }
  count = static_cast<int16_t>(std::min<int32_t>(count, width - first));
  db->pb_put(row, first, count, values);
}

bool water_color_layer::composite_rect(const ShortRect* rect, bool save_for_undo) {
  IPictureDatabase* deposited = plane_database(kDepositedPlane);
  IPictureDatabase* suspended = plane_database(kSuspendedPlane);
  if (!deposited || !suspended) return true;
  const ShortRect layer_rect{0, 0, height, width};
  ShortRect area = rect ? *rect
                        : ShortRect{static_cast<int16_t>(bounds.top - origin_v), static_cast<int16_t>(bounds.left - origin_h),
                                    static_cast<int16_t>(bounds.bottom - origin_v),
                                    static_cast<int16_t>(bounds.right - origin_h)};
  if (!(area.left < layer_rect.right && layer_rect.left < area.right && area.top < layer_rect.bottom &&
        layer_rect.top < area.bottom))
    return true;
  area = ShortRect{std::max(area.top, layer_rect.top), std::max(area.left, layer_rect.left),
                   std::min(area.bottom, layer_rect.bottom), std::min(area.right, layer_rect.right)};
  if (save_for_undo && current_canvas) save_rect_tiles_for_undo(current_canvas, this, area, false);
  const int16_t count = static_cast<int16_t>(area.right - area.left);
  std::vector<uint32_t> d(count), s(count), out(count);
  ColorConverter::Initialize();
  const uint8_t* density = ColorConverter::m_dtab;
  for (int16_t v = area.top; v < area.bottom; ++v) {
    deposited->pb_get_extended(v, area.left, count, d.data());
    suspended->pb_get_extended(v, area.left, count, s.data());
    for (int16_t i = 0; i < count; ++i) {
      const uint32_t pixel = (static_cast<uint32_t>(density[channel(d[i], 20) + channel(s[i], 20)]) << 16) |
                             (static_cast<uint32_t>(density[channel(d[i], 10) + channel(s[i], 10)]) << 8) |
                             density[channel(d[i], 0) + channel(s[i], 0)];
      out[i] = pixel == kWhite ? kEmptyPixel : pixel;
    }
    put_plane_row(0, v, area.left, count, out.data());
  }
  return true;
}

void water_color_layer::grow_wet_rect(const ShortRect& r) {
  dry = 0;
  if (rect_empty) {
    wet_rect = r;
    rect_empty = 0;
  } else {
    wet_rect = unite(wet_rect, r);
  }
}

void water_color_layer::evaporate_and_deposit() {
  IPictureDatabase* water = plane_database(kWaterPlane);
  IPictureDatabase* deposited = plane_database(kDepositedPlane);
  IPictureDatabase* suspended = plane_database(kSuspendedPlane);
  const ShortRect r{std::max<int16_t>(wet_rect.top, 0), std::max<int16_t>(wet_rect.left, 0),
                    std::min(wet_rect.bottom, height), std::min(wet_rect.right, width)};
  if (!water || !deposited || !suspended || tbx_empty_rect(r)) {
    dry = 1;
    return;
  }
  if (current_canvas) {
    for (int16_t member : {kSuspendedPlane, kDepositedPlane, kWaterPlane})
      if (plane_database(member)) save_rect_tiles_for_undo(current_canvas, this, r, false);
  }
  const BrushVariantRecord& b = current_brush_variant;
  const BrushHostGlobals& g = brush_host_globals;
  const int16_t count = static_cast<int16_t>(r.right - r.left);
  std::vector<uint32_t> w(count), d(count), s(count);
  ShortRect still_wet{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
  bool any_wet = false;
  for (int16_t v = r.top; v < r.bottom; ++v) {
    water->pb_get(v, r.left, count, w.data());
    deposited->pb_get(v, r.left, count, d.data());
    suspended->pb_get(v, r.left, count, s.data());
    const int32_t paper_row = wrap(v - g.wet_grain_phase_v, g.grain_height);
    int32_t paper_column = wrap(r.left - g.wet_grain_phase_h, g.grain_width);
    for (int16_t i = 0; i < count; ++i, paper_column = g.grain_width > 0 ? (paper_column + 1) % g.grain_width : 0) {
      float water_left = as_float(w[i]);
      if (!(water_left > 0.0f)) continue;
      uint32_t dr = channel(d[i], 20), dg = channel(d[i], 10), db = channel(d[i], 0);
      uint32_t sr = channel(s[i], 20), sg = channel(s[i], 10), sb = channel(s[i], 0);
      bool moved = false;
      if (b.pickup > 0.0f) {
        const uint32_t mr = static_cast<uint32_t>(dr * b.pickup), mg = static_cast<uint32_t>(dg * b.pickup),
                       mb = static_cast<uint32_t>(db * b.pickup);
        dr -= std::min(mr, dr), dg -= std::min(mg, dg), db -= std::min(mb, db);
        sr += mr, sg += mg, sb += mb;
        moved = true;
      }
      double settle, evaporated;
      if (water_left < b.evaporation_threshold) {
        settle = 1.0;
        evaporated = water_left;
      } else {
        evaporated = b.evaporation_threshold + (water_left - b.evaporation_threshold) * b.dry_rate;
        settle = std::clamp(evaporated / water_left, 0.0, 1.0);
        if (settle != 1.0)
          settle *= 1.0 + (paper_byte(paper_row, paper_column) / 255.0 - 1.0) * b.grain_soak_in;
      }
      if (settle > 0.0) {
        const uint32_t mr = static_cast<uint32_t>(sr * settle), mg = static_cast<uint32_t>(sg * settle),
                       mb = static_cast<uint32_t>(sb * settle);
        sr -= std::min(mr, sr), sg -= std::min(mg, sg), sb -= std::min(mb, sb);
        dr += mr, dg += mg, db += mb;
        moved = true;
      }
      if (moved) {
        d[i] = pack(dr, dg, db);
        s[i] = pack(sr, sg, sb);
      }
      water_left = static_cast<float>(water_left - evaporated);
      w[i] = as_bits(std::max(water_left, 0.0f));
      if (water_left > 0.0f) {
        any_wet = true;
        const int16_t h = static_cast<int16_t>(r.left + i);
        still_wet = ShortRect{std::min(still_wet.top, v), std::min(still_wet.left, h),
                              std::max<int16_t>(still_wet.bottom, static_cast<int16_t>(v + 1)),
                              std::max<int16_t>(still_wet.right, static_cast<int16_t>(h + 1))};
      }
    }
    water->pb_put(v, r.left, count, w.data());
    deposited->pb_put(v, r.left, count, d.data());
    suspended->pb_put(v, r.left, count, s.data());
  }
  if (!any_wet) {
    dry = 1;
    return;
  }
  dry = 0;
  wet_rect = still_wet;
}

bool water_color_layer::diffuse_step(ShortRect& changed) {
  if (dry) {
    changed = ShortRect{0, 0, 0, 0};
    return false;
  }
  record_opcode(kDiffuseWaterColorOpcode);
  const ShortRect old = wet_rect;
  evaporate_and_deposit();
  changed = dry ? old : unite(wet_rect, old);
  return true;
}

int32_t advance_wet_paint(water_color_layer* target, ShortRect& out) {
  if (!target || target->rect_empty) {
    out = ShortRect{0, 0, 0, 0};
    return 0;
  }
  const ShortRect before = target->wet_rect;
  ShortRect changed;
  target->diffuse_step(changed);
  out = before;
  if (!target->dry && !tbx_empty_rect(target->wet_rect)) out = unite(out, target->wet_rect);
  // The stroke code composites what the pass reports; the dab rectangle is then taken care of.
  target->rect_empty = 1;
  return 1;
}

water_color_layer* create_water_color_layer(canvas* c, bool above_current) {
  if (!c) return nullptr;
  auto* l = new_special_layer<water_color_layer>(c, kEmptyPixel,
                                                 {{kWaterPlane, 0, tdt_float32},
                                                  {kDepositedPlane, 0, tdt_pixel10},
                                                  {kSuspendedPlane, 0, tdt_pixel10}});
  if (!l) return nullptr;
  name_special_layer(c, l, kWaterColorLayerNameItem);
  l->delayed_diffuse = current_brush_variant.delayed_diffuse;
  l->last_paint_time = tbx_ticks_since_start();
  l->dry = 1;
  link_special_layer(c, l, above_current, kNewWaterColorLayerOpcode);
  return l;
}

water_color_layer* create_watercolour_layer_for_rect(canvas* c, const ShortRect& rect) {
  if (!c) return nullptr;
  auto* l = static_cast<water_color_layer*>(
      prepare_special_layer_for_rect(c, new (std::nothrow) water_color_layer(), rect, kEmptyPixel,
                                     {{kWaterPlane, 0, tdt_float32},
                                      {kDepositedPlane, 0, tdt_pixel10},
                                      {kSuspendedPlane, 0, tdt_pixel10}}));
  if (!l) return nullptr;
  l->delayed_diffuse = current_brush_variant.delayed_diffuse;
  l->last_paint_time = tbx_ticks_since_start();
  l->dry = 1;
  return l;
}

bool new_water_color_layer(bool above_current) {
  canvas* c = current_canvas;
  if (!c) return false;
  water_color_layer* l = create_water_color_layer(c, above_current);
  if (!l) return false;
  set_document_changed(c->document_changed, true);
  record_opcode(kNewWaterColorLayerOpcode);
  return true;
}

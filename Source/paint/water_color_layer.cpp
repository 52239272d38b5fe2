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
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "tbx_event.h"
#include "tbx_rect.h"
#include "Tiles/tile_constants.h"
#include "app/dialogs/alerts.h"
#include "document/undo/undo_pool.h"
#include "commands/menu_state.h"
#include "document/layers/current_layer.h"
#include "document/layers/duplicate_items.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layers_palette.h"
#include "document/layers/layer_search.h"
#include "document/undo/undo_notes.h"
#include "selection/channel_list.h"
#include "selection/selection_commands.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kEmptyPixel = 0xFFFFFFFF;

uint32_t channel(uint32_t pigment, int shift) { return (pigment >> shift) & 0x3FF; }

// The colour a pixel's deposited and suspended pigment show through the density table.
uint32_t pigment_colour(const uint8_t* density, uint32_t d, uint32_t s) {
  return (static_cast<uint32_t>(density[channel(d, 20) + channel(s, 20)]) << 16) |
         (static_cast<uint32_t>(density[channel(d, 10) + channel(s, 10)]) << 8) | density[channel(d, 0) + channel(s, 0)];
}

// The share (0 to 255) of its paint that an erased pixel keeps. The eraser either raises the
// pixel's transparency or, where transparency is preserved, mixes its colour towards the white
// of the paper by some fraction; on a layer whose colour is its pigment, that mix is the same
// fraction of the pigment taken away. The fraction is read on the channel that had the most room
// to lighten, where the pixel's rounding weighs least.
uint32_t erased_paint_kept(uint32_t shown, uint32_t before) {
  const uint32_t opaque = 255 - (shown >> 24);
  int32_t room = 0, lightened = 0;
  for (int shift : {16, 8, 0}) {
    const int32_t was = static_cast<int32_t>((before >> shift) & 0xFF);
    if (255 - was <= room) continue;
    room = 255 - was;
    lightened = static_cast<int32_t>((shown >> shift) & 0xFF) - was;
  }
  const int32_t colour_kept = room == 0 ? 255 : 255 - std::clamp((lightened * 255 + room / 2) / room, 0, 255);
  return (opaque * static_cast<uint32_t>(colour_kept) + 127) / 255;
}

// What both ways of making a layer give it: dry, glazing, and timed from now.
void settle_new_water_color_layer(water_color_layer* l) {
  l->composite_method = kWaterColorCompositeMethod;
  l->delayed_diffuse = current_brush_variant.delayed_diffuse;
  l->last_paint_time = tbx_ticks_since_start();
  l->dry = 1;
}

}  // namespace

uint32_t pack_pigment(uint32_t r, uint32_t g, uint32_t b) {
  return (std::min(r, kMaxPigment) << 20) | (std::min(g, kMaxPigment) << 10) | std::min(b, kMaxPigment);
}

uint32_t scale_pigment(uint32_t pigment, uint32_t keep) {
  if (keep == 0) return 0;
  if (keep >= 255) return pigment;
  uint32_t out = 0;
  for (int shift : {20, 10, 0}) out |= ((((pigment >> shift) & kMaxPigment) * keep) >> 8) << shift;
  return out;
}

ShortRect unite_rects(const ShortRect& a, const ShortRect& b) {
  return ShortRect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                   std::max(a.right, b.right)};
}

WaterColorRowBuffers& water_color_row_buffers() {
  static WaterColorRowBuffers rows;
  return rows;
}

bool ensure_water_color_row_buffers(int16_t n) {
  WaterColorRowBuffers& rows = water_color_row_buffers();
  if (rows.n >= n) return true;
  rows.release();
  if (n <= 0) return true;
  rows.bytes = new (std::nothrow) uint8_t[static_cast<size_t>(n)];
  rows.pigment_a = new (std::nothrow) uint32_t[static_cast<size_t>(n)];
  rows.pigment_b = new (std::nothrow) uint32_t[static_cast<size_t>(n)];
  rows.water = new (std::nothrow) uint32_t[static_cast<size_t>(n)];
  if (!rows.bytes || !rows.pigment_a || !rows.pigment_b || !rows.water) {
    rows.release();
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  rows.n = n;
  return true;
}

void WaterColorRowBuffers::release() {
  delete[] bytes;
  delete[] pigment_a;
  delete[] pigment_b;
  delete[] water;
  bytes = nullptr;
  pigment_a = pigment_b = water = nullptr;
  n = 0;
}

bool prepare_water_color_work_buffers(water_color_layer* l) {
  if (!l || !ensure_water_color_row_buffers(l->width)) return false;
  // The engine's tables are static arrays: once initialised they are there.
  ColorConverter::Initialize();
  WaterColorRowBuffers& rows = water_color_row_buffers();
  std::fill(rows.water, rows.water + l->width, 0u);
  std::fill(rows.pigment_b, rows.pigment_b + l->width, 0u);
  std::fill(rows.pigment_a, rows.pigment_a + l->width, kEmptyPixel);
  return true;
}

void save_water_color_plane_tiles(water_color_layer* l, int16_t code, const ShortRect& rect) {
  canvas* c = current_canvas;
  if (!l || !c) return;
  // The plane codes of the painting procedures: 0 pixels, 1 water, 3 suspended, 4 deposited.
  int16_t member;
  switch (code) {
    case kPixelCode: member = 0; break;
    case kWaterCode: member = kWaterPlane; break;
    case kSuspendedCode: member = kSuspendedPlane; break;
    case kDepositedCode: member = kDepositedPlane; break;
    default: return;
  }
  IPictureDatabase* db = l->plane_database(member);
  if (!db || !db->IsValid()) return;
  // Tiles go into the newest record when it is this layer's; otherwise they are only readied
  // for writing.
  UndoRecord* r = newest_undo_record(c);
  const bool save = r && r->target == l && !c->undo_off && (member == 0 || r->plane_saved[member - 1]);
  IPictureDatabase* copy = save ? r->planes[member].database() : nullptr;
  const int32_t top = std::max<int32_t>(rect.top, 0), left = std::max<int32_t>(rect.left, 0);
  const int32_t bottom = std::min<int32_t>(rect.bottom, l->height), right = std::min<int32_t>(rect.right, l->width);
  if (bottom <= top || right <= left) return;
  for (int32_t row = top / RIP::kTileSide; row <= (bottom - 1) / RIP::kTileSide; ++row)
    for (int32_t column = left / RIP::kTileSide; column <= (right - 1) / RIP::kTileSide; ++column)
      touch_tile_for_undo(db, static_cast<int16_t>(column), static_cast<int16_t>(row), save && copy, copy);
}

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
  if (!ensure_water_color_row_buffers(width)) return false;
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
  if (save_for_undo) save_water_color_plane_tiles(this, kPixelCode, area);
  const int16_t count = static_cast<int16_t>(area.right - area.left);
  WaterColorRowBuffers& rows = water_color_row_buffers();
  uint32_t* d = rows.pigment_b;
  uint32_t* s = rows.pigment_a;
  ColorConverter::Initialize();
  const uint8_t* density = ColorConverter::m_dtab;
  for (int16_t v = area.top; v < area.bottom; ++v) {
    deposited->pb_get_extended(v, area.left, count, d);
    suspended->pb_get_extended(v, area.left, count, s);
    for (int16_t i = 0; i < count; ++i) {
      const uint32_t pixel = pigment_colour(density, d[i], s[i]);
      d[i] = pixel == kWhite ? kEmptyPixel : pixel;
    }
    put_plane_row(0, v, area.left, count, d);
  }
  return true;
}

void water_color_layer::lift_erased_paint(const ShortRect& rect) {
  IPictureDatabase* pixels = plane_database(0);
  IPictureDatabase* water = plane_database(kWaterPlane);
  IPictureDatabase* deposited = plane_database(kDepositedPlane);
  IPictureDatabase* suspended = plane_database(kSuspendedPlane);
  if (!pixels || !water || !deposited || !suspended) return;
  const ShortRect area{std::max<int16_t>(rect.top, 0), std::max<int16_t>(rect.left, 0),
                       std::min(rect.bottom, height), std::min(rect.right, width)};
  if (area.bottom <= area.top || area.right <= area.left) return;
  for (int16_t code : {kSuspendedCode, kDepositedCode, kWaterCode}) save_water_color_plane_tiles(this, code, area);
  const int16_t count = static_cast<int16_t>(area.right - area.left);
  std::vector<uint32_t> shown(static_cast<size_t>(count)), d(shown.size()), s(shown.size()), w(shown.size());
  ColorConverter::Initialize();
  const uint8_t* density = ColorConverter::m_dtab;
  for (int16_t v = area.top; v < area.bottom; ++v) {
    pixels->pb_get(v, area.left, count, shown.data());
    deposited->pb_get(v, area.left, count, d.data());
    suspended->pb_get(v, area.left, count, s.data());
    water->pb_get(v, area.left, count, w.data());
    for (size_t i = 0; i < shown.size(); ++i) {
      // An empty pixel shows no pigment to erase. The others were composited from their pigment
      // before the eraser went over them, so that colour tells how far the eraser lightened them.
      if (shown[i] == kEmptyPixel) continue;
      const uint32_t keep = erased_paint_kept(shown[i], pigment_colour(density, d[i], s[i]));
      d[i] = scale_pigment(d[i], keep);
      s[i] = scale_pigment(s[i], keep);
      w[i] = water_bits(water_value(w[i]) * static_cast<float>(keep) / 255.0f);
    }
    water->pb_put(v, area.left, count, w.data());
    suspended->pb_put(v, area.left, count, s.data());
    deposited->pb_put(v, area.left, count, d.data());
  }
  composite_rect(&area, false);
}

void water_color_layer::grow_wet_rect(const ShortRect& r) {
  // The rectangle must hold every wet pixel, not only the dabs laid since the last pass: paint
  // behind the pen is still wet and goes on spreading with each pass. Only a dry layer, whose
  // rectangle is what its last water left, starts again from the dab.
  if (dry || tbx_empty_rect(wet_rect))
    wet_rect = r;
  else
    wet_rect = unite_rects(wet_rect, r);
  dry = 0;
  rect_empty = 0;
}

namespace {

// Grows `found` by the wet pixels of the water plane within the rectangle, clipped to the layer.
void add_wet_pixels(IPictureDatabase* water, ShortRect area, const water_color_layer& l, ShortRect& found,
                    std::vector<uint32_t>& row) {
  area = ShortRect{std::max<int16_t>(area.top, 0), std::max<int16_t>(area.left, 0), std::min(area.bottom, l.height),
                   std::min(area.right, l.width)};
  if (area.bottom <= area.top || area.right <= area.left) return;
  const int16_t count = static_cast<int16_t>(area.right - area.left);
  if (row.size() < static_cast<size_t>(count)) row.resize(static_cast<size_t>(count));
  for (int16_t v = area.top; v < area.bottom; ++v) {
    water->pb_get_extended(v, area.left, count, row.data());
    for (int16_t i = 0; i < count; ++i) {
      if (!(water_value(row[static_cast<size_t>(i)]) > 0.0f)) continue;
      const int16_t h = static_cast<int16_t>(area.left + i);
      found.top = std::min(found.top, v);
      found.bottom = std::max(found.bottom, static_cast<int16_t>(v + 1));
      found.left = std::min(found.left, h);
      found.right = std::max(found.right, static_cast<int16_t>(h + 1));
    }
  }
}

}  // namespace

void water_color_layer::take_wet_area(const ShortRect& found) {
  dry = tbx_empty_rect(found) ? 1 : 0;
  if (!dry) wet_rect = found;
}

void water_color_layer::find_wet_area() {
  IPictureDatabase* water = plane_database(kWaterPlane);
  ShortRect found{height, width, 0, 0};
  std::vector<uint32_t> row;
  if (water) add_wet_pixels(water, ShortRect{0, 0, height, width}, *this, found, row);
  take_wet_area(found);
}

void water_color_layer::find_wet_area_after_change(const ShortRect& changed) {
  IPictureDatabase* water = plane_database(kWaterPlane);
  ShortRect found{height, width, 0, 0};
  std::vector<uint32_t> row;
  if (water) {
    const ShortRect a{std::max<int16_t>(changed.top, 0), std::max<int16_t>(changed.left, 0),
                      std::min(changed.bottom, height), std::min(changed.right, width)};
    const bool any_change = a.bottom > a.top && a.right > a.left;
    if (any_change) add_wet_pixels(water, a, *this, found, row);
    // The water outside the change is as it was, and all of it lay inside the wet rectangle:
    // only the parts of that rectangle around the change are read.
    if (!dry) {
      const ShortRect& w = wet_rect;
      if (!any_change) {
        add_wet_pixels(water, w, *this, found, row);
      } else {
        const int16_t middle_top = std::max(w.top, a.top), middle_bottom = std::min(w.bottom, a.bottom);
        add_wet_pixels(water, ShortRect{w.top, w.left, std::min(w.bottom, a.top), w.right}, *this, found, row);
        add_wet_pixels(water, ShortRect{std::max(w.top, a.bottom), w.left, w.bottom, w.right}, *this, found, row);
        add_wet_pixels(water, ShortRect{middle_top, w.left, middle_bottom, std::min(w.right, a.left)}, *this, found, row);
        add_wet_pixels(water, ShortRect{middle_top, std::max(w.left, a.right), middle_bottom, w.right}, *this, found, row);
      }
    }
  }
  take_wet_area(found);
}

int32_t advance_wet_paint(water_color_layer* target, ShortRect& out) {
  if (!target || target->rect_empty) {
    out = ShortRect{0, 0, 0, 0};
    return 0;
  }
  const ShortRect before = target->wet_rect;
  out = before;
  // The steps come once a tick, so how many a stroke takes depends on how fast it is painted. A
  // recording keeps each one after the points painted before it, and a playing script runs
  // those instead of stepping at its own pace.
  if (script_playing()) {
    target->rect_empty = 1;
    return 1;
  }
  ShortRect changed;
  target->diffuse_step(changed);
  if (!target->dry && !tbx_empty_rect(target->wet_rect)) out = unite_rects(out, target->wet_rect);
  // The stroke code composites what the pass reports; the dab rectangle is then taken care of.
  target->rect_empty = 1;
  return 1;
}

water_color_layer* create_water_color_layer(canvas* c, bool above_current) {
  if (!c) return nullptr;
  // The brush creator's scratch pad (a document window with the creator's handler attached)
  // keeps painting into the watercolour layer it already has.
  if (c->brush_creator)
    if (cruiser* existing = find_layer_of_kind(c, kind_watercolour_layer, nullptr))
      return static_cast<water_color_layer*>(existing);
  auto* l = new_special_layer<water_color_layer>(c, kEmptyPixel,
                                                 {{kWaterPlane, 0, tdt_float32},
                                                  {kDepositedPlane, 0, tdt_pixel10},
                                                  {kSuspendedPlane, 0, tdt_pixel10}});
  if (!l) return nullptr;
  name_special_layer(c, l, kWaterColorLayerNameItem);
  settle_new_water_color_layer(l);
  link_special_layer(c, l, above_current, kNewWaterColorLayerOpcode);
  return l;
}

water_color_layer* create_water_color_layer_for_rect(canvas* c, const ShortRect& rect) {
  if (!c) return nullptr;
  auto* l = static_cast<water_color_layer*>(
      prepare_special_layer_for_rect(c, new (std::nothrow) water_color_layer(), rect, kEmptyPixel,
                                     {{kWaterPlane, 0, tdt_float32},
                                      {kDepositedPlane, 0, tdt_pixel10},
                                      {kSuspendedPlane, 0, tdt_pixel10}}));
  if (!l) return nullptr;
  settle_new_water_color_layer(l);
  return l;
}

bool new_water_color_layer(bool above_current) {
  canvas* c = current_canvas;
  if (!c) return false;
  water_color_layer* l = create_water_color_layer(c, above_current);
  if (!l) return false;
  refresh_layer_controls(true);
  // Selected alone. The selection is not recorded: a record naming the layer ahead of the one
  // that makes it would name a layer playback does not have yet, and playing the making record
  // selects the layer anyway.
  select_layer(c, l, true, false, false);
  make_layer_current(c, l);
  set_document_changed(c->document_changed, true);
  update_menu_state();
  record_opcode(kNewWaterColorLayerOpcode);
  return true;
}

bool convert_water_color_layer_to_image_layer(water_color_layer* old) {
  canvas* c = current_canvas;
  if (!old || !c) return false;
  // Disguised, the layer copies as an image layer of its pixel plane alone.
  old->show_as_image_layer(true);
  layer* copy = create_layer_from_rect(old, &old->bounds);
  old->show_as_image_layer(false);
  if (!copy) return false;
  put_copy_in_place_of(old, copy);
  make_layer_current(c, old);
  if (c->current_layer == old) c->set_current_layer(copy);
  rebuild_channels_list();
  refresh_layers_palette();
  update_menu_state();
  return true;
}

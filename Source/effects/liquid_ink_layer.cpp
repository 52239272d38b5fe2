#include "effects/liquid_ink_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/values/fixed_math.h"
#include "commands/menu_table.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_search.h"
#include "document/layers/duplicate_items.h"
#include "document/layers/layers_palette.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "effects/emap_impasto.h"
#include "paint/brush_host.h"
#include "paint/wet_media_layers.h"
#include "PicDB/picture_database.h"
#include "scripts/keyword_commands.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "shapes/raster/numeric_routines.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr uint32_t kClear = 0xFF000000;

// The engine reads the rows through the addresses start-up handed it; the capacity is kept here.
int32_t liquid_ink_row_capacity = 0;
uint32_t* liquid_ink_next_row = nullptr;

void free_block(uint32_t*& block) {
  if (block) tbx_free_block(block);
  block = nullptr;
}

uint32_t* alloc_row(int32_t bytes) {
  if (!ITileManager::instance().memory_prep(bytes)) return nullptr;
  return reinterpret_cast<uint32_t*>(tbx_alloc_block(bytes));
}

// Values keep their side of the threshold; near it they are pushed apart, far from it drawn in.
float remap(float v, float threshold) {
  const float d = v - threshold;
  return d > 0 ? threshold + std::sqrt(d) : threshold - std::sqrt(-d);
}

float share(float p, float q, float threshold) { return (p - threshold) / (p - q); }

float coverage(int n, float h, float o, float t, float u, float th) {
  auto f = [th](float p, float q) { return share(p, q, th); };
  switch (n) {
    case 1: return 0.5f * f(h, o) * f(h, t);
    case 2: return 0.5f * f(o, h) * f(o, u);
    case 3: return 0.5f * (f(h, t) + f(o, u));
    case 4: return 0.5f * f(t, h) * f(t, u);
    case 5: return 0.5f * (f(h, o) + f(t, u));
    case 6: return 0.5f * (f(o, h) * f(o, u) + f(t, h) * f(t, u));
    case 7: return 1.0f - 0.5f * f(u, o) * f(u, t);
    case 8: return 0.5f * f(u, o) * f(u, t);
    case 9: return 0.5f * (f(h, o) * f(h, t) + f(u, o) * f(u, t));
    case 10: return 0.5f * (f(o, h) + f(u, t));
    case 11: return 1.0f - 0.5f * f(t, h) * f(t, u);
    case 12: return 0.5f * (f(t, h) + f(u, o));
    case 13: return 1.0f - 0.5f * f(o, h) * f(o, u);
    case 14: return 1.0f - 0.5f * f(h, o) * f(h, t);
    default: return 1.0f;
  }
}

// An ink row of w + 1 values; the last column repeats at the plane's right edge.
void read_ink_row(IPictureDatabase* ink, int16_t row, int16_t left, int16_t w, int16_t width, float* out) {
  uint32_t* bits = reinterpret_cast<uint32_t*>(out);
  if (left + w < width) {
    ink->pb_get(row, left, static_cast<int16_t>(w + 1), bits);
  } else {
    ink->pb_get(row, left, w, bits);
    bits[w] = bits[w - 1];
  }
}

void make_surface_map(canvas* c) {
  if (!c || c->impasto_map) return;
  auto* map = new (std::nothrow) emap_impasto();
  if (!map) return;
  c->impasto_map = map;
  map->init_lightvec();
  map->compute_map();
}

// The layer's entry keeps its three words as the layer was made and stored (the 4.12 copies of its
// ambient, diffuse and specular shares), but the surface-map library reads those words as the share
// of the colour kept against a white surface and the strength of the lights' highlight: handed over
// as they stand they would wash any shaded ink out to white. Ink is lit as a surface of its own
// colour, glossed only by the entry's own specular share.
photvecent ink_material(const photvecent& entry) {
  photvecent material = entry;
  material.picture = static_cast<int16_t>(CEmap::kUnitNormal);
  material.shine = 0;
  return material;
}

uint32_t shade(float amount, const photvecent& material, CEmap* map, float h, float o, float t,
               uint32_t colour) {
  const float dx = amount * (o - h);
  const float dy = amount * (t - h);
  // The rasteriser's reciprocal root (one Newton step from a halved-exponent guess) gives the unit
  // normal.
  const long double s = inverse_sqrt_refined(
      1.0 + static_cast<double>(dx) * dx + static_cast<double>(dy) * dy, 0.5f, 3.0f);
  const long double k = 4096.0L * s;
  const int16_t normal[2] = {static_cast<int16_t>(-dx * k), static_cast<int16_t>(dy * k)};
  const uint16_t rgb[3] = {static_cast<uint16_t>(((colour >> 16) & 0xFF) * 16),
                           static_cast<uint16_t>(((colour >> 8) & 0xFF) * 16),
                           static_cast<uint16_t>((colour & 0xFF) * 16)};
  return map->xrender_shade(normal, &material, rgb) & 0x00FFFFFF;
}

}  // namespace

liquid_ink_layer::liquid_ink_layer() {
  kind = kind_liquid_ink_layer;
  // The light a liquid ink layer is shaded with: mostly its own slope, no gloss of its own.
  shading_entry.ambient = 0.3f;
  shading_entry.diffuse = 0.7f;
  shading_entry.specular = 0.0f;
  shading_entry.picture = 1229;
  shading_entry.shine = 2867;
  shading_entry.refl = 0;
}

void liquid_ink_layer::present_as_image_layer(bool on) {
  kind = on ? kind_image_layer : kind_liquid_ink_layer;
  for (int16_t member : {kInkColourPlane, kInkAmountPlane})
    if (IPictureDatabase* db = plane_database(member)) db->SetValid(!on);
}

bool convert_liquid_ink_to_image_layer(liquid_ink_layer* target) {
  canvas* c = current_canvas;
  if (!target || !c) return false;
  // Presented as an image layer, it copies as its pixel plane alone.
  target->present_as_image_layer(true);
  layer* copy = create_layer_from_rect(target, &target->bounds);
  target->present_as_image_layer(false);
  if (!copy) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  const bool was_current = c->current_layer == target;
  put_copy_in_place_of(target, copy);
  update_canvas_area(c, target->bounds);
  if (was_current) c->set_current_layer(copy);
  rebuild_channels_list();
  refresh_layers_palette();
  update_menu_state();
  return true;
}

liquid_ink_layer* as_liquid_ink_layer(picture* p) {
  return p && p->kind == kind_liquid_ink_layer ? dynamic_cast<liquid_ink_layer*>(p) : nullptr;
}

bool reserve_liquid_ink_buffers(const liquid_ink_layer* target) {
  BrushHostGlobals& g = brush_host_globals;
  const int32_t w = target ? target->width : 0;
  bool ok = true;
  if (liquid_ink_row_capacity < w + 1) {
    free_block(g.liquid_ink_row);
    free_block(liquid_ink_next_row);
    free_block(g.liquid_ink_colour_row);
    liquid_ink_row_capacity = w + 1;
    const int32_t bytes = liquid_ink_row_capacity * 4;
    ok = (g.liquid_ink_row = alloc_row(bytes)) && (liquid_ink_next_row = alloc_row(bytes)) &&
         (g.liquid_ink_colour_row = alloc_row(bytes));
  }
  if (ok && !g.liquid_ink_work_buffer) {
    g.liquid_ink_work_count = kLiquidInkWorkCount;
    ok = (g.liquid_ink_work_buffer = alloc_row(kLiquidInkWorkCount * 4)) != nullptr;
  }
  if (ok) return true;
  liquid_ink_row_capacity = 0;
  free_block(g.liquid_ink_row);
  free_block(liquid_ink_next_row);
  free_block(g.liquid_ink_colour_row);
  free_block(g.liquid_ink_work_buffer);
  error_alert(kOutOfMemoryAlert);
  return false;
}

liquid_ink_layer* add_liquid_ink_layer(canvas* c, bool above_current) {
  if (!c) return nullptr;
  // The brush creator's scratch pad keeps painting into the liquid ink layer it already has.
  if (c->brush_creator)
    if (cruiser* existing = find_topmost_layer_of_kind(c, kind_liquid_ink_layer, nullptr))
      return static_cast<liquid_ink_layer*>(existing);
  auto* l = new_special_layer<liquid_ink_layer>(
      c, kClear, {{kInkColourPlane, kClear, tdt_pixel32}, {kInkAmountPlane, kNoInk, tdt_float32}});
  if (!l) return nullptr;
  // The buffers come before the link, so that a failure leaves the document untouched.
  if (!reserve_liquid_ink_buffers(l)) {
    release_cruiser(l);
    return nullptr;
  }
  name_special_layer(c, l, kLiquidInkLayerNameItem);
  link_special_layer(c, l, above_current, kNewLiquidInkLayerOpcode);
  return l;
}

liquid_ink_layer* create_liquid_ink_layer_for_rect(canvas* c, const ShortRect& rect) {
  if (!c) return nullptr;
  auto* l = static_cast<liquid_ink_layer*>(prepare_special_layer_for_rect(
      c, new (std::nothrow) liquid_ink_layer(), rect, kClear,
      {{kInkColourPlane, kClear, tdt_pixel32}, {kInkAmountPlane, kNoInk, tdt_float32}}));
  if (l && !reserve_liquid_ink_buffers(l)) {
    release_cruiser(l);
    return nullptr;
  }
  return l;
}

bool new_liquid_ink_layer(bool, bool above_current) {
  canvas* c = current_canvas;
  if (!c) return false;
  liquid_ink_layer* l = add_liquid_ink_layer(c, above_current);
  if (!l) return false;
  refresh_layer_controls(true);
  // Selected alone. The selection is not recorded: it would come ahead of the record that makes
  // the layer, naming a layer that playback does not have yet, and playing the making record
  // selects the layer anyway.
  select_layer(c, l, true, false, false);
  update_canvas_area(c, l->bounds);
  set_document_changed(c->document_changed, true);
  update_menu_state();
  record_opcode(kNewLiquidInkLayerOpcode);
  return true;
}

bool create_new_liquid_ink_layer_script_handler(int16_t mode, ScriptSession* session,
                                                ScriptRecordHeader*, void* argument) {
  constexpr uint16_t kNeedsDocument = 0x2;
  static const KeywordCommand command{"create_new_liquid_ink_layer", kNewLiquidInkLayerOpcode,
                                      kNeedsDocument, create_new_liquid_ink_layer_script_handler,
                                      true};
  if (mode != kScriptPlay) return run_keyword_command_mode(mode, session, argument, command);
  // Played back, the layer goes on top of the stack.
  new_liquid_ink_layer(false, false);
  return true;
}

void render_liquid_ink_layer(liquid_ink_layer* l, const ShortRect* rect) {
  if (!l || !reserve_liquid_ink_buffers(l)) return;
  IPictureDatabase* pixels = l->plane_database(0);
  IPictureDatabase* colours = l->plane_database(kInkColourPlane);
  IPictureDatabase* ink = l->plane_database(kInkAmountPlane);
  if (!pixels || !colours || !ink) return;
  const int16_t height = l->height, width = l->width;
  ShortRect r = rect ? *rect
                     : ShortRect{static_cast<int16_t>(l->bounds.top - l->origin_v),
                                 static_cast<int16_t>(l->bounds.left - l->origin_h),
                                 static_cast<int16_t>(l->bounds.bottom - l->origin_v),
                                 static_cast<int16_t>(l->bounds.right - l->origin_h)};
  if (r.right <= r.left || r.bottom <= r.top || r.right <= 0 || r.left >= width || r.bottom <= 0 || r.top >= height)
    return;
  r = ShortRect{std::max<int16_t>(r.top, 0), std::max<int16_t>(r.left, 0), std::min(r.bottom, height),
                std::min(r.right, width)};
  const int16_t w = static_cast<int16_t>(r.right - r.left);
  canvas* c = current_canvas;
  make_surface_map(c);
  CEmap* map = c ? c->impasto_map : nullptr;
  BrushHostGlobals& g = brush_host_globals;
  uint32_t* out = g.liquid_ink_colour_row;
  std::fill(out, out + w, kClear);
  for (int16_t v = r.top; v < r.bottom; ++v) pixels->pb_put(v, r.left, w, out);
  float* a = reinterpret_cast<float*>(g.liquid_ink_row);
  float* b = reinterpret_cast<float*>(liquid_ink_next_row);
  const float th = l->threshold;
  read_ink_row(ink, r.top, r.left, w, width, a);
  for (int16_t i = 0; i <= w; ++i) a[i] = remap(a[i], th);
  const bool shaded = l->amount > 0 && map;
  const photvecent material = ink_material(l->shading_entry);
  // A cell is coloured from its top-left corner's pixel; a rim cell whose own pixel holds no ink
  // (the ink reaches it only from the right or from below) takes the colour of the inked pixel
  // beside or under it, since its own pixel never took a colour and would give the ink's edge a
  // dark fringe. The colours of the column past the rectangle and of the row below are kept.
  std::vector<uint32_t> right_colour(static_cast<size_t>(r.bottom - r.top), 0), below(static_cast<size_t>(w) + 1, 0);
  const int16_t past = static_cast<int16_t>(std::min<int>(r.right, width - 1));
  for (int16_t y = r.top; y < r.bottom; ++y) right_colour[static_cast<size_t>(y - r.top)] = colours->GetPixel(y, past);
  for (int16_t y = r.top; y < r.bottom; ++y) {
    const int16_t next = static_cast<int16_t>(y < height - 1 ? y + 1 : y);
    if (y < height - 1) {
      read_ink_row(ink, next, r.left, w, width, b);
      for (int16_t i = 0; i <= w; ++i) b[i] = remap(b[i], th);
    } else {
      std::copy(a, a + w + 1, b);
    }
    colours->pb_get(next, r.left, w, below.data());
    below[static_cast<size_t>(w)] = colours->GetPixel(next, past);
    colours->pb_get(y, r.left, w, out);
    for (int16_t x = 0; x < w; ++x) {
      const float h = a[x], o = a[x + 1], t = b[x], u = b[x + 1];
      const int n = (h > th ? 1 : 0) + (o > th ? 2 : 0) + (t > th ? 4 : 0) + (u > th ? 8 : 0);
      // out[x + 1] is still the plane's colour: each pixel is written only once it is reached.
      const uint32_t own = out[x];
      const uint32_t beside = x + 1 < w ? out[x + 1] : right_colour[static_cast<size_t>(y - r.top)];
      if (n == 0) {
        out[x] = kClear | (own & 0x00FFFFFF);
        continue;
      }
      const float cover = coverage(n, h, o, t, u, th);
      const uint32_t m = static_cast<uint8_t>(round_float_to_short((1.0f - cover) * 255.0f));
      const uint32_t from = (n & 1) ? own : (n & 2) ? beside : (n & 4) ? below[static_cast<size_t>(x)] : below[static_cast<size_t>(x) + 1];
      uint32_t k = from & 0x00FFFFFF;
      if (shaded) k = shade(l->amount, material, map, h, o, t, k);
      out[x] = (m << 24) | k;
    }
    pixels->pb_put(y, r.left, w, out);
    std::swap(a, b);
  }
}

namespace {

constexpr int32_t kLiquidInkRecordBytes = 54;
constexpr int32_t kLiquidInkFieldBytes = 52;

}  // namespace

TbxHandle build_liquid_ink_record(const liquid_ink_layer* target) {
  if (!target) return nullptr;
  TbxHandle h = tbx_alloc_handle_clear(kLiquidInkRecordBytes);
  if (!h) return nullptr;
  auto* b = reinterpret_cast<uint8_t*>(*h);
  std::memcpy(b, &target->threshold, 4);
  std::memcpy(b + 4, &target->amount, 4);
  static_assert(sizeof(photvecent) == kLiquidInkFieldBytes - 8);
  std::memcpy(b + 8, &target->shading_entry, sizeof(photvecent));
  b[kLiquidInkFieldBytes] = target->shading_flag;
  return h;
}

void apply_liquid_ink_record(liquid_ink_layer* target, TbxHandle record) {
  if (!target || !record || !*record || tbx_get_handle_size(record) < kLiquidInkFieldBytes) return;
  const auto* b = reinterpret_cast<const uint8_t*>(*record);
  std::memcpy(&target->threshold, b, 4);
  std::memcpy(&target->amount, b + 4, 4);
  std::memcpy(&target->shading_entry, b + 8, sizeof(photvecent));
  if (tbx_get_handle_size(record) > kLiquidInkFieldBytes) target->shading_flag = b[kLiquidInkFieldBytes] != 0 ? 1 : 0;
}

void rerender_liquid_ink_layers_in_group(cruiser_group* group) {
  if (!group) return;
  for (ListNode* n = group->children.next; n && n != &group->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_liquid_ink_layer) {
      if (auto* ink = dynamic_cast<liquid_ink_layer*>(item)) render_liquid_ink_layer(ink, nullptr);
    } else if (item->kind == kind_group) {
      rerender_liquid_ink_layers_in_group(dynamic_cast<cruiser_group*>(item));
    }
  }
}

void rerender_liquid_ink_layers() { rerender_liquid_ink_layers_in_group(current_canvas); }

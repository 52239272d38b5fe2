/*
 * Draws a shape's fill and stroke, or a caller's own drawing, into new image layers.
 * rasterize_shape_to_layers settles which passes apply and refreshes the bounds, pass_layer makes
 * a layer of that size, and render_shape_into_layer fills its colour plane tile by tile.
 * make_drawn_layer shares only the layer set-up and goes through one plain buffer instead. A new
 * layer that fails part way is released before null or false goes back.
 */
#include "shapes/shape_rasterising.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "PicDB/picture_database.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_friskets.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "shapes/shape_rendering.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_geometry.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"
#include "tbx_rect.h"
#include "windows/view/FixedAffine.h"

namespace {

// The top byte is a mask that runs backwards: 0xFF shows nothing, 0 shows the colour in full.
constexpr uint32_t kClearPixel = 0xFF000000;
constexpr int32_t kOne = 0x10000;

int16_t pass_method(const shape& s, int16_t pass) {
  return pass == kFillPass ? fill_composite(s) : stroke_composite(s);
}

// A clear layer whose bounds are r. Its planes span the current canvas with the layer margin, as
// every layer's do, so that paint and transforms reach past r; the origin places r where the
// planes' frame put it.
layer* clear_layer_over(const ShortRect& r) {
  layer* l = create_layer_for_rect(current_canvas, r, kClearPixel);
  if (!l) return nullptr;
  l->bounds = r;
  // With a frame_h of 16 and r.left at 100 the origin is 84, so document column 100 is plane
  // column 16.
  l->origin_h = static_cast<int16_t>(r.left - (l->framed ? l->frame_h : 0));
  l->origin_v = static_cast<int16_t>(r.top - (l->framed ? l->frame_v : 0));
  return l;
}

}  // namespace

layer* make_drawn_layer(const ShortRect& bounds, int16_t composite_method,
                        const std::function<void(uint32_t*, int16_t, int16_t, const FixedAffine&)>& draw) {
  const auto width = static_cast<int16_t>(bounds.right - bounds.left), rows = static_cast<int16_t>(bounds.bottom - bounds.top);
  if (width <= 0 || rows <= 0) return nullptr;
  std::vector<uint32_t> pixels;
  try {
    // The buffer comes before the layer, so running out of memory here leaves nothing to release.
    pixels.assign(static_cast<size_t>(width) * rows, kClearPixel);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  layer* l = clear_layer_over(bounds);
  IPictureDatabase* db = l ? l->plane_database(plane_colour) : nullptr;
  if (!db) {
    if (l) release_cruiser(l);
    return nullptr;
  }
  FixedAffine to_buffer;
  // Moves the rectangle's corner to buffer pixel 0, 0: with bounds.left at 100, document x 100
  // lands in column 0.
  to_buffer.tx = -bounds.left * kOne;
  to_buffer.ty = -bounds.top * kOne;
  draw(pixels.data(), rows, width, to_buffer);
  const auto top = static_cast<int16_t>(bounds.top - l->origin_v), left = static_cast<int16_t>(bounds.left - l->origin_h);
  for (int16_t y = 0; y < rows; ++y)
    db->pb_put(static_cast<int16_t>(top + y), left, width, &pixels[static_cast<size_t>(y) * width]);
  l->composite_method = composite_method;
  l->attributes.mask_enabled = 1;  // shown by its own transparency
  l->attributes.mask_inverted = 0;
  l->attributes.opacity = 0xFFFF;
  return l;
}

// Touched tiles are overwritten whole, even outside the bounds, so earlier paint in them is lost.
// When a tile fails, the target still takes the name and opacity and stays the caller's to
// release.
bool render_shape_into_layer(shape* s, layer* target, int16_t pass) {
  IPictureDatabase* db = target ? target->plane_database(plane_colour) : nullptr;
  if (!s || !db) return false;
  const ShortRect local{static_cast<int16_t>(target->bounds.top - target->origin_v),
                        static_cast<int16_t>(target->bounds.left - target->origin_h),
                        static_cast<int16_t>(target->bounds.bottom - target->origin_v),
                        static_cast<int16_t>(target->bounds.right - target->origin_h)};
  // Clear pixels carry the pass's colour too, so edge pixels differ from their neighbours in the
  // mask alone.
  const uint32_t clear = (pass == kFillPass ? s->fill_colour : s->stroke_colour) | kClearPixel;
  constexpr int16_t side = RIP::kTileSide;
  bool whole = true;
  if (local.bottom > local.top && local.right > local.left) {
    // The last row comes from bottom - 1 because bottom is exclusive: a bottom of 2 * side ends
    // with row 1.
    for (int16_t row = static_cast<int16_t>(local.top / side); whole && row <= (local.bottom - 1) / side; ++row) {
      for (int16_t column = static_cast<int16_t>(local.left / side); column <= (local.right - 1) / side; ++column) {
        const ShortRect tile{static_cast<int16_t>(row * side), static_cast<int16_t>(column * side),
                             static_cast<int16_t>((row + 1) * side), static_cast<int16_t>((column + 1) * side)};
        ShortRect part{};
        if (!tbx_intersect_rect(&tile, &local, &part)) continue;
        ITile* t = db->load_tile(column, row, true, false);
        if (!t || !t->pixels()) {
          whole = false;
          break;
        }
        t->Lock();
        std::fill(t->pixels(), t->pixels() + side * side, clear);
        const ShortRect document{static_cast<int16_t>(part.top + target->origin_v),
                                 static_cast<int16_t>(part.left + target->origin_h),
                                 static_cast<int16_t>(part.bottom + target->origin_v),
                                 static_cast<int16_t>(part.right + target->origin_h)};
        const ShortRect in_tile{static_cast<int16_t>(part.top - tile.top), static_cast<int16_t>(part.left - tile.left),
                                static_cast<int16_t>(part.bottom - tile.top),
                                static_cast<int16_t>(part.right - tile.left)};
        // Divisor 1 is full size. The write-colour flag stores colour and coverage outright
        // instead of blending, which keeps opacity and composite method out of the pixels.
        render_shape_to_buffer(s, document, 1, t->pixels(), side, side, in_tile, pass, 1, 0);
        t->Unlock();
      }
    }
  }
  target->name = s->name;
  // The pixels hold coverage alone, so the opacity goes here; multiplying it into them as well
  // would count it twice.
  target->attributes.opacity = pass == kFillPass ? shape_fill_opacity(*s) : shape_stroke_opacity(*s);
  target->selected = 0;
  target->mask_bounds = target->bounds;
  target->attributes.mask_enabled = 1;  // shown by its own transparency
  target->attributes.mask_inverted = 0;
  return whole;
}

namespace {

// A layer over the shape's pixel bounds with the pass drawn into it and the pass's area as its
// frisket, placed by the layer's origin.
layer* pass_layer(shape* s, int16_t pass) {
  layer* l = clear_layer_over(s->bounds);
  if (!l) return nullptr;
  // This turns the shape's own points, not a copy, so making a fill layer can change the shape.
  if (pass == kFillPass) orient_shape_contours(s, 1);
  if (!render_shape_into_layer(s, l, pass)) {
    release_cruiser(l);
    return nullptr;
  }
  l->composite_method = pass_method(*s, pass);
  if (Frisket* f = shape_to_frisket(s, pass)) {
    // Moves the area from document to plane coordinates, where the layer's pixels are. A pass that
    // yields no frisket still keeps its layer.
    offset_frisket(f, FixedPoint{-l->origin_h * kOne, -l->origin_v * kOne});
    if (!l->frisket_list.next) list_head_init(l->frisket_list);
    list_append(l->frisket_list, f->link);
  }
  return l;
}

}  // namespace

bool rasterize_shape_to_layers(cruiser* item, layer** fill, layer** stroke) {
  *fill = nullptr;
  *stroke = nullptr;
  auto* s = dynamic_cast<shape*>(item);
  if (!s || s->point_count == 1 || !shape_points(*s)) return false;
  const bool wants_fill = (s->flags & SHAPE_FILL) != 0;
  // The width is read as signed, so a stored 0xFFFFFFFF counts as -1 and gives no stroke.
  const bool wants_stroke = (s->flags & SHAPE_STROKE) && static_cast<int32_t>(s->stroke_width) > 0;
  if (!wants_fill && !wants_stroke) return false;
  // The layers take their size from s->bounds, so this must come before either pass.
  update_object_bounds(s);
  if (wants_fill && !(*fill = pass_layer(s, kFillPass))) return false;
  if (wants_stroke && !(*stroke = pass_layer(s, kStrokePass))) {
    if (*fill) release_cruiser(*fill);
    *fill = nullptr;
    return false;
  }
  return true;
}

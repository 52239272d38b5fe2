#include "paint/composited_sampling.h"

#include <algorithm>

#include "brushes/wet_fringe.h"
#include "direzazida.h"
#include "document/layers/layer_combine.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/picture.h"
#include "document/tree/shape.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_rendering.h"
#include "tbx_rect.h"
#include "text/text_rendering.h"
#include "windows/view/FixedAffine.h"

namespace {

constexpr uint32_t kColourBits = 0x00FFFFFFu;
constexpr int32_t kAreaThreshold = 0x18000;  // 1.5 pixels: from here five points are taken

// What a walk draws of the stack and how.
struct WalkRules {
  picture* stop = nullptr;  // the walk ends before this item
  bool text = false;        // text layers are drawn
  bool shapes_cover = false;  // a shape's fill or stroke replaces what is below
};

void combine_pixels(picture* item, uint32_t* destination, const uint32_t* source, int16_t count, int32_t h, int32_t v) {
  setup_layer_combine_for_document(item, 0);
  IRIP::SetCombineCoordinates(h, v);
  if (FloatCombineProc combine = IRIP::GetFloatCombineProc()) combine(destination, source, count);
}

// The picture's wet paint laid over its pixel at the same place.
void apply_wet_paint(picture* p, int16_t h, int16_t v, uint32_t& pixel) {
  if (!p->wet_layer) return;
  IPictureDatabase* wet = p->plane_database(plane_wet_1);
  if (!wet || !wet->IsValid()) return;
  const uint32_t w = get_plane_pixel(p, 3, h, v);
  if (p->is_canvas)
    DirezazIda::ApplyWetPaint(&pixel, &w, 1, wet_fringe_value);
  else
    DirezazIda::ApplyWetPaintLayer(&pixel, &w, 1, wet_fringe_value);
}

// Document coordinates to a small buffer whose pixel (0, 0) is document pixel (h, v).
FixedAffine buffer_at(int32_t h, int32_t v) {
  FixedAffine a;
  a.Set(0x10000, 0, 0, 0x10000, -(h << 16), -(v << 16), 0, 0);
  return a;
}

// A shape's fill and stroke over a block of pixels whose first is document pixel (h, v). With
// cover, the part the shape reaches takes the fill or stroke colour outright.
void draw_shape(cruiser* item, int32_t h, int32_t v, uint32_t* pixels, int16_t rows, int16_t width, bool cover) {
  const FixedAffine to_block = buffer_at(h, v);
  const auto* s = dynamic_cast<const shape*>(item);
  for (int16_t pass : {kFillPass, kStrokePass}) {
    if (!(item->flags & (pass == kFillPass ? SHAPE_FILL : SHAPE_STROKE))) continue;
    if (!cover) {
      render_shape_with_affine(item, to_block, pass, pixels, rows, width);
      continue;
    }
    // Where the shape reaches shows on one of two probes however it combines.
    uint32_t clear[4], white[4];
    const int n = rows * width;
    for (int i = 0; i < n; ++i) clear[i] = 0, white[i] = 0xFFFFFFFFu;
    render_shape_with_affine(item, to_block, pass, clear, rows, width);
    render_shape_with_affine(item, to_block, pass, white, rows, width);
    const uint32_t colour = s ? (pass == kFillPass ? s->fill_colour : s->stroke_colour) : 0;
    for (int i = 0; i < n; ++i)
      if (clear[i] != 0 || white[i] != 0xFFFFFFFFu) pixels[i] = colour & kColourBits;
  }
}

bool inside(const ShortRect& r, int32_t h, int32_t v) { return v >= r.top && v < r.bottom && h >= r.left && h < r.right; }

// Every visible layer of the document over the accumulator at document point (h, v), bottom up.
void walk_point(picture* document, int16_t h, int16_t v, const WalkRules& rules, uint32_t& accumulator) {
  LayerWalker walker;
  walker.Init(&document->children, true, true);
  for (cruiser* item = walker.Next(); item; item = walker.Next()) {
    if (item == rules.stop) return;
    if ((item->flags & kItemHidden) || !inside(item->bounds, h, v)) continue;
    if (item->kind == kind_group) continue;
    if (item->kind == kind_text) {
      if (!rules.text) continue;
      ShortRect one{v, h, static_cast<int16_t>(v + 1), static_cast<int16_t>(h + 1)};
      ShortRect hit;
      if (!tbx_intersect_rect(&one, &item->bounds, &hit)) continue;
      render_text_to_buffer(item, buffer_at(h, v), &accumulator, 1, 1);
      continue;
    }
    if (item->kind == kind_shape) {
      draw_shape(item, h, v, &accumulator, 1, 1, rules.shapes_cover);
      continue;
    }
    auto* p = dynamic_cast<picture*>(item);
    if (!p) continue;
    const int16_t local_h = static_cast<int16_t>(std::max(h - p->origin_h, 0));
    const int16_t local_v = static_cast<int16_t>(v - p->origin_v);
    uint32_t pixel = get_plane_pixel(p, 0, local_h, local_v);
    apply_wet_paint(p, local_h, local_v, pixel);
    combine_pixels(p, &accumulator, &pixel, 1, h, v);
  }
}

uint32_t document_pixel(picture* p, int16_t h, int16_t v) {
  uint32_t pixel = get_plane_pixel(p, 0, h, v);
  apply_wet_paint(p, h, v, pixel);
  return pixel;
}

// The bilinear quad of the stack at the 16.16 point: the document's own quad, then each visible
// image layer's and shape's pixels over it combined in, row by row. On and past the centre of
// the document's last column or row the sample is that pixel's composite whole. Each pixel of
// the quad takes only the layers over that pixel, so that between the centres by a layer's edge
// the sample is the blend of what is shown there.
uint32_t composited_quad(picture* document, picture* stop, int32_t h, int32_t v) {
  uint32_t upper[2] = {}, lower[2] = {};
  uint16_t weight_h = 0, weight_v = 0;
  hold_on_pixel_centres(*document, h, v);
  fetch_sample_quad(document, 0, h, v, upper, lower, &weight_h, &weight_v);
  const QuadPixels pixels = sample_quad_pixels(*document, h, v);
  LayerWalker walker;
  walker.Init(&document->children, true, true);
  for (cruiser* item = walker.Next(); item; item = walker.Next()) {
    if (item == stop) break;
    if (item->flags & kItemHidden) continue;
    if (!quad_meets(item->bounds, pixels)) continue;
    if (item->kind == kind_group || item->kind == kind_text) continue;
    if (item->kind == kind_shape) {
      const auto* s = dynamic_cast<const shape*>(item);
      if (!s) continue;
      const bool fill = (item->flags & SHAPE_FILL) != 0, stroke = (item->flags & SHAPE_STROKE) != 0;
      if (fill && s->point_count == 1) continue;
      if (!fill && !(stroke && s->stroke_width >= 0x10000 && s->point_count != 1)) continue;
      // The shape drawn over the document pixels the quad holds.
      uint32_t block[4] = {upper[0], upper[1], lower[0], lower[1]};
      draw_shape(item, pixels.column[0], pixels.row[0], block, 2, 2, false);
      upper[0] = block[0], upper[1] = block[1], lower[0] = block[2], lower[1] = block[3];
      continue;
    }
    auto* p = dynamic_cast<picture*>(item);
    if (!p) continue;
    const LayerQuad over = fetch_layer_quad(*p, 0, item->bounds, pixels);
    combine_layer_quad(over, upper, lower, [&](uint32_t* destination, const uint32_t* source, int16_t count, int row) {
      combine_pixels(p, destination, source, count, pixels.column[over.first_column], pixels.row[row]);
    });
  }
  return interpolate_quad(upper, lower, weight_h, weight_v) & kColourBits;
}

}  // namespace

void combine_layer_pixel(picture* layer, uint32_t* destination, uint32_t source) {
  if (!layer || !destination) return;
  setup_layer_combine_for_document(layer, 0);
  if (FloatCombineProc combine = IRIP::GetFloatCombineProc()) combine(destination, &source, 1);
}

void combine_layer_pixel_at(picture* layer, uint32_t* destination, uint32_t source, int16_t h, int16_t v) {
  if (layer && destination) combine_pixels(layer, destination, &source, 1, h, v);
}

uint32_t sample_composited_pixel(picture* p, int16_t h, int16_t v) {
  if (!p) return 0;
  uint32_t accumulator = document_pixel(p, h, v);
  if (list_head_empty(p->children)) return accumulator;
  walk_point(p, h, v, WalkRules{nullptr, true, false}, accumulator);
  return accumulator & kColourBits;
}

uint32_t sample_composited_area(picture* p, int16_t h, int16_t v, int32_t size) {
  if (size < kAreaThreshold) return sample_composited_pixel(p, h, v);
  const int16_t r = static_cast<int16_t>((size / 2 + 0x8000) >> 16);
  const int16_t points[5][2] = {{h, v},
                                {static_cast<int16_t>(h - r), v},
                                {static_cast<int16_t>(h + r), v},
                                {h, static_cast<int16_t>(v - r)},
                                {h, static_cast<int16_t>(v + r)}};
  uint32_t sum[3] = {0, 0, 0};
  for (const auto& point : points) {
    const uint32_t c = sample_composited_pixel(p, point[0], point[1]);
    sum[0] += (c >> 16) & 0xFF, sum[1] += (c >> 8) & 0xFF, sum[2] += c & 0xFF;
  }
  return ((sum[0] + 3) / 5) << 16 | ((sum[1] + 3) / 5) << 8 | (sum[2] + 3) / 5;
}

uint32_t composite_below_layer(picture* document, picture* stop, int16_t h, int16_t v) {
  if (!document) return 0;
  wrap_picture_point(*document, h, v);
  uint32_t accumulator = document_pixel(document, h, v);
  walk_point(document, h, v, WalkRules{stop, false, false}, accumulator);
  return accumulator & kColourBits;
}

uint32_t sample_composited_bilinear(picture* p, int32_t h, int32_t v) { return p ? composited_quad(p, nullptr, h, v) : 0; }

uint32_t sample_below_layer_bilinear(picture* document, picture* stop, int32_t h, int32_t v) {
  return document ? composited_quad(document, stop, h, v) : 0;
}

uint32_t composite_layers_over_white(picture* p, int16_t h, int16_t v) {
  if (!p || list_head_empty(p->children)) return 0xFFFFFFFFu;
  uint32_t accumulator = 0xFFFFFFFFu;
  walk_point(p, static_cast<int16_t>(h + p->origin_h), static_cast<int16_t>(v + p->origin_v), WalkRules{nullptr, false, true},
             accumulator);
  return accumulator & kColourBits;
}

uint32_t layer_over_paper(picture* document, picture* layer, int16_t h, int16_t v) {
  if (!document || !layer) return 0;
  const auto* c = dynamic_cast<const canvas*>(document);
  uint32_t accumulator = c ? c->paper_colour : 0x00FFFFFFu;
  combine_layer_pixel(layer, &accumulator, get_plane_pixel(layer, 0, h, v));
  return accumulator & kColourBits;
}

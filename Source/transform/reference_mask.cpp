/*
 * Carries a source layer's mask through a transform into the mask of the layer rendered from it.
 * The source mask is first read whole into memory, where it can be looked up by canvas position.
 * The canvas and the layer's bounds are then walked row by row, each position mapped backward into
 * the source and sampled there, and the finished plane replaces the layer's old one. Fill, bounds
 * and origin are set only after that replacement succeeds.
 */
#include "transform/reference_mask.h"

#include <new>
#include <vector>

#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "selection/layer_masks.h"
#include "selection/mask_channels.h"
#include "tbx_rect.h"
#include "transform/transform_mapping.h"

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kHalf = 0x8000;
// As for the colour: a centre falling just on the line between two values takes the upper or left.
constexpr int32_t kTie = 1;

int32_t width_of(const ShortRect& r) { return r.right - r.left; }
int32_t height_of(const ShortRect& r) { return r.bottom - r.top; }

// The source mask read once into memory, by canvas position.
class SourceMask {
 public:
  bool read(const LayerMask& m) {
    rect_ = mask_bounds_in_canvas(m);
    fill_ = m.fill;
    IPictureDatabase* db = m.mask_plane.database();
    const int32_t w = width_of(rect_), h = height_of(rect_);
    // An empty rectangle counts as read: no values are stored, and at() then gives the fill
    // everywhere. Only a missing database under a rectangle with area is a failure.
    if (!db || w <= 0 || h <= 0) return w <= 0 || h <= 0;
    try {
      values_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (int32_t i = 0; i < h; ++i)
      db->pb_get_mask_packed(static_cast<int16_t>(i), 0, static_cast<int16_t>(w), &values_[static_cast<size_t>(i * w)],
                             false);
    return true;
  }
  uint32_t at(int32_t h, int32_t v) const {
    h -= rect_.left;
    v -= rect_.top;
    // Positions beyond the stored values give the fill, so callers may pass any mapped point, and
    // interpolation at the border blends toward the fill.
    if (h < 0 || v < 0 || h >= width_of(rect_) || v >= height_of(rect_) || values_.empty()) return fill_;
    return values_[static_cast<size_t>(v * width_of(rect_) + h)];
  }
  // The 16.16 point (x, y), pixel centres half a pixel in, between the four values around it.
  uint32_t interpolated(int32_t x, int32_t y) const {
    // Moving back half a pixel puts whole numbers on value centres: x = 1.5 becomes 1.0 and takes
    // column 1 alone, x = 2.0 becomes 1.5 and lies midway between columns 1 and 2.
    x -= kHalf;
    y -= kHalf;
    const int32_t c = x >> 16, r = y >> 16;
    const uint32_t upper[2] = {at(c, r), at(c + 1, r)}, lower[2] = {at(c, r + 1), at(c + 1, r + 1)};
    // The 16-bit fraction is halved to 15 bits, so one half, 0x8000, is passed as 0x4000.
    return interpolate_quad(upper, lower, static_cast<uint16_t>((x & 0xFFFF) >> 1),
                            static_cast<uint16_t>((y & 0xFFFF) >> 1)) &
           0xFF;
  }
  uint8_t fill() const { return fill_; }

 private:
  ShortRect rect_{};
  uint8_t fill_ = 0;
  std::vector<uint8_t> values_;
};

}  // namespace

bool resample_transformed_mask(layer* l, picture& source, const LayerTransformValues& record, int16_t interpolation,
                               const ShortRect& canvas_rect) {
  const LayerMask* from = source.layer_mask;
  // True also means there was nothing to do; a mask the layer shares with its source is left
  // untouched.
  if (!l || !from || !from->mask_plane.in_use() || l->layer_mask == from) return true;
  if (interpolation != kNearestNeighbour && interpolation != kBilinear) return true;
  SourceMask values;
  if (!values.read(*from)) return false;
  // A layer without a mask of its own takes the source's settings with a copy.
  if (!l->layer_mask && !copy_layer_mask(&source, l, canvas_rect)) return false;
  LayerMask* m = l->layer_mask;

  ShortRect to;
  tbx_union_rect(&l->bounds, &canvas_rect, &to);
  const int32_t w = width_of(to), h = height_of(to);
  if (w <= 0 || h <= 0) return true;
  IPictureDatabase* db = new_mask_database(w, h, values.fill());
  if (!db) return false;
  std::vector<uint8_t> row;
  try {
    row.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    db->dispose_database();
    return false;
  }
  // Each value's centre mapped back, then stepped by the backward matrix, as the colour is.
  int32_t start_x = to.left * kOne + kHalf, start_y = to.top * kOne + kHalf;
  // No source origin is subtracted here, unlike for the colour, because SourceMask takes canvas
  // positions.
  map_point_backward(record, start_x, start_y);
  const int32_t xx = transform_value(record, kBackwardXX), yx = transform_value(record, kBackwardYX);
  const int32_t xy = transform_value(record, kBackwardXY), yy = transform_value(record, kBackwardYY);
  for (int32_t y = 0; y < h; ++y, start_x += xy, start_y += yy) {
    int32_t sx = start_x, sy = start_y;
    for (int32_t i = 0; i < w; ++i, sx += xx, sy += yx)
      row[static_cast<size_t>(i)] = static_cast<uint8_t>(interpolation == kNearestNeighbour
                                                             ? values.at((sx - kTie) >> 16, (sy - kTie) >> 16)
                                                             : values.interpolated(sx, sy));
    db->pb_put_mask_packed(static_cast<int16_t>(y), 0, static_cast<int16_t>(w), row.data());
  }

  if (!replace_mask_plane(m, db)) return false;
  m->fill = values.fill();
  const ShortRect& b = l->bounds;
  // The bounds are kept relative to the layer's corner: with the layer's left at 10 and the
  // plane's at 0, the left bound is -10.
  m->bounds = tbx_moved_rect(to, -b.left, -b.top);
  m->origin_h = b.left;
  m->origin_v = b.top;
  m->origin = b;
  forget_mask_thumbnail(m);
  return true;
}

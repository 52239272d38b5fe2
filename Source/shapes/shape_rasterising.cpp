#include "shapes/shape_rasterising.h"

#include <cstddef>
#include <vector>

#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "PicDB/picture_database.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_rendering.h"
#include "windows/view/FixedAffine.h"

namespace {

constexpr uint32_t kClearPixel = 0xFF000000;
constexpr int32_t kOne = 0x10000;

int16_t pass_method(const shape& s, int16_t pass) {
  const int shift = pass == kFillPass ? kFillCompositeShift : kStrokeCompositeShift;
  return static_cast<int16_t>((s.flags >> shift) & kCompositeFieldMask);
}

}  // namespace

layer* make_drawn_layer(const ShortRect& bounds, int16_t composite_method,
                        const std::function<void(uint32_t*, int16_t, int16_t, const FixedAffine&)>& draw) {
  const auto width = static_cast<int16_t>(bounds.right - bounds.left), rows = static_cast<int16_t>(bounds.bottom - bounds.top);
  if (width <= 0 || rows <= 0) return nullptr;
  std::vector<uint32_t> pixels;
  try {
    pixels.assign(static_cast<size_t>(width) * rows, kClearPixel);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  layer* l = create_layer(rows, width, kClearPixel);
  IPictureDatabase* db = l ? l->plane_database(plane_colour) : nullptr;
  if (!db) {
    if (l) release_cruiser(l);
    return nullptr;
  }
  FixedAffine to_layer;
  to_layer.tx = -bounds.left * kOne;
  to_layer.ty = -bounds.top * kOne;
  draw(pixels.data(), rows, width, to_layer);
  for (int16_t y = 0; y < rows; ++y) db->pb_put(y, 0, width, &pixels[static_cast<size_t>(y) * width]);
  l->origin_h = bounds.left;
  l->origin_v = bounds.top;
  l->bounds = bounds;
  l->composite_method = composite_method;
  l->attributes.masking[0] = 1;  // shown by its own transparency
  l->attributes.masking[1] = 0;
  l->attributes.opacity = 0xFFFF;
  return l;
}

bool rasterize_shape_to_layers(cruiser* item, layer** fill, layer** stroke) {
  *fill = nullptr;
  *stroke = nullptr;
  auto* s = dynamic_cast<shape*>(item);
  if (!s || s->point_count == 1 || !shape_points(*s)) return false;
  const bool wants_fill = (s->flags & kShapeFill) != 0;
  const bool wants_stroke = (s->flags & kShapeStroke) && static_cast<int32_t>(s->stroke_width) > 0;
  if (!wants_fill && !wants_stroke) return false;
  auto part = [&](int16_t pass) {
    return make_drawn_layer(s->bounds, pass_method(*s, pass), [&](uint32_t* pixels, int16_t rows, int16_t width, const FixedAffine& a) {
      render_shape_with_affine(s, a, pass, pixels, rows, width, CoverageTarget::kLayerPixels);
    });
  };
  if (wants_fill && !(*fill = part(kFillPass))) return false;
  if (wants_stroke && !(*stroke = part(kStrokePass))) {
    if (*fill) release_cruiser(*fill);
    *fill = nullptr;
    return false;
  }
  return true;
}

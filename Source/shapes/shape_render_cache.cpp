/*
 * Keeps a shape's rendered fill and stroke layers together with a key summed from the fields and
 * points they were drawn from. current_shape_renders compares that key with a fresh one and
 * rebuilds on a difference, so code that edits a shape need not report it here.
 */
#include "shapes/shape_render_cache.h"

#include <cstring>

#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "shapes/shape_rasterising.h"
#include "tbx_memory.h"

namespace {

// FNV-1a over the bytes.
void mix(uint64_t& key, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    key ^= bytes[i];
    key *= 0x100000001B3ull;
  }
}

template <typename T>
void mix_value(uint64_t& key, const T& value) {
  mix(key, &value, sizeof value);
}

}  // namespace

uint64_t shape_render_key(const shape& s) {
  uint64_t key = 0xCBF29CE484222325ull;
  mix_value(key, s.flags);
  mix_value(key, s.bounds);
  mix_value(key, s.exact_bounds);
  mix_value(key, s.fill_colour);
  mix_value(key, s.stroke_colour);
  mix_value(key, s.stroke_width);
  mix_value(key, s.paint_value);
  mix_value(key, s.style_bytes);
  mix_value(key, s.style_values);
  mix_value(key, s.shape_words);
  mix_value(key, s.shape_bytes);
  mix_value(key, s.attributes.opacity);
  mix_value(key, s.point_count);
  // The whole block is mixed in by its handle size, the closing record included.
  if (s.points && *s.points) mix(key, *s.points, static_cast<size_t>(tbx_get_handle_size(s.points)));
  return key;
}

void release_shape_renders(shape* s) {
  if (!s) return;
  if (s->cached_fill_render) release_cruiser(s->cached_fill_render);
  if (s->cached_stroke_render) release_cruiser(s->cached_stroke_render);
  s->cached_fill_render = s->cached_stroke_render = nullptr;
  s->cached_render_key = 0;
}

bool rebuild_shape_renders(shape* s) {
  if (!s) return false;
  release_shape_renders(s);
  layer* fill = nullptr;
  layer* stroke = nullptr;
  if (!rasterize_shape_to_layers(s, &fill, &stroke)) return false;
  s->cached_fill_render = fill;
  s->cached_stroke_render = stroke;
  // Taken after rasterising, which refreshes the bounds and may turn the contours; an earlier key
  // would not match next time and would force another rebuild.
  s->cached_render_key = shape_render_key(*s);
  return true;
}

bool current_shape_renders(shape* s) {
  if (!s) return false;
  // One render is enough, since a shape with only a fill has no stroke layer.
  const bool kept = s->cached_fill_render || s->cached_stroke_render;
  if (kept && s->cached_render_key == shape_render_key(*s)) return true;
  return rebuild_shape_renders(s);
}

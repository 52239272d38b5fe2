// The document's shape item keeps its attributes in general slots; these name them as the shape
// code knows them.
#pragma once

#include <cstdint>
#include <string>

#include "document/tree/shape.h"
#include "shapes/ShapeControlPoint.h"

// The item's flags word, which holds the shape bits and the two composite methods.
inline uint32_t& shape_flags(shape& s) { return s.flags; }
inline uint32_t shape_flags(const shape& s) { return s.flags; }
// The composite methods with which the fill and the stroke are drawn and rasterised.
inline int16_t fill_composite(const shape& s) {
  return static_cast<int16_t>((s.flags >> kFillCompositeShift) & kCompositeFieldMask);
}
inline int16_t stroke_composite(const shape& s) {
  return static_cast<int16_t>((s.flags >> kStrokeCompositeShift) & kCompositeFieldMask);
}
inline void set_fill_composite(shape& s, int16_t method) {
  s.flags = (s.flags & ~(kCompositeFieldMask << kFillCompositeShift)) |
            ((static_cast<uint32_t>(method) & kCompositeFieldMask) << kFillCompositeShift);
}
inline void set_stroke_composite(shape& s, int16_t method) {
  s.flags = (s.flags & ~(kCompositeFieldMask << kStrokeCompositeShift)) |
            ((static_cast<uint32_t>(method) & kCompositeFieldMask) << kStrokeCompositeShift);
}
// Carried unchanged through records and copies: a word (the frisket word of the shape's
// friskets), a byte, and the item's third text (stored after the points).
inline uint32_t& shape_word(shape& s) { return s.shape_words[0]; }
inline uint32_t shape_word(const shape& s) { return s.shape_words[0]; }
inline uint8_t& shape_byte(shape& s) { return s.style_bytes[1]; }
inline uint8_t shape_byte(const shape& s) { return s.style_bytes[1]; }
inline std::string& third_text(shape& s) { return s.note; }
inline const std::string& third_text(const shape& s) { return s.note; }

inline uint8_t& shape_cap_join(shape& s) { return s.style_bytes[0]; }
inline uint8_t shape_cap(const shape& s) { return s.style_bytes[0] & 0x0F; }
inline uint8_t shape_join(const shape& s) { return static_cast<uint8_t>(s.style_bytes[0] >> 4); }
inline uint32_t& shape_miter_limit(shape& s) { return s.paint_value; }
inline int16_t& shape_flatness(shape& s) { return s.style_values[0]; }
// Opacities: 0xFFFF is opaque.
inline uint16_t shape_fill_opacity(const shape& s) { return static_cast<uint16_t>(s.style_values[1]); }
inline uint16_t shape_stroke_opacity(const shape& s) { return static_cast<uint16_t>(s.style_values[2]); }
inline void set_shape_fill_opacity(shape& s, uint16_t v) { s.style_values[1] = static_cast<int16_t>(v); }
inline void set_shape_stroke_opacity(shape& s, uint16_t v) { s.style_values[2] = static_cast<int16_t>(v); }
// The exact bounds in 16.16: left, top, right, bottom.
struct ShapeBounds {
  int32_t left, top, right, bottom;
};
inline ShapeBounds shape_exact_bounds(const shape& s) {
  return ShapeBounds{s.exact_bounds[1], s.exact_bounds[0], s.exact_bounds[3], s.exact_bounds[2]};
}
inline void set_shape_exact_bounds(shape& s, const ShapeBounds& b) {
  s.exact_bounds[0] = b.top;
  s.exact_bounds[1] = b.left;
  s.exact_bounds[2] = b.bottom;
  s.exact_bounds[3] = b.right;
}

// The shape's point records (point_count + 1 of them), or null when it has none.
inline ShapeControlPoint* shape_points(const shape& s) {
  if (!s.points || !*s.points || s.point_count <= 0) return nullptr;
  return reinterpret_cast<ShapeControlPoint*>(*s.points);
}

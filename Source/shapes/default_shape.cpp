/*
 * A single template shape, built on first use and kept for the rest of the run, holds the paint
 * settings for new shapes. Callers share that one object by reference, so a change made through it
 * is seen by all of them. Which paints a curve gets is decided separately, by bits in the shape
 * preferences.
 */
#include "shapes/default_shape.h"

#include "app/files/preferences.h"
#include "document/tree/shape.h"
#include "shapes/shape_fields.h"

shape& default_shape_template() {
  static shape* prototype = [] {
    auto* s = new shape();
    s->tree_level = 1;
    s->flags = SHAPE_FILL;
    s->shape_code = kShapeCodeFree;
    shape_cap_join(*s) = 17;
    set_shape_fill_opacity(*s, 0xFFFF);
    set_shape_stroke_opacity(*s, 0xFFFF);
    shape_miter_limit(*s) = 7 << 16;
    s->stroke_width = 3 << 16;
    shape_flatness(*s) = 1;
    return s;
  }();
  return *prototype;
}

void create_default_shape_template() { default_shape_template(); }

void apply_shape_defaults(const ShapeDefaultsUpdate& u) {
  shape& s = default_shape_template();
  // The flags are replaced as a whole, not merged; the template's tree level and shape code keep
  // their values.
  s.flags = u.flags;
  s.fill_colour = static_cast<uint32_t>(u.value24);
  s.stroke_colour = static_cast<uint32_t>(u.value28);
  set_shape_fill_opacity(s, u.opacity32);
  set_shape_stroke_opacity(s, u.opacity36);
  shape_miter_limit(s) = static_cast<uint32_t>(u.fixed40);
  s.stroke_width = static_cast<uint32_t>(u.fixed44);
  shape_flatness(s) = u.value48;
  shape_cap_join(s) = u.packed50_52;
}

uint32_t curve_paint_flags() { return static_cast<uint32_t>(shape_preference_record().curve_paint_flags); }

void set_curve_paint_flags(uint32_t flags) { shape_preference_record().curve_paint_flags = static_cast<int32_t>(flags); }

void paint_by_curve_flags(shape& s, bool closed) {
  // The low two bits serve open curves and the next two closed ones, fill before stroke. A value
  // of 13 gives a closed curve fill and stroke, but an open one fill only. Just the colours come
  // from the template, and a paint switched off leaves its old colour in the shape.
  const uint32_t bits = curve_paint_flags() >> (closed ? 2 : 0);
  const shape& prototype = default_shape_template();
  if (bits & 0x1) {
    s.fill_colour = prototype.fill_colour;
    s.flags |= SHAPE_FILL;
  } else {
    s.flags &= ~SHAPE_FILL;
  }
  if (bits & 0x2) {
    s.stroke_colour = prototype.stroke_colour;
    s.flags |= SHAPE_STROKE;
  } else {
    s.flags &= ~SHAPE_STROKE;
  }
}

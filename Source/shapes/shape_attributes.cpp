#include "shapes/shape_attributes.h"

#include "commands/control_binding.h"
#include "document/layers/layer_search.h"
#include "document/layers/selected_layers.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_fields.h"

namespace {

ShapeAttributeParams attributes_of(shape& s) {
  ShapeAttributeParams a;
  a.fill_color = s.fill_colour;
  a.fill_on = (s.flags & kShapeFill) ? 1 : 0;
  a.stroke_color = s.stroke_colour;
  a.stroke_on = (s.flags & kShapeStroke) ? 1 : 0;
  a.cap = shape_cap(s);
  a.join = shape_join(s);
  a.even_odd = (s.flags & kShapeEvenOdd) ? 1 : 0;
  a.stroke_opacity = shape_stroke_opacity(s);
  a.fill_opacity = shape_fill_opacity(s);
  a.stroke_width = s.stroke_width;
  a.miter_limit = shape_miter_limit(s);
  a.flatness = static_cast<int32_t>(shape_flatness(s)) << 16;
  a.name = s.name;
  return a;
}

void gather_shape(shape& s) {
  ShapeAttributeParams& params = shape_attr_params();
  const ShapeAttributeParams a = attributes_of(s);
  bool* uniform = shape_attribute_uniform();
  if (shape_attribute_gather_first()) {
    params = a;
    for (int i = 0; i < kShapeAttributeCount; ++i) uniform[i] = true;
    shape_attribute_gather_first() = false;
    return;
  }
  const bool same[kShapeAttributeCount] = {
      a.fill_color == params.fill_color,         a.fill_on == params.fill_on,
      a.stroke_color == params.stroke_color,     a.stroke_on == params.stroke_on,
      a.cap == params.cap,                       a.join == params.join,
      a.even_odd == params.even_odd,             a.stroke_opacity == params.stroke_opacity,
      a.fill_opacity == params.fill_opacity,     a.stroke_width == params.stroke_width,
      a.miter_limit == params.miter_limit,       a.flatness == params.flatness,
      a.name == params.name,
  };
  for (int i = 0; i < kShapeAttributeCount; ++i)
    if (!same[i]) uniform[i] = false;
}

}  // namespace

ShapeAttributeParams& shape_attr_params() {
  static ShapeAttributeParams params;
  return params;
}

bool* shape_attribute_uniform() {
  static bool uniform[kShapeAttributeCount] = {};
  return uniform;
}

bool& shape_attribute_gather_first() {
  static bool first = true;
  return first;
}

void gather_shape_attributes(cruiser* item) {
  if (!item) return;
  if (item->kind == kind_group) {
    // The deep walk reaches the groups inside by itself: only the shapes are gathered on the way.
    if (auto* group = dynamic_cast<cruiser_group*>(item))
      for_each_layer_deep(group, [](cruiser* member) {
        if (member->kind == kind_shape)
          if (auto* s = dynamic_cast<shape*>(member)) gather_shape(*s);
      });
    return;
  }
  if (item->kind == kind_shape)
    if (auto* s = dynamic_cast<shape*>(item)) gather_shape(*s);
}

void load_shape_attribute_controls(cruiser* item) {
  shape_attribute_gather_first() = true;
  if (item)
    gather_shape_attributes(item);
  else if (current_canvas)
    for_each_selected_layer(gather_shape_attributes);
  const bool gathered = !shape_attribute_gather_first();
  for (int16_t id : {kShapeStrokeControl, kShapeFillControl, kShapeFillColorControl, kShapeStrokeColorControl})
    enable_bound_controls(gathered, id, false);
  if (!gathered) return;
  set_bound_controls_bool(kShapeStrokeControl, shape_attr_params().stroke_on != 0, false);
  set_bound_controls_bool(kShapeFillControl, shape_attr_params().fill_on != 0, false);
  redraw_bound_controls(kShapeFillColorControl, false);
  redraw_bound_controls(kShapeStrokeColorControl, false);
}

/*
 * Gathers the paint attributes of shapes into one shared record, with a flag per attribute for
 * whether the gathered shapes agree, and copies single values from that record back into shapes.
 * Both directions go through each_shape, which turns a layer into the shapes it stands for. A
 * gathering starts by setting shape_attribute_gather_first(), and the record then holds the first
 * shape's values. The setters read the record while they run, so a caller stores the new value
 * there first. An undo step has to be begun before the first setter, or it would keep the changed
 * attributes.
 */
#include "shapes/shape_attributes.h"

#include "commands/control_binding.h"
#include "document/layers/layer_search.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_shapes.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_fields.h"

namespace {

// The shape keeps flatness in whole units, so it is scaled to 16.16 here: 3 becomes 0x30000.
// apply_flatness goes the other way.
ShapeAttributeParams attributes_of(shape& s) {
  ShapeAttributeParams a;
  a.fill_color = s.fill_colour;
  a.fill_on = (s.flags & SHAPE_FILL) ? 1 : 0;
  a.stroke_color = s.stroke_colour;
  a.stroke_on = (s.flags & SHAPE_STROKE) ? 1 : 0;
  a.cap = shape_cap(s);
  a.join = shape_join(s);
  a.even_odd = (s.flags & SHAPE_EVEN_ODD) ? 1 : 0;
  a.stroke_opacity = shape_stroke_opacity(s);
  a.fill_opacity = shape_fill_opacity(s);
  a.stroke_width = static_cast<int32_t>(s.stroke_width);
  a.miter_limit = static_cast<int32_t>(shape_miter_limit(s));
  a.flatness = static_cast<int32_t>(shape_flatness(s)) << 16;
  a.name = s.name;
  return a;
}

// Only the first shape writes the record; later ones are compared with it and can only clear
// flags. With stroke widths 1, 2 and 1 the record keeps 1, the second shape clears the flag and
// the third does not set it again.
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
  // The entries stand in the order of ShapeAttribute, because their index is used on the uniform
  // flags. A new attribute needs the same place in both.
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

// The item's shapes: itself, or every shape a group holds at any depth (the deep walk reaches
// the groups inside by itself).
template <typename Fn>
void each_shape(cruiser* item, Fn&& fn) {
  if (!item) return;
  if (item->kind == kind_group) {
    if (auto* group = dynamic_cast<cruiser_group*>(item))
      for_each_layer_deep(group, [&fn](cruiser* member) {
        if (member->kind == kind_shape)
          if (auto* s = dynamic_cast<shape*>(member)) fn(*s);
      });
    return;
  }
  if (item->kind == kind_shape)
    if (auto* s = dynamic_cast<shape*>(item)) fn(*s);
}

void set_flag(shape& s, uint32_t flag, bool on) {
  if (on) s.flags |= flag;
  else s.flags &= ~flag;
}

}  // namespace

ShapeAttributeParams& shape_attr_params() {
  static ShapeAttributeParams params;
  return params;
}

bool* shape_attribute_uniform() {
  static ShapeAttributeUniform uniform;
  return uniform.flags;
}

bool& shape_attribute_gather_first() {
  static bool first = true;
  return first;
}

// Clamps to 0..0xFFFF: 0x8000 stays as it is, a negative value becomes 0, and 0x10000 becomes
// 0xFFFF where a plain cast to sixteen bits would wrap to 0.
uint16_t shape_opacity_of_fixed(int32_t value) {
  if (value >= 0x10000) return 0xFFFF;
  return static_cast<uint16_t>(value < 0 ? 0 : value);
}

void gather_shape_attributes(cruiser* item) { each_shape(item, gather_shape); }

void load_shape_attribute_controls(cruiser* item) {
  shape_attribute_gather_first() = true;
  if (item)
    gather_shape_attributes(item);
  else if (current_canvas)
    for_each_selected_layer(gather_shape_attributes);
  // The flag is still set when no shape was met, for instance when the selection holds only empty
  // groups.
  const bool gathered = !shape_attribute_gather_first();
  for (int16_t id : {kShapeStrokeControl, kShapeFillControl, kShapeFillColorControl, kShapeStrokeColorControl})
    enable_bound_controls(gathered, id, false);
  // Without a shape the record still holds the values of an earlier gathering, which must not be
  // shown.
  if (!gathered) return;
  set_bound_controls_bool(kShapeStrokeControl, shape_attr_params().stroke_on != 0, false);
  set_bound_controls_bool(kShapeFillControl, shape_attr_params().fill_on != 0, false);
  redraw_bound_controls(kShapeFillColorControl, false);
  redraw_bound_controls(kShapeStrokeColorControl, false);
}

void apply_fill_color(cruiser* item) {
  each_shape(item, [](shape& s) { s.fill_colour = shape_attr_params().fill_color; });
}

void apply_stroke_color(cruiser* item) {
  each_shape(item, [](shape& s) { s.stroke_colour = shape_attr_params().stroke_color; });
}

void apply_fill_switch(cruiser* item) {
  each_shape(item, [](shape& s) { set_flag(s, SHAPE_FILL, shape_attr_params().fill_on != 0); });
}

void apply_stroke_switch(cruiser* item) {
  each_shape(item, [](shape& s) { set_flag(s, SHAPE_STROKE, shape_attr_params().stroke_on != 0); });
}

void apply_shape_name(cruiser* item) {
  each_shape(item, [](shape& s) { s.name = shape_attr_params().name; });
}

void apply_fill_rule(cruiser* item) {
  each_shape(item, [](shape& s) { set_flag(s, SHAPE_EVEN_ODD, shape_attr_params().even_odd != 0); });
}

void apply_join(cruiser* item) {
  each_shape(item, [](shape& s) {
    // One byte holds the join in its high four bits and the cap in its low four, and each setter
    // keeps the other half. Join 2 put into 0x01 gives 0x21.
    shape_cap_join(s) = static_cast<uint8_t>((shape_cap_join(s) & 0x0F) | ((shape_attr_params().join & 0x0F) << 4));
  });
}

void apply_cap(cruiser* item) {
  each_shape(item, [](shape& s) {
    shape_cap_join(s) = static_cast<uint8_t>((shape_cap_join(s) & 0xF0) | (shape_attr_params().cap & 0x0F));
  });
}

void apply_flatness(cruiser* item) {
  // Adding half a unit before the shift rounds to the nearest whole: 0x28000 (2.5) becomes 3,
  // 0x27FFF becomes 2.
  each_shape(item, [](shape& s) { shape_flatness(s) = static_cast<int16_t>((shape_attr_params().flatness + 0x8000) >> 16); });
}

void apply_miter_limit(cruiser* item) {
  each_shape(item, [](shape& s) { shape_miter_limit(s) = static_cast<uint32_t>(shape_attr_params().miter_limit); });
}

void apply_stroke_width(cruiser* item) {
  each_shape(item, [](shape& s) { s.stroke_width = static_cast<uint32_t>(shape_attr_params().stroke_width); });
}

void apply_fill_opacity(cruiser* item) {
  each_shape(item, [](shape& s) { set_shape_fill_opacity(s, shape_attr_params().fill_opacity); });
}

void apply_stroke_opacity(cruiser* item) {
  each_shape(item, [](shape& s) { set_shape_stroke_opacity(s, shape_attr_params().stroke_opacity); });
}

void note_attributes_undo_deep(cruiser* item) {
  each_shape(item, [](shape& s) { snapshot_shape_attributes(&s); });
}

// Also false when the record cannot be begun, and then no attributes are kept.
bool begin_shape_attributes_undo(int16_t operation) {
  canvas* c = current_canvas;
  if (!c) return false;
  if (!begin_undo_record(c, undo_shape_attributes, operation, false)) return false;
  if (UndoRecord* r = newest_undo_record(c)) {
    r->owner = c;
    r->first_object = c->current_layer;
  }
  // Has to follow begin_undo_record, since the snapshots go into the newest record and would
  // otherwise land in the step before.
  for_each_selected_layer(note_attributes_undo_deep);
  return true;
}

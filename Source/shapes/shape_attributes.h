// The paint attributes of shapes as the attributes dialog, the attribute commands and the
// property bar pass them: one record of values, for each whether every selected shape agrees, and
// the per-layer setters that copy one value into every selected shape (a group through every
// shape it holds, at any depth). Interface thread only.
#pragma once

#include <cstdint>
#include <string>

class cruiser;

constexpr int16_t kShapeFillSwitchControl = 302;
constexpr int16_t kShapeStrokeControl = 367;
constexpr int16_t kShapeFillControl = 368;
constexpr int16_t kShapeStrokeColorControl = 369;
constexpr int16_t kShapeFillColorControl = 370;

// The longest name the attributes give a shape.
constexpr size_t kShapeAttrNameChars = 32;

struct ShapeAttributeParams {
  int32_t flatness = 0;     // 16.16
  int32_t miter_limit = 0;  // 16.16
  int32_t stroke_width = 0;  // 16.16
  uint16_t fill_opacity = 0;   // 0xFFFF is opaque
  uint16_t stroke_opacity = 0;
  uint8_t even_odd = 0;
  uint16_t join = 0;
  uint16_t cap = 0;
  uint8_t stroke_on = 0;
  uint32_t stroke_color = 0;  // 0x00RRGGBB
  uint8_t fill_on = 0;
  uint32_t fill_color = 0;
  std::string name;  // UTF-8
};

// One flag per attribute: set while every shape gathered agrees.
enum ShapeAttribute {
  kAttrFillColor,
  kAttrFillOn,
  kAttrStrokeColor,
  kAttrStrokeOn,
  kAttrCap,
  kAttrJoin,
  kAttrEvenOdd,
  kAttrStrokeOpacity,
  kAttrFillOpacity,
  kAttrStrokeWidth,
  kAttrMiterLimit,
  kAttrFlatness,
  kAttrName,
  kShapeAttributeCount
};

ShapeAttributeParams& shape_attr_params();
// One flag for each value of shape_attr_params, by the indices above: set when the value holds
// for every selected shape; a control whose flag is clear shows no common value.
struct ShapeAttributeUniform {
  bool flags[kShapeAttributeCount] = {};
};
// The flags of the one ShapeAttributeUniform.
bool* shape_attribute_uniform();
// Set before a gathering starts; cleared by the first shape gathered.
bool& shape_attribute_gather_first();

// An opacity of a slider or a script (16.16, 1.0 is 0x10000) as the shapes keep it.
uint16_t shape_opacity_of_fixed(int32_t value);

// Gathers one item: a shape's attributes, a group's shapes at every depth; other items add nothing.
void gather_shape_attributes(cruiser* item);
// From the item (null: the current canvas's selected layers); the controls 367 to 370 are
// enabled and show the gathered switches, or disabled when no shape was gathered.
void load_shape_attribute_controls(cruiser* item);

// Per-layer setters: each shape of the item takes one value of shape_attr_params().
void apply_fill_color(cruiser* item);
void apply_stroke_color(cruiser* item);
void apply_fill_switch(cruiser* item);
void apply_stroke_switch(cruiser* item);
void apply_shape_name(cruiser* item);
void apply_fill_rule(cruiser* item);
void apply_join(cruiser* item);
void apply_cap(cruiser* item);
// The shape keeps whole units, rounded.
void apply_flatness(cruiser* item);
void apply_miter_limit(cruiser* item);
void apply_stroke_width(cruiser* item);
void apply_fill_opacity(cruiser* item);
void apply_stroke_opacity(cruiser* item);
// Each shape's attributes go into the current canvas's newest undo record.
void note_attributes_undo_deep(cruiser* item);

// Starts the one undo step of an attribute change of the selected shapes (operation 214 unless
// told): every selected shape's attributes are kept in it. False without a canvas.
bool begin_shape_attributes_undo(int16_t operation = 214);

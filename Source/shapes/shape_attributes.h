// What the selected shapes have in common, as the property bar's selected-shape controls show it:
// the attributes of the first shape gathered, and for each whether every other shape gathered
// has the same. Interface thread only.
#pragma once

#include <cstdint>
#include <string>

class cruiser;

constexpr int16_t kShapeStrokeControl = 367;
constexpr int16_t kShapeFillControl = 368;
constexpr int16_t kShapeStrokeColorControl = 369;
constexpr int16_t kShapeFillColorControl = 370;

struct ShapeAttributeParams {
  uint32_t fill_color = 0;
  uint8_t fill_on = 0;
  uint32_t stroke_color = 0;
  uint8_t stroke_on = 0;
  uint8_t cap = 0;
  uint8_t join = 0;
  uint8_t even_odd = 0;
  uint16_t stroke_opacity = 0;
  uint16_t fill_opacity = 0;
  uint32_t stroke_width = 0;  // 16.16
  uint32_t miter_limit = 0;
  int32_t flatness = 0;  // 16.16
  std::string name;      // UTF-8
};

// One flag per attribute, in the order of the record: set while every shape gathered agrees.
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
bool* shape_attribute_uniform();
// Set before a gathering starts; cleared by the first shape gathered.
bool& shape_attribute_gather_first();

// Gathers one item: a shape's attributes, a group's shapes at every depth; other items add nothing.
void gather_shape_attributes(cruiser* item);
// From the item (null: the current canvas's selected layers); the controls 367 to 370 are
// enabled and show the gathered switches, or disabled when no shape was gathered.
void load_shape_attribute_controls(cruiser* item);

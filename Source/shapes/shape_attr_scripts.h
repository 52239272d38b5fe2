// The attribute commands of session scripts: "set_shape_attr" (any of thirteen attributes of the
// selected shapes, as a record list), "shape_stroke_color" and "shape_fill_color" (the default
// shape's colours given to the selected shapes), and "set_def_shape_attr" (the attributes new
// shapes get).
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kShapeFillColorOpcode = 207;
constexpr int16_t kShapeStrokeColorOpcode = 208;
constexpr int16_t kSetShapeAttrOpcode = 214;
constexpr int16_t kSetDefShapeAttrOpcode = 227;

// The fields of a "set_shape_attr" record list, in their order.
enum ShapeAttrField : int16_t {
  kFieldStroke,
  kFieldStrokeColor,
  kFieldStrokeWidth,
  kFieldStrokeOpacity,
  kFieldCap,
  kFieldJoin,
  kFieldMiterLimit,
  kFieldFill,
  kFieldFillColor,
  kFieldFillOpacity,
  kFieldEvenOdd,
  kFieldFlatness,
  kFieldName,
  kShapeAttrFieldCount
};

bool set_shape_attr_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool shape_stroke_color_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                       void* argument);
bool shape_fill_color_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool set_def_shape_attr_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                       void* argument);

// The present fields (one byte each, in field order) from shape_attr_params() to every recording
// session.
void record_set_shape_attr(const uint8_t present[kShapeAttrFieldCount]);
void record_shape_stroke_color();
void record_shape_fill_color();
// The defaults as shape_attr_params() holds them to every recording session.
void record_set_def_shape_attr();

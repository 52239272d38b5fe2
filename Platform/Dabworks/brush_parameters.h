// The brush parameters as data: every field of BrushVariantRecord with its attribute name, its
// storage kind, its place in the record, its valid range and its default. Nothing upstream checks
// a record's values, so the engine takes a sanitised copy through this table before it builds a
// dab or paints, and any other reader of single fields goes through the same table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "brush_variant_record.h"

enum class BrushParameterKind : uint8_t {
  kFloat,      // clamped to the range; NaN and infinities take the default
  kAngle,      // radians, wrapped into [min, max) instead of clamped
  kBool,       // one byte; anything but 0 reads as 1
  kInt8,
  kUInt8,
  kInt16,
  kUInt16,
  kInt32,
  kUInt32,
  kText,       // length-prefixed text; max is the field's size in bytes
  kBytes,      // opaque bytes, never changed; max is the size in bytes
};

struct BrushParameter {
  std::string_view name;      // the brush-definition attribute name
  BrushParameterKind kind;
  uint16_t offset;            // byte offset in BrushVariantRecord
  bool enumeration;           // an integer outside the range takes the default (else clamped)
  double min;
  double max;
  double fallback;            // the default
};

// The whole table, in record order.
std::span<const BrushParameter> brush_parameters();

// The entry of an attribute name, or null.
const BrushParameter* find_brush_parameter(std::string_view name);

// A field as a double (text and byte fields read as 0).
double brush_parameter_value(const BrushVariantRecord& record, const BrushParameter& p);

// Brings every field of the record into its range; returns the number of fields changed.
int32_t sanitise_brush_record(BrushVariantRecord& record);

// A record holding every parameter's default (names empty, plug-in blocks zero).
BrushVariantRecord default_brush_record();

/*
 * A field is reached by adding its table offset to the record's address, and its kind decides the
 * width and type used there. Numbers travel as doubles in both directions, while text and byte
 * blocks are handed out as raw pointers whose length comes from field_size.
 */
#include "brushes/definition/record_fields.h"

#include <cmath>
#include <cstring>

#include "app/values/program_checks.h"

namespace {

template <typename T>
void store(BrushVariantRecord& r, uint16_t offset, T v) {
  // Copying bytes works at any offset, whatever the alignment of the type.
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + offset, &v, sizeof v);
}

// Integers wrap to the field's width, as the record's own assignments do.
template <typename T>
void store_integer(BrushVariantRecord& r, uint16_t offset, double v) {
  // NaN and the infinities are stored as 0, since converting them to an integer is undefined.
  const double whole = std::isfinite(v) ? std::trunc(v) : 0.0;
  // The remainder by 2^32 brings a huge value within int64_t and leaves its low 32 bits alone:
  // 70000 in a 16-bit field becomes 4464, and -1 in an unsigned byte becomes 255.
  const auto wide = static_cast<int64_t>(std::fmod(whole, 4294967296.0));
  store<T>(r, offset, static_cast<T>(static_cast<uint64_t>(wide)));
}

}  // namespace

const BrushParameter& record_field(std::string_view attribute) {
  const BrushParameter* p = find_brush_parameter(attribute);
  BRISAL_CHECK(p != nullptr, brush_parameters().front());
  return *p;
}

double field_number(const BrushVariantRecord& record, const BrushParameter& field) {
  return brush_parameter_value(record, field);
}

void set_field_number(BrushVariantRecord& r, const BrushParameter& f, double v) {
  using K = BrushParameterKind;
  switch (f.kind) {
    case K::kFloat:
    case K::kAngle: store<float>(r, f.offset, static_cast<float>(v)); break;
    // A flag is not reduced to 0 or 1: 2 is stored as 2.
    case K::kBool:
    case K::kUInt8: store_integer<uint8_t>(r, f.offset, v); break;
    case K::kInt8: store_integer<int8_t>(r, f.offset, v); break;
    case K::kInt16: store_integer<int16_t>(r, f.offset, v); break;
    case K::kUInt16: store_integer<uint16_t>(r, f.offset, v); break;
    case K::kInt32: store_integer<int32_t>(r, f.offset, v); break;
    case K::kUInt32: store_integer<uint32_t>(r, f.offset, v); break;
    case K::kText:
    case K::kBytes: break;
  }
}

uint8_t* field_bytes(BrushVariantRecord& record, const BrushParameter& field) {
  return reinterpret_cast<uint8_t*>(&record) + field.offset;
}

const uint8_t* field_bytes(const BrushVariantRecord& record, const BrushParameter& field) {
  return reinterpret_cast<const uint8_t*>(&record) + field.offset;
}

uint16_t field_size(const BrushParameter& field) {
  using K = BrushParameterKind;
  switch (field.kind) {
    case K::kBool:
    case K::kUInt8:
    case K::kInt8: return 1;
    case K::kInt16:
    case K::kUInt16: return 2;
    case K::kFloat:
    case K::kAngle:
    case K::kInt32:
    case K::kUInt32: return 4;
    case K::kText:
    // For these kinds the table's max is the length in bytes, not a largest value.
    case K::kBytes: return static_cast<uint16_t>(field.max);
  }
  return 0;
}

/*
 * Presents the fields of a brush variant record as numbered rows, each with a type, a range and a
 * rule for when it applies. Attach chooses the record, and the public calls all go through Access,
 * which looks the row up in kRows. Values cross the interface as typed EnumeratorValue objects and
 * are handled inside as doubles. Several rows can share one flag word, each seeing just its own
 * bit.
 */
#include "RarozOda/parameters/BrushParameterTable.h"

#include <array>
#include <new>
#include <string_view>

#include "brushes/definition/record_fields.h"
#include "brushes/definition/variant_record.h"

namespace {

// The type also fixes which EnumeratorCValue a row hands out and accepts; make_value and
// typed_number must agree on it.
enum class RowType : uint8_t { kUInt8, kInt16, kBool, kInt32, kFloat };

// Dab types by number as the brush-definition file gives them.
constexpr int32_t kCircular = 0, kSinglePixel = 1, kStaticBristle = 2, kCaptured = 3, kEraser = 4,
                  kCamelHair = 5, kPaletteKnife = 7, kBristleSpray = 8,
                  kLineAirbrush = 11, kProjection = 12, kRendered = 13,
                  kLiquidInkCamelHair = 14, kLiquidInkPaletteKnife = 16, kLiquidInkBristleSpray = 17,
                  kLiquidInkAirbrush = 18, kWaterColorCamelHair = 19, kWaterColorPaletteKnife = 21,
                  kWaterColorBristleSpray = 22, kWaterColorAirbrush = 23, kBlendCamelHair = 24,
                  kBlendFlat = 25, kDigitalOilTool = 26;
constexpr int16_t kMultiStroke = 1, kRakeStroke = 2, kImageHoseStroke = 3;
// Bits of the z-drawing-mask field. The draw bit has no row of its own; it decides whether the
// depth rows apply.
constexpr uint32_t kDrawDepthBit = 2, kInvertBit = 4, kSubtractBit = 8;
// Bits of the behavior-flags field, each shown as a separate switch row.
constexpr uint32_t kFullEdgeBit = 0x20, kDeformableBrushBit = 0x400000;

// Both ends are included.
bool between(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The bristle dabs that bend: camel hair to palette knife in the plain, liquid-ink and
// watercolour families, and the two blending brushes.
bool deformable_dab(int32_t d) {
  // The + 1 takes in type 8, the bristle spray, so the plain family runs from 5 to 8. The
  // airbrushes 18 and 23 fall just outside the other two ranges.
  return between(d, kCamelHair, kPaletteKnife + 1) || between(d, kLiquidInkCamelHair, kLiquidInkBristleSpray) ||
         between(d, kWaterColorCamelHair, kWaterColorBristleSpray) || d == kBlendCamelHair || d == kBlendFlat;
}

using Rule = bool (*)(const BrushVariantRecord&);

bool always(const BrushVariantRecord&) { return true; }
bool grained(const BrushVariantRecord& r) { return uses_grain(r); }
bool has_profile(const BrushVariantRecord& r) { return r.dab_type != kSinglePixel && !deformable_dab(r.dab_type); }
// Of all the dab types, just the three palette knives lack a minimum radius.
bool has_min_radius(const BrushVariantRecord& r) {
  return r.dab_type != kPaletteKnife && r.dab_type != kLiquidInkPaletteKnife && r.dab_type != kWaterColorPaletteKnife;
}
bool has_radius_log(const BrushVariantRecord& r) {
  return (r.dab_type == kCircular || r.dab_type == kStaticBristle || r.dab_type == kCaptured || r.dab_type == kEraser) &&
         r.stroke_type != kImageHoseStroke;
}
// Types 0 to 4 and 14 to 17; the liquid-ink airbrush, 18, is left out.
bool has_advance(const BrushVariantRecord& r) {
  return r.dab_type < kCamelHair || between(r.dab_type, kLiquidInkCamelHair, kLiquidInkBristleSpray);
}
bool shaped_dab(const BrushVariantRecord& r) {
  return r.dab_type == kCircular || r.dab_type == kCaptured || r.dab_type == kEraser;
}
bool static_bristle(const BrushVariantRecord& r) { return r.dab_type == kStaticBristle; }
bool draws_depth(const BrushVariantRecord& r) { return (r.z_drawing_mask & kDrawDepthBit) != 0; }
bool resaturates(const BrushVariantRecord& r) {
  return r.stroke_type != kImageHoseStroke && r.dab_type != kLineAirbrush && r.dab_type != kDigitalOilTool;
}
bool not_hose(const BrushVariantRecord& r) { return r.stroke_type != kImageHoseStroke; }
// Types 8 to 12 and the airbrushes 18 and 23. Type 8 also counts as deformable, so it gets both
// groups of rows.
bool sprays(const BrushVariantRecord& r) {
  return between(r.dab_type, kBristleSpray, kProjection) || r.dab_type == kLiquidInkAirbrush ||
         r.dab_type == kWaterColorAirbrush;
}
// The rake stroke alone is not enough: the dab type must also be 0 to 4.
bool raked(const BrushVariantRecord& r) { return r.stroke_type == kRakeStroke && r.dab_type < kCamelHair; }
// Wider than raked: a rake stroke with any dab type still gets the njitter row.
bool multi_stroke(const BrushVariantRecord& r) {
  return r.stroke_type == kMultiStroke || r.stroke_type == kRakeStroke;
}
bool jitters(const BrushVariantRecord& r) {
  return r.dab_type != kProjection && r.dab_type != kRendered && r.dab_type != kDigitalOilTool;
}
bool clones(const BrushVariantRecord& r) { return r.clone_sample != 0; }
// Types 14 to 18, airbrush included, unlike the liquid-ink range in deformable_dab.
bool liquid_ink(const BrushVariantRecord& r) { return between(r.dab_type, kLiquidInkCamelHair, kLiquidInkAirbrush); }
// Either the record's own wet field or a watercolour dab, 19 to 23, is enough.
bool wet(const BrushVariantRecord& r) {
  return r.wet != 0 || between(r.dab_type, kWaterColorCamelHair, kWaterColorAirbrush);
}
// Applies for variability types 0 and 1. Choosing type 2 withdraws the three jitter rows, but the
// type's own row follows not_hose and stays, so the choice can be changed back.
bool colour_jitter(const BrushVariantRecord& r) {
  return (r.color_variability_type == 0 || r.color_variability_type == 1) && r.stroke_type != kImageHoseStroke;
}
bool oily(const BrushVariantRecord& r) { return between(r.dab_type, kBlendCamelHair, kDigitalOilTool); }
bool deformable(const BrushVariantRecord& r) { return deformable_dab(r.dab_type); }

// One adjustable parameter. The limits are kept as floats for every type and converted when handed
// out; a bit of 0 means the row is the whole field.
struct ParameterRow {
  std::string_view field;  // the brush-definition attribute
  RowType type;
  float minimum;
  float maximum;
  bool discrete;
  Rule applicable;
  uint32_t bit = 0;  // switch rows kept as one bit of a flag word
};

// About one full turn in radians; the min-angle row starts at a 36th of it, roughly 10 degrees.
constexpr float kTurn = 6.283f;
constexpr RowType F = RowType::kFloat;

// A row's place here is the number callers pass, so inserting or moving a row renumbers those
// after it. kRowCount must match the entries: too many do not compile, and too few leave rows at
// the end with a null rule that Access would call. The ranges are for callers to read; Access does
// not clamp new values to them.
const std::array<ParameterRow, BrushParameterTable::kRowCount> kRows{{
    {"opacity", F, 0.05f, 1.0f, false, always},
    {"grain", F, 0.05f, 1.0f, false, grained},
    {"profile", RowType::kInt32, 1, 6, true, has_profile},
    {"min-radius-fraction", F, 0.0f, 1.0f, false, has_min_radius},
    {"radius-log", F, 1.01f, 2.0f, false, has_radius_log},
    {"min-advance", F, 0.1f, 20.0f, false, has_advance},
    {"thinness", F, 0.2f, 1.0f, false, shaped_dab},
    {"base-angle", F, 0.0f, kTurn, false, shaped_dab},
    {"delta-angle", F, 0.0f, kTurn, false, shaped_dab},
    {"min-angle", F, kTurn / 36.0f, kTurn, false, shaped_dab},
    {"factor", F, 0.01f, 1.0f, false, static_bristle},
    {"rand-rad", F, 0.0f, 1.0f, false, static_bristle},
    {"speckle-scale", F, 1.0f, 10.0f, false, static_bristle},
    {"scale-size", F, 0.0f, 1.0f, false, static_bristle},
    {"z-drawing-mask", RowType::kBool, 0, 1, true, draws_depth, kSubtractBit},
    {"z-drawing-mask", RowType::kBool, 0, 1, true, draws_depth, kInvertBit},
    {"depth", F, 0.0f, 3.0f, false, draws_depth},
    {"smoothing", F, 0.0f, 2.0f, false, draws_depth},
    {"plow", F, 0.0f, 1.0f, false, draws_depth},
    {"resat", F, 0.0f, 1.0f, false, resaturates},
    {"bleed", F, 0.0f, 1.0f, false, not_hose},
    {"spread", F, 0.35f, 0.872f, false, sprays},
    {"min-flow", F, 0.0f, 1.0f, false, sprays},
    {"contact-angle", F, 0.0f, 3.142f, false, raked},
    {"bristle-scale", F, 0.0f, 25.0f, false, raked},
    {"turn", F, 0.0f, 2.0f, false, raked},
    {"njitter", RowType::kInt16, 2, 30, false, multi_stroke},
    {"pressure-radius", RowType::kUInt8, 0, 1, false, raked},
    {"behavior-flags", RowType::kBool, 0, 1, true, raked, kFullEdgeBit},
    {"jitter", F, 0.0f, 4.0f, false, jitters},
    {"clone-jitter-amount", RowType::kInt16, 0, 50, false, clones},
    {"clone-jitter-time-threshold", RowType::kInt16, 0, 15, false, clones},
    {"smoothness", F, 0.0f, 2.0f, false, liquid_ink},
    {"volume", F, 0.0f, 5.0f, false, liquid_ink},
    {"min-volume", F, 0.0f, 1.0f, false, liquid_ink},
    {"random-volume", F, 0.0f, 1.0f, false, liquid_ink},
    {"random-size", F, 0.0f, 1.0f, false, liquid_ink},
    {"bristle-fraction", F, 0.0f, 1.0f, false, liquid_ink},
    {"bristle-random-volume", F, 0.0f, 1.0f, false, liquid_ink},
    {"bristle-random-size", F, 0.0f, 1.0f, false, liquid_ink},
    {"wetness", F, 0.0f, 1000.0f, false, wet},
    {"pickup", F, 0.0f, 1.0f, false, wet},
    {"dry-rate", F, 0.1f, 1.0f, false, wet},
    {"evaporation-threshold", F, 0.1f, 1.0f, false, wet},
    {"diffusion-amount", F, 0.0f, 1.0f, false, wet},
    {"capillary-factor", F, 0.0f, 0.1f, false, wet},
    {"grain-soak-in", F, 0.0f, 1.0f, false, wet},
    {"diffuse-direction", F, 0.0f, kTurn, false, wet},
    {"diffuse-direction-amount", F, 0.0f, 1.0f, false, wet},
    {"h-jitter", F, 0.0f, 0.5f, false, colour_jitter},
    {"s-jitter", F, 0.0f, 0.5f, false, colour_jitter},
    {"v-jitter", F, 0.0f, 0.5f, false, colour_jitter},
    {"color-variability-type", RowType::kInt16, 0, 3, true, not_hose},
    {"oil-load", F, 0.0f, 1.0f, false, oily},
    {"oil-viscosity", F, 0.0f, 1.0f, false, oily},
    {"oil-blend", F, 0.0f, 1.0f, false, oily},
    {"oil-bristling", F, 0.0f, 1.0f, false, oily},
    {"oil-clumpiness", F, 0.0f, 1.0f, false, oily},
    {"oil-trailoff", F, 0.0f, 1.0f, false, oily},
    {"oil-wetness", F, 0.0f, 1.0f, false, oily},
    {"behavior-flags", RowType::kBool, 0, 1, true, deformable, kDeformableBrushBit},
    {"dm-fanness", F, 0.0f, 0.5f, false, deformable},
    {"dm-roundness", F, 0.0f, 1.0f, false, deformable},
    {"dm-profile", F, 0.0f, 1.0f, false, deformable},
    {"dm-length", F, 1.0f, 5.0f, false, deformable},
    {"dm-rigidity", F, 0.0f, 5.0f, false, deformable},
    {"dm-friction", F, 0.0f, 0.1f, false, deformable},
    {"dm-height_min", F, 0.0f, 1.0f, false, deformable},
}};

// A new value of the row's type; null without memory.
EnumeratorValue* make_value(RowType type, double v) {
  // Converting to an integer type drops the fraction. The result is a new object that nothing here
  // keeps.
  switch (type) {
    case RowType::kUInt8: return new (std::nothrow) EnumeratorCValue<unsigned char>(static_cast<unsigned char>(v));
    case RowType::kInt16: return new (std::nothrow) EnumeratorCValue<short int>(static_cast<short int>(v));
    case RowType::kBool: return new (std::nothrow) EnumeratorCValue<bool>(v != 0.0);
    case RowType::kInt32: return new (std::nothrow) EnumeratorCValue<long int>(static_cast<long int>(v));
    case RowType::kFloat: return new (std::nothrow) EnumeratorCValue<float>(static_cast<float>(v));
  }
  return nullptr;
}

template <typename T>
bool unpack(const EnumeratorValue* value, double* out) {
  // The match is exact: a float value offered to an int16 row fails, as does null, and out is then
  // left untouched.
  const auto* typed = dynamic_cast<const EnumeratorCValue<T>*>(value);
  if (typed == nullptr) return false;
  *out = static_cast<double>(typed->value);
  return true;
}

// The value as a number when it is of the row's type.
bool typed_number(RowType type, const EnumeratorValue* value, double* out) {
  switch (type) {
    case RowType::kUInt8: return unpack<unsigned char>(value, out);
    case RowType::kInt16: return unpack<short int>(value, out);
    case RowType::kBool: return unpack<bool>(value, out);
    case RowType::kInt32: return unpack<long int>(value, out);
    case RowType::kFloat: return unpack<float>(value, out);
  }
  return false;
}

// A bit row reads as 1 or 0. With the mask at 6, the invert row (bit 4) gives 1 and the subtract
// row (bit 8) gives 0.
double read_row(const BrushVariantRecord& record, const ParameterRow& row) {
  const double stored = field_number(record, record_field(row.field));
  if (row.bit == 0) return stored;
  return (static_cast<uint32_t>(stored) & row.bit) != 0 ? 1.0 : 0.0;
}

void write_row(BrushVariantRecord& record, const ParameterRow& row, double v) {
  const BrushParameter& field = record_field(row.field);
  if (row.bit == 0) {
    set_field_number(record, field, v);
    return;
  }
  // The whole word is read, changed and stored, so the other switches in it survive. From 6,
  // turning invert off gives 2, and turning subtract on gives 14.
  uint32_t word = static_cast<uint32_t>(field_number(record, field));
  word = v != 0.0 ? (word | row.bit) : (word & ~row.bit);
  set_field_number(record, field, word);
}

}  // namespace

// Keeps just a pointer, so the record must outlive its use through the table. Returning the table
// lets a call follow directly, and attaching again switches records.
BrushParameterTable& BrushParameterTable::Attach(BrushVariantRecord& record) {
  record_ = &record;
  return *this;
}

// The one path for reading and writing. Each null argument skips its part, so a caller asks for
// just what it needs.
void BrushParameterTable::Access(int32_t row, uint8_t* applicable, uint8_t* discrete, EnumeratorValue** minimum,
                                 EnumeratorValue** maximum, EnumeratorValue** value,
                                 const EnumeratorValue* new_value) {
  // Without a record or with a row out of range, the outputs are left as they were, so callers
  // should set them beforehand.
  if (record_ == nullptr || row < 0 || row >= kRowCount) return;
  const ParameterRow& r = kRows[static_cast<size_t>(row)];
  double written = 0.0;
  // The write comes first, so the value returned below already shows it. A value of the wrong type
  // is ignored while the outputs are still filled. A row is written even when its rule says it
  // does not apply.
  if (new_value != nullptr && typed_number(r.type, new_value, &written)) write_row(*record_, r, written);
  if (applicable != nullptr) *applicable = r.applicable(*record_) ? 1 : 0;
  if (discrete != nullptr) *discrete = r.discrete ? 1 : 0;
  // Each limit or value asked for is a separate new object that the caller takes over; it is null
  // when memory runs out.
  if (minimum != nullptr) *minimum = make_value(r.type, r.minimum);
  if (maximum != nullptr) *maximum = make_value(r.type, r.maximum);
  if (value != nullptr) *value = make_value(r.type, read_row(*record_, r));
}

void BrushParameterTable::GetValue(int32_t row, EnumeratorValue** value) {
  Access(row, nullptr, nullptr, nullptr, nullptr, value, nullptr);
}

// Reports nothing back: a wrong type or row leaves the record unchanged without a sign.
void BrushParameterTable::SetValue(int32_t row, const EnumeratorValue& value) {
  Access(row, nullptr, nullptr, nullptr, nullptr, nullptr, &value);
}

void BrushParameterTable::GetRange(int32_t row, EnumeratorValue** minimum, EnumeratorValue** maximum) {
  Access(row, nullptr, nullptr, minimum, maximum, nullptr, nullptr);
}

uint8_t BrushParameterTable::IsDiscrete(int32_t row) {
  // Starting from 0 makes an unknown row or a missing record answer no.
  uint8_t discrete = 0;
  Access(row, nullptr, &discrete, nullptr, nullptr, nullptr, nullptr);
  return discrete;
}

// The rule runs on the record as it stands now, so the answer can change after another row is set:
// storing 2 in color-variability-type turns h-jitter from 1 to 0.
uint8_t BrushParameterTable::IsApplicable(int32_t row) {
  uint8_t applicable = 0;
  Access(row, &applicable, nullptr, nullptr, nullptr, nullptr, nullptr);
  return applicable;
}

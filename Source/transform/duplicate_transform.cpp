/*
 * Keeps one transform for the run, converts between its matrix and separate scales, angle and
 * slant, and carries the "set_duplicate_transform" command through the scripts. Parsing only
 * writes a record; playing reads it back, sets the offsets and matrices of the shared transform
 * and records the values again. The record holds degrees and pixels, while the transform holds
 * 16.16 numbers, so every play converts. The writer, the reader and the described offsets rely on
 * the same field order and must change together.
 */
#include "transform/duplicate_transform.h"

#include <cmath>
#include <cstdio>

#include "app/values/fixed_math.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_fixed.h"
#include "transform/transform_mapping.h"

namespace {

constexpr int32_t kOne = 0x10000;
// Half of kFixedPi: a quarter turn in 16.16 radians.
constexpr int32_t kHalfPi = 102944;
// Goes into the header as written. The values take 56 bytes of it: four reals of 12 and two longs
// of 4.
constexpr int32_t kRecordLength = 64;
constexpr int16_t kHOffsetLabel = 172, kVOffsetLabel = 173, kHScaleLabel = 372, kVScaleLabel = 373;
constexpr int16_t kSlantLabel = 371, kAngleLabel = 264;

// The six values as the record holds them, in record order.
struct DuplicateRecord {
  // Offsets are in pixels, slant and angle in degrees; only the scales are already 16.16.
  double h_offset = 0, v_offset = 0;
  int32_t h_scale = kOne, v_scale = kOne;
  double slant = 0, angle = 0;
};

// A null session sends the record to whatever is recording. The 8 passed for a real is its size in
// memory; the conversion makes it 12 bytes in the record.
void put(ScriptSession* session, const DuplicateRecord& r) {
  const ScriptRecordHeader h{kSetDuplicateTransformOpcode, 0, kRecordLength};
  const auto write = [session](const void* data, int32_t count, int16_t conversion) {
    put_or_record(session, data, count, conversion);
  };
  write(&h, sizeof h, kScriptHeader);
  write(&r.h_offset, 8, kScriptExtended);
  write(&r.v_offset, 8, kScriptExtended);
  write(&r.h_scale, 4, kScriptLongs);
  write(&r.v_scale, 4, kScriptLongs);
  write(&r.slant, 8, kScriptExtended);
  write(&r.angle, 8, kScriptExtended);
}

// Must follow the order in put. Reading stops at the first value not delivered, which leaves r
// partly filled, so callers give up on false before using it.
bool read(ScriptSession* session, DuplicateRecord& r) {
  return session_get_bytes(session, &r.h_offset, 8, kScriptExtended) == kSessionDelivered &&
         session_get_bytes(session, &r.v_offset, 8, kScriptExtended) == kSessionDelivered &&
         session_get_bytes(session, &r.h_scale, 4, kScriptLongs) == kSessionDelivered &&
         session_get_bytes(session, &r.v_scale, 4, kScriptLongs) == kSessionDelivered &&
         session_get_bytes(session, &r.slant, 8, kScriptExtended) == kSessionDelivered &&
         session_get_bytes(session, &r.angle, 8, kScriptExtended) == kSessionDelivered;
}

int32_t pixels_to_fixed(double v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

}  // namespace

// Built on the first call; later calls return the same object, so what a play sets stays until the
// next change.
LayerTransformValues& duplicate_transform() {
  static LayerTransformValues t = [] {
    LayerTransformValues v;
    set_identity_transform(v, 0, 0);
    set_transform_value(v, kDestX, 100 * kOne);
    set_transform_value(v, kDestY, 100 * kOne);
    return v;
  }();
  return t;
}

// Reads the matrix by columns. The first column (xx, yx) gives the horizontal scale as its length
// and the angle as its negated direction. The vertical scale is the part of the second column
// perpendicular to the first, and the slant is how far the second column's direction departs from
// a right angle to the first. With xx = 1, yx = 0, xy = 0.5 and yy = 1, both scales are 1, the
// angle is 0 and the slant is about -26.6 degrees.
void decompose_transform(const LayerTransformValues& t, TransformDecomposition& out) {
  const int32_t xx = transform_value(t, kForwardXX), xy = transform_value(t, kForwardXY);
  const int32_t yx = transform_value(t, kForwardYX), yy = transform_value(t, kForwardYY);
  const int32_t b = tbx_fixed_atan2(xx, yx);
  out.angle = -b;
  const int32_t h = fixed_hypot(xx, yx);
  out.h_scale = h;
  // Sine and cosine of b as 2.30 fractions. A zero first column has no length to divide by, so 0
  // and 1 stand in and the vertical scale becomes plain yy.
  const int32_t s = h ? tbx_fraction_div(yx, h) : 0, c = h ? tbx_fraction_div(xx, h) : kFractOne;
  out.v_scale = tbx_fraction_mul(xy, -s) + tbx_fraction_mul(yy, c);
  out.slant = tbx_fixed_atan2(xy, yy) - b - kHalfPi;
}

// The inverse of decompose_transform, with the same sign for the angle. Scales 2 and 1, angle 90
// degrees and no slant give b = -90 degrees and e = 0, so xx = 0, yx = -2, xy = 1 and yy = 0.
// Source and destination are not set here.
void compose_transform(const TransformDecomposition& parts, LayerTransformValues& t) {
  const int32_t b = -parts.angle;
  const int32_t sin_b = tbx_fixed_sin(b), cos_b = tbx_fixed_cos(b);
  const int32_t xx = tbx_fraction_mul(parts.h_scale, cos_b), yx = tbx_fraction_mul(parts.h_scale, sin_b);
  const int32_t e = parts.slant + b + kHalfPi;
  const int32_t cos_slant = tbx_fixed_cos(parts.slant);
  // Dividing by the cosine of the slant lengthens the second column so that its perpendicular part
  // stays v_scale; without it a slanted matrix would decompose to a smaller vertical scale.
  const int32_t xy = tbx_fraction_div(tbx_fraction_mul(parts.v_scale, tbx_fixed_cos(e)), cos_slant);
  const int32_t yy = tbx_fraction_div(tbx_fraction_mul(parts.v_scale, tbx_fixed_sin(e)), cos_slant);
  set_transform_value(t, kForwardXX, xx);
  set_transform_value(t, kForwardXY, xy);
  set_transform_value(t, kForwardYX, yx);
  set_transform_value(t, kForwardYY, yy);
  // Comes after all four forward values are set, since the backward matrix is worked out from
  // them.
  invert_transform(t);
}

void get_duplicate_transform_parameters(const LayerTransformValues& t, TransformDecomposition& out) {
  decompose_transform(t, out);
}

void set_duplicate_transform_parameters(const TransformDecomposition& parts, LayerTransformValues& t) {
  compose_transform(parts, t);
}

void transform_point(const LayerTransformValues& t, int32_t point[2]) { map_point_forward(t, point[0], point[1]); }

// Takes the angle as a 16.16 fraction of a half turn, then multiplies by pi: 90 degrees gives
// 32768, then 102944.
int32_t degrees_to_fixed_radians(double degrees) {
  return tbx_fixed_mul(static_cast<int32_t>(std::trunc(degrees / 180.0 * 65536.0 + 0.5)), kFixedPi);
}

// Only records; the shared transform is not changed here.
void record_set_duplicate_transform(double h_offset, double v_offset, int32_t h_scale, int32_t v_scale, double slant,
                                    double angle) {
  put(nullptr, DuplicateRecord{h_offset, v_offset, h_scale, v_scale, slant, angle});
}

bool set_duplicate_transform_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  DuplicateRecord r;
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("set_duplicate_transform", set_duplicate_transform_handler) == 0 &&
             register_script_opcode(kSetDuplicateTransformOpcode, set_duplicate_transform_handler, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      double h_scale = 1, v_scale = 1;
      if (!script_parse_double_arg(cursor, "h_offset", &r.h_offset, 1.0, 0.0) ||
          !script_parse_double_arg(cursor, "v_offset", &r.v_offset, 1.0, 0.0) ||
          !script_parse_double_arg(cursor, "h_scale", &h_scale, 0.01, 10.0) ||
          !script_parse_double_arg(cursor, "v_scale", &v_scale, 0.01, 10.0) ||
          !script_parse_double_arg(cursor, "slant", &r.slant, -90.0, 90.0) ||
          !script_parse_double_arg(cursor, "angle", &r.angle, -360.0, 360.0) || !script_expect_end_of_line(cursor))
        return false;
      // Rounded to the nearest 16.16 value. The limits 0.01 and 10 become 655 and 655360, the same
      // bounds that the describe case reports.
      r.h_scale = static_cast<int32_t>(std::floor(h_scale * 65536.0 + 0.5));
      r.v_scale = static_cast<int32_t>(std::floor(v_scale * 65536.0 + 0.5));
      put(session, r);
      return true;
    }
    case kScriptPrint: {
      if (!header || !read(session, r)) return false;
      char line[200];
      std::snprintf(line, sizeof line,
                    "set_duplicate_transform h_offset %4.2f v_offset %4.2f h_scale %8.3f v_scale %8.3f slant %4.2f angle %4.2f\n",
                    r.h_offset, r.v_offset, r.h_scale / 65536.0, r.v_scale / 65536.0, r.slant, r.angle);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      if (!header || !read(session, r)) return false;
      LayerTransformValues& t = duplicate_transform();
      set_transform_value(t, kDestX, pixels_to_fixed(r.h_offset));
      set_transform_value(t, kDestY, pixels_to_fixed(r.v_offset));
      // The parts take angle before slant, the reverse of the record's order.
      TransformDecomposition parts{r.h_scale, r.v_scale, degrees_to_fixed_radians(r.angle),
                                   degrees_to_fixed_radians(r.slant)};
      compose_transform(parts, t);
      put(nullptr, r);
      return true;
    }
    case kScriptDescribe: {
      // The position is that of the first value; the offsets below add up the sizes of the values
      // before each one.
      const int32_t at = session_tell(session);
      // Reals take 12 bytes in the record.
      describe_script_double_param(kHOffsetLabel, at, 1.0, 0.0);
      describe_script_double_param(kVOffsetLabel, at + 12, 1.0, 0.0);
      describe_script_long_param(kHScaleLabel, at + 24, 655, 655360);
      describe_script_long_param(kVScaleLabel, at + 28, 655, 655360);
      describe_script_double_param(kSlantLabel, at + 32, 1.0, 0.0);
      describe_script_double_param(kAngleLabel, at + 44, 1.0, 0.0);
      return true;
    }
    default:
      return true;
  }
}

/*
 * Keeps one angle, the current brush's diffuse_direction, in step between a dial on a palette, the
 * script sessions and the text that shows it. A press on the dial turns pointer positions into
 * angles, stores each new one with a redraw, and records the last when the tracking ends. Scripts
 * take the same value as a header and a float: parsing only writes such a record, and playing one
 * is what changes the brush. Drawing repaints the dial's picture from the stored angle but keeps
 * each pixel's top byte, because the click test reads it.
 */
#include "brushes/controls/wind_direction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "brush_variant_record.h"
#include "brushes/controls/brush_control_values.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "app/dialogs/dialog_items.h"
#include "commands/control_binding.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/masked_picture_object.h"
#include "palettes/small_pixmap.h"
#include "paint/brush_host.h"
#include "scripts/recording.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "shapes/scan_converter.h"

namespace {

constexpr int16_t kWindDirectionLabel = 320;

// A null session means every session here, so a caller that means one particular session has to
// check its pointer first. The header goes before the angle, each under its own kind of data.
void put_record(ScriptSession* session, float angle) {
  const ScriptRecordHeader h{kWindDirectionOpcode, 0, kWindDirectionRecordBytes};
  if (session) {
    session_put_bytes(session, &h, sizeof h, kScriptHeader);
    session_put_bytes(session, &angle, sizeof angle, kScriptFloats);
  } else {
    record_to_all_sessions(&h, sizeof h, kScriptHeader);
    record_to_all_sessions(&angle, sizeof angle, kScriptFloats);
  }
}

bool read_angle(ScriptSession* session, float* angle) {
  return session_get_bytes(session, angle, sizeof *angle, kScriptFloats) == kSessionDelivered;
}

// Compared with the top byte of a picture pixel, which marks the places that do not belong to the
// dial.
constexpr uint32_t kOutsideDial = 0xFF;
constexpr uint32_t kDialGrey = 0x808080;
constexpr double kTwoPi = 6.283185307179586;
// A press this close to the centre (16.16) leaves the direction alone.
constexpr double kDeadRadius = 0x2FFFF;

// Rounds to a whole number of 1/65536 units but stays a double, so differences and distances
// cannot overflow 32 bits.
double fixed(double v) { return std::round(v * 65536.0); }

void set_direction(float angle) {
  current_brush_variant.diffuse_direction = angle;
  redraw_bound_controls(kWindDirectionControl, true);
  update_wind_direction_text(true);
}

// Black over the picture where the polygon (pixels) covers it, by its coverage; the mask bytes stay.
void fill_black(uint32_t* pixels, int32_t width, int32_t height, const std::vector<std::pair<double, double>>& polygon) {
  ScanConverter converter(width, height, false);
  for (size_t i = 0; i < polygon.size(); ++i) {
    const auto& a = polygon[i];
    // The modulo joins the last point back to the first, which closes the outline.
    const auto& b = polygon[(i + 1) % polygon.size()];
    converter.add_edge(a.first, a.second, b.first, b.second);
  }
  converter.run([&](int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
    if (row < 0 || row >= height) return;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t column = x + i;
      if (column < 0 || column >= width) continue;
      uint32_t& p = pixels[row * width + column];
      // Full coverage, 0x10000, keeps nothing and gives black; half coverage, 0x8000, turns a grey
      // of 0x80 into 0x40. The clamp stops a value outside that range from wrapping the unsigned
      // factor.
      const uint32_t keep = static_cast<uint32_t>(0x10000 - std::clamp(coverage[i], 0, 0x10000));
      const uint32_t r = ((p >> 16 & 0xFF) * keep) >> 16, g = ((p >> 8 & 0xFF) * keep) >> 16, b = ((p & 0xFF) * keep) >> 16;
      p = (p & 0xFF000000u) | r << 16 | g << 8 | b;
    }
  });
}

}  // namespace

int32_t wind_direction_degrees(float angle) {
  // Degrees as 16.16 first, then rounded to whole ones: an angle just short of a full turn
  // shows 359, never 360.
  const float degrees = angle * 57.295776f;
  const auto fixed = static_cast<int32_t>(degrees * 65536.0f + 0.5f);
  // An angle of 1.0 is 57.2958 degrees and shows 57. At 6.28 the 359.817 degrees round to 360,
  // which the cap below brings back to 359; a negative result shows 0.
  const int32_t whole = (fixed + 0x8000) >> 16;
  return whole >= 359 ? 359 : whole < 0 ? 0 : whole;
}

void write_wind_direction_record(ScriptSession* session) {
  // Without this test a null session would send the record to all sessions through put_record.
  if (session) put_record(session, current_brush_variant.diffuse_direction);
}

void record_wind_direction() {
  if (any_session_recording()) put_record(nullptr, current_brush_variant.diffuse_direction);
}

bool wind_direction_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("wind_direction", wind_direction_handler) == 0 &&
             register_script_opcode(kWindDirectionOpcode, wind_direction_handler, 0) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      double angle = 0.0;
      if (!script_parse_double_arg(cursor, nullptr, &angle, 0.0, kWindDirectionLargest) ||
          !script_expect_end_of_line(cursor))
        return false;
      // The session named by the cursor comes before the one passed in. The brush itself stays as
      // it is until the record is played.
      put_record(cursor->session ? cursor->session : session, static_cast<float>(angle));
      return true;
    }
    case kScriptPrint: {
      float angle = 0.0f;
      if (!read_angle(session, &angle)) return false;
      char line[64];
      std::snprintf(line, sizeof line, "wind_direction %f\n", static_cast<double>(angle));
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      float angle = 0.0f;
      if (!read_angle(session, &angle)) return false;
      // Playback stores the angle and refreshes the display but records nothing itself.
      current_brush_variant.diffuse_direction = angle;
      redraw_bound_controls(kWindDirectionControl, true);
      update_wind_direction_text(true);
      return true;
    }
    case kScriptDescribe: {
      describe_script_float_param(kWindDirectionLabel, session_tell(session), 0.0f, kWindDirectionLargest);
      float angle = 0.0f;
      return read_angle(session, &angle);
    }
    default:
      return true;
  }
}

bool wind_direction_at(int32_t width, int32_t height, int32_t column, int32_t row, float* angle) {
  // In a 40 by 40 picture the point (20, 10) gives dx 0 and dy -10, hence a quarter turn, pi/2.
  const double dx = fixed(column) - fixed(width / 2.0), dy = fixed(row) - fixed(height / 2.0);
  // The limit is one unit below 3.0, so a point exactly 3 pixels away (0x30000) already gives a
  // direction.
  if (std::round(std::hypot(dx, dy)) <= kDeadRadius) return false;
  // Counter-clockwise from the right, with y upwards on the screen.
  double a = std::atan2(-dy, dx);
  // atan2 answers from -pi to pi. Straight down comes out as -pi/2 and becomes 3 pi/2, which keeps
  // the angle in the range the script command accepts.
  if (a < 0) a += kTwoPi;
  if (angle) *angle = static_cast<float>(a);
  return true;
}

bool track_wind_direction_click(masked_24_bit_object* object, const TbxEventRecord* event) {
  if (!object || !event) return false;
  const ShortRect& r = object->bounds;
  if (event->where.v < r.top || event->where.v >= r.bottom || event->where.h < r.left || event->where.h >= r.right)
    return false;
  if (!object->PictureReady()) return false;
  const int32_t width = small_pixmap_columns(object->picture), height = small_pixmap_rows(object->picture);
  const int32_t row = event->where.v - r.top, column = event->where.h - r.left;
  // The bounds may be larger than the picture, and the pixel read below must stay inside it.
  if (row >= height || column >= width) return false;
  if ((small_pixmap_pixels(object->picture)[row * width + column] >> 24) == kOutsideDial) return false;
  TbxCGrafPort* port = object->palette && object->palette->window ? &object->palette->window->port : nullptr;
  for (;;) {
    ShortPoint at{};
    int16_t result = 0;
    wait_for_mouse_change(port, &at, &result);
    // Any result other than a move ends the drag. While it lasts the pointer may leave the dial,
    // since only its direction from the centre counts.
    if (result != kMouseMoved) break;
    float a = 0.0f;
    if (wind_direction_at(width, height, at.h - r.left, at.v - r.top, &a) && a != current_brush_variant.diffuse_direction)
      set_direction(a);
  }
  // One press leaves one record however often the angle changed on the way.
  record_wind_direction();
  return true;
}

bool draw_wind_direction_control(masked_24_bit_object* object) {
  if (!object || !object->PictureReady()) return false;
  const int32_t width = small_pixmap_columns(object->picture), height = small_pixmap_rows(object->picture);
  uint32_t* pixels = small_pixmap_pixels(object->picture);
  if (width <= 0 || height <= 0 || !pixels) return false;
  for (int32_t i = 0; i < width * height; ++i) pixels[i] = (pixels[i] & 0xFF000000u) | kDialGrey;
  // Sine and cosine as 16.16 values, the vectors in pixels: u from the centre to the rim along
  // the wind, w across it, two pixels long.
  const float angle = current_brush_variant.diffuse_direction;
  const double s = std::round(std::sin(angle) * 65536.0) / 65536.0, co = std::round(std::cos(angle) * 65536.0) / 65536.0;
  const double cx = width / 2.0, cy = height / 2.0;
  // The vertical part is negated because rows grow downwards while the angle turns
  // counter-clockwise.
  const double ux = co * (width - 1) / 2.0, uy = -s * (height - 1) / 2.0;
  const double wx = 2.0 * s, wy = 2.0 * co;
  auto at = [&](double along, double across) {
    return std::pair<double, double>{cx + along * ux + across * wx, cy + along * uy + across * wy};
  };
  // With angle 0 in a 41 by 41 picture u is (20, 0) and w is (0, 2). The shaft then reaches 15
  // pixels to either side of the centre and is 2 thick; the head starts at 15, 6 pixels wide, and
  // ends in a point at 20.
  fill_black(pixels, width, height,
             {at(-0.75, -0.5), at(0.75, -0.5), at(0.75, -1.5), at(1.0, 0.0), at(0.75, 1.5), at(0.75, 0.5), at(-0.75, 0.5)});
  // The centre mark: the box three pixels round the centre.
  fill_black(pixels, width, height, {{cx - 3, cy - 3}, {cx + 3, cy - 3}, {cx + 3, cy + 3}, {cx - 3, cy + 3}});
  return true;
}

void register_wind_direction_procedures() {
  register_picture_procedures(kWindDirectionControl, track_wind_direction_click, draw_wind_direction_control, nullptr);
}

/*
 * Bends a layer or canvas by inverse mapping: for each destination pixel quick_warp_map finds the
 * source fraction, quick_warp_position turns it into a 16.16 position, and the target is sampled
 * there. The result collects in a temporary picture and is copied back in a second pass, because
 * sampling still needs the unwarped target. The settings are one shared object, filled by the
 * dialog or a played record before the run and read by the mapping and the recorder. An undo
 * checkpoint is opened before the target changes, and an abort in either pass undoes it.
 */
#include "effects/quick_warp/quick_warp.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/files/preferences.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/focus/focus_target.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

constexpr int16_t kMessageList = 1;
constexpr int16_t kWarpingTitle = 546, kCopyingBackTitle = 547;
constexpr uint32_t kPlaneFill = 0xFF000000u;
constexpr uint32_t kColourBytes = 0x00FFFFFFu;
enum : int16_t { kPowerLabel = 205, kAngleFactorLabel = 206, kTypeLabel = 207 };
constexpr int16_t kWarpTypes = 5;
// The text form keeps its reals within these; a stored record keeps any value.
constexpr double kLeastTextValue = 0.0039, kGreatestTextValue = 20.0;

// 16.16 fixed point, rounded to nearest for values from zero up: 2.0 gives 131072 and 0.0039 gives
// 256.
int32_t to_fixed(double v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

// Shared by the parser, which passes its session, and record_quick_warp, which passes null, so
// both produce the field order that print, play and describe read.
void put_values(ScriptSession* session, int16_t type, int32_t power, int32_t angle_factor) {
  const ScriptRecordHeader h{kQuickWarpOpcode, 0, kQuickWarpRecordLength};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_or_record(session, &type, sizeof type, kScriptWords);
  put_or_record(session, &power, sizeof power, kScriptLongs);
  put_or_record(session, &angle_factor, sizeof angle_factor, kScriptLongs);
}

bool get_fixed(ScriptSession* session, int32_t* out) {
  return session_get_bytes(session, out, sizeof *out, kScriptLongs) == kSessionDelivered;
}

// Each pass ends by its own title's progress; false once the user asked to stop.
bool pass_progress(int16_t row, const ShortRect& area) {
  // At least 1, since the callers ask only from inside their row loops. With 100 rows, row 50
  // reports 32767 and the last row 64879.
  const int32_t rows = area.bottom - area.top;
  const auto value = static_cast<uint16_t>(static_cast<int64_t>(row - area.top) * 0xFFFF / rows);
  return !set_progress(value, true);
}

void begin_pass(int16_t title_item) {
  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessageList, title_item);
  begin_progress(title);
}

// What an abort leaves: the target as it was, with the step and its records gone.
void abandon_run() {
  // Both callers stop between begin_pass and end_progress, so the pass's progress is still open
  // here.
  end_progress();
  // The request has been honoured; left set, it would still be standing after this run.
  user_abort_requested = 0;
  undo_last_operation(true);
}

// Everything that can fail for lack of memory here is obtained before the checkpoint, so those
// early returns leave no undo step behind.
void warp_target(canvas* owner, picture* target) {
  QuickWarpSettings& s = quick_warp_settings();
  const ShortRect area = quick_warp_work_area(target);
  const int16_t w = static_cast<int16_t>(area.right - area.left), h = static_cast<int16_t>(area.bottom - area.top);
  // As large as the target, so the same row and column address a pixel in both pictures.
  picture_database temporary;
  IPictureDatabase* made = IRIP::CreatePictureDatabase(target->width, target->height, kPlaneFill, tdt_pixel32, 0.0, 0.0);
  if (!made || !temporary.adopt(made, nullptr)) return;
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(target->width));
  } catch (const std::bad_alloc&) {
    return;
  }
  IPictureDatabase* pixels = target->plane_database(plane_colour);
  IPictureDatabase* work = temporary.database();
  if (!pixels || !work) return;

  // A stop requested before this run must not end it at the first row.
  clear_user_abort();
  const TileLossWatch watch;
  if (target->is_canvas)
    checkpoint_canvas_pixels(owner, area, kQuickWarpOpcode);
  else
    checkpoint_current_layer(owner, &area, kQuickWarpOpcode);
  begin_pass(kWarpingTitle);
  // The dialog and the script set power alone, so the reciprocal used by the lens may be out of
  // date until now.
  refresh_quick_warp_inverse(s);

  // The canvas's top byte is its selection mask and stays; so does a layer's transparency
  // while the preference keeps it.
  const bool keep_top = target->is_canvas || preserve_transparency_on();
  // Fractions are taken at the pixels' left and top edges: with w = 4 the columns are 0, 0.25, 0.5
  // and 0.75, never 1.
  const double column_step = 1.0 / w, row_step = 1.0 / h;
  double fy = 0.0;
  for (int16_t y = area.top; y < area.bottom; ++y, fy += row_step) {
    pixels->pb_get(y, area.left, w, row.data());
    double fx = 0.0;
    for (int16_t i = 0; i < w; ++i, fx += column_step) {
      double sx = 0.0, sy = 0.0;
      quick_warp_map(fx, fy, &sx, &sy);
      const int32_t ph = quick_warp_position(area.left, w, sx), pv = quick_warp_position(area.top, h, sy);
      // row[i] still holds the target's own pixel, so its top byte can be kept: 0x80112233 with a
      // sample of 0xFF445566 becomes 0x80445566.
      if (keep_top)
        row[i] = (row[i] & ~kColourBytes) | (sample_database_bilinear(target, ph, pv) & kColourBytes);
      else
        row[i] = sample_picture_bilinear(target, ph, pv);
    }
    // Goes to the temporary picture, because later rows may sample any part of the target,
    // including rows already done.
    work->pb_put(y, area.left, w, row.data());
    if (!pass_progress(y, area)) return abandon_run();
  }
  end_progress();
  begin_pass(kCopyingBackTitle);
  // The target's pixels change only in this pass. An abort halfway leaves some rows warped, which
  // the undo in abandon_run puts back.
  for (int16_t y = area.top; y < area.bottom; ++y) {
    work->pb_get(y, area.left, w, row.data());
    pixels->pb_put(y, area.left, w, row.data());
    if (!pass_progress(y, area)) return abandon_run();
  }
  end_progress();
  // Rows the tile engine could not hold would leave the warp in bands: taken back whole.
  if (watch.take_back_if_lost()) return;
  end_undo_checkpoint();
  set_document_changed(owner->document_changed, true);
  // A layer is redrawn by its bounds in canvas coordinates, not by area, which is in the layer's
  // own pixels.
  if (target->is_canvas)
    update_canvas_area(owner, ShortRect{0, 0, owner->height, owner->width});
  else
    update_canvas_area(owner, target->bounds);
  // Reached only by a run that finished and kept its pixels, so aborted ones are not recorded.
  record_quick_warp();
}

}  // namespace

QuickWarpSettings& quick_warp_settings() {
  static QuickWarpSettings settings;
  return settings;
}

void refresh_quick_warp_inverse(QuickWarpSettings& s) { s.inverse_power = s.power == 0.0 ? 0.0 : 1.0 / s.power; }

// Works in coordinates from -1 to 1 with the centre at 0, so fx = 0.75 becomes u = 0.5, and
// converts back at the end. The result may lie outside 0 to 1. It reads the shared settings, so
// they must not change during a rendering.
void quick_warp_map(double fx, double fy, double* sx, double* sy) {
  const QuickWarpSettings& s = quick_warp_settings();
  const double k = s.angle_factor;
  double u = fx + (fx - 1.0), v = fy + (fy - 1.0);
  switch (s.type) {
    case kWarpLens: {
      const double p = s.power;
      double d;
      if (p == 2.0) {
        d = std::sqrt(u * u + v * v);
      } else {
        // pow of a negative base with a fractional exponent is not a number, hence the absolute
        // values.
        const double au = u < 0.0 ? -u : u, av = v < 0.0 ? -v : v;
        d = std::pow(std::pow(au, p) + std::pow(av, p), s.inverse_power);
      }
      // At the exact centre there is no direction to normalise, and u and v stay 0.
      if (d != 0.0) {
        u /= d;
        v /= d;
      }
      // asin is defined only up to 1, while a corner has d of about 1.414 at power 2. With k = 2,
      // d = 0.5 is 30 degrees, doubled to 60, so the sample comes from radius 0.866.
      const double c = d < -1.0 ? -1.0 : (d > 1.0 ? 1.0 : d);
      const double length = std::sin(k * std::asin(c));
      u *= length;
      v *= length;
      break;
    }
    case kWarpBulge:
    case kWarpPinch:
    case kWarpSwirl: {
      const double m = u * u + v * v;
      // Points on or beyond the unit circle stay put. The weight g reaches 0 there, so no seam
      // shows at the edge.
      if (m >= 1.0) break;
      // 1 at the centre, falling to 0 with zero slope at the unit circle.
      const double g = 1.0 - 3.0 * m + 2.0 * std::sqrt(m) * m;
      if (s.type == kWarpSwirl) {
        // The full angle k, in radians, applies at the centre and fades outwards: at radius 0.5, g
        // is 0.5 and the turn is half of k.
        const double theta = k * g, cs = std::cos(theta), sn = std::sin(theta);
        // Both results need the old u and v, so neither may be overwritten before the other is
        // computed.
        const double ru = u * cs - v * sn, rv = u * sn + v * cs;
        u = ru;
        v = rv;
      } else {
        // A factor below 1 samples nearer the centre and so enlarges the middle, while one above 1
        // shrinks it. With k = 0.5 and g = 0.5 the bulge uses 0.75 and the pinch 1.25.
        const double scale = s.type == kWarpBulge ? 1.0 - k * g : 1.0 + k * g;
        u *= scale;
        v *= scale;
      }
      break;
    }
    case kWarpRipple: {
      const double r = std::sqrt(u * u + v * v);
      // 3.1416 as the ripple has always used it, not pi in full.
      const double a = (s.power + 0.1) * std::cos(r * (50.0 * k + 3.1416));
      // The horizontal shift is half the vertical one and opposite in sign. Because of the added
      // 0.1, a power of 0 still ripples slightly.
      u -= a / 2.0;
      v += a;
      break;
    }
    default:
      break;
  }
  *sx = 0.5 * (u + 1.0);
  *sy = 0.5 * (v + 1.0);
}

// Gives a 16.16 position: origin 10, extent 200 and f = 0.25 make pixel 60, stored as 3932160. f
// is not clamped, so the position can fall outside the area.
int32_t quick_warp_position(int16_t origin, int32_t extent, double f) {
  return origin * 65536 + static_cast<int32_t>(extent * 65536.0 * f);
}

// The area in the target's own pixels. A layer's bounds are in canvas coordinates, so its origin
// is subtracted: left 120 with origin_h 100 gives 20. A null target gives an empty rectangle.
ShortRect quick_warp_work_area(const picture* target) {
  if (!target) return ShortRect{};
  if (target->is_canvas) return ShortRect{0, 0, target->height, target->width};
  const ShortRect& b = target->bounds;
  return ShortRect{static_cast<int16_t>(b.top - target->origin_v), static_cast<int16_t>(b.left - target->origin_h),
                   static_cast<int16_t>(b.bottom - target->origin_v), static_cast<int16_t>(b.right - target->origin_h)};
}

bool choose_quick_warp_target(bool from_script, FocusTarget* out) {
  if (!choose_focus_target(from_script, out)) return false;
  // The warp never acts on the canvas through a selection.
  return out->on_layer || out->plain;
}

void record_quick_warp() {
  const QuickWarpSettings& s = quick_warp_settings();
  put_values(nullptr, s.type, to_fixed(s.power), to_fixed(s.angle_factor));
}

// A script run expects type, power and angle_factor to be in the shared settings already and only
// picks the target here.
void run_quick_warp(bool from_script) {
  QuickWarpSettings& s = quick_warp_settings();
  if (from_script) {
    FocusTarget t;
    if (!choose_quick_warp_target(true, &t)) return;
    s.target = t.target;
  } else {
    // Cleared so that a target left by an earlier run cannot be warped again. The dialog is not
    // handed this field, hence the check for null below.
    s.target = nullptr;
    if (!quick_warp_dialog(&s.power, &s.angle_factor, &s.type)) return;
  }
  if (!s.target || !current_canvas) return;
  warp_target(current_canvas, s.target);
}

bool quick_warp_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t type = 0;
      int32_t power = 0, angle_factor = 0;
      // All three values must parse before anything is put, so a faulty line leaves no partial
      // record.
      if (!script_parse_short_arg(cursor, "type", &type, 0, kWarpTypes - 1) ||
          !script_parse_fixed_arg(cursor, "power", &power, kLeastTextValue, kGreatestTextValue) ||
          !script_parse_fixed_arg(cursor, "angle_factor", &angle_factor, kLeastTextValue, kGreatestTextValue))
        return false;
      put_values(session, type, power, angle_factor);
      return true;
    }
    case kScriptPrint: {
      int16_t type = 0;
      int32_t power = 0, angle_factor = 0;
      if (session_get_bytes(session, &type, sizeof type, kScriptWords) != kSessionDelivered ||
          !get_fixed(session, &power) || !get_fixed(session, &angle_factor))
        return false;
      char line[128];
      // Five decimals are finer than the 16.16 step of about 0.000015, so two different stored
      // values never print alike.
      std::snprintf(line, sizeof line, "quick_warp type %d power %10.5f angle_factor %10.5f\n", type, power / 65536.0,
                    angle_factor / 65536.0);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      QuickWarpSettings& s = quick_warp_settings();
      int32_t power = 0, angle_factor = 0;
      if (session_get_bytes(session, &s.type, sizeof s.type, kScriptWords) != kSessionDelivered ||
          !get_fixed(session, &power) || !get_fixed(session, &angle_factor))
        return false;
      s.power = power / 65536.0;
      s.angle_factor = angle_factor / 65536.0;
      // The run takes no values as arguments, so the settings have to be complete before this
      // call.
      run_quick_warp(true);
      return true;
    }
    case kScriptDescribe: {
      // The parser's limits: what a text line can carry.
      const int32_t lower = to_fixed(kLeastTextValue), upper = to_fixed(kGreatestTextValue);
      // 256 in 16.16, which is 1/256; the lower limit rounds to the same number.
      const int32_t step = 0x10000 / 256;
      describe_script_choice_param(kTypeLabel, session_tell(session), kWarpTypes);
      int16_t type = 0;
      if (session_get_bytes(session, &type, sizeof type, kScriptWords) != kSessionDelivered) return false;
      // The labels follow the order of the fields in the record, power first.
      for (int16_t label : {kPowerLabel, kAngleFactorLabel}) {
        describe_script_fixed_param(label, session_tell(session), lower, upper, step, 3);
        // The value itself is not needed; reading it moves the session on to the next field.
        int32_t skipped = 0;
        if (!get_fixed(session, &skipped)) return false;
      }
      return true;
    }
    default:
      return true;
  }
}

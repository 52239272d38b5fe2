/*
 * Carries the current gradient's type, order, angle and spirality between the shared gradient
 * state, the gradient record, the palette controls and the script. A user's change comes in
 * through the ring or a setter, is stored first, then makes the ramp stale and the gradient the
 * fill source, and ends as one script step holding the four values together. Playback stores the
 * same values from the recorded bytes and refreshes the controls. The dial state is shared by
 * tracking, knob placement and the angle readout, and its spiral flag tells them whether the drag
 * turns the angle or the spirality.
 */
#include "effects/gradients/gradient_options.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "color/colour_controls.h"
#include "commands/control_binding.h"
#include "commands/menu_conditions.h"
#include "content/gradients/gradient_selector.h"
#include "effects/current_gradient.h"
#include "effects/fill_settings.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/gradients/gradient_record.h"
#include "effects/working_colours_gradient.h"
#include "app/dialogs/dialog_items.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/masked_picture_object.h"
#include "palettes/small_pixmap.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "tbx_rect.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/paint_bucket.h"
#include "tbx_event.h"
#include "tbx_fixed.h"

namespace {

constexpr int32_t kPi = 205888;  // 16.16 radians
constexpr int16_t kAngleFormatList = 400;
constexpr int16_t kAngleFormatItem = 106;
constexpr double kTwoPi = 6.283185307179586;
// Has to stay exactly twice kPi: turn_ring tests a step against the half turn and corrects it by
// the full one.
constexpr int32_t kFullTurnFixed = 411776;  // 2 pi, 16.16 radians
constexpr int16_t kSpiralType = 3;
constexpr uint32_t kOffRing = 0xFF;  // the ring picture's mask byte where nothing is drawn

// The gradient becomes what fills paint with, and every control that shows it is drawn again.
void gradient_changed() {
  // Callers store their new value before this and write the script record after it; redrawing the
  // preview control is left to them.
  mark_gradient_ramp_stale();
  set_bucket_fill_source(kFillWithGradient);
  redraw_bound_controls(kLinearGradControl, false);
  set_menu_condition(kSaveGradientCondition, 1);
}

// The default two-point gradient of the working colours when there is none; false without memory.
bool ensure_current_gradient() {
  // A gradient already there is kept as it is; the ramp goes stale only when a default one had to
  // be made.
  if (current_gradient_record()) return true;
  if (!ensure_default_gradient()) return false;
  show_current_gradient();
  mark_gradient_ramp_stale();
  return true;
}

// The values in the units and order of the script record: two words, then two longs. The angle is
// in 16.16 radians; a spirality of 0x10000 is what one full turn of the ring adds.
struct OptionsRecord {
  int16_t type = 0;
  int16_t order = 0;
  int32_t angle = 0;
  int32_t spirality = 0;
};

// The order is asked for separately because the setters and playback keep it in the gradient
// record, while the other three come from the shared state.
OptionsRecord present_options() {
  const GradientState& g = gradient_state();
  return OptionsRecord{g.type, current_gradient_order(), g.angle, g.spirality};
}

// The layout is header, words, longs, each group written with its own kind. read_options and the
// describe mode depend on this order. With to_all set the session is not used, so it may be null.
void put_options(ScriptSession* session, const OptionsRecord& o, bool to_all) {
  const ScriptRecordHeader h{kGradationOptionsOpcode, 0, kGradationOptionsLength};
  const int16_t words[2] = {o.type, o.order};
  const int32_t longs[2] = {o.angle, o.spirality};
  if (to_all) {
    record_to_all_sessions(&h, sizeof h, kScriptHeader);
    record_to_all_sessions(words, sizeof words, kScriptWords);
    record_to_all_sessions(longs, sizeof longs, kScriptLongs);
  } else {
    session_put_bytes(session, &h, sizeof h, kScriptHeader);
    session_put_bytes(session, words, sizeof words, kScriptWords);
    session_put_bytes(session, longs, sizeof longs, kScriptLongs);
  }
}

// Starts after the header. The result is assigned only once both groups have arrived, so a failed
// read leaves the caller's record unchanged.
bool read_options(ScriptSession* session, OptionsRecord* o) {
  int16_t words[2] = {};
  int32_t longs[2] = {};
  if (session_get_bytes(session, words, sizeof words, kScriptWords) != kSessionDelivered) return false;
  if (session_get_bytes(session, longs, sizeof longs, kScriptLongs) != kSessionDelivered) return false;
  *o = OptionsRecord{words[0], words[1], longs[0], longs[1]};
  return true;
}

std::string angle_text(int32_t degrees) {
  unsigned char format[256] = {};
  std::string f = "%d";
  // The list gives a Pascal string, length in the first byte and text after it; a missing or empty
  // item leaves the plain number format.
  if (get_indexed_pstring(format, kAngleFormatList, kAngleFormatItem) && format[0])
    f.assign(reinterpret_cast<const char*>(format + 1), format[0]);
  // The format is the program's own and holds one number; it is not taken from outside input.
  if (f.find('%') == std::string::npos || f.find('%') != f.rfind('%')) f = "%d";
  char text[64];
  std::setlocale(LC_NUMERIC, "C");
  std::snprintf(text, sizeof text, f.c_str(), static_cast<int>(degrees));
  std::setlocale(LC_NUMERIC, "");
  return text;
}

}  // namespace

GradientDialState& gradient_dial_state() {
  static GradientDialState state;
  return state;
}

int32_t shown_gradient_degrees(int32_t angle) {
  const int32_t d = tbx_fixed_mul(angle, tbx_fixed_div(0xB40000, kPi));
  // Rounds to whole degrees: pi / 2 (102944) gives 90. The cap at 359 keeps a direction just short
  // of the full turn, such as 359.6, from reading as 360.
  const int32_t n = (d + 0x8000) >> 16;
  return n >= 359 ? 359 : n < 0 ? 0 : n;
}

namespace {

// "Grad Angle" (and the ring bound to it) shows the angle, or the spirality while a spiral is turned.
void show_gradient_angle(bool now) {
  const GradientState& g = gradient_state();
  std::string text;
  int32_t value = 0;
  if (gradient_dial_state().spiral_drag) {
    char spiral[32];
    std::snprintf(spiral, sizeof spiral, "%4.1f", g.spirality / 65536.0);
    localize_decimal_point(spiral);
    text.assign(spiral, std::min<size_t>(std::strlen(spiral), 4));
    value = g.spirality;
  } else {
    // The controls get the unrounded degrees in 16.16 as their value, while the text shows whole
    // degrees.
    value = tbx_fixed_mul(g.angle, tbx_fixed_div(0xB40000, kPi));
    text = angle_text(shown_gradient_degrees(g.angle));
  }
  unsigned char pascal[256] = {};
  // The length must fit one byte, and the cap also keeps the copy inside the 256-byte buffer.
  pascal[0] = static_cast<unsigned char>(std::min<size_t>(text.size(), 255));
  std::memcpy(pascal + 1, text.data(), pascal[0]);
  set_bound_controls_long(kGradAngleControl, value, now);
  set_bound_controls_text(kGradAngleControl, pascal, now);
}

// The direction (16.16 radians, 0 to 2 pi) from the ring's centre to a point; the press itself is
// measured one pixel further right and down than the points of the drag.
int32_t ring_angle(const ShortRect& r, ShortPoint p, int16_t press) {
  // Screen rows grow downwards, so y is turned round: zero points right and the angle grows
  // counterclockwise, as gradient_angle_dial_place expects. With the centre at (20, 20), a drag
  // point at column 20, row 10 gives x 0, y 10, a quarter turn.
  const int32_t x = p.h - (r.left + r.right) / 2 + press, y = (r.top + r.bottom) / 2 - p.v - press;
  int32_t a = tbx_fixed_atan2(x << 16, y << 16);
  // The lower half comes back negative; straight down, -102944, becomes 308832.
  if (a < 0) a += kFullTurnFixed;
  return a;
}

bool on_ring(masked_24_bit_object* ring, ShortPoint p) {
  // The picture is touched only after PictureReady. The bounds test rules out negative rows and
  // columns; the next test is needed because the picture may be smaller than the bounds.
  if (!tbx_point_in_rect(p, &ring->bounds) || !ring->PictureReady()) return false;
  const int32_t row = p.v - ring->bounds.top, column = p.h - ring->bounds.left;
  const int32_t columns = small_pixmap_columns(ring->picture);
  if (row >= small_pixmap_rows(ring->picture) || column >= columns) return false;
  return (small_pixmap_pixels(ring->picture)[row * columns + column] >> 24) != kOffRing;
}

// One step of the drag; true when it changed the angle or the spirality.
bool turn_ring(int32_t a) {
  GradientState& g = gradient_state();
  GradientDialState& dial = gradient_dial_state();
  GradientRecord* record = current_gradient_record();
  if (dial.spiral_drag) {
    // The press stores its own angle as drag_angle beforehand, so the first step of a spiral drag
    // changes nothing.
    if (a == dial.drag_angle) return false;
    // Across the zero direction the pointer has moved a little, not nearly a full turn.
    int32_t c = a - dial.drag_angle;
    // From 6.2 radians (406323) to 0.1 (6554) the difference is -399769; adding the full turn
    // leaves 12007, a small step forward of about 0.03 turns.
    if (dial.drag_angle - a > kPi) c += kFullTurnFixed;
    else if (a - dial.drag_angle > kPi) c -= kFullTurnFixed;
    // The spirality builds up from the steps, so circling the ring repeatedly keeps adding,
    // whereas the plain angle below is simply where the pointer is.
    g.spirality += tbx_fixed_div(c, kFullTurnFixed);
    if (record) record->spirality = g.spirality;
    dial.drag_angle = a;
    return true;
  }
  if (a == g.angle) return false;
  g.angle = a;
  if (record) record->angle = a;
  return true;
}

}  // namespace

void update_gradient_angle_controls() {
  const GradientState& g = gradient_state();
  const GradientRecord* record = current_gradient_record();
  show_gradient_angle(false);
  // A negative type, or no gradient at all, shows as type 0; the order then falls back to 1 when
  // there is no record.
  set_bound_controls_short(kGradTypeControl, record && g.type > 0 ? g.type : 0, false);
  set_bound_controls_short(kGradOrderControl, record ? record->order : 1, false);
}

void gradient_angle_dial_place(masked_24_bit_object* ring) {
  if (!ring) return;
  const GradientDialState& dial = gradient_dial_state();
  // A spiral drag leaves the gradient's angle alone, so the knob follows the pointer through
  // drag_angle instead.
  const int32_t b = dial.spiral_drag ? dial.drag_angle : gradient_state().angle;
  const ShortRect& r = ring->bounds;
  // The knob keeps its size; only its position is worked out anew.
  const int16_t w = static_cast<int16_t>(ring->aux_rect.right - ring->aux_rect.left);
  const int16_t h = static_cast<int16_t>(ring->aux_rect.bottom - ring->aux_rect.top);
  // The knob runs 6 pixels inside the ring's rectangle.
  const int32_t xr = ((r.right - r.left) / 2) * 0x10000 - 0x60000, yr = ((r.bottom - r.top) / 2) * 0x10000 - 0x60000;
  // The shift by 14 brings cosine and sine from 30 fraction bits to 16. For a ring 60 pixels wide
  // the radius is 30 - 6 = 24, so at angle 0 a knob 6 wide, with the ring's left at 0, gets left
  // 30 - 1 + 24 - 3 = 50.
  const int32_t x = tbx_fixed_mul(xr, tbx_fixed_cos(b) >> 14), y = tbx_fixed_mul(tbx_fixed_sin(b) >> 14, yr);
  const auto left = static_cast<int16_t>((r.left + r.right) / 2 - 1 + ((x + 0x8000) >> 16) - w / 2);
  const auto top = static_cast<int16_t>((r.top + r.bottom) / 2 - 1 - h / 2 - ((y + 0x8000) >> 16));
  ring->aux_rect = ShortRect{top, left, static_cast<int16_t>(top + h), static_cast<int16_t>(left + w)};
}

bool gradient_angle_dial_track(masked_24_bit_object* ring, const TbxEventRecord* event) {
  if (!ring || !event) return false;
  ShortPoint at = event->where;
  if (!on_ring(ring, at)) return false;
  const ShortRect r = ring->bounds;
  GradientDialState& dial = gradient_dial_state();
  int32_t a = ring_angle(r, at, 1);
  // Decided once at the press: releasing the command key during the drag does not change what is
  // being turned.
  dial.spiral_drag = (event->modifiers & kTbxCmdKey) && gradient_state().type == kSpiralType ? 1 : 0;
  // Without this starting angle the first step would be measured from wherever the previous spiral
  // drag ended.
  if (dial.spiral_drag) dial.drag_angle = a;
  TbxCGrafPort* port = ring->palette && ring->palette->window ? &ring->palette->window->port : nullptr;
  for (;;) {
    // A step that changed nothing costs no redraw.
    if (turn_ring(a)) {
      redraw_bound_controls(kGradPreviewControl, true);
      set_bucket_fill_source(kFillWithGradient);
      redraw_bound_controls(kFillPreviewControl, true);
      show_gradient_angle(true);
    }
    // Measured from the point last handled, so that a move made while the palette redrew is
    // not lost and the angle ends where the pointer let go.
    int16_t result = 0;
    wait_for_mouse_move_from(port, &at, &result);
    if (result == kMouseReleased) break;
    a = ring_angle(r, at, 0);
  }
  if (dial.spiral_drag) {
    // Cleared before the readout is drawn, so that it goes back from the spirality to the angle.
    dial.spiral_drag = 0;
    show_gradient_angle(true);
  }
  // Reached after the button is released, so a whole drag leaves one script record however many
  // steps it had.
  gradient_changed();
  record_gradation_options();
  return true;
}

void register_gradient_angle_dial() {
  register_picture_procedures(kGradAngleRingControl, gradient_angle_dial_track, nullptr, gradient_angle_dial_place);
}

void set_gradient_order(int16_t order) {
  // The order is stored in the gradient record, so one must exist first; without memory for it
  // nothing changes and nothing is recorded.
  if (!ensure_current_gradient()) return;
  current_gradient_record()->order = order;
  gradient_changed();
  redraw_bound_controls(kGradPreviewControl, false);
  set_bound_controls_short(kGradOrderControl, order, false);
  record_gradation_options();
}

void set_gradient_type(int16_t type) {
  if (!ensure_current_gradient()) return;
  current_gradient_record()->type = type;
  // Kept in both places: the record belongs to the gradient, while present_options and the type
  // control read the state.
  gradient_state().type = type;
  gradient_changed();
  redraw_bound_controls(kGradPreviewControl, true);
  set_bound_controls_short(kGradTypeControl, type, false);
  record_gradation_options();
}

int32_t gradient_preview_spin() {
  GradientState& g = gradient_state();
  // The spin borrows the state's angle for drawing; the gradient record is not touched and no
  // script step is written.
  const int32_t kept = g.angle;
  while (tbx_mouse_button_held()) {
    // The step grows with the spirality: 2.0 adds 6144, about 5.4 degrees a pass, zero stands
    // still and a negative value turns the other way.
    g.angle += tbx_fixed_mul(3072, g.spirality);
    redraw_bound_controls(kGradPreviewControl, true);
  }
  // Put back before the last redraw, so the preview ends on the real angle.
  g.angle = kept;
  redraw_bound_controls(kGradPreviewControl, false);
  return 1;
}

void record_gradation_options() {
  // Without a gradient there are no options worth a script step.
  if (!current_gradient_record()) return;
  put_options(nullptr, present_options(), true);
}

void write_gradation_options(ScriptSession* session) {
  if (!current_gradient_record() || !session) return;
  put_options(session, present_options(), false);
}

bool gradation_options_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  OptionsRecord o;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      double degrees = 0.0, spirality = 0.0;
      // The arguments are read in this order and the first failure ends the parse, before any byte
      // is written to the session.
      if (!script_parse_short_arg(cursor, "type", &o.type, 0, 255) ||
          !script_parse_short_arg(cursor, "order", &o.order, 0, 255) ||
          !script_parse_double_arg(cursor, "angle", &degrees, 0.0, 360.0) ||
          !script_parse_double_arg(cursor, "spirality", &spirality, -10.0, 10.0) || !script_expect_end_of_line(cursor))
        return false;
      // Degrees become 16.16 radians, rounded: 90 gives 102944, which the print mode turns back
      // into 90.00.
      o.angle = static_cast<int32_t>(degrees * (kTwoPi / 360.0) * 65536.0 + 0.5);
      o.spirality = static_cast<int32_t>(spirality * 65536.0 + 0.5);
      put_options(session, o, false);
      return true;
    }
    case kScriptPrint: {
      if (!read_options(session, &o)) return false;
      char line[128];
      std::snprintf(line, sizeof line, "gradation_options type %d order %d angle %7.2f spirality %6.3f\n", o.type,
                    o.order, o.angle / 65536.0 * 360.0 / kTwoPi, o.spirality / 65536.0);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      if (!read_options(session, &o)) return false;
      GradientState& g = gradient_state();
      g.type = o.type;
      // Without a gradient the order is dropped.
      if (GradientRecord* record = current_gradient_record()) record->order = o.order;
      g.angle = o.angle;
      g.spirality = o.spirality;
      mark_gradient_ramp_stale();
      // The selector may not exist; the rest of the playback does not depend on it.
      if (CGradSelector* selector = CGradSelector::Instance())
        set_bound_controls_short(kCurrentGradControl, static_cast<int16_t>(selector->selected_index), false);
      update_gradient_angle_controls();
      redraw_bound_controls(kGradPreviewControl, false);
      redraw_bound_controls(kLinearGradControl, false);
      // A played step is recorded again, from the values now in place, in the sessions that are
      // recording.
      record_gradation_options();
      return true;
    }
    case kScriptDescribe: {
      // The position is taken before each read because the read moves past the value; each
      // description thus points at its own field. The fields follow the order put_options wrote
      // them in.
      describe_script_choice_param(159, session_tell(session), 4);
      if (session_get_bytes(session, &o.type, sizeof o.type, kScriptWords) != kSessionDelivered) return false;
      describe_script_choice_param(163, session_tell(session), 6);
      if (session_get_bytes(session, &o.order, sizeof o.order, kScriptWords) != kSessionDelivered) return false;
      describe_script_fixed_param(169, session_tell(session), 0, kFullTurn, 1144, 5);
      if (session_get_bytes(session, &o.angle, sizeof o.angle, kScriptLongs) != kSessionDelivered) return false;
      // The limits are -10.0 and 10.0 in 16.16, the same range the parse mode accepts.
      describe_script_fixed_param(170, session_tell(session), -0xA0000, 0xA0000, tbx_fixed_ratio(1, 100), 5);
      return session_get_bytes(session, &o.spirality, sizeof o.spirality, kScriptLongs) == kSessionDelivered;
    }
    default:
      // Other modes need no work here and count as success.
      return true;
  }
}

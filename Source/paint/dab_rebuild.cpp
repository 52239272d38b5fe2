/*
 * Compares the current brush variant with the one last built and rebuilds the dab when a listed
 * field differs. The Build Brush command and the played script setting build outright, while the
 * size drag goes through the comparison and heeds the on/off switch. Each of these paths hands the
 * captured dab to the same build call and records the build as a setting, so that a script can
 * repeat it.
 */
#include "paint/dab_rebuild.h"

#include <cmath>
#include <iterator>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "brush_variant_record.h"
#include "brushes/brush_building.h"
#include "brushes/brush_size.h"
#include "commands/control_binding.h"
#include "dabworks.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "paint/brush_ghost.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "paint/captured_dab.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "TbxPattern.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

// Zero stops only the automatic rebuilds: the Build Brush command and the played script setting
// call the build directly and do not look here.
uint8_t dab_rebuild_enabled = 1;

namespace {

// The parameters that shape the dab; nothing else (colour, opacity, grain, method...) is worth
// a rebuild.
constexpr float BrushVariantRecord::* kDabShapeFloats[] = {
    &BrushVariantRecord::min_radius_fraction, &BrushVariantRecord::radius,
    &BrushVariantRecord::radius_log,          &BrushVariantRecord::base_angle,
    &BrushVariantRecord::delta_angle,         &BrushVariantRecord::min_angle,
    &BrushVariantRecord::thinness,            &BrushVariantRecord::factor,
    &BrushVariantRecord::rand_rad,            &BrushVariantRecord::speckle_scale,
    &BrushVariantRecord::scale_size,          &BrushVariantRecord::min_x_squeeze,
    &BrushVariantRecord::min_y_squeeze,       &BrushVariantRecord::max_x_squeeze,
    &BrushVariantRecord::max_y_squeeze,       &BrushVariantRecord::squeeze_log,
};
// A table of its own, since a pointer to an int32_t member has another type than a pointer to a
// float member.
constexpr int32_t BrushVariantRecord::* kDabShapeInts[] = {
    &BrushVariantRecord::profile,
    &BrushVariantRecord::dab_type,
};
// 16 floats and 2 integers: a field added to either table stops the compile until this count
// changes with it.
static_assert(std::size(kDabShapeFloats) + std::size(kDabShapeInts) == 18);

// Dab types from camel hair on are built by their dab models, not rebuilt here.
constexpr int32_t kFirstModelDabType = 5;

// The 50 % grey that disabled frames use: a size circle that shows on any picture.
constexpr TbxPattern kHalfGrey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
constexpr int16_t kPenModeInvert = 10;

void enable_built_brush_controls_off() {
  enable_bound_controls(false, kControlBuiltBrush, false);
}

void arrow_cursor() { set_cursor_by_id(kArrowCursorId, 0); }

// The value itself is dropped: the read takes the setting's two bytes off the session and tells
// whether that worked.
bool read_setting_value(ScriptSession* session) {
  int16_t value = 0;
  return session_get_bytes(session, &value, 2, kScriptWords) == 0;
}

// The extra 1 counts the centre pixel: r = 5 about 100 gives 95 to 106, 11 pixels across, and r =
// 0 still leaves one pixel.
ShortRect circle_around(ShortPoint c, int32_t r) {
  return ShortRect{static_cast<int16_t>(c.v - r), static_cast<int16_t>(c.h - r),
                   static_cast<int16_t>(c.v + r + 1), static_cast<int16_t>(c.h + r + 1)};
}

}  // namespace

bool dab_needs_rebuild() {
  const BrushVariantRecord& now = current_brush_variant;
  if (now.dab_type >= kFirstModelDabType || now.stroke_type == brush::kStrokeImageHose) return false;
  // != is true when either side is NaN, so a NaN always asks for a build.
  for (auto field : kDabShapeFloats)
    if (now.*field != last_built_variant.*field) return true;
  for (auto field : kDabShapeInts)
    if (now.*field != last_built_variant.*field) return true;
  return false;
}

// While rebuilding is off the built-brush controls stay as they are; otherwise they are turned off
// whether or not a build took place. Only a build that returns 0 is recorded.
int16_t rebuild_brush_if_dab_changed(bool with_progress) {
  if (!dab_rebuild_enabled) return 1;
  if (dab_needs_rebuild()) {
    const int16_t r = build_brush_with_name(the_captured_dab.handle, with_progress);
    if (with_progress) arrow_cursor();
    if (r == 0) record_short_setting(kSettingBuildBrush, 0);
    enable_built_brush_controls_off();
    return r;
  }
  enable_built_brush_controls_off();
  return 0;
}

void set_dab_rebuild_enabled(bool enabled) { dab_rebuild_enabled = enabled ? 1 : 0; }

void build_brush_command() {
  build_brush_with_name(the_captured_dab.handle, true);
  arrow_cursor();
  // A dab that still differs from the last built one means the build did not take, so nothing is
  // recorded.
  if (dab_needs_rebuild()) return;
  record_short_setting(kSettingBuildBrush, 0);
  // Nothing is left to build by now; the call is there for turning off the built-brush controls,
  // which it does only while rebuilding is on.
  rebuild_brush_if_dab_changed(true);
}

bool build_setting(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("build", build_setting) == 0 &&
             register_script_setting_handler(kSettingBuildBrush, build_setting, false) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (cursor && !script_expect_end_of_line(cursor)) return false;
      // The command has no argument, yet a 0 is stored, because printing, playing and describing
      // each begin by reading a two-byte value.
      session_put_short_setting(session, kSettingBuildBrush, 0);
      return true;
    }
    case kScriptPrint:
      if (!read_setting_value(session)) return false;
      script_print_line("build\n");
      return true;
    case kScriptPlay:
      if (!read_setting_value(session)) return false;
      build_brush_with_name(the_captured_dab.handle, true);
      record_short_setting(kSettingBuildBrush, 0);
      return true;
    case kScriptDescribe:
      // The position is taken before the value is read, since the read moves the session on.
      describe_script_short_param(kBuildParamLabel, static_cast<int32_t>(session_tell(session)), 1, 0);
      return read_setting_value(session);
    default:
      return true;
  }
}

void drag_brush_size(const BrushSizeDragEvent& event) {
  if (!event.port) return;
  tbx_set_current_port(event.port);
  const ShortPoint c = event.where;
  ShortPoint p = c;
  int16_t result = 0;
  wait_for_mouse_change(event.port, &p, &result);
  // A release before the first movement is a plain click and leaves the size alone.
  if (result == kMouseReleased) return;
  double d = 0.0;
  ShortRect shown{};
  bool drawn = false;
  for (;;) {
    d = std::hypot(static_cast<double>(p.h - c.h), static_cast<double>(p.v - c.v));
    const int32_t r = static_cast<int32_t>(std::trunc(d + 0.5));
    tbx_set_pen_mode(kPenModeInvert);
    tbx_set_pen_pattern(&kHalfGrey);
    // Inverting the same oval a second time restores the picture, so the old circle goes before
    // the new one is drawn.
    if (drawn) tbx_frame_oval(&shown);
    shown = circle_around(c, r);
    tbx_frame_oval(&shown);
    drawn = true;
    wait_for_mouse_change(event.port, &p, &result);
    if (result == kMouseReleased) {
      // Takes the last circle off again. d keeps the distance that circle showed, and the size
      // comes from it.
      tbx_frame_oval(&shown);
      break;
    }
  }
  if (d == 0.0) return;
  const canvas* doc = event.area ? event.area->doc : nullptr;
  const int32_t inverse_zoom = doc ? doc->inverse_zoom() : 0x10000;
  // At 200 % zoom inverse_zoom is 0x8000, so a drag of 60 window pixels gives 30 document pixels,
  // or 1966080 in 16.16 below.
  double s = d * inverse_zoom / 65536.0;  // window pixels to document pixels
  if (s > kLargestDraggedSize) s = kLargestDraggedSize;
  if (s < kSmallestDraggedSize) s = kSmallestDraggedSize;
  const int32_t size = static_cast<int32_t>(std::trunc(s * 65536.0 + 0.5));
  BrushVariantRecord* edited = the_brush_substitution().edited_variant();
  set_brush_size(size, edited != nullptr);
  // Recorded as the size the variant it went to took, which playback gives that variant back.
  const float radius = (edited ? *edited : current_brush_variant).radius;
  record_long_setting(kSettingBrushSize, static_cast<int32_t>(std::trunc(radius * 65536.0 + 0.5)));
  if (dab_rebuild_enabled) rebuild_brush_if_dab_changed(true);
}

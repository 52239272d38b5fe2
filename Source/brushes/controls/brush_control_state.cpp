/*
 * Brings the bound brush controls in line with the current brush variant, both their values and
 * whether they are enabled. sync_brush_controls_to_variant loads the control values, derives one
 * set of predicates from the record, then runs a series of row functions that push groups of
 * controls by number. The dab_type_ functions behind those predicates are plain tests on the dab
 * type number, and the layer check that sets the two composite flags uses them too.
 */
#include "brushes/controls/brush_control_state.h"

#include <cstdio>

#include "app/text/pstring_helpers.h"
#include "brush_variant_record.h"
#include "brushes/controls/brush_control_values.h"
#include "brushes/controls/brush_kind.h"
#include "brushes/definition/variant_record.h"
#include "brushes/method_categories.h"
#include "color/colour_controls.h"
#include "commands/control_binding.h"
#include "commands/control_groups.h"
#include "palettes/popup_object.h"
#include "commands/custom_palette_buttons.h"
#include "dabworks.h"
#include "paint/brush_ghost.h"
#include "paint/brush_host.h"
#include "paint/paint_target.h"
#include "app/dialogs/legacy_popup.h"
#include "tbx_menu.h"
#include "tbx_text.h"
#include "tools/tool_stack.h"

namespace {

constexpr int32_t kDabRendered = 13;
constexpr int16_t kSourcePatternOpacity = 5;
constexpr int16_t kCategoryEraser = 2;
constexpr int8_t kSourceAngle = 3;

bool bit(uint32_t word, int n) { return (word >> n) & 1u; }

// The value and enable pushes of the walk, none of them redrawn at once.
void set_long(int16_t id, int32_t v) { set_bound_controls_long(id, v, false); }
void set_short(int16_t id, int16_t v) { set_bound_controls_short(id, v, false); }
void set_bool(int16_t id, bool v) { set_bound_controls_bool(id, v, false); }
void enable(int16_t id, bool on) { enable_bound_controls(on, id, false); }
// Pushes the value held for the control number, so load_brush_control_values has to run before the
// rows that use this.
void stored(int16_t id) { set_long(id, brush_control_value(id)); }
void stored_enabled(int16_t id, bool on) {
  stored(id);
  enable(id, on);
}

// The record's predicates of the table.
struct Predicates {
  int32_t t;
  int16_t st;
  int16_t cat;
  bool g;
  bool col, resat, bleed, well, depth, hose, deform;
};

// The method category comes from get_method_category(), not from b, so b has to be the brush that
// category belongs to. An image hose stroke turns off col, resat, bleed and well whatever the dab
// type; the eraser category turns off the last three. deform needs both the behaviour flag and a
// bristled dab.
Predicates predicates_of(const BrushVariantRecord& b) {
  Predicates p{};
  p.t = b.dab_type;
  p.st = b.stroke_type;
  p.cat = get_method_category();
  p.g = uses_grain(b);
  p.col = p.st != brush::kStrokeImageHose && dab_type_basic(p.t);
  p.resat = p.st != brush::kStrokeImageHose && p.t != 11 && p.t != 26 && p.cat != kCategoryEraser;
  p.bleed = p.st != brush::kStrokeImageHose && p.cat != kCategoryEraser && !dab_type_oil(p.t);
  p.well = dab_type_basic(p.t) && p.st != brush::kStrokeImageHose && p.cat != kCategoryEraser;
  p.depth = (b.z_drawing_mask & brush::kZDrawDepth) != 0;
  p.hose = p.st == brush::kStrokeImageHose;
  p.deform = (b.behavior_flags & brush::kBehaviorDeformableBrush) && dab_type_bristled(p.t);
  return p;
}

// source counts from 1 while the popup's value counts from 0, so source 3 shows as 2. Both
// controls are filled even when on is false, so a disabled pair still shows the record's settings.
void expression(int16_t popup, int16_t toggle, int8_t source, int bf_bit, bool on) {
  const BrushVariantRecord& b = current_brush_variant;
  set_short(popup, static_cast<int16_t>(source - 1));
  set_bool(toggle, bit(b.behavior_flags, bf_bit));
  enable(popup, on);
  enable(toggle, on);
}

void expression_rows(const BrushVariantRecord& b, const Predicates& p) {
  expression(176, 177, b.radius_animator, 3, true);
  expression(172, 173, b.opacity_animator, 8, true);
  expression(170, 171, b.jitter_animator, 7, dab_type_jittered(p.t));
  expression(168, 169, b.grain_animator, 9, p.g);
  expression(160, 161, b.graduation_animator, 10, p.col);
  expression(156, 157, b.angle_animator, 11, dab_type_angled(p.t));
  expression(174, 175, b.resat_animator, 12, p.resat);
  expression(158, 159, b.bleed_animator, 13, p.bleed);
  expression(164, 165, b.feature_size_animator, 14, dab_type_featured(p.t));
  expression(166, 167, b.flow_animator, 15, dab_type_sprayed(p.t));
  expression(162, 163, b.depth_animator, 16, p.depth);
  expression(178, 179, b.volume_animator, 20, dab_type_liquid(p.t));
  // The ranks follow one pattern: controls 236, 238 and 240 take the sources, and 237, 239 and 241
  // take flag bits 17, 18 and 19.
  const int8_t ranks[3] = {b.rank1_animator, b.rank2_animator, b.rank3_animator};
  for (int i = 0; i < 3; ++i) {
    set_short(static_cast<int16_t>(236 + 2 * i), static_cast<int16_t>(ranks[i] - 1));
    set_bool(static_cast<int16_t>(237 + 2 * i), bit(b.behavior_flags, 17 + i));
    enable(static_cast<int16_t>(236 + 2 * i), p.hose);
    enable(static_cast<int16_t>(237 + 2 * i), p.hose);
  }
}

// Controls 29 to 41 apply only to an expression whose source is 3, so each needs its animator on
// that source, and most also need the brush to have the feature. Control 38 serves all three ranks
// and needs just one of them on that source. Their values are pushed later, by further_rows.
void direction_enables(const BrushVariantRecord& b, const Predicates& p) {
  auto angle = [](int8_t source) { return source == kSourceAngle; };
  enable_bound_controls(angle(b.opacity_animator), 37, true);
  enable_bound_controls(angle(b.radius_animator), 40, true);
  enable(36, angle(b.jitter_animator) && dab_type_jittered(p.t));
  enable(35, angle(b.grain_animator) && p.g);
  enable(31, angle(b.graduation_animator) && p.col);
  enable(29, angle(b.angle_animator) && dab_type_angled(p.t));
  enable(39, angle(b.resat_animator) && p.resat);
  enable(30, angle(b.bleed_animator) && p.st != brush::kStrokeImageHose && p.cat != kCategoryEraser);
  enable(33, angle(b.feature_size_animator) && dab_type_featured(p.t));
  enable(34, angle(b.flow_animator) && dab_type_sprayed(p.t));
  enable(32, angle(b.depth_animator) && p.depth);
  enable(41, angle(b.volume_animator) && dab_type_liquid(p.t));
  enable(38, p.hose && (angle(b.rank1_animator) || angle(b.rank2_animator) || angle(b.rank3_animator)));
}

void shape_rows(const BrushVariantRecord& b, const Predicates& p) {
  enable(7, p.st == brush::kStrokeMulti || p.st == brush::kStrokeRake);
  set_short(kDabTypeControl, static_cast<int16_t>(p.t));
  enable(kDabTypeControl, true);
  update_dab_type_menu_for_stroke_type();
  set_short(kBrushSourceControl, b.brush_source);
  enable(kBrushSourceControl, p.t >= 11 && p.t <= 13);
  // Item states stay in the menu between calls, so each case sets all six: dab 11 leaves items 1
  // and 2 enabled, dab 12 items 1 to 5, dab 13 all of them. For other dab types the popup itself
  // is disabled and its items are left alone.
  if (p.t == 11) {
    enable_popup_items(kBrushSourceControl, 1, 2, true);
    enable_popup_items(kBrushSourceControl, 3, 6, false);
  } else if (p.t == 12) {
    enable_popup_items(kBrushSourceControl, 1, 5, true);
    enable_popup_items(kBrushSourceControl, 6, 6, false);
  } else if (p.t == 13) {
    enable_popup_items(kBrushSourceControl, 1, 6, true);
  }
  for (int16_t id : {5, 6, 8, 9}) stored(id);
  enable_bristle_controls(p.t == brush::kDabStaticBristle, false);
  enable_bristle_controls(p.t == brush::kDabStaticBristle, false);
  enable(19, false);
  stored_enabled(80, true);
  stored_enabled(81, !dab_type_knife(p.t));
  stored_enabled(82, dab_type_basic(p.t) && p.t != brush::kDabSinglePixel && p.st != brush::kStrokeImageHose);
  for (int16_t id : {10, 11, 13}) stored_enabled(id, dab_type_shaped(p.t));
  // One squeeze limit below 1 is enough to disable control 12: three limits of 1.0 and one of 0.9
  // fail the test.
  stored_enabled(12, dab_type_shaped(p.t) && b.min_x_squeeze >= 1.0f && b.min_y_squeeze >= 1.0f &&
                         b.max_x_squeeze >= 1.0f && b.max_y_squeeze >= 1.0f);
  set_short(kBrushTipControl, brush_tip_choice());
  // A bristled dab has no use of this tip choice unless it is deformable.
  enable(87, p.deform || (p.t != brush::kDabSinglePixel && !dab_type_bristled(p.t)));
  set_short(kOilBrushTipControl, oil_brush_tip_choice());
  enable(397, p.deform || dab_type_oil(p.t));
  for (int16_t id : {154, 153}) stored_enabled(id, dab_type_basic(p.t) || (p.t >= 14 && p.t <= 17));
  set_short(kStrokeTypeControl, p.st);
  enable(kStrokeTypeControl, true);
  enable_popup_items(kStrokeTypeControl, 2, 4, dab_type_basic(p.t));
  set_bool(113, b.continuous_time_deposition != 0);
  enable(113, !dab_type_oil(p.t));
  stored_enabled(152, dab_type_jittered(p.t));
  stored(98);
  stored(101);
  set_bool(50, bit(b.behavior_flags, 2));
  enable(50, p.g);
  set_bool(100, bit(b.behavior_flags, 4));
  stored_enabled(79, p.resat);
  stored_enabled(14, p.bleed);
  stored_enabled(44, p.well);
  set_short(394, bit(b.behavior_flags, 21) ? 1 : 0);
  enable(394, p.well && use_pixel_well());
  set_short(325, bit(b.behavior_flags, 6) ? 1 : 0);
  enable(325, p.well);
}

void watercolour_rows(const BrushVariantRecord& b, const Predicates& p) {
  // Dab types 19 to 23 count as wet even with the record's wet field off. For a dry brush no
  // values are pushed here, so the disabled controls keep what they last showed.
  const bool wet = b.wet || dab_type_watercolour(p.t);
  if (wet) {
    for (int16_t id : {20, 27, 28, 45, 46, 51, 76, 90, 346}) stored(id);
    set_bool(25, b.diffuse_accurate != 0);
    set_bool(26, b.delayed_diffuse != 0);
    redraw_bound_controls(346, false);
    update_wind_direction_text();
  }
  enable_watercolor_controls(wet, false);
}

void further_rows(const BrushVariantRecord& b, const Predicates& p) {
  stored(7);
  for (int16_t id : {281, 280, 284}) stored(id);
  set_bool(282, b.pressure_radius != 0);
  set_bool(283, bit(b.behavior_flags, 5));
  enable_rake_controls(p.st == brush::kStrokeRake && dab_type_basic(p.t), false);
  stored(75);
  stored_enabled(49, p.g);
  set_short(326, b.clone_sample);
  redraw_color_controls(false, false);
  for (int16_t id : {149, 150, 151}) stored(id);
  set_color_variability_type_popup();
  enable(kColorVariabilityTypeControl, p.st != brush::kStrokeImageHose);
  show_clone_colour_state(b);
  for (int16_t id : {85, 58, 48, 57}) stored_enabled(id, dab_type_sprayed(p.t));
  for (int16_t id : {62, 63, 61, 64}) stored(id);
  stored_enabled(47, dab_type_featured(p.t));
  for (int16_t id : {24, 230}) stored_enabled(id, !dab_type_oil(p.t));
  for (int16_t id = 29; id <= 41; ++id) stored(id);
  const bool colour = b.z_drawing_mask & brush::kZDrawColor, depth = b.z_drawing_mask & brush::kZDrawDepth;
  // Three settings for two mask bits: depth with colour gives 2, depth alone 1, and 0 covers
  // colour alone as well as neither.
  set_short(216, colour && depth ? 2 : depth ? 1 : 0);
  set_short(215, static_cast<int16_t>(b.z_drawing_type - 1));
  enable(215, p.depth && !dab_type_oil(p.t));
  set_bool(217, b.z_drawing_mask & brush::kZDrawInvert);
  enable(217, p.depth && !dab_type_oil(p.t));
  set_bool(218, b.z_drawing_mask & brush::kZDrawSubtract);
  enable(218, p.depth);
  stored_enabled(214, p.depth);
  for (int16_t id : {219, 220}) stored_enabled(id, p.depth && !dab_type_oil(p.t));
  for (int16_t id : {83, 89, 59, 56, 78, 77, 16, 18, 17}) stored_enabled(id, dab_type_liquid(p.t));
  set_short(52, static_cast<int16_t>(b.liquid_ink_type - 1));
  enable(52, dab_type_liquid(p.t));
  for (int16_t id : {344, 345}) stored_enabled(id, is_wet_fringe_method(b.pen_type));
  for (int16_t id = 66; id <= 72; ++id) stored_enabled(id, dab_type_oil(p.t));
  set_bool(74, b.oil_dirty_mode != 0);
  enable(74, dab_type_oil(p.t));
  set_bool(73, b.oil_subtractive != 0);
  enable(73, dab_type_oil(p.t));
}

void last_rows(const Predicates& p) {
  stored_enabled(15, p.t > 4);
  // Shows the effective state, not the raw flag: the deformable flag on a dab that isn't bristled
  // reads 0.
  set_short(432, p.deform ? 1 : 0);
  enable(432, dab_type_bristled(p.t));
  for (int16_t id = 433; id <= 439; ++id) stored_enabled(id, dab_type_bristled(p.t));
  for (int16_t id = 481; id <= 487; ++id) stored_enabled(id, dab_type_shaped(p.t));
}

}  // namespace

// One dab type may pass several of these tests: 4, for example, is basic, shaped, angled, featured
// and liquid at once. A change to one range therefore has to be weighed against the rows that
// combine it with others.
bool dab_type_basic(int32_t t) { return t >= 0 && t <= 4; }
bool dab_type_shaped(int32_t t) { return t == 0 || t == 3 || t == 4; }
bool dab_type_angled(int32_t t) {
  switch (t) {
    case 0: case 3: case 4: case 5: case 6: case 7: case 14: case 15: case 16: case 19: case 20: case 21:
    case 24: case 25: case 26:
      return true;
    default:
      return false;
  }
}
bool dab_type_bristled(int32_t t) {
  return (t >= 5 && t <= 8) || (t >= 14 && t <= 17) || (t >= 19 && t <= 22) || t == 24 || t == 25;
}
bool dab_type_sprayed(int32_t t) { return (t >= 8 && t <= 12) || t == 18 || t == 23; }
// Both ends of the range are included. A control with no bound popup, or a popup without a menu,
// is passed over silently.
void enable_popup_items(int16_t control, int16_t first, int16_t last, bool on) {
  popup_object* bound = find_bound_popup(control);
  LegacyPopup* popup = bound ? &bound->popup : nullptr;
  if (!popup || !popup->menu) return;
  for (int16_t item = first; item <= last; ++item) {
    if (on) tbx_enable_menu_item(popup->menu, item);
    else tbx_disable_menu_item(popup->menu, item);
  }
}

bool dab_type_featured(int32_t t) { return (t >= 4 && t <= 9) || (t >= 14 && t <= 25); }
bool dab_type_liquid(int32_t t) { return t == 4 || (t >= 14 && t <= 18); }
bool dab_type_oil(int32_t t) { return t >= 24 && t <= 26; }
// Works by exclusion, so a number that no other test knows, even a negative one, counts as
// jittered.
bool dab_type_jittered(int32_t t) { return t != 12 && t != 13 && t != 26; }
bool dab_type_watercolour(int32_t t) { return t >= 19 && t <= 23; }
bool dab_type_knife(int32_t t) { return t == 7 || t == 16 || t == 21; }

void sync_brush_controls_to_variant() {
  // The earlier value is saved rather than assumed to be 0, so a caller that already suppresses
  // the pass finds it still suppressed afterwards. last_rows runs after the restore, so its pushes
  // happen under the caller's setting.
  const uint8_t suspended = custom_palette_pass_suppressed;
  custom_palette_pass_suppressed = 1;
  load_brush_control_values();
  update_paint_layer_mismatch();
  const BrushVariantRecord& b = current_brush_variant;
  const Predicates p = predicates_of(b);
  expression_rows(b, p);
  direction_enables(b, p);
  redraw_bound_controls(kBrushDabPreviewControl, false);
  erase_current_brush_ghost();
  shape_rows(b, p);
  watercolour_rows(b, p);
  further_rows(b, p);
  custom_palette_pass_suppressed = suspended;
  last_rows(p);
}

void classify_brush_for_layer_check() {
  const BrushVariantRecord& b = current_brush_variant;
  const bool checked = b.stroke_type != brush::kStrokeImageHose &&
                       (dab_type_basic(b.dab_type) || (b.dab_type == kDabRendered && b.brush_source != kSourcePatternOpacity));
  if (!checked) {
    brush_wants_composite_0 = 1;
    brush_wants_composite_1 = 0;
    return;
  }
  // From here the method decides: the listed pen types set the first flag, a subtractive method
  // sets the second, and a method that is neither clears both. The two are never set together.
  switch (b.pen_type) {
    case 2: case 4: case 5: case 7: case 8: case 11: case 12: case 14:
      brush_wants_composite_0 = 1;
      brush_wants_composite_1 = 0;
      return;
    default:
      brush_wants_composite_0 = 0;
      brush_wants_composite_1 = method_is_subtractive(b.pen_type) ? 1 : 0;
  }
}

int16_t brush_is_subtractive() {
  const BrushVariantRecord& b = current_brush_variant;
  if (b.stroke_type == brush::kStrokeImageHose) return 0;
  const bool applies = dab_type_basic(b.dab_type) || (b.dab_type == kDabRendered && b.brush_source == kSourcePatternOpacity);
  return applies && method_is_subtractive(b.pen_type) ? 1 : 0;
}

int16_t get_brush_profile() { return static_cast<int16_t>(current_brush_variant.profile); }

// The profile shrinks the radius before it is squared, so halving the radius quarters the area:
// with radius 10 and thinness 1, a linear profile gives about 78.5, against about 314 for a
// profile not listed.
long double current_brush_dab_area() {
  const BrushVariantRecord& b = current_brush_variant;
  long double r = b.radius;
  switch (b.profile) {
    case brush::kProfileCusp: r *= 0.25L; break;
    case brush::kProfileCubic: case brush::kProfileLinear: r *= 0.5L; break;
    case brush::kProfileRounded: r *= 0.75L; break;
    default: break;
  }
  return static_cast<long double>(b.thinness) * 3.141592653589793L * r * r;
}

// value is 16.16 fixed point. Adding 0x8000 before the shift rounds to the nearest whole number
// with halves going up, so 2.5 gives 3 and -2.5 gives -2; the sum is 64-bit because it could
// overflow 32 bits near the top of the range. out needs room for a length byte and up to six
// characters, as in -32768.
void format_slider_fixed_value(int32_t value, unsigned char* out) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", static_cast<int32_t>((static_cast<int64_t>(value) + 0x8000) >> 16));
  tbx_cstr_to_pstr(text, out);
}

// The clone option counts only while a brush tool is current. With another tool, or none, the
// colour controls are enabled and the toggle shows off, even though the record may still have
// clone_sample set.
void show_clone_colour_state(const BrushVariantRecord& b) {
  const Vantyr::Brisal::Tools::CTool* tool = tool_stack().current();
  const bool clone_colour = b.clone_sample && tool && const_cast<Vantyr::Brisal::Tools::CTool*>(tool)->IsBrushTool();
  enable_bound_controls(!clone_colour, kCurrentColorControl, false);
  enable_bound_controls(!clone_colour, kBackgroundColorControl, false);
  set_bound_controls_bool(kToggleUseCloneColorControl, clone_colour, false);
}

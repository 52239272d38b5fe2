/*
 * Turns what the brush controls and commands send into changes of the brush record, the
 * auto-painting settings and the session script. Continuous values come in two steps: a set
 * function applies the value, and its commit function, which takes no value, closes the change
 * afterwards. Most pairs pass a setting number to the shared brush member functions, while grain,
 * size and size step keep their last value in one shared state object so that the commit can find
 * it. Choices and on/off flags have a single step. Values of type int32_t that reach the record
 * here are 16.16 fixed point, and the record itself holds floating-point numbers.
 */
#include "brushes/brush_controls.h"

#include <algorithm>
#include <cmath>

#include "brushes/controls/brush_members.h"
#include "paint/dab_rebuild.h"
#include "brushes/controls/brush_control_values.h"

#include "app/dialogs/feature_availability.h"
#include "app/files/preference_fields.h"
#include "brush_variant_record.h"
#include "commands/menu_state.h"
#include "dabworks.h"
#include "scripts/session_script.h"
#include "paint/brush_substitution.h"
#include "paint/stroke_loop.h"
#include "brushes/brush_size.h"
#include "brushes/auto_painting_palette.h"
#include "brushes/auto_painting_style_choice.h"
#include "brushes/stroke_smoothing.h"
#include "commands/control_binding.h"
#include "palettes/palette_obj.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "tools/brush/straight_line_strokes.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

// The object is built on the first call and lives until the program ends, so callers may hold the
// reference. Set functions leave their last value in it and commit functions read it back, which
// makes it the only link between the two steps for grain, size, plus-minus and size step.
BrushControlsState& brush_controls_state() {
  static BrushControlsState state;
  return state;
}


namespace {

// The session setting the cubic intermediates are recorded as.
constexpr int16_t kCubicIntermediatesSetting = 111;

// The record the brush controls edit: the tool's own variant while a tool has one.
BrushVariantRecord& edited_record(bool edited) {
  BrushSubstitution& s = the_brush_substitution();
  if (edited && s.edited_variant()) return *s.edited_variant();
  return s.variant();
}

// Converts 16.16 fixed point: 65536 becomes 1.0 and 32768 becomes 0.5. The division runs in double
// because of the 65536.0 literal, so the value is rounded only once, on narrowing to float.
float from_fixed(int32_t value) { return static_cast<float>(value / 65536.0); }

}  // namespace

// The incoming style counts from 0 and the chooser counts from 1, so style 0 is passed on as 1.
// The second parameter is ignored.
void select_auto_painting_style(int16_t style, int16_t) { choose_auto_painting_style(static_cast<int16_t>(style + 1)); }

// Two numberings meet here: the state keeps the scheme as it came, counted from 0, while the
// chooser gets it counted from 1. Scheme 2 is stored as 2 and chosen as 3, so code that reads the
// state must not subtract one.
void select_auto_painting_color(int16_t scheme) {
  brush_controls_state().auto_painting_colour_scheme = scheme;
  choose_auto_painting_color(static_cast<int16_t>(scheme + 1));
}

// Reports the stored toggle alone. It can be true while the bound control shows off, because
// toggle_align_to_path also asks for a brush tool before it lights the control.
bool align_to_path_enabled() { return align_to_path_toggle != 0; }

namespace {

// No current tool counts as no brush tool. The cast removes const only so that IsBrushTool can be
// called through the pointer.
bool brush_tool_is_current() {
  const Vantyr::Brisal::Tools::CTool* tool = tool_stack().current();
  return tool && const_cast<Vantyr::Brisal::Tools::CTool*>(tool)->IsBrushTool();
}

// Walks the canvas's layer tree and stops at the first shape, so the cost is a full walk only when
// there is none. A null canvas holds no shape, which lets check_align_to_path pass current_canvas
// without testing it first.
bool canvas_holds_shape(canvas* c) {
  if (!c) return false;
  LayerTreeIterator walk;
  walk.Init(&c->children, false, true);
  for (cruiser* item = walk.Next(); item; item = walk.Next())
    if (item->kind == kind_shape) return true;
  return false;
}

}  // namespace

// The toggle flips whatever the tool is, but the control is shown on only with a brush tool
// current. Turning it on under another tool thus stores 1 and still shows off; the stored choice
// is kept.
void toggle_align_to_path() {
  align_to_path_toggle = align_to_path_toggle ? 0 : 1;
  set_bound_controls_bool(kAlignToPathControl, align_to_path_toggle && brush_tool_is_current(), false);
}

// True means that aligning is possible, not that it is switched on: the toggle is left as it was.
// False has a side effect, since it clears the toggle and the control, and a shape added later
// does not bring the earlier choice back.
bool check_align_to_path() {
  // Strokes align only to shapes, and straight-line strokes follow no path.
  if (canvas_holds_shape(current_canvas) && !get_straight_line_strokes()) return true;
  align_to_path_toggle = 0;
  set_bound_controls_bool(kAlignToPathControl, false, false);
  return false;
}


// The size handed out is the record's radius, not a diameter. It is read from the substitution's
// variant even when an edited variant exists, unlike the opacity and grain getters below.
double current_brush_size() { return the_brush_substitution().variant().radius; }

double brush_size_step_preference() { return brush_size_step(); }

double get_brush_opacity(bool edited) { return edited_record(edited).opacity; }

double get_brush_grain(bool edited) { return edited_record(edited).grain; }

// The value is stored twice on purpose: as a float in the record that painting settings are read
// from, and unchanged in the shared state, from which commit_brush_grain takes it. Committing the
// raw fixed value avoids a second conversion. A value of 16384 puts 0.25 in the record.
void set_brush_grain(int32_t value, bool edited) {
  edited_record(edited).grain = from_fixed(value);
  brush_controls_state().brush_grain = value;
  // The grain keys change it behind the "Grain" controls, which would show the old value.
  show_brush_field_on_controls("grain");
}

// Writes size, opacity and grain of the variant passed in, which need not be the current one, into
// the given session.
void session_put_tool_brush_settings(ScriptSession* session, const BrushVariantRecord& variant) {
  // Adding one half before truncation rounds a non-negative value to the nearest fixed-point step.
  // An opacity of 0.3 gives 19660.8, then 19661.3, and is stored as 19661; plain truncation would
  // store 19660. A radius of 3.5 is exact at 229376.
  const auto fixed = [](double v) { return static_cast<int32_t>(std::trunc(v * 65536.0 + 0.5)); };
  session_put_long_setting(session, kSettingBrushSize, fixed(variant.radius));
  session_put_long_setting(session, kSettingBrushOpacity, fixed(variant.opacity));
  session_put_long_setting(session, kSettingBrushGrain, fixed(variant.grain));
}

// The edited choice is remembered along with the value because the commit takes no arguments.
// Without it, commit_brush_size_from_slider could not tell which record the drag had been
// changing.
void set_brush_size_from_slider(int32_t value, bool edited) {
  set_size_log(value, edited);
  brush_controls_state().brush_size_from_slider = value;
  brush_controls_state().brush_size_to_edited = edited;
}

// From here on, most set and commit functions come in pairs that share one setting number. The
// number alone ties them together, so both halves must be changed alike; a commit with another
// number would close a different member's change. The commit passes no value, so the set has to
// come first.
void set_boost(int32_t value) { apply_brush_member(175, value); }

void commit_boost() { commit_brush_member(175); }

void set_bristle_clumpiness(int32_t value) { apply_brush_member(60, value); }

void commit_bristle_clumpiness() { commit_brush_member(60); }

void set_bristle_hair_scale(int32_t value) { apply_brush_member(61, value); }

void commit_bristle_hair_scale() { commit_brush_member(61); }

void set_bristle_number(int32_t value) { apply_brush_member(11, value); }

void commit_bristle_number() { commit_brush_member(11); }

void set_bristle_scale_size(int32_t value) { apply_brush_member(62, value); }

void commit_bristle_scale_size() { commit_brush_member(62); }

void set_bristle_thickness(int32_t value) { apply_brush_member(59, value); }

void commit_bristle_thickness() { commit_brush_member(59); }

void set_brush_angle(int32_t value) { apply_brush_member(28, value); }

void commit_brush_angle() { commit_brush_member(28); }

void set_brush_angle_range(int32_t value) { apply_brush_member(29, value); }

void commit_brush_angle_range() { commit_brush_member(29); }

void set_brush_angle_squeeze(int32_t value) { apply_brush_member(31, value); }

void commit_brush_angle_squeeze() { commit_brush_member(31); }

void set_brush_angle_step(int32_t value) { apply_brush_member(30, value); }

void commit_brush_angle_step() { commit_brush_member(30); }

// The numbers follow no order that matches the order of the functions: bleed uses 13 and the next
// pair 139. Take a number from its own pair, never by counting on from a neighbour.
void set_brush_bleed(int32_t value) { apply_brush_member(13, value); }

void commit_brush_bleed() { commit_brush_member(13); }

void set_brush_bristle_fraction(int32_t value) { apply_brush_member(139, value); }

void commit_brush_bristle_fraction() { commit_brush_member(139); }

void set_brush_bristle_random_size(int32_t value) { apply_brush_member(141, value); }

void commit_brush_bristle_random_size() { commit_brush_member(141); }

void set_brush_bristle_random_volume(int32_t value) { apply_brush_member(140, value); }

void commit_brush_bristle_random_volume() { commit_brush_member(140); }

void set_brush_capillary_factor(int32_t value) { apply_brush_member(147, value); }

void commit_brush_capillary_factor() { commit_brush_member(147); }

void set_brush_diffuse_direction_amount(int32_t value) { apply_brush_member(149, value); }

void commit_brush_diffuse_direction_amount() { commit_brush_member(149); }

void set_brush_diffusion_amount(int32_t value) { apply_brush_member(146, value); }

void commit_brush_diffusion_amount() { commit_brush_member(146); }

void set_brush_dryout(int32_t value) { apply_brush_member(44, value); }

void commit_brush_dryout() { commit_brush_member(44); }

void set_brush_dry_rate(int32_t value) { apply_brush_member(144, value); }

void commit_brush_dry_rate() { commit_brush_member(144); }

void set_brush_evaporation_threshold(int32_t value) { apply_brush_member(145, value); }

void commit_brush_evaporation_threshold() { commit_brush_member(145); }

// Grain does not go through the numbered member functions, so its commit does the work itself: it
// marks the value as committed, records it as a setting and passes it to the brush state. It uses
// the last value that set_brush_grain left, in fixed point, and does not read the record.
void commit_brush_grain() {
  BrushControlsState& s = brush_controls_state();
  s.committed_brush_grain = s.brush_grain;
  record_long_setting(kSettingBrushGrain, s.brush_grain);
  set_brush_state_grain(s.brush_grain);
}

void set_brush_grain_soak_in(int32_t value) { apply_brush_member(148, value); }

void commit_brush_grain_soak_in() { commit_brush_member(148); }

void set_brush_min_feature_size(int32_t value) { apply_brush_member(134, value); }

void commit_brush_min_feature_size() { commit_brush_member(134); }

void set_brush_min_volume(int32_t value) { apply_brush_member(132, value); }

void commit_brush_min_volume() { commit_brush_member(132); }

void set_brush_pickup(int32_t value) { apply_brush_member(143, value); }

void commit_brush_pickup() { commit_brush_member(143); }

void set_brush_random_size(int32_t value) { apply_brush_member(138, value); }

void commit_brush_random_size() { commit_brush_member(138); }

void set_brush_random_volume(int32_t value) { apply_brush_member(137, value); }

void commit_brush_random_volume() { commit_brush_member(137); }

void set_brush_resaturation(int32_t value) { apply_brush_member(12, value); }

void commit_brush_resaturation() { commit_brush_member(12); }

// Uses the record choice stored by the last set_brush_size_from_slider, so a commit belongs to the
// drag just before it. A set call with another edited value in between would redirect the commit.
void commit_brush_size_from_slider() {
  brush_controls_state().committed_brush_size_from_slider = brush_controls_state().brush_size_from_slider;
  commit_size_log(brush_controls_state().brush_size_to_edited);
}

// The raw value is kept in the shared state as well as applied, so that the commit can copy it to
// the committed field. The function it is applied through names it a minimum size fraction.
void set_brush_size_plus_minus(int32_t value) {
  brush_controls_state().brush_size_plus_minus = value;
  set_min_size_fraction(value);
}

void commit_brush_size_plus_minus() {
  brush_controls_state().committed_brush_size_plus_minus = brush_controls_state().brush_size_plus_minus;
  commit_min_size_fraction();
}

// Works like the plus-minus pair: the state holds the pending value, and the commit copies it
// before closing the change. Changing only one of the two would leave the state and the applied
// step apart.
void set_brush_size_step(int32_t value) {
  brush_controls_state().brush_size_step = value;
  set_size_step(value);
}

void commit_brush_size_step() {
  brush_controls_state().committed_brush_size_step = brush_controls_state().brush_size_step;
  commit_size_step();
}

void set_brush_smoothness(int32_t value) { apply_brush_member(130, value); }

void commit_brush_smoothness() { commit_brush_member(130); }

void set_brush_volume(int32_t value) { apply_brush_member(131, value); }

void commit_brush_volume() { commit_brush_member(131); }

void set_brush_wetness(int32_t value) { apply_brush_member(142, value); }

void commit_brush_wetness() { commit_brush_member(142); }

void set_clone_location_randomness(int32_t value) { apply_brush_member(14, value); }

void commit_clone_location_randomness() { commit_brush_member(14); }

void set_clone_time_randomness(int32_t value) { apply_brush_member(15, value); }

void commit_clone_time_randomness() { commit_brush_member(15); }

// The three colour variability pairs use named setting numbers instead of literals; the rule that
// set and commit share one number is the same.
void set_color_variability_hue(int32_t value) { apply_brush_member(kHueVariabilitySetting, value); }

void commit_color_variability_hue() { commit_brush_member(kHueVariabilitySetting); }

void set_color_variability_saturation(int32_t value) { apply_brush_member(kSaturationVariabilitySetting, value); }

void commit_color_variability_saturation() { commit_brush_member(kSaturationVariabilitySetting); }

void set_color_variability_value(int32_t value) { apply_brush_member(kValueVariabilitySetting, value); }

void commit_color_variability_value() { commit_brush_member(kValueVariabilitySetting); }

void set_dab_min_spacing(int32_t value) { apply_brush_member(10, value); }

void commit_dab_min_spacing() { commit_brush_member(10); }

void set_dab_placement_randomness(int32_t value) { apply_brush_member(8, value); }

void commit_dab_placement_randomness() { commit_brush_member(8); }

void set_dab_spacing_size(int32_t value) { apply_brush_member(9, value); }

void commit_dab_spacing_size() { commit_brush_member(9); }

void set_damping(int32_t value) { apply_brush_member(104, value); }

void commit_damping() { commit_brush_member(104); }

// The direction values run from 152 for angle to 164 for volume, one number per expression. They
// are separate from the controller numbers used by the set_expression functions, so angle has 152
// here, 24 for its controller and 90 for its invert flag.
void set_direction_angle(int32_t value) { apply_brush_member(152, value); }

void commit_direction_angle() { commit_brush_member(152); }

void set_direction_bleed(int32_t value) { apply_brush_member(153, value); }

void commit_direction_bleed() { commit_brush_member(153); }

void set_direction_color(int32_t value) { apply_brush_member(154, value); }

void commit_direction_color() { commit_brush_member(154); }

void set_direction_depth(int32_t value) { apply_brush_member(155, value); }

void commit_direction_depth() { commit_brush_member(155); }

void set_direction_feature(int32_t value) { apply_brush_member(156, value); }

void commit_direction_feature() { commit_brush_member(156); }

void set_direction_flow(int32_t value) { apply_brush_member(157, value); }

void commit_direction_flow() { commit_brush_member(157); }

void set_direction_grain(int32_t value) { apply_brush_member(158, value); }

void commit_direction_grain() { commit_brush_member(158); }

void set_direction_jitter(int32_t value) { apply_brush_member(159, value); }

void commit_direction_jitter() { commit_brush_member(159); }

void set_direction_opacity(int32_t value) { apply_brush_member(160, value); }

void commit_direction_opacity() { commit_brush_member(160); }

void set_direction_rank(int32_t value) { apply_brush_member(161, value); }

void commit_direction_rank() { commit_brush_member(161); }

void set_direction_resaturation(int32_t value) { apply_brush_member(162, value); }

void commit_direction_resaturation() { commit_brush_member(162); }

void set_direction_size(int32_t value) { apply_brush_member(163, value); }

void commit_direction_size() { commit_brush_member(163); }

void set_direction_volume(int32_t value) { apply_brush_member(164, value); }

void commit_direction_volume() { commit_brush_member(164); }

void set_feature_size(int32_t value) { apply_brush_member(103, value); }

void commit_feature_size() { commit_brush_member(103); }

void set_flow(int32_t value) { apply_brush_member(97, value); }

void commit_flow() { commit_brush_member(97); }

void set_impasto_depth(int32_t value) { apply_brush_member(112, value); }

void commit_impasto_depth() { commit_brush_member(112); }

void set_impasto_smoothing(int32_t value) { apply_brush_member(113, value); }

void commit_impasto_smoothing() { commit_brush_member(113); }

void set_impasto_plow(int32_t value) { apply_brush_member(123, value); }

void commit_impasto_plow() { commit_brush_member(123); }

void set_min_flow(int32_t value) { apply_brush_member(98, value); }

void commit_min_flow() { commit_brush_member(98); }

void set_min_spread(int32_t value) { brush_controls_state().min_spread = value; }

void commit_min_spread() { brush_controls_state().committed_min_spread = brush_controls_state().min_spread; }

void set_mouse_bearing(int32_t value) { apply_brush_member(101, value); }

void commit_mouse_bearing() { commit_brush_member(101); }

void set_mouse_pressure(int32_t value) { apply_brush_member(99, value); }

void commit_mouse_pressure() { commit_brush_member(99); }

void set_mouse_tilt(int32_t value) { apply_brush_member(100, value); }

void commit_mouse_tilt() { commit_brush_member(100); }

void set_mouse_wheel(int32_t value) { apply_brush_member(102, value); }

void commit_mouse_wheel() { commit_brush_member(102); }

void set_oil_load(int32_t value) { apply_brush_member(168, value); }

void commit_oil_load() { commit_brush_member(168); }

void set_oil_viscosity(int32_t value) { apply_brush_member(169, value); }

void commit_oil_viscosity() { commit_brush_member(169); }

void set_oil_blend(int32_t value) { apply_brush_member(170, value); }

void commit_oil_blend() { commit_brush_member(170); }

void set_oil_bristling(int32_t value) { apply_brush_member(171, value); }

void commit_oil_bristling() { commit_brush_member(171); }

void set_oil_clumpiness(int32_t value) { apply_brush_member(172, value); }

void commit_oil_clumpiness() { commit_brush_member(172); }

void set_oil_trail_off(int32_t value) { apply_brush_member(173, value); }

void commit_oil_trail_off() { commit_brush_member(173); }

void set_oil_wetness(int32_t value) { apply_brush_member(174, value); }

void commit_oil_wetness() { commit_brush_member(174); }

void set_rake_brush_scale(int32_t value) { apply_brush_member(42, value); }

void commit_rake_brush_scale() { commit_brush_member(42); }

void set_rake_contact_angle(int32_t value) { apply_brush_member(41, value); }

void commit_rake_contact_angle() { commit_brush_member(41); }

void set_rake_turn_amount(int32_t value) { apply_brush_member(43, value); }

void commit_rake_turn_amount() { commit_brush_member(43); }

void set_spread(int32_t value) { apply_brush_member(95, value); }

void commit_spread() { commit_brush_member(95); }

void set_wet_brush_diffusion(int32_t value) { apply_brush_member(49, value); }

void commit_wet_brush_diffusion() { commit_brush_member(49); }

void set_wet_brush_fringe(int32_t value) { apply_brush_member(16, value); }

void commit_wet_brush_fringe() { commit_brush_member(16); }

void set_brush_dm_fanness(int32_t value) { apply_brush_member(180, value); }

void commit_brush_dm_fanness() { commit_brush_member(180); }

void set_brush_dm_roundness(int32_t value) { apply_brush_member(181, value); }

void commit_brush_dm_roundness() { commit_brush_member(181); }

void set_brush_dm_profile(int32_t value) { apply_brush_member(182, value); }

void commit_brush_dm_profile() { commit_brush_member(182); }

void set_brush_dm_length(int32_t value) { apply_brush_member(183, value); }

void commit_brush_dm_length() { commit_brush_member(183); }

void set_brush_dm_rigidity(int32_t value) { apply_brush_member(184, value); }

void commit_brush_dm_rigidity() { commit_brush_member(184); }

void set_brush_dm_friction(int32_t value) { apply_brush_member(185, value); }

void commit_brush_dm_friction() { commit_brush_member(185); }

void set_brush_dm_height_min(int32_t value) { apply_brush_member(186, value); }

void commit_brush_dm_height_min() { commit_brush_member(186); }

void set_vmin_squeeze(int32_t value) { apply_brush_member(187, value); }

void commit_vmin_squeeze() { commit_brush_member(187); }

void set_vmax_squeeze(int32_t value) { apply_brush_member(188, value); }

void commit_vmax_squeeze() { commit_brush_member(188); }

void set_hmin_squeeze(int32_t value) { apply_brush_member(189, value); }

void commit_hmin_squeeze() { commit_brush_member(189); }

void set_hmax_squeeze(int32_t value) { apply_brush_member(190, value); }

void commit_hmax_squeeze() { commit_brush_member(190); }

void set_hmsqueeze_step(int32_t value) { apply_brush_member(191, value); }

void commit_hmsqueeze_step() { commit_brush_member(191); }

void set_transition_start(int32_t value) { apply_brush_member(192, value); }

void commit_transition_start() { commit_brush_member(192); }

void set_transition_finish(int32_t value) { apply_brush_member(193, value); }

void commit_transition_finish() { commit_brush_member(193); }

// Auto-painting values are written straight into their settings object, without conversion, range
// check or commit, so they take effect for whoever reads the settings next.
void set_auto_painting_randomness(int32_t value) { auto_painting_settings().randomness = value; }

void set_auto_painting_pressure(int32_t value) { auto_painting_settings().pressure = value; }

void set_auto_painting_length(int32_t value) { auto_painting_settings().length = value; }

// The control's direction is held in the field called rotation; set_auto_painting_direction_rnd
// likewise writes random_rotation.
void set_auto_painting_direction(int32_t value) { auto_painting_settings().rotation = value; }

void set_auto_painting_size(int32_t value) { auto_painting_settings().brush_size = value; }

void set_auto_painting_speed(int32_t value) { auto_painting_settings().speed = value; }

// Liquid ink type, colour variability type and the two impasto choices each have an apply function
// of their own, whereas the expression and nozzle rank choices share apply_brush_controller and
// differ only by number.
void set_brush_liquid_ink_type(int16_t value) { apply_liquid_ink_type(value); }


void set_color_variability_type(int16_t value) { apply_color_variability_type(value); }

// A controller is a choice from a list, not a dragged value, so it is applied in one call and has
// no commit partner.
void set_expression_angle(int16_t value) { apply_brush_controller(24, value); }

void set_expression_bleed(int16_t value) { apply_brush_controller(48, value); }

void set_expression_color(int16_t value) { apply_brush_controller(23, value); }

void set_expression_depth(int16_t value) { apply_brush_controller(114, value); }

void set_expression_feature_size(int16_t value) { apply_brush_controller(82, value); }

void set_expression_flow(int16_t value) { apply_brush_controller(83, value); }

void set_expression_grain(int16_t value) { apply_brush_controller(21, value); }

void set_expression_jitter(int16_t value) { apply_brush_controller(20, value); }

void set_expression_opacity(int16_t value) { apply_brush_controller(22, value); }

void set_expression_resaturation(int16_t value) { apply_brush_controller(47, value); }

void set_expression_size(int16_t value) { apply_brush_controller(19, value); }

void set_expression_volume(int16_t value) { apply_brush_controller(135, value); }

void set_impasto_depth_method(int16_t value) { apply_impasto_depth_method(value); }

void set_impasto_draw_to(int16_t value) { apply_impasto_draw_to(value); }

void set_nozzle_rank_1(int16_t value) { apply_brush_controller(52, value); }

void set_nozzle_rank_2(int16_t value) { apply_brush_controller(53, value); }

void set_nozzle_rank_3(int16_t value) { apply_brush_controller(54, value); }


// The flag setters ignore their first argument and use only the bool. The leading int16_t keeps
// them all to one signature, so it should stay even though nothing reads it.
void set_continuous_time_deposition(int16_t, bool on) { apply_brush_member_flag(109, on); }

void set_diffuse_accurate(int16_t, bool on) { apply_brush_member_flag(150, on); }

void set_delayed_diffuse(int16_t, bool on) { apply_brush_member_flag(167, on); }

// An invert flag has its own number, apart from the controller it belongs to: angle is chosen
// through 24 and inverted through 90. Setting one leaves the call for the other untouched.
void set_expression_angle_invert(int16_t, bool on) { apply_brush_member_flag(90, on); }

void set_expression_bleed_invert(int16_t, bool on) { apply_brush_member_flag(92, on); }

void set_expression_color_invert(int16_t, bool on) { apply_brush_member_flag(89, on); }

void set_expression_depth_invert(int16_t, bool on) { apply_brush_member_flag(115, on); }

void set_expression_feature_size_invert(int16_t, bool on) { apply_brush_member_flag(93, on); }

void set_expression_flow_invert(int16_t, bool on) { apply_brush_member_flag(94, on); }

void set_expression_grain_invert(int16_t, bool on) { apply_brush_member_flag(88, on); }

void set_expression_jitter_invert(int16_t, bool on) { apply_brush_member_flag(86, on); }

void set_expression_opacity_invert(int16_t, bool on) { apply_brush_member_flag(87, on); }

void set_expression_resaturation_invert(int16_t, bool on) { apply_brush_member_flag(91, on); }

void set_expression_size_invert(int16_t, bool on) { apply_brush_member_flag(85, on); }

void set_expression_volume_invert(int16_t, bool on) { apply_brush_member_flag(136, on); }

void set_impasto_invert(int16_t, bool on) { apply_brush_member_flag(121, on); }

void set_impasto_negative_depth(int16_t, bool on) { apply_brush_member_flag(122, on); }

void set_nozzle_rank_1_invert(int16_t, bool on) { apply_brush_member_flag(116, on); }

void set_nozzle_rank_2_invert(int16_t, bool on) { apply_brush_member_flag(117, on); }

void set_nozzle_rank_3_invert(int16_t, bool on) { apply_brush_member_flag(118, on); }

void set_oil_dirty_mode(int16_t, bool on) { apply_brush_member_flag(177, on); }

void set_random_brush_stroke_grain(int16_t, bool on) { brush_controls_state().random_brush_stroke_grain = on; }

void set_random_clone_source(int16_t, bool on) { apply_brush_member_flag(46, on); }

void set_soften_rake_bristle_edge(int16_t, bool on) { apply_brush_member_flag(39, on); }

void set_spread_bristles(int16_t, bool on) { apply_brush_member_flag(38, on); }

void set_two_dimensional_well(int16_t, bool on) { apply_brush_member_flag(84, on); }

void set_subtractive_color(int16_t, bool on) { apply_brush_member_flag(176, on); }

// The setting is stored first and the bound controls are then brought into line, so that another
// control showing the same flag does not keep the old state. The length and direction versions
// follow the same order.
void set_auto_painting_pres_rnd(bool value) {
  auto_painting_settings().random_pressure = value;
  set_bound_controls_bool(kControlAutoPaintPresRndUpdate, value, false);
}

void set_auto_painting_length_rnd(bool value) {
  auto_painting_settings().random_length = value;
  set_bound_controls_bool(kControlAutoPaintLengthRndUpdate, value, false);
}

void set_auto_painting_direction_rnd(bool value) {
  auto_painting_settings().random_rotation = value;
  set_bound_controls_bool(kControlAutoPaintDirectionRndUpdate, value, false);
}

// The smart stroke, smart settings and random strokes switches are handed on whole; unlike the
// three flags above, no control is updated here.
void set_auto_painting_enable_smart_stroke(bool value) { set_smart_stroke_enabled(value); }

void set_auto_painting_enable_smart_settings(bool value) { set_smart_settings_enabled(value); }

void set_auto_painting_random_strokes(bool value) { set_random_strokes(value); }


void set_n_cubic_intermediates() {
  // The command carries no value: the count is the one its slider shows, kept within 2 to 30.
  palette_obj* slider = find_bound_slider(kNCubicIntermediatesControl);
  // With no bound slider there is no value to take, so both the count and the recorded setting
  // stay as they are.
  if (!slider) return;
  // The explicit int32_t brings the short value and both limits to one type, which std::clamp
  // requires. A slider value of 1 gives 2, and 41 gives 30. The clamp returns a reference to a
  // temporary, so the result must be copied within this statement.
  stroke_smoothing_settings().cubic_intermediates = std::clamp<int32_t>(slider->GetShortValue(), 2, 30);
  // The slider followed the drag without recording it; the command ends the drag and records
  // where it ended.
  record_long_setting(kCubicIntermediatesSetting, slider->GetFixedValue());
}

#include "brushes/controls/brush_members.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "app/text/string_lists.h"
#include "brush_variant_record.h"
#include "brushes/controls/brush_control_state.h"
#include "brushes/controls/brush_control_values.h"
#include "brushes/controls/brush_control_settings.h"
#include "brushes/controls/brush_kind.h"
#include "brushes/wet_fringe.h"
#include "brushes/definition/record_fields.h"
#include "brushes/definition/well_dryout.h"
#include "brushes/method_categories.h"
#include "commands/control_binding.h"
#include "color/colour_controls.h"
#include "commands/control_groups.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/brush_ghost.h"
#include "paint/brush_host.h"
#include "paint/brush_plugins.h"
#include "paint/dab_rebuild.h"
#include "paint/paint_target.h"
#include "prefs/tablet_packet_reader.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"

namespace {

// What a member does beyond storing, pushing and recording its value.
enum class Steps : uint8_t {
  kNone,
  kDabModel,      // the dab model of a dab type that has one rebuilds itself
  kDeformable,    // the same, only while the bristles are deformable; the outline is erased
  kDab,           // the whole dab rebuilt when its shape changed
  kDabPreview,    // the same, and the dab preview redrawn with the outline erased
  kAngle,         // the transform updated, the dab preview redrawn, the outline erased
  kAngleRange,    // as the angle, but a drag only moves the value
  kSqueeze,       // as the angle range, but a drag updates the transform and the preview
  kWhole,         // the field holds the nearest whole number, shown as such
  kCommitNoPush,  // the commit records without pushing the value again
  kFlag,          // an on/off switch: a byte, or a bit of a flag word
  kColorVariability,  // the engine's store procedures and the colour controls follow every step
  kTransition,    // a hard-media transition end: the pair kept in order, the preview redrawn
  kMediaSqueeze,  // a hard-media squeeze: the angle squeeze's use decided and the dab rebuilt
  kSqueezeStep,   // the hard-media squeeze steps: the dab rebuilt
  kMouseTilt,     // radians kept as a fraction of a right angle; the preview redrawn
  kMouseBearing,  // radians kept as a fraction of a turn; the brush outline erased at every change
  kStoreProcs,    // the engine chooses its store procedures again (placement jitter)
  kDryout,        // the well's dryout, on its log scale with the right end for none
  kWetFringe,     // the fringe the wet paint shows with: the canvas is redrawn with it
};

struct Member {
  int16_t setting;
  int16_t control;
  const char* attribute;
  Steps steps;
  uint32_t bit = 0;  // for a switch kept in a flag word
};

constexpr Member kMembers[] = {
    // Flow and spread.
    {98, 57, "min-flow", Steps::kNone},
    {97, 48, "flow", Steps::kNone},
    {95, 85, "spread", Steps::kNone},
    // Bristles and volume.
    {141, 17, "bristle-random-size", Steps::kDabModel},
    {140, 18, "bristle-random-volume", Steps::kDabModel},
    {139, 16, "bristle-fraction", Steps::kNone},
    {138, 77, "random-size", Steps::kNone},
    {137, 78, "random-volume", Steps::kNone},
    {132, 59, "min-volume", Steps::kCommitNoPush},
    {131, 89, "volume", Steps::kCommitNoPush},
    {130, 83, "smoothness", Steps::kCommitNoPush},
    // Mouse expression whose fields take the value as it stands.
    {102, 64, "mouse-wheel", Steps::kNone},
    {99, 62, "mouse-pressure", Steps::kNone},
    {100, 63, "mouse-tilt", Steps::kMouseTilt},
    {101, 61, "mouse-bearing", Steps::kMouseBearing},
    // Digital oil.
    {177, 74, "oil-dirty-mode", Steps::kFlag},
    {176, 73, "oil-subtractive", Steps::kFlag},
    {174, 72, "oil-wetness", Steps::kNone},
    {173, 71, "oil-trailoff", Steps::kNone},
    {172, 70, "oil-clumpiness", Steps::kNone},
    {171, 69, "oil-bristling", Steps::kNone},
    {170, 68, "oil-blend", Steps::kNone},
    {169, 67, "oil-viscosity", Steps::kNone},
    {168, 66, "oil-load", Steps::kNone},
    // Deformable bristles.
    {186, 439, "dm-height_min", Steps::kDeformable},
    {185, 438, "dm-friction", Steps::kDeformable},
    {184, 437, "dm-rigidity", Steps::kDeformable},
    {183, 436, "dm-length", Steps::kDeformable},
    {182, 435, "dm-profile", Steps::kDeformable},
    {181, 434, "dm-roundness", Steps::kDeformable},
    {180, 433, "dm-fanness", Steps::kDeformable},
    // Bristle number, static bristles, rake and dab angle.
    {11, 7, "njitter", Steps::kWhole},
    {62, 8, "scale-size", Steps::kDab},
    {61, 6, "speckle-scale", Steps::kDabPreview},
    {59, 9, "factor", Steps::kDabPreview},
    {60, 5, "rand-rad", Steps::kDabPreview},
    {43, 284, "turn", Steps::kNone},
    {42, 280, "bristle-scale", Steps::kNone},
    {41, 281, "contact-angle", Steps::kNone},
    {39, 283, "behavior-flags", Steps::kFlag, 0x20},
    {38, 282, "pressure-radius", Steps::kFlag},
    {28, 10, "base-angle", Steps::kAngle},
    {29, 11, "delta-angle", Steps::kAngleRange},
    {30, 13, "min-angle", Steps::kAngleRange},
    {31, 12, "thinness", Steps::kSqueeze},
    // Dab placement, spacing and features.
    {8, 152, "jitter", Steps::kStoreProcs},
    {9, 154, "advance", Steps::kNone},
    {175, 15, "boost", Steps::kNone},
    {104, 24, "damping", Steps::kNone},
    {103, 47, "feature-size", Steps::kDabModel},
    {134, 56, "min-feature-size", Steps::kNone},
    {109, 113, "continuous-time-deposition", Steps::kFlag},
    // Paint well.
    {12, 79, "resat", Steps::kNone},
    {13, 14, "bleed", Steps::kNone},
    {44, 44, "resat-taper-dist", Steps::kDryout},
    {84, 325, "behavior-flags", Steps::kFlag, 0x40},
    {166, 394, "behavior-flags", Steps::kFlag, 0x200000},
    // Watercolour and diffusion.
    {142, 90, "wetness", Steps::kNone},
    {143, 76, "pickup", Steps::kNone},
    {144, 45, "dry-rate", Steps::kNone},
    {145, 46, "evaporation-threshold", Steps::kNone},
    {146, 28, "diffusion-amount", Steps::kNone},
    {147, 20, "capillary-factor", Steps::kNone},
    {148, 51, "grain-soak-in", Steps::kNone},
    {149, 27, "diffuse-direction-amount", Steps::kNone},
    {150, 25, "diffuse-accurate", Steps::kFlag},
    {167, 26, "delayed-diffuse", Steps::kFlag},
    // Hard media, impasto depth and the impasto switches.
    {193, 487, "transition-finish", Steps::kTransition},
    {192, 486, "transition-start", Steps::kTransition},
    {191, 485, "squeeze-log", Steps::kSqueezeStep},
    {190, 484, "min-x-squeeze", Steps::kMediaSqueeze},
    {189, 483, "max-x-squeeze", Steps::kMediaSqueeze},
    {188, 482, "min-y-squeeze", Steps::kMediaSqueeze},
    {187, 481, "max-y-squeeze", Steps::kMediaSqueeze},
    {49, 344, "post-diffuse", Steps::kWhole},
    {16, 345, "wet-fringe", Steps::kWetFringe},
    {10, 153, "min-advance", Steps::kNone},
    {112, 214, "depth", Steps::kNone},
    {113, 219, "smoothing", Steps::kNone},
    {123, 220, "plow", Steps::kNone},
    {121, 217, "z-drawing-mask", Steps::kFlag, brush::kZDrawInvert},
    {122, 218, "z-drawing-mask", Steps::kFlag, brush::kZDrawSubtract},
    // Colour variability, the random clone source and the clone randomness.
    {35, 149, "h-jitter", Steps::kColorVariability},
    {36, 150, "s-jitter", Steps::kColorVariability},
    {34, 151, "v-jitter", Steps::kColorVariability},
    {46, 100, "behavior-flags", Steps::kFlag, 0x10},
    {14, 98, "clone-jitter-amount", Steps::kWhole},
    {15, 101, "clone-jitter-time-threshold", Steps::kWhole},
    // Expression: each property's invert switch.
    {85, 177, "behavior-flags", Steps::kFlag, 0x8},
    {86, 171, "behavior-flags", Steps::kFlag, 0x80},
    {87, 173, "behavior-flags", Steps::kFlag, 0x100},
    {88, 169, "behavior-flags", Steps::kFlag, 0x200},
    {89, 161, "behavior-flags", Steps::kFlag, 0x400},
    {90, 157, "behavior-flags", Steps::kFlag, 0x800},
    {91, 175, "behavior-flags", Steps::kFlag, 0x1000},
    {92, 159, "behavior-flags", Steps::kFlag, 0x2000},
    {93, 165, "behavior-flags", Steps::kFlag, 0x4000},
    {94, 167, "behavior-flags", Steps::kFlag, 0x8000},
    {115, 163, "behavior-flags", Steps::kFlag, 0x10000},
    {116, 237, "behavior-flags", Steps::kFlag, 0x20000},
    {117, 239, "behavior-flags", Steps::kFlag, 0x40000},
    {118, 241, "behavior-flags", Steps::kFlag, 0x80000},
    {136, 179, "behavior-flags", Steps::kFlag, 0x100000},
    // The direction each property reads when the stroke's direction drives it, alphabetically.
    {152, 29, "direction-angle", Steps::kNone},
    {153, 30, "direction-bleed", Steps::kNone},
    {154, 31, "direction-color", Steps::kNone},
    {155, 32, "direction-depth", Steps::kNone},
    {156, 33, "direction-feature", Steps::kNone},
    {157, 34, "direction-flow", Steps::kNone},
    {158, 35, "direction-grain", Steps::kNone},
    {159, 36, "direction-jitter", Steps::kNone},
    {160, 37, "direction-opacity", Steps::kNone},
    {161, 38, "direction-rank", Steps::kNone},
    {162, 39, "direction-resaturation", Steps::kNone},
    {163, 40, "direction-size", Steps::kNone},
    {164, 41, "direction-volume", Steps::kNone},
};

// The expression controllers: which input drives a property (the pop-up's choice + 1; 3 is the
// stroke's direction, which alone uses the property's direction slider).
struct Controller {
  int16_t setting;
  int16_t control;
  const char* attribute;
  int16_t direction_control;
};

constexpr Controller kControllers[] = {
    {19, 176, "radius-animator", 40},        {20, 170, "jitter-animator", 36},
    {21, 168, "grain-animator", 35},         {22, 172, "opacity-animator", 37},
    {23, 160, "graduation-animator", 31},    {24, 156, "angle-animator", 29},
    {47, 174, "resat-animator", 39},         {48, 158, "bleed-animator", 30},
    {82, 164, "feature-size-animator", 33},  {83, 166, "flow-animator", 34},
    {114, 162, "depth-animator", 32},        {135, 178, "volume-animator", 41},
    {52, 236, "rank1-animator", 38},         {53, 238, "rank2-animator", 38},
    {54, 240, "rank3-animator", 38},
};

constexpr int16_t kDirectionController = 3;
constexpr int16_t kTwoDimensionalWellSetting = 84;
constexpr int16_t kMultiColorLoadingControl = 394;
constexpr int16_t kJitterSetting = 20;
constexpr int16_t kColorSetting = 23;
constexpr int16_t kHoseStrokeType = 3;

constexpr int16_t kVariabilitySliderControls[3] = {kHueVariabilityControl, kSaturationVariabilityControl,
                                                   kValueVariabilityControl};
// The variability sliders' texts for the two types that use them (HSV, then RGB): each slider's
// caption, and the channel its stored text names ahead of the common word ("Hue Variability").
struct ListItem {
  int16_t list;
  int16_t item;
};
struct VariabilityTexts {
  int16_t captions[3];
  ListItem channels[3];
};
constexpr int16_t kSliderCaptionList = 400;
constexpr int16_t kVariabilityWordList = 24, kVariabilityWordItem = 21;
constexpr VariabilityTexts kVariabilityTexts[2] = {
    {{126, 127, 128}, {{13, 5}, {2, 79}, {2, 80}}},
    {{129, 130, 131}, {{24, 313}, {24, 314}, {24, 315}}},
};
constexpr int32_t kProjectionDab = 12;
constexpr int32_t kRenderedDab = 13;

const Controller* controller_of(int16_t setting) {
  for (const Controller& c : kControllers)
    if (c.setting == setting) return &c;
  return nullptr;
}

bool is_rank(const Controller& c) { return c.setting >= 52 && c.setting <= 54; }

const Member* member_of(int16_t setting) {
  for (const Member& m : kMembers)
    if (m.setting == setting) return &m;
  return nullptr;
}

// The members' control values: what the sliders show and the commits record.
std::map<int16_t, int32_t>& held_values() {
  static std::map<int16_t, int32_t> values;
  return values;
}

constexpr int16_t kMousePressureSetting = 99, kMouseWheelSetting = 102;

BrushVariantRecord& edited() { return current_brush_variant; }

int32_t whole_of(int32_t value) { return (value + 0x8000) >> 16; }

// The whole current canvas shown again, as the wet paint on it looks different now.
void redraw_current_canvas() {
  if (canvas* c = current_canvas) update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
}

// The control value into its field: the float copy, or the nearest whole number.
void store(const Member& m, int32_t value) {
  if (m.steps == Steps::kWetFringe) {
    if (value != wet_fringe_value) redraw_current_canvas();
    wet_fringe_value = value;
  }
  held_values()[m.setting] = value;
  // The tablet reader gives these two to every pen packet that lacks them.
  if (m.setting == kMousePressureSetting) mouse_defaults().pressure = value;
  if (m.setting == kMouseWheelSetting) mouse_defaults().wheel = value;
  if (int32_t* shown = brush_control_value_location(m.control)) *shown = value;
  const BrushParameter& field = record_field(m.attribute);
  if (m.steps == Steps::kWhole) set_field_number(edited(), field, whole_of(value));
  else if (m.steps == Steps::kDryout) set_dryout(edited(), value);
  else if (m.steps == Steps::kMouseTilt) set_field_number(edited(), field, value / 65536.0 / kTiltRadians);
  else if (m.steps == Steps::kMouseBearing) set_field_number(edited(), field, value / 65536.0 / kBearingRadians);
  else set_field_number(edited(), field, value / 65536.0);
}

void push(const Member& m, int32_t value, bool now) {
  if (m.steps == Steps::kWhole) set_bound_controls_short(m.control, static_cast<int16_t>(whole_of(value)), now);
  else set_bound_controls_long(m.control, value, now);
}

void rebuild_model_of_bristles() {
  if (brush_is_deformable()) rebuild_current_dab_model();
}

void redraw_preview(bool now) {
  redraw_bound_controls(kBrushDabPreviewControl, now);
  erase_current_brush_ghost();
}

bool flag_on(const Member& m) {
  const double v = field_number(edited(), record_field(m.attribute));
  return m.bit ? (static_cast<uint32_t>(v) & m.bit) != 0 : v != 0;
}

void store_flag(const Member& m, bool on) {
  const BrushParameter& field = record_field(m.attribute);
  if (m.bit) {
    const uint32_t bits = static_cast<uint32_t>(field_number(edited(), field));
    set_field_number(edited(), field, on ? (bits | m.bit) : (bits & ~m.bit));
  } else {
    set_field_number(edited(), field, on ? 1 : 0);
  }
}

int16_t controller_value(const Controller& c) {
  return static_cast<int16_t>(field_number(edited(), record_field(c.attribute)));
}

// A rank's direction slider serves all three ranks, and only an image hose's.
void couple_rank_direction() {
  bool direction = false;
  for (const Controller& c : kControllers)
    if (is_rank(c) && controller_value(c) == kDirectionController) direction = true;
  enable_bound_controls(direction && edited().stroke_type == kHoseStrokeType, kControllers[12].direction_control, true);
}

// The direction slider is used only while the stroke's direction drives the property; a
// projected or rendered dab has no jitter to steer.
void couple_direction(const Controller& c, int16_t stored) {
  if (c.setting == kJitterSetting) {
    const int32_t dab = edited().dab_type;
    enable_bound_controls(stored == kDirectionController && dab != kProjectionDab && dab != kRenderedDab,
                          c.direction_control, false);
    return;
  }
  enable_bound_controls(stored == kDirectionController, c.direction_control, true);
}

void play_controller(const Controller& c, int32_t value) {
  const auto stored = static_cast<int16_t>(static_cast<int8_t>(value & 0xFF));
  set_field_number(edited(), record_field(c.attribute), stored);
  if (is_rank(c)) {
    record_short_setting(c.setting, static_cast<int16_t>(value));
    set_bound_controls_short(c.control, static_cast<int16_t>(stored - 1), true);
    return;
  }
  set_bound_controls_short(c.control, static_cast<int16_t>(stored - 1), true);
  record_short_setting(c.setting, static_cast<int16_t>(value));
}

constexpr int16_t kTransitionStartSetting = 192, kTransitionFinishSetting = 193;
constexpr int16_t kAngleSqueezeControl = 12;

// The transition's start never lies beyond its finish: the end not being set follows the one that
// is, shown at once and not recorded.
void keep_transition_in_order(const Member& m) {
  BrushVariantRecord& b = edited();
  if (!(b.transition_start > b.transition_finish)) return;
  const bool finish_set = m.setting == kTransitionFinishSetting;
  const Member* other = member_of(finish_set ? kTransitionStartSetting : kTransitionFinishSetting);
  const int32_t value = brush_member_value(m.setting);
  held_values()[other->setting] = value;
  if (int32_t* shown = brush_control_value_location(other->control)) *shown = value;
  if (finish_set) b.transition_start = b.transition_finish;
  else b.transition_finish = b.transition_start;
  set_bound_controls_long(other->control, value, true);
}

// The angle squeeze applies only to the plain dabs, and only while the hard-media squeezes leave
// the dab unsqueezed.
void finish_media_squeeze() {
  const BrushVariantRecord& b = edited();
  const bool plain = !(b.dab_type == 1 || b.dab_type == 2 || b.dab_type >= 5);
  const bool unsqueezed =
      b.min_x_squeeze >= 1.0f && b.min_y_squeeze >= 1.0f && b.max_x_squeeze >= 1.0f && b.max_y_squeeze >= 1.0f;
  enable_bound_controls(plain && unsqueezed, kAngleSqueezeControl, false);
  rebuild_brush_if_dab_changed(true);
  erase_current_brush_ghost();
}

}  // namespace

bool is_brush_controller(int16_t setting) { return controller_of(setting) != nullptr; }

void apply_brush_controller(int16_t setting, int16_t item) {
  const Controller* c = controller_of(setting);
  if (!c) return;
  const auto stored = static_cast<int16_t>(item + 1);
  set_field_number(edited(), record_field(c->attribute), stored);
  if (is_rank(*c)) {
    couple_rank_direction();
    record_short_setting(setting, stored);
    set_bound_controls_short(c->control, item, false);
    return;
  }
  couple_direction(*c, stored);
  if (setting == kColorSetting) set_standard_store_level_procs();
  record_short_setting(setting, stored);
}

int16_t brush_controller_choice(int16_t setting) {
  const Controller* c = controller_of(setting);
  return c ? static_cast<int16_t>(controller_value(*c) - 1) : -1;
}

void apply_impasto_draw_to(int16_t choice) {
  BrushVariantRecord& b = edited();
  uint16_t mask = b.z_drawing_mask;
  if (choice == 0) mask = static_cast<uint16_t>((mask & ~brush::kZDrawDepth) | brush::kZDrawColor);
  else if (choice == 1) mask = static_cast<uint16_t>((mask & ~brush::kZDrawColor) | brush::kZDrawDepth);
  else if (choice == 2) mask = static_cast<uint16_t>(mask | brush::kZDrawColor | brush::kZDrawDepth);
  b.z_drawing_mask = mask;
  set_pen_type();
  // Depth drawing brings its controls; the blending and oil dabs take no method, sign or smoothing.
  const bool depth = (mask & brush::kZDrawDepth) != 0;
  const bool blending = b.dab_type >= 24 && b.dab_type <= 26;
  constexpr int16_t kExpressionDepth = 162, kExpressionDepthInvert = 163, kDepthMethod = 215, kInvert = 217;
  constexpr int16_t kNegativeDepth = 218, kDepth = 214, kSmoothing = 219, kPlow = 220;
  for (int16_t control : {kExpressionDepth, kExpressionDepthInvert}) enable_bound_controls(depth, control, false);
  for (int16_t control : {kDepthMethod, kInvert, kNegativeDepth}) enable_bound_controls(depth && !blending, control, false);
  enable_bound_controls(depth, kDepth, false);
  for (int16_t control : {kSmoothing, kPlow}) enable_bound_controls(depth && !blending, control, false);
  record_short_setting(kImpastoDrawToSetting, static_cast<int16_t>(mask));
}

void apply_impasto_depth_method(int16_t choice) {
  edited().z_drawing_type = static_cast<int16_t>(choice + 1);
  set_pen_type();
  record_short_setting(kImpastoDepthMethodSetting, static_cast<int16_t>(choice + 1));
}

bool apply_liquid_ink_type(int16_t choice) {
  if (choice < 0 || choice >= kLiquidInkTypeCount) return false;
  edited().liquid_ink_type = static_cast<int16_t>(choice + 1);
  set_bound_controls_short(kLiquidInkTypeControl, choice, false);
  refresh_method_controls();
  record_short_setting(kLiquidInkTypeSetting, choice);
  update_paint_layer_mismatch();
  return true;
}

bool color_variability_sliders_apply(int16_t type, int16_t stroke_type) {
  // Only the HSV and RGB types vary by the sliders; an image hose's colours come from its images.
  return (type == 0 || type == 1) && stroke_type != kHoseStrokeType;
}

void show_color_variability_texts(int16_t type) {
  if (type != 0 && type != 1) return;
  const VariabilityTexts& texts = kVariabilityTexts[type];
  unsigned char word[256] = {};
  const bool has_word = get_indexed_pstring(word, kVariabilityWordList, kVariabilityWordItem);
  for (int i = 0; i < 3; ++i) {
    const int16_t control = kVariabilitySliderControls[i];
    // A text the string lists lack leaves the slider as it was rather than showing the miss form.
    unsigned char caption[256] = {};
    if (get_indexed_pstring(caption, kSliderCaptionList, texts.captions[i])) set_bound_sliders_title(control, caption);
    unsigned char channel[256] = {};
    if (!has_word || !get_indexed_pstring(channel, texts.channels[i].list, texts.channels[i].item)) continue;
    const std::string stored = std::string(reinterpret_cast<const char*>(channel + 1), channel[0]) + ' ' +
                               std::string(reinterpret_cast<const char*>(word + 1), word[0]);
    unsigned char label[256] = {};
    label[0] = static_cast<unsigned char>(std::min<size_t>(stored.size(), 255));
    std::memcpy(label + 1, stored.data(), label[0]);
    set_bound_sliders_label(control, label);
  }
}

void apply_color_variability_type(int16_t type) {
  BrushVariantRecord& b = edited();
  b.color_variability_type = type;
  set_bound_controls_short(kColorVariabilityTypeControl, type, false);
  const bool sliders = color_variability_sliders_apply(type, b.stroke_type);
  for (int16_t control : kVariabilitySliderControls) enable_bound_controls(sliders, control, false);
  if (sliders) show_color_variability_texts(type);
  record_short_setting(kColorVariabilityTypeSetting, type);
  set_standard_store_level_procs();
  redraw_color_controls(true, true);
  rebuild_current_dab_model();
}

bool is_brush_member(int16_t setting) { return member_of(setting) != nullptr; }

int32_t brush_member_value(int16_t setting) {
  const auto found = held_values().find(setting);
  return found == held_values().end() ? 0 : found->second;
}

void apply_brush_member(int16_t setting, int32_t value) {
  const Member* m = member_of(setting);
  if (!m) return;
  if (m->steps == Steps::kFlag) {
    apply_brush_member_flag(setting, value != 0);
    return;
  }
  store(*m, value);
  // A model's rebuild reads the new value: it comes before the controls show it.
  if (m->steps == Steps::kDabModel || m->steps == Steps::kColorVariability) rebuild_current_dab_model();
  if (m->steps == Steps::kDeformable) rebuild_model_of_bristles();
  if (m->steps == Steps::kAngle) update_transform();
  push(*m, value, false);
  switch (m->steps) {
    case Steps::kTransition:
      keep_transition_in_order(*m);
      break;
    case Steps::kDeformable:
    case Steps::kMouseBearing:
      erase_current_brush_ghost();
      break;
    case Steps::kStoreProcs:
    case Steps::kColorVariability:
      set_standard_store_level_procs();
      break;
    case Steps::kDab:
      rebuild_brush_if_dab_changed(true);
      break;
    case Steps::kDabPreview:
      rebuild_brush_if_dab_changed(true);
      redraw_preview(false);
      break;
    case Steps::kAngle:
    case Steps::kAngleRange:
    case Steps::kSqueeze:
      if (m->steps == Steps::kAngleRange) update_transform();
      redraw_preview(false);
      break;
    default:
      break;
  }
}

void commit_brush_member(int16_t setting) {
  const Member* m = member_of(setting);
  if (!m || m->steps == Steps::kFlag) return;
  const int32_t value = brush_member_value(setting);
  // Each step of a variability slider is already final: the commit is one more such step.
  if (m->steps == Steps::kColorVariability) {
    live_brush_member(setting, value);
    return;
  }
  store(*m, value);
  if (m->steps == Steps::kDabModel) rebuild_current_dab_model();
  record_long_setting(setting, value);
  switch (m->steps) {
    case Steps::kNone:
    case Steps::kDabModel:
    case Steps::kWhole:
    case Steps::kStoreProcs:
    case Steps::kDryout:
      push(*m, value, false);
      break;
    case Steps::kAngle:
      push(*m, value, false);
      rebuild_brush_if_dab_changed(true);
      break;
    case Steps::kDeformable:
    case Steps::kDab:
    case Steps::kAngleRange:
    case Steps::kSqueeze:
      rebuild_brush_if_dab_changed(true);
      break;
    case Steps::kDabPreview:
      rebuild_brush_if_dab_changed(true);
      redraw_preview(false);
      break;
    case Steps::kTransition:
      push(*m, value, false);
      keep_transition_in_order(*m);
      erase_current_brush_ghost();
      break;
    case Steps::kMediaSqueeze:
      push(*m, value, false);
      finish_media_squeeze();
      break;
    case Steps::kSqueezeStep:
      push(*m, value, false);
      rebuild_brush_if_dab_changed(true);
      break;
    case Steps::kMouseTilt:
    case Steps::kMouseBearing:
      push(*m, value, false);
      erase_current_brush_ghost();
      break;
    case Steps::kWetFringe:
      push(*m, value, false);
      redraw_current_canvas();
      break;
    default:
      break;
  }
}

void live_brush_member(int16_t setting, int32_t value) {
  const Member* m = member_of(setting);
  if (!m || m->steps == Steps::kFlag) return;
  store(*m, value);
  // The variability shows in the colour controls and is recorded at every step of a drag.
  if (m->steps == Steps::kColorVariability) {
    rebuild_current_dab_model();
    push(*m, value, true);
    redraw_color_controls(true, true);
    record_long_setting(setting, value);
    set_standard_store_level_procs();
    return;
  }
  switch (m->steps) {
    case Steps::kDeformable:
      update_transform();
      redraw_bound_controls(kBrushDabPreviewControl, true);
      break;
    case Steps::kDabPreview:
      redraw_bound_controls(kBrushDabPreviewControl, true);
      break;
    case Steps::kAngle:
      update_transform();
      break;
    case Steps::kSqueeze:
      update_transform();
      redraw_bound_controls(kBrushDabPreviewControl, true);
      break;
    case Steps::kMouseTilt:
      redraw_bound_controls(kBrushDabPreviewControl, true);
      break;
    case Steps::kMouseBearing:
      erase_current_brush_ghost();
      redraw_bound_controls(kBrushDabPreviewControl, true);
      break;
    default:
      break;
  }
  push(*m, value, true);
  if (m->steps == Steps::kAngle) redraw_preview(true);
  if (m->steps == Steps::kTransition) keep_transition_in_order(*m);
  if (m->steps == Steps::kTransition || m->steps == Steps::kMediaSqueeze)
    redraw_bound_controls(kBrushDabPreviewControl, true);
}

void apply_brush_member_flag(int16_t setting, bool on) {
  const Member* m = member_of(setting);
  if (!m || m->steps != Steps::kFlag) return;
  store_flag(*m, on);
  record_short_setting(setting, on ? 1 : 0);
  set_bound_controls_bool(m->control, flag_on(*m), false);
  // Only a two-dimensional well can be loaded with several colours.
  if (setting == kTwoDimensionalWellSetting) enable_bound_controls(on, kMultiColorLoadingControl, false);
}

bool play_brush_member_setting(int16_t setting, int32_t value) {
  if (const Controller* c = controller_of(setting)) {
    play_controller(*c, value);
    return true;
  }
  if (setting == kColorVariabilityTypeSetting) {
    apply_color_variability_type(static_cast<int16_t>(value));
    return true;
  }
  const Member* m = member_of(setting);
  if (!m) return false;
  if (m->steps == Steps::kFlag) {
    apply_brush_member_flag(setting, value != 0);
    return true;
  }
  apply_brush_member(setting, value);
  if (m->steps == Steps::kColorVariability) {
    redraw_color_controls(false, false);
    redraw_color_controls(true, false);
  }
  record_long_setting(setting, value);
  return true;
}

namespace {

constexpr int16_t kStrokeSingle = 0;
constexpr int16_t kStrokeMulti = 1;
constexpr int16_t kStrokeRake = 2;
constexpr int16_t kBristleNumberControl = 7;
constexpr int16_t kNewBrushModelLabel = 16;
constexpr int16_t kMultipleBristlesLabel = 17;

// What either stroke-type switch does once the stroke type is set.
void follow_stroke_type() {
  const int16_t s = edited().stroke_type;
  update_dab_type_menu_for_stroke_type();
  enable_bound_controls(s == kStrokeMulti || s == kStrokeRake, kBristleNumberControl, false);
  select_brush_plugin();
}

using SwitchPlay = void (*)(bool on);

bool stroke_type_switch(int16_t mode, ScriptSession* session, void* argument, int16_t setting, int16_t label,
                        SwitchPlay play) {
  int16_t value = 0;
  switch (mode) {
    case kScriptParse:
      return script_parse_checkbox_setting(static_cast<ScriptTextCursor*>(argument), session, setting);
    case kScriptPrint:
      if (session_get_bytes(session, &value, 2, kScriptWords) != kSessionDelivered) return false;
      script_print_checked(builtin_setting_keyword(setting), value);
      return true;
    case kScriptPlay:
      if (session_get_bytes(session, &value, 2, kScriptWords) != kSessionDelivered) return false;
      play(value != 0);
      return true;
    case kScriptDescribe:
      describe_script_flag_param(label, session_tell(session));
      return session_get_bytes(session, &value, 2, kScriptWords) == kSessionDelivered;
    default:
      return true;
  }
}

}  // namespace

bool new_brush_model_setting(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return stroke_type_switch(mode, session, argument, kNewBrushModelSetting, kNewBrushModelLabel, [](bool on) {
    edited().stroke_type = on ? kStrokeRake : kStrokeSingle;
    set_bound_controls_short(kStrokeTypeControl, edited().stroke_type, false);
    enable_rake_controls(edited().stroke_type == kStrokeRake, false);
    follow_stroke_type();
  });
}

bool multiple_bristles_setting(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return stroke_type_switch(mode, session, argument, kMultipleBristlesSetting, kMultipleBristlesLabel, [](bool on) {
    edited().stroke_type = on ? kStrokeMulti : kStrokeSingle;
    enable_rake_controls(false, false);
    follow_stroke_type();
    record_short_setting(kMultipleBristlesSetting, on ? 1 : 0);
  });
}

int16_t brush_member_of_control(int16_t control) {
  for (const Member& m : kMembers)
    if (m.control == control) return m.setting;
  return -1;
}

namespace {

constexpr int16_t kMemberValueLabel = 520;
constexpr int16_t kPlainDisplay = 3;

// A 32-bit member's records in a session: a real number in text, 16.16 in the record.
bool member_setting(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  if (mode == kScriptRegister) return true;
  if (mode == kScriptParse) {
    auto* cursor = static_cast<ScriptTextCursor*>(argument);
    if (!cursor || !cursor->line_start) return false;
    const int16_t setting = builtin_setting_of_keyword(script_line_keyword(*cursor));
    if (!member_of(setting)) return false;
    int32_t value = 0;
    if (!script_parse_fixed_arg(cursor, nullptr, &value, 1, 0) || !script_expect_end_of_line(cursor)) return false;
    session_put_fixed_setting(cursor->session ? cursor->session : session, setting, value);
    return true;
  }
  if (!header) return false;
  const int16_t setting = static_cast<int16_t>(header->sub_code & 0xFF);
  const int32_t at = session_tell(session);
  int32_t value = 0;
  if (session_get_bytes(session, &value, 4, kScriptLongs) != kSessionDelivered) return false;
  switch (mode) {
    case kScriptPrint: {
      char text[64];
      std::snprintf(text, sizeof text, " %.5f\n", value / 65536.0);
      const char* keyword = builtin_setting_keyword(setting);
      script_print_line(std::string(keyword ? keyword : "") + text);
      return true;
    }
    case kScriptPlay:
      return play_brush_member_setting(setting, value);
    case kScriptDescribe:
      describe_script_fixed_param(kMemberValueLabel, at, 1, 0, 0, kPlainDisplay);
      return true;
    default:
      return true;
  }
}

constexpr int16_t kFlagLabel = 12;

// The menu a controller's description names: the ranks' own, the volume's, or the expressions'.
int16_t controller_menu(const Controller& c) { return is_rank(c) ? 102 : c.setting == 135 ? 533 : 100; }

// A controller's records in a session: its stored value, a 16-bit number.
bool controller_setting(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  if (mode == kScriptRegister) return true;
  if (mode == kScriptParse) {
    auto* cursor = static_cast<ScriptTextCursor*>(argument);
    if (!cursor || !cursor->line_start) return false;
    const int16_t setting = builtin_setting_of_keyword(script_line_keyword(*cursor));
    if (!controller_of(setting)) return false;
    script_parse_short_setting(cursor, cursor->session ? cursor->session : session, setting);
    return true;
  }
  if (!header) return false;
  const Controller* c = controller_of(static_cast<int16_t>(header->sub_code & 0xFF));
  const int32_t at = session_tell(session);
  int16_t value = 0;
  if (!c || session_get_bytes(session, &value, 2, kScriptWords) != kSessionDelivered) return false;
  switch (mode) {
    case kScriptPrint: {
      const char* keyword = builtin_setting_keyword(c->setting);
      script_print_line(std::string(keyword ? keyword : "") + " " + std::to_string(value) + "\n");
      return true;
    }
    case kScriptPlay:
      play_controller(*c, value);
      return true;
    case kScriptDescribe:
      describe_script_menu_param(controller_menu(*c), at, 0);
      return true;
    default:
      return true;
  }
}

constexpr int16_t kLiquidInkTypeLabel = 487;

// The liquid-ink type's records: the 0-based choice, a 16-bit number. Played back it sets the
// brush as the pop-up does, and the pop-up shows it at once.
bool liquid_ink_type_setting(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  if (mode == kScriptRegister) return true;
  if (mode == kScriptParse) {
    auto* cursor = static_cast<ScriptTextCursor*>(argument);
    if (!cursor || !cursor->line_start) return false;
    if (builtin_setting_of_keyword(script_line_keyword(*cursor)) != kLiquidInkTypeSetting) return false;
    script_parse_short_setting(cursor, cursor->session ? cursor->session : session, kLiquidInkTypeSetting);
    return true;
  }
  if (!header) return false;
  const int32_t at = session_tell(session);
  int16_t choice = 0;
  if (session_get_bytes(session, &choice, 2, kScriptWords) != kSessionDelivered) return false;
  switch (mode) {
    case kScriptPrint: {
      char text[64];
      std::snprintf(text, sizeof text, "liquid_ink_type %d\n", choice);
      script_print_line(text);
      return true;
    }
    case kScriptPlay:
      if (!apply_liquid_ink_type(choice)) return false;
      set_bound_controls_short(kLiquidInkTypeControl, choice, true);
      return true;
    case kScriptDescribe:
      describe_script_short_param(kLiquidInkTypeLabel, at, 0, kLiquidInkTypeCount - 1);
      return true;
    default:
      return true;
  }
}

// An on/off member's records that no table row carries: "checked" or "unchecked" in text.
bool flag_member_setting(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  if (mode == kScriptRegister) return true;
  if (mode == kScriptParse) {
    auto* cursor = static_cast<ScriptTextCursor*>(argument);
    if (!cursor || !cursor->line_start) return false;
    const int16_t setting = builtin_setting_of_keyword(script_line_keyword(*cursor));
    if (!member_of(setting)) return false;
    script_parse_checkbox_setting(cursor, cursor->session ? cursor->session : session, setting);
    return true;
  }
  if (!header) return false;
  const int16_t setting = static_cast<int16_t>(header->sub_code & 0xFF);
  const int32_t at = session_tell(session);
  int16_t value = 0;
  if (!member_of(setting) || session_get_bytes(session, &value, 2, kScriptWords) != kSessionDelivered) return false;
  switch (mode) {
    case kScriptPrint:
      script_print_checked(builtin_setting_keyword(setting), value);
      return true;
    case kScriptPlay:
      apply_brush_member_flag(setting, value != 0);
      return true;
    case kScriptDescribe:
      describe_script_flag_param(kFlagLabel, at);
      return true;
    default:
      return true;
  }
}

}  // namespace

bool register_brush_member_settings() {
  bool ok = true;
  for (const Member& m : kMembers) {
    if (m.steps != Steps::kFlag || is_brush_control_setting(m.setting)) continue;
    if (register_script_setting_handler(m.setting, flag_member_setting, false) != 0) ok = false;
    if (const char* keyword = builtin_setting_keyword(m.setting))
      if (register_script_command_name(keyword, flag_member_setting) != 0) ok = false;
  }
  // Controllers that the brush settings' table does not carry get a handler of their own.
  for (const Controller& c : kControllers) {
    if (brush_setting_of_attribute(c.attribute) == c.setting) continue;
    if (register_script_setting_handler(c.setting, controller_setting, false) != 0) ok = false;
    if (const char* keyword = builtin_setting_keyword(c.setting))
      if (register_script_command_name(keyword, controller_setting) != 0) ok = false;
  }
  if (register_script_setting_handler(kLiquidInkTypeSetting, liquid_ink_type_setting, false) != 0) ok = false;
  if (const char* keyword = builtin_setting_keyword(kLiquidInkTypeSetting))
    if (register_script_command_name(keyword, liquid_ink_type_setting) != 0) ok = false;
  for (const Member& m : kMembers) {
    if (m.steps == Steps::kFlag || brush_setting_of_attribute(m.attribute) == m.setting) continue;
    if (register_script_setting_handler(m.setting, member_setting, true) != 0) ok = false;
    if (const char* keyword = builtin_setting_keyword(m.setting))
      if (register_script_command_name(keyword, member_setting) != 0) ok = false;
  }
  return ok;
}

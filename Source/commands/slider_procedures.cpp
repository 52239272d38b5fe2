/*
 * Finds the procedures of a slider from its menu command name, and the text procedure of a value
 * from its format number. A name becomes an index in kSliderCommandNames, and the same index picks
 * the slot in registered() that registration fills and the two lookups read. Owners must register
 * before their sliders are looked up: until then a known command gives null, just as an unknown
 * name does. The table is shared by all callers and has no lock.
 */
#include "commands/slider_procedures.h"

#include <array>
#include <cstring>

#include "brushes/commands/small_routines.h"
#include "brushes/controls/brush_control_state.h"
#include "brushes/controls/slider_value_texts.h"
#include "commands/control_names.h"
#include "commands/menu_command_names.h"
#include "tbx_text.h"

namespace {

// A name's position is also its slot in registered(). The first kBrushControlSliderCommands names,
// "Set Boost" (index 0) to "Set Transition Finish" (index 101), are the brush controls', so a name
// added among them moves that bound as well.
constexpr const char* kSliderCommandNames[] = {
    "Set Boost",
    "Set Bristle Clumpiness",
    "Set Bristle Hair Scale",
    "Set Bristle Number",
    "Set Bristle Scale Size",
    "Set Bristle Thickness",
    "Set Brush Angle",
    "Set Brush Angle Range",
    "Set Brush Angle Squeeze",
    "Set Brush Angle Step",
    "Set Brush Bleed",
    "Set Brush Bristle Fraction",
    "Set Brush Bristle Random Size",
    "Set Brush Bristle Random Volume",
    "Set Brush Capillary Factor",
    "Set Brush Diffuse Direction Amount",
    "Set Brush Diffusion Amount",
    "Set Brush Dryout",
    "Set Brush Dry Rate",
    "Set Brush Evaporation Threshold",
    "Set Brush Grain",
    "Set Brush Grain Soak In",
    "Set Brush Min Feature Size",
    "Set Brush Min Volume",
    "Set Brush Opacity",
    "Set Brush Pickup",
    "Set Brush Random Size",
    "Set Brush Random Volume",
    "Set Brush Resaturation",
    "Set Brush Size",
    "Set Brush Size Plus Minus",
    "Set Brush Size Step",
    "Set Brush Smoothness",
    "Set Brush Volume",
    "Set Brush Wetness",
    "Set Clone Location Randomness",
    "Set Clone Time Randomness",
    "Set Color Variability Hue",
    "Set Color Variability Saturation",
    "Set Color Variability Value",
    "Set Dab Min Spacing",
    "Set Dab Placement Randomness",
    "Set Dab Spacing Size",
    "Set Damping",
    "Set Direction Angle",
    "Set Direction Bleed",
    "Set Direction Color",
    "Set Direction Depth",
    "Set Direction Feature",
    "Set Direction Flow",
    "Set Direction Grain",
    "Set Direction Jitter",
    "Set Direction Opacity",
    "Set Direction Rank",
    "Set Direction Resaturation",
    "Set Direction Size",
    "Set Direction Volume",
    "Set Feature Size",
    "Set Flow",
    "Set Impasto Depth",
    "Set Impasto Smoothing",
    "Set Impasto Plow",
    "Set Min Flow",
    "Set Min Spread",
    "Set Mouse Bearing",
    "Set Mouse Pressure",
    "Set Mouse Tilt",
    "Set Mouse Wheel",
    "Set N Cubic Intermediates",
    "Set Oil Load",
    "Set Oil Viscosity",
    "Set Oil Blend",
    "Set Oil Bristling",
    "Set Oil Clumpiness",
    "Set Oil Trail-off",
    "Set Oil Wetness",
    "Set Rake Brush Scale",
    "Set Rake Contact Angle",
    "Set Rake Turn Amount",
    "Set Spread",
    "Set Wet Brush Diffusion",
    "Set Wet Brush Fringe",
    "AutoPaint Randomness",
    "AutoPaint Pressure",
    "AutoPaint Length",
    "AutoPaint Direction",
    "AutoPaint Size",
    "AP Speed",
    "Set Brush DM Fanness",
    "Set Brush DM Roundness",
    "Set Brush DM Profile",
    "Set Brush DM Length",
    "Set Brush DM Rigidity",
    "Set Brush DM Friction",
    "Set Brush DM Height Min",
    "Set VMin Squeeze",
    "Set VMax Squeeze",
    "Set HMin Squeeze",
    "Set HMax Squeeze",
    "Set HMSqueeze Step",
    "Set Transition Start",
    "Set Transition Finish",
    "Set Red",
    "Set Green",
    "Set Blue",
    "Set Mixer Brush Size",
    "Set Bucket Color Feather",
    "Set Bucket Tolerance",
    "Set Floater Feather",
    "Set Floater Opacity",
    "Set Shape Stroke Width",
    "Set Nozzle Scale",
    "Set Paper Brightness",
    "Set Paper Contrast",
    "Set Paper Scale",
    "Set Pattern Offset",
    "Set Pattern Scale",
    "Set Text Blur",
    "Set Text Blur Direction",
    "Set Text Curve Centering",
    "Set Text Leading",
    "Set Text Opacity",
    "Set Text Point Size",
    "Set Text Tracking",
    "Set Wand Color Feather",
    "Set Wand Tolerance",
    "Set Weave H Scale",
    "Set Weave H Thickness",
    "Set Weave V Scale",
    "Set Weave V Thickness",
    "Set Smart Blur",
    "Set Edge Amount",
    "UP Set Hue",
    "UP Set Saturation",
    "UP Set Value",
    "UP Set Contrast",
    "UP Set Brightness",
    "Set Rotation Angle",
    "Perspective Grid Spacing",
    "Set Golden Size",
    "Set Golden Angle",
    "Set Golden Opacity",
    "Set Golden Levels",
    "Set Layout Grid Vertical",
    "Set Layout Grid Horizontal",
    "Set Layout Grid Opacity",
    "Set Layout Grid Angle",
    "Set Layout Grid Size Vertical",
    "Set Layout Grid Size Horizontal",
};
constexpr size_t kSliderCommandCount = sizeof kSliderCommandNames / sizeof kSliderCommandNames[0];
// Stops the build when a name is added or lost without this count being changed with it.
static_assert(kSliderCommandCount == 149);

// Both members start as null, so a slot nobody has registered reads as having no procedure.
struct SliderProcedures {
  SliderInitProc init = nullptr;
  SliderActionProc action = nullptr;
};

// By the command's index in kSliderCommandNames.
std::array<SliderProcedures, kSliderCommandCount>& registered() {
  // Made at the first call, so its use does not depend on the order in which source files
  // initialise their statics.
  static std::array<SliderProcedures, kSliderCommandCount> table{};
  return table;
}

// The slider command's index, or -1; names are compared exactly, through their command number
// so that a name the command table does not know is never one of them.
int index_of(const char* name) {
  // Asked first, so a name in the list above still gives -1 when the command table lacks it. The
  // name must not be null here; both callers check that.
  if (menu_command_from_name(name) < 0) return -1;
  for (size_t i = 0; i < kSliderCommandCount; ++i)
    if (std::strcmp(kSliderCommandNames[i], name) == 0) return static_cast<int>(i);
  return -1;
}

// The pointer stays valid for the whole run, as the array is static and never resized, but a later
// registration changes what it points at.
const SliderProcedures* procedures_of(const unsigned char* command_name) {
  if (!command_name) return nullptr;
  // Room for 255 characters, the most a length byte can count, and the ending zero.
  char text[256];
  widget_name_to_cstr(command_name, text);
  const int i = index_of(text);
  return i < 0 ? nullptr : &registered()[static_cast<size_t>(i)];
}

// Fits the formatter to the SliderTextProc signature; any nonzero flag counts as decorated.
void angle_text(int32_t value, unsigned char* out, uint8_t decorated) {
  format_slider_angle_value(value, out, decorated != 0);
}

// The unnamed flag is dropped, because the fixed-value formatter is called without one.
void whole_fixed_text(int32_t value, unsigned char* out, uint8_t) { format_slider_fixed_value(value, out); }

// Ordered by value format, which counts from 1: format 1 is angle_text at index 0, format 6
// whole_fixed_text at index 5 and format 11 slider_text_pixels at index 10.
constexpr SliderTextProc kValueTexts[] = {
    angle_text,          slider_text_double_exp1, slider_text_fixed1,      slider_text_fixed2,
    slider_text_fixed3,  whole_fixed_text,        slider_text_percent_int, slider_text_exp1,
    slider_text_exp2,    slider_text_percent_offset, slider_text_pixels,
};

}  // namespace

// A view of the static array, so it stays valid and the caller has nothing to free.
std::span<const char* const> slider_command_names() { return {kSliderCommandNames, kSliderCommandCount}; }

bool register_slider_procedures(const char* command_name, SliderInitProc init, SliderActionProc action) {
  const int i = command_name ? index_of(command_name) : -1;
  if (i < 0) return false;
  // Replaces the whole slot: registering a command again drops both earlier procedures, and a null
  // argument leaves that procedure unset.
  registered()[static_cast<size_t>(i)] = SliderProcedures{init, action};
  return true;
}

SliderInitProc slider_init_proc(const unsigned char* command_name) {
  const SliderProcedures* p = procedures_of(command_name);
  return p ? p->init : nullptr;
}

SliderActionProc slider_action_proc(const unsigned char* command_name) {
  const SliderProcedures* p = procedures_of(command_name);
  return p ? p->action : nullptr;
}

SliderTextProc value_text_proc(int16_t value_format) {
  // The range is checked before the subtraction is used as an index; format 0 would otherwise read
  // index -1 and format 12 would read past the end.
  return value_format >= 1 && value_format <= 11 ? kValueTexts[value_format - 1] : nullptr;
}

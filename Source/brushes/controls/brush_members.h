// The brush-control members that a palette slider or switch edits: each keeps one field of the
// current brush equal to its value and, beyond storing it, does what the field needs for the
// brush to paint with it (the dab model or the whole dab rebuilt, the transform updated, the dab
// preview redrawn, the canvas's brush outline erased). A member's value changes in four ways that
// all end in the same state: the palette command (apply, then commit), a slider's drag (live),
// a session's playback and a newly built variant (which reloads every control value).
#pragma once

#include <cstdint>

struct ScriptSession;
struct ScriptRecordHeader;

// The setting indexes of the two stroke-type switches.
constexpr int16_t kNewBrushModelSetting = 37;
constexpr int16_t kMultipleBristlesSetting = 17;

// Whether the setting belongs to a member of the table (a 32-bit slider or an on/off switch).
bool is_brush_member(int16_t setting);
// The palette command's value (16.16): stored with its field, pushed to the bound controls and
// the member's own steps done. Not recorded: the commit records it.
void apply_brush_member(int16_t setting, int32_t value);
// The end of a palette change: the value recorded, and what the member rebuilds once.
void commit_brush_member(int16_t setting);
// A slider's drag moved the control value: the brush follows at once, nothing is recorded.
void live_brush_member(int16_t setting, int32_t value);
// An on/off member's switch: the field set, recorded and its control checked.
void apply_brush_member_flag(int16_t setting, bool on);
// Session playback of a member's setting record: applied as the palette applies it, then
// recorded. False when the setting is no member's.
bool play_brush_member_setting(int16_t setting, int32_t value);

// The held 16.16 value of a member's control (what its commit records).
int32_t brush_member_value(int16_t setting);

// The session handlers of the stroke-type switches "new_brush_model" (a rake when checked) and
// "multiple_bristles" (several bristles when checked).
bool new_brush_model_setting(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool multiple_bristles_setting(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// The expression controllers (what drives size, jitter, grain, opacity, colour, angle,
// resaturation, bleed, feature size, flow, depth, volume and the nozzle's three ranks): the
// pop-up's choice is stored + 1, the property's direction slider enabled only for the stroke's
// direction (choice 2), and the stored value recorded.
bool is_brush_controller(int16_t setting);
void apply_brush_controller(int16_t setting, int16_t item);
// The pop-up choice the current brush's controller holds, or -1 for no controller setting.
int16_t brush_controller_choice(int16_t setting);

// What the colours vary in (0 HSV, 1 RGB, 2 from the gradient, 3 from the colour set): the type
// shown and recorded, and the hue, saturation and value sliders enabled only where they apply.
constexpr int16_t kColorVariabilityTypeSetting = 108;
constexpr int16_t kHueVariabilityControl = 149;
constexpr int16_t kSaturationVariabilityControl = 150;
constexpr int16_t kValueVariabilityControl = 151;
// The session settings of the three amounts (16.16), as their sliders record them.
constexpr int16_t kHueVariabilitySetting = 35;
constexpr int16_t kSaturationVariabilitySetting = 36;
constexpr int16_t kValueVariabilitySetting = 34;
void apply_color_variability_type(int16_t type);
// Whether the three sliders take part for the type and stroke type.
bool color_variability_sliders_apply(int16_t type, int16_t stroke_type);
// Gives the sliders the captions and stored texts of an HSV or RGB type; other types change
// nothing.
void show_color_variability_texts(int16_t type);

// The impasto pop-ups: where the paint goes (0 colour, 1 depth, 2 both; the whole flag word
// recorded and the depth controls enabled as it allows) and the depth method (stored + 1).
constexpr int16_t kImpastoDrawToSetting = 119;
constexpr int16_t kImpastoDepthMethodSetting = 120;
void apply_impasto_draw_to(int16_t choice);
void apply_impasto_depth_method(int16_t choice);

// What the liquid ink lays (ink and colour, either alone, softened or not, a resist that keeps the
// paper clear of later ink, or erasing): the pop-up's 0-based choice, stored + 1. The method and
// the layer check follow, since the type decides whether the brush suits a liquid ink layer.
constexpr int16_t kLiquidInkTypeSetting = 133;
constexpr int16_t kLiquidInkTypeControl = 52;
constexpr int16_t kLiquidInkTypeCount = 9;
// False, and the brush untouched, for a choice outside the pop-up's items.
bool apply_liquid_ink_type(int16_t choice);

// The member a slider control is bound to, or -1.
int16_t brush_member_of_control(int16_t control);
// Registers the session handler of every member whose field the brush settings' table does not
// carry (the table's own handler plays the others back through play_brush_member_setting).
bool register_brush_member_settings();

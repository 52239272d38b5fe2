// Adjust Colors: turns the hue and shifts the saturation and lightness of the operation area,
// uniformly or scaled per pixel by a source (paper grain, the image's or the clone source's
// luminance, a channel), with a dialog whose preview follows the sliders; and its script command
// "adjust_colors".
#pragma once

#include <cstdint>

#include "color/adjust/colour_shift.h"
#include "tbx_dialog.h"

struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kAdjustColorsOpcode = 110;
constexpr int32_t kAdjustColorsRecordLength = 22;
constexpr int16_t kAdjustColorsDialog = 137;
constexpr int16_t kShiftSourceMenu = 93;

// Kept between uses.
struct AdjustColorsSettings {
  double hue = 0;         // turns, -0.5 ... 0.5
  double saturation = 0;  // as the 16.16 shift / 65536
  double lightness = 0;
  ShiftSource source = kShiftUniform;
};
AdjustColorsSettings& adjust_colors_settings();

// playback: no dialog; undoable: an undo step (and a cancel undoes); progress: a progress that
// Escape stops.
void run_adjust_colors(int16_t playback, int16_t undoable, int16_t progress);
void adjust_colors_with_values(double hue, double saturation, double lightness, bool undoable, bool progress);
// The three shifts applied uniformly to the current document's operation area with no dialog,
// undo step, progress or record; the Adjust Colors settings are left as they were. The last two
// arguments must be 0 (no undo, no progress).
void adjust_colors_hsv(double hue, double saturation, double value, int16_t undoable, int16_t progress);
bool adjust_colors_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
void adjust_colors_item_proc(TbxDialogPtr dialog, int16_t item);
int adjust_colors_slider_action();

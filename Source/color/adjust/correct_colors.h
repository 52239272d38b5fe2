// Correct Colors: the dialog in which the four tone curves are shaped in one of four modes
// (contrast and brightness, curve, freehand, advanced knots) while the canvas shows the result
// live, applied on OK as one undo step; and the script command "correct_colors" that records the
// four composed tables and replays them without the dialog.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"

struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kCorrectColorsOpcode = 220;
constexpr int32_t kCorrectColorsRecordLength = 1032;
constexpr int16_t kCorrectColorsDialog = 307;
constexpr int16_t kCorrectColorsModeMenu = 1017;

enum : int16_t {
  kToneModeContrast = 1,
  kToneModeCurve = 2,
  kToneModeFreehand = 3,
  kToneModeAdvanced = 4,
};

// The settings that last the whole run beside the tone curves' own.
struct CorrectColorsSettings {
  int16_t mode = kToneModeContrast;
  uint8_t units_levels = 1;  // the freehand readouts in levels (1) or percent (0)
  int32_t contrast = 0;      // the contrast mode's sliders, 16.16, -1 ... 1
  int32_t brightness = 0;
  int32_t width = 128 << 16; // the point width's slider
};
CorrectColorsSettings& correct_colors_settings();

void run_correct_colors();
// The record of the current tonal tables into every recording session.
void record_correct_colors();
bool correct_colors_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
void correct_colors_item_proc(TbxDialogPtr dialog, int16_t item);
int contrast_brightness_slider_action();

// A slider value (16.16, -1 ... 1) as a curve parameter 0 ... 100, and back.
int16_t tone_param_of_slider(int32_t value);
int32_t slider_of_tone_param(int16_t param);

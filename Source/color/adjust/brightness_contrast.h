// Brightness and Contrast: a gamma on the value (positive brightness lightens) and an S-curve
// about one half (positive contrast steepens the middle), built as one curve in the tonal
// tables, shown live on the canvas while the dialog is open and written into the operation area
// on OK. Both settings are 16.16 values within +-kBrightnessContrastLimit (exponents of about
// 1/4 ... 4), 0 neutral, and back at 0 whenever the command ends.
#pragma once

#include <cstdint>

#include "tbx_basics.h"
#include "tbx_dialog.h"

struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kBrightnessContrastOpcode = 67;
constexpr int32_t kBrightnessContrastRecordLength = 16;
constexpr int16_t kBrightnessContrastDialog = 2;
constexpr int32_t kBrightnessContrastLimit = 90832;

extern int32_t brightness_setting;
extern int32_t contrast_setting;

// The tables from the two settings (the identity, flag set, when both are 0).
void build_brightness_contrast_curve();
// playback 0: the dialog asks for the settings; 1: the given values (16.16) are applied.
void run_brightness_contrast(int16_t playback, const int32_t* brightness, const int32_t* contrast);
// Brightness and contrast as 0..100 with 50 neutral (0 and 100 the settings' limits), applied to
// the current document's operation area with no dialog, undo step or record: the caller keeps
// its own undo of the pixels.
void apply_brightness_contrast(int32_t brightness, int32_t contrast);
// Both settings (and the dialog's sliders) to 0, the tables neutral, the operation area redrawn.
void reset_brightness_contrast();
int brightness_contrast_slider_action();
void brightness_contrast_item_proc(TbxDialogPtr dialog, int16_t item);
bool brightness_contrast_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                        void* argument);

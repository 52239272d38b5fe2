// Motion Blur: the current layer, or the canvas, smeared along one direction by the focus
// filter with a long thin tilted kernel; its dialog with a live preview, and its script line.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;
struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kMotionBlurOpcode = 9;
constexpr int16_t kMotionBlurDialog = 103;
constexpr int32_t kMotionBlurRecordLength = 20;

struct MotionBlurSettings {
  float radius = 10.0f;  // half the kernel's length, in pixels
  float angle = 0.0f;    // radians, counterclockwise from the horizontal
  float thinness = 0.1f; // the kernel's width across the direction, a fraction of its length
};
MotionBlurSettings& motion_blur_settings();

void apply_motion_blur(uint8_t from_script);
void record_motion_blur();
// The dialog of the blur modes (the program uses motion blur, mode 3): true on OK with the
// sliders' values in the three settings; Cancel puts them back.
bool blur_dialog(int16_t mode, picture* target, const ShortRect& area, float* radius, float* angle, float* thinness,
                 uint8_t merge);
bool motion_blur_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// Express in Image: every pixel of the operation area takes the colour the current gradient has
// at the pixel's luminance (dark pixels the gradient's start, light ones its end), its top byte
// kept; a bias turns the luminance along the gradient first. The command shows dialog 38 with
// the bias slider and a live preview and records "new_express_in_image"; the older
// parameterless record "express_in_image" plays the mapping without a bias. Interface thread
// only.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;
struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kExpressInImageOpcode = 125;
constexpr int16_t kNewExpressInImageOpcode = 148;
constexpr int16_t kExpressInImageDialog = 38;

// 0 to 1, kept between runs.
double& express_bias();
// The ramp index of a pixel's luminance under the bias (16.16): 0 to 4096 without a bias, 0 to
// 4095 with one (the top wraps to the start).
int32_t express_ramp_index(uint32_t pixel, int32_t bias);
// Maps the rows of the rectangle of the target through the ramp: into the effect preview, or
// back into the target under a progress whose abort undoes the change.
void express_in_image_rows(picture* target, const ShortRect& rect, bool masked, double bias, bool preview);
// The menu command (playback false) and its playback with the bias as it stands.
void express_in_image_command(bool playback);
// The older record's work: the mapping without a bias, undone in one step.
void express_in_image_apply();
bool new_express_in_image_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool express_in_image_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

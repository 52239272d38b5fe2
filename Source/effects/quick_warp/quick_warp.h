// Effects > Surface Control > Quick Warp: the current layer, or the canvas, is resampled through
// one of five radial mappings about the middle of its bounds (a lens, a bulge, a pinch, a swirl
// or a ripple), under one undo step. The script command is "quick_warp" (opcode 221).
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "effects/quick_warp/QuickWarpSettings.h"

class picture;
struct FocusTarget;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kQuickWarpOpcode = 221;
constexpr int16_t kQuickWarpDialog = 207;
constexpr int32_t kQuickWarpRecordLength = 18;

QuickWarpSettings& quick_warp_settings();

// Interactively the dialog chooses the target and the settings; in playback the target is
// chosen here and a layer is made plain pixels without asking.
void run_quick_warp(bool from_script);
// Source fractions (0 to just under 1 over the work area) for destination fractions fx, fy.
void quick_warp_map(double fx, double fy, double* sx, double* sy);
// The target's bounds in its own pixel coordinates: the whole plane for the canvas.
ShortRect quick_warp_work_area(const picture* target);
// The layer or canvas a warp may act on; false (nothing to do) without a document, for a layer
// group, a refused or failed conversion, or the canvas shaped by a selection.
bool choose_quick_warp_target(bool from_script, FocusTarget* out);
// The 16.16 position, in the target, of source fraction f over an area starting at origin and
// extent pixels long: the pixel's corner, as the bilinear samplers expect.
int32_t quick_warp_position(int16_t origin, int32_t extent, double f);
// power refreshed into inverse_power.
void refresh_quick_warp_inverse(QuickWarpSettings& s);
void record_quick_warp();

// Pointers to the settings' fields; chooses the target, runs the dialog and on OK writes them.
bool quick_warp_dialog(double* power, double* angle_factor, int16_t* type);
void render_quick_warp_preview();

bool quick_warp_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

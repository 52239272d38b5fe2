// Effects > Surface Control > Image Warp: the pixels of the canvas or the current layer move
// under a list of vector fields. Each field is a disc in a frame where the longer side of the
// target spans one unit and y grows upwards; inside its disc it shifts the place a pixel takes
// its colour from by its displacement, fully at the centre and not at all at the rim. The
// fields act one after another on the moved position. From the menu the fields are dragged
// onto a preview; the script command is "image_warp" (opcode 113).
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "document/tree/ListNode.h"

class picture;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kImageWarpOpcode = 113;
constexpr int16_t kImageWarpDialog = 148;

enum : int16_t { kWarpLinear = 0, kWarpSmooth = 1, kWarpDome = 2 };

struct WarpField {
  ListNode link;  // first: the list links
  int16_t type = kWarpSmooth;
  double x = 0, y = 0;
  double radius = 0;
  double radius_squared = 0;
  double inverse_radius = 0;
  double inverse_radius_squared = 0;
  double dx = 0, dy = 0;
};

// The target rectangle in frame units: left x0, right x1, top y1, bottom y0.
struct WarpFrame {
  double sx = 1, x1 = 1, x0 = 0;
  double sy = 1, y0 = 0, y1 = 1;
};

// The fields in the order they were made or read.
ListHead& warp_field_list();
// A new field at the end of the list with its derived members; null without memory.
WarpField* append_warp_field(int16_t type, double x, double y, double dx, double dy, double radius);
void free_warp_fields();

// What the running effect works on: the canvas or its current layer and the rectangle in the
// target's own coordinates.
struct WarpTarget {
  picture* target = nullptr;
  ShortRect rect;
  int16_t width = 0, height = 0;
};
WarpTarget& warp_target();

WarpFrame& warp_frame();
// The frame a played-back warp takes from the target's width and height.
WarpFrame warp_frame_for_image(int16_t width, int16_t height);
// The position moved by every field of the list in order; false when none acted.
bool warp_position(double& x, double& y);
// The position moved by the one field; false when it does not act there.
bool apply_warp_field(const WarpField& f, double& x, double& y);

// The effect entry: 0 from the menu (dialog), 1 when playback filled the list first.
void image_warp_effect(uint8_t playback);
void record_image_warp();
bool image_warp_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// The dialog over a target of the size; true on OK with the frame set and the fields made.
bool run_image_warp_dialog(int16_t width, int16_t height);
// The dialog's preview positions; freed when the effect ends.
void free_warp_preview_grid();
// The settings new fields take: the falloff type and the factor (radius = drag / factor,
// displacement = drag x factor, never below 0.001).
int16_t& warp_field_type();
double& warp_factor();

// Blend: between two selected shapes (or two selected shape groups of the same structure) a new
// layer group of intermediate items whose outlines, stroke widths, colours and opacities step
// from one to the other; with more items selected every pair of neighbours in the stack. The
// settings are shared by the dialog, the "blend" script command and the blend itself.
// Interface thread only.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"

class BrslDocWindow;
class cruiser;
class cruiser_group;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kBlendDialog = 303;
constexpr int16_t kBlendOpcode = 209;

struct BlendSettings {
  double perspective = 1.0;  // 0.01 to 100; 1 spaces the items evenly
  int16_t count = 10;        // intermediate items of each group, 1 to 100
  int16_t ramp_kind = 1;     // 1 linear, 2 ease in, 3 ease out, 4 ease in and out
  int16_t color_space = 1;   // 1 RGB, 2 HLS with rising hue, 3 with falling hue
  uint8_t arc_length = 1;    // match the points by the length along the outline first
  uint8_t align_starts = 1;  // with arc_length: closed contours start at their lowest point
};
BlendSettings& blend_settings();

bool blend_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
void blend_command(BrslDocWindow* window);
// 0 when the selection can be blended, 1 without a window or two selected items, 2 when two
// selected neighbours do not match.
int16_t blend_check(BrslDocWindow* window);
bool run_blend_dialog(BrslDocWindow* window);
void draw_blend_dialog_frame(TbxDialogPtr dialog, int16_t item);
void blend_selected_items(BrslDocWindow* window);
// The new group between the two, or null after the failure was reported.
cruiser_group* build_blend_group(cruiser* lower, cruiser* upper, BrslDocWindow* window);
// Moves the copy of the lower item toward the upper one: geometry by c, colours and opacities by
// w (16.16 fractions).
void interpolate_blend_item(cruiser* copy, cruiser* target, int32_t c, int32_t w);
// 0x00RRGGBB colours blended by a 16.16 fraction in the settings' colour space.
uint32_t blend_colors(uint32_t a, uint32_t b, int32_t fraction);
// Each selected member of a group (last to first), descending into unselected open groups; the
// members' tree levels are written on the way.
void for_each_selected_member(cruiser* group, void (*callback)(cruiser* item), int16_t depth);
bool blend_items_compatible(const cruiser* a, const cruiser* b);
void record_blend();

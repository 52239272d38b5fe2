// Depth of field: a blur whose radius changes from pixel to pixel. A per-pixel amount (0 to 255)
// from a chosen source picks one of 256 circular kernels, amount 255 the smallest radius and
// amount 0 the largest. The settings live for the run of the program and are not kept with the
// preferences. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_dialog.h"

class picture;
struct ScriptSession;
struct ScriptRecordHeader;

// Where the amounts come from: the items of the source pop-up; the channel entries follow the
// separator (using - 5 counts them from 1).
enum : int16_t {
  kDepthUniform = 1,
  kDepthPaperGrain = 2,
  kDepthImageLuminance = 3,
  kDepthCloneLuminance = 4,
  kDepthChannelSeparator = 5,
};

struct DepthOfFieldParams {
  double maximum = 20.0;  // pixels
  double minimum = 1.0;
  int16_t using_source = kDepthImageLuminance;
  int32_t maximum_fixed = 20 << 16;  // 16.16 copies the sliders and the rendering work on
  int32_t minimum_fixed = 1 << 16;
  uint8_t merge_by_mask = 0;
};
DepthOfFieldParams& depth_of_field_params();

constexpr int16_t kDepthOfFieldOpcode = 257;
constexpr int16_t kDepthOfFieldRecordLength = 18;
constexpr int16_t kDepthOfFieldDialog = 400;
constexpr int16_t kDepthOfFieldSourceMenu = 94;
// String list 400: the two slider titles and the progress title.
constexpr int16_t kDepthOfFieldTexts = 400;
constexpr int16_t kDepthMaximumTitle = 1;
constexpr int16_t kDepthMinimumTitle = 2;
constexpr int16_t kDepthProgressTitle = 3;

// 16.16 of a radius in pixels, truncated after adding a half.
int32_t depth_fixed(double pixels);
// The radius (16.16) of kernel k, 0 to 255, between the two radii.
int32_t depth_kernel_radius(int32_t minimum_fixed, int32_t maximum_fixed, int32_t k);
// The bytes one run asks of the tile engine for its kernels and rows, for an area w wide.
uint64_t depth_of_field_memory(int32_t minimum_fixed, int32_t maximum_fixed, int32_t w);

// The blur of area (the picture's own coordinates), reading inner for the rows and columns that
// a layer's transparency spreads from; with preview into the effect preview's pixmap. False on
// failure or cancel; a committed run that fails rolls its undo checkpoint back.
bool render_depth_of_field(picture* target, const ShortRect& area, const ShortRect& inner, bool merge_by_mask,
                           bool preview);

// The command: the dialog unless played back, one undo step, recorded when it completes.
void depth_of_field_menu_action(int16_t played_back);
void run_depth_of_field(int16_t played_back);
// The dialog; true on OK (the parameters hold its values), false on Cancel (they are put back).
bool run_depth_of_field_dialog(picture* target, const ShortRect& area);
void draw_depth_of_field_dialog_item(TbxDialogPtr dialog, int16_t item);

void record_depth_of_field();
bool variable_blur_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// The paint bucket's fill: one area of the fill's target painted with the fill source. Which
// area the fill kind says: the whole picture, the selection under the click, the colour region
// around it, the region the mask bounds, or the rectangle selection (inside or outside it), into
// the picture or into the selected mask channel.
// The fill's canvas and target are set in the fill state first. Interface thread only.
#pragma once

#include <cstdint>

#include "effects/fill_settings.h"

constexpr int16_t kFillWholePicture = 0;
constexpr int16_t kFillSelection = 1;
constexpr int16_t kFillColourRegion = 2;
constexpr int16_t kFillMaskRegion = 3;
constexpr int16_t kFillRectangleSelection = 4;
// The same two selections, filled into the selected mask channel.
constexpr int16_t kFillChannelSelection = 5;
constexpr int16_t kFillChannelRectangle = 6;

// The bucket fills from the program's one Fill With setting (`fill_with_setting`), which the
// gradient, pattern and weave selectors and the Fill dialog also choose.
constexpr int16_t kFillSourceColour = kFillWithColour;
constexpr int16_t kFillSourceGradient = kFillWithGradient;
constexpr int16_t kFillSourceClone = kFillWithCloneSource;
constexpr int16_t kFillSourceWeave = kFillWithWeave;

// Shown when the clone source is chosen and there is none.
constexpr int16_t kNoCloneSourceToFillAlert = 52;

struct PaintBucketOptions {
  int16_t fill_kind = kFillColourRegion;
  int16_t clicked_h = 0, clicked_v = 0;
  uint32_t fill_colour = 0;  // 0x00RRGGBB, the current colour taken at each fill
};
PaintBucketOptions& paint_bucket_options();

// The current colour, the current gradient (over the area the fill covers), the clone source and
// the current weave (from the area's corner; without a weave a beep and nothing) are painted.
// Fills at (h, v) of the target (clamped into it) by the fill kind, with the tolerance, feather
// and antialiasing of the bucket's settings; with a mask channel selected the fill goes into its
// mask. from_tool: a click of the tool, which decides by the mask under it whether the
// selection or the rest is filled; played back, the selection's state and draw mode decide.
// False when the source cannot be had, the fill's bitmap cannot be allocated, a kernel could not
// run or the fill was taken back for lost tiles (nothing changed then, and no undo step is left);
// true otherwise, also when the click met nothing to fill.
bool paint_bucket_fill(int16_t h, int16_t v, bool from_tool);

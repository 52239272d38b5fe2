// The zoom blur: every pixel becomes the average of samples along the ray from the pixel towards
// (zoom in) or away from (zoom out) a centre, as if the camera had zoomed during the exposure.
// It works on the colour, on a layer's colour and transparency, on the top byte, or on a mask
// channel, as the Channels palette and the target decide. The settings are program-wide for
// the run and not kept with the preferences. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "effects/sampled_blur.h"
#include "tbx_dialog.h"

class BrslEditArea;
class picture;

struct ZoomBlurSettings {
  double amount = 0.1;  // 0 to 1
  uint8_t zoom_in = 0;
  int32_t centre_x = 0x7FFFFFFF;  // canvas pixels, 16.16; 0x7FFFFFFF: none chosen yet
  int32_t centre_y = 0x7FFFFFFF;
};
ZoomBlurSettings& zoom_blur_settings();
constexpr int32_t kNoZoomCentre = 0x7FFFFFFF;
constexpr int16_t kZoomBlurOpcode = 258;
constexpr int16_t kZoomBlurRecordLength = 30;
constexpr int16_t kZoomBlurDialog = 401;
// String list 400: the slider title and the progress title.
constexpr int16_t kZoomBlurTexts = 400;
constexpr int16_t kZoomBlurAmountTitle = 4;
constexpr int16_t kZoomBlurProgressTitle = 5;

// What the pass computes, chosen once from the Channels palette and the target.
using ZoomBlurMode = SampledBlurMode;
ZoomBlurMode zoom_blur_mode(const picture* target);

// The start and end scales (16.16) of the rays for an amount.
void zoom_blur_scales(double amount, bool zoom_in, int32_t* start, int32_t* end);

// The blur of the area (the target's own coordinates), reading only source_area's pixels (the
// area before it was grown); with merge_by_mask each row is blended with the row as read through
// the selection; with preview into the effect preview's pixmap. False when the user aborted (the
// caller's undo step is rolled back) or memory ran out.
bool render_zoom_blur(picture* target, const ShortRect& area, const ShortRect& source_area, bool merge_by_mask,
                      bool preview);
// The effect on the current document: the dialog (the centre picked by clicking into the
// document) unless played back, one undo step, recorded when it completes.
void run_zoom_blur(bool play_back);
// The dialog over the document of view; a click into the document moves the centre there. True
// on OK; Cancel puts back the settings it opened with.
bool run_zoom_blur_dialog(picture* target, const ShortRect& area, bool merge, BrslEditArea* view);
// The dialog's user-item procedure.
void draw_zoom_blur_item(TbxDialogPtr dialog, int16_t item);

// The record of the current settings to every recording session.
void record_zoom_blur();
struct ScriptSession;
struct ScriptRecordHeader;
bool zoom_blur_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

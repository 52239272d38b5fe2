// The image processor: Soften, Sharpen and High Pass of the current layer, or of the canvas,
// with a gaussian-like aperture (the cascade filters) or a circular one (the focus filter);
// each with its dialog and live preview, one undo step and its "image_processor" script line.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;
struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kImageProcessorOpcode = 304;
constexpr int32_t kImageProcessorRecordLength = 30;
constexpr int16_t kImageSoften = 0, kImageSharpen = 1, kImageHighPass = 2;

struct ImageProcessorSettings {
  int16_t operation = kImageSoften;
  int16_t aperture_type = 0;  // 0 cascade filters, 1 the focus filter's circular kernel
  float amount = 3.0f;        // the blur's radius in pixels
  float highlight = 1.0f;
  float shadow = 1.0f;
  uint8_t sharpen_red = 1, sharpen_green = 1, sharpen_blue = 1;  // the cascade aperture only
  uint8_t use_selection_mask = 0;  // set by each run: the area is not a plain rectangle
};
ImageProcessorSettings& image_processor_settings();

void run_image_processor(int16_t operation, uint8_t from_script);
// Filters rect (the target's coordinates) with the current settings, into the effect preview
// when asked (the target is then left as it was); a preview composes only the shown part of the
// rectangle when one is given. False when the circular aperture's filter stopped (it has undone
// the run).
bool filter_image_rect(picture* target, const ShortRect& rect, uint8_t use_mask, uint8_t preview,
                       const ShortRect* shown = nullptr);
// The dialog's preview: the cascade aperture filters the shown area grown by its smoothing's
// reach (within the operation rectangle), the circular one reads the picture around it itself.
void render_image_processor_preview();
void record_image_processor();
bool image_processor_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// The JPEG options dialog: quality presets and slider, smoothing, progressive encoding and the
// image maps, with a preview that is the document really encoded and decoded again at the
// chosen settings.
#pragma once

#include <cstdint>

#include "files/web/jpeg_preview_ctrl.h"
#include "tbx_dialog.h"

class canvas;

constexpr int16_t kJpegOptionsDialog = 196;

// 1 on OK (quality, smoothing, progressive and the three map bytes stored); 0 on Cancel, without
// a document or without the dialog.
int16_t jpeg_options_dialog(canvas* document, uint8_t* ncsa, uint8_t* cern, uint8_t* client_side);
// The drawing procedure of the two sliders and the preview.
void jpeg_options_item_draw(TbxDialogPtr dialog, int16_t item);

// The preset item (3 to 6) a quality checks: the lowest preset not below it.
int16_t jpeg_preset_item_for(float quality);
// The quality of preset item 3 to 6 (1.0, 0.8, 0.65, 0.25); 0 for another item.
float jpeg_preset_quality(int16_t item);

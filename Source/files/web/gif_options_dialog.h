// The GIF option dialogs: the still export's (colours, dither, transparency, interlace, image
// maps) and the movie export's, which adds the frame delay, disposal and looping. Both show the
// document as the chosen options will reduce it.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"

class canvas;
struct GifExportOptions;

constexpr int16_t kGifOptionsDialog = 194;
// Documents of this many pixels or more get the still dialog without its preview.
constexpr int64_t kGifPreviewPixelLimit = 7500000;

// 1 on OK with the options stored; 0 on Cancel, without a document or without the dialog.
int16_t gif_still_options_dialog(canvas* document, GifExportOptions& options);
int16_t gif_animation_options_dialog(canvas* document, GifExportOptions& options);
// The drawing procedure of the preview item and the threshold slider.
void gif_options_item_draw(TbxDialogPtr dialog, int16_t item);

// The threshold a slider value gives: its top byte as the mask level, never 0.
uint32_t gif_threshold_from_slider(int32_t value);

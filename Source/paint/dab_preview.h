// The small picture of the current dab in the brush controls and the brush creator. A click
// steps through three views: the dab's profile, its squeeze and angle, and the dab itself.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"

struct DabPreviewMode {
  uint8_t show_dab = 0;
  uint8_t show_squeeze = 0;
};
extern DabPreviewMode dab_preview_mode;
// Set while a variant's icon is drawn: the preview then shows the dab itself, whatever view the
// brush controls' preview is in.
extern uint8_t icon_drawing_flag;

constexpr int16_t kDabPreviewDrawMessage = 2;
constexpr uint32_t kDabPreviewTintedBackground = 0x00FFFFFF;
constexpr int32_t kDabPreviewTintWeight = 0x2300;
constexpr int32_t kFlatDabPreviewScale = 58982;  // 0.9 in 16.16
constexpr int16_t kToggleBrushDabPreviewCommand = 525;

// The engine's three views; the preview reaches them through this table so that they can be
// watched. Each entry starts as the brush engine's own.
struct DabPreviewEngine {
  void (*display_brush_dab)(void* captured_dab, int32_t size, int32_t angle, uint32_t* pixels,
                            int16_t rows, int16_t columns, int16_t row_bytes);
  void (*display_brush_squeeze)(uint32_t* pixels, int16_t rows, int16_t columns,
                                int16_t row_bytes, int32_t zoom);
  void (*brush_fpu)(uint32_t* pixels, int16_t rows, int16_t columns, int16_t row_bytes,
                    int32_t zoom);
};
DabPreviewEngine& dab_preview_engine();

// After a brush change: the preview controls redraw and the front ghost is rebuilt.
void refresh_dab_preview(bool now);
// The preview control's click: profile, squeeze, dab, then profile again.
void cycle_dab_preview_mode(bool now);
// Renders into a small pixmap; only message 2 draws (the rectangle is not used). A weight other
// than 0 tints the picture towards black by weight / 65536.
void draw_dab_preview(TbxHandle picture, const ShortRect* rect, int16_t message,
                      uint32_t background, int32_t weight);
void draw_dab_preview_tinted(TbxHandle picture, const ShortRect* rect, int16_t message,
                             int32_t unused);
// Makes the brush controls' preview areas ("Brush Dab Preview") draw the dab on white, and their
// click ("Toggle Brush Dab Preview") step the view.
void register_dab_preview_procedures();

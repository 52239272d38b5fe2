// The live preview of effect dialogs: a rectangle of the dialog that shows part of the picture
// being processed as the effect would leave it. One preview exists at a time. The effect fills
// rows of the result map; the preview reads the area from the document, lets the user pan it
// by dragging, combines the result with the rest of the document and draws it. Interface
// thread only.
//
// An effect dialog calls begin, then for every change of its parameters
// fill_preview_source_pixmap, its own processing row by row (fill_row_tail_white after each row
// it shortens), copy_preview_source_rows and invalidate_effect_preview; and end when it closes.
#pragma once

#include <cstdint>
#include <functional>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_dialog.h"
#include "TbxEventRecord.h"
#include "TbxPixMap.h"

class canvas;
class picture;
class IPictureDatabase;

// The mask a canvas holds selected for editing: kind 2 a channel of the canvas, 3 the mask of a
// layer, further kinds from 4 on; 0 none.
struct CanvasMaskTarget {
  int16_t kind = 0;
  IPictureDatabase* database = nullptr;  // holds the mask's values
};

struct EffectPreviewState {
  TbxDialogPtr dialog = nullptr;
  picture* previewed = nullptr;  // null: no preview active
  picture* alternate = nullptr;
  ShortRect preview_rect;  // dialog coordinates
  ShortRect source_rect;   // picture coordinates: what may be previewed
  int16_t pan_h = 0, pan_v = 0;
  TbxPixMapHandle display_map = nullptr;
  TbxPixMapHandle result_map = nullptr;
  uint8_t top_bytes_changed = 0;  // the effect changes the transparency: its result shows its own
  uint8_t direct_result = 0;     // the result is shown as it stands
  uint8_t pick_enabled = 0;      // an effect that lets the user pick a colour sets it
  int16_t mask_mode = 3;         // the byte of each pixel that receives the mask value
  int16_t row_width = 0;
};
const EffectPreviewState& effect_preview_state();
// Cleared by begin_effect_preview; set by effects that let the user pick a colour in the preview.
void set_preview_pick_enabled(bool enabled);

constexpr uint32_t kPreviewWhite = 0xFFFFFF;
constexpr uint32_t kPreviewGrey = 0x808080;
constexpr int32_t kPreviewPickCursor = 204;
constexpr int32_t kPreviewPanCursor = 205;

// A null picture starts nothing (the preview shows grey) and succeeds; false when the pixel
// maps cannot be made (no preview is active then). A preview still active is ended first.
bool begin_effect_preview(TbxDialogPtr dialog, picture* previewed, const ShortRect* source_rect,
                          const ShortRect* preview_rect, uint8_t top_bytes_changed, uint8_t direct_result,
                          uint8_t remember_as_alternate);
void end_effect_preview();
// The result map's first pixel, filled with the visible area; null without an active preview.
uint32_t* fill_preview_source_pixmap();
// Whites the row from count to the row width; returns the row width.
int16_t fill_row_tail_white(uint32_t* row, int16_t count);
// Whites the rows the effect did not write (from next_row on) and builds the display map.
void copy_preview_source_rows(uint32_t* next_row, int16_t rows_written);
// The preview shows the visible area as it stands: for an effect that has nothing to render.
void show_preview_unchanged();
void draw_effect_preview();
// The usual redraw of an effect's preview item: render runs the effect over the visible area of
// the previewed picture (when there is one) under the busy cursor, then the result is drawn.
void render_effect_preview(const std::function<void(picture* shown, const ShortRect& area)>& render);
// The area an effect runs over for its preview when each pixel of its result reads the picture
// up to reach pixels away through stages that repeat their area's ends (smoothings, high
// passes): the shown area grown by the reach, within the rectangle the preview was begun with,
// which bounds the result too. Run over the shown area alone, such an effect would show
// something else than its result along contours near the preview's borders. A reach of
// INT16_MAX or more gives the whole rectangle.
ShortRect preview_area_within_reach(const ShortRect& shown, int32_t reach);
// The part of area that shown covers (all of it without shown): what a preview composes.
ShortRect preview_shown_part(const ShortRect& area, const ShortRect* shown);
// render_effect_preview for such an effect: render runs over area, the shown area grown by the
// reach, and composes only the shown part.
void render_effect_preview(int32_t reach,
                           const std::function<void(picture* shown, const ShortRect& area, const ShortRect& visible)>& render);
// The whole map copied, dithered, onto the rectangle of the dialog's port.
void draw_pixmap_in_dialog(TbxPixMapHandle map, TbxDialogPtr dialog, const ShortRect& to);
void invalidate_effect_preview();
// Pans while the button is held; true when the click was inside the preview rectangle.
bool preview_track_click(const TbxEventRecord* event);
void preview_update_cursor(const TbxEventRecord* event);
// The picture (the alternate one when asked) and the visible area in picture coordinates;
// *out_picture null (and the rectangle untouched) when there is none.
void preview_source_rect(picture** out_picture, ShortRect* out_rect, bool alternate);
// The display map's pixel under the point (dialog coordinates); false outside the preview.
bool get_preview_pixel(ShortPoint point, uint32_t* out_pixel);
void set_preview_mask_mode(int16_t mode);

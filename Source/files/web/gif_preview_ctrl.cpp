/*
 * Shows a picture as it would look in a GIF's reduced palette. SetOptions stores the settings,
 * replaces the preview canvas and calls Render, which picks a palette, maps each composited row to
 * indices and writes the colours behind those indices into the canvas; DrawRows copies from that
 * canvas and computes no colours. The control owns the canvas, and both Render and DrawRows return
 * at once while it is null. Dithering state lies outside the class, between begin_dither_pass and
 * end_dither_pass.
 */
#include "files/web/gif_preview_ctrl.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "color/sets/color_set.h"
#include "document/compositing/layer_composite.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "files/formats/color_quantize.h"
#include "files/web/gif_export.h"
#include "files/web/gif_palettes.h"
#include "files/web/preview_rows.h"
#include "PicDB/picture_database.h"

namespace {

constexpr int16_t kColourSetBits = 9;
constexpr int32_t kWatchCursor = 4;
constexpr int32_t kGridStep = 8;

// The palette entry as a pixel of the picture (mask byte 0), halved on the grid lines.
uint32_t shown_colour(uint32_t rgb, bool darker) {
  if (!darker) return rgb & 0x00FFFFFF;
  // The mask drops the bit that each channel's shift pushes into the channel below: 0xFF8040
  // shifts to 0x7FC020 and is masked to 0x7F4020.
  return (rgb >> 1) & 0x007F7F7F;
}

}  // namespace

CGIFPreviewCtrl::~CGIFPreviewCtrl() { FreeRendering(); }

// The pointer is cleared after the release, so a repeated call, such as the destructor's after an
// earlier one, does nothing.
void CGIFPreviewCtrl::FreeRendering() {
  if (!preview_) return;
  release_cruiser(preview_);
  preview_ = nullptr;
}

void CGIFPreviewCtrl::SetOptions(int16_t bits, uint8_t colour_set_mode, int16_t resolution, uint8_t dither,
                                 uint8_t transparency, uint8_t grey_transparent, uint32_t threshold) {
  colour_bits_ = bits;
  colour_set_mode_ = colour_set_mode;
  resolution_ = resolution;
  dither_ = dither;
  transparency_ = transparency;
  grey_transparent_ = grey_transparent;
  threshold_ = threshold;
  // Freed before the source is checked, so that without a usable source no picture of earlier
  // settings stays on show.
  FreeRendering();
  picture* source = Picture();
  if (!source || source->width < 1 || source->height < 1) return;
  preview_ = create_canvas(source->height, source->width, "GIF preview", 0x00FFFFFF, false);
  Render();
}

void CGIFPreviewCtrl::Render() {
  picture* source = Picture();
  if (!preview_ || !source) return;
  const int16_t width = std::min(source->width, preview_->width);
  const int16_t height = std::min(source->height, preview_->height);
  const bool colour_set = colour_set_mode_ != 0 || colour_bits_ == kColourSetBits;
  // The value 9 has done its work in colour_set and is clamped to 8 here, which gives at most 256
  // entries, as many as a one-byte index can address.
  const int16_t bits =
      color_set_palette_bits(static_cast<int16_t>(std::clamp<int32_t>(colour_bits_, 1, 8)), colour_set);
  const int32_t colour_count = 1 << bits;
  if (!keep_cursor_) set_cursor_by_id(kWatchCursor, 1);
  std::vector<uint8_t> indices;
  std::vector<uint32_t> row;
  try {
    indices.resize(static_cast<size_t>(width));
    row.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    if (!keep_cursor_) set_cursor_by_id(-1, 1);
    return;
  }
  GifPalette palette;
  const GifExportOptions& o = gif_export_options();
  int16_t made = -1;
  // The colour set's and the plug-in's palettes are the ones the export will use: their
  // transparent slot follows the stored options, not the dialog's unconfirmed ones. A plug-in
  // histogram that collected nothing (the picture is no part of what it gathered) has no
  // colours to give, and the picture's own serve.
  if (colour_set && color_set_color_count() > 1)
    made = build_color_set_palette(palette, colour_count);
  else if (gif_plugin_histogram_active() && o.use_histogram && color_histogram_total() > 0)
    made = build_histogram_palette(palette, colour_count);
  else
    made = build_picture_palette(source, palette, colour_count,
                                 GifTransparentSlot{transparency_ != 0, grey_transparent_ != 0}, resolution_);
  // A failed build leaves nothing allocated, so this exit has no palette to release, unlike the
  // next one.
  if (made != 0) {
    error_alert(kOutOfMemoryAlert);
    if (!keep_cursor_) set_cursor_by_id(-1, 1);
    return;
  }
  if (dither_ && !begin_dither_pass(palette, width)) {
    release_gif_palette(palette);
    error_alert(kOutOfMemoryAlert);
    if (!keep_cursor_) set_cursor_by_id(-1, 1);
    return;
  }
  IPictureDatabase* db = preview_->plane_database(plane_colour);
  const auto transparent = static_cast<uint8_t>(palette.count - 1);
  reset_layer_pick_cache();
  for (int16_t y = 0; y < height; ++y) {
    gif_composited_row(source, y, width, row.data());
    map_row_to_colours(palette, row.data(), indices.data(), width);
    // Runs after the colour mapping, whose index it replaces, and before the loop below overwrites
    // the row: the mask level it compares is still in each pixel's top byte.
    if (transparency_) mark_transparent_pixels(palette, row.data(), indices.data(), width, threshold_);
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t i = indices[static_cast<size_t>(x)];
      // Rows and columns 0, 8, 16 and so on are darkened, so x = 3, y = 8 lies on a line and x =
      // 3, y = 5 does not.
      const bool grid = transparency_ && i == transparent && (y % kGridStep == 0 || x % kGridStep == 0);
      row[static_cast<size_t>(x)] = shown_colour(gif_palette_colour(palette, i), grid);
    }
    if (db) db->pb_put(y, 0, width, row.data());
  }
  if (!keep_cursor_) set_cursor_by_id(-1, 1);
  end_dither_pass();
  release_gif_palette(palette);
}

void CGIFPreviewCtrl::DrawRows(TbxBitMap* destination, const ShortRect& source, const ShortRect& destination_rect) {
  if (!preview_) return;
  copy_preview_rows(preview_, destination, source, destination_rect);
}

CGIFPreviewCtrl& gif_preview_control() {
  static CGIFPreviewCtrl control;
  return control;
}

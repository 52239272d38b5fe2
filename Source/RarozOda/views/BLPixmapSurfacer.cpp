/*
 * Draws the bounds of the drawing region through a borrowed off-screen buffer and copies the
 * result to the window, splitting the area into upper and lower parts while no buffer can be had.
 */
#include "RarozOda/views/BLPixmapSurfacer.h"

#include "app/graphics/interface_drawing.h"
#include "palettes/palette_redraw.h"
#include "tbx_region.h"

void BLPixmapSurfacer::DrawContent() {
  ShortRect area{};
  tbx_region_bounds(drawingRegion, &area);
  DrawBand(area);
  AfterPixmapDraw(area);
}

void BLPixmapSurfacer::DrawBand(const ShortRect& band) {
  const auto rows = static_cast<int16_t>(band.bottom - band.top), columns = static_cast<int16_t>(band.right - band.left);
  if (TbxHandle buffer = lend_offscreen_buffer(rows, columns)) {
    DrawIntoPixmap(buffer, band);
    // DrawIntoPixmap may leave its own colours set, so they are reset before the copy.
    reset_port_colors();
    blit_offscreen_buffer(buffer, band);
    release_offscreen_buffer();
    return;
  }
  // A single row that still cannot be had stays undrawn, so the halving ends.
  if (rows <= 1) return;
  // Rows 0 to 101 become 0 to 50 and 50 to 101, with no row lost or drawn twice.
  const auto middle = static_cast<int16_t>((band.top + band.bottom) / 2);
  DrawBand(ShortRect{band.top, band.left, middle, band.right});
  DrawBand(ShortRect{middle, band.left, band.bottom, band.right});
}

void BLPixmapSurfacer::DrawIntoPixmap(TbxHandle, const ShortRect&) {}

void BLPixmapSurfacer::AfterPixmapDraw(const ShortRect&) {}

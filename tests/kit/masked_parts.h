// A layer mask that hides what lies left of a canvas column, and what the window and the
// flattened rows show at a canvas point: for tests of masked items and the layers they become.
#pragma once

#include <cstdint>
#include <vector>

#include "document/compositing/compositor.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/LayerMask.h"
#include "PicDB/picture_database.h"

namespace testkit {

// What lies right of the column shows by the value `shown`.
inline void hide_left_of(LayerMask* m, int16_t column, uint8_t shown = 255) {
  const ShortRect r = mask_bounds_in_canvas(*m);
  const auto w = static_cast<int16_t>(r.right - r.left);
  std::vector<uint8_t> row(static_cast<size_t>(w));
  for (int16_t x = 0; x < w; ++x) row[static_cast<size_t>(x)] = r.left + x < column ? 0 : shown;
  for (int16_t y = 0; y < r.bottom - r.top; ++y) m->mask_plane.database()->pb_put_mask_packed(y, 0, w, row.data());
}

// The colours of a row of the canvas as the window shows it, at full size.
inline std::vector<uint32_t> window_row(canvas* c, int16_t y) {
  c->view.viewCentre = c->view.docCentre;  // window pixel (x, y) shows document pixel (x, y)
  c->build_view();
  std::vector<uint32_t> band(static_cast<size_t>(c->width));
  composite_band(c, band.data(), ShortRect{y, 0, static_cast<int16_t>(y + 1), c->width}, c->view.viewTransform,
                 false, nullptr, c);
  for (uint32_t& v : band) v &= 0x00FFFFFF;
  return band;
}

// The colours of a row of the flattened document, as files and drops take it.
inline std::vector<uint32_t> flattened_row(canvas* c, int16_t y) {
  std::vector<uint32_t> row(static_cast<size_t>(c->width));
  get_composited_row(c, y, 0, c->width, row.data(), 0, 0, 0);
  for (uint32_t& v : row) v &= 0x00FFFFFF;
  return row;
}

inline uint32_t shown_in_window(canvas* c, int16_t x, int16_t y) { return window_row(c, y)[static_cast<size_t>(x)]; }
inline uint32_t flattened(canvas* c, int16_t x, int16_t y) { return flattened_row(c, y)[static_cast<size_t>(x)]; }

// The colours differ by no more than a mask's rounding (a mask fully open still lets through a
// 256th of what lies below).
inline bool looks_like(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    if (d < -2 || d > 2) return false;
  }
  return true;
}

}  // namespace testkit

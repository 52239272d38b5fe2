/*
 * Reads picture pixels through the colour plane's database and averages five of them channel by
 * channel, dropping the top byte; each point is clamped on its own, so at an edge the edge pixel
 * counts more than once.
 */
#include "paint/canvas_spread.h"

#include <algorithm>
#include <cmath>

#include "document/tree/canvas.h"
#include "PicDB/picture_database.h"

namespace {

uint32_t pixel_at(picture* c, int32_t x, int32_t y) {
  IPictureDatabase* pixels = c->plane_database(plane_colour);
  if (!pixels || c->width <= 0 || c->height <= 0) return 0;
  x = std::clamp<int32_t>(x, 0, c->width - 1);
  y = std::clamp<int32_t>(y, 0, c->height - 1);
  uint32_t p = 0;
  pixels->pb_get(static_cast<int16_t>(y), static_cast<int16_t>(x), 1, &p);
  return p;
}

}  // namespace

uint32_t get_pixel_averaged(picture* p, int32_t x, int32_t y, int32_t spread) {
  if (!p) return 0;
  if (spread < 0x18000) return pixel_at(p, x, y) & 0x00FFFFFF;
  // Spread 1.5 gives 0.75, rounded to 1, so the neighbours are at least one pixel away here;
  // spread 3.0 gives 1.5, rounded to 2.
  const int32_t d = static_cast<int32_t>(std::lround(spread / 65536.0 / 2.0));
  const uint32_t points[5] = {pixel_at(p, x, y), pixel_at(p, x - d, y), pixel_at(p, x + d, y), pixel_at(p, x, y - d),
                              pixel_at(p, x, y + d)};
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    uint32_t sum = 0;
    for (uint32_t v : points) sum += (v >> shift) & 0xFF;
    out |= ((sum + 3) / 5) << shift;
  }
  return out;
}

uint32_t sample_canvas_spread(canvas* c, int32_t x, int32_t y, int32_t spread) { return get_pixel_averaged(c, x, y, spread); }

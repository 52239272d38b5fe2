// Digital wet paint laid straight into a picture's wet plane, as a wet brush leaves it, and the
// check that paint at a place is still live there: it spreads to its neighbours and dries into
// the picture's pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "direzazida.h"
#include "document/tree/picture.h"
#include "effects/wet_layer_drying.h"
#include "paint/brush_host.h"
#include "paint/digital_wet_paint.h"
#include "PicDB/picture_database.h"
#include "ShortRect.h"

namespace testkit {

// Much water carrying some pigment.
constexpr uint32_t kWetDab = 0xC8402010;

// At a place of the wet plane (plane coordinates).
inline bool wet_at(const picture* p, int16_t x, int16_t y) {
  IPictureDatabase* plane = p->plane_database(plane_wet_1);
  if (!plane || !plane->IsValid()) return false;
  const uint32_t v = plane->GetPixel(y, x);
  return (v >> 24) != 0 && v != 0xFFFFFFFFu;
}

// Wet paint over r (plane coordinates) with the wet area taking it in, as painting leaves it.
inline bool lay_wet_paint(picture* p, const ShortRect& r) {
  init_brush_engine();  // the wet paint reaches the planes through the host's table
  DirezazIda* wet = prepare_wet_paint(p);
  if (!wet) return false;
  for (int16_t y = r.top; y < r.bottom; ++y)
    for (int16_t x = r.left; x < r.right; ++x) p->plane_database(plane_wet_1)->pb_put(y, x, 1, &kWetDab);
  wet->AddWetRect(Rect{r.top, r.left, r.bottom, r.right});
  return true;
}

// The paint at (x, y) dries into the colour plane (the wet object freed, as the Dry command
// without undo leaves it).
inline void expect_dries_at(picture* p, int16_t x, int16_t y) {
  ASSERT_NE(p->wet_layer, nullptr) << "no wet paint";
  ASSERT_TRUE(wet_at(p, x, y)) << "no wet paint at " << x << "," << y;
  const uint32_t before = p->plane_database(plane_colour)->GetPixel(y, x);
  uint8_t ask = 0;
  ASSERT_TRUE(dry_digital_wet_layer(p, &ask, false));
  EXPECT_FALSE(wet_at(p, x, y)) << "the paint did not dry at " << x << "," << y;
  EXPECT_NE(p->plane_database(plane_colour)->GetPixel(y, x), before) << "the paint dried into nothing at " << x << "," << y;
}

// The paint at (x, y) spreads to the dry neighbour (nx, ny), then dries.
inline void expect_spreads_and_dries(picture* p, int16_t x, int16_t y, int16_t nx, int16_t ny) {
  ASSERT_NE(p->wet_layer, nullptr) << "no wet paint";
  ASSERT_TRUE(wet_at(p, x, y)) << "no wet paint at " << x << "," << y;
  ASSERT_FALSE(wet_at(p, nx, ny)) << "the neighbour is wet already";
  p->wet_layer->PostDiffuse(p, nullptr, false);
  EXPECT_TRUE(wet_at(p, nx, ny)) << "the paint did not spread from " << x << "," << y;
  expect_dries_at(p, x, y);
}

}  // namespace testkit

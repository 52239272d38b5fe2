// The whole of a canvas composited band by band as the document window's redraw does, into one
// buffer of the redraw's size: what the compositing benchmarks time on our side.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ShortRect.h"
#include "document/compositing/compositor.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"

namespace bench {

inline void composite_canvas_in_bands(canvas* c, uint32_t* buffer, int16_t width, int16_t height) {
  const int32_t rows = std::max<int32_t>(1, kCompositeBufferWords / width);
  for (int32_t top = 0; top < height; top += rows) {
    const ShortRect band{static_cast<int16_t>(top), 0, static_cast<int16_t>(std::min<int32_t>(top + rows, height)),
                         width};
    composite_band(c, buffer, band, c->view.viewTransform, false, nullptr, c);
  }
}

}  // namespace bench

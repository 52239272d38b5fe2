// The whole of a canvas's window area composited band by band as the document window's redraw
// does, in bands of the redraw buffer's size: what the compositing benchmarks time on our side.
// show, when given, gets each band as the redraw would show it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ShortRect.h"
#include "document/compositing/compositor.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"

namespace bench {

inline void composite_canvas_in_bands(canvas* c, uint32_t* buffer, int16_t width, int16_t height,
                                      const BandShow& show = nullptr) {
  const int32_t rows = std::max<int32_t>(1, kCompositeBufferWords / width);
  composite_bands(c, buffer, ShortRect{0, 0, height, width}, rows, c->view.viewTransform, nullptr, c,
                  [&](const ShortRect& band, uint32_t* pixels, bool cut_short) {
                    if (show) show(band, pixels, cut_short);
                  });
}

}  // namespace bench

#include "document/compositing/layer_composite.h"

#include <algorithm>

#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"

DepthRowCache depth_row_cache;

void reset_layer_pick_cache() { depth_row_cache = DepthRowCache{}; }

// The thumbnails, the file code's pixmaps and the effect preview show the document as every other
// picture made outside the window does: one composite, with masks, wet paint, shapes, text and
// the impasto lighting.
void read_composite_row(canvas* c, int16_t row, int16_t first_column, int16_t count, uint32_t* out) {
  if (!out || count <= 0) return;
  if (!c) {
    std::fill(out, out + count, kOutsideCanvasFill);
    return;
  }
  get_composited_row_padded(c, row, first_column, count, out, kOutsideCanvasFill);
}

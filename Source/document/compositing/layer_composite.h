// Composite rows of a document for the code that needs the picture as the user sees it outside
// a window: the thumbnails, the pixmaps and the effect preview. Rows are in canvas coordinates
// and hold the composited rows of the document (its layer masks, wet paint, shapes, text and
// impasto lighting), as every picture of the document made outside the window does.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "document/compositing/depth_row_cache.h"

class canvas;
class picture;

// What a pixel outside the canvas shows.
constexpr uint32_t kOutsideCanvasFill = 0x00FFFFFF;

// What the lighting of composited spans left behind; reset before every new compositing pass, as
// the next span must not take a stale previous depth row for its own.
extern DepthRowCache depth_row_cache;
void reset_layer_pick_cache();

// The document composite of count pixels of the row from first_column on; pixels outside the
// canvas (or of no canvas) are kOutsideCanvasFill.
void read_composite_row(canvas* c, int16_t row, int16_t first_column, int16_t count, uint32_t* out);

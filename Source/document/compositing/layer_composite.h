// Composite rows of a document for the code that needs the picture as the user sees it outside
// a window: the thumbnails, the pixmaps and the colour readers. Rows are in canvas
// coordinates; every visible image layer is combined over the canvas from the bottom of the
// stack up, as the window's compositor does.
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

// The document composite of count pixels of the row from first_column on.
void read_composite_row(canvas* c, int16_t row, int16_t first_column, int16_t count, uint32_t* out);

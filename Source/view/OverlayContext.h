// What the overlays drawn into one band of a document redraw work on: the edit area's view, the
// band buffer described as a bitmap for the line drawing, and the band's window rectangle.
#pragma once

#include <cstdint>

#include "document/compositing/redraw.h"
#include "document/tree/FixedPoint.h"
#include "paint/line_drawing.h"
#include "ShortRect.h"

struct OverlayContext {
  EditAreaView* area = nullptr;
  uint32_t* buffer = nullptr;
  ShortRect band;
  ScanBitmap bitmap;
  IntRect clip;
  LineTarget target;
};

// Draws a line between two 16.16 document points into the band; strength 0x10000 is full.
using OverlayLineProc = void (*)(OverlayContext& context, FixedPoint p0, FixedPoint p1, uint32_t colour,
                                 int32_t strength);

// The outlines of a document's mosaic tiles drawn over its view while the mosaic is edited.
#pragma once

#include <cstdint>

class BrslEditArea;

// The outlines are shown (0 at start; the mosaic dialog switches them on).
uint8_t& mosaic_outlines_shown();
// Every tile's bounds of the edit area's canvas framed with the XOR pen through the view.
void draw_mosaic_outlines(BrslEditArea* area);

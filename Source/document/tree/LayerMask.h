// A layer's own mask: a mask channel that also decides where its layer shows. It is a plain
// record like every mask channel (no virtual functions), so the channel lists can keep reaching
// masks through their leading list node; a layer mask must therefore be deleted as a LayerMask.
#pragma once

#include <cstdint>

#include "document/tree/MaskChannel.h"
#include "ShortRect.h"

struct LayerMask : MaskChannel {
  uint8_t placement = 0;  // set when made here; kept by the document files and copies
  uint8_t enabled = 0;    // the mask applies to the layer's display
  uint8_t fill = 0;       // the mask's value outside its rectangle and in new area
  // Its layer's bounds when it was made or last fitted (empty when not known).
  ShortRect origin;
};

// The selection state a canvas keeps beside its frisket list and mask bounds: the marquee, the
// draw mode and the mask that is selected for editing.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "ShortRect.h"

class cruiser;
struct MaskChannel;

// The mask selected for editing: types 2 and 4 hold a selection mask, 3 a layer's mask.
struct SelectionObject {
  int16_t type = 0;
  MaskChannel* channel = nullptr;
  cruiser* layer = nullptr;  // type 3: the layer whose mask it is
};

// The selection being edited as paths: its path list and its flag.
struct SelectionEditObject {
  SelectionEditObject() { list_head_init(paths); }
  ListHead paths;
  uint8_t flag = 0;
};

struct CanvasSelectionState {
  ShortRect marquee;         // document coordinates
  ShortRect window_marquee;  // the same in the window
  uint8_t marquee_shown = 0;
  uint8_t draw_mode = 0;     // painting relative to the selection
  uint8_t pixel_mask = 0;    // the selection is a pixel mask
  uint8_t friskets_rasterised = 0;
  uint8_t mask_selection = 0;
  SelectionObject* active = nullptr;
  uint8_t busy = 0;  // a long operation works on the document's selection
  uint8_t whole_canvas = 0;       // the selection was made by selecting the whole canvas
  uint8_t adjuster_current = 0;   // the selection adjuster is the current tool
  SelectionEditObject* edit = nullptr;  // not owned
  // The marching-ants outline traced from the mask (null: never traced), the blocks of the
  // canvas's segment pool, and the pool's segments on no path (both null until first used).
  ListHead ants_outline{};
  ListHead outline_segment_pool{};
  ListHead free_outline_segments{};
};

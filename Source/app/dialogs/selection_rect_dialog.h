// The selection commands' shell services: the dialog that edits a rectangle in document pixels
// (as origin and size or as two corners) and the menu predicate for a selection to act on.
#pragma once

#include <cstdint>

#include "ShortRect.h"

constexpr int16_t kSelectionRectDialogId = 150;
constexpr int16_t kSelectionRectAlertId = 140;
constexpr uint8_t kRectModeOriginSize = 1;
constexpr uint8_t kRectModeCorners = 0;

// The selection facts of the current canvas that the predicate weighs.
struct CanvasSelectionFacts {
  uint8_t busy = 0;
  bool has_selection_edit = false;       // a selection-edit object is current
  bool selection_paths_present = false;  // its path list is not empty
  uint8_t selection_edit_flag = 0;
  bool friskets_present = false;
  bool mask_selection_present = false;
  bool saved_selection_restorable = false;  // what Select None kept holds friskets or a mask
};

// True when the user confirmed a rectangle inside the picture; rect and mode are then replaced.
bool edit_rectangle_dialog(ShortRect* rect, uint8_t* mode);
bool canvas_has_selected_content();
// Whether Reselect has something to bring back: what Select None kept, or the paths and flag of
// the selection-edit object.
bool can_reselect();

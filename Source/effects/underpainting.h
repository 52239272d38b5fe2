// The underpainting panel recolours and frames the current document in place, live and without
// accumulating: the first change takes a snapshot of the target's pixels, every later change
// starts again from it. Pending adjustments become one undoable step before anything else makes
// an undo record, saves or changes the selection; Reset puts the snapshot back.
#pragma once

#include <cstdint>

#include "document/tree/picture_database.h"
#include "ShortRect.h"

class picture;

constexpr int16_t kUnderpaintingOperation = 341;

struct UnderpaintingState {
  uint8_t busy = 0;
  uint8_t pending = 0;       // a snapshot is held and the target shows adjusted pixels
  uint8_t layer_target = 0;  // the target is the current layer rather than the canvas
  ShortRect work_rect;       // what the snapshot covers, target coordinates
  ShortRect redraw_rect;     // canvas area to redraw
  picture* target = nullptr;
  picture_database snapshot;  // the target's colour plane over work_rect
  double brightness = 50.0;
  double contrast = 50.0;
  double hue = 0.0;
  double saturation = 0.0;
  double value = 0.0;
  double smart_blur = 0.0;
  int32_t edge_type = 0;
  double edge_amount = 0.25;
  int32_t scheme = 0;
};
UnderpaintingState& underpainting_state();

// Apply Underpainting: the adjusted pixels become one undoable step and the settings go back to
// their defaults; without a document the same as the discard.
void underpainting_commit(UnderpaintingState& state);
// Reset Underpainting: the snapshot is put back and forgotten.
void underpainting_discard(UnderpaintingState& state);
void underpainting_release_snapshot(UnderpaintingState& state);
void underpainting_reset_settings(UnderpaintingState& state);

// Commits the pending adjustments of the program-wide state (the end of every undo checkpoint
// and the panel's Apply button).
void photo_panel_resnapshot();
// Before every undo: pending adjustments become a step of their own first, so the undo takes
// them back rather than the step below them.
void photo_panel_before_undo();

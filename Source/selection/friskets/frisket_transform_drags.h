// Scaling, rotating and skewing the marked friskets by their handles. While the pointer moves
// only the transformed bounding box is drawn, by inversion; at the release the transform is
// applied to every point of the marked friskets, and the change is repainted, undoable and
// recorded. The scale drag runs over the view's mouse events (set up by the press, a step for
// each move, finished at the release); rotating and skewing are modal drags inside the press.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

class BrslEditArea;
struct Frisket;

// What a handle does: the axes it scales about the opposite handle, and the cursors of its
// plain drag and of its drag with the command key (rotate at the corners, skew at the edges).
struct FrisketHandleRow {
  uint8_t scales_x;
  uint8_t scales_y;
  int16_t scale_cursor;
  int16_t command_cursor;
};
extern const FrisketHandleRow kFrisketHandleTable[8];

// Undo steps of the three drags.
constexpr int16_t kFrisketScaleUndo = 249;
constexpr int16_t kFrisketRotateUndo = 248;
constexpr int16_t kFrisketSkewUndo = 250;

void begin_frisket_scale(Vantyr::Brisal::Tools::DocMousePoint& point, int16_t handle);
// One movement of the scale drag (shift keeps the proportions when both axes scale).
void frisket_scale_step(const Vantyr::Brisal::Tools::DocMousePoint& point);
bool frisket_scaling();
void rotate_friskets_drag(Vantyr::Brisal::Tools::DocMousePoint& point);
// handle: 1, 3, 5 or 7.
void skew_friskets_drag(Vantyr::Brisal::Tools::DocMousePoint& point, int16_t handle);
// Applies the drag's transform to the marked friskets and publishes the result; ends a scale.
void finish_frisket_transform(BrslEditArea* view);
// The operation that collects the window area of the friskets before the change.
Frisket* add_frisket_to_damage_rect(Frisket* f);

// The flip commands: Flip Horizontal and Flip Vertical mirror the current target (the selected
// layers, the selection, the mask being edited or the whole document); the canvas flips mirror
// the whole document with all its layers and grids. Each records its keyword alone.
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

class cruiser;

constexpr int16_t kFlipVerticalOpcode = 45;
constexpr int16_t kFlipHorizontalOpcode = 46;
constexpr int16_t kFlipCanvasHorizontalOpcode = 337;
constexpr int16_t kFlipCanvasVerticalOpcode = 338;
// The undo name of Rotate 180, which is the two canvas flips in one record.
constexpr int16_t kRotate180Operation = 339;

void flip_horizontal();
void flip_vertical();
// part_of_rotation: the flip is half of Rotate 180, which names the undo record and records
// itself.
void flip_canvas_horizontal(int16_t part_of_rotation);
void flip_canvas_vertical(int16_t part_of_rotation);
// Rotate 180's pixel work: both canvas flips as one undo step named after the rotation, which
// the rotation command records when this gives true. False, with the document as it was, when
// either flip was declined, cancelled or could not hold its rows.
bool flip_canvas_both_ways();

// Layers that hold more than pixels, which a flip turns into pixels first (shapes too for the
// canvas flips).
bool must_commit_before_flip(const cruiser* item, bool with_shapes);

bool flip_horizontal_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool flip_vertical_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool flip_canvas_horizontal_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool flip_canvas_vertical_script(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

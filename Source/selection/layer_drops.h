// Dropping layers into the canvas: their pixels are combined into the canvas's own by their
// methods, opacity and masks, and the layers leave the stack, as one step of undo (kind 10) that
// puts the canvas's pixels and the layers back.
#pragma once

#include <cstdint>

class canvas;

constexpr int16_t kOpDropLayers = 89;
constexpr int16_t kOpDropAll = 100;
constexpr int16_t kUndoCannotStartAlert = 249;

// The selected items (a selected group with everything in it); shapes and texts, which have no
// pixels of their own here, stay in the stack. False when nothing was dropped.
bool drop_selected_into_canvas(canvas* c, bool with_undo);
// Every item of the stack.
bool drop_all_into_canvas(canvas* c, bool with_undo);

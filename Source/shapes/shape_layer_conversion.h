// A shape made into pixels in the document, in its place (its fill and stroke as image layers),
// and a shape made into the canvas's selection.
#pragma once

#include <cstdint>

class canvas;
class shape;

// The shape (of the current canvas) replaced by its rendered layers with undo notes: one layer
// for a shape with only a fill or only a stroke, a group named after the shape holding the fill
// layer then the stroke layer for a shape with both. False, the shape left in place, when it has
// nothing to draw, fewer than two points, or the layers cannot be made.
bool convert_shape_to_layers(shape* s);

// The shape's fill area combined with the canvas's selection by mode (0 replace, 1 add, 2
// subtract), recorded when asked; the shape is taken out of its list with an undo note (remove)
// or released. False when no frisket could be made of it (the shape is left as it was).
bool shape_to_selection(canvas* c, shape* s, int16_t mode, uint8_t remove, uint8_t record);

// Shapes > Convert to Layer: every selected shape, and every shape inside a selected group, made
// into layers as one step of undo; recorded as the conversion to layers. False when none could be.
bool convert_selected_shapes_to_layers();

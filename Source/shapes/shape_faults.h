// The calls of the shape commands that can fail, gathered in one table so that tests can make
// them fail. Production code never changes the table; its defaults are the real calls.
#pragma once

#include <cstdint>

class canvas;
class cruiser;
class shape;

struct ShapeFaults {
  // A layer-list undo record begun on the canvas (null: the front one); it may take none when
  // there is no memory for one. The result is the canvas's current layer.
  cruiser* (*begin_layer_list_undo)(int16_t operation, canvas* c);
  // The shape's points kept in the front canvas's newest undo record; false when they could not be.
  bool (*snapshot_shape_points)(shape* item);
};

ShapeFaults& shape_faults();
const ShapeFaults& default_shape_faults();

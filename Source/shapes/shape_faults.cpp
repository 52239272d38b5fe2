/*
 * Keeps a constant table of the default calls and a changeable one that starts as its copy, so the
 * defaults can always be put back.
 */
#include "shapes/shape_faults.h"

#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_shapes.h"

const ShapeFaults& default_shape_faults() {
  static const ShapeFaults faults{static_cast<cruiser* (*)(int16_t, canvas*)>(begin_layer_list_undo),
                                  snapshot_shape_points};
  return faults;
}

ShapeFaults& shape_faults() {
  static ShapeFaults faults = default_shape_faults();
  return faults;
}

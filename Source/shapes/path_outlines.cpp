/*
 * Asks the canvas to invalidate its window; null is ignored.
 */
#include "shapes/path_outlines.h"

#include "document/tree/canvas.h"

void redraw_path_outlines(canvas* c) {
  if (c) c->invalidate_window();
}

/*
 * Invalidates the area's whole view rectangle; a null area is ignored.
 */
#include "tools/brush/line_anchor.h"

#include "windows/BrslEditArea.h"

void draw_line_anchor(BrslEditArea* area) {
  if (area) area->InvalidateArea(area->ViewRect());
}

#include "shapes/shape_point_moves.h"

#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "effects/shape_point_offsets.h"
#include "windows/BrslEditArea.h"

void move_selected_path_points(BrslEditArea* area, FixedPoint offset) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  c->collect_selected();
  bool moved = false;
  for (cruiser* item : c->selected_items)
    if (item->kind == kind_shape) {
      offset_shape_points(item, offset.x, offset.y);
      moved = true;
    }
  if (moved) area->Invalidate();
}

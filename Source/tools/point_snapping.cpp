/*
 * Gives the grid precedence over the guides by returning as soon as it has snapped.
 */
#include "tools/point_snapping.h"

#include "document/tree/canvas.h"
#include "view/current_grid.h"
#include "view/guide_snapping.h"
#include "windows/BrslEditArea.h"

namespace Vantyr::Brisal::Tools {

FixedPoint snapped_doc_point(const DocMousePoint& point, ShortPoint* window) {
  canvas* c = point.doc;
  const GridFlags& grid = grid_flags();
  if (c && grid.visible && grid.snap) {
    FixedPoint doc{};
    c->snap_window_point_to_grid(*window, &doc);
    return doc;
  }
  // Guides adjust the window point itself, so the conversion below must come afterwards. Without a
  // view the result is the zero point.
  if (c && guides_snap(c)) snap_point_to_guides(c, window);
  return point.view ? point.view->WindowPointToDocFixed(*window) : FixedPoint{};
}

}  // namespace Vantyr::Brisal::Tools

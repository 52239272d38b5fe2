// Where a tool's pointer lands: on the grid when the grid is shown and snaps, else on the guides
// when the document's guides snap, else where it is.
#pragma once

#include "ShortPoint.h"
#include "document/tree/FixedPoint.h"
#include "tools/DocMousePoint.h"

namespace Vantyr::Brisal::Tools {

// Moves the window point as the snapping says and returns its document point.
FixedPoint snapped_doc_point(const DocMousePoint& point, ShortPoint* window);

}  // namespace Vantyr::Brisal::Tools

// The crop tool's press: a drag draws the crop rectangle from the press point, or, on the
// rectangle, moves it (inside) or one of its edges and corners; the canvas keeps the result as
// its crop rectangle until the crop is performed.
#pragma once

#include "tools/DocMousePoint.h"

void crop_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& point);

// The colour pick-up: pressing with a pick-up gesture takes the colour under the pointer as the
// current colour, and dragging keeps taking it while the button is held. With multi-colour
// loading the press prepares the brush's multi-colour load at the point instead. The view
// sends the moves and the release of an active pick-up here. Interface thread only.
#pragma once

#include "tools/DocMousePoint.h"

using Vantyr::Brisal::Tools::DocMousePoint;

// The pick-up-active flag: set from the press to the release.
bool pickup_active();
void pickup_mouse_down(DocMousePoint& point, bool multi_colour);
void pickup_mouse_drag(DocMousePoint& point, bool multi_colour);
void pickup_mouse_up(DocMousePoint& point, bool multi_colour);
// The colour a pick-up takes at a document point of the canvas: the canvas's pixel, 0x00RRGGBB;
// black outside the canvas.
uint32_t pickup_colour_at(const canvas* c, int32_t h, int32_t v);

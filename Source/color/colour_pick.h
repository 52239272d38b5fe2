// Taking colours from a document with the dropper or the Alt-click of a painting tool: one
// colour becomes the current colour, or, with multi-colour loading, the brush is loaded with the
// colours around the point and the pick follows the pointer until the button comes up.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

// The colour under the point's document position (the canvas's composite pixel, clamped into
// the image) becomes the current colour; with multi_colour the brush is loaded there instead
// and the pick stays in progress.
void pick_color_at_point(const Vantyr::Brisal::Tools::DocMousePoint& point, bool multi_colour);
bool multi_color_pick_in_progress();
// While in progress: the brush is loaded again at each new position.
void multi_color_pick_drag(const Vantyr::Brisal::Tools::DocMousePoint& point, bool multi_colour);
// The pick ends at the last position.
void multi_color_pick_end(const Vantyr::Brisal::Tools::DocMousePoint& point, bool multi_colour);
// The colour (0x00RRGGBB) the pick takes at a document pixel of a canvas.
uint32_t picked_colour_at(class canvas* c, int32_t h, int32_t v);

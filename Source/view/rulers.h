// The rulers of a document: the record the canvas owns, whose first word says whether they are
// shown.
#pragma once

#include <cstdint>

#include "tools/DocMousePoint.h"

class BrslEditArea;
class canvas;
struct RulerState;

// The bands the rulers take along the top and the left of a view.
constexpr int16_t kRulerBandWidth = 15;

bool rulers_shown(const canvas* c);
void free_rulers(RulerState* rulers);
// The two bands of the view, white with a tick at every tenth document pixel (every pixel
// counted through the view's zoom and scroll), a longer one at every hundredth.
void draw_rulers(BrslEditArea* area);
// A press in a ruler band drags a guide out of it: released over the image, a guide stays at
// the document position (vertical from the left band, horizontal from the top one).
void ruler_mouse_down(const Vantyr::Brisal::Tools::DocMousePoint& point);

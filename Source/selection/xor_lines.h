// Rubber-band lines drawn by inverting: drawing the same line again erases it.
#pragma once

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tools/DocMousePoint.h"

class BrslEditArea;

// The line between two document points, in the edit area's window.
void draw_xor_line(BrslEditArea* area, ShortPoint a, ShortPoint b);

// A rectangle of window coordinates framed inverted in the window the pointer record names.
void frame_xor_rect(const Vantyr::Brisal::Tools::DocMousePoint& point, const ShortRect& r);

// A rubber-band drag from the press: the rectangle (or the oval in it) between the press and
// the pointer is drawn inverted while the button is held and gone at the release. Returns the
// rectangle between the press and the release in document pixels.
ShortRect drag_rubber_band(Vantyr::Brisal::Tools::DocMousePoint& point, bool oval);

// The shapes' own overlays in the view: "Shape Show Marquee" (control 305, menu condition 54)
// and the handles of the selected shapes' control points while a path tool is current.
#pragma once

#include <cstdint>

class BrslEditArea;

constexpr int16_t kShapeShowMarqueeControl = 305;
// 1 at start.
uint8_t& shape_show_marquee();
// A 5 by 5 XOR square on every anchor of every selected shape of the edit area's canvas (drawing
// twice takes them away).
void draw_shape_handles(BrslEditArea* area);

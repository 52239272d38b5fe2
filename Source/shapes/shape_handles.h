// The shapes' own overlays in the view: "Shape Show Marquee" (control 305, menu condition 54)
// and the markers of the shapes' points and outlines while a shape-editing tool is current.
#pragma once

#include <cstdint>

class BrslEditArea;
class cruiser_group;

constexpr int16_t kShapeShowMarqueeControl = 305;
// 1 at start.
uint8_t& shape_show_marquee();
// The overlay of a shape-editing tool over the composited picture: the outlines of selected
// shapes and of shapes that show nothing of their own (neither filled nor stroked with a width),
// and the anchors and handles of the selected shapes; subpaths go by their shape's state.
void draw_shape_markers(BrslEditArea* area);
// Every shape of the canvas or group redrawn (a selected group whole), so that the overlay comes
// or goes when the tool changes between a shape-editing tool and another.
void redraw_all_shape_layers(cruiser_group* group);

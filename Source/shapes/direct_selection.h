// The direct selection of shape points: what one press picks (a handle, an anchor, a segment,
// the outline or the filled inside of a shape, or nothing, in that order), how it changes the
// point selection, and the whole-shape press with Ctrl; the gesture's start and the canvas-wide
// selection of all points. Interface thread only.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "tools/DocMousePoint.h"

class BrslEditArea;
class canvas;
class cruiser_group;
class shape;

// The press of the direct selection tool (and of the other shape tools with Ctrl). 0.
int16_t direct_selection_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& event);
// The press with Ctrl alone: every point of the shape under the press selected, or a
// whole-shape marquee.
void whole_shape_selection_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& event);

// An anchor under the press selected (toggled with Shift); true on a hit, selected telling
// whether that anchor is selected now.
bool click_select_point(Vantyr::Brisal::Tools::DocMousePoint& event, bool* selected);
// The anchor hit test against the gesture's down point: a group's shapes in list order, each
// shape's own points before its subpaths'. The hit goes into the gesture's hit_shape/hit_index.
bool find_point_hit_in_group(BrslEditArea* area, cruiser_group* group);
bool find_point_hit_in_members(BrslEditArea* area, shape* s);
// The topmost filled, hittable shape of the group whose inside holds the point.
shape* find_filled_shape_in_group(cruiser_group* group, const LongPoint& point);
// Every point of the contour's subpaths (at any depth) selected, or toggled while extending,
// and marked affected.
void select_member_points(shape* contour);
// Every point of the shape and its subpaths selected (an empty contour counts as selected).
bool all_points_selected(shape* s);

// A gesture starts: Shift decides whether it toggles; unless extending or keeping, the old
// point selection is cleared with a redraw; the affected marks of the canvas are cleared.
void begin_point_selection(uint8_t extend, uint8_t keep, canvas* c);
// Every point of the current canvas deselected (or selected, with every shape's layer), and the
// area they cover redrawn.
void deselect_all_points_of_canvas();
void select_all_points_of_canvas();
// Whether a command acts on control points: the direct selection is current, or Ctrl is held
// under a lasso, pen, quick-curve, shape or point tool.
bool point_commands_apply(uint32_t modifiers);
// An anchor of the shape (or its subpaths) near the point, or its outline when it is neither
// hidden nor locked.
bool shape_points_or_outline_hit(const LongPoint& point, shape* s, BrslEditArea* area);

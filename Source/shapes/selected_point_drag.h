// Dragging every selected anchor of the canvas with the pointer, the handles that belong to them
// going along: the moving segments are shown inverted over the unchanged picture, the shapes are
// committed at the release and the total offset is recorded as "control_point_move". A press
// that moves nothing leaves no undo step.
#pragma once

#include "tools/DocMousePoint.h"

class BrslEditArea;
class cruiser_group;
class shape;

void drag_selected_points(Vantyr::Brisal::Tools::DocMousePoint& event);
// Each segment whose start point is affected, drawn in invert mode.
void draw_affected_segments_in_group(BrslEditArea* area, cruiser_group* group);
void draw_affected_segments_in_members(BrslEditArea* area, shape* s);
// An undo copy of every shape and subpath with an affected point of its own.
void note_affected_shapes_undo_in_group(cruiser_group* group);
void note_affected_members_undo(shape* s);

// Moving and reshaping friskets: every change of place or shape maps the outline points, the
// bezier control points and the holes or members together through one traversal.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"
#include "document/tree/ListNode.h"
#include "selection/frisket.h"

struct LongRect;

// Changes one point (x, y), 16.16, in place.
using FrisketPointMap = void (*)(int32_t& x, int32_t& y);
// A per-frisket operation of the frisket walkers; returns a frisket that replaces the one given
// (none here).
using FrisketOperation = Frisket* (*)(Frisket* f);

void offset_point_map(int32_t& x, int32_t& y);
void fit_point_map(int32_t& x, int32_t& y);
void flip_point_map(int32_t& x, int32_t& y);
void transform_point_map(int32_t& x, int32_t& y);
void scale_point_map(int32_t& x, int32_t& y);
// The scale with every changed coordinate taken to the nearest whole pixel (rectangle selections).
void scale_whole_point_map(int32_t& x, int32_t& y);
void rotate_point_map(int32_t& x, int32_t& y);
void skew_point_map(int32_t& x, int32_t& y);

// The outline points (when there is more than one), the three points of every control record
// and the children, recursively; a group has no points of its own.
void for_each_frisket_point(Frisket* f, FrisketPointMap map);
// Moves the frisket by delta and shifts its bounds by it without recomputing them.
void offset_frisket(Frisket* f, FixedPoint delta);
// Moves the active friskets only; a group's bounds become the union of its active members'.
void offset_active_friskets(ListHead& list, FixedPoint delta);
// The union of the bounds of the active friskets of a list, searching groups.
void active_member_bounds(const ListHead& list, LongRect& out);
// Maps origin onto destination scaling by the factors (16.16), recomputing bounds.
void fit_friskets(ListHead& list, FixedPoint origin, int32_t factor_x, int32_t factor_y, FixedPoint destination);
// Scales about origin by the factors (16.16), members and holes with them, recomputing bounds.
void scale_friskets(ListHead& list, FixedPoint origin, int32_t factor_x, int32_t factor_y);
// Mirrors about x = axis (horizontally) or y = axis; the friskets stop being automatic outlines.
void flip_friskets(ListHead& list, int32_t axis, bool horizontally);
// Applies frisket_edit_state().transform_map; the caller recomputes the bounds.
void transform_friskets(ListHead& list);

Frisket* offset_frisket_op(Frisket* f);
// Each clears the automatic-outline bit, maps the frisket by the edit state's parameters and
// recomputes its bounds.
Frisket* scale_frisket_op(Frisket* f);
Frisket* scale_frisket_whole_op(Frisket* f);
Frisket* rotate_frisket_op(Frisket* f);
Frisket* skew_frisket_op(Frisket* f);
Frisket* frisket_bounds_op(Frisket* f);
// Turns the frisket's outline to run clockwise on the screen (a skew can turn it over).
Frisket* orient_frisket_op(Frisket* f);
Frisket* unite_into_transform_box_op(Frisket* f);
// For a marked closed group, recomputes its bounds; the walk goes on.
int closed_group_bounds_op(Frisket* f);

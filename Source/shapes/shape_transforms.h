// Skewing, rotating and scaling the selected shapes about an origin: every point is computed
// afresh from a saved copy of its shape at each step, so a long drag never drifts. The transform
// tool's handles drive it (with Ctrl an edge handle skews and a corner rotates; without, a handle
// scales about the opposite side or corner); "skew_shapes", "rotate_shapes" and
// "adjust_shape_handles" record and replay it. Each operation is one undo step.
// Interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "QZLongPoint.h"
#include "QZLongRect.h"
#include "tools/DocMousePoint.h"

class BrslEditArea;
class cruiser;
class cruiser_group;
class shape;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kAdjustShapeHandlesOpcode = 203;
constexpr int16_t kRotateShapesOpcode = 204;
constexpr int16_t kSkewShapesOpcode = 205;

// A collected shape and the saved copy its points are computed from at every step.
struct ShapeXformCopy {
  shape* live = nullptr;
  shape* copy = nullptr;  // owned by the collection until the clean-up
};
// A layer group met by the collection; its bounds are recomputed at the clean-up.
struct ShapeXformGroup {
  cruiser_group* group = nullptr;
};

// The matrix (16.16 for a skew, 2.30 for a rotation), the origin, and where a skew puts the
// origin (16.16 document coordinates). They keep their last values between operations.
extern int32_t shape_xform_matrix[4];
extern LongPoint shape_xform_origin;
extern LongPoint shape_xform_offset;
// The collection of the operation under way, and the union of the collected shapes' bounds.
extern std::vector<ShapeXformCopy> shape_xform_copies;
extern std::vector<ShapeXformGroup> shape_xform_groups;
extern LongRect shape_xform_bounds;
// The bounding-box scale: which axes it changes and by what (16.16), about the origin.
extern uint8_t shape_xform_x_apply;
extern uint8_t shape_xform_y_apply;
extern int32_t shape_xform_x_factor;
extern int32_t shape_xform_y_factor;

using PointMap = void (*)(LongPoint& p);
// p' = M (p - origin) + offset, 16.16 products, m0 m1 on the horizontal result.
void skew_map_point(LongPoint& p);
// p' = M (p - origin) + origin, 2.30 products, m0 m2 on the horizontal result.
void rotate_map_point(LongPoint& p);

// v' = origin + (v - origin) * factor on each applied axis.
void scale_member_point(LongPoint& p);

// Per-layer procedures of the collection: a saved copy of each shape (groups walked into), and
// undo copies of each shape's and subpath's points.
void collect_xform_copy(cruiser* item);
void note_xform_undo(cruiser* item);
// A subpath's records from its copy, mapped, and the same for its own subpaths.
void transform_subpaths_from_copy(shape* subpath, const shape* copy, PointMap map);
// The eight handles of the copy's bounds through the map, in XOR.
void draw_xform_handles(BrslEditArea* area, const shape* copy, PointMap map);

// Once, for playback; the skew puts the origin where it was.
// The selected shapes, at every depth of their groups, mapped point by point under one undo
// step of the operation; frame, when given, first learns the bounds of the shapes collected.
void map_selected_shapes(int16_t operation, PointMap map, void (*frame)(const LongRect& bounds));
void skew_selected_shapes(int32_t m0, int32_t m1, int32_t m2, int32_t m3, int32_t origin_x, int32_t origin_y);
void rotate_selected_shapes(int32_t m0, int32_t m1, int32_t m2, int32_t m3, int32_t origin_x, int32_t origin_y);
// The drags: handle 1, 3, 5 or 7 skews by that edge; the rotation turns about the centre.
void drag_skew_shapes(Vantyr::Brisal::Tools::DocMousePoint& press, int16_t handle);
void drag_rotate_shapes(Vantyr::Brisal::Tools::DocMousePoint& press);

// The bounding-box handle drag (without Ctrl): the shapes scale about the opposite side or
// corner, proportionally with Shift on a corner; once for playback.
void drag_shape_bounds_handle(Vantyr::Brisal::Tools::DocMousePoint& press, int16_t handle);
void apply_shape_handle_scale(int16_t x_apply, int16_t y_apply, int32_t x_factor, int32_t y_factor, int32_t anchor_x,
                              int32_t anchor_y);

void record_adjust_shape_handles(uint8_t x_apply, uint8_t y_apply, int32_t x_factor, int32_t y_factor,
                                 const LongPoint& anchor);
bool adjust_shape_handles_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                         void* argument);
void record_rotate_shapes(const int32_t matrix[4], const LongPoint& origin);
void record_skew_shapes(const int32_t matrix[4], const LongPoint& origin);
bool rotate_shapes_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool skew_shapes_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

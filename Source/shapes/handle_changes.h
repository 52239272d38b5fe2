// The drag of one direction handle as a session record (which handle by its control-point
// address, how far it moved, and whether the drag turned the point's corner bit over and kept
// the opposite handle's length), and the pen's step back: the selected end point of an open
// path deleted.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"

class BrslEditArea;
class shape;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kControlPointWingChangeOpcode = 191;
constexpr int16_t kDeleteBackOpcode = 192;

// Where the handle opposite a moved one goes, the moved one now at m: unless the owner is a
// corner, mirrored through the owner's anchor, keeping its own length when preserve is set.
void follow_with_opposite_handle(const int32_t anchor[2], int32_t opposite[2], const LongPoint& m, bool preserve);

void record_control_point_wing_change(shape* s, int16_t index, int16_t part, bool corner, bool preserve,
                                      const LongPoint& delta);
bool control_point_wing_change_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                              void* argument);

// 1 when the one selected point, an end of an open contour, was deleted (the shape too when it
// was its only point); 0 when the selection does not allow it, and nothing changes.
int16_t delete_back_point(BrslEditArea* area);
// The same step back as the drawing tools' Clear asks for it: true when a point went.
inline bool remove_last_shape_point(BrslEditArea* area) { return delete_back_point(area) != 0; }
void record_delete_back();
bool delete_back_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

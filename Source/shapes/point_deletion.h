// Deleting the selected anchors of shapes. Join mode bridges each gap with one segment, so a
// contour stays one contour, open or closed as it was; sever mode takes the touching segments
// too and leaves each run of remaining points as an open contour of its own. A contour left
// without points is removed, and so is a group left empty. One undo step; recorded as
// "delete_control_points". Interface thread only.
#pragma once

#include <cstdint>

class cruiser;
class shape;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kDeleteControlPointsOpcode = 197;

// On the current canvas.
void delete_selected_points(uint8_t sever);
// A group's items (or a canvas's layers); true when anything inside changed.
bool delete_selected_points_in_group(cruiser* group, bool sever);
// One contour with its subpaths; true when anything changed. A contour left with no points is
// the caller's to remove.
bool delete_selected_points_joining(shape* s);
bool delete_selected_points_severing(shape* s);

void record_delete_control_points(uint8_t sever);
bool delete_control_points_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                          void* argument);

// After layers were removed: the current layer is chosen again from the selected layers, and the
// layer list, channels, layer controls and menus follow.
void refresh_after_layer_removal();

// Average Points: the selected anchors of the current canvas's shapes (groups and subpaths
// included) move onto their common average, horizontally, vertically or both, as the small
// dialog chooses; handles stay where they are. One undo step; recorded as "average_points".
#pragma once

#include <cstdint>

class BrslDocWindow;
class shape;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kAveragePointsDialog = 315;
constexpr int16_t kAveragePointsOpcode = 206;

// Enabled with two selected points or more.
bool can_average_points(BrslDocWindow* window);
// The menu command: the dialog, the averaging, the layers selected afresh and the record. 1 when
// the points were averaged.
int16_t average_points_command(BrslDocWindow* window);
// The averaging with the current settings, without dialog or record.
void apply_average_points(BrslDocWindow* window);
// 1 on OK (the choice stored), 0 on Cancel.
int16_t run_average_points_dialog();
// Visits of the selected-point walk: the sums, then the move.
void add_point_to_average_sum(shape* contour, int16_t index);
void set_point_to_average(shape* contour, int16_t index);

void record_average_points(uint8_t x, uint8_t y);
bool average_points_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// The point selection of shapes: which anchors are selected (bits of each point's flags), the
// census of the selected points of a canvas, the walk over selected points with a redraw-and-undo
// bracket, and selecting or deselecting every point of one layer item. One engine for the whole
// program; interface thread only.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "QZLongRect.h"
#include "shapes/ShapeControlPoint.h"

class canvas;
class cruiser;
class shape;

// What the last count found: up to 5 (meaning five or more), and the owners and indices of the
// first four in walk order. Entries beyond the count keep what an earlier count left.
struct ShapeSelCensus {
  int16_t sel_count = 0;
  shape* sel_shapes[4] = {nullptr, nullptr, nullptr, nullptr};
  int16_t sel_points[4] = {0, 0, 0, 0};
};
ShapeSelCensus& shape_sel_census();

// What the point tools' gestures share.
struct ShapeSelGesture {
  uint8_t extend = 0;  // Shift at the start: selections toggle instead of replace
  LongPoint down_point{};
  shape* hit_shape = nullptr;
  int16_t hit_index = 0;
  uint8_t layers_changed = 0;
  uint8_t redraw_first = 0;
  LongRect redraw_rect{};
  uint8_t clear_first = 0;
  LongRect clear_rect{};
};
ShapeSelGesture& shape_sel_gesture();

// Which coordinates Average Points sets; both on at start-up, kept for the run.
struct AveragePointsSettings {
  uint8_t average_points_x = 1;
  uint8_t average_points_y = 1;
};
AveragePointsSettings& average_points_settings();

// The point bits of a contour that keep its layer selected.
constexpr uint32_t kPointSelectionBits = POINT_SELECTED | POINT_SEGMENT_SELECTED;
constexpr const char* kShapeSelProblemText = "ShapeSel: Big Problem!";

// Counts the selected anchors of the canvas's shapes (groups in place, a contour's own points
// before its subpaths'). Without an open document or a current canvas the problem text is shown
// and the count stays 0.
void count_selected_points(canvas* c);

// visit (contour, index) for each selected anchor; bracket (contour, 1) before a contour's first
// visit and (contour, 0) after its last, for contours with a selected anchor only.
using SelectedPointVisit = void (*)(shape* contour, int16_t index);
using SelectedPointBracket = void (*)(shape* contour, int16_t begin);
void for_each_selected_point_in_group(cruiser* group, SelectedPointVisit visit, SelectedPointBracket bracket);
void for_each_selected_point_in_shape(shape* s, SelectedPointVisit visit, SelectedPointBracket bracket);
// The standard bracket: the contour's area redrawn, then at the start an undo copy of its points,
// at the end its bounds recomputed.
void refresh_and_note_shape(shape* s, int16_t begin);

// A marked point: selected, or the segment leaving it selected. A contour holds one among its
// own points or in a subpath at any depth; a group in any item at any depth.
bool contour_has_marked_point(const shape* s);
bool group_has_marked_point(const cruiser* group);
// The per-item step of the sync below: the item's layer flag from its points; 1 (go on).
int16_t sync_layer_selected_flag(cruiser* item);
// Each shape's and group's layer flag of the current canvas set from its points (other items
// cleared); when a flag changed, the first selected item becomes current (or the canvas itself)
// and the layer controls follow. Recorded as "control_point_scan" whether or not anything changed.
void sync_layer_selection();
constexpr int16_t kControlPointScanOpcode = 255;
// Played back only while the current layer is a watercolour layer.
constexpr uint16_t kControlPointScanFlags = 0x82;
struct ScriptRecordHeader;
struct ScriptSession;
bool control_point_scan_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// Every point of a shape (and its subpaths) or of every shape in a group, unselected or selected
// alone; the item is redrawn. The layer flags are the caller's.
void deselect_layer_points(cruiser* item);
void select_all_shape_points(cruiser* item);

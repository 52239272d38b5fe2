// The program-wide state of the brush tools: the polyline of straight-line mode, the shift
// constraint of a stroke, the display and dragging of the clone reference points, and the last
// four samples of the stroke being painted. Every brush tool shares it; one is current at a time.
#pragma once

#include <cstdint>

#include "brush_save_pnt.h"
#include "ShortPoint.h"
#include "windows/controls/pointer_path.h"

struct BrushStrokeState {
  uint8_t straight_line_mode;   // clicks paint straight segments
  uint8_t polyline_active;      // the polyline's start point is fixed
  uint8_t anchor_marker_shown;  // the start marker is drawn in the front view
  int32_t polyline_start[2];    // document point of the first click, 16.16, h then v
  ShortPoint anchor_window_point;  // where the rubber-band line starts
  ShortPoint rubber_end;
  uint8_t rubber_line_shown;  // the rubber-band line is drawn (inverted)
  uint8_t constrain_active;   // this stroke is shift-constrained
  uint8_t constrain_moved;    // the pointer left the 10-pixel circle around the origin
  uint8_t constrain_angle_set;
  int32_t constrain_origin[2];  // document point, 16.16
  double constrain_angle;       // radians, counter-clockwise with y up
  uint8_t stroke_active;        // moves and the release go to the stroke
  uint8_t source_markers_shown;
  uint8_t destination_markers_shown;
  uint8_t dragging_source_point;
  uint8_t dragging_destination_point;
  int32_t dragged_point_index[2];  // of the source and of the destination point dragged
  double drag_start[2];            // x and y of the dragged point when its drag began
  BrushSavePnt samples[4];         // the four newest samples, 16.16 window coordinates
  BrushSavePnt* sample_cursor;     // the slot the next sample goes to
  int32_t last_raw_position[2];    // window position of the last packet taken, 16.16
  PointerPathPoint last_pointer_point;  // the mouse's last position the stroke took
  int16_t sample_count;
  uint8_t samples_added;
  uint8_t first_point_pending;  // the next point that passes the filters starts a segment
  int32_t last_point[2];        // where the last straight segment ended, 16.16; undo keeps it
  int16_t stroke_modifiers;     // of the mouse-down that began the stroke
};

extern BrushStrokeState brush_stroke_state;

// The ring slot written last (the one before the cursor), wrapping to the ring's end.
BrushSavePnt& newest_stroke_sample();

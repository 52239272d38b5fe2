// The cross that shows, in the clone source's own document window, the point a clone brush is
// sampling from, and whether tracing paper can be offered for a document. The cross is drawn by
// exclusive-or, so drawing it again at the same place removes it.
#pragma once

#include <cstdint>

#include "engine_point.h"
#include "ShortPoint.h"

class canvas;

struct ClonePointMarker {
  ShortPoint document_point;  // in clone-source document coordinates
  ShortPoint window_point;    // the same point in the source window, as last drawn
  uint8_t shown = 0;
};
extern ClonePointMarker clone_point_marker;

// Half the cross's arm: the cross is 2 * 8 + 1 pixels each way.
constexpr int16_t kMarkerArm = 8;

void show_clone_source_marker(int16_t h, int16_t v);
void hide_clone_source_marker();
// Draws the cross once more where it is, leaving `shown` as it is: before and after a repaint
// of the source window while the marker is shown, so that the cross survives the repaint.
void toggle_clone_source_marker();
// The cross is gone without being drawn (the window was repainted under it).
void forget_clone_source_marker();
// The brush engine's report of the destination pixel a clone brush paints: the marker moves to
// the source pixel that point samples.
void clone_marker_engine_callback(EnginePoint destination);

// Null: the current canvas.
bool tracing_paper_available(canvas* c);

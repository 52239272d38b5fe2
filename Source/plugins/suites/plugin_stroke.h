// The host's stroke tracker for plug-ins that paint with their own dabs: it follows the pointer
// from a press in a document window to the release and hands the plug-in the stroke's samples in
// document coordinates, smoothed as the brush tool smooths its own.
#pragma once

#include <cstdint>

#include "brush_save_pnt.h"
#include "TbxEventRecord.h"

class canvas;

using PluginStrokeFirstProc = void (*)(BrushSavePnt* point, uint32_t modifiers);
using PluginStrokeNextProc = void (*)(BrushSavePnt* point);
using PluginStrokeEndProc = int32_t (*)();

// A sample is taken when 3 ticks have passed since the last one or it lies at least this far
// (squared, in window pixels) from it.
constexpr uint32_t kStrokeSampleTicks = 3;
constexpr int32_t kStrokeSampleDistanceSquared = 10;

// event: the press, its point local to the document window. first gets the press and its
// modifiers; next the middle one of the last three samples, weighted 1-2-1 unless the path turns
// back there, and at the release the newest sample; then end. 'DOC?' when the canvas or its
// edit area is missing, else 0 after the stroke.
int32_t kmwTrackPluginStroke(const TbxEventRecord* event, canvas* document, PluginStrokeFirstProc first,
                             PluginStrokeNextProc next, PluginStrokeEndProc end);

// The 1-2-1 weighting of a stroke's middle sample; where the path turns back (the two steps
// point more than a right angle apart) the middle sample stands as it is.
BrushSavePnt smoothed_stroke_sample(const BrushSavePnt& before, const BrushSavePnt& middle, const BrushSavePnt& after);

// The host's stroke tracker for plug-ins that paint with their own dabs: it follows the pen or
// the mouse from a press in a document window to the release and hands the plug-in the stroke's
// samples in document coordinates, smoothed as the other drag tools smooth theirs.
#pragma once

#include <cstdint>

#include "brush_save_pnt.h"
#include "TbxEventRecord.h"

class canvas;

using PluginStrokeFirstProc = void (*)(BrushSavePnt* point, uint32_t modifiers);
using PluginStrokeNextProc = void (*)(BrushSavePnt* point);
using PluginStrokeEndProc = int32_t (*)();

// event: the press, its point local to the document window. first gets the press and its
// modifiers; next the middle one of the last three samples, weighted 1-2-1 unless it is a corner,
// and at the release the newest sample; then end. 'DOC?' when the canvas or its edit area is
// missing, else 0 after the stroke.
int32_t kmwTrackPluginStroke(const TbxEventRecord* event, canvas* document, PluginStrokeFirstProc first,
                             PluginStrokeNextProc next, PluginStrokeEndProc end);

// Placing a path of the open selection library into a document: its friskets become the
// selection, offset by a point, and painting keeps inside it; "place_path" replays it by name.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"
#include "scripts/script_registry.h"

class BrslEditArea;

constexpr int16_t kPlacePathOpcode = 233;
constexpr int16_t kPlacePathUndo = 233;
constexpr int16_t kPlacePathFlags = 0x2;  // a picture to place the path in

// Places the library path with the resource id into the edit area's document (nothing when the
// open library has no such path).
void place_library_path(BrslEditArea* area, FixedPoint offset, int16_t id);
// A placed path shown as the document's selection: the marquee on, painting kept inside the
// selection (recorded as such), the menus brought up to date.
void show_loaded_selection(BrslEditArea* area);
// A place_path record of the offset and the name, to every recording session.
void record_place_path(FixedPoint offset, const unsigned char* name);
bool place_path_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

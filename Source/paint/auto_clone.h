// Auto clone: dabs of the current brush at random positions over an area, each coloured through
// the clone mapping, so the clone source comes out in the brush's style without strokes. A run is
// modal and ends when the mouse button is pressed (or, in playback, at the recorded dab count).
// An area whose tiles do not fit the tile engine's memory is painted block by block.
#pragma once

#include <cstdint>

#include "dabworks.h"
#include "ShortRect.h"
#include "Tiles/rip_rect.h"
#include "Tiles/tile_constants.h"

class canvas;
struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kAutoCloneOpcode = 73;
constexpr uint32_t kAutoCloneOpcodeFlags = 0x2;  // needs an open document
constexpr int16_t kAutoCloneRecordLength = 12;
constexpr int16_t kAutoCloneParamLabel = 96;     // item of string list 24
constexpr int32_t kAutoCloneMostDabs = 1000000000;
// The other alerts, the busy cursor and the missing paint target are the stroke code's.
constexpr int16_t kAlertWetBrushNeedsWatercolour = 51;
constexpr uint64_t kAutoCloneTileBytes = RIP::kTileBytes;
constexpr uint32_t kAutoCloneUpdateTicks = 60;

// Set while a run paints; the mouse button or the dab limit clears it.
extern uint8_t auto_clone_running;

// The menu command.
void auto_clone();
// Playback of a recorded run of `count` dabs.
void play_auto_clone(int32_t count);
bool auto_clone_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                        void* argument);
// Paints over the area (canvas coordinates); `affected` receives the area grown by the dabs'
// reach. Returns the number of dabs painted.
int32_t run_auto_clone(const ShortRect& area, ShortRect* affected, bool count_limited,
                       int32_t dab_limit);
// Whether the tiles the area's dabs touch, on the target and on the clone source, fit the tile
// engine's memory; `affected` receives the grown area in canvas coordinates.
bool auto_clone_area_fits_memory(const ShortRect& area, ShortRect* affected);
// A clone source is set and the current brush samples it or uses a clone method.
bool clone_source_applies();

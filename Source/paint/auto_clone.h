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

// What a run needs beyond the stroke code's services (alerts, random numbers, the nozzle, the
// plug-in painted layers) and the session scripts. An empty entry means that subsystem is not
// part of the program: the engine, memory and mouse entries then use the brush engine, the tile
// engine and the Toolbox layer themselves.
struct AutoCloneServices {
  // Brush engine; tile engine; the mouse button.
  void (*dab_of_paint)(DabPosition position, Rect* out, int32_t size, int32_t angle,
                       int32_t opacity, int32_t reserved, int32_t jitter_h, int32_t jitter_v,
                       int32_t colour, bool absolute_angle, StructuredCloneParams& clone) = nullptr;
  void (*dab_max_rect)(Rect* out, int16_t cell_width, int16_t cell_height) = nullptr;
  uint64_t (*total_memory_for_app)() = nullptr;
  bool (*mouse_button_held)() = nullptr;
  // Selections: works out the operation area into the canvas's and the current layer's
  // operation rectangles; false when there is none. Without it the area is the current layer's
  // bounds, or the whole canvas without a current layer.
  bool (*compute_operation_rect)(canvas* owner, bool* on_current_layer) = nullptr;
  // Session scripts: describe a 32-bit parameter (label item of string list 24, stream
  // position, limits).
  void (*describe_script_long_param)(int16_t label, int32_t position, int32_t minimum,
                                     int32_t maximum) = nullptr;
};
AutoCloneServices& auto_clone_services();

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

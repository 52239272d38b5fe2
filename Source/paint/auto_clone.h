// Auto clone: dabs of the current brush at random positions over an area, each coloured through
// the clone mapping, so the clone source comes out in the brush's style without strokes. A run is
// modal and ends when the mouse button is pressed (or, in playback, at the recorded dab count).
// An area whose tiles do not fit the tile engine's memory is painted block by block.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "Tiles/rip_rect.h"
#include "dabworks.h"

class canvas;
struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kAutoCloneOpcode = 73;
constexpr uint32_t kAutoCloneOpcodeFlags = 0x2;  // needs an open document
constexpr int16_t kAutoCloneRecordLength = 12;
constexpr int16_t kAutoCloneParamLabel = 96;     // item of string list 24
constexpr int32_t kAutoCloneMostDabs = 1000000000;
constexpr int16_t kAlertWetBrushNeedsWatercolour = 51;
constexpr int16_t kAlertWatercolourNeedsWetBrush = 130;
constexpr int16_t kAlertLoadNozzle = 136;
constexpr int16_t kErrorNoPaintTarget = 606;
constexpr int16_t kAutoCloneBusyCursor = 4;
constexpr int16_t kAutoCloneTileSide = 240;
constexpr uint64_t kAutoCloneTileBytes = 230400;  // one 240 x 240 tile of 32-bit values
constexpr uint32_t kAutoCloneUpdateTicks = 60;

// Set while a run paints; the mouse button or the dab limit clears it.
extern uint8_t auto_clone_running;

// What a run needs of the subsystems around it. An empty entry means that subsystem is not part
// of the program: the engine and memory entries then use the brush and tile engines themselves,
// an alert is not shown (the nozzle question counts as declined), nothing is recorded.
struct AutoCloneServices {
  // Brush engine; tile engine.
  void (*dab_of_paint)(DabPosition position, Rect* out, int32_t size, int32_t angle,
                       int32_t opacity, int32_t reserved, int32_t jitter_h, int32_t jitter_v,
                       int32_t colour, bool absolute_angle, StructuredCloneParams& clone) = nullptr;
  void (*dab_max_rect)(Rect* out, int16_t cell_width, int16_t cell_height) = nullptr;
  uint64_t (*total_memory_for_app)() = nullptr;
  // Shell: the program's random generator (the Toolbox layer's otherwise); numbered alerts in
  // the plain and the question style (the button pressed); the mouse button (the Toolbox
  // layer's otherwise).
  uint16_t (*random16)() = nullptr;
  int16_t (*show_alert)(int16_t number) = nullptr;
  int16_t (*show_alert_style2)(int16_t number) = nullptr;
  bool (*mouse_button_held)() = nullptr;
  // Selections: works out the operation area into the canvas's and the current layer's
  // operation rectangles; false when there is none. Without it the area is the current layer's
  // bounds, or the whole canvas without a current layer.
  bool (*compute_operation_rect)(canvas* owner, bool* on_current_layer) = nullptr;
  // Content libraries: the current nozzle state as the stroke loop hands it to the engine;
  // loading the current nozzle.
  void (*fill_clone_params)(StructuredCloneParams& params) = nullptr;
  bool (*load_current_nozzle)() = nullptr;
  // Plug-in hosts: the byte that says a dynamic layer is painted through its plug-in.
  uint8_t* dynamic_layer_painted_by_plugin = nullptr;
  // Session scripts: append to every recording session, write to or read from one session
  // (conversion types 3: 32-bit values, 6: a record header), the read position, parse a 32-bit
  // argument (no limits when maximum < minimum), describe a 32-bit parameter.
  void (*record_to_all_sessions)(const void* data, int32_t bytes, int16_t type) = nullptr;
  void (*session_put_bytes)(ScriptSession* session, const void* data, int32_t bytes,
                            int16_t type) = nullptr;
  int32_t (*session_get_bytes)(ScriptSession* session, void* out, int32_t bytes,
                               int16_t type) = nullptr;
  int32_t (*session_tell)(ScriptSession* session) = nullptr;
  bool (*script_parse_long_arg)(void* cursor, const char* keyword, int32_t* out, int32_t minimum,
                                int32_t maximum) = nullptr;
  void (*describe_script_long_param)(int16_t label, int32_t position, int32_t minimum,
                                     int32_t maximum) = nullptr;
};
AutoCloneServices& auto_clone_services();

// The menu command.
void auto_clone();
// Playback of a recorded run of `count` dabs.
void play_auto_clone(int32_t count);
int32_t auto_clone_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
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

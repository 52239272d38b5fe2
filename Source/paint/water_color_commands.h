// The watercolour layer's commands, from the Layers menu and from session scripts: wetting the
// whole layer, drying it, lifting the canvas image into it, and one diffusion step.
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

class canvas;

constexpr int16_t kDryWaterColorOpcode = 321;
constexpr int16_t kWetEntireWaterColorOpcode = 322;
constexpr int16_t kLiftCanvasToWaterColorOpcode = 323;
constexpr int16_t kLiftCanvasUndoKind = 41;

// All pigment of the current watercolour layer goes into suspension, and the pixels that held
// pigment take water shaped by the paper: (grain / 255) x the brush's wetness.
void wet_entire_water_color_layer_now();
// Where there is water, the suspended pigment settles and the water is gone.
void dry_water_color_layer_now();
// The canvas image becomes settled pigment of the current watercolour layer (a new one when the
// current layer is not one) and the canvas turns white. record: from the menu and playback, with
// undo and a script record.
void lift_canvas_to_water_color_layer(bool record);
// One diffusion step of the current canvas's current watercolour layer, shown on the canvas.
void play_water_color_diffusion_step();
// The idle time's step: while the canvas's current watercolour layer is wet, its delayed paint has
// waited long enough and the newest undo record is this layer's painting. True when a step
// changed the layer.
bool diffuse_water_color_layer_at_idle(canvas* c);
constexpr uint32_t kDelayedDiffusionTicks = 30;

bool create_new_water_color_layer_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool dry_water_color_layer_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool wet_entire_water_color_layer_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool load_background_into_water_color_layer_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                                    void* argument);
bool diffuse_water_color_layer_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

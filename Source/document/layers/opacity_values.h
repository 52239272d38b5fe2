// The opacity and feather values of the layers: applying the "layer-opacity" value to the
// selected layers with undo and a script record, and the feather shown for the current layer.
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

class cruiser;
struct LegacySlider;

constexpr int16_t kOpFloatingOpacity = 98;
constexpr int16_t kOpOpacityChange = 212;
constexpr int16_t kOpFloatingFeather = 97;
constexpr int16_t kOpShapeFill = 210;
constexpr int16_t kOpShapeLineWidth = 213;
constexpr int16_t kControlShapeFill = 302;
constexpr int16_t kShapeFillParamLabel = 106;
constexpr int16_t kShapeLineWidthParamLabel = 120;
constexpr int16_t kOpacityParamLabel = 119;  // of string list 24
constexpr int16_t kFeatherParamLabel = 120;

// A group or text changes nothing; a shape takes the opacity as it is, another layer with an
// undo record of its earlier opacity. 0x10000 and above are stored as 0xFFFF.
void apply_layer_opacity(cruiser* item, int32_t opacity);
// A group passes the value on to its members at any depth.
void apply_opacity_to_item(cruiser* item);
// The one layer takes the opacity with its undo record, then opcode 98 with the value.
void apply_opacity_to_one_layer(cruiser* item, int32_t opacity);
// One step of undo for all the selected layers (their own opacity records join the command's
// group), then opcode 98 with the value.
void apply_opacity_to_selected_layers();
// "floating_opacity" (0.0 to 1.0) and "floating_feather" (0.0 to 50.0), each a 16.16 value.
bool floating_opacity_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool floating_feather_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// Sets feather_choice and the controls that show it.
void set_feather_choice(int32_t value);
// "Set Floater Feather": with the adjuster slot's second tool the selected paths take
// feather_choice; with its first tool the current image layer does, recorded as opcode 97.
void apply_feather_choice();

// The sliders of "Set Floater Opacity", "Set Floater Feather" and "Set Shape Stroke Width" show
// and change the program's own values: each location procedure links a slider to its value, each
// show procedure puts a changed value into the controls that show it at once.
void layer_opacity_location(LegacySlider* slider);
void feather_choice_location(LegacySlider* slider);
void shape_line_width_location(LegacySlider* slider);
int show_layer_opacity();
int show_feather_choice();
int show_shape_line_width();
// Registers the three pairs under their commands; once at start-up.
void register_layer_value_sliders();

// The fill of the shapes last set (opcode 210), starting off.
extern uint8_t shape_fill_on;
// "Toggle Shape Fill" and the replay of "shape_fill": every selected shape's fill goes on or off
// in one undo step, recorded; nothing without a current layer.
void set_shape_fill(int16_t value);
// A shape takes the width (a width of one unit or more strokes it) and new bounds; any item is
// redrawn and its document marked changed. shape_line_width follows the width.
void apply_shape_stroke_width(cruiser* item, int32_t width);
// The per-item step of a stroke width change: a shape notes its attributes for undo and takes
// shape_line_width; anything else is left alone.
void apply_line_width_to_shape(cruiser* item);
// "Set Shape Stroke Width": every selected shape takes shape_line_width in one undo step,
// recorded as opcode 213; nothing without a current canvas.
void apply_line_width_to_selected_shapes();
// "shape_fill is_on 0..1" and "shape_linewidth" (0.0 to 50.0).
bool shape_fill_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool shape_linewidth_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// Which picture a stroke paints into: the canvas, the current layer, a dynamic layer's source or
// the picture behind a selected mask, decided anew before every stroke. The brush engine reads
// these globals through the addresses it was handed at start-up, so they stay fixed for the run.
#pragma once

#include <cstdint>

class canvas;
class cruiser;
class cruiser_plugin;
class picture;
struct ChannelEntry;

// The canvas's selected channel entry at the time of the decision, or null. Kinds 2 (a canvas
// mask channel), 3 (a mask channel of the current layer) and 4 (the current layer's layer mask)
// send the paint into that mask.
extern ChannelEntry* paint_channel_entry;
// The target is a layer whose transparency the brush may change (preserve-transparency off).
extern uint8_t paint_layer_transparent;
// The target is a layer and the brush picks up the colour under it.
extern uint8_t paint_picks_up_underlying;
// An undo record is open for the stroke being painted.
extern uint8_t stroke_undo_open;
// The current brush wants a composite method the current image layer does not have.
extern uint8_t paint_layer_mismatch;
// The brush's wishes (an opacity-method layer, a subtractive one), written by the brush
// library's classify_brush_for_layer_check.
extern uint8_t brush_wants_composite_0;
extern uint8_t brush_wants_composite_1;

// The layers' options (owned by the layer commands; the engine reads them by address too).
extern uint8_t layer_preserve_transparency;
extern uint8_t layer_pick_up_underlying;

// Channel-entry kinds that send the paint into a mask.
constexpr int32_t kChannelCanvasMask = 2;
constexpr int32_t kChannelLayerMaskChannel = 3;
constexpr int32_t kChannelLayerMask = 4;
constexpr int32_t kChannelLayerPixels = 1;
// The brush tool's id and the controls redrawn when the mismatch flag changes.
constexpr int16_t kLayerMismatchControlId = 21;
// Method category of brushes that paint the selection; clone flag that keeps its bounds.
constexpr int16_t kMethodCategorySelection = 5;
constexpr uint8_t kCloneFlagSelectionBounds = 0x02;
// Bit of the brush's z-drawing mask that draws depth.
constexpr uint16_t kDrawsDepth = 0x02;

// Decides the target for the current canvas; false without a canvas or with a locked layer.
bool set_paint_target();
void clear_paint_target();
// The picture a stroke would paint, changing nothing.
picture* current_paint_picture();
bool current_layer_locked();
// The stroke paints the mask of the chosen channel entry, not the target's pixels.
bool stroke_paints_mask();
// The mask methods (28 to 33) paint a selection mask instead of colour.
constexpr int16_t kMaskMethodFirst = 28;
constexpr int16_t kMaskMethodLast = 33;
bool is_mask_method(int16_t method);
// The stroke paints the canvas's selection, whatever the target: a mask method with no mask row
// chosen to take its paint.
bool stroke_paints_canvas_selection();
// Opens the stroke's undo record under an operation code and sets stroke_undo_open.
void begin_stroke_undo(int16_t operation);
void update_paint_layer_mismatch();

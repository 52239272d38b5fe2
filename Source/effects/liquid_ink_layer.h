// A liquid ink layer: liquid-ink brushes deposit ink into an ink amount plane (floats, -0.5 for
// no ink) and an ink colour plane, and the layer's pixel plane is rendered from them. Where the
// ink rises above the layer's threshold the pixel takes the ink colour, with anti-aliased edges
// and, when the layer's amount is above 0, relief shading by the document's impasto lighting.
//
// Planes (members of the picture): 0 pixels, 1 ink colour, 2 ink amount.
#pragma once

#include <cstdint>

#include "document/tree/layer.h"
#include "photvecent.h"
#include "ShortRect.h"
#include "tbx_basics.h"

class canvas;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kInkColourPlane = 1;
constexpr int16_t kInkAmountPlane = 2;
constexpr uint32_t kNoInk = 0xBF000000;  // the float -0.5
constexpr int16_t kNewLiquidInkLayerOpcode = 308;
constexpr int16_t kLiquidInkLayerNameItem = 624;  // of string list 1
constexpr int32_t kLiquidInkWorkCount = 30000;

class liquid_ink_layer : public layer {
 public:
  liquid_ink_layer();
  // Presented as an image layer, only the pixel plane is seen by code that copies it.
  void present_as_image_layer(bool on);

  float threshold = 0.0f;
  float amount = 0.0f;
  photvecent shading_entry;
  // Stored and copied with the shading entry; nothing in this program reads it.
  uint8_t shading_flag = 0;
};

liquid_ink_layer* as_liquid_ink_layer(picture* p);
// Makes sure the row buffers shared with the brush engine fit the layer; alert 11 and false when
// they cannot be had.
bool reserve_liquid_ink_buffers(const liquid_ink_layer* target);
// A named liquid ink layer covering the canvas with the layer margin, linked with undo and made
// current; null without a canvas or when memory is short.
liquid_ink_layer* add_liquid_ink_layer(canvas* c, bool above_current);
// A liquid ink layer for a rectangle of a document being read: not linked, not named; null when
// memory is short.
liquid_ink_layer* create_liquid_ink_layer_for_rect(canvas* c, const ShortRect& rect);
// The command, the stroke start and playback: a new liquid ink layer in the current document,
// recorded. False when none was made.
bool new_liquid_ink_layer(bool from_stroke, bool above_current);
// "create_new_liquid_ink_layer" (opcode 308, no parameters): playback makes a liquid ink layer
// on top of the current document's stack.
bool create_new_liquid_ink_layer_script_handler(int16_t mode, ScriptSession* session,
                                                ScriptRecordHeader* header, void* argument);
// The layer's parameters as native files keep them ('LIPR'): the threshold and the amount, the
// shading record, a flag byte and a zero byte, 54 bytes in memory order; null without a layer or
// memory.
TbxHandle build_liquid_ink_record(const liquid_ink_layer* target);
// Takes the parameters from a record of 54 bytes, or of the older 53 (the same fields without
// the last byte); shorter records change nothing.
void apply_liquid_ink_record(liquid_ink_layer* target, TbxHandle record);
// Replaces the layer, in its place and with undo, by an image layer holding its rendered pixels
// and transparency, without the ink planes; alert 11 and false (nothing changed) when the copy
// cannot be had.
bool convert_liquid_ink_to_image_layer(liquid_ink_layer* target);
// Renders the pixel plane inside the rectangle (plane coordinates; null: the whole layer).
void render_liquid_ink_layer(liquid_ink_layer* target, const ShortRect* rect);
// Every liquid ink layer of the current document rendered again whole, so that their relief
// follows a changed surface lighting; groups are entered at any depth.
void rerender_liquid_ink_layers();
void rerender_liquid_ink_layers_in_group(cruiser_group* group);

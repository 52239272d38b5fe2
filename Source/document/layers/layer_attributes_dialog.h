// The layer dialogs. Layer Attributes (dialog 128): a layer's name, its position, the address of
// its image-map area with the area's shape, and how its mask is used. The watercolour layer's
// attributes (dialog 543): its name, position and address. The liquid ink layer's options
// (dialog 542): the same with the ink's threshold and amount on two sliders. OK applies the
// change as one undo step and writes the "floating_name_and_options" record (opcode 91), whose
// replay applies the same change through apply_layer_attributes; the liquid ink values follow in
// "liquid_ink_options" (opcode 325).
#pragma once

#include <cstdint>
#include <string>

#include "scripts/script_registry.h"

class cruiser;
class liquid_ink_layer;

constexpr int16_t kLayerAttributesDialog = 128;
constexpr int16_t kLiquidInkOptionsDialog = 542;
constexpr int16_t kWatercolourAttributesDialog = 543;
constexpr int16_t kOpLiquidInkOptions = 325;
constexpr int16_t kOpLayerAttributes = 91;
constexpr int16_t kLayerNameTooLongAlert = 335;
constexpr size_t kLayerNameLimit = 31;

// What the dialog gives back on OK.
struct LayerAttributesAnswer {
  int16_t top = 0;
  int16_t left = 0;
  std::string name;     // UTF-8
  std::string address;  // UTF-8; empty for none
};

// The dialog on its own: the item's flags take the image-map choices and the current layer its
// mask view; false on Cancel or without the dialog's template.
bool layer_attributes_dialog(cruiser* item, LayerAttributesAnswer* answer);
// Shows the dialog for the item and applies what it gives; true when it changed the item.
bool run_layer_attributes(cruiser* item);

// Dialog 543 on its own (OK clears the image-map area), and its run: after the change and its
// record the layer's pixels are composited again from its pigment and its area redrawn.
bool watercolour_layer_attributes_dialog(cruiser* item, LayerAttributesAnswer* answer);
bool run_watercolour_layer_attributes(cruiser* item);

// The liquid ink values the options dialog gives back.
struct LiquidInkAnswer {
  float threshold = 0.0f;  // -0.5 to 2.0
  float amount = 0.0f;     // 0 to 10.0
};
// Dialog 542 on its own (OK clears the image-map area); false on Cancel, without the template or
// when a slider cannot be made.
bool liquid_ink_layer_options_dialog(cruiser* item, LayerAttributesAnswer* answer, LiquidInkAnswer* ink);
// The run: the dialog, then its answer applied as below.
bool run_liquid_ink_layer_options(cruiser* item);
// The attributes change with composite method 0, then the ink values stored in the layer with
// their record, the layer rendered again and its area redrawn. The earlier ink values go into
// the attributes' undo record, so that one undo gives back the ink the user saw.
void apply_liquid_ink_layer_options(liquid_ink_layer* target, const LayerAttributesAnswer& answer,
                                    const LiquidInkAnswer& ink, const uint8_t masking[2]);
// The name, a move by the differences and the composite method (image, watercolour and liquid
// ink layers), with the item's area redrawn and the document marked changed.
void apply_layer_attributes(cruiser* item, const std::string& name, int16_t dv, int16_t dh, int16_t method);

// "floating_name_and_options": the name, top and left differences and the composite method.
bool floating_name_and_options_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                       void* argument);
// "liquid_ink_options": the threshold and amount of the current liquid ink layer; its replay is
// not recorded again.
bool liquid_ink_options_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

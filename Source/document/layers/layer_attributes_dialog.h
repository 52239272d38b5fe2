// The Layer Attributes dialog (dialog 128): a layer's name, its position, the address of its
// image-map area with the area's shape, and how its mask is used. OK applies the change as one
// undo step and writes the "floating_name_and_options" record (opcode 91), whose replay applies
// the same change through apply_layer_attributes.
#pragma once

#include <cstdint>
#include <string>

#include "scripts/script_registry.h"

class cruiser;

constexpr int16_t kLayerAttributesDialog = 128;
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
// The name, a move by the differences and the composite method (image, watercolour and liquid
// ink layers), with the item's area redrawn and the document marked changed.
void apply_layer_attributes(cruiser* item, const std::string& name, int16_t dv, int16_t dh, int16_t method);

// "floating_name_and_options": the name, top and left differences and the composite method.
bool floating_name_and_options_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                       void* argument);

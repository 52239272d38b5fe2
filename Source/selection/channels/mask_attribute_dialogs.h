// The attribute dialogs of the Channels palette: a mask channel's name, overlay opacity and
// colour and inverted view (dialog 523), and a layer mask's overlay opacity and colour (524).
#pragma once

#include <cstdint>

#include "tbx_dialog.h"

struct ChannelEntry;
struct MaskChannel;

constexpr int16_t kMaskAttributesDialog = 523;
constexpr int16_t kLayerMaskAttributesDialog = 524;
// Their items: the name field, the opacity sliders and the colour swatches.
constexpr int16_t kMaskNameItem = 4;
constexpr int16_t kMaskOpacityItem = 5;
constexpr int16_t kMaskColourItem = 7;
constexpr int16_t kLayerMaskOpacityItem = 3;
constexpr int16_t kLayerMaskColourItem = 5;

// The item procedures of the two dialogs' user items: the opacity slider brought to its value,
// the swatch's rectangle filled (one pixel in) with the colour being chosen and framed.
void mask_attributes_item_proc(TbxDialogPtr dialog, int16_t item);
void layer_mask_attributes_item_proc(TbxDialogPtr dialog, int16_t item);

// Edits the mask and the name (length-prefixed, at most 31 characters kept); false when the user
// cancelled or the dialog could not be had.
bool edit_mask_attributes(unsigned char* name, MaskChannel* mask);
bool edit_layer_mask_attributes(MaskChannel* mask);
// Dialog 523 on a channel row of the current document (a canvas or layer mask channel; a layer
// mask row is left alone); a confirmed dialog names the mask as the row and makes the list anew.
// True when the dialog was confirmed.
bool edit_channel_attributes(ChannelEntry* entry);
// The commands: the current layer's layer mask, and the selected channel row's mask.
void edit_layer_mask_attributes_command();
void edit_selected_channel_attributes();

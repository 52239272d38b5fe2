// Loading a channel (or a layer's transparency) into the canvas's selection and saving the
// selection into a channel, each combined with what is there by one of four operations, and the
// session commands that record them.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class canvas;
class cruiser;
class picture;
struct ChannelEntry;
struct MaskChannel;
struct ScriptRecordHeader;
struct ScriptSession;

enum MaskCombineOp : int16_t {
  kMaskReplace = 0,
  kMaskAdd = 1,
  kMaskSubtract = 2,
  kMaskIntersect = 3,
};

constexpr int16_t kLoadSelectionOpcode = 271;
constexpr int16_t kSaveSelectionOpcode = 272;
constexpr int16_t kLoadSelectionFromLayerOpcode = 333;
constexpr int32_t kLoadSelectionLength = 14;
constexpr int32_t kSaveSelectionLength = 16;  // and the name, when it carries one
constexpr int32_t kLoadSelectionFromLayerLength = 10;
// The undo records these commands leave.
constexpr int16_t kNewChannelUndoOperation = 269;

// The selection amount s (255 selected) from the channel amount m by the operation, and the
// channel amount from the selection amount when saving (the add of a channel that is not inverted
// keeps the larger of the two).
uint8_t load_combined_amount(int16_t op, uint8_t selection, uint8_t channel);
uint8_t save_combined_amount(int16_t op, uint8_t channel, uint8_t selection, bool inverted);
// The operations used by the transfers below; one outside 0 to 3 leaves the last one installed.
void install_load_operation(int16_t op);
void install_save_operation(int16_t op);

// The mask combined into the picture's selection (a canvas) or transparency (a layer) over the
// rectangle, which must be the picture's whole size; and the mirror, the picture's top bytes
// combined into the mask. The mask is addressed at the picture's coordinates less its origin.
void combine_mask_into_pixels(picture* p, MaskChannel* mask, const ShortRect& rect);
void combine_pixels_into_mask(picture* p, MaskChannel* mask, const ShortRect& rect, int16_t mask_left = 0,
                              int16_t mask_top = 0);

void load_selection_from_entry(canvas* c, ChannelEntry* entry, int16_t op);
void load_selection_from_layer(canvas* c, cruiser* layer, int16_t op);
void load_selection_from_layer_and_refresh(canvas* c, cruiser* layer, int16_t op);
void load_selection_from_layer_mask();
// Into the entry's mask, or into a new canvas channel (named when a name is given) without one.
void save_selection_to_entry(canvas* c, ChannelEntry* entry, int16_t op, const unsigned char* name);
// A new canvas channel holding the selection, without undo or record (images that bring an alpha
// channel); null when the canvas has its 32 channels or memory is short.
ChannelEntry* save_selection_to_new_channel(canvas* c);

bool load_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool save_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool load_selection_from_layer_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                       void* argument);

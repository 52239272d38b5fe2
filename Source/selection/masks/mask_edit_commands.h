// The commands that change masks: new, deleted and copied mask channels, and the current layer's
// layer mask made (blank or from its transparency), applied, deleted and switched on and off.
// Each begins its undo step, records itself and refreshes the channel list and the menus.
#pragma once

#include <cstdint>

class cruiser;
class layer;
struct ChannelEntry;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kNewMaskOpcode = 269;
constexpr int16_t kDeleteMaskOpcode = 270;
constexpr int16_t kCopyMaskOpcode = 273;
constexpr int16_t kCopyMaskToFloaterOpcode = 274;
constexpr int16_t kNewLayerMaskOpcode = 329;
constexpr int16_t kDeleteLayerMaskOpcode = 330;
constexpr int16_t kApplyLayerMaskOpcode = 331;
constexpr int16_t kLayerMaskFromTransparencyOpcode = 332;

// The current canvas's new mask channel, selected and shown.
void new_mask_channel_command();
// The entry's mask taken out (undo keeps it); a layer mask row deletes the layer mask.
void delete_channel_mask(ChannelEntry* entry);
void delete_selected_channel();
// The selected channel's mask copied into a new canvas channel or into the destination's mask.
void copy_mask_channel(bool into_new, ChannelEntry* destination);
void new_layer_mask_command();
// For the given image layer, or the current one when null.
void new_layer_mask_from_transparency(cruiser* item);
void apply_layer_mask_command();
void delete_layer_mask_command();
void toggle_layer_mask_enabled();
// The selected mask becomes the current layer's transparency.
void copy_mask_to_layer_transparency();
// Every pixel of the layer keeps (255 - t) * m / 256 of its coverage, m its layer mask's value;
// false without a layer mask or memory.
bool apply_layer_mask_to_pixels(layer* l);

// The session commands of the table above, registered with the others.
bool register_mask_edit_commands();

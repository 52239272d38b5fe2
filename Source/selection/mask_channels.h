// Freeing the masks of a document: mask channels of a picture, a layer's layer mask, and the
// records undo holds on to.
#pragma once

#include <cstdint>

class canvas;
class cruiser;
class picture;
struct LayerMask;
struct MaskChannel;
class picture_database;

constexpr int kMaskChannelsPerOwner = 32;
// A new mask channel of the owner, last in its list: a database of height x width mask values,
// all 0, hidden and not inverted; null when the owner has its 32 channels or memory is short.
MaskChannel* new_mask_channel(picture* owner, int16_t height, int16_t width);
// Deletes a mask record that is in no list (one an undo record took out, or a layer mask that
// is no longer any layer's); its database goes with its last reference.
void free_channel(MaskChannel* mask);
// A layer mask is larger than a mask channel, so deleting it through the channel would free the
// wrong size: it goes through delete_layer_mask instead.
void free_channel(LayerMask* mask) = delete;
// Deletes a layer mask record that is no longer any layer's (null does nothing); its database
// goes with its last reference.
void delete_layer_mask(LayerMask* mask);
// Disposes of the holder's database at once, while it is still there: the share forgets it, the
// holder gives its use back (the share goes with its last use) and holds nothing; otherwise
// nothing happens.
void release_database_ref(picture_database& holder);
// Unlinks a mask channel from its owner and frees it, its database at once; a canvas's magic
// wand and the document's thumbnails forget it first.
void remove_mask_channel(picture* owner, MaskChannel* mask);
// Removes every mask channel of the picture, the last first.
void free_mask_channels(picture* owner);
// A canvas's channel rows, then its mask channels (a layer has only the latter).
void free_channel_list(picture* owner);
// The current document's thumbnails of the mask are made again when next shown: its values
// changed, or the mask goes (a new mask may come at its address).
void forget_mask_thumbnail(const MaskChannel* mask);
// Removes the item's layer mask: the document's thumbnails forget it, its database and record
// are freed and the item's pointer cleared.
void free_layer_mask(cruiser* item);

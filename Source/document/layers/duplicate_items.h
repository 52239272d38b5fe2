// Deep copies of document items: image-like layers with every plane and their members, groups
// with copies of their members, dynamic layers through their own copy. Copying large layers
// shows a progress the user can stop.
#pragma once

#include "ShortRect.h"

class cruiser;
class layer;
class picture;

constexpr int16_t kCopyProgressTitle = 230;
constexpr int16_t kReferenceCopyMethod = 8;

// The copy, or null. target: a constructed, unsized layer that the copy of an image or
// watercolour layer is built in (then place must be null). place: where the caller will put the
// copy, whose planes are made to cover it (ignored without a current canvas); the copy keeps the
// source's bounds.
cruiser* duplicate_item(layer* target, cruiser* item, const ShortRect* place);
// A new layer that copies the picture (over place, or as it stands).
layer* create_layer_from_rect(picture* item, const ShortRect* place);
// The private copy a reference layer keeps as its source: a layer of the current canvas over the
// source's bounds with copies of its planes, plain attributes and no members, in no list; null
// without a source or a current canvas, on failure, or when the user stops the copy.
layer* copy_layer_for_reference(layer* source);

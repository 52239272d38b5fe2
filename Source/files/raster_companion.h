// The image layer that stands for a layer of another kind where plain pixels are needed (a
// layer mask shown over a text, a shape or a plug-in layer), kept with the layer until replaced.
#pragma once

class cruiser;
class layer;

// An image layer (kind 0) stands for itself; any other item gets a new companion (rendered from
// the item, stored in its linked_raster), replacing the one it had. Null when the companion
// cannot be made; the item then has none.
layer* make_raster_companion(cruiser* item);
// The item's companion while it still holds what the item draws, null otherwise. It is given the
// item's layer mask, mask view, opacity and method as they stand now, so that a change to those
// since it was made shows without making it again.
layer* current_raster_companion(cruiser* item);

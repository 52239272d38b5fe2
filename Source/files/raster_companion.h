// The image layer that stands for a layer of another kind where plain pixels are needed (a
// layer mask shown over a text, a shape or a plug-in layer), kept with the layer until replaced.
#pragma once

class layer;

// An image layer (kind 0) stands for itself; any other kind gets a new companion (rendered from
// the layer, stored in its linked_raster), replacing the one it had. Null when the companion
// cannot be made; the layer then has none.
layer* make_raster_companion(layer* item);

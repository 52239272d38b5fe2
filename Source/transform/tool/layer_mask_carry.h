// The layer mask of a layer the transform tool commits: its values move with the pixels they
// belong to, cell by cell as the rendering moves the colour, and the commit's undo record keeps
// the mask as it was.
#pragma once

#include "ShortRect.h"

class CPreview;
class canvas;
class layer;

// Before the rendering, with the selection still in place: the mask's values under the source
// rectangle, and the mask as it will be over its own rectangle and the layer's grown bounds, the
// values of the pixels lifted whole cleared to the mask's fill (a kept source keeps them).
// Nothing for a layer without a layer mask; false when memory runs short, and the mask then
// stays as it is.
bool lift_layer_mask(CPreview& preview, layer* l);
// After the rendering and its smoothing: the layer's mask takes the carried values, placed on
// the layer's bounds as they now are, and the mask it had goes to the layer's record of the
// commit, which gives it back on undo. False, with the mask as it was, when memory runs short.
bool settle_layer_mask(CPreview& preview, canvas* c, layer* l);

// While the user drags, the view shows the layer's mask as the commit would leave it, through
// the preview's own copy; the stored mask is not touched. Begin lifts the mask as the pixels
// are lifted, over everything the rendering can reach (false when memory runs short: the view
// then shows the stored mask); show hands the copy to the view after a rendering; clear puts
// the area of the last rendering back as lifted and stops the showing until the next one; end
// stops it and lets the copy go.
bool begin_layer_mask_preview(CPreview& preview);
void show_layer_mask_preview(CPreview& preview);
void clear_layer_mask_preview(CPreview& preview, const ShortRect& area);
void end_layer_mask_preview(CPreview& preview);

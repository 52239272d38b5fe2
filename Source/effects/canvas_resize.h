// Giving a document or a layer new rows and columns on each side: new planes of the new size
// take the part of the old ones that survives, the old planes go into the canvas's newest undo
// record (of kind 21, which the caller begins), the mask channels follow, and everything placed
// in the picture's coordinates moves with its origin. Interface thread only.
#pragma once

#include <cstdint>

class BrslEditArea;
class canvas;
class cruiser;
class picture;

// What moves when a picture's origin moves by (dh, dv): a layer's place (its pixels keep their
// canvas position), a document's rectangle selection, top-level layers (unless keep_layers),
// friskets and the mask bounds (unless keep_friskets), annotations, and the view, so that the
// picture does not jump on the screen. The mask bounds and the rectangle selection are clipped
// to the picture.
void shift_layer_and_view(BrslEditArea* area, picture* p, int16_t dh, int16_t dv, bool document, bool keep_layers,
                            bool keep_friskets);

// Margins: positive adds, negative removes. A size below 1 changes nothing. After a pure
// reduction, layers and friskets wholly outside go.
void resize_canvas(BrslEditArea* area, canvas* c, int16_t top, int16_t left, int16_t bottom, int16_t right);
void remove_layers_outside_canvas(canvas* c);
void remove_friskets_outside_canvas(canvas* c);

// An image, watercolour, liquid-ink or dynamic layer gets the margins; its pixels keep their
// place on the canvas. A size below 1 changes nothing.
void resize_layer(BrslEditArea* area, picture* l, int16_t top, int16_t left, int16_t bottom, int16_t right);
// Every image, watercolour and liquid-ink member (groups recursively); then the group's bounds.
void resize_group_layers(BrslEditArea* area, cruiser* group, int16_t top, int16_t left, int16_t bottom, int16_t right);

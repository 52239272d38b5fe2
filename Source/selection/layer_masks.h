// Layer masks: the grey-level mask of a layer, 8-bit values packed four to a word of their
// database, covering a rectangle of the canvas that always takes in the layer and the canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortRect.h"

class cruiser;
class cruiser_group;
class layer;
struct LayerMask;
struct MaskChannel;
class IPictureDatabase;

// A mask database of width x height values, every value `fill`; null when it cannot be had.
IPictureDatabase* new_mask_database(int32_t width, int32_t height, uint8_t fill);
// The mask's plane replaced by `fresh` (which it then owns), the plane's made-here mark kept;
// false, with `fresh` disposed of and the plane empty, when the plane cannot take it.
bool replace_mask_plane(MaskChannel* m, IPictureDatabase* fresh);

// Gives a layer without a layer mask one over the union of the two rectangles (its bounds and
// the canvas's), every value the fill value; false when it has one already or memory fails.
bool create_layer_mask(cruiser* item, const ShortRect& rect, const ShortRect& canvas_rect, uint8_t fill);
// Makes the layer's mask follow the layer: it moves with a layer that moved and grows to cover
// the layer and the limit (the canvas's bounds). True when the mask fits; false without a mask
// or when growing failed (the mask is then unchanged).
bool fit_layer_mask_to_layer(layer* l, const ShortRect& limit, bool force = false);
// The same after the layer's bounds were found again from its content, which did not move: the
// mask stays where it lies and grows to cover them, however the content's rectangle shifted (a
// step that clears one side and paints as much on the other leaves bounds of the same size).
bool fit_layer_mask_to_content(layer* l, const ShortRect& limit);
// The layer's bounds become the mask's layer rectangle while the mask stays where it lies in the
// canvas, so that fitting it to the layer finds it fitted and moves nothing: for a mask that was
// carried with its pixels, or given back with them by undo.
void rest_layer_mask_on(LayerMask* m, const ShortRect& layer_bounds);
// A layer mask's database grown so that it covers `wanted` (canvas coordinates; `old` is what it
// covers now), by whole tiles added on each side that needs them (240 rows, 960 values); wanted
// becomes what it then covers. False without a database or when the growth fails.
bool grow_layer_mask_in_place(MaskChannel* m, ShortRect& wanted, const ShortRect& old);
// The same through a new database covering both rectangles, its size whole tiles, the old values
// copied across (for growth to the left, which cannot happen in place); on failure wanted
// becomes old and the mask is unchanged.
bool rebuild_layer_mask(MaskChannel* m, ShortRect& wanted, const ShortRect& old);
// Gives the target a copy of the source's layer mask (its own replaced) that also covers the
// limit; true as well when both already share one mask, false when the source has none or
// memory fails.
bool copy_layer_mask(cruiser* source, cruiser* target, const ShortRect& limit);
// A group draws nothing of its own, so it keeps no layer mask: one meant for the group goes to
// the items it draws by (those of inner groups too). The first of them without a mask of its own
// takes the mask itself and returns it; every other one without a mask takes a copy, and one with
// a mask of its own hides besides wherever this one hides. Null when no item took the mask
// itself: it is then still the caller's.
cruiser* give_layer_mask_to_parts(cruiser_group* group, LayerMask* mask, const ShortRect& limit);
// The items a group draws by, bottom to top: those of inner groups too, and a layer that holds
// items followed by them.
std::vector<cruiser*> parts_drawn_by(cruiser_group* group);
// Over the layer's bounds every pixel's transparency t (other than 255) becomes
// 255 - round((255 - t) * m / 255), m the mask value there; nothing without a layer mask.
void fold_layer_mask_into_transparency(cruiser* item);
// The source layer's transparency goes into the target's layer mask: each pixel's opacity
// becomes the mask value. A layer taking its own transparency keeps its layer mask; any other
// target's mask is made anew over the source's bounds and the canvas rectangle, hidden outside
// the source. With make_opaque every pixel that had some opacity turns fully opaque. False when
// the source is not a layer or the mask cannot be had.
bool layer_mask_from_pixels(cruiser* source, cruiser* target, bool make_opaque, const ShortRect& canvas_rect);
// The layer's own transparency becomes its layer mask and its pixels turn opaque, as the New
// Layer Mask from Transparency command and its redo do it.
bool move_transparency_into_layer_mask(cruiser* item, const ShortRect& canvas_rect);

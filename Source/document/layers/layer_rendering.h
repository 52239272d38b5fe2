// Turning document items into the pixels of one image layer: a group (its members bottom to top)
// or an image-like layer composited row by row into a target layer with its layer mask, wet
// paint, composite method, mask flags and opacity, its impasto depth merged into the target's;
// and the merge of several layers into one temporary layer. Interface thread only.
#pragma once

#include <cstdint>
#include <vector>

class canvas;
class cruiser;
class layer;

// Steps done and steps expected of the rendering under way (expected -1: no progress shown).
// Callers set both before a top-level call; nested group renders share them.
struct RenderProgress {
  int16_t done = 0;
  int16_t expected = -1;
};
RenderProgress& render_progress();
// Counts one step and, when asked, moves the progress bar to done / expected.
void count_render_step(bool progress);
// The steps rendering the item takes: one for each image-like layer in it (the item itself
// included).
int16_t render_steps(const cruiser* item);
// The steps rendering the item's members takes, the groups among them (and the item, when it is
// a group with members) taking the union of their members' bounds on the way.
int16_t update_group_bounds_and_steps(cruiser* item);

// Composites count source pixels over the destination in place. The source's coverage (its
// opacity, or with mask_inverted its transparency, when mask_enabled; else full) is scaled by
// the opacity (0xFFFF full). use_procedure combines through the tile engine's current procedure
// (a clear destination takes the source as it is when copy_when_clear); without it the source is
// laid over the destination by its coverage, building up the transparency.
void combine_layer_row(const uint32_t* source, uint32_t* destination, int32_t count, uint8_t mask_enabled,
                       uint8_t mask_inverted, uint16_t opacity, bool use_procedure, bool copy_when_clear);

// Composites the item into the target's colour plane (and its depth into the target's depth
// plane, by each layer's depth method). The target is a clear layer made for the render, whose
// relief is then left as the window showed the item's. apply_masks takes each item's enabled
// layer mask into the pixels composited; progress lets each step move the progress bar. Shapes
// and texts render through the layers rasterize_shape_to_layers and rasterize_text_to_layers
// make of them.
void render_item_into_layer(cruiser* item, layer* target, bool apply_masks, bool progress);

// The transparency of the selected layers merged (two or more of them), else of the layer (of what
// it draws, for a shape or a text), loaded into the canvas's selection by mode 0 replace, 1 add,
// 2 subtract or 3 intersect. False without a canvas, for another mode, or when there is nothing
// to load (the canvas itself, a shape or text that draws nothing).
bool select_layer_content(canvas* c, cruiser* item, int16_t mode);

// A new layer in no list holding a copy of the first layer with every further one composited
// over it in list order; its bounds are the union of theirs. Null for an empty list or when the
// copy cannot be had. The caller releases it.
layer* merge_layers_to_temporary_layer(const std::vector<layer*>& layers);

// Drawing text layers into pixel buffers: the glyphs with their shadow and blur in their colours
// at their opacities, and, while the text is edited, its frame and caret over them.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "shapes/shape_rendering.h"

struct FixedAffine;
class cruiser;
class layer;

// Nothing when the text's opacity is at most 0.001.
void render_text_to_buffer(cruiser* text_layer, const FixedAffine& doc_to_buffer, uint32_t* buffer, int16_t rows,
                           int16_t width, CoverageTarget target = CoverageTarget::kComposite);
// The editing overlay (the caret or the selection, the origin cross, the frame and the curve's
// handles) into the buffer, which holds the redrawn part of the view with doc_to_buffer as its
// view transform, within clip; nothing when the text's opacity is at most 0.001.
void draw_text_edit_decorations(cruiser* text_layer, const FixedAffine& doc_to_buffer, uint32_t* buffer,
                                int16_t rows, int16_t width, const ShortRect& clip);

// The text and its shadow made into pixels for the operations that turn items into image
// layers: each in a new layer over its bounds (an inner shadow's over the text's too), in its
// colour with its coverage as the transparency, carrying its opacity and composite method;
// null when not wanted (no characters, opacity 0, no shadow). shadow_first tells the order they
// are laid in (every shadow mode but the inner shadow puts it below). False only when a layer
// could not be made (one made before stays the caller's).
bool rasterize_text_to_layers(cruiser* text_layer, layer** main, layer** shadow, bool* shadow_first);

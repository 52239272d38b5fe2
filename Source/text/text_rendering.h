// Drawing text layers into pixel buffers: the glyphs in the text colour at the text's opacity,
// and, while the text is edited, its frame and caret over them.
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
// The editing decorations (the text's frame and the caret), clipped to the rectangle of the
// buffer; nothing when the text's opacity is at most 0.001.
void draw_text_edit_decorations(cruiser* text_layer, const FixedAffine& doc_to_buffer, uint32_t* buffer,
                                int16_t rows, int16_t width, const ShortRect& clip);

// The text made into pixels for the operations that turn items into one image layer: its glyphs
// in a new transparent layer over its bounds carrying the text's composite method. The window
// draws no shadow, so none is made either (shadow stays null); shadow_first tells the order the
// two would be laid in (all shadow modes but 2 put the shadow below). False when the text is
// empty, not visible or a layer cannot be made.
bool rasterize_text_to_layers(cruiser* text_layer, layer** main, layer** shadow, bool* shadow_first);

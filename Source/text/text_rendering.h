// Drawing text layers into pixel buffers: the glyphs in the text colour at the text's opacity,
// and, while the text is edited, its frame and caret over them.
#pragma once

#include <cstdint>

#include "ShortRect.h"

struct FixedAffine;
class cruiser;

// Nothing when the text's opacity is at most 0.001.
void render_text_to_buffer(cruiser* text_layer, const FixedAffine& doc_to_buffer, uint32_t* buffer, int16_t rows,
                           int16_t width);
// The editing decorations (the text's frame and the caret), clipped to the rectangle of the
// buffer; nothing when the text's opacity is at most 0.001.
void draw_text_edit_decorations(cruiser* text_layer, const FixedAffine& doc_to_buffer, uint32_t* buffer,
                                int16_t rows, int16_t width, const ShortRect& clip);

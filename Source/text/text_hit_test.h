// Where a press lands on a text layer, for the tools that pick layers under the pointer: inside
// the text's area, on the frame around its glyphs, and how much of the drawn text covers the
// pixel.
#pragma once

#include <cstdint>

class cruiser;
class text_cruiser;

// For a press at the document pixel (h, v): in_text is set when the point lies in the rectangle
// the laid-out text covers, glyph when it lies on the frame drawn around the glyphs (that
// rectangle's outline, a pixel and a half either side), coverage is how far the drawn glyphs
// cover the pixel (0 to 255). All zero for anything but a text layer with characters.
void text_hit_test(cruiser* text_layer, int32_t h, int32_t v, uint8_t* glyph, uint8_t* coverage, uint8_t* in_text);

// The text moves inside its layer by (dh, dv), 16.16 document pixels kept to the fraction; the
// layer's rectangle follows the text.
void translate_text_layer(text_cruiser* text_layer, int32_t dh, int32_t dv);

// Which of a text layer's two colours the text tool's colour controls address: mode 0 the text
// colour (the main colour), mode 1 the second (shadow) colour. The text colour selector of the
// property bar reads and sets the selected text layer's colours through these. Colours are
// 0x00RRGGBB. Interface thread only.
#pragma once

#include <cstdint>

class canvas;
class text_cruiser;

struct TextColourState {
  int16_t mode = 0;
};
TextColourState& text_colour_state();

int16_t text_color_mode();
// The current document's current layer when it is a selected text layer; false (and both null)
// when there is none.
bool selected_text_layer(canvas** document, text_cruiser** layer);
// In colour mode 1, the selected text layer being edited (under the text tool) takes the colour
// as its second colour and its area is redrawn; otherwise nothing.
void set_text_layer_color(uint32_t colour);

// A text layer as native files keep it and as it is duplicated: its text record as a portable
// big-endian block (the 'TEXT' resource; written as version 4, read back from version 1 on),
// and the steps that rebuild a read layer.
#pragma once

class cruiser;
class text_cruiser;

// A new text layer, in no list, with the source's item fields and its text record carried over
// through the stored block, at the source's place; null when the source is not a text layer or
// memory is lacking. No layer mask (the caller copies it).
text_cruiser* duplicate_text_layer(const cruiser* source);
// Places the glyphs again and brings the layer's bounds to the text.
void layout_text_layer(text_cruiser* layer);

// A text layer's own copy, for duplicating items.
#pragma once

class text_cruiser;

// A new text layer, in no list, with the source's place, flags, name and attributes and a copy
// of its text record (text, font, size, shape, colours, opacity, shadow settings and the laid-out
// characters); null when memory is lacking. No layer mask (the caller copies it).
text_cruiser* copy_text_layer(const text_cruiser* source);

// What undo keeps of a text layer: its attribute set, or its contents with their origin, in a
// memory block of their own (freed by undo with tbx_free_block). On undo and redo the block is
// traded with the layer, so that applying it twice returns the layer to where it started.
#pragma once

class cruiser;
class text_cruiser;
struct TextAttributes;

// The layer's attributes into the record, the layer unchanged.
void capture_text_attributes(text_cruiser* text_layer, TextAttributes* attributes);
// The record's attributes applied to the layer through its setters; the record then holds what
// the layer had.
void swap_text_attributes(text_cruiser* text_layer, TextAttributes* attributes);
void swap_text_attributes_undo(text_cruiser* text_layer, TextAttributes* attributes);

// A block holding the layer's attributes; null without a text record or memory.
void* capture_text_attributes(cruiser* text_layer);
// The layer takes the attributes of the block and leaves its own in it.
void exchange_text_attributes(cruiser* text_layer, void** block);
// A block holding the layer's characters; origin receives the text's origin. Null without a
// text record or memory.
void* capture_text_contents(cruiser* text_layer, float origin[2]);
// The layer takes the characters of the block and the origin; the block and the origin then hold
// what the layer had. Nothing when the block is missing or no new block can be had.
void exchange_text_contents(cruiser* text_layer, void** block, float origin[2]);

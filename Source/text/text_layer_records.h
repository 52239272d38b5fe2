// A text layer as native files keep it: its text record ('TEXT', big-endian as this code lays it
// out) and the steps that rebuild a read layer: made at a place, laid out, moved.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

class canvas;
class text_cruiser;

// Null without a record or memory.
TbxHandle build_text_record(const text_cruiser& layer);
// From a 'TEXT' record (source 0) or the private data of an older plug-in text layer (1), which
// has the same layout; false when the record is damaged or memory is short.
bool load_text_record(text_cruiser* layer, TbxHandle record, int16_t source);
// Places the glyphs again and brings the layer's bounds to the text.
void layout_text_layer(text_cruiser* layer);

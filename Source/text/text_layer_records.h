// A text layer as native files keep it and as it is duplicated: its text record as a portable
// big-endian block (the 'TEXT' resource; written as version 4, read back from version 1 on),
// and the steps that rebuild a read layer.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "tbx_basics.h"

class canvas;
class cruiser;
class text_cruiser;

// Reading a text layer's block lays the text out as its document's current, selected layer and
// marks the document changed. Code that only fills a layer keeps one of these while it reads:
// the document's current layer, its selected flag and its changed state come back at the end.
class KeptCurrentLayer {
 public:
  explicit KeptCurrentLayer(canvas* document);
  ~KeptCurrentLayer();
  KeptCurrentLayer(const KeptCurrentLayer&) = delete;
  KeptCurrentLayer& operator=(const KeptCurrentLayer&) = delete;

 private:
  canvas* document_;
  cruiser* current_ = nullptr;
  uint8_t selected_ = 0;
  uint8_t changed_ = 0;
};

// The whole-pixel document point a stored block puts its text's curve origin at; false when the
// block is too short to hold one. Reading the block itself leaves the curve at the origin (its
// owner moves it), so a reader places the text by this point.
bool stored_text_origin(TbxHandle block, ShortPoint* origin);

// A new text layer, in no list, with the source's item fields and its text record carried over
// through the stored block, at the source's place; null when the source is not a text layer or
// memory is lacking. No layer mask (the caller copies it).
text_cruiser* duplicate_text_layer(const cruiser* source);
// Places the glyphs again and brings the layer's bounds to the text.
void layout_text_layer(text_cruiser* layer);

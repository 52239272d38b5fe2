// A reduced, flattened copy of a document: the composite of the canvas and every visible layer,
// point-sampled so that the larger side is at most the given size.
#pragma once

#include <cstdint>

class canvas;

// A new canvas "Thumbnail" (the caller releases it), or null when the size or the document is
// empty or memory is lacking.
canvas* make_thumbnail_document(canvas* source, int16_t max_size);

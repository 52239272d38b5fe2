// A reduced, flattened copy of a document: its document thumbnail's rows, point-sampled so that
// the larger side is at most the given size.
#pragma once

#include <cstdint>

class canvas;
class CThumbnail;

// A new canvas "Thumbnail" (the caller releases it) of the source's rows as the thumbnail reads
// them, or null when the size or the document is empty or memory is lacking.
canvas* make_thumbnail_document(CThumbnail* thumbnail, int16_t max_size, canvas* source);

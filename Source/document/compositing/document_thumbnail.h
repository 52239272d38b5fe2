// The document's own thumbnail: its composite, for the palettes' thumbnail cache (rendered by size
// like every thumbnail) and for the file a document is saved with (rendered small into a
// temporary canvas, in the working colour space when the document carries its own profile).
#pragma once

#include <cstdint>

#include "palettes/CThumbnail.h"

class canvas;

class CDocumentThumbnail : public CThumbnail {
 public:
  explicit CDocumentThumbnail(canvas* document) : source(document) {}
  // The canvas and every visible item as the document shows them.
  void ReadRow(int16_t source_row, int16_t first_column, int16_t count, uint32_t* row) override;
  // The temporary thumbnail canvas, its larger side at most max_size pixels, converted from the
  // document's embedded profile to the working profile and marked changed; null when it cannot
  // be rendered. A conversion that cannot be built leaves the thumbnail in the document's colours.
  canvas* render(int16_t max_size);

  canvas* source;
};

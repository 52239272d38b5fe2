// The thumbnail a document is saved with: the document rendered small into a temporary canvas,
// in the working colour space when the document carries its own profile.
#pragma once

#include <cstdint>

class canvas;
class CMDocument;
class ICMProfile;

class CDocumentThumbnail {
 public:
  explicit CDocumentThumbnail(canvas* document) : document_(document) {}
  // The temporary thumbnail canvas, its larger side at most max_size pixels, converted from the
  // document's embedded profile to the working profile and marked changed; null when it cannot
  // be rendered. A conversion that cannot be built leaves the thumbnail in the document's colours.
  canvas* render(int16_t max_size);

 private:
  canvas* document_;
};

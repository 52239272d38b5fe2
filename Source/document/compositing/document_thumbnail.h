// The thumbnail a document is saved with: the document rendered small into a temporary canvas,
// in the working colour space when the document carries its own profile.
#pragma once

#include <cstdint>

class canvas;
class CMDocument;
class Win_CMProfile;

// What the render asks of the thumbnail and colour-management code; an entry left empty skips
// that step.
struct DocumentThumbnailServices {
  // Thumbnails: a temporary canvas holding the whole document drawn at thumbnail size (null when
  // it cannot be made). The caller releases it.
  canvas* (*render_into_canvas)(canvas* document) = nullptr;
  // Colour management: the profile embedded in a document (null: none), and the working profile
  // of the selected colour engine.
  Win_CMProfile* (*embedded_profile)(CMDocument* document) = nullptr;
  Win_CMProfile* (*working_profile)() = nullptr;
};
DocumentThumbnailServices& document_thumbnail_services();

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

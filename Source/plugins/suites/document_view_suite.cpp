/*
 * Answers where the current document's view is centred, with the vertical axis turned over for
 * artwork coordinates. The other entries of the table are stubs built from their own names, so
 * each slot still holds a callable function.
 */
#include "plugins/suites/document_view_suite.h"

#include "document/tree/document_globals.h"
#include "plugins/plugin_selectors.h"
#include "plugins/suites/art_suite.h"
#include "plugins/suites/not_provided.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

int32_t kmwGetDocumentViewCenter(KmwFixedPoint* centre) {
  // The edit area is asked for only when there is a current canvas.
  BrslEditArea* area = current_canvas ? current_edit_area() : nullptr;
  if (!area) return kPluginErrorNoDocument;
  const FixedPoint c = area->ViewCentre();
  // A null result address is accepted: the answer is still 0 when a view exists.
  if (centre) {
    centre->h = c.x;
    // Artwork measures upwards from the page's foot, so a centre at y = 0 becomes the full page
    // height.
    centre->v = kArtworkPageHeight - c.y;
  }
  return 0;
}

void fill_document_view_suite(DocumentViewSuite& s) {
  s.kmwGetDocumentViewBounds = not_provided<"kmwGetDocumentViewBounds", KmwFixedRect*>;
  s.kmwGetDocumentViewCenter = kmwGetDocumentViewCenter;
  s.kmwSetDocumentViewCenter = not_provided<"kmwSetDocumentViewCenter", const KmwFixedPoint*>;
  s.kmwGetDocumentViewZoom = not_provided<"kmwGetDocumentViewZoom", Fixed*>;
  s.kmwSetDocumentViewZoom = not_provided<"kmwSetDocumentViewZoom", Fixed>;
  s.kmwGetDocumentViewPort = not_provided<"kmwGetDocumentViewPort", void**>;
  s.kmwGetDocumentViewBitmap = not_provided<"kmwGetDocumentViewBitmap", void**>;
  s.kmwArtworkPointToViewPoint = not_provided<"kmwArtworkPointToViewPoint", const KmwFixedPoint*, KmwFixedPoint*>;
  s.kmwViewPointToArtworkPoint = not_provided<"kmwViewPointToArtworkPoint", const KmwFixedPoint*, KmwFixedPoint*>;
}

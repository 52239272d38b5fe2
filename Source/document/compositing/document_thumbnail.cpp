#include "document/compositing/document_thumbnail.h"

#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_hooks.h"
#include "document/tree/LayerTreeIterator.h"
#include "palettes/thumbnail_document.h"

DocumentThumbnailServices& document_thumbnail_services() {
  static DocumentThumbnailServices services;
  return services;
}

canvas* CDocumentThumbnail::render(int16_t max_size) {
  DocumentThumbnailServices& s = document_thumbnail_services();
  canvas* thumb = make_thumbnail_document(document_, max_size);
  if (!thumb) return nullptr;
  Win_CMProfile* embedded = s.embedded_profile ? s.embedded_profile(document_->colour_document) : nullptr;
  Win_CMProfile* working = s.working_profile ? s.working_profile() : nullptr;
  DocumentHooks& hooks = document_hooks();
  if (!embedded || !working || !hooks.build_colour_transform) return thumb;
  // The transform runs from the document's own profile; the thumbnail's pixels are its copy.
  Win_CMTransform* transform = hooks.build_colour_transform(document_->colour_document, working, 0, 0);
  if (!transform) return thumb;
  Win_CMTransform* previous = current_colour_transform;
  current_colour_transform = transform;
  LayerWalker walk;
  walk.Init(&thumb->children, true, true);
  for (cruiser* item = walk.Next(); item; item = walk.Next()) convert_item_to_profile(item);
  convert_item_to_profile(thumb);
  current_colour_transform = previous;
  set_document_changed(thumb->document_changed, true);
  if (hooks.release_colour_transform) hooks.release_colour_transform(transform);
  return thumb;
}

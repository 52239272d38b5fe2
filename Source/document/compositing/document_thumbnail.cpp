/*
 * Serves a document's composite row by row and builds a small canvas from it, whose colours are
 * then taken from the embedded profile to the working one. render hands this object to
 * make_thumbnail_document, then converts the canvas it gets back in place.
 */
#include "document/compositing/document_thumbnail.h"

#include "color/cm_settings.h"
#include "color/CMDocument.h"
#include "color/Win_CMProfile.h"
#include "color/Win_CMTransform.h"
#include "document/compositing/layer_composite.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/LayerTreeIterator.h"
#include "palettes/thumbnail_document.h"

void CDocumentThumbnail::ReadRow(int16_t source_row, int16_t first_column, int16_t count, uint32_t* row) {
  if (source) read_composite_row(source, source_row, first_column, count, row);
}

canvas* CDocumentThumbnail::render(int16_t max_size) {
  canvas* thumb = make_thumbnail_document(this, max_size, source);
  if (!thumb) return nullptr;
  const ICMProfile* embedded =
      source->colour_document ? source->colour_document->embedded_profile() : nullptr;
  const ICMProfile* working = default_rgb_profile();
  if (!embedded || !working || !working->is_open()) return thumb;
  // The transform runs from the document's own profile; the thumbnail's pixels are its copy.
  ICMTransform* transform = Win_CMTransform::Create();
  if (!transform) return thumb;
  if (!transform->Create(embedded, working, selected_cm_engine(), cm_icm_intent())) {
    transform->Release();
    return thumb;
  }
  // The transform is installed in this global for the conversions, and the previous one is put
  // back before Release; otherwise the global would go on pointing at a transform given up here.
  ICMTransform* previous = current_colour_transform;
  current_colour_transform = transform;
  LayerWalker walk;
  walk.Init(&thumb->children, true, true);
  for (cruiser* item = walk.Next(); item; item = walk.Next()) convert_item_to_profile(item);
  // The walk starts from the children, so the canvas itself is converted separately.
  convert_item_to_profile(thumb);
  current_colour_transform = previous;
  set_document_changed(thumb->document_changed, true);
  transform->Release();
  return thumb;
}

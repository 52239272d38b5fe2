/*
 * Both functions work on the proofing flag held by the document's colour document; without a
 * document or a colour document the toggle does nothing and the query answers false.
 */
#include "color/color_management_commands.h"

#include "color/CMDocument.h"
#include "document/tree/canvas.h"

void toggle_color_proofing(canvas* document) {
  if (!document || !document->colour_document) return;
  CMDocument* cm = document->colour_document;
  cm->SetProofing(!cm->IsProofing());
}

bool color_proofing_on(canvas* document) {
  return document && document->colour_document && document->colour_document->IsProofing();
}

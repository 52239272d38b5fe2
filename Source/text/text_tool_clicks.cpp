#include "text/text_tool_clicks.h"

#include "document/layers/layer_search.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/text_cruiser.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "text/text_record.h"

void text_tool_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& point) {
  canvas* c = point.doc;
  if (!c) return;
  text_cruiser* hit = nullptr;
  for_each_layer_deep(c, [&](cruiser* item) {
    const ShortRect& b = item->bounds;
    if (item->kind == kind_text && point.doc_h >= b.left && point.doc_h < b.right && point.doc_v >= b.top &&
        point.doc_v < b.bottom)
      hit = dynamic_cast<text_cruiser*>(item);
  });
  if (!hit) return;
  c->set_current_layer(hit);
  if (TextRecord* record = hit->text_record; record && record->placement)
    text_set_caret(record, record->placement->character_count());
  c->invalidate_window();
}

#include "document/layers/layers_provider.h"

#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "win32_strings.h"

namespace {

// In list order: a collapsed group is one item, an expanded group gives its members instead.
void add_listed(Layers& layers, cruiser_group& list) {
  for (ListNode* n = list.children.next; n && n != &list.children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group && item->open)
      add_listed(layers, *static_cast<cruiser_group*>(item));
    else
      layers.AddItem(item);
  }
}

}  // namespace

Layers& Layers::Instance() {
  static Layers layers;
  return layers;
}

void Layers::Rebuild() {
  canvas* c = current_canvas;
  if (!rebuildEnabled || !c) return;
  items_.clear();
  AddItem(c);
  add_listed(*this, *c);
}

void Layers::AddItem(cruiser* item) {
  if (item) items_.push_back(ItemEntry{plat::from_utf8(item->id), item});
}

void Layers::MarkThumbnailsChanged(cruiser*) { thumbnailsChanged = true; }

void Layers::ReleaseAll() { items_.clear(); }

void Layers::NoteLayerVisibility(cruiser* item) {
  if (item) item->mark_changed(1);
  thumbnailsChanged = true;
}

#include "document/tree/cruiser.h"

#include <cstddef>

#include "commands/control_binding.h"
#include "commands/control_binding.h"
#include "document/layers/layers_provider.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/picture.h"
#include "palettes/ThumbnailCache.h"
#include "selection/mask_channels.h"

cruiser::cruiser() : id(std::to_string(reinterpret_cast<uintptr_t>(this))) {}

cruiser::~cruiser() {
  // The clone-source controls must forget the layer before its memory goes.
  if (flags & kItemCloneSource) redraw_bound_controls(kCloneSourceControls, false);
  if (linked_raster) {
    linked_raster->layer_mask = nullptr;  // borrowed from this item
    release_cruiser(linked_raster);
  }
  free_layer_mask(this);
  // Thumbnails are kept by the item's address: a later item made in the same memory (the layers
  // a revert reads back) would otherwise show this one's picture.
  ThumbnailCache::ForgetEverywhere(this);
}

int32_t cruiser::release() {
  delete this;
  return 0;
}

void cruiser::mark_changed(uint8_t value) {
  changed = value;
  // Whatever changed the item, its thumbnail is made again from what it holds now, whether or
  // not it is the current layer, and whether or not its document is the one in front.
  if (value) ThumbnailCache::ForgetEverywhere(this);
  Layers::Instance().MarkThumbnailsChanged(this);
}

void cruiser::set_note(const std::string& text) { note = text; }

void cruiser::drop_linked_item() {
  if (!linked_raster) return;
  // The mask record stays with this item; the copy only borrowed it.
  cruiser* copy = linked_raster;
  copy->layer_mask = nullptr;
  release_cruiser(copy);
  linked_raster = nullptr;
  changed = 1;
}

cruiser* cruiser::from_link(ListNode* node) {
  return node ? reinterpret_cast<cruiser*>(reinterpret_cast<char*>(node) - sizeof(void*)) : nullptr;
}

const cruiser* cruiser::from_link(const ListNode* node) {
  return node ? reinterpret_cast<const cruiser*>(reinterpret_cast<const char*>(node) -
                                                 sizeof(void*))
              : nullptr;
}

void release_cruiser(cruiser* item) {
  if (item) item->release();
}

void copy_item_fields(cruiser* to, const cruiser* from) {
  if (!to || !from) return;
  to->kind = from->kind;
  to->origin_h = from->origin_h;
  to->origin_v = from->origin_v;
  to->bounds = from->bounds;
  to->flags = from->flags;
  to->name = from->name;
  to->note = from->note;
  to->link_text = from->link_text;
  to->attribute_word = from->attribute_word;
  to->attributes = from->attributes;
}

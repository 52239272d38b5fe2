// The common part of every entry of a document's layer stack, the document itself included.
#pragma once

#include <cstdint>
#include <string>

#include "document/layers/LayerAttributes.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/ListNode.h"
#include "ShortRect.h"

class layer;
class picture;
struct MaskChannel;
struct LayerMask;

class cruiser {
 public:
  cruiser();
  cruiser(const cruiser&) = delete;
  cruiser& operator=(const cruiser&) = delete;
  virtual ~cruiser();
  // Drops the holder's reference. Plain items go at once; pictures count their holders.
  virtual int32_t release();

  // Queues the item's row and thumbnail for a refresh in the Layers palette.
  void mark_changed(uint8_t value);
  void set_note(const std::string& text);
  // Releases the linked raster, if any, and marks the item changed so that it is rendered again.
  void drop_linked_item();
  // The item behind a list node: the node lies right after the virtual-table pointer.
  static cruiser* from_link(ListNode* node);
  static const cruiser* from_link(const ListNode* node);
  // An open group is walked member by member, so the moves, drops and removals of the selected
  // layers act on its members and the group itself stays in the stack. It is the Layers
  // palette's expanded byte, read under the name those routines give it.
  uint8_t keep_in_stack() const { return open; }

  ListNode link;
  int16_t kind = kind_image_layer;
  int16_t tree_level = 0;  // 1 at the top level, as the last depth-first walk wrote it
  uint8_t selected = 0;
  uint8_t open = 0;
  uint8_t is_canvas = 0;
  int16_t origin_h = 0;
  int16_t origin_v = 0;
  ShortRect bounds;
  uint32_t flags = 0;
  std::string name;  // UTF-8
  std::string id;    // decimal, unique among live items
  std::string note;
  std::string link_text;  // UTF-8 address the item's image-map area leads to; empty: none
  uint32_t attribute_word = 0;
  LayerAttributes attributes;
  LayerMask* layer_mask = nullptr;  // owned
  uint8_t mask_state[3] = {0, 0, 0};
  uint8_t changed = 0;
  // An item that is not plain pixels (or an image layer being transformed or placed) shows its
  // layer mask through a rasterised image copy, kept here and rebuilt when marked out of date.
  // The copy borrows this item's mask and never frees it.
  layer* linked_raster = nullptr;  // owned
  uint8_t linked_raster_stale = 1;
};

// How every holder drops an item; a null item is left alone.
void release_cruiser(cruiser* item);
// What a copy of an item takes from it as an item of the stack: its kind, place, flags, name,
// note, address, attribute word and attributes (not its identity, list links or layer mask).
void copy_item_fields(cruiser* to, const cruiser* from);

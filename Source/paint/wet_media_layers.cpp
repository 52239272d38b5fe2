/*
 * Builds the layers that keep paint in extra planes and puts them into the canvas's layer list
 * with undo. Making and linking are separate steps: the prepare functions size the layer, give it
 * its planes and release it on failure, so that only a complete layer comes back to be named and
 * linked. Sizes are settled first, because every further plane takes its size from the layer's
 * width and height.
 */
#include "paint/wet_media_layers.h"

#include <algorithm>

#include <string>

#include "app/dialogs/alerts.h"
#include "app/text/string_lists.h"
#include "document/layers/current_layer.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_notes.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "Tiles/tile_constants.h"
#include "win32_strings.h"

namespace {

constexpr int16_t kLayerNameList = 1;

// The node after `at` is written without a null check, so the list must be closed on itself or end
// in a head node. That neighbour is repointed before at.next changes, while it can still be
// reached through it.
void link_after(ListNode& at, ListNode& node) {
  node.prev = &at;
  node.next = at.next;
  at.next->prev = &node;
  at.next = &node;
}

bool name_taken(canvas* c, const std::string& name) {
  LayerWalker walk;
  walk.Init(&c->children, true, true);
  for (cruiser* item = walk.Next(); item; item = walk.Next())
    if (item->name == name) return true;
  return false;
}

}  // namespace

bool make_layer_plane(picture* target, int16_t member, uint32_t constant, tile_data_type kind) {
  IPictureDatabase* db = IRIP::CreatePictureDatabase(target->width, target->height, constant, kind, 0.0, 0.0);
  if (!db) return false;
  // The old plane goes only once the new database exists; a failed creation leaves the plane as it
  // was.
  target->planes[member].release();
  return target->planes[member].adopt(db, target);
}

bool shape_special_layer(layer* target, const ShortRect& rect, int32_t origin_h, int32_t origin_v,
                         uint32_t pixel_constant) {
  const int16_t height = static_cast<int16_t>(rect.bottom - rect.top);
  const int16_t width = static_cast<int16_t>(rect.right - rect.left);
  if (!init_layer(target, height, width, pixel_constant)) return false;
  target->bounds = rect;
  target->origin_h = static_cast<int16_t>(origin_h);
  target->origin_v = static_cast<int16_t>(origin_v);
  target->tree_level = 1;
  target->untouched = 1;
  // Shown through its own transparency, as a new image layer is: wherever no paint lies, the
  // layers below show.
  target->attributes.mask_enabled = 1;
  target->attributes.opacity = 0xFFFF;
  IPictureDatabase* pixels = target->plane_database(0);
  // Now rounded up to whole tiles, while bounds keeps the rectangle asked for. Planes made after
  // this take the rounded size and so match the pixel plane tile for tile.
  target->height = static_cast<int16_t>(pixels->GetYTiles() * RIP::kTileSide);
  target->width = static_cast<int16_t>(pixels->GetXTiles() * RIP::kTileSide);
  return true;
}

ShortRect canvas_margin_rect(const canvas* c) {
  const ShortRect& b = c->bounds;
  return ShortRect{static_cast<int16_t>(b.top - kLayerMargin), static_cast<int16_t>(b.left - kLayerMargin),
                   static_cast<int16_t>(b.bottom + kLayerMargin), static_cast<int16_t>(b.right + kLayerMargin)};
}

layer* prepare_special_layer(canvas* c, layer* fresh, uint32_t pixel_constant, std::initializer_list<SpecialPlane> planes) {
  if (!fresh) {
    error_alert(kOutOfMemoryAlert);
    return nullptr;
  }
  bool made = shape_special_layer(fresh, canvas_margin_rect(c), -kLayerMargin, -kLayerMargin, pixel_constant);
  // After a first failure `made` stays false and the remaining planes are skipped; the layer is
  // then released with whatever it had got.
  for (const SpecialPlane& plane : planes)
    made = made && make_layer_plane(fresh, plane.member, plane.constant, plane.kind);
  if (made) return fresh;
  release_cruiser(fresh);
  error_alert(kOutOfMemoryAlert);
  return nullptr;
}

layer* prepare_special_layer_for_rect(canvas* c, layer* fresh, const ShortRect& rect, uint32_t pixel_constant,
                                      std::initializer_list<SpecialPlane> planes) {
  if (!fresh) return nullptr;
  const ShortRect margin = canvas_margin_rect(c);
  const int32_t top = std::min<int32_t>(margin.top, rect.top - kLayerMargin);
  const int32_t left = std::min<int32_t>(margin.left, rect.left - kLayerMargin);
  const int32_t bottom = std::max<int32_t>(margin.bottom, rect.bottom + kLayerMargin);
  const int32_t right = std::max<int32_t>(margin.right, rect.right + kLayerMargin);
  // The extent is computed in 32 bits and tested before the edges are narrowed: a rectangle from
  // -20000 to 20000 spans at least 40000, over 32767, and is refused without shaping the layer.
  bool made = bottom - top <= INT16_MAX && right - left <= INT16_MAX &&
              shape_special_layer(fresh,
                                  ShortRect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                                            static_cast<int16_t>(bottom), static_cast<int16_t>(right)},
                                  left, top, pixel_constant);
  for (const SpecialPlane& plane : planes)
    made = made && make_layer_plane(fresh, plane.member, plane.constant, plane.kind);
  if (!made) {
    release_cruiser(fresh);
    return nullptr;
  }
  // Shaping set the bounds to the enlarged area; they go back to the given rectangle, while the
  // origin and planes keep the larger one.
  fresh->bounds = rect;
  return fresh;
}

void link_special_layer(canvas* c, layer* item, bool above_current, int16_t operation) {
  cruiser* current = c->current_layer;
  if (above_current && current) {
    link_after(current->link, item->link);
    deselect_all_layers(c);
  } else if (above_current) {
    list_prepend(c->children, item->link);
  } else {
    c->append_child(item);
  }
  begin_layer_list_undo(operation, c);
  note_layer_inserted_undo(item, c, c);
  c->current_layer = item;
}

void put_copy_in_place_of(layer* old, layer* copy) {
  old->selected = 0;
  // Taken before the removal, which takes the old layer out of the list and with it the way to its
  // place.
  ListNode* before = old->link.prev;
  remove_layer_with_undo(old, nullptr);
  note_layer_inserted_undo(copy, nullptr, nullptr);
  if (before) list_prepend(*before, copy->link);
}

void name_special_layer(canvas* c, layer* item, int16_t index) {
  std::wstring pattern;
  if (!get_indexed_wstring(pattern, kLayerNameList, index)) return;
  // The number goes where the pattern says; the pattern is never used as a format.
  const size_t at = pattern.find(L"%d");
  if (at == std::wstring::npos) return;
  for (int n = 1; n < 10000; ++n) {
    std::wstring text = pattern;
    text.replace(at, 2, std::to_wstring(n));
    const std::string name = plat::to_utf8(text);
    // The first number whose name is not taken wins: with 1 and 2 in use the layer gets 3. When
    // none below 10000 is free the name is left alone.
    if (!name_taken(c, name)) {
      item->name = name;
      return;
    }
  }
}

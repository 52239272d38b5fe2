/*
 * Copies items of the layer stack: duplicate_item picks the way by kind, and pixel layers pass
 * through copy_planes for their pixels before duplicate_picture adds settings, paths, notes and
 * members. Groups and layers that hold items come back into duplicate_item for each member, so one
 * call copies a whole subtree. The current canvas is shared state throughout: it decides how the
 * planes are made and whether a requested place counts. copy_layer_for_reference uses copy_planes
 * directly and so brings neither members nor a layer mask. A null result means failure or a stop
 * by the user.
 */
#include "document/layers/duplicate_items.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "effects/annotations/annotations.h"
#include "effects/liquid_ink_layer.h"
#include "paint/water_color_layer.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_geometry.h"
#include "selection/layer_masks.h"
#include "shapes/shape_copying.h"
#include "text/text_layer_records.h"
#include "document/tree/text_cruiser.h"
#include "tbx_fixed.h"
#include "tbx_rect.h"
#include "transform/ReferenceRecord.h"

namespace {

// The extra planes a copy carries, in the order they are copied.
constexpr int16_t kExtraPlanes[] = {plane_extra, plane_wet_1, plane_wet_2, plane_depth};

// A plane counts only when its database exists and reports itself valid. The row total and the
// copying loop in copy_planes both ask here, so the progress counts the same planes that are
// copied.
bool plane_present(const picture* p, int16_t plane) {
  IPictureDatabase* db = p->plane_database(plane);
  return db && db->IsValid();
}

// Rows copied of all planes so far against all rows to copy, for the progress and its stop.
class CopyProgress {
 public:
  // The total is rows times planes, not rows alone. Construction opens the progress and
  // destruction closes it, so an early return from a failed or stopped copy also ends it.
  explicit CopyProgress(int32_t total) : total_(total) {
    unsigned char title[256] = {0};
    get_indexed_pstring(title, 1, kCopyProgressTitle);
    begin_progress(title);
  }
  ~CopyProgress() { end_progress(); }
  // False when the user asked to stop.
  bool row_done() {
    ++done_;
    // The ratio is 16.16 fixed point, so the last row gives 65536, which would wrap to 0 in the
    // 16-bit argument. The cap keeps it at 65535; row 50 of 200 gives 16384.
    const int32_t ratio = std::min<int32_t>(tbx_fixed_ratio(done_, total_), 0xFFFF);
    return !set_progress(static_cast<uint16_t>(ratio), true);
  }

 private:
  int32_t total_;
  int32_t done_ = 0;
};

// Only the top left of target is read; the size comes from source, and row must hold at least that
// width. The stop is asked after each row is written, so false can leave a partly filled plane, or
// even a complete one.
bool copy_rows(IPictureDatabase* from, IPictureDatabase* to, const ShortRect& source, const ShortRect& target,
               std::vector<uint32_t>& row, CopyProgress& progress) {
  const int16_t width = static_cast<int16_t>(source.right - source.left);
  for (int16_t y = 0; y < source.bottom - source.top; ++y) {
    from->pb_get(static_cast<int16_t>(source.top + y), source.left, width, row.data());
    to->pb_put(static_cast<int16_t>(target.top + y), target.left, width, row.data());
    if (!progress.row_done()) return false;
  }
  return true;
}

// The members of item, copied bottom to top into the copy's own list.
bool duplicate_members(cruiser_group& from, cruiser_group& to, const cruiser& item, const ShortRect* place) {
  // Each member keeps its offset from the parent: with the parent at left 10, a place at left 110
  // and a child at left 30, the child's place starts at 130. On failure the copies already
  // appended stay in the list for the caller to deal with.
  for (ListNode* n = from.children.next; n && n != &from.children; n = n->next) {
    cruiser* child = cruiser::from_link(n);
    ShortRect child_place;
    const ShortRect* where = nullptr;
    if (place) {
      child_place = tbx_moved_rect(child->bounds, static_cast<int16_t>(place->left - item.bounds.left),
                          static_cast<int16_t>(place->top - item.bounds.top));
      where = &child_place;
    }
    cruiser* copy = duplicate_item(nullptr, child, where);
    if (!copy) return false;
    to.append_child(copy);
  }
  return true;
}

// The copy of item's planes: made over place (or as the target, or at item's size), given item's
// kind, bounds and placement, and every plane's rows; null (nothing left over) on failure or when
// the user stops. delta is the move from item's planes to the copy's.
layer* copy_planes(layer* target, layer* item, const ShortRect* place, int16_t& dh_out, int16_t& dv_out) {
  const ShortRect& b = item->bounds;
  const int16_t height = static_cast<int16_t>(b.bottom - b.top);
  const int16_t width = static_cast<int16_t>(b.right - b.left);
  // Empty bounds or a missing colour plane fail before anything is created, so there is nothing to
  // release.
  if (height <= 0 || width <= 0 || !plane_present(item, plane_colour)) return nullptr;
  int32_t planes = 1;
  for (int16_t p : kExtraPlanes) planes += plane_present(item, p) ? 1 : 0;
  std::vector<uint32_t> row(static_cast<size_t>(width));
  canvas* c = current_canvas;
  layer* copy = nullptr;
  // A watercolour or liquid ink layer is copied into a layer of its own kind, planes and all.
  if (item->kind == kind_watercolour_layer && c) {
    copy = create_water_color_layer_for_rect(c, place ? *place : b);
  } else if (item->kind == kind_liquid_ink_layer && c) {
    copy = create_liquid_ink_layer_for_rect(c, place ? *place : b);
  } else if (item->kind != kind_image_layer && c) {
    // With a canvas, the other pixel kinds are made over a rectangle even when no place is given;
    // an image layer needs a place for that. The last two branches make planes of just the item's
    // size.
    copy = create_layer_for_rect(c, place ? *place : b, kEmptyLayerPixel);
  } else if (place && c) {
    copy = create_layer_for_rect(c, *place, kEmptyLayerPixel);
  } else if (target) {
    copy = init_layer(target, height, width, kEmptyLayerPixel);
  } else {
    copy = create_layer(height, width, kEmptyLayerPixel);
  }
  if (!copy) return nullptr;
  if (IPictureDatabase* own = copy->plane_database(plane_colour), *theirs = item->plane_database(plane_colour);
      own && theirs)
    own->SetType(theirs->GetType());
  // Bounds minus origin is where the item's visible corner lies inside its planes. With bounds
  // left 100 and origin 90 the offset is 10; if the copy's frame puts that corner at 4, dh is -6
  // and the copy's origin becomes 96. Rows are then read from column 10 and written at column 4.
  const int16_t item_offset_h = static_cast<int16_t>(b.left - item->origin_h);
  const int16_t item_offset_v = static_cast<int16_t>(b.top - item->origin_v);
  const int16_t copy_offset_h = copy->framed ? copy->frame_h : 0;
  const int16_t copy_offset_v = copy->framed ? copy->frame_v : 0;
  const int16_t dh = static_cast<int16_t>(copy_offset_h - item_offset_h);
  const int16_t dv = static_cast<int16_t>(copy_offset_v - item_offset_v);
  copy->kind = item->kind;
  const ShortRect source = tbx_moved_rect(b, static_cast<int16_t>(-item->origin_h), static_cast<int16_t>(-item->origin_v));
  // The copy takes the source's bounds even when made over a place: place shapes its planes, not
  // its recorded position.
  copy->bounds = b;
  copy->origin_h = static_cast<int16_t>(b.left - copy_offset_h);
  copy->origin_v = static_cast<int16_t>(b.top - copy_offset_v);
  const ShortRect dest = tbx_moved_rect(b, static_cast<int16_t>(-copy->origin_h), static_cast<int16_t>(-copy->origin_v));

  dh_out = dh;
  dv_out = dv;
  // A target belongs to the caller and is not released here, though it may already have been
  // resized and partly filled.
  auto give_up = [&]() -> layer* {
    if (copy != target) release_cruiser(copy);
    return nullptr;
  };
  {
    // The total counts the colour plane and each extra one: 300 rows with two extra planes make
    // 900 steps. The enclosing block closes the progress before the copy is returned.
    CopyProgress progress(height * planes);
    if (!copy_rows(item->plane_database(plane_colour), copy->plane_database(plane_colour), source, dest, row, progress))
      return give_up();
    for (int16_t p : kExtraPlanes) {
      if (!plane_present(item, p)) continue;
      if (!plane_present(copy, p)) {
        // The slot is emptied before it adopts the new plane. The plane has the copy's width and
        // height, not the source's, because dest is in the copy's plane coordinates.
        copy->planes[p].release();
        IPictureDatabase* theirs = item->plane_database(p);
        // Made like the source's plane, limits and all: the depth plane keeps its 0 to 65535, which
        // resampling clamps to.
        IPictureDatabase* db = IRIP::CreatePictureDatabase(copy->width, copy->height, theirs);
        if (!db || !db->IsValid() || !copy->planes[p].adopt(db, copy)) {
          if (db && !db->IsValid()) delete db;
          return give_up();
        }
        copy->planes[p].created = item->planes[p].created;
      }
      if (!copy_rows(item->plane_database(p), copy->plane_database(p), source, dest, row, progress)) return give_up();
    }
  }
  return copy;
}

// The paths and notes sit where the copy's planes put the pixels they belong to.
void copy_friskets_and_annotations(layer* copy, layer* item, int16_t dh, int16_t dv) {
  if (!list_head_empty(item->frisket_list)) {
    copy_frisket_list(copy->frisket_list, item->frisket_list);
    if (dh || dv)
      for (ListNode* n = copy->frisket_list.next; n != &copy->frisket_list; n = n->next)
        offset_frisket(Frisket::from_link(n), FixedPoint{dh * 65536, dv * 65536});
  }
  if (!item->annotations.empty()) {
    copy_annotations(copy, item);
    offset_annotations(copy, dh, dv);
  }
}

// On failure copy_planes has already cleaned up after itself; give_up covers only what fails
// later. Positions held in plane coordinates must move by dh and dv, since the copy's planes may
// start elsewhere.
layer* duplicate_picture(layer* target, layer* item, const ShortRect* place) {
  int16_t dh = 0, dv = 0;
  layer* copy = copy_planes(target, item, place, dh, dv);
  if (!copy) return nullptr;
  auto give_up = [&]() -> layer* {
    if (copy != target) release_cruiser(copy);
    return nullptr;
  };
  copy->attributes = item->attributes;
  copy->draw_restricted = item->draw_restricted;
  copy->draw_inside = item->draw_inside;
  copy->selection_active = item->selection_active;
  copy->composite_method = item->composite_method;
  copy->depth_composite_method = item->depth_composite_method;
  copy->mask_bounds = item->mask_bounds;
  const ShortRect& m = copy->mask_bounds;
  // An empty mask rectangle stays as it is, since it encloses no pixels to follow.
  if (m.bottom > m.top && m.right > m.left) copy->mask_bounds = tbx_moved_rect(m, dh, dv);
  copy_friskets_and_annotations(copy, item, dh, dv);
  // A copy of a placed reference shows the same image pyramid, which counts it as one more use.
  if (item->transform_state == transform_reference && item->reference_record) {
    copy->transform_state = transform_reference;
    copy->reference_record = item->reference_record;
    copy->transform_values = item->transform_values;
    ++copy->reference_record->use_count;
  }
  if (!duplicate_members(*item, *copy, *item, place)) return give_up();
  if (!item->note.empty()) copy->note = item->note;
  // The copy's type is tested as well, because without a current canvas copy_planes does not use
  // the creator for this kind.
  if (auto* ink = dynamic_cast<liquid_ink_layer*>(item))
    if (auto* ink_copy = dynamic_cast<liquid_ink_layer*>(copy)) {
      ink_copy->threshold = ink->threshold;
      ink_copy->amount = ink->amount;
      ink_copy->shading_entry = ink->shading_entry;
      ink_copy->shading_flag = ink->shading_flag;
    }
  if (auto* water = as_water_color_layer(item))
    if (auto* water_copy = as_water_color_layer(copy)) {
      // The wet rectangle is in the layer's own coordinates: it moves with the paint to where the
      // copy's planes hold it, and keeps to those planes.
      const ShortRect moved = tbx_moved_rect(water->wet_rect, dh, dv);
      // With dh -6, a wet rectangle from column 2 to 40 moves to -4 to 34 and is kept as 0 to 34.
      const ShortRect kept{std::max<int16_t>(moved.top, 0), std::max<int16_t>(moved.left, 0),
                           std::min(moved.bottom, copy->height), std::min(moved.right, copy->width)};
      const bool any = kept.bottom > kept.top && kept.right > kept.left;
      // When nothing of the wet rectangle remains inside the planes, the copy is marked dry with
      // an empty rectangle, so that it does not claim wet paint it has no area for.
      water_copy->dry = any ? water->dry : uint8_t{1};
      water_copy->wet_rect = any ? kept : ShortRect{0, 0, 0, 0};
      water_copy->delayed_diffuse = water->delayed_diffuse;
    }
  // This must follow the copying of the settings, as it replaces the composite method taken from
  // the item.
  if (item->kind == kind_watercolour_layer) copy->composite_method = kWaterColorCompositeMethod;
  return copy;
}

}  // namespace

cruiser* duplicate_item(layer* target, cruiser* item, const ShortRect* place) {
  if (!item) return nullptr;
  // Placing needs a canvas, so place is dropped without one. This comes before the next test,
  // which refuses a target together with a place.
  if (!current_canvas) place = nullptr;
  if (target && (place || (item->kind != kind_image_layer && item->kind != kind_watercolour_layer))) return nullptr;
  cruiser* copy = nullptr;
  if (is_pixel_layer_kind(item->kind)) {
    auto* l = dynamic_cast<layer*>(item);
    if (!l) return nullptr;
    copy = duplicate_picture(target, l, place);
  } else if (item->kind == kind_group) {
    // The members' places are measured from the group's bounds, and the copy takes those bounds
    // below, so they must be up to date first.
    recompute_group_bounds(item);
    cruiser_group* group = create_layer_group();
    if (!group) return nullptr;
    if (!duplicate_members(*static_cast<cruiser_group*>(item), *group, *item, place)) {
      release_cruiser(group);
      return nullptr;
    }
    if (!item->note.empty()) group->note = item->note;
    group->open = item->open;
    copy = group;
  } else if (item->kind == kind_dynamic_layer) {
    // Dynamic layers, shapes and texts are copied without regard to place.
    copy = duplicate_dynamic_layer(dynamic_cast<cruiser_plugin*>(item));
  } else if (item->kind == kind_shape) {
    copy = copy_shape(dynamic_cast<shape*>(item));
  } else if (item->kind == kind_text) {
    copy = duplicate_text_layer(item);
  } else {
    return nullptr;
  }
  if (!copy) return nullptr;
  copy->bounds = item->bounds;
  copy->name = item->name;
  // The copy's own layer mask, covering the canvas too.
  if (item->layer_mask) {
    const canvas* c = current_canvas;
    // The limit is in top, left, bottom, right order: a canvas 600 high and 800 wide gives 0, 0,
    // 600, 800. Without a canvas the mask is limited to the item's bounds.
    const ShortRect limit = c ? ShortRect{0, 0, c->height, c->width} : item->bounds;
    if (!copy_layer_mask(item, copy, limit)) {
      release_cruiser(copy);
      return nullptr;
    }
  }
  return copy;
}

// Goes through duplicate_item, so the new layer also brings members, layer mask and name.
layer* create_layer_from_rect(picture* item, const ShortRect* place) {
  return dynamic_cast<layer*>(duplicate_item(nullptr, item, place));
}

// Passing the source's own bounds as the place makes even an image layer take the canvas-based
// creation path, which is why a current canvas is required.
layer* copy_layer_for_reference(layer* source) {
  if (!source || !current_canvas) return nullptr;
  const ShortRect place = source->bounds;
  int16_t dh = 0, dv = 0;
  layer* copy = copy_planes(nullptr, source, &place, dh, dv);
  if (!copy) return nullptr;
  // Unlike in duplicate_picture, the attributes are not taken from the source: these three are set
  // and the others stay as the new layer was created.
  copy->attributes.mask_enabled = 0;
  copy->attributes.mask_inverted = 0;
  copy->attributes.opacity = 0;
  copy->selection_active = source->selection_active;
  copy->draw_restricted = source->draw_restricted;
  copy->draw_inside = source->draw_inside;
  copy->composite_method = kReferenceCopyMethod;
  copy->depth_composite_method = 0;
  copy->mask_bounds = source->mask_bounds;
  const ShortRect& m = copy->mask_bounds;
  if (m.bottom > m.top && m.right > m.left) copy->mask_bounds = tbx_moved_rect(m, dh, dv);
  copy_friskets_and_annotations(copy, source, dh, dv);
  // The copy takes no share in the source's image pyramid, so the record's use count is left
  // alone.
  copy->transform_state = transform_none;
  copy->reference_record = nullptr;
  if (!source->note.empty()) copy->note = source->note;
  copy->bounds = source->bounds;
  copy->name = source->name;
  return copy;
}

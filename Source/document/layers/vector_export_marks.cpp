/*
 * Each tree walk here first flattens the layers into a bottom-to-top list, so that a later index
 * means higher in the stack. Marking runs that list from the top down and leaves its verdict in
 * the items' kItemRasterise flag, which the shape rendering then reads or, when asked for all
 * shapes, sets. Marking therefore comes before refreshing the marked shapes. The text conversion
 * stands apart and works on the current canvas and its undo list.
 */
#include "document/layers/vector_export_marks.h"

#include <vector>

#include "app/dialogs/alerts.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "selection/frisket.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_render_cache.h"
#include "tbx_rect.h"
#include "text/TextRecord.h"
#include "text/text_conversion.h"
#include "text/text_tool_clicks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"

namespace {

constexpr int16_t kLevels = 16;
constexpr uint16_t kOpaque = 0xFFFF;
constexpr int16_t kNormalMethod = 8;
constexpr int32_t kShadowOverText = 2;
constexpr int32_t kPlainBlur = 2;

// A group counts as a container even when empty, an image layer only when something hangs under
// it.
bool holds_items(const cruiser* item) {
  if (item->kind == kind_group) return true;
  if (item->kind != kind_image_layer) return false;
  const auto* g = dynamic_cast<const cruiser_group*>(item);
  return g && !list_head_empty(g->children);
}

// The items of the tree bottom to top, each container before what it holds (groups themselves
// left out); 16 levels deep at most.
void collect(cruiser_group& list, int16_t level, std::vector<cruiser*>& out) {
  for (ListNode* n = list.children.next; n && n != &list.children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind != kind_group) out.push_back(item);
    // The root's items are level 0, so items down to level 15 are listed and whatever those hold
    // is left out. The limit also bounds the recursion.
    if (holds_items(item) && level < kLevels - 1) collect(*static_cast<cruiser_group*>(item), static_cast<int16_t>(level + 1), out);
  }
}

// The method sits in bits 20 to 25 of the flags: 0x00800000 gives 8, which is kNormalMethod.
int16_t fill_method(const shape& s) { return static_cast<int16_t>((s.flags >> 20) & 0x3F); }

// Vectors carry a colour as it is, which only the normal methods draw.
bool normal_method(int16_t method) { return method == 0 || method == kNormalMethod; }

bool shape_drawn_plainly(const shape& s) {
  // An opacity counts only when its part is drawn, so a translucent stroke setting on a shape
  // without a stroke does not force rasterising.
  if ((s.flags & SHAPE_FILL) && shape_fill_opacity(s) != kOpaque) return false;
  if ((s.flags & SHAPE_STROKE) && shape_stroke_opacity(s) != kOpaque) return false;
  return normal_method(fill_method(s));
}

bool text_drawn_plainly(const TextRecord& t) {
  if (t.opacity < 1.0f) return false;
  if (t.shadow_method != 0 && t.shadow_opacity < 1.0f) return false;
  // A text drawn with another method prints as its plain colour otherwise.
  if (!normal_method(t.composite_method)) return false;
  if (t.shadow_method != 0 && !normal_method(t.shadow_composite_method)) return false;
  if (t.blur > 0 && t.blur_method != kPlainBlur) return false;
  if (t.shadow_method == kShadowOverText) return false;
  return !(t.shadow_blur > 0 && t.shadow_blur_method != kPlainBlur);
}

// An image layer that can stand under vectors: opaque, normal, without a mask applied, and with
// an active outline among its friskets.
bool plain_outlined_image(const cruiser* item) {
  const auto* l = dynamic_cast<const layer*>(item);
  if (!l || l->attributes.opacity != kOpaque || l->composite_method != 0 || l->attributes.mask_enabled) return false;
  if (list_head_empty(l->frisket_list)) return false;
  for (const ListNode* n = l->frisket_list.next; n != &l->frisket_list; n = n->next) {
    const Frisket* f = Frisket::from_link(n);
    if ((f->flags & kFrisketActive) && (f->last_point >= 0 || f->control_point_count > 0)) return true;
  }
  return false;
}

// Whether something rasterised lies above the item at its place: an image layer, or a marked
// shape or text, among the items after it.
bool rasterised_above(const std::vector<cruiser*>& items, size_t at) {
  const ShortRect& b = items[at]->bounds;
  for (size_t i = at + 1; i < items.size(); ++i) {
    const cruiser* above = items[i];
    // An image layer counts whether or not it is marked, but a shape or text only through its
    // mark, so the marks of the items above must be settled before this is asked.
    const bool counts = above->kind == kind_image_layer ||
                        ((above->kind == kind_shape || above->kind == kind_text) && (above->flags & kItemRasterise));
    ShortRect common{};
    if (counts && tbx_intersect_rect(&b, &above->bounds, &common)) return true;
  }
  return false;
}

}  // namespace

int32_t mark_vector_exportable_items(cruiser_group* root, bool drop_cached_renders) {
  if (!root) return 0;
  std::vector<cruiser*> items;
  collect(*root, 0, items);
  // The pass below only sets marks, so those of an earlier run have to go first.
  for (cruiser* item : items) item->flags &= ~kItemRasterise;
  int32_t unmarked = 0;
  // Top down, because rasterised_above reads the marks higher up. A translucent text thus marks an
  // opaque shape under it, and that shape in turn marks one it overlaps further down. The
  // decrement in the condition visits index 0 and lets the unsigned counter end there.
  for (size_t i = items.size(); i-- > 0;) {
    cruiser* item = items[i];
    const bool hidden = (item->flags & kItemHidden) != 0;
    bool marked = false;
    if (item->kind == kind_shape || item->kind == kind_text) {
      // A hidden shape or text stays unmarked and is included in the returned count.
      if (!hidden) {
        bool plain = true;
        if (auto* s = dynamic_cast<shape*>(item)) {
          if (drop_cached_renders) release_shape_renders(s);
          plain = shape_drawn_plainly(*s);
        } else if (auto* t = dynamic_cast<text_cruiser*>(item); t && t->text_record) {
          plain = text_drawn_plainly(*t->text_record);
        }
        marked = !plain || rasterised_above(items, i);
      }
    } else if (item->kind == kind_image_layer) {
      marked = !plain_outlined_image(item);
    }
    if (marked) item->flags |= kItemRasterise;
    else ++unmarked;
  }
  return unmarked;
}

int32_t render_shapes_for_export(cruiser_group* root, bool only_marked, bool include_hidden) {
  if (!root) return 0;
  std::vector<cruiser*> items;
  collect(*root, 0, items);
  int32_t rendered = 0;
  bool failed = false;
  for (cruiser* item : items) {
    auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr;
    if (!s || (only_marked && !(s->flags & kItemRasterise))) continue;
    if ((s->flags & kItemHidden) && !include_hidden) continue;
    // The cast drops any fraction, so a stroke counts as a part from width 1 up.
    const bool has_part = (s->flags & SHAPE_FILL) || ((s->flags & SHAPE_STROKE) && static_cast<int32_t>(s->stroke_width) > 0);
    // Shapes passed over here or above also go without the mark that the end of the loop sets.
    if (!has_part || s->point_count == 1) continue;
    if (rebuild_shape_renders(s)) {
      ++rendered;
    } else if (!failed) {
      // One alert per call; the remaining shapes are still tried.
      failed = true;
      error_alert(kOutOfMemoryAlert);
    }
    if (!only_marked) s->flags |= kItemRasterise;
  }
  return rendered;
}

int32_t refresh_marked_shape_renders(cruiser_group* root) { return render_shapes_for_export(root, true, false); }

bool item_needs_compositing(const cruiser* item) {
  if (!item) return false;
  if (item->flags & kItemHidden) return true;
  if (item->kind == kind_group) return false;
  if (const auto* s = dynamic_cast<const shape*>(item)) return !shape_drawn_plainly(*s);
  if (const auto* t = dynamic_cast<const text_cruiser*>(item)) {
    if (!t->text_record) return false;
    // Narrower than text_drawn_plainly: blur and composite methods do not count here.
    return t->text_record->opacity < 1.0f || (t->text_record->shadow_method != 0 && t->text_record->shadow_opacity < 1.0f);
  }
  const auto* l = dynamic_cast<const layer*>(item);
  if (!l) return false;
  if (l->attributes.mask_enabled || l->attributes.mask_inverted || l->attributes.opacity != kOpaque || l->composite_method != 0) return true;
  return l->view_as_mask != 0;
}

void convert_text_to_shape_groups_without_undo(cruiser* item, cruiser_group* group) {
  auto* t = dynamic_cast<text_cruiser*>(item);
  canvas* c = current_canvas;
  if (!t || !t->text_record || !group || !c) return;
  // The conversion notes what it inserts in an undo step of its own, which then goes. Without
  // that step its notes would land in the step before.
  UndoRecord* before = newest_undo_record(c);
  begin_layer_list_undo(kTextLayerCreationOperation, c);
  UndoRecord* opened = newest_undo_record(c);
  // Without a step of its own the conversion is not started, so the group stays as it was.
  if (!opened || opened == before) return;
  text_to_shapes(*t->text_record, c, group);
  end_undo_checkpoint();
  if (newest_undo_record(c) == opened) {
    // Unlinked before it is freed, so the canvas's undo list keeps no pointer to freed memory.
    list_unlink(opened->link);
    opened->link.next = opened->link.prev = nullptr;
    free_undo_record(opened);
    update_undo_availability();
  }
}

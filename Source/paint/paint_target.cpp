/*
 * Decides which picture and which channel a stroke paints, and opens the matching undo record. The
 * decision is left in globals: set_paint_target must succeed first, then begin_stroke_undo and the
 * stroke predicates read what it stored, until clear_paint_target drops the pointers. A selected
 * mask takes precedence over the layer's own pixels, so it is tested before locks and layer kinds.
 * The read-only queries work from the current canvas instead and leave the stored decision alone.
 */
#include "paint/paint_target.h"

#include "brushes/controls/brush_control_state.h"
#include "brushes/method_categories.h"
#include "commands/control_binding.h"
#include "composite_methods.h"
#include "document/layers/composite_method_choice.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/impasto_surface.h"
#include "tools/tool.h"
#include "windows/view_toggles.h"
#include "paint/brush_host.h"
#include "PicDB/picture_database.h"
#include "plugins/plugin_flags.h"
#include "selection/channel_list.h"
#include "selection/floating_selections.h"
#include "selection/masks/edited_mask.h"
#include "tools/tool_stack.h"

ChannelEntry* paint_channel_entry = nullptr;
uint8_t paint_layer_transparent = 0;
uint8_t paint_picks_up_underlying = 0;
uint8_t stroke_undo_open = 0;
uint8_t paint_layer_mismatch = 0;
uint8_t brush_wants_composite_0 = 0;
uint8_t brush_wants_composite_1 = 0;
uint8_t layer_preserve_transparency = 0;
uint8_t layer_pick_up_underlying = 0;

namespace {

bool paints_mask(int32_t kind) {
  return kind == kChannelCanvasMask || kind == kChannelLayerMaskChannel || kind == kChannelLayerMask;
}

// Null for a null item as well as for one that is not a picture.
picture* as_picture(cruiser* item) { return dynamic_cast<picture*>(item); }

// A layer mask of a group, shape or text is edited through the raster the item links for it.
picture* layer_mask_target(cruiser* item) {
  if (!item) return nullptr;
  if (item->kind == kind_group || item->kind == kind_shape || item->kind == kind_text)
    return item->linked_raster;
  return as_picture(item);
}

// The children form a ring through the picture's own link: a prev that points back at it means
// there are none, and that link must not be turned into an item.
cruiser* last_child(picture* p) {
  if (!p || p->children.prev == &p->children || !p->children.prev) return nullptr;
  return cruiser::from_link(p->children.prev);
}

// A depth-drawing brush needs a depth plane on the target and the impasto display on.
void prepare_depth_painting() {
  if (!(current_brush_variant.z_drawing_mask & kDrawsDepth) || !paint_canvas || !paint_target) return;
  ensure_impasto_map(paint_canvas);
  IPictureDatabase* depth = paint_target->plane_database(plane_depth);
  if (!depth || !depth->IsValid()) ensure_depth_database(paint_target);
  // The call toggles, so it may be made only while the display is off.
  if (!paint_canvas->impasto_lit) toggle_impasto_display();
  if (static_cast<picture*>(paint_canvas) != paint_target) {
    // A layer still at depth method 0 is moved to 1, and the choice shown is kept in step; the
    // canvas has no such method to set.
    if (auto* l = dynamic_cast<layer*>(paint_target); l && l->depth_composite_method == 0) {
      l->depth_composite_method = 1;
      set_depth_method_choice(1);
    }
  }
}

}  // namespace

bool stroke_paints_mask() {
  return paint_channel_entry && paints_mask(channel_entry_kind(paint_channel_entry));
}

bool is_mask_method(int16_t method) { return method >= kMaskMethodFirst && method <= kMaskMethodLast; }

// Looks at the stored channel entry, so it answers for the target last decided, not for a row
// selected since.
bool stroke_paints_canvas_selection() {
  return is_mask_method(current_brush_variant.pen_type) && !stroke_paints_mask();
}

// More than a query: it can commit a floating item or the layer itself into what lies below,
// change composite methods and turn the impasto display on. After false the globals may be partly
// updated or left from an earlier stroke, so the caller must not paint.
bool set_paint_target() {
  canvas* c = current_canvas;
  if (!c) return false;
  paint_channel_entry = c->current_channel;
  const int32_t kind = channel_entry_kind(paint_channel_entry);
  if (paint_channel_entry && paints_mask(kind)) {
    paint_canvas = c;
    if (kind == kChannelCanvasMask)
      paint_target = c;
    else if (kind == kChannelLayerMaskChannel)
      paint_target = as_picture(c->current_layer);
    else
      paint_target = layer_mask_target(c->current_layer);
    // The layer may be missing, or have no picture for its mask; the canvas then stands in.
    if (!paint_target) paint_target = c;
  } else {
    cruiser* l = c->current_layer;
    if (!l) {
      paint_canvas = c;
      paint_target = c;
    } else if (l->flags & kItemLocked) {
      paint_target = as_picture(l);
      return false;
    } else if (l->kind == kind_dynamic_layer) {
      auto* dynamic = dynamic_cast<cruiser_plugin*>(l);
      paint_target = as_picture(l);
      paint_canvas = c;
      // The switch decides whether paint goes to the source layer or stays on the dynamic layer's
      // own picture.
      if (dynamic && dynamic->source_layer && paint_dynamic_layer_source)
        paint_target = dynamic->source_layer;
    } else if (!as_picture(l)) {
      // A group, shape or text holds no pixels of its own; painting it would otherwise fall
      // through to some other picture.
      paint_target = nullptr;
      return false;
    } else {
      paint_target = as_picture(l);
      // Taken before the drop, which may free the layer.
      auto* image = dynamic_cast<layer*>(l);
      // A child of the layer is dropped into it and the target stays. Without children the layer
      // itself is offered for dropping, and success means the target must be read afresh from the
      // canvas.
      if (cruiser* floating = last_child(paint_target)) {
        commit_layer_into_lower(c, floating, false);
      } else if (commit_layer_into_lower(c, l, false)) {
        paint_target = as_picture(c->current_layer);
        if (!paint_target) paint_target = c;
      }
      // The pointer comparison comes before the layer is read, so an image that is no longer the
      // target is not touched.
      if (image && paint_target == image && image->adopt_brush_composite &&
          brush_is_subtractive()) {
        image->composite_method = kCompositeAbsorption;
        set_composite_method_choice(kCompositeAbsorption);
      }
      if (!paint_target) paint_target = c;  // the dropped layer's place went to the canvas
      // Read again because the drop above may have changed the selected channel.
      paint_channel_entry = c->current_channel;
      paint_canvas = c;
    }
  }
  current_canvas = paint_canvas;
  // Needs the final target and canvas, so it follows every branch that can replace them.
  prepare_depth_painting();
  // The canvas is a picture too, so comparing pointers tells it from a layer; on the canvas both
  // flags are 0 whatever the layer options say.
  const bool on_layer = paint_target != static_cast<picture*>(paint_canvas);
  paint_layer_transparent = on_layer && !layer_preserve_transparency ? 1 : 0;
  paint_picks_up_underlying = on_layer && layer_pick_up_underlying ? 1 : 0;
  return true;
}

void clear_paint_target() {
  paint_channel_entry = nullptr;
  paint_canvas = nullptr;
  paint_target = nullptr;
}

// Neither commits floating items nor checks the lock. With a layer's mask selected the result can
// be null, as there is no fallback to the canvas there.
picture* current_paint_picture() {
  canvas* c = current_canvas;
  if (!c) return nullptr;
  if (c->current_channel) {
    const int32_t kind = channel_entry_kind(c->current_channel);
    if (kind == kChannelCanvasMask) return c;
    if (kind == kChannelLayerMask) return layer_mask_target(c->current_layer);
    if (kind == kChannelLayerMaskChannel) return as_picture(c->current_layer);
  }
  if (picture* l = as_picture(c->current_layer)) return l;
  return c;
}

bool current_layer_locked() {
  canvas* c = current_canvas;
  if (!c) return false;
  // A mask can be painted even on a locked layer, in agreement with set_paint_target.
  if (c->current_channel && paints_mask(channel_entry_kind(c->current_channel))) return false;
  return c->current_layer && (c->current_layer->flags & kItemLocked);
}

void begin_stroke_undo(int16_t operation) {
  const int32_t kind = channel_entry_kind(paint_channel_entry);
  const bool mask = stroke_paints_mask();
  const BrushVariantRecord& brush = current_brush_variant;
  const bool paints_selection =
      get_method_category() == kMethodCategorySelection &&
      (brush.clone_flags & kCloneFlagSelectionBounds);
  if (!paint_canvas || !paint_target) {
    stroke_undo_open = 0;
    return;
  }
  // The engine saves the tiles of the canvas's colour plane, whose top byte is the selection,
  // even over a layer: a layer's record would give the layer the canvas's pixels back.
  if (stroke_paints_canvas_selection()) {
    stroke_undo_open = begin_mask_stroke_undo(paint_canvas, operation) ? 1 : 0;
    return;
  }
  // The engine saves the tiles of the plane it paints, which is the mask's when a mask row is
  // selected: the record must copy that mask, and no mask object is active between commands to
  // tell it so.
  EditedMask edited{};
  // Stays null for strokes on pixels and when no mask is found for the entry.
  SelectionObject* object = mask && edited_mask_of(paint_channel_entry, &edited) ? &edited.object : nullptr;
  if (paint_target == static_cast<picture*>(paint_canvas)) {
    stroke_undo_open = begin_canvas_undo(paint_canvas, mask, operation, object) ? 1 : 0;
    if (stroke_undo_open && paints_selection) {
      UndoRecord* r = newest_undo_record(paint_canvas);
      // Bounds are stored only if the record does not already carry a selection, so earlier saved
      // ones are not overwritten.
      if (r && !r->selection && current_canvas) {
        r->selection = 1;
        r->saved_mask_bounds = current_canvas->mask_bounds;
      }
    }
    return;
  }
  stroke_undo_open = begin_layer_undo(paint_canvas, paint_target, mask, operation, object) ? 1 : 0;
  if (!stroke_undo_open) return;
  if (UndoRecord* r = newest_undo_record(paint_canvas)) {
    r->stroke = 1;
    if (paints_selection || (paint_channel_entry && (kind == kChannelLayerMask || kind == kChannelLayerPixels)))
      r->selection = 1;
  }
}

void update_paint_layer_mismatch() {
  // Kept so that the controls are redrawn only when the answer changes.
  const uint8_t old = paint_layer_mismatch;
  paint_layer_mismatch = 0;
  canvas* c = current_canvas;
  const bool mask_selected = c && c->current_channel && paints_mask(channel_entry_kind(c->current_channel));
  auto* l = c ? dynamic_cast<layer*>(c->current_layer) : nullptr;
  if (c && !mask_selected && l && l->kind == kind_image_layer && !layer_preserve_transparency &&
      current_tool_id() == Vantyr::Brisal::Tools::kBrushTool) {
    // Must run before the two wishes are read, since it writes them.
    classify_brush_for_layer_check();
    // A layer that adopts the brush's method is no mismatch. Otherwise a brush wanting absorption
    // over a layer set to normal gives 1.
    if (!l->adopt_brush_composite &&
        ((brush_wants_composite_0 && l->composite_method != kCompositeNormal) ||
         (brush_wants_composite_1 && l->composite_method != kCompositeAbsorption)))
      paint_layer_mismatch = 1;
  }
  if (paint_layer_mismatch != old)
    redraw_bound_controls(kLayerMismatchControlId, false);
}

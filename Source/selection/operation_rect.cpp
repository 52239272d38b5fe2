#include "selection/operation_rect.h"

#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/layer.h"
#include "selection/ChannelEntry.h"
#include "selection/floating_selections.h"
#include "selection/selection_state.h"
#include "tbx_rect.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

void set(uint8_t* flag, uint8_t value) {
  if (flag) *flag = value;
}

// The operation rectangle as the document window shows it, where it has one.
void map_to_window(canvas* c) {
  if (const BrslEditArea* view = edit_area_of(c)) {
    ShortRect shown{};
    view->DocRectToVisibleWindowRect(&c->operation_rect, shown);
    c->op_rect_window = shown;
  }
}

// The selection decides the area, when one is in force: true then. A rectangle selection leaves
// the window rectangle as it was.
bool by_selection(canvas* c, uint8_t* rectangular) {
  if (!c->selection_active) return false;
  if (c->has_sel_rect) {
    c->operation_rect = c->selection_state.marquee;
    set(rectangular, 1);
    return true;
  }
  if (c->selection_state.mask_selection || canvas_has_active_frisket(c)) {
    c->operation_rect = c->mask_bounds;
    map_to_window(c);
    return true;
  }
  return false;
}

}  // namespace

cruiser* commit_pending_floating(canvas* c) {
  cruiser* l = c ? c->current_layer : nullptr;
  if (!l || l->kind != kind_image_layer) return l;
  auto* p = static_cast<picture*>(l);
  if (!list_head_empty(p->children)) {
    commit_layer_into_lower(c, cruiser::from_link(p->children.prev), false);
  } else if (commit_layer_into_lower(c, l, false) && c->current_layer) {
    l = c->current_layer;
  }
  return l;
}

bool compute_operation_rect(canvas* c, uint8_t* rectangular, uint8_t* has_layer, uint8_t* channel_flag,
                            uint8_t* whole_area, bool keep_floating) {
  for (uint8_t* flag : {rectangular, has_layer, channel_flag, whole_area}) set(flag, 0);
  // Only a document open in its window is edited: a picture on its way to or from a window has
  // no view to map the area into and no menus that offered the command.
  if (!c || c->kind != kind_image_layer || !c->is_canvas || !c->get_doc_window()) return false;
  const ChannelEntry* entry = c->current_channel;
  const bool canvas_channel = entry && entry->kind == kChannelEntryCanvasMask;
  if (canvas_channel) set(channel_flag, 1);
  cruiser* l = canvas_channel ? nullptr : c->current_layer;
  if (l) {
    if (!keep_floating) l = commit_pending_floating(c);
    set(has_layer, 1);
    if (entry && (entry->kind == kChannelEntryLayerMask || entry->kind == 1)) set(channel_flag, 1);
    auto* target = dynamic_cast<picture*>(l);
    if (!by_selection(c, rectangular)) {
      c->operation_rect = l->bounds;
      map_to_window(c);
      set(rectangular, 1);
      auto* image = dynamic_cast<layer*>(l);
      if (l->kind == kind_image_layer && !(image && image->framed && image->transform_state > 0)) set(whole_area, 1);
    }
    c->op_rect_local = tbx_moved_rect(c->operation_rect, static_cast<int16_t>(-l->origin_h),
                                    static_cast<int16_t>(-l->origin_v));
    if (target && is_pixel_layer_kind(l->kind)) {
      target->operation_rect = c->operation_rect;
      target->op_rect_local = c->op_rect_local;
    }
    return true;
  }
  if (!by_selection(c, rectangular)) {
    set(whole_area, 1);
    set(rectangular, 1);
    c->operation_rect = ShortRect{0, 0, c->height, c->width};
    map_to_window(c);
  }
  c->op_rect_local = c->operation_rect;
  return true;
}

void invalidate_op_rect_window() {
  BrslEditArea* view = current_edit_area();
  canvas* c = view ? view->GetCanvas() : nullptr;
  if (!c) return;
  const ShortRect& r = c->op_rect_window;
  view->InvalidateArea(ShortRect{static_cast<int16_t>(r.top - 2), static_cast<int16_t>(r.left - 2),
                                 static_cast<int16_t>(r.bottom + 2), static_cast<int16_t>(r.right + 2)});
}

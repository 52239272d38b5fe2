#include "windows/edit_area_update.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "app/frame/main_window_handlers.h"
#include "document/compositing/redraw.h"
#include "document/layers/layer_indicators.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/selected_items.h"
#include "effects/mosaic/mosaic_dialog.h"
#include "effects/mosaic/mosaic_outlines.h"
#include "effects/tesselation/make_tesselation.h"
#include "RarozOda/BLEventHandler.h"
#include "scripts/script_player.h"
#include "selection/frisket_outlines.h"
#include "selection/layer_marks.h"
#include "shapes/shape_handles.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "tools/tool_modes.h"
#include "tools/tool_stack.h"
#include "transform/reference_handles.h"
#include "view/rulers.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "effects/annotations/annotation_display.h"

namespace {

using Vantyr::Brisal::Tools::kLayerAdjusterTool;
using Vantyr::Brisal::Tools::kSelectionAdjusterTool;
constexpr int16_t kPenModeXor = 10;
constexpr int16_t kCornerMark = 6;

// A 7 by 7 frame from the point less 3 to the point plus 4.
void handle_at(ShortPoint p) {
  const ShortRect r{static_cast<int16_t>(p.v - 3), static_cast<int16_t>(p.h - 3), static_cast<int16_t>(p.v + 4),
                    static_cast<int16_t>(p.h + 4)};
  tbx_frame_rect(&r);
}

ShortPoint middle(ShortPoint a, ShortPoint b) {
  return ShortPoint{static_cast<int16_t>((a.v + b.v) / 2), static_cast<int16_t>((a.h + b.h) / 2)};
}

// Handles on the four corners (in order round the layer) and the middles of the four edges.
void eight_handles(const ShortPoint corner[4]) {
  for (int i = 0; i < 4; ++i) {
    handle_at(corner[i]);
    handle_at(middle(corner[i], corner[(i + 1) % 4]));
  }
}

// At each corner two short lines along the edges that meet there, opening towards the layer.
void corner_marks(const ShortPoint corner[4]) {
  for (int i = 0; i < 4; ++i) {
    const ShortPoint p = corner[i];
    for (const ShortPoint& q : {corner[(i + 1) % 4], corner[(i + 3) % 4]}) {
      const int32_t dh = q.h - p.h, dv = q.v - p.v;
      const int32_t length = std::max(std::abs(dh), std::abs(dv));
      if (length == 0) continue;
      const int32_t reach = std::min<int32_t>(kCornerMark, length / 2);
      tbx_move_pen_to(p.h, p.v);
      tbx_draw_line_to(static_cast<int16_t>(p.h + dh * reach / length), static_cast<int16_t>(p.v + dv * reach / length));
    }
  }
}

void doc_corners(BrslEditArea* area, const ShortRect& doc, ShortPoint out[4]) {
  const ShortPoint d[4] = {{doc.top, doc.left}, {doc.top, doc.right}, {doc.bottom, doc.right}, {doc.bottom, doc.left}};
  for (int i = 0; i < 4; ++i) out[i] = area->DocPointToWindow(d[i]);
}

bool is_group_of_shapes(cruiser* item) {
  if (item->kind != kind_group) return false;
  auto* group = static_cast<cruiser_group*>(item);
  if (list_head_empty(group->children)) return false;
  for (ListNode* n = group->children.next; n != &group->children; n = n->next) {
    cruiser* member = cruiser::from_link(n);
    if (member->kind != kind_shape && !is_group_of_shapes(member)) return false;
  }
  return true;
}

bool has_members(cruiser* item) {
  if (item->kind != kind_group && item->kind != kind_image_layer) return false;
  return !list_head_empty(static_cast<cruiser_group*>(item)->children);
}

void marks_of(BrslEditArea* area, picture* p, size_t selected_count) {
  for (ListNode* n = p->children.next; n && n != &p->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group && item->open) {
      marks_of(area, static_cast<picture*>(static_cast<cruiser_group*>(item)), selected_count);
      continue;
    }
    if (item->kind == kind_image_layer && has_members(item))
      marks_of(area, static_cast<picture*>(item), selected_count);
    if (!item->selected || (item->flags & kItemHidden)) continue;
    ShortPoint corner[4];
    const bool shapes = item->kind == kind_shape || is_group_of_shapes(item);
    const bool transformed =
        item->kind == kind_image_layer && static_cast<layer*>(item)->transform_state != transform_none;
    if (shapes) {
      if (!shape_show_marquee()) continue;
      doc_corners(area, item->bounds, corner);
      eight_handles(corner);
    } else if (transformed) {
      if (selected_count > 1) continue;
      // The handles sit on the picture's own outline, turned and slanted with it, where the layer
      // adjuster's drags take hold of them; its bounds box only when it has no source to map.
      ShortPoint points[8];
      if (transform_handle_points(area, item, points)) {
        for (ShortPoint point : points) handle_at(point);
        continue;
      }
      doc_corners(area, item->bounds, corner);
      eight_handles(corner);
    } else {
      if (!show_layer_indicators()) continue;
      if (item->kind == kind_text) {
        // On the laid-out characters, where the layer adjuster's drags take hold of them.
        ShortPoint points[8];
        if (transform_handle_points(area, item, points)) {
          for (ShortPoint point : points) handle_at(point);
          continue;
        }
        doc_corners(area, item->bounds, corner);
        eight_handles(corner);
      } else {
        doc_corners(area, item->bounds, corner);
        corner_marks(corner);
      }
    }
  }
}

}  // namespace

void draw_layer_adjuster_marks(BrslEditArea* area, picture* p) {
  if (layer_marks_suppressed() || !area || !p || !area->GetToolboxWindow() || !area->GetCanvas()) return;
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&area->GetToolboxWindow()->port);
  std::vector<cruiser*> selected;
  collect_selected_items(*area->GetCanvas(), selected);
  tbx_set_pen_mode(kPenModeXor);
  marks_of(area, p, selected.size());
  tbx_reset_pen();
  tbx_set_current_port(saved);
}

bool layer_adjuster_marks_shown(BrslEditArea* area) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  return c && c == current_canvas && c->current_layer && current_tool_id() == kLayerAdjusterTool &&
         !layer_marks_suppressed();
}

void draw_view_overlays(BrslEditArea* area) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  const bool current = c == current_canvas;
  const int16_t tool = current_tool_id();
  if (current) {
    CanvasSelectionState& s = c->selection_state;
    area->DocRectToVisibleWindowRect(&s.marquee, s.window_marquee);
    if (layer_adjuster_marks_shown(area)) draw_layer_adjuster_marks(area, c);
  }
  if (annotations_shown) draw_annotations(area, c);
  if (mosaic_dialog_is_open()) draw_selected_tile_outlines(area);
  if (tesselation_dialog_is_open()) draw_tesselation_overlay(area, c);
  if (current) {
    if (is_shape_tool(tool)) draw_shape_markers(area);
    if (frisket_outlines_wanted(c) && tool == kSelectionAdjusterTool) {
      reset_frisket_outline_state(c);
      set_frisket_outlines_shown(area, true);
    }
  }
  // The guides came with the compositing that goes before, over the pixels it painted.
  if (rulers_shown(c)) draw_rulers(area);
}

namespace {

// More rectangles than this are repainted as the box around them: each rectangle walks the
// layers' tiles on its own, and a region broken into many pieces is mostly one area anyway.
constexpr size_t kMostRepaintParts = 8;

// The parts of the view a repaint may keep to, apart from each other, or none when it must draw
// the whole view: the transform tool's outline is drawn unclipped with smoothing, which a second
// drawing over pixels kept from before would not give back; the brush creator's pad draws through
// its own port, and a window drawn into a back buffer shows all of that buffer at once.
std::vector<ShortRect> partial_repaint_areas(BrslEditArea* area, canvas& c, std::span<const ShortRect> dirty) {
  if (dirty.empty() || area->IsBrushCreator() || !tbx::draws_live(area->GetToolboxWindow()) ||
      !redraw_of_area_is_exact(c))
    return {};
  if (tool_stack().pushed_count() > 0 || current_tool_id() == Vantyr::Brisal::Tools::kTransformTool) return {};
  const ShortRect& view = area->ViewRect();
  std::vector<ShortRect> parts;
  ShortRect box{};
  for (const ShortRect& r : dirty) {
    const ShortRect within = tbx_sect_rect(r, view);
    if (tbx_empty_rect(within)) continue;
    if (parts.empty()) box = within;
    else tbx_union_rect(&box, &within, &box);
    parts.push_back(within);
  }
  if (parts.size() > kMostRepaintParts) parts.assign(1, box);
  if (parts.empty() || (parts.size() == 1 && tbx_equal_rect(&box, &view))) return {};
  return parts;
}

// Everything the repaint draws through the window's port stays within the parts: the pixels
// around them, overlays included, are already what a whole repaint would leave. What the window
// was asked to update meanwhile stays asked.
class RepaintWithin {
 public:
  RepaintWithin(BrslEditArea* area, std::vector<ShortRect> parts) : area_(area), window_(area->GetToolboxWindow()) {
    area_->repaintAreas = std::move(parts);
    if (area_->repaintAreas.empty()) return;
    asked_ = tbx_new_region();
    tbx_copy_region(window_->updateRgn, asked_);
    tbx::refresh_live_port(&window_->port);
    tbx_make_region_empty(window_->updateRgn);
    TbxRgnHandle part = tbx_new_region();
    for (const ShortRect& r : area_->repaintAreas) {
      tbx_rect_region(part, &r);
      tbx_union_region(window_->updateRgn, part, window_->updateRgn);
    }
    tbx_free_region(part);
    tbx_offset_region(window_->updateRgn, window_->port.globalOriginH, window_->port.globalOriginV);
    tbx_begin_window_redraw(window_);
  }
  ~RepaintWithin() {
    const bool partial = !area_->repaintAreas.empty();
    area_->repaintAreas.clear();
    if (!partial) return;
    tbx_end_window_redraw(window_);
    tbx_union_region(window_->updateRgn, asked_, window_->updateRgn);
    tbx_free_region(asked_);
  }
  RepaintWithin(const RepaintWithin&) = delete;
  RepaintWithin& operator=(const RepaintWithin&) = delete;

 private:
  BrslEditArea* area_;
  TbxWindowRecord* window_;
  TbxRgnHandle asked_ = nullptr;
};

}  // namespace

void update_edit_area(BrslEditArea* area, std::span<const ShortRect> dirty) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  Vantyr::Brisal::Tools::CTool* tool = tool_stack().current();
  // The tool's own feedback goes first over the whole view, as it was drawn.
  if (tool && area == current_edit_area()) tool->HideFeedback(area, false);
  std::vector<ShortRect> parts = partial_repaint_areas(area, *c, dirty);
  const bool partial = !parts.empty();
  RepaintWithin keep(area, parts);
  area->PaintSurround();
  TbxWindowRecord* window = area->GetToolboxWindow();
  if (window) tbx_set_current_port(&window->port);
  auto composite = [&](TbxRgnHandle pending) {
    return partial ? redraw_window_areas(area->GetView(), parts, pending)
                   : redraw_window_rect(area->GetView(), nullptr, pending);
  };
  const bool deferred = (!tool || tool->AllowsBackgroundErase()) && !script_playback_flag;
  if (deferred) {
    TbxRgnHandle pending = tbx_new_region();
    const int32_t cut_short = composite(pending);
    if (cut_short && window) {
      // The rest is asked of whatever draws it: a brush creator's canvas comes with its
      // window's Toolbox update, a document's pixels with the native window's paint message.
      if (area->IsBrushCreator()) {
        tbx_invalidate_region(pending);
      } else {
        ShortRect rest;
        tbx_region_bounds(pending, &rest);
        if (!tbx_rect_is_empty(&rest)) c->invalidate_rect(rest);
      }
      tbx_free_region(pending);
      // The surround went over the rulers' bands and the bands shown so far hold no overlays;
      // the rest comes as a repaint of what is left alone, which reaches neither.
      draw_view_overlays(area);
      return;
    }
    tbx_free_region(pending);
  } else {
    composite(nullptr);
  }
  draw_view_overlays(area);
}

void update_brush_creator_canvas(WindowHandlerRecord* record, const TbxEventRecord*) {
  canvas* c = record ? record->document : nullptr;
  if (!c || !c->brush_creator || !c->brush_creator_handler) return;
  TbxRgnHandle region = tbx_new_region();
  // The redraw has taken the update region already and narrowed the visible region to it.
  if (TbxWindowRecord* w = record->window) tbx_copy_region(w->port.visRgn, region);
  c->brush_creator_handler->Draw(region);
  tbx_free_region(region);
}

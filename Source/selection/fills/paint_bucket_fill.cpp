#include "selection/fills/paint_bucket_fill.h"

#include <algorithm>

#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "color/current_colours.h"
#include "dabworks.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/Annotation.h"
#include "effects/annotations/annotations.h"
#include "windows/edit_area_registry.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/fill_settings.h"
#include "effects/fill_source_rows.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/weave_render.h"
#include "paint/paint_target.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "selection/fills/fill_kernels.h"
#include "selection/frisket.h"
#include "selection/paint_bucket.h"
#include "selection/seed_fill.h"
#include "tbx_event.h"
#include "tbx_rect.h"

namespace {

// The target's offset in the canvas (0 for the canvas itself).
int16_t offset_h(const picture* t) { return t->is_canvas ? 0 : t->origin_h; }
int16_t offset_v(const picture* t) { return t->is_canvas ? 0 : t->origin_v; }

ShortRect moved(const ShortRect& r, int16_t dh, int16_t dv) {
  return ShortRect{static_cast<int16_t>(r.top + dv), static_cast<int16_t>(r.left + dh),
                   static_cast<int16_t>(r.bottom + dv), static_cast<int16_t>(r.right + dh)};
}

void colour_source(int16_t, int16_t, int16_t count, uint32_t* out) {
  std::fill(out, out + count, paint_bucket_options().fill_colour);
}

}  // namespace

PaintBucketOptions& paint_bucket_options() {
  static PaintBucketOptions options;
  return options;
}

namespace {

// The colour annotations whose sampled point the region took name the colour the target has
// there now (a layer's pixel seen as the fill sees it); the window shows them again.
void relabel_filled_annotations(canvas* c, picture* target) {
  BrslEditArea* area = c->get_doc_window() ? edit_area_of(c) : nullptr;
  IPictureDatabase* db = target->plane_database(plane_colour);
  if (!db) return;
  for (Annotation& a : target->annotations) {
    const ShortPoint at{a.source_v, a.source_h};
    if (at.h < 0 || at.v < 0 || at.h >= target->width || at.v >= target->height || !bitmap_test_bit(fill_bitmap_row(at.v), at.h)) continue;
    uint32_t pixel = db->GetPixel(at.v, at.h);
    if (!target->is_canvas) pixel = fill_layer_sample(pixel);
    relabel_annotation(area, target, a, pixel);
  }
}

}  // namespace

namespace {

// What the selection kinds fill: the rectangle, and whether the kernel weighs it by the
// inverse of the selection; nothing (a beep) when the click meets no selectable area.
struct SelectionFillChoice {
  bool fill = false;
  bool invert = false;
  bool mask_area = false;  // the area is the selection's bounds, which a gradient is fitted to
  ShortRect area{};  // canvas coordinates
};

// From the tool the click decides: inside the selection fills the selection, outside fills
// the rest (the mask says which). Played back, the selection's own state decides, as it did
// when the click was recorded.
SelectionFillChoice choose_selection_fill(canvas* c, int16_t ph, int16_t pv, bool from_tool) {
  SelectionFillChoice choice;
  const ShortRect canvas_bounds{0, 0, c->height, c->width};
  if (from_tool) {
    const uint32_t at = c->plane_database(plane_colour)->GetPixel(pv, ph);
    choice.fill = true;
    choice.invert = (at >> 24) >= 128;
    choice.mask_area = !choice.invert;
    choice.area = choice.invert ? canvas_bounds : c->mask_bounds;
    return choice;
  }
  const bool inside = c->selection_state.draw_mode == 2;  // painting limited to the inside
  if (list_head_empty(c->frisket_list) || c->selection_state.mask_selection) {
    if (!c->selection_state.mask_selection) return choice;
    choice.fill = true;
    choice.invert = !inside;
    choice.area = canvas_bounds;
    return choice;
  }
  const LongPoint p{static_cast<int32_t>(ph) << 16, static_cast<int32_t>(pv) << 16};
  const bool on_frisket = find_frisket_at(p, c->frisket_list) != nullptr;
  if (on_frisket != inside) return choice;
  choice.fill = true;
  choice.invert = !inside;
  choice.mask_area = inside;
  choice.area = inside ? c->mask_bounds : canvas_bounds;
  return choice;
}

bool point_in(const ShortRect& r, int16_t h, int16_t v) {
  return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

// The channel row a fill goes into: the canvas's selected row when it is a mask.
ChannelEntry* fill_channel_row(const canvas* c) {
  ChannelEntry* e = c->current_channel;
  return e && e->kind >= kChannelEntryCanvasMask && e->kind <= kChannelEntryLayerMask ? e : nullptr;
}

}  // namespace

bool paint_bucket_fill(int16_t h, int16_t v, bool from_tool) {
  FillState& s = fill_state();
  PaintBucketOptions& o = paint_bucket_options();
  canvas* c = s.fill_canvas;
  picture* target = s.fill_target;
  if (!c || !target || target->width <= 0 || target->height <= 0) return false;
  s.out_of_memory = 0;
  s.channel_entry = fill_channel_row(c);
  s.channel_target = s.channel_entry != nullptr;
  o.clicked_h = h;
  o.clicked_v = v;
  o.fill_colour = current_colours().current & 0x00FFFFFF;
  h = std::clamp<int16_t>(h, 0, static_cast<int16_t>(target->width - 1));
  v = std::clamp<int16_t>(v, 0, static_cast<int16_t>(target->height - 1));
  if (fill_with_setting == kFillSourceClone && !clone_source) {
    show_alert(kNoCloneSourceToFillAlert);
    return false;
  }
  // Without a current weave there is no cloth to fill with.
  if (fill_with_setting == kFillSourceWeave && !current_weave()) {
    tbx_beep(1);
    return false;
  }
  set_cursor_by_id(kBusyCursor, 0);
  // From the region's search on: a region found from pixels that never arrived is as wrong as
  // a fill whose rows went nowhere.
  const TileLossWatch watch(c);
  const int16_t dh = offset_h(target), dv = offset_v(target);
  const ShortRect canvas_bounds{0, 0, c->height, c->width};
  const ShortRect whole = moved(canvas_bounds, static_cast<int16_t>(-dh), static_cast<int16_t>(-dv));
  const int16_t ph = static_cast<int16_t>(h + dh), pv = static_cast<int16_t>(v + dv);
  auto in_target = [dh, dv](const ShortRect& r) { return moved(r, static_cast<int16_t>(-dh), static_cast<int16_t>(-dv)); };
  const bool clone = fill_with_setting == kFillSourceClone;
  const bool gradient = fill_with_setting == kFillSourceGradient;
  const bool weave = fill_with_setting == kFillSourceWeave;
  const FillSourceRow source = gradient ? fill_source_row(kFillWithGradient, target)
                               : weave  ? fill_source_row(kFillWithWeave, target)
                               : clone  ? clone_fill_source_row(target, true)
                                        : FillSourceRow(colour_source);
  const FillSourceRow region_source = gradient || weave ? source
                                      : clone           ? clone_fill_source_row(target, false)
                                                        : FillSourceRow(colour_source);
  // A gradient runs over the area the kernel fills: measured from its corners, from the
  // selected pixels or from the marked region. A weave starts at the area's corner; when its
  // drawdown cannot be had the kernel is not run, so nothing changes.
  bool weave_ready = true;
  auto gradient_over = [gradient, weave, &s, &weave_ready](void (*measure)()) {
    if (weave) weave_ready = weave_fill_begin(s.fill_bounds);
    if (!weave_ready) return false;
    if (!gradient) return true;
    centre_fill_on_area();
    measure();
    return true;
  };
  auto by_selection = [] { measure_gradient_extent_in_selection(); };
  bool filled = true;
  const BucketSettings& settings = bucket_settings();
  switch (o.fill_kind) {
    case kFillWholePicture:
      s.fill_bounds = whole;
      filled = gradient_over(setup_gradient_geometry) && fill_rect(s.fill_bounds, source, 1.0, kPaintBucketUndo);
      break;
    case kFillSelection:
    case kFillChannelSelection: {
      const SelectionFillChoice choice = choose_selection_fill(c, ph, pv, from_tool);
      const bool channel = o.fill_kind == kFillChannelSelection;
      // A mask channel is filled only where the selection is: a click outside it fills nothing.
      if (!choice.fill || (channel && choice.invert && from_tool)) {
        tbx_beep(1);
        break;
      }
      s.fill_bounds = in_target(choice.area);
      // Over the selection's bounds the gradient spans the selected pixels; over the whole
      // picture (the rest of the selection filled) it spans the picture.
      if (!gradient_over(choice.mask_area ? +by_selection : setup_gradient_geometry)) {
        filled = false;
        break;
      }
      filled = channel ? fill_channel(s.fill_bounds, source, 1.0, kPaintBucketUndo, true)
                       : fill_rect_masked(s.fill_bounds, source, choice.invert, 1.0, kPaintBucketUndo);
      break;
    }
    case kFillColourRegion:
    case kFillMaskRegion: {
      const bool colour = o.fill_kind == kFillColourRegion;
      const bool graded = s.tolerance || s.feather || settings.antialias;
      s.FillTestKind = !colour ? kFillTestMaskThreshold : graded ? kFillTestTolerance : kFillTestExact;
      if (!alloc_fill_bitmap()) {
        set_cursor_by_id(kRestoreCursor, 0);
        error_alert(kOutOfMemoryAlert);
        return false;
      }
      if (colour)
        seed_fill_by_color(h, v);
      else
        span_fill(h, v);
      if (!gradient_over(measure_gradient_extent_in_seed_mask))
        filled = false;
      else if (s.channel_target)
        filled = fill_region(region_source);
      else if (!colour)
        filled = fill_region_scaled_by_mask(region_source);
      else if (settings.antialias || s.feather)
        filled = fill_region_feathered(region_source, settings.antialias != 0);
      else
        filled = fill_region(region_source);
      relabel_filled_annotations(c, target);
      free_fill_bitmap();
      break;
    }
    case kFillRectangleSelection: {
      if (!c->has_sel_rect) {
        s.fill_bounds = whole;
        filled = gradient_over(setup_gradient_geometry) && fill_rect(s.fill_bounds, source, 1.0, kPaintBucketUndo);
        break;
      }
      const ShortRect sel = c->selection_state.marquee;
      const ShortRect inner = in_target(sel);
      if (point_in(sel, ph, pv)) {
        s.fill_bounds = inner;
        filled = gradient_over(setup_gradient_geometry) && fill_rect(s.fill_bounds, source, 1.0, kPaintBucketUndo);
      } else {
        s.fill_bounds = whole;
        filled = gradient_over(setup_gradient_geometry) && fill_outside_rect(inner, source);
      }
      break;
    }
    case kFillChannelRectangle: {
      const ShortRect sel = c->selection_state.marquee;
      if (!c->has_sel_rect || !point_in(sel, ph, pv)) break;
      s.fill_bounds = in_target(sel);
      filled = gradient_over(setup_gradient_geometry) &&
               fill_channel(s.fill_bounds, source, 1.0, kPaintBucketUndo, false);
      break;
    }
    default:
      break;
  }
  s.channel_target = false;
  s.channel_entry = nullptr;
  if (weave) weave_fill_end();
  const bool lost = watch.take_back_if_lost();
  if (lost) {
    // The layer is as it was, and no undo step stands for the fill.
  } else if (!filled) {
    // Whatever undo step the kernel began is closed and taken back: a fill that did not happen
    // leaves nothing to undo and no open step for the next command to add to.
    watch.take_back();
    if (!user_abort_requested) error_alert(kOutOfMemoryAlert);
  } else {
    end_undo_checkpoint();
    update_canvas_area(c, moved(s.fill_bounds, dh, dv));
    set_document_changed(c->document_changed, true);
    if (!target->is_canvas && !layer_preserve_transparency)
      if (auto* l = dynamic_cast<layer*>(target)) update_layer_bounds(l, false);
    update_menu_state();
  }
  set_cursor_by_id(kRestoreCursor, 0);
  // The region stopped where the segment stack ran out of memory: say the fill is incomplete.
  if (s.out_of_memory) tbx_beep(1);
  return filled && !lost;
}

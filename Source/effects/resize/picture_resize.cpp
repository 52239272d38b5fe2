#include "effects/resize/picture_resize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_state.h"
#include "direzazida.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_commit.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pictures.h"
#include "effects/annotations/annotations.h"
#include "effects/liquid_ink_layer.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "effects/mosaic/mosaic_model.h"
#include "effects/tile_outlines/tile_outline.h"
#include "paint/digital_wet_paint.h"
#include "effects/resample_database_rows.h"
#include "effects/resample_rows.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "scripts/session_script.h"
#include "document/tree/MosaicTile.h"
#include "document/tree/shape.h"
#include "document/undo/undo_shapes.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_geometry.h"
#include "selection/masks/mask_transforms.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "text/text_palette.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "selection/selection_mask.h"
#include "tbx_rect.h"
#include "tbx_fixed.h"
#include "app/text/string_lists.h"

namespace {

constexpr int16_t kBusyCursorId = 4;
constexpr int16_t kArrowCursorId = -1;
constexpr int16_t kProgressTitle = 156;

// Whether a failure inside the resize has already told the user why (the memory it lacked, a
// layer left with no pixel), so that the command, which then takes the resize back, tells it
// once and tells the right thing.
bool failure_alert_shown = false;

void alert_failure(int16_t message) {
  error_alert(message);
  failure_alert_shown = true;
}

void alert_no_memory() { alert_failure(kOutOfMemoryAlert); }

// A layer or a mask that the factor would leave with no pixel on a side, or with a side past
// the largest (a layer can reach beyond the canvas), stops the resize.
bool size_fits(int16_t height, int16_t width, double scale) {
  const int16_t refusal = resize_refusal(width, height, scale);
  if (refusal == 0) return true;
  alert_failure(refusal == kResizeTooSmallMessage ? kResizeLayerTooSmallMessage : refusal);
  return false;
}

int16_t scaled_length(int16_t length, double scale) {
  return static_cast<int16_t>(std::trunc(scale * length + 0.5));
}

// A position rounded to the nearest pixel on either side of the canvas origin: rounded toward
// zero instead, a layer reaching past the left or top edge would land up to a pixel off the
// canvas pixels it lay on, and off its own mask.
int16_t scaled_position(int16_t position, double scale) {
  return static_cast<int16_t>(std::floor(scale * position + 0.5));
}

// A layer can lie far off the canvas, and a layer mask reach past its layer: the place and far
// edges, scaled, must still be held in sixteen bits, or the resize would move it somewhere else
// entirely. Refused as a side past the largest is.
bool place_fits(int16_t origin_h, int16_t origin_v, const ShortRect& b, int32_t height, int32_t width,
                double scale) {
  const auto fits = [scale](int32_t position) {
    const double scaled = std::floor(scale * position + 0.5);
    return scaled >= INT16_MIN && scaled <= INT16_MAX;
  };
  const bool placed = fits(origin_h) && fits(origin_v) && fits(b.top) && fits(b.left);
  // The far edges are the scaled near ones with the scaled sides.
  const double bottom = std::floor(scale * b.top + 0.5) + std::trunc(scale * height + 0.5),
               right = std::floor(scale * b.left + 0.5) + std::trunc(scale * width + 0.5);
  if (placed && bottom <= INT16_MAX && right <= INT16_MAX) return true;
  alert_failure(kResizeTooLargeMessage);
  return false;
}

bool place_fits(const picture& p, double scale) {
  return place_fits(p.origin_h, p.origin_v, p.bounds, p.height, p.width, scale);
}

Fixed fixed_scale(double scale) { return static_cast<Fixed>(std::trunc(scale * 65536 + 0.5)); }

bool valid(const picture_database& m) { return m.database() && m.database()->IsValid(); }

void begin_resize_progress() {
  unsigned char title[256];
  get_indexed_pstring(title, 1, kProgressTitle);
  begin_progress(title);
}

// One plane resampled from old (the old size) into a new plane of the new size made like it;
// the live member takes the new plane (the undo node keeps sharing the old one).
int16_t resample_plane(picture_database& live, const picture_database& old, picture* owner, int16_t old_height,
                       int16_t old_width, int16_t height, int16_t width, bool use_cubic, float base, float step) {
  IPictureDatabase* from = old.database();
  picture_database fresh;
  if (!fresh.create_like(owner, width, height, old)) return kResampleNoMemory;
  ResampleRowCursor in{old, 0, old_height, old_width};
  ResampleRowCursor out{fresh, 0, height, width, 0, 0, base, step};
  const int16_t result =
      resample_image_rows(use_cubic, old_height, old_width, height, width, get_database_row, &in, put_database_row,
                          &out, false, static_cast<int32_t>(from->GetType()), from->GetMinVal(), from->GetMaxVal());
  if (result == kResampleDone)
    live = fresh;
  else
    fresh.dispose_contents();
  return result;
}

// One mask of the item resampled to the new size through its own undo node.
bool resize_mask(UndoRecord* r, cruiser* owner, MaskChannel* m, double scale) {
  if (!m || !m->mask_plane.database()) return true;
  const ShortRect bounds = mask_bounds_in_canvas(*m);
  const auto height = static_cast<int16_t>(bounds.bottom - bounds.top),
             width = static_cast<int16_t>(bounds.right - bounds.left);
  if (!size_fits(height, width, scale) || !place_fits(m->origin_h, m->origin_v, bounds, height, width, scale))
    return false;
  if (!snapshot_resized_channel(r, owner, m)) {
    alert_no_memory();
    return false;
  }
  set_cursor_by_id(kBusyCursorId, 0);
  begin_resize_progress();
  const bool done = scale_layer_mask(m, static_cast<float>(scale), static_cast<float>(scale));
  end_progress();
  return done;
}

// Every mask channel and the layer mask follow the item, each through its own undo node.
bool resize_masks(UndoRecord* r, picture* p, double scale) {
  for (ListNode* n = p->mask_channels.next; n && n != &p->mask_channels; n = n->next)
    if (!resize_mask(r, p, reinterpret_cast<MaskChannel*>(n), scale)) return false;
  return resize_mask(r, p, p->layer_mask, scale);
}

// A shape's or a text layer's layer mask; its rendering is made again at the new size. False when
// the mask could not follow.
bool resize_vector_layer_mask(cruiser* item, double scale) {
  if (!item->layer_mask) return true;
  UndoRecord* r = current_canvas ? newest_undo_record(current_canvas) : nullptr;
  if (!resize_mask(r, item, item->layer_mask, scale)) return false;
  item->drop_linked_item();
  return true;
}

bool resize_children(ListHead& children, double scale) {
  for (ListNode* n = children.next; n && n != &children; n = n->next) {
    cruiser* child = cruiser::from_link(n);
    if (child->kind == kind_dynamic_layer) {
      auto* plugin = dynamic_cast<cruiser_plugin*>(child);
      if (plugin && plugin->source_layer && !resize_picture(plugin->source_layer, scale)) return false;
      child->kind = kind_image_layer;
      const bool done = resize_picture(child, scale);
      child->kind = kind_dynamic_layer;
      if (!done) return false;
      notify_plugin_layer_resize(child);
      continue;
    }
    if (!resize_picture(child, scale)) return false;
  }
  return true;
}

// Copies of the tiles with their outlines and of the styles, appended in order; a pool that runs
// dry ends the copying, and what was copied stays.
void copy_mosaic(const ListHead& tiles, const ListHead& styles, canvas* c) {
  if (tiles.next)
    for (ListNode* n = tiles.next; n != &tiles; n = n->next) {
      const MosaicTile* from = mosaic_tile_from_link(n);
      MosaicTile* t = new_mosaic_tile();
      if (!t) return;
      t->colour = from->colour;
      t->style_id = from->style_id;
      t->flags = from->flags;
      t->outline = from->outline ? copy_outline(from->outline) : nullptr;
      t->grout_outline = from->grout_outline ? copy_outline(from->grout_outline) : nullptr;
      if ((from->outline && !t->outline) || (from->grout_outline && !t->grout_outline)) {
        free_mosaic_tile(t);
        return;
      }
      list_append(c->mosaic_tiles, t->link);
    }
  if (styles.next)
    for (ListNode* n = styles.next; n != &styles; n = n->next) {
      const TileStyle* from = tile_style_from_link(n);
      TileStyle* s = new_tile_style();
      if (!s) return;
      const ListNode link = s->link;
      *s = *from;
      s->link = link;
      list_append(c->mosaic_grout, s->link);
    }
}

bool resize_pixels(picture* p, double scale) {
  canvas* c = current_canvas;
  UndoRecord* r = c ? newest_undo_record(c) : nullptr;
  UndoPictureNode* node = snapshot_resized_picture(r, p);
  if (!node) {
    alert_no_memory();
    return false;
  }
  const int16_t old_height = p->height, old_width = p->width;
  if (!size_fits(old_height, old_width, scale)) return false;
  if (!p->is_canvas && !place_fits(*p, scale)) return false;
  const int16_t height = scaled_length(old_height, scale), width = scaled_length(old_width, scale);
  // The planes that take part, in the order they are resampled: colour, depth, extra, the two
  // wet-paint planes.
  struct Slot {
    int16_t plane;
    const picture_database* old;
  };
  const Slot slots[] = {{plane_colour, &node->colour},
                        {plane_depth, &node->depth},
                        {plane_extra, &node->extra},
                        {plane_wet_1, &node->wet},
                        {plane_wet_2, &node->wet_2}};
  int n = 0;
  for (const Slot& s : slots)
    if (s.plane == plane_colour || valid(*s.old)) ++n;
  // Watercolour planes hold pigment amounts that a cubic overshoot would push past their range.
  const bool cubic_extras = p->kind != kind_watercolour_layer;
  set_cursor_by_id(kBusyCursorId, 0);
  begin_resize_progress();
  int k = 0;
  int16_t result = kResampleDone;
  if (r) r->building = 1;
  for (const Slot& s : slots) {
    if (s.plane != plane_colour && !valid(*s.old)) continue;
    result = resample_plane(p->planes[s.plane], *s.old, p, old_height, old_width, height, width,
                            s.plane == plane_colour || cubic_extras, static_cast<float>(k) / n,
                            1.0f / (static_cast<float>(height) * n));
    ++k;
    if (result != kResampleDone) break;
  }
  if (r) r->building = 0;
  end_progress();
  if (result != kResampleDone) {
    // The old planes come back from the node, which then holds nothing of its own.
    for (const Slot& s : slots) p->planes[s.plane] = *s.old;
    set_cursor_by_id(kArrowCursorId, 0);
    return false;
  }
  p->height = height;
  p->width = width;
  // The wet paint was resampled to its new places.
  find_wet_area_again(p);
  if (!p->annotations.empty()) scale_annotations(p, old_height, old_width, height, width);
  if (p->is_canvas) {
    auto* doc = static_cast<canvas*>(p);
    if (doc->get_doc_window()) {
      doc->view.docCentre.x = tbx_fixed_mul(doc->view.docCentre.x, fixed_scale(scale));
      doc->view.docCentre.y = tbx_fixed_mul(doc->view.docCentre.y, fixed_scale(scale));
    }
    // The undo node took the mosaic; the canvas goes on with scaled copies of it.
    copy_mosaic(node->mosaic_tiles, node->mosaic_grout, doc);
    scale_mosaic(doc, old_height, old_width, height, width);
    doc->bounds = ShortRect{0, 0, height, width};
  } else {
    p->origin_h = scaled_position(p->origin_h, scale);
    p->origin_v = scaled_position(p->origin_v, scale);
    p->bounds = ShortRect{scaled_position(p->bounds.top, scale), scaled_position(p->bounds.left, scale), 0, 0};
    p->bounds.bottom = static_cast<int16_t>(p->bounds.top + height);
    p->bounds.right = static_cast<int16_t>(p->bounds.left + width);
  }
  // The undo node holds a copy of the friskets as they were.
  if (p->frisket_list.next && !list_head_empty(p->frisket_list))
    scale_friskets(p->frisket_list, FixedPoint{0, 0}, fixed_scale(scale), fixed_scale(scale));
  if (!resize_masks(r, p, scale)) return false;
  // A layer left at its old size among resized ones would be a resize half done.
  if (auto* group = dynamic_cast<cruiser_group*>(p); group && !resize_children(group->children, scale)) return false;
  // The tiles' margins beyond the new edges still hold what was resampled into them.
  if (p->is_canvas) fill_canvas_extra_data(p);
  if (auto* image = dynamic_cast<layer*>(p)) update_layer_bounds(image, false);
  // Liquid ink is drawn from its ink data, which was resampled with the other planes.
  if (auto* ink = dynamic_cast<liquid_ink_layer*>(p)) render_liquid_ink_layer(ink, nullptr);
  return true;
}

}  // namespace

bool resize_picture(cruiser* item, double scale) {
  if (!item || !(scale > 0.0)) return false;
  switch (item->kind) {
    case kind_group: {
      auto* group = dynamic_cast<cruiser_group*>(item);
      const bool whole = !group || resize_children(group->children, scale);
      recompute_group_bounds(item);
      return whole;
    }
    case kind_shape: {
      auto* s = dynamic_cast<shape*>(item);
      if (!s) return true;
      snapshot_shape_points(s);
      scale_shape_points(s, fixed_scale(scale));
      for (ListNode* n = s->members.next; n && n != &s->members; n = n->next)
        if (!resize_picture(cruiser::from_link(n), scale)) return false;
      return resize_vector_layer_mask(item, scale);
    }
    case kind_text:
      scale_text_layer(item, static_cast<float>(scale));
      return resize_vector_layer_mask(item, scale);
    default: {
      auto* p = dynamic_cast<picture*>(item);
      return p && resize_pixels(p, scale);
    }
  }
}

void scale_shape_points(shape* s, Fixed factor) {
  for_each_shape_in_object(s, [factor](int32_t* point) {
    point[0] = tbx_fixed_mul(point[0], factor);
    point[1] = tbx_fixed_mul(point[1], factor);
  });
}

int16_t resize_refusal(int16_t width, int16_t height, double scale) {
  // Computed before the sides are stored, so that a side past the largest is not taken for
  // what is left of it in sixteen bits.
  const double w = std::trunc(scale * width + 0.5), h = std::trunc(scale * height + 0.5);
  if (w > kResizeLargestSide || h > kResizeLargestSide) return kResizeTooLargeMessage;
  if (w < 1 || h < 1) return kResizeTooSmallMessage;
  return 0;
}

bool resize_current_canvas(double scale) {
  canvas* c = current_canvas;
  if (!c || !(scale > 0.0)) return false;
  if (const int16_t refusal = resize_refusal(c->width, c->height, scale)) {
    error_alert(refusal);
    return false;
  }
  for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) {
    cruiser* layer_item = cruiser::from_link(n);
    if (layer_item->kind == kind_dynamic_layer && !confirm_commit_layer(layer_item)) return false;
    // A layer that still shows a placed image becomes plain pixels first, as a dynamic one does.
    const auto* image = layer_item->kind == kind_image_layer ? dynamic_cast<const layer*>(layer_item) : nullptr;
    if (image && image->framed && image->transform_state > 0 && !confirm_commit_layer(layer_item)) return false;
  }
  const float resolution = c->resolution;
  const bool changed = c->document_changed.changed != 0;
  // Rows the tile engine could not serve would be resampled from whatever the row buffers held:
  // the resize, with the selection it dropped, is then taken back whole.
  const TileLossWatch watch(c);
  const uint8_t recording = suspend_recording();
  deselect_layers(c, false);
  if (c->channels.next && !list_head_empty(c->channels))
    select_channel(c, reinterpret_cast<ChannelEntry*>(c->channels.next));
  select_none(c);
  if (!begin_undo_record(c, undo_resize, kResizeImageOpcode, false)) {
    error_alert(kOutOfMemoryAlert);
    set_recording_suspended(recording);
    return false;
  }
  newest_undo_record(c)->double_value = resolution;
  // The view is built again for the size the canvas ends with, the new one or, taken back, the old.
  const auto finish = [&](bool done) {
    if (c->get_doc_window()) {
      c->build_view();
      c->invalidate_window();
    }
    set_recording_suspended(recording);
    update_menu_state();
    return done;
  };
  failure_alert_shown = false;
  if (!resize_picture(c, scale)) {
    // A resize that failed part way has resized some items and not others: what it did is taken
    // back with its step, so that the picture stays as it was and no step of it is left to undo.
    watch.take_back();
    c->resolution = resolution;
    set_document_changed(c->document_changed, changed);
    if (!failure_alert_shown) error_alert(kOutOfMemoryAlert);
    return finish(false);
  }
  if (watch.take_back_if_lost()) {
    c->resolution = resolution;
    return finish(false);
  }
  set_document_changed(c->document_changed, true);
  if (c->selection_state.mask_selection) {
    ShortRect& m = c->mask_bounds;
    m = ShortRect{static_cast<int16_t>(std::trunc(scale * m.top)), static_cast<int16_t>(std::trunc(scale * m.left)),
                  static_cast<int16_t>(std::trunc(scale * m.bottom + 0.5)),
                  static_cast<int16_t>(std::trunc(scale * m.right + 0.5))};
    tbx_inset_rect(&m, -2, -2);
    m.top = std::max<int16_t>(m.top, 0);
    m.left = std::max<int16_t>(m.left, 0);
    m.bottom = std::min(m.bottom, c->height);
    m.right = std::min(m.right, c->width);
  }
  return finish(true);
}

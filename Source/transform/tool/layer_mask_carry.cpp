#include "transform/tool/layer_mask_carry.h"

#include <new>
#include <utility>
#include <vector>

#include "document/compositing/mask_display.h"
#include "document/tree/canvas.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "document/undo/undo_checkpoint.h"
#include "PicDB/picture_database.h"
#include "selection/layer_masks.h"
#include "selection/mask_channels.h"
#include "selection/masks/mask_rows.h"
#include "tbx_rect.h"
#include "transform/tool/distort_preview.h"

namespace {

bool allocate_block(const ShortRect& rect, PixelBlock& out) {
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  out = PixelBlock{};
  if (w <= 0 || h <= 0) return false;
  try {
    out.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0u);
  } catch (const std::bad_alloc&) {
    return false;
  }
  out.rect = rect;
  return true;
}

// The stored values over area, which the block holds.
bool read_mask_values(const LayerMask* m, const ShortRect& area, PixelBlock& block) {
  const int32_t w = area.right - area.left;
  if (w <= 0 || area.bottom <= area.top) return true;
  std::vector<uint8_t> row;
  try {
    row.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t y = area.top; y < area.bottom; ++y) {
    layer_mask_get_row(m, y, area.left, w, row.data());
    for (int32_t x = area.left; x < area.right; ++x) block.at(x, y) = row[static_cast<size_t>(x - area.left)];
  }
  return true;
}

// The mask as lifting the pixels leaves it over area: where a pixel went whole its place is
// clear, and its mask value went with it, so the place takes the fill; a pixel the selection
// takes in part stays in part, under its own mask, and a kept source keeps every value.
bool read_lifted_mask(const CPreview& preview, const LayerMask* m, const ShortRect& area, PixelBlock& block) {
  if (!read_mask_values(m, area, block)) return false;
  if (preview.keep_source) return true;
  const ShortRect s = tbx_sect_rect(preview.source_rect, area);
  for (int32_t y = s.top; y < s.bottom; ++y)
    for (int32_t x = s.left; x < s.right; ++x)
      if ((preview.mask_copy.at(x, y) >> 24) == 0) block.at(x, y) = m->fill;
  return true;
}

bool carries(const layer* l) { return l && l->layer_mask && l->layer_mask->mask_plane.in_use(); }

// The values under the source rectangle, and the lifted mask over the mask's own rectangle
// joined with reach, into result.
bool lift_into(CPreview& preview, const LayerMask* m, const ShortRect& reach, PixelBlock& result) {
  const ShortRect own = mask_bounds_in_canvas(*m);
  ShortRect to{};
  tbx_union_rect(&own, &reach, &to);
  if (allocate_block(preview.source_rect, preview.layer_mask_copy) &&
      read_mask_values(m, preview.source_rect, preview.layer_mask_copy) && allocate_block(to, result) &&
      read_lifted_mask(preview, m, to, result))
    return true;
  preview.layer_mask_copy = PixelBlock{};
  result = PixelBlock{};
  return false;
}

layer* previewed_layer(const CPreview& preview) {
  auto* l = dynamic_cast<layer*>(preview.source);
  return carries(l) ? l : nullptr;
}

}  // namespace

bool lift_layer_mask(CPreview& preview, layer* l) {
  preview.layer_mask_copy = PixelBlock{};
  preview.layer_mask_result = PixelBlock{};
  if (!carries(l)) return true;
  return lift_into(preview, l->layer_mask, l->bounds, preview.layer_mask_result);
}

bool begin_layer_mask_preview(CPreview& preview) {
  end_layer_mask_preview(preview);
  preview.layer_mask_copy = PixelBlock{};
  layer* l = previewed_layer(preview);
  if (!l) return true;
  // The rendering can reach anywhere in the layer's data.
  const ShortRect data{l->origin_v, l->origin_h, static_cast<int16_t>(l->origin_v + l->height),
                       static_cast<int16_t>(l->origin_h + l->width)};
  return lift_into(preview, l->layer_mask, data, preview.layer_mask_preview);
}

void show_layer_mask_preview(CPreview& preview) {
  layer* l = previewed_layer(preview);
  const PixelBlock& shown = preview.layer_mask_preview;
  if (!l || shown.empty()) return;
  show_layer_mask_values(l->layer_mask, shown.rect, shown.pixels.data());
}

void clear_layer_mask_preview(CPreview& preview, const ShortRect& area) {
  PixelBlock& shown = preview.layer_mask_preview;
  layer* l = previewed_layer(preview);
  if (!l || shown.empty()) return;
  stop_showing_layer_mask_values(l->layer_mask);
  if (!read_lifted_mask(preview, l->layer_mask, tbx_sect_rect(area, shown.rect), shown)) {
    // What the rendering left cannot be taken back: the preview shows the stored mask instead.
    shown = PixelBlock{};
    preview.layer_mask_copy = PixelBlock{};
  }
}

void end_layer_mask_preview(CPreview& preview) {
  if (auto* l = dynamic_cast<layer*>(preview.source); l && l->layer_mask)
    stop_showing_layer_mask_values(l->layer_mask);
  preview.layer_mask_preview = PixelBlock{};
}

bool settle_layer_mask(CPreview& preview, canvas* c, layer* l) {
  // The values are wanted for this commit only.
  const PixelBlock values = std::move(preview.layer_mask_result);
  preview.layer_mask_result = PixelBlock{};
  preview.layer_mask_copy = PixelBlock{};
  if (!carries(l) || values.empty()) return true;
  LayerMask* m = l->layer_mask;
  const ShortRect to = values.rect;
  const int32_t w = values.width(), h = to.bottom - to.top;
  IPictureDatabase* db = new_mask_database(w, h, m->fill);
  if (!db) return false;
  auto* held = new (std::nothrow) LayerMask;
  std::vector<uint8_t> row;
  try {
    row.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    delete held;
    held = nullptr;
  }
  if (!held) {
    db->dispose_database();
    return false;
  }
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t i = 0; i < w; ++i) row[static_cast<size_t>(i)] = static_cast<uint8_t>(values.at(to.left + i, to.top + y));
    db->pb_put_mask_packed(static_cast<int16_t>(y), 0, static_cast<int16_t>(w), row.data());
  }
  // The record keeps the old plane and where it lay; the layer's mask record stays the same one,
  // so the channel lists and an edit of the mask still name it.
  held->mask_plane = m->mask_plane;
  held->bounds = m->bounds;
  held->origin_h = m->origin_h;
  held->origin_v = m->origin_v;
  held->origin = m->origin;
  held->fill = m->fill;
  if (!replace_mask_plane(m, db)) {
    // The new database is disposed of and the member left empty: the old plane goes back.
    m->mask_plane = held->mask_plane;
    delete_layer_mask(held);
    return false;
  }
  // Laid where the values were gathered, on the layer's bounds as they now are, so that fitting
  // the mask to its layer later does not move it again.
  m->bounds = tbx_moved_rect(to, -m->origin_h, -m->origin_v);
  rest_layer_mask_on(m, l->bounds);
  forget_mask_thumbnail(m);
  hold_layer_mask_for_undo(c, l, held);
  return true;
}

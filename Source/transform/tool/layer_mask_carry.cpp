#include "transform/tool/layer_mask_carry.h"

#include <new>
#include <utility>
#include <vector>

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

bool read_mask_block(const LayerMask* m, const ShortRect& rect, PixelBlock& out) {
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w <= 0 || h <= 0) return false;
  std::vector<uint8_t> row;
  try {
    row.resize(static_cast<size_t>(w));
    out.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0u);
  } catch (const std::bad_alloc&) {
    out = PixelBlock{};
    return false;
  }
  out.rect = rect;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    layer_mask_get_row(m, y, rect.left, w, row.data());
    for (int32_t x = rect.left; x < rect.right; ++x) out.at(x, y) = row[static_cast<size_t>(x - rect.left)];
  }
  return true;
}

bool carries(const layer* l) { return l && l->layer_mask && l->layer_mask->mask_plane.in_use(); }

}  // namespace

bool lift_layer_mask(CPreview& preview, layer* l) {
  preview.layer_mask_copy = PixelBlock{};
  preview.layer_mask_result = PixelBlock{};
  if (!carries(l)) return true;
  const LayerMask* m = l->layer_mask;
  const ShortRect own = mask_bounds_in_canvas(*m);
  ShortRect to{};
  tbx_union_rect(&own, &l->bounds, &to);
  if (!read_mask_block(m, preview.source_rect, preview.layer_mask_copy) ||
      !read_mask_block(m, to, preview.layer_mask_result)) {
    preview.layer_mask_copy = PixelBlock{};
    preview.layer_mask_result = PixelBlock{};
    return false;
  }
  if (preview.keep_source) return true;
  // Where the pixel went whole its place is clear, and its mask value went with it; a pixel the
  // selection takes in part stays in part, under its own mask.
  const ShortRect& s = preview.source_rect;
  for (int32_t y = s.top; y < s.bottom; ++y)
    for (int32_t x = s.left; x < s.right; ++x)
      if ((preview.mask_copy.at(x, y) >> 24) == 0 && preview.layer_mask_result.holds(x, y))
        preview.layer_mask_result.at(x, y) = m->fill;
  return true;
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

/*
 * Edits the stored colour values of a rectangle one row at a time, reading, changing and writing
 * back. edit_layer_rect does the clipping and the loop for the two layer edits, which supply only
 * a change for a single value. restrict_rect_to_selection works on a picture it is given and
 * merges in rows from the undo copy, so it must run while that record is still the newest.
 */
#include "selection/pixels/layer_pixel_rects.h"

#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "PicDB/picture_database.h"
#include "tbx_rect.h"

namespace {

// Each value of the current layer's rows inside the rectangle changed in place.
template <typename Change>
void edit_layer_rect(canvas* c, const ShortRect* rect, Change change) {
  auto* l = c ? dynamic_cast<picture*>(c->current_layer) : nullptr;
  IPictureDatabase* db = l ? l->plane_database(plane_colour) : nullptr;
  if (!db) return;
  ShortRect r = rect ? *rect : l->bounds;
  // Document coordinates become the layer's own: with origin_h 100, a left edge of 120 becomes
  // column 20. The intersection below then drops whatever lies off the layer.
  r = ShortRect{static_cast<int16_t>(r.top - l->origin_v), static_cast<int16_t>(r.left - l->origin_h),
                static_cast<int16_t>(r.bottom - l->origin_v), static_cast<int16_t>(r.right - l->origin_h)};
  ShortRect inside{};
  const ShortRect whole{0, 0, l->height, l->width};
  if (!tbx_intersect_rect(&r, &whole, &inside)) return;
  const auto w = static_cast<int16_t>(inside.right - inside.left);
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  for (int16_t y = inside.top; y < inside.bottom; ++y) {
    db->pb_get(y, inside.left, w, row.data());
    for (uint32_t& v : row) v = change(v);
    db->pb_put(y, inside.left, w, row.data());
  }
}

}  // namespace

// The rectangle is used as given, without clipping, so the caller must pass one that lies inside
// the picture.
void restrict_rect_to_selection(picture* p, const ShortRect& r) {
  IPictureDatabase* db = p ? p->plane_database(plane_colour) : nullptr;
  if (!db || !current_canvas || r.right <= r.left) return;
  const auto w = static_cast<int16_t>(r.right - r.left);
  std::vector<uint32_t> processed, saved;
  try {
    processed.resize(static_cast<size_t>(w));
    saved.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    return;
  }
  for (int16_t y = r.top; y < r.bottom; ++y) {
    db->pb_get(y, r.left, w, processed.data());
    // A row that cannot be read from the undo copy ends the work; the rows above it are already
    // restored.
    if (!read_pre_operation_row(current_canvas, y, r.left, w, saved.data())) return;
    merge_row_by_mask(p, y, r.left, w, processed.data(), saved.data(), true);
    db->pb_put(y, r.left, w, processed.data());
  }
}

void make_layer_rect_opaque(canvas* c, const ShortRect* rect) {
  edit_layer_rect(c, rect, [](uint32_t v) { return v & 0x00FFFFFFu; });
}

void fill_layer_rect_colour(canvas* c, const ShortRect* rect, uint32_t colour) {
  const uint32_t rgb = colour & 0x00FFFFFFu;
  // The top byte of the colour argument is ignored: 0x80123456 filled with 0x00FF0000 becomes
  // 0x80FF0000.
  edit_layer_rect(c, rect, [rgb](uint32_t v) { return (v & 0xFF000000u) | rgb; });
}

#include "document/compositing/layer_composite.h"

#include <algorithm>
#include <vector>

#include "document/compositing/compositor.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "PicDB/picture_database.h"
#include "rip.h"

DepthRowCache depth_row_cache;

void reset_layer_pick_cache() { depth_row_cache = DepthRowCache{}; }

namespace {

// As the window's compositor chooses it: the layer commands' set-up when they are present, else
// the layer's method at full opacity masked by its own transparency byte.
// One row of the composite into out (count pixels from canvas column x0).
void composite_row(canvas* c, int16_t y, int16_t x0, int16_t count, uint32_t* out) {
  std::fill(out, out + count, kOutsideCanvasFill);
  if (!c || y < 0 || y >= c->height) return;
  const int16_t left = std::max<int16_t>(x0, 0);
  const int16_t right = static_cast<int16_t>(std::min<int32_t>(x0 + count, c->width));
  if (right <= left) return;
  if (IPictureDatabase* db = c->plane_database(plane_colour))
    db->pb_get(y, left, static_cast<int16_t>(right - left), out + (left - x0));
  std::vector<uint32_t> source(static_cast<size_t>(count));
  LayerWalker walker;
  walker.Init(&c->children, true, true);
  for (cruiser* item = walker.Next(); item; item = walker.Next()) {
    if (item->flags & kItemHidden) continue;
    auto* e = dynamic_cast<picture*>(item);
    if (!e || item->kind == kind_group) continue;
    const int32_t local_y = y - item->origin_v;
    if (local_y < 0 || local_y >= e->height) continue;
    const int16_t from = static_cast<int16_t>(std::max<int32_t>(left, item->origin_h));
    const int16_t to = static_cast<int16_t>(std::min<int32_t>(right, item->origin_h + e->width));
    if (to <= from) continue;
    const int16_t n = static_cast<int16_t>(to - from);
    IPictureDatabase* db = e->plane_database(plane_colour);
    if (!db) continue;
    db->pb_get(static_cast<int16_t>(local_y), static_cast<int16_t>(from - item->origin_h), n, source.data());
    setup_picture_combine(e, false);
    IRIP::SetCombineCoordinates(from, y);
    if (auto combine = IRIP::GetFloatCombineProc()) combine(out + (from - x0), source.data(), n);
  }
}

}  // namespace

void read_composite_row(canvas* c, int16_t row, int16_t first_column, int16_t count, uint32_t* out) {
  if (!out || count <= 0) return;
  composite_row(c, row, first_column, count, out);
}

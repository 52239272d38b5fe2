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

int16_t layer_pick_cache[3] = {-1, -1, -1};

void reset_layer_pick_cache() { std::fill(std::begin(layer_pick_cache), std::end(layer_pick_cache), -1); }

namespace {

// As the window's compositor chooses it: the layer commands' set-up when they are present, else
// the layer's method at full opacity masked by its own transparency byte.
// One row of the composite into out (count pixels from canvas column x0); substitute, when
// set, gives the pixels that stand for previewed in this row (indexed from x0).
void composite_row(canvas* c, int16_t y, int16_t x0, int16_t count, uint32_t* out, picture* previewed,
                   const uint32_t* substitute) {
  std::fill(out, out + count, kOutsideCanvasFill);
  if (!c || y < 0 || y >= c->height) return;
  const int16_t left = std::max<int16_t>(x0, 0);
  const int16_t right = static_cast<int16_t>(std::min<int32_t>(x0 + count, c->width));
  if (right <= left) return;
  if (previewed == c && substitute) {
    std::copy(substitute + (left - x0), substitute + (right - x0), out + (left - x0));
  } else if (IPictureDatabase* db = c->plane_database(plane_colour)) {
    db->pb_get(y, left, static_cast<int16_t>(right - left), out + (left - x0));
  }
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
    if (e == previewed && substitute) {
      std::copy(substitute + (from - x0), substitute + (to - x0), source.begin());
    } else {
      IPictureDatabase* db = e->plane_database(plane_colour);
      if (!db) continue;
      db->pb_get(static_cast<int16_t>(local_y), static_cast<int16_t>(from - item->origin_h), n, source.data());
    }
    setup_picture_combine(e, false);
    IRIP::SetCombineCoordinates(from, y);
    if (auto combine = IRIP::GetFloatCombineProc()) combine(out + (from - x0), source.data(), n);
  }
}

}  // namespace

void read_composite_row(canvas* c, int16_t row, int16_t first_column, int16_t count, uint32_t* out) {
  if (!out || count <= 0) return;
  composite_row(c, row, first_column, count, out, nullptr, nullptr);
}

void composite_preview_area(canvas* c, uint32_t* display, int16_t rows, int16_t columns, const ShortRect& area,
                            const uint32_t* result, bool composite_source, picture* previewed) {
  if (!display || rows <= 0 || columns <= 0) return;
  const size_t total = static_cast<size_t>(rows) * columns;
  if (composite_source && result) {
    std::copy(result, result + total, display);
    return;
  }
  const int16_t width = static_cast<int16_t>(std::min<int32_t>(columns, area.right - area.left));
  for (int16_t r = 0; r < rows; ++r) {
    uint32_t* out = display + static_cast<size_t>(r) * columns;
    std::fill(out, out + columns, kOutsideCanvasFill);
    if (r >= area.bottom - area.top || width <= 0) continue;
    composite_row(c, static_cast<int16_t>(area.top + r), area.left, width, out, previewed,
                  result ? result + static_cast<size_t>(r) * columns : nullptr);
  }
}

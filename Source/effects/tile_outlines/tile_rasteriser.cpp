/*
 * Sweeps an outline in quarter-pixel rows and multiplies the uncovered part of each pixel into the
 * top byte of the mask. build_edge_table files the edges under their first row, and
 * render_tile_outline moves them to an active list, pairs their crossings into spans and counts
 * the covered samples per pixel. After every fourth row flush_coverage_row turns the counts into
 * mask values and clears them. All steps share one static record, so alloc_tile_render_buffers
 * must have succeeded before a render, and renders cannot be nested.
 */
#include "effects/tile_outlines/tile_rasteriser.h"

#include <algorithm>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "document/tree/picture.h"
#include "document/tree/picture_database.h"
#include "effects/tile_outlines/tile_outline.h"
#include "PicDB/picture_database.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"

namespace {

constexpr int16_t kCoverPlane = 4;  // the fifth member: the mosaic's coverage mask
constexpr int32_t kEdgePoolSize = 100;
constexpr int32_t kMostCrossings = 50;
constexpr int16_t kFullCover = 16;

struct TileEdge {
  // Links the edge first into its bucket and later into the active list; an edge is in one of them
  // at a time.
  TileEdge* next = nullptr;
  int16_t start_row = 0;  // quarter rows: the bucket
  int32_t x = 0;          // 16.16 quarter columns at the current quarter row
  int32_t start_x = 0;
  int32_t dx = 0;      // per quarter row
  int32_t end_y = 0;   // 16.16 quarter rows
  uint8_t up = 0;      // runs toward smaller y
};

struct Crossing {
  int16_t column = 0;
  uint8_t up = 0;
};

struct Rasteriser {
  TileEdge** buckets = nullptr;
  TileEdge* pool = nullptr;
  uint16_t* coverage = nullptr;
  uint32_t* row = nullptr;
  int16_t width = 0, height = 0;
  const picture* made_for = nullptr;
  picture_database target;
  // origin is in quarter columns and a multiple of 4, pixel_origin is the same place in pixels,
  // and span is the number of pixels in use. coverage[0] belongs to pixel_origin, not to column 0.
  int16_t origin = 0, pixel_origin = 0, span = 0;
  ShortRect written{};
  bool first_write = true;
  ShortRect clip{};
  int32_t edges_used = 0;
};

Rasteriser& state() {
  static Rasteriser r;
  return r;
}

int16_t quarter(int32_t v) { return static_cast<int16_t>((v + 0x2000) >> 14); }

void note_written(int16_t y, int16_t left, int16_t right) {
  Rasteriser& r = state();
  // The first row replaces the empty rectangle; a union with it would stretch the result to the
  // picture's corner.
  if (r.first_write) {
    r.written = ShortRect{y, left, static_cast<int16_t>(y + 1), right};
    r.first_write = false;
    return;
  }
  r.written.top = std::min(r.written.top, y);
  r.written.bottom = std::max<int16_t>(r.written.bottom, static_cast<int16_t>(y + 1));
  r.written.left = std::min(r.written.left, left);
  r.written.right = std::max(r.written.right, right);
}

void build_edge_table(const TileOutline& o) {
  Rasteriser& r = state();
  r.edges_used = 0;
  for (int16_t k = 0; k < o.count; ++k) {
    // Quarter units, still 16.16: the product fits 32 bits only for coordinates below 8192 pixels
    // in size.
    LongPoint a{o.points[k].h * 4, o.points[k].v * 4}, b{o.points[k + 1].h * 4, o.points[k + 1].v * 4};
    uint8_t up = 0;
    if (b.v < a.v) {
      std::swap(a, b);
      up = 1;
    }
    auto e = static_cast<int16_t>((a.v + 0xFFFF) >> 16);
    if (e < r.clip.top) {
      if (b.v < 0) continue;
      // An edge that begins above the picture enters at row 0, and the x computed below is already
      // the one for that row.
      e = r.clip.top;
    }
    // Horizontal edges must go before the division by their height; the edges that meet them
    // supply the crossings.
    if (e >= r.clip.bottom || a.v == b.v) continue;
    const int32_t dx = tbx_fixed_div(b.h - a.h, b.v - a.v);
    const int32_t bucket = e - r.clip.top;
    if (bucket < 0 || bucket > 4 * r.made_for->height) {
      alert_message_text("TileRen: Bucket Index Error in Tile Render");
      return;
    }
    // More edges than the pool holds would overrun it: the rest of the outline is left out.
    if (r.edges_used >= kEdgePoolSize) return;
    TileEdge& edge = r.pool[r.edges_used++];
    edge = TileEdge{};
    edge.start_row = e;
    edge.dx = dx;
    // Moves x from the edge's upper end to its first whole row: with a.v = 2.25, e = 3 and dx = 2,
    // x is a.h + 1.5.
    edge.x = a.h + tbx_fixed_mul(dx, e * 65536 - a.v);
    edge.start_x = edge.x;
    edge.end_y = b.v;
    edge.up = up;
    edge.next = r.buckets[bucket];
    r.buckets[bucket] = &edge;
  }
}

void sort_and_pair_crossings(Crossing* c, int32_t n, int16_t* spans, int32_t* span_count) {
  if (n == 2) {
    if (c[1].column < c[0].column) std::swap(c[0], c[1]);
  } else {
    // Insertion sort from the end: everything after i is already in order. Sorted columns 3, 9,
    // 12, 20 then pair into the spans 3 to 9 and 12 to 20.
    for (int32_t i = n - 2; i >= 0; --i) {
      const Crossing moving = c[i];
      int32_t j = i;
      while (j + 1 < n && c[j + 1].column < moving.column) {
        c[j] = c[j + 1];
        ++j;
      }
      c[j] = moving;
    }
  }
  *span_count = 0;
  for (int32_t i = 0; i + 1 < n; i += 2) {
    spans[2 * *span_count] = c[i].column;
    spans[2 * *span_count + 1] = c[i + 1].column;
    ++*span_count;
  }
}

void accumulate_span(int16_t x0, int16_t x1) {
  Rasteriser& r = state();
  if (x1 < r.clip.left || x0 >= r.clip.right) return;
  const int16_t from = std::max(x0, r.clip.left), to = std::min(x1, r.clip.right);
  for (int32_t c = from; c < to; ++c) {
    // x1 is exclusive. With origin 4, the span 5 to 10 adds 3 to coverage[0] for columns 5 to 7
    // and 2 to coverage[1] for columns 8 and 9.
    const int32_t p = (c - r.origin) / 4;
    if (p < 0 || p > r.made_for->width || p >= r.width) {
      alert_message_text("TileRen: Caught a Tile Rendering Error");
      return;
    }
    ++r.coverage[p];
  }
}

void flush_coverage_row(int32_t quarter_row) {
  Rasteriser& r = state();
  if ((quarter_row & 3) != 3) return;
  const auto y = static_cast<int16_t>(quarter_row >> 2);
  IPictureDatabase* db = r.target.database();
  const int16_t picture_width = r.made_for->width;
  if (y >= 0 && y < r.made_for->height && db) {
    for (int32_t i = 0; i < r.span;) {
      const uint16_t count = r.coverage[i];
      if (count == 0) {
        ++i;
        continue;
      }
      if (count >= kFullCover) {
        int32_t end = i;
        while (end < r.span && r.coverage[end] >= kFullCover) ++end;
        const int32_t left = std::max(r.pixel_origin + i, 0);
        const int32_t right = std::min(r.pixel_origin + end, static_cast<int32_t>(picture_width));
        if (right - left > picture_width) {
          alert_message_text("TileRen: Buffer Length Overrun in Tile Render");
        } else if (right > left) {
          const auto n = static_cast<int16_t>(right - left);
          db->pb_get(y, static_cast<int16_t>(left), n, r.row);
          for (int16_t k = 0; k < n; ++k) r.row[k] &= 0x00FFFFFFu;
          db->pb_put(y, static_cast<int16_t>(left), n, r.row);
          note_written(y, static_cast<int16_t>(left), static_cast<int16_t>(right));
        }
        i = end;
        continue;
      }
      const int32_t column = r.pixel_origin + i;
      if (column >= 0 && column < picture_width) {
        uint32_t v = 0;
        db->pb_get(y, static_cast<int16_t>(column), 1, &v);
        const uint32_t t = v >> 24;
        // Count is below 16 here; at 16 the factor 255 - 16 * count would turn negative, which is
        // why full pixels are handled above. A half-covered pixel, count 8, goes from 255 to 127,
        // and a second tile covering 8 samples takes it on to 63.
        const uint32_t scaled = (t * (255 - 16 * count) + 127) / 255;
        v = (v & 0x00FFFFFFu) | scaled << 24;
        db->pb_put(y, static_cast<int16_t>(column), 1, &v);
        note_written(y, static_cast<int16_t>(column), static_cast<int16_t>(column + 1));
      }
      ++i;
    }
  }
  // The counts are cleared for rows outside the picture too, so nothing carries over into the next
  // pixel row.
  std::fill(r.coverage, r.coverage + r.span, uint16_t{0});
}

}  // namespace

void free_tile_render_buffers() {
  Rasteriser& r = state();
  for (void* b : {static_cast<void*>(r.buckets), static_cast<void*>(r.pool), static_cast<void*>(r.coverage),
                  static_cast<void*>(r.row)})
    if (b) tbx_free_block(b);
  r.buckets = nullptr;
  r.pool = nullptr;
  r.coverage = nullptr;
  r.row = nullptr;
  r.width = r.height = 0;
  r.made_for = nullptr;
  // The picture rendered last may go before the program does: its plane is not held on.
  r.target.release();
}

bool alloc_tile_render_buffers(const picture* p) {
  free_tile_render_buffers();
  if (!p || p->width <= 0 || p->height <= 0) return false;
  Rasteriser& r = state();
  // Four quarter rows a pixel row, and the one below the last that an edge may still start on.
  r.buckets = reinterpret_cast<TileEdge**>(
      tbx_alloc_block_clear(static_cast<int32_t>(sizeof(TileEdge*)) * (4 * p->height + 1)));
  r.pool = reinterpret_cast<TileEdge*>(tbx_alloc_block_clear(static_cast<int32_t>(sizeof(TileEdge)) * kEdgePoolSize));
  r.coverage = reinterpret_cast<uint16_t*>(tbx_alloc_block_clear(2 * p->width));
  r.row = reinterpret_cast<uint32_t*>(tbx_alloc_block_clear(4 * p->width));
  if (!r.buckets || !r.pool || !r.coverage || !r.row) {
    free_tile_render_buffers();
    return false;
  }
  r.width = p->width;
  r.height = p->height;
  // Later steps read the width and height through this pointer, so the picture must outlive its
  // use by the rasteriser.
  r.made_for = p;
  return true;
}

bool tile_render_buffers_fit(const picture* p) {
  const Rasteriser& r = state();
  return p && r.buckets && r.width == p->width && r.height == p->height;
}

bool render_tile_outline(picture* p, const TileOutline* o, ShortRect* out) {
  Rasteriser& r = state();
  if (!p || !o || !r.buckets || !r.made_for) return false;
  r.target.release();
  r.target = p->planes[kCoverPlane];
  r.first_write = true;
  r.written = ShortRect{};
  const auto quarter_width = static_cast<int16_t>(4 * p->width), quarter_height = static_cast<int16_t>(4 * p->height);
  const auto left = static_cast<int16_t>(quarter(o->bounds.left) - 4);
  const auto right = static_cast<int16_t>(quarter(o->bounds.right) + 4);
  const auto top = static_cast<int16_t>(quarter(o->bounds.top) - 4);
  const auto bottom = static_cast<int16_t>(quarter(o->bounds.bottom) + 4);
  if (left >= quarter_width || right <= 0 || top >= quarter_height || bottom <= 0) return false;
  r.clip = ShortRect{0, 0, quarter_height, quarter_width};
  r.origin = static_cast<int16_t>(std::max<int16_t>(left, 0) & ~3);
  r.pixel_origin = static_cast<int16_t>(r.origin / 4);
  // With left = 13 and right = 30, origin is 12, pixel_origin 3 and span 8 - 3 + 1 = 6, for pixels
  // 3 to 8. The limit of r.width keeps the span inside the coverage buffer.
  r.span = static_cast<int16_t>(std::min<int32_t>(r.width, ((right + 3) >> 2) - r.pixel_origin + 1));
  std::fill(r.coverage, r.coverage + r.span, uint16_t{0});
  if (quarter_height > 0) std::fill(r.buckets, r.buckets + quarter_height, nullptr);
  build_edge_table(*o);
  int32_t last = -1;
  if (quarter_height > 0) {
    TileEdge* active = nullptr;
    Crossing crossings[kMostCrossings];
    int16_t spans[kMostCrossings];
    // Runs through all the picture's quarter rows and on below them until the last active edge has
    // ended; rows below the picture are counted but not written.
    for (int32_t row = 0;; ++row) {
      if (row < quarter_height) {
        for (TileEdge* e = r.buckets[row]; e;) {
          TileEdge* next = e->next;
          e->next = active;
          active = e;
          e = next;
        }
        r.buckets[row] = nullptr;
      }
      for (TileEdge** link = &active; *link;) {
        // Edges that end at or above this row leave before it is sampled, so where one edge ends
        // and the next begins only the lower one crosses. An edge from 2.25 to 2.75 enters at row
        // 3 and leaves at once.
        if ((*link)->end_y <= row * 65536) *link = (*link)->next;
        else link = &(*link)->next;
      }
      int32_t n = 0;
      for (TileEdge* e = active; e && n < kMostCrossings; e = e->next)
        crossings[n++] = Crossing{static_cast<int16_t>((e->x + 0xFFFF) >> 16), e->up};
      // Pairing needs an even number; the cap also keeps the pairs within the spans array.
      if (n & 1) --n;
      int32_t span_count = 0;
      sort_and_pair_crossings(crossings, n, spans, &span_count);
      for (int32_t s = 0; s < span_count; ++s) accumulate_span(spans[2 * s], spans[2 * s + 1]);
      flush_coverage_row(row);
      // Steps x to the next row only after this one is sampled; edges that enter later bring the x
      // of their own first row.
      for (TileEdge* e = active; e; e = e->next) e->x += e->dx;
      last = row;
      if (row + 1 >= quarter_height && !active) break;
    }
    // The picture's quarter rows are a multiple of 4, so this happens only when the sweep ended
    // below the picture, where it just clears the counts.
    if (((last + 1) & 3) != 0) flush_coverage_row((last & ~3) + 3);
  }
  *out = r.first_write ? ShortRect{} : r.written;
  return true;
}

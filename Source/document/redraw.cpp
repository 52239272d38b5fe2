/*
 * Composites a canvas rectangle into one shared pixel buffer a band of rows at a time and copies
 * each band to the window. For a band the order is compositing, impasto shading, overlays, display
 * transform, then the copy, the first four working on the same pixels in place. When impasto is
 * shown, the tail of that buffer holds the depth rows, which can leave fewer rows for a band.
 * Bands cut short by input are gathered in the caller's pending region and not shown.
 */
#include "redraw.h"

#include <algorithm>
#include <new>

#include "CEmap.h"
#include "PicDB/picture_database.h"
#include "TbxPixMap.h"
#include "Tiles/tile_manager.h"
#include "canvas.h"
#include "compositor.h"
#include "dynamic_layers.h"
#include "gdi.h"
#include "tbx_memory.h"
#include "tile_rows.h"
#include "win32_user.h"

CompositeBuffer composite_buffer;

RedrawServices& redraw_services() {
  static RedrawServices services;
  return services;
}

namespace {

constexpr uint64_t kRedrawMemory = 1048576;

// The globals are filled in only after both allocations succeed, so non-null pixels also mean a
// map. The block stays for later redraws until free_composite_buffer. The memory asked for is its
// size, 262144 words of 4 bytes.
bool ensure_buffer() {
  if (composite_buffer.pixels) return true;
  if (!ITileManager::instance().memory_prep(kRedrawMemory)) return false;
  void* block = tbx_alloc_block(kCompositeBufferWords * 4);
  if (!block) return false;
  TbxPixMap* map = new (std::nothrow) TbxPixMap;
  if (!map) {
    tbx_free_block(block);
    return false;
  }
  composite_buffer.pixels = static_cast<uint32_t*>(static_cast<void*>(block));
  composite_buffer.words = kCompositeBufferWords;
  composite_buffer.map = map;
  return true;
}

ShortRect intersect(const ShortRect& a, const ShortRect& b) {
  ShortRect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
              std::min(a.right, b.right)};
  if (r.bottom <= r.top || r.right <= r.left) return ShortRect{};
  return r;
}

bool empty(const ShortRect& r) { return r.bottom <= r.top || r.right <= r.left; }

void add_to_pending(TbxRgnHandle pending, const ShortRect& area) {
  if (!pending) return;
  TbxRgnHandle piece = tbx_new_region();
  tbx_rect_region(piece, &area);
  // Keeps the pending area inside the client rectangle that redraw_window_rect installed as the
  // drawing region.
  if (window_drawing_region) tbx_intersect_region(piece, window_drawing_region, piece);
  tbx_union_region(pending, piece, pending);
  tbx_free_region(piece);
}

bool impasto_shown(canvas& c) {
  IPictureDatabase* depth = c.plane_database(plane_depth);
  return depth && depth->IsValid() && c.lighting_map && c.impasto_on;
}

// Shades the band's pixels from the canvas's depth, chunk by chunk of the depth area.
bool shade_band(canvas& c, EditAreaView& area, const ShortRect& band, uint32_t* depth_rows,
                int32_t depth_words, const ViewTransform& identity, bool interrupted,
                TbxRgnHandle pending) {
  ShortRect d = intersect(window_rect_to_doc_rect(*area.view, band), c.bounds);
  if (empty(d)) return interrupted;
  // One extra row above and one extra column to the left supply the neighbours that the shading
  // reads; at the canvas's top and left edges they lie just outside its bounds.
  d.top = static_cast<int16_t>(d.top - 1);
  d.left = static_cast<int16_t>(d.left - 1);
  const int32_t stride = d.right - d.left;
  const int32_t k = depth_words / stride;
  // Chunks advance by k - 1 rows, so a k of 1 would never move on and 2 would gain one row at a
  // time.
  if (k < 3) return interrupted;
  // Consecutive chunks share a row, because the first row of each serves only as neighbours. With
  // k = 10 and a start at -1 the first chunk shades rows 0 to 8 and the next, from row 8, begins
  // shading at 9.
  for (int32_t h = d.top; h < d.bottom; h += k - 1) {
    const ShortRect chunk{static_cast<int16_t>(h), d.left,
                          static_cast<int16_t>(std::min<int32_t>(h + k, d.bottom)), d.right};
    interrupted = composite_depth_band(&c, depth_rows, chunk, identity, interrupted, pending, &c);
    if (interrupted) return true;
    const ShortRect inner{static_cast<int16_t>(chunk.top + 1), static_cast<int16_t>(chunk.left + 1),
                          chunk.bottom, chunk.right};
    const ShortRect fill = intersect(doc_rect_to_window_rect(*area.view, inner), band);
    if (!empty(fill)) {
      TileCombineJob job;
      job.mode = combine_impasto_shading;
      job.window_to_doc = &area.view->window_to_doc;
      job.window_rect = fill;
      FixedPoint start = view_point_to_doc(*area.view, ShortPoint{fill.top, fill.left});
      // The depth source starts one row and one column inside the chunk.
      job.start = FixedPoint{start.x - (static_cast<int32_t>(chunk.left + 1) << 16),
                             start.y - (static_cast<int32_t>(chunk.top + 1) << 16)};
      job.source = depth_rows + stride + 1;
      job.stride = stride;
      job.piece = ShortRect{0, 0, static_cast<int16_t>(chunk.bottom - chunk.top - 1),
                            static_cast<int16_t>(stride - 1)};
      job.source_bottom = job.piece.bottom;
      job.source_right = job.piece.right;
      job.buffer = composite_buffer.pixels;
      job.band = band;
      job.lighting = c.lighting_map;
      // The shading reads each pixel's upper and left neighbours, which the chunk holds.
      job.piece.top = 0;
      combine_tile_rows(job);
    }
    // Needed besides the loop condition: after a full last chunk h would be d.bottom - 1, a chunk
    // with nothing but the neighbour row.
    if (chunk.bottom >= d.bottom) break;
  }
  return interrupted;
}

void show_band(canvas& c, EditAreaView& area, const ShortRect& band, int32_t capacity_rows) {
  const int32_t w = band.right - band.left;
  const int32_t rows = band.bottom - band.top;
  RedrawServices& s = redraw_services();
  if (s.display_transform_applies && s.transform_rows && s.display_transform_applies(&c))
    s.transform_rows(&c, composite_buffer.pixels, w * 4, rows);
  if (!area.native) return;
  HDC dc = GetDC(area.native);
  if (!dc) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = w;
  // A negative height makes the bitmap top-down, matching the buffer's row order. It is the full
  // band capacity, while the row count passed below limits the copy to the rows a shorter last
  // band has.
  info.bmiHeader.biHeight = -capacity_rows;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biXPelsPerMeter = 300;
  info.bmiHeader.biYPelsPerMeter = 300;
  SetDIBitsToDevice(dc, band.left - area.client.left, band.top - area.client.top,
                    static_cast<DWORD>(w), static_cast<DWORD>(rows), 0, 0, 0,
                    static_cast<UINT>(rows), composite_buffer.pixels, &info, DIB_RGB_COLORS);
  ReleaseDC(area.native, dc);
}

}  // namespace

void free_composite_buffer() {
  if (composite_buffer.pixels) tbx_free_block(composite_buffer.pixels);
  delete composite_buffer.map;
  composite_buffer = CompositeBuffer{};
}

int32_t redraw_window_rect(EditAreaView& area, const ShortRect* rect, TbxRgnHandle pending) {
  canvas* c = area.doc;
  if (!c || !area.view) return 0;
  RedrawServices& s = redraw_services();
  const bool impasto = impasto_shown(*c);
  ShortRect d = rect ? *rect : c->bounds;
  update_dynamic_layers_in_rect(c, &d, false);

  bool interrupted = false;
  ShortRect screen = area.canvas_area;
  if (rect) screen = intersect(doc_rect_to_window_rect(*area.view, d), area.canvas_area);
  if (!empty(screen) && ensure_buffer()) {
    const int32_t w = screen.right - screen.left;
    const int32_t h = screen.bottom - screen.top;
    const int32_t n = composite_buffer.words;
    // With w = 1000 the 262144 words hold 262 rows, so a height of 800 takes three full bands and
    // one of 14 rows.
    int32_t r = h * w <= n ? h : n / w;
    uint32_t* depth_rows = nullptr;
    int32_t depth_words = 0;
    if (impasto) {
      // The band keeps all h rows only if more than twice that many fit; otherwise its rows are
      // halved to make room for depth. In the example r drops from 262 to 131 and 131144 words
      // remain for depth.
      if (!(r == h && n / w > 2 * h)) r >>= 1;
      depth_rows = composite_buffer.pixels + static_cast<ptrdiff_t>(w) * r;
      depth_words = n - w * r;
    }
    ViewTransform identity;
    const int32_t unit[4] = {0x10000, 0, 0, 0x10000};
    build_view_transform(identity, FixedPoint{}, FixedPoint{}, 0x10000, unit);
    composite_buffer.map->baseAddr = composite_buffer.pixels;
    composite_buffer.map->bounds = ShortRect{0, 0, static_cast<int16_t>(r), static_cast<int16_t>(w)};
    // Only the low 14 bits of the row size fit here: at w = 5000, 20000 bytes become 3616.
    // rowBytesLong carries the full value.
    composite_buffer.map->rowBytes = static_cast<uint16_t>(((w * 4) & 0x3FFF) | 0x8000);
    composite_buffer.map->rowBytesLong = static_cast<uint32_t>(w * 4);

    TbxRgnHandle region = tbx_new_region();
    if (area.native) tbx_rect_region(region, &area.client);
    TbxRgnHandle saved_region = window_drawing_region;
    // Global state that add_to_pending reads during the bands, so the previous region is put back
    // before this one is freed.
    window_drawing_region = region;
    // The test on r guards the step: with r at 0 top would never advance.
    for (int32_t top = screen.top; r > 0 && top < screen.bottom; top += r) {
      const ShortRect band{static_cast<int16_t>(top), screen.left,
                           static_cast<int16_t>(std::min<int32_t>(top + r, screen.bottom)),
                           screen.right};
      interrupted = composite_band(c, composite_buffer.pixels, band, *area.view, interrupted,
                                   pending, c);
      if (impasto && !interrupted)
        interrupted = shade_band(*c, area, band, depth_rows, depth_words, identity, interrupted,
                                 pending);
      if (interrupted) {
        // A band cut short is not shown: all of it stays to be painted.
        add_to_pending(pending, band);
        continue;
      }
      if (s.draw_canvas_overlays) s.draw_canvas_overlays(area, composite_buffer.pixels, band);
      show_band(*c, area, band, r);
    }
    window_drawing_region = saved_region;
    tbx_free_region(region);
  }
  if (s.tools_redraw_feedback) s.tools_redraw_feedback(area);
  return interrupted ? 1 : 0;
}

int32_t redraw_canvas_rect(canvas* c, const ShortRect* rect, TbxRgnHandle pending) {
  if (!c || !c->get_doc_window() || !redraw_services().edit_area_of) return 0;
  EditAreaView* area = redraw_services().edit_area_of(c);
  return area ? redraw_window_rect(*area, rect, pending) : 0;
}

#include "tbx_paint.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "tbx_window.h"

namespace tbx {

namespace {

// Without a colour table an 8-bit map is grey: index 0 white, 255 black.
uint32_t grey_rgb(uint32_t index) {
  uint32_t g = 255 - (index & 0xFF);
  return g << 16 | g << 8 | g;
}

uint32_t luminance(uint32_t rgb) {
  uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  return (r * 299 + g * 587 + b * 114 + 500) / 1000;
}

}  // namespace

uint32_t rgb_of(const RgbColor16& c) {
  return uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
}

MapView view_of(const TbxBitMap* map) {
  MapView v;
  if (!map || !map->baseAddr) return v;
  note_pixels_viewed();
  v.base = static_cast<uint8_t*>(map->baseAddr);
  v.bounds = map->bounds;
  if (map->rowBytes & kTbxPixMapFlag) {
    auto* pm = reinterpret_cast<const TbxPixMap*>(map);
    v.stride = pm->rowBytesLong ? static_cast<int32_t>(pm->rowBytesLong) : (pm->rowBytes & kTbxRowBytesMask);
    v.depth = pm->pixelSize == 32 || pm->pixelSize == 8 || pm->pixelSize == 1 ? pm->pixelSize : 0;
    v.table = pm->pmTable;
  } else {
    v.stride = map->rowBytes & kTbxRowBytesMask;
    v.depth = 1;
  }
  int32_t width = v.bounds.right - v.bounds.left;
  if (v.stride * 8 < width * v.depth) v.depth = 0;  // rows too short for the bounds: refuse
  return v;
}

MapView view_of_port(const TbxCGrafPort* port) {
  if (!port || !port->portPixMap || !*port->portPixMap) return {};
  refresh_live_port(port);
  if (!*port->portPixMap) return {};
  return view_of(reinterpret_cast<const TbxBitMap*>(*port->portPixMap));
}

uint32_t MapView::get(int32_t x, int32_t y) const {
  uint8_t* row = base + static_cast<ptrdiff_t>(y - bounds.top) * stride;
  int32_t col = x - bounds.left;
  switch (depth) {
    case 32: return reinterpret_cast<uint32_t*>(row)[col];
    case 8: return row[col];
    case 1: return row[col >> 3] >> (7 - (col & 7)) & 1;
  }
  return 0;
}

void MapView::put(int32_t x, int32_t y, uint32_t value) const {
  uint8_t* row = base + static_cast<ptrdiff_t>(y - bounds.top) * stride;
  int32_t col = x - bounds.left;
  switch (depth) {
    case 32: reinterpret_cast<uint32_t*>(row)[col] = value; break;
    case 8: row[col] = static_cast<uint8_t>(value); break;
    case 1: {
      uint8_t bit = static_cast<uint8_t>(0x80 >> (col & 7));
      if (value & 1) row[col >> 3] |= bit;
      else row[col >> 3] &= static_cast<uint8_t>(~bit);
      break;
    }
  }
}

uint32_t MapView::to_rgb(uint32_t value) const {
  switch (depth) {
    case 32: return value & 0x00FFFFFF;
    case 1: return value ? 0x000000 : 0xFFFFFF;
    case 8: {
      if (table && *table) {
        const TbxColorTable* t = *table;
        for (int i = 0; i <= t->ctSize; ++i) {
          // Indexed tables list entries by value; a device table may leave values at 0.
          int16_t idx = t->ctTable[i].value ? t->ctTable[i].value : static_cast<int16_t>(i);
          if (idx == static_cast<int16_t>(value)) return rgb_of(t->ctTable[i].rgb);
        }
      }
      return grey_rgb(value);
    }
  }
  return 0;
}

uint32_t MapView::from_rgb(uint32_t rgb) const {
  switch (depth) {
    case 32: return rgb & 0x00FFFFFF;
    case 1: return luminance(rgb) < 128 ? 1 : 0;
    case 8: {
      if (table && *table && (*table)->ctSize >= 0) {
        const TbxColorTable* t = *table;
        int best = 0;
        int64_t best_d = INT64_MAX;
        for (int i = 0; i <= t->ctSize; ++i) {
          uint32_t c = rgb_of(t->ctTable[i].rgb);
          int64_t dr = int64_t(c >> 16 & 0xFF) - (rgb >> 16 & 0xFF);
          int64_t dg = int64_t(c >> 8 & 0xFF) - (rgb >> 8 & 0xFF);
          int64_t db = int64_t(c & 0xFF) - (rgb & 0xFF);
          int64_t d = dr * dr + dg * dg + db * db;
          if (d < best_d) {
            best_d = d;
            best = t->ctTable[i].value ? t->ctTable[i].value : i;
          }
        }
        return static_cast<uint32_t>(best);
      }
      return 255 - luminance(rgb);
    }
  }
  return 0;
}

uint32_t MapView::invert(uint32_t value) const {
  switch (depth) {
    case 32: return value ^ 0x00FFFFFF;
    case 8: return value ^ 0xFF;
    case 1: return value ^ 1;
  }
  return value;
}

TbxRegion drawable_region(const TbxCGrafPort* port) {
  MapView v = view_of_port(port);
  if (!v.valid()) return {};
  TbxRegion area = TbxRegion::from_rect(v.bounds.left, v.bounds.top, v.bounds.right, v.bounds.bottom);
  if (port->clipRgn) area = TbxRegion::combine(area, *port->clipRgn, TbxRegion::Op::Intersect);
  if (port->visRgn) area = TbxRegion::combine(area, *port->visRgn, TbxRegion::Op::Intersect);
  return area;
}

namespace {

template <typename Fn>
void for_each_pixel(const TbxRegion& r, Fn fn) {
  for (const TbxRegion::Band& b : r.bands) {
    for (int32_t y = b.top; y < b.bottom; ++y) {
      for (size_t k = 0; k + 1 < b.xs.size(); k += 2) {
        for (int32_t x = b.xs[k]; x < b.xs[k + 1]; ++x) fn(x, y);
      }
    }
  }
}

}  // namespace

void paint_region(TbxCGrafPort* port, const TbxRegion& area, const TbxPattern& pattern, int16_t mode) {
  MapView v = view_of_port(port);
  if (!v.valid() || area.empty()) return;
  TbxRegion target = TbxRegion::combine(area, drawable_region(port), TbxRegion::Op::Intersect);
  uint32_t fg = v.from_rgb(rgb_of(port->rgbFgColor));
  uint32_t bg = v.from_rgb(rgb_of(port->rgbBkColor));
  int16_t m = mode >= kTbxPatCopy && mode <= kTbxNotPatBic ? mode : kTbxPatCopy;
  bool inverted = m >= kTbxNotPatCopy;
  int16_t base = inverted ? static_cast<int16_t>(m - 4) : m;
  for_each_pixel(target, [&](int32_t x, int32_t y) {
    // The pattern is aligned with the port's local origin.
    bool bit = (pattern.rows[y & 7] >> (7 - (x & 7)) & 1) != 0;
    if (inverted) bit = !bit;
    switch (base) {
      case kTbxPatCopy: v.put(x, y, bit ? fg : bg); break;
      case kTbxPatOr:
        if (bit) v.put(x, y, fg);
        break;
      case kTbxPatXor:
        if (bit) v.put(x, y, v.invert(v.get(x, y)));
        break;
      case kTbxPatBic:
        if (bit) v.put(x, y, bg);
        break;
    }
  });
}

void invert_region(TbxCGrafPort* port, const TbxRegion& area) {
  MapView v = view_of_port(port);
  if (!v.valid() || area.empty()) return;
  TbxRegion target = TbxRegion::combine(area, drawable_region(port), TbxRegion::Op::Intersect);
  for_each_pixel(target, [&](int32_t x, int32_t y) { v.put(x, y, v.invert(v.get(x, y))); });
}

TbxRegion oval_region(const ShortRect& r) {
  TbxRegion out;
  int32_t w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return out;
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  double a = w / 2.0, b = h / 2.0;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    double dy = (y + 0.5 - cy) / b;
    double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
    auto first = static_cast<int32_t>(std::ceil(cx - half - 0.5));
    auto last = static_cast<int32_t>(std::ceil(cx + half - 0.5));
    // Every row of the rectangle keeps at least its middle pixel(s), so the oval's bounds are
    // the rectangle's.
    if (last <= first) {
      int32_t mid = r.left + w / 2;
      first = w % 2 ? mid : mid - 1;
      last = mid + 1;
    }
    out.bands.push_back(TbxRegion::Band{y, y + 1, {first, last}});
  }
  out.normalize();
  return out;
}

TbxRegion wedge_of(const TbxRegion& area, const ShortRect& r, int32_t start, int32_t arc) {
  if (arc >= 360 || arc <= -360) return area;
  TbxRegion out;
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  if (arc == 0 || w <= 0 || h <= 0) return out;
  if (arc < 0) {
    start += arc;
    arc = -arc;
  }
  start %= 360;
  if (start < 0) start += 360;
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double a = w / 2.0, b = h / 2.0;
  constexpr double kDegrees = 180.0 / 3.14159265358979323846;
  auto inside = [&](int32_t x, int32_t y) {
    const double nx = (x + 0.5 - cx) / a, ny = (y + 0.5 - cy) / b;
    double angle = std::atan2(nx, -ny) * kDegrees;  // clockwise from up
    if (angle < 0) angle += 360.0;
    double from_start = angle - start;
    if (from_start < 0) from_start += 360.0;
    return from_start < arc;
  };
  for (const TbxRegion::Band& band : area.bands) {
    for (int32_t y = band.top; y < band.bottom; ++y) {
      TbxRegion::Band row{y, y + 1, {}};
      for (size_t k = 0; k + 1 < band.xs.size(); k += 2) {
        bool open = false;
        for (int32_t x = band.xs[k]; x < band.xs[k + 1]; ++x) {
          const bool in = inside(x, y);
          if (in && !open) row.xs.push_back(x);
          if (!in && open) row.xs.push_back(x);
          open = in;
        }
        if (open) row.xs.push_back(band.xs[k + 1]);
      }
      if (!row.xs.empty()) out.bands.push_back(std::move(row));
    }
  }
  out.normalize();
  return out;
}

TbxRegion round_rect_region(const ShortRect& r, int32_t ow, int32_t oh) {
  int32_t w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return {};
  ow = std::clamp(ow, 0, w);
  oh = std::clamp(oh, 0, h);
  if (ow < 2 || oh < 2) return TbxRegion::from_rect(r.left, r.top, r.right, r.bottom);
  int32_t hx = ow / 2, hy = oh / 2;
  TbxRegion out = TbxRegion::from_rect(r.left + hx, r.top, r.right - hx, r.bottom);
  out = TbxRegion::combine(out, TbxRegion::from_rect(r.left, r.top + hy, r.right, r.bottom - hy),
                           TbxRegion::Op::Union);
  const ShortRect corners[4] = {
      {r.top, r.left, static_cast<int16_t>(r.top + oh), static_cast<int16_t>(r.left + ow)},
      {r.top, static_cast<int16_t>(r.right - ow), static_cast<int16_t>(r.top + oh), r.right},
      {static_cast<int16_t>(r.bottom - oh), r.left, r.bottom, static_cast<int16_t>(r.left + ow)},
      {static_cast<int16_t>(r.bottom - oh), static_cast<int16_t>(r.right - ow), r.bottom, r.right}};
  for (const ShortRect& c : corners) out = TbxRegion::combine(out, oval_region(c), TbxRegion::Op::Union);
  return out;
}

TbxRegion line_region(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t pen_w, int32_t pen_h) {
  TbxRegion out;
  if (pen_w <= 0 || pen_h <= 0) return out;
  // Bresenham's points, each covered by the pen rectangle; rows are gathered first so the
  // region is built once.
  int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int32_t err = dx + dy;
  std::vector<TbxRegion::Band> rows;
  int32_t x = x0, y = y0;
  for (;;) {
    rows.push_back(TbxRegion::Band{y, y + pen_h, {x, x + pen_w}});
    if (x == x1 && y == y1) break;
    int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  if (pen_h == 1) {
    // One row per pen position: merge the runs of each row directly.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return a.top != b.top ? a.top < b.top : a.xs[0] < b.xs[0];
    });
    for (const auto& r : rows) {
      if (!out.bands.empty() && out.bands.back().top == r.top && out.bands.back().xs.back() >= r.xs[0]) {
        out.bands.back().xs.back() = std::max(out.bands.back().xs.back(), r.xs[1]);
      } else if (!out.bands.empty() && out.bands.back().top == r.top) {
        out.bands.back().xs.push_back(r.xs[0]);
        out.bands.back().xs.push_back(r.xs[1]);
      } else {
        out.bands.push_back(r);
      }
    }
    out.normalize();
    return out;
  }
  for (const auto& r : rows) {
    TbxRegion one;
    one.bands.push_back(r);
    out = TbxRegion::combine(out, one, TbxRegion::Op::Union);
  }
  return out;
}

TbxRegion frame_of(const TbxRegion& area, int32_t pen_w, int32_t pen_h) {
  if (pen_w <= 0 || pen_h <= 0) return {};
  // The inner part: pixels whose neighbours pen_w away horizontally and pen_h away vertically
  // are all inside.
  TbxRegion inner = area;
  auto keep_shifted = [&](int32_t dx, int32_t dy) {
    TbxRegion moved = area;
    moved.offset(dx, dy);
    inner = TbxRegion::combine(inner, moved, TbxRegion::Op::Intersect);
  };
  for (int32_t k = 1; k <= pen_w; ++k) {
    keep_shifted(k, 0);
    keep_shifted(-k, 0);
  }
  for (int32_t k = 1; k <= pen_h; ++k) {
    keep_shifted(0, k);
    keep_shifted(0, -k);
  }
  return TbxRegion::combine(area, inner, TbxRegion::Op::Difference);
}

}  // namespace tbx

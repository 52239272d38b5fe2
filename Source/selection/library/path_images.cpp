#include "selection/library/path_images.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "effects/paths/path_outlines.h"
#include "palettes/small_pixmap.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_list_image.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"

namespace {

using Outline = std::vector<FrisketPoint>;

void collect(const ListHead& list, std::vector<Outline>& out) {
  if (list_head_empty(list)) return;
  for (const ListNode* n = list.next; n != &list; n = n->next) {
    Frisket* f = const_cast<Frisket*>(Frisket::from_link(n));
    if ((f->flags & kFrisketCurve) && !f->control_points.empty()) flatten_path_outlines(f);
    const int32_t last = std::min<int32_t>(f->last_point, static_cast<int32_t>(f->points.size()) - 1);
    if (!f->group && last >= 0) out.emplace_back(f->points.begin(), f->points.begin() + last + 1);
    collect(f->members, out);
  }
}

// The outlines of a stored path: every frisket's (holes and members included) of an image, or
// the one polyline of a point array.
std::vector<Outline> outlines_of(const uint8_t* data, int32_t size) {
  std::vector<Outline> out;
  if (!data || size <= 0) return out;
  if (!is_frisket_list_image(data, size)) {
    Outline points(static_cast<size_t>(size / kFrisketPointBytes));
    std::memcpy(points.data(), data, points.size() * sizeof(FrisketPoint));
    out.push_back(std::move(points));
    return out;
  }
  TbxHandle copy = tbx_alloc_handle(size);
  if (!copy) return out;
  std::memcpy(*copy, data, static_cast<size_t>(size));
  ListHead list;
  list_head_init(list);
  if (read_frisket_list_image(list, copy, false, nullptr)) collect(list, out);
  free_frisket_list(list);
  tbx_free_handle(copy);
  return out;
}

LongRect bounds_of(const std::vector<Outline>& outlines) {
  LongRect r{0x7FFFFFFF, 0x7FFFFFFF, static_cast<int32_t>(0x80000001), static_cast<int32_t>(0x80000001)};
  for (const Outline& o : outlines)
    for (const FrisketPoint& p : o) {
      r.left = std::min(r.left, p.h), r.right = std::max(r.right, p.h);
      r.top = std::min(r.top, p.v), r.bottom = std::max(r.bottom, p.v);
    }
  return r;
}

// Appends the crossings of the scan line with the outline's edges (ymin < y <= ymax) while fewer
// than the most are held.
void crossings_of(const Outline& o, int32_t y, std::vector<int32_t>& out) {
  for (size_t i = 1; i < o.size() && out.size() < static_cast<size_t>(kMostPathCrossings); ++i) {
    const FrisketPoint& a = o[i - 1];
    const FrisketPoint& b = o[i];
    const FrisketPoint& low = a.v < b.v ? a : b;   // the smaller y
    const FrisketPoint& high = a.v < b.v ? b : a;  // the larger y
    if (!(low.v < y && y <= high.v)) continue;
    out.push_back(high.h + tbx_fixed_mul(tbx_fixed_div(y - high.v, low.v - high.v), low.h - high.h));
  }
}

}  // namespace

bool is_frisket_list_image(const uint8_t* data, int32_t size) {
  if (!data || size < 4) return false;
  uint32_t word = 0;
  std::memcpy(&word, data, 4);
  return word == kFrisketImageMagic;
}

void path_image_bounds(const uint8_t* data, int32_t size, LongRect& out) { out = bounds_of(outlines_of(data, size)); }

int16_t path_image_crossings(const uint8_t* data, int32_t size, int32_t* crossings, int32_t y) {
  if (!is_frisket_list_image(data, size)) {
    tbx_beep(1);
    return 0;
  }
  std::vector<int32_t> found;
  for (const Outline& o : outlines_of(data, size)) crossings_of(o, y, found);
  std::copy(found.begin(), found.end(), crossings);
  return static_cast<int16_t>(found.size());
}

void fill_path_image(const uint8_t* data, int32_t size, const ShortRect& target,
                     const std::function<void(int16_t, int16_t, int16_t)>& span) {
  std::vector<Outline> outlines = outlines_of(data, size);
  if (outlines.empty()) return;
  const LongRect b = bounds_of(outlines);
  const int32_t bw = b.right - b.left, bh = b.bottom - b.top;
  const int32_t w = (target.right - target.left) * 0x10000, h = (target.bottom - target.top) * 0x10000;
  const int32_t sx = tbx_fixed_div(w, bw), sy = tbx_fixed_div(h, bh);
  const int32_t scale = std::min(sx, sy);
  int32_t x0 = target.left * 0x10000, y0 = target.top * 0x10000;
  if (sy < sx)
    x0 += (w - tbx_fixed_mul(bw, scale)) / 2;
  else
    y0 += (h - tbx_fixed_mul(bh, scale)) / 2;
  for (Outline& o : outlines)
    for (FrisketPoint& p : o) {
      p.h = tbx_fixed_mul(p.h - b.left, scale) + x0;
      p.v = tbx_fixed_mul(p.v - b.top, scale) + y0;
    }
  std::vector<int32_t> found;
  for (int16_t row = target.top; row < target.bottom; ++row) {
    found.clear();
    for (const Outline& o : outlines) crossings_of(o, row * 0x10000, found);
    if (found.size() & 1) found.pop_back();
    std::sort(found.begin(), found.end());
    for (size_t i = 0; i + 1 < found.size(); i += 2) {
      const int16_t from = static_cast<int16_t>((found[i] + 0x2000) >> 16);
      const int16_t to = static_cast<int16_t>((found[i + 1] + 0x2000) >> 16);
      if (to > from) span(row, from, to);
    }
  }
}

void draw_path_image(TbxHandle path, const ShortRect& target) {
  if (!path) return;
  tbx_take_over_resource(path);
  fill_path_image(reinterpret_cast<const uint8_t*>(*path), tbx_get_handle_size(path), target,
                  [](int16_t row, int16_t from, int16_t to) {
                    tbx_move_pen_to(from, row);
                    tbx_draw_line_to(to, row);
                  });
  tbx_free_handle(path);
}

TbxHandle path_thumbnail_pixmap(const uint8_t* data, int32_t size) {
  TbxHandle pixmap = new_small_pixmap(kThumbnailSide, kThumbnailSide);
  if (!pixmap) return nullptr;
  uint32_t* pixels = small_pixmap_pixels(pixmap);
  std::fill(pixels, pixels + kThumbnailSide * kThumbnailSide, kThumbnailPaper);
  const ShortRect target{0, 0, kThumbnailSide, kThumbnailSide};
  fill_path_image(data, size, target, [pixels](int16_t row, int16_t from, int16_t to) {
    // The line covers both ends; what falls outside the 30 columns is clipped.
    for (int16_t c = std::max<int16_t>(from, 0); c <= std::min<int16_t>(to, kThumbnailSide - 1); ++c)
      pixels[row * kThumbnailSide + c] = kThumbnailInk;
  });
  return pixmap;
}

void make_path_thumbnail(TbxHandle path) {
  if (!path || !*path) return;
  int16_t id = 0;
  unsigned char name[256] = {};
  tbx_read_resource_info(path, &id, nullptr, name);
  TbxHandle pixmap = path_thumbnail_pixmap(reinterpret_cast<const uint8_t*>(*path), tbx_get_handle_size(path));
  if (!pixmap) return;
  if (TbxHandle old = tbx_find_named_resource_in_current_file(kThumbnailResourceType, name)) detach_and_free_resource(old);
  tbx_add_resource_to_file(pixmap, kThumbnailResourceType, id, name);
  tbx_save_resource(pixmap);
  tbx_take_over_resource(pixmap);
  tbx_free_handle(pixmap);
}

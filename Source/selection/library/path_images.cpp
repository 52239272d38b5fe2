#include "selection/library/path_images.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "effects/paths/path_outlines.h"
#include "palettes/small_pixmap.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_list_image.h"
#include "selection/library/selection_list.h"
#include "shapes/raster/record_sort.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"

namespace {

int32_t word_at(const uint8_t* image, int32_t at) {
  int32_t v;
  std::memcpy(&v, image + at, 4);
  return v;
}

void put_word_at(uint8_t* image, int32_t at, int32_t v) { std::memcpy(image + at, &v, 4); }

// A stored image as the walks over its records see it. A well-formed image cannot hold more
// records than it has 12-byte record heads, so no walk visits more: a damaged library whose child
// offsets loop back stops there instead of recursing for ever.
struct ImageWalk {
  uint8_t* image;
  int32_t size;
  int32_t budget;
  ImageWalk(const uint8_t* bytes, int32_t bytes_size)
      : image(const_cast<uint8_t*>(bytes)), size(bytes_size), budget(bytes_size / 12) {}
};

// The head of the record at offset: its point count and point array, its child offsets. False
// for a record that does not lie wholly inside the image.
struct ImageRecord {
  int32_t point_count = 0;
  int32_t points_at = 0;
  int32_t child_count = 0;
  int32_t children_at = 0;
};

bool read_record(ImageWalk& walk, int32_t offset, ImageRecord& r) {
  if (walk.budget-- <= 0 || offset < 8 || offset > walk.size - 12) return false;
  r.point_count = word_at(walk.image, offset);
  r.points_at = word_at(walk.image, offset + 4);
  r.child_count = word_at(walk.image, offset + 8) & 0xFFFF;
  r.children_at = offset + 12;
  if (r.point_count < 0 || r.children_at + int64_t{4} * r.child_count > walk.size) return false;
  if (r.point_count > 0 &&
      (r.points_at < 0 || r.points_at + int64_t{kFrisketPointBytes} * r.point_count > walk.size))
    return false;
  return true;
}

FrisketPoint record_point(const ImageWalk& walk, const ImageRecord& r, int32_t i) {
  const int32_t at = r.points_at + i * kFrisketPointBytes;
  return FrisketPoint{word_at(walk.image, at), word_at(walk.image, at + 4)};
}

template <typename Fn>
void for_each_child_offset(const ImageWalk& walk, const ImageRecord& r, Fn&& fn) {
  for (int32_t k = 0; k < r.child_count; ++k) fn(word_at(walk.image, r.children_at + 4 * k));
}

// The top-level record offsets of an image; none when its header does not fit.
template <typename Fn>
void for_each_top_record(const ImageWalk& walk, Fn&& fn) {
  if (walk.size < 8) return;
  const int32_t count = static_cast<int16_t>(word_at(walk.image, 4));
  if (count <= 0 || 8 + int64_t{4} * count > walk.size) return;
  for (int32_t i = 0; i < count; ++i) fn(word_at(walk.image, 8 + 4 * i));
}

Frisket* temporary_frisket(const ImageWalk& walk, int32_t offset) {
  return frisket_from_image_record(walk.image, walk.size, offset, nullptr, false);
}

void widen(LongRect& r, int32_t h, int32_t v) {
  r.left = std::min(r.left, h), r.right = std::max(r.right, h);
  r.top = std::min(r.top, v), r.bottom = std::max(r.bottom, v);
}

constexpr LongRect kNoPathBounds{0x7FFFFFFF, 0x7FFFFFFF, static_cast<int32_t>(0x80000001),
                                 static_cast<int32_t>(0x80000001)};

// Appends the crossing of the edge a-b with the scan line y while there is room: the edge
// crosses when its lower y is below the line and its higher y at or above it (ymin < y <= ymax),
// so horizontal edges never do.
void add_edge_crossing(const FrisketPoint& a, const FrisketPoint& b, int32_t y, int32_t* crossings, int16_t& count,
                       int16_t room) {
  if (count >= room) return;
  const FrisketPoint& low = a.v < b.v ? a : b;   // the smaller y
  const FrisketPoint& high = a.v < b.v ? b : a;  // the larger y
  if (!(low.v < y && y <= high.v)) return;
  crossings[count++] = high.h + tbx_fixed_mul(tbx_fixed_div(y - high.v, low.v - high.v), low.h - high.h);
}

// Where the record and its children are drawn: every point moves to (p - origin) * scale + at.
struct PathPlacement {
  int32_t left, top, scale, x0, y0;
  FrisketPoint place(const FrisketPoint& p) const {
    return FrisketPoint{tbx_fixed_mul(p.h - left, scale) + x0, tbx_fixed_mul(p.v - top, scale) + y0};
  }
};

// Widens the rectangle by the record's points, or by its frisket's bounds when it has none, and
// then by its children's.
void record_bounds(ImageWalk& walk, int32_t offset, LongRect& out) {
  ImageRecord r;
  if (!read_record(walk, offset, r)) return;
  if (r.point_count > 0) {
    for (int32_t i = 0; i < r.point_count; ++i) {
      const FrisketPoint p = record_point(walk, r, i);
      widen(out, p.h, p.v);
    }
  } else if (Frisket* f = temporary_frisket(walk, offset)) {
    // A group, or a curve stored without its points: its frisket knows its bounds.
    widen(out, f->bounds.left, f->bounds.top);
    widen(out, f->bounds.right, f->bounds.bottom);
    free_frisket(f);
  }
  for_each_child_offset(walk, r, [&](int32_t child) { record_bounds(walk, child, out); });
}

// The crossings of the scan line with the record's edges and then with its children's, at most
// room of them.
int16_t record_crossings(ImageWalk& walk, int32_t offset, int32_t* crossings, int16_t room, int32_t y) {
  ImageRecord r;
  if (room <= 0 || !read_record(walk, offset, r)) return 0;
  int16_t count = 0;
  if (r.point_count == 1) {
    if (Frisket* f = temporary_frisket(walk, offset)) {
      const size_t points = std::min(f->points.size(), static_cast<size_t>(std::max<int32_t>(f->last_point + 1, 0)));
      for (size_t i = 1; i < points; ++i) add_edge_crossing(f->points[i - 1], f->points[i], y, crossings, count, room);
      free_frisket(f);
    }
  } else {
    for (int32_t i = 1; i < r.point_count; ++i)
      add_edge_crossing(record_point(walk, r, i - 1), record_point(walk, r, i), y, crossings, count, room);
  }
  for_each_child_offset(walk, r, [&](int32_t child) {
    count = static_cast<int16_t>(count + record_crossings(walk, child, crossings + count,
                                                          static_cast<int16_t>(room - count), y));
  });
  return count;
}

// Moves the record's points and its children's to where the placement draws them.
void scale_image_record(ImageWalk& walk, int32_t offset, const PathPlacement& placement) {
  ImageRecord r;
  if (!read_record(walk, offset, r)) return;
  for (int32_t i = 0; i < r.point_count; ++i) {
    const FrisketPoint p = placement.place(record_point(walk, r, i));
    put_word_at(walk.image, r.points_at + i * kFrisketPointBytes, p.h);
    put_word_at(walk.image, r.points_at + i * kFrisketPointBytes + 4, p.v);
  }
  for_each_child_offset(walk, r, [&](int32_t child) { scale_image_record(walk, child, placement); });
}

bool crossing_after(const void* a, const void* b) {
  return crossing_is_greater(*static_cast<const int32_t*>(a), *static_cast<const int32_t*>(b));
}

}  // namespace

bool is_frisket_list_image(const uint8_t* data, int32_t size) {
  if (!data || size < 4) return false;
  uint32_t word = 0;
  std::memcpy(&word, data, 4);
  return word == kFrisketImageMagic;
}

void path_image_bounds(const uint8_t* data, int32_t size, LongRect& out) {
  out = kNoPathBounds;
  if (!data || size <= 0) return;
  if (is_frisket_list_image(data, size)) {
    ImageWalk walk(data, size);
    for_each_top_record(walk, [&](int32_t offset) { record_bounds(walk, offset, out); });
    return;
  }
  const int32_t count = size / kFrisketPointBytes;
  for (int32_t i = 0; i < count; ++i) widen(out, word_at(data, i * 8), word_at(data, i * 8 + 4));
}

int16_t path_image_crossings(const uint8_t* data, int32_t size, int32_t* crossings, int32_t y) {
  if (!is_frisket_list_image(data, size)) {
    tbx_beep(1);
    return 0;
  }
  ImageWalk walk(data, size);
  int16_t count = 0;
  for_each_top_record(walk, [&](int32_t offset) {
    count = static_cast<int16_t>(count + record_crossings(walk, offset, crossings + count,
                                                          static_cast<int16_t>(kMostPathCrossings - count), y));
  });
  return count;
}

void fill_path_image(const uint8_t* data, int32_t size, const ShortRect& target,
                     const std::function<void(int16_t, int16_t, int16_t)>& span) {
  if (!data || size <= 0) return;
  // An image is brought into the form the walks read: every frisket with its points, curves
  // flattened. A point array is drawn as it is (on a copy, since placing it moves its points).
  std::vector<uint8_t> work;
  const bool image = is_frisket_list_image(data, size);
  if (image) {
    TbxHandle copy = tbx_alloc_handle(size);
    if (!copy) return;
    std::memcpy(*copy, data, static_cast<size_t>(size));
    ListHead list;
    list_head_init(list);
    TbxHandle flat = read_frisket_list_image(list, copy, false, nullptr) ? make_frisket_list_image(list, 0, false) : nullptr;
    free_frisket_list(list);
    tbx_free_handle(copy);
    if (!flat) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(*flat);
    work.assign(bytes, bytes + tbx_get_handle_size(flat));
    tbx_free_handle(flat);
  } else {
    work.assign(data, data + size / kFrisketPointBytes * kFrisketPointBytes);
  }
  const int32_t work_size = static_cast<int32_t>(work.size());
  LongRect b{};
  path_image_bounds(work.data(), work_size, b);
  if (b.left > b.right || b.top > b.bottom) return;  // no point at all
  const int32_t bw = b.right - b.left, bh = b.bottom - b.top;
  const int32_t w = (target.right - target.left) * 0x10000, h = (target.bottom - target.top) * 0x10000;
  const int32_t sx = tbx_fixed_div(w, bw), sy = tbx_fixed_div(h, bh);
  PathPlacement placement{b.left, b.top, std::min(sx, sy), target.left * 0x10000, target.top * 0x10000};
  if (sy < sx)
    placement.x0 += (w - tbx_fixed_mul(bw, placement.scale)) / 2;
  else
    placement.y0 += (h - tbx_fixed_mul(bh, placement.scale)) / 2;
  ImageWalk walk(work.data(), work_size);
  if (image) {
    for_each_top_record(walk, [&](int32_t offset) { scale_image_record(walk, offset, placement); });
  } else {
    for (int32_t at = 0; at + kFrisketPointBytes <= work_size; at += kFrisketPointBytes) {
      const FrisketPoint p = placement.place(FrisketPoint{word_at(work.data(), at), word_at(work.data(), at + 4)});
      put_word_at(work.data(), at, p.h);
      put_word_at(work.data(), at + 4, p.v);
    }
  }
  int32_t found[kMostPathCrossings];
  for (int16_t row = target.top; row < target.bottom; ++row) {
    const int32_t y = row * 0x10000;
    int16_t count = 0;
    if (image) {
      count = path_image_crossings(work.data(), work_size, found, y);
    } else {
      for (int32_t at = kFrisketPointBytes; at + kFrisketPointBytes <= work_size; at += kFrisketPointBytes)
        add_edge_crossing(FrisketPoint{word_at(work.data(), at - 8), word_at(work.data(), at - 4)},
                          FrisketPoint{word_at(work.data(), at), word_at(work.data(), at + 4)}, y, found, count,
                          kMostPathCrossings);
    }
    if (count & 1) --count;
    quick_sort_records(found, static_cast<uint32_t>(count), sizeof(int32_t), crossing_after);
    for (int16_t i = 0; i + 1 < count; i += 2) {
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

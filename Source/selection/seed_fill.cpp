#include "selection/seed_fill.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "document/tree/picture.h"
#include "PicDB/picture_database.h"
#include "selection/selection_faults.h"

namespace {

struct Segment {
  int32_t y, left, right;  // a run of matching pixels to extend from, right excluded
};

std::vector<uint32_t> read_row(picture* p, int32_t y, int32_t left, int32_t count) {
  std::vector<uint32_t> row(static_cast<size_t>(std::max(count, 0)));
  if (IPictureDatabase* db = p ? p->plane_database(plane_colour) : nullptr)
    db->pb_get(static_cast<int16_t>(y), static_cast<int16_t>(left), static_cast<int16_t>(count), row.data());
  return row;
}

uint32_t converted(uint32_t pixel) { return fill_sample_value(pixel); }

}  // namespace

FillState& fill_state() {
  static FillState state;
  return state;
}

uint32_t composite_over_white(uint32_t pixel) {
  const int32_t t = static_cast<int32_t>(pixel >> 24);
  if (t == 0) return pixel;
  const int32_t x = 257 * t - 65535;
  uint32_t out = pixel & 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const int32_t c = static_cast<int32_t>((pixel >> shift) & 0xFF);
    const int32_t v = ((x * (255 - c) + 0x7FFF) >> 16) + 255;
    out |= static_cast<uint32_t>(v & 0xFF) << shift;
  }
  return out;
}

uint32_t transparency_code(uint32_t pixel) {
  const uint32_t t = pixel >> 24;
  return t == 0 ? 0x808080u : 255 - t;
}

uint32_t fill_sample_value(uint32_t pixel) {
  const FillState& s = fill_state();
  if (s.convert_layer_pixels) return composite_over_white(pixel);
  if (s.transparency_codes) return transparency_code(pixel);
  return pixel;
}

int32_t color_distance(uint32_t a, uint32_t b) {
  int32_t sum = 0;
  for (int shift : {16, 8, 0})
    sum += std::abs(static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF));
  return sum / 3;
}

uint32_t fill_target_pixel(int32_t h, int32_t v) {
  const FillState& s = fill_state();
  picture* p = s.target;
  IPictureDatabase* db = p ? p->plane_database(plane_colour) : nullptr;
  if (!db || p->width <= 0 || p->height <= 0) return 0;
  h = std::clamp<int32_t>(h, 0, p->width - 1);
  v = std::clamp<int32_t>(v, 0, p->height - 1);
  return converted(db->GetPixel(static_cast<int16_t>(v), static_cast<int16_t>(h)));
}

bool alloc_fill_bitmap() {
  FillState& s = fill_state();
  free_fill_bitmap();
  if (!s.target || s.target->width <= 0 || s.target->height <= 0) return false;
  s.row_bytes = (s.target->width + 7) / 8;
  s.bitmap = static_cast<uint8_t*>(selection_faults().alloc_fill_block(s.row_bytes * s.target->height));
  if (!s.bitmap) return false;
  s.segments = selection_faults().alloc_fill_block(kSegmentStackBytes);
  if (!s.segments) {
    free_fill_bitmap();
    return false;
  }
  return true;
}

void free_fill_bitmap() {
  FillState& s = fill_state();
  if (s.bitmap) selection_faults().free_fill_block(s.bitmap);
  if (s.segments) selection_faults().free_fill_block(s.segments);
  s.bitmap = nullptr;
  s.segments = nullptr;
}

bool fill_bit(int32_t h, int32_t v) {
  const FillState& s = fill_state();
  return s.bitmap && (s.bitmap[v * s.row_bytes + (h >> 3)] & (0x80 >> (h & 7))) != 0;
}

void set_fill_bit(int32_t h, int32_t v) {
  FillState& s = fill_state();
  if (s.bitmap) s.bitmap[v * s.row_bytes + (h >> 3)] |= static_cast<uint8_t>(0x80 >> (h & 7));
}

void mark_matching_pixels() {
  FillState& s = fill_state();
  if (!s.bitmap || !s.matches) return;
  const ShortRect& a = s.area;
  for (int32_t y = a.top; y < a.bottom; ++y) {
    const std::vector<uint32_t> row = read_row(s.target, y, a.left, a.right - a.left);
    for (int32_t x = a.left; x < a.right; ++x)
      if (s.matches(converted(row[static_cast<size_t>(x - a.left)]))) set_fill_bit(x, y);
  }
}

void seed_fill_region(int32_t h, int32_t v) {
  FillState& s = fill_state();
  const ShortRect b = s.bounds;
  if (!s.bitmap || !s.matches || h < b.left || h >= b.right || v < b.top || v >= b.bottom) {
    s.area = ShortRect{};
    return;
  }
  // One byte a pixel of the bounds, made a row at a time as the fill reaches it: 1 while the
  // pixel matches and is not filled yet. The runs are found in it; the bitmap takes each run.
  const int32_t width = b.right - b.left, height = b.bottom - b.top;
  std::vector<uint8_t> open, ready;
  std::vector<uint32_t> row;
  try {
    open.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    ready.resize(static_cast<size_t>(height));
    row.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    s.area = ShortRect{};
    return;
  }
  IPictureDatabase* db = s.target ? s.target->plane_database(plane_colour) : nullptr;
  const FillMatch matches = s.matches;
  auto row_of = [&](int32_t y) -> uint8_t* {
    uint8_t* r = open.data() + static_cast<size_t>(y - b.top) * static_cast<size_t>(width);
    if (!ready[static_cast<size_t>(y - b.top)]) {
      ready[static_cast<size_t>(y - b.top)] = 1;
      if (db) db->pb_get(static_cast<int16_t>(y), static_cast<int16_t>(b.left), static_cast<int16_t>(width), row.data());
      const uint8_t* bits = s.bitmap + static_cast<size_t>(y) * static_cast<size_t>(s.row_bytes);
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t pixel = fill_sample_value(row[static_cast<size_t>(x)]);
        const int32_t column = b.left + x;
        r[x] = matches(pixel) && !(bits[column >> 3] & (0x80 >> (column & 7))) ? 1 : 0;
      }
    }
    return r;
  };
  ShortRect filled{};
  bool any = false;
  auto note = [&](int32_t y, int32_t left, int32_t right) {
    if (!any) {
      filled = ShortRect{static_cast<int16_t>(y), static_cast<int16_t>(left), static_cast<int16_t>(y + 1), static_cast<int16_t>(right)};
      any = true;
      return;
    }
    filled.top = std::min<int16_t>(filled.top, static_cast<int16_t>(y));
    filled.bottom = std::max<int16_t>(filled.bottom, static_cast<int16_t>(y + 1));
    filled.left = std::min<int16_t>(filled.left, static_cast<int16_t>(left));
    filled.right = std::max<int16_t>(filled.right, static_cast<int16_t>(right));
  };
  // The bitmap bits of [left, right) of row y (bounds coordinates are picture coordinates).
  auto mark_run = [&](int32_t y, int32_t left, int32_t right) {
    uint8_t* bits = s.bitmap + static_cast<size_t>(y) * static_cast<size_t>(s.row_bytes);
    int32_t x = left;
    for (; x < right && (x & 7); ++x) bits[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    if (right - x >= 8) {
      std::fill(bits + (x >> 3), bits + (right >> 3), uint8_t{0xFF});
      x = right & ~7;
    }
    for (; x < right; ++x) bits[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
  };
  std::vector<Segment> stack;
  if (row_of(v)[h - b.left]) stack.push_back(Segment{v, h, h + 1});
  int32_t segments = 0;
  while (!stack.empty()) {
    const Segment seg = stack.back();
    stack.pop_back();
    if (++segments % kAbortCheckSegments == 0 && check_user_abort()) break;
    uint8_t* r = row_of(seg.y) - b.left;  // indexed by picture columns
    // Each run of open pixels that meets the segment is filled whole and its neighbours above
    // and below are looked at in turn.
    for (int32_t x = seg.left; x < seg.right; ++x) {
      x = static_cast<int32_t>(std::find(r + x, r + seg.right, uint8_t{1}) - r);
      if (x >= seg.right) break;
      int32_t left = x, right = x + 1;
      while (left > b.left && r[left - 1]) --left;
      while (right < b.right && r[right]) ++right;
      std::fill(r + left, r + right, uint8_t{0});
      mark_run(seg.y, left, right);
      note(seg.y, left, right);
      if (seg.y > b.top) stack.push_back(Segment{seg.y - 1, left, right});
      if (seg.y + 1 < b.bottom) stack.push_back(Segment{seg.y + 1, left, right});
      x = right;
    }
  }
  s.area = any ? filled : ShortRect{};
}

/*
 * Resolves what is to be painted from the shared fill_state(), clips the area, allocates its row
 * buffers and only then opens an undo checkpoint, so a failed allocation leaves the picture
 * untouched. Rows are then read, combined with the colours a FillSourceRow delivers, and written
 * back. Rectangle kernels that can preview send their rows through RowOutput; region kernels walk
 * the runs marked in the fill bitmap, which must already hold the region. The checkpoint stays
 * open on return: paint_bucket_fill closes it, or takes it back on failure.
 */
#include "selection/fills/fill_kernels.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "dabworks.h"
#include "document/compositing/selection_blends.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/canvas.h"
#include "document/undo/undo_checkpoint.h"
#include "paint/paint_target.h"
#include "PicDB/picture_database.h"
#include "selection/masks/edited_mask.h"
#include "selection/masks/mask_row_kernels.h"
#include "selection/paint_bucket.h"
#include "selection/seed_fill.h"
#include "tbx_rect.h"

namespace {

uint32_t channel(uint32_t v, int shift) { return (v >> shift) & 0xFF; }

int32_t opacity16(double opacity) {
  const double v = opacity * 65536.0 + 0.5;
  return v <= 0 ? 0 : std::min(static_cast<int32_t>(v), 65535);
}

// What a kernel works on: the fill's target, its colour plane, and whether its top bytes stay.
struct KernelTarget {
  picture* target = nullptr;
  canvas* owner = nullptr;
  IPictureDatabase* db = nullptr;
  bool is_canvas = false;
  bool keep_top = false;  // the canvas, or a layer whose transparency is preserved
};

// Fills k from the fill state. False when there is no target, no colour plane or no canvas; the
// other helpers use k.target, k.owner and k.db without testing them, so they may run only after
// this succeeded.
bool kernel_target(KernelTarget& k) {
  FillState& s = fill_state();
  k.target = s.fill_target;
  k.owner = s.fill_canvas;
  k.db = k.target ? k.target->plane_database(plane_colour) : nullptr;
  if (!k.db || !k.owner) return false;
  k.is_canvas = k.target->is_canvas != 0 || k.target == k.owner;
  k.keep_top = k.is_canvas || layer_preserve_transparency;
  return true;
}

// The rectangle clipped to the target, and for a layer also to the canvas.
ShortRect clipped(const KernelTarget& k, const ShortRect& rect) {
  // Clipping to the target comes first, so that the rows handed to the database lie inside its
  // plane. An empty meeting gives the all-zero rectangle, which callers recognise with
  // tbx_rect_is_empty.
  ShortRect r{}, whole{0, 0, k.target->height, k.target->width};
  if (!tbx_intersect_rect(&rect, &whole, &r)) return ShortRect{};
  if (!k.is_canvas) {
    // The canvas seen from the layer: a layer at origin_h 10 in a canvas 100 wide sees the canvas
    // at columns -10 to 90, so its own columns from 90 on are not painted.
    const ShortRect canvas_in_layer{static_cast<int16_t>(-k.target->origin_v), static_cast<int16_t>(-k.target->origin_h),
                                    static_cast<int16_t>(k.owner->height - k.target->origin_v),
                                    static_cast<int16_t>(k.owner->width - k.target->origin_h)};
    ShortRect in{};
    if (!tbx_intersect_rect(&r, &canvas_in_layer, &in)) return ShortRect{};
    r = in;
  }
  return r;
}

// A stale abort request is cleared before the step opens, because paint_bucket_fill reads
// user_abort_requested after a failure to decide whether an alert is due. r is in target
// coordinates.
void checkpoint(const KernelTarget& k, const ShortRect& r, int16_t undo_kind) {
  clear_user_abort();
  if (k.is_canvas)
    checkpoint_canvas_pixels(k.owner, r, undo_kind);
  else
    checkpoint_current_layer(k.owner, &r, undo_kind);
}

// keep_top picks the write that leaves the stored top bytes alone; otherwise the top byte of each
// pixel in row is stored as well.
void write_row(const KernelTarget& k, int16_t y, int16_t left, int16_t count, const uint32_t* row, bool keep_top) {
  if (keep_top)
    k.db->pb_put_nomask(y, left, count, row);
  else
    k.db->pb_put(y, left, count, row);
}

// Where the rows of a rectangle kernel go: into the target, or with the preview on into the
// effect preview's result map over the part of the target it shows (the map holds the target's
// pixels there beforehand); the preview is built again when the rows are done. A previewing
// kernel opens no undo checkpoint.
class RowOutput {
 public:
  // Only a reference to k is kept, so the KernelTarget must outlive this object.
  RowOutput(const KernelTarget& k, bool preview) : k_(k), preview_(preview) {}
  // The rows of the rectangle (target coordinates) worth making, into rows; false when a preview
  // is asked for and none is shown.
  bool begin(const ShortRect& rect, ShortRect* rows) {
    *rows = ShortRect{};
    // visible_, map_ and width_ are set here and nowhere else, so begin has to run before rows_of,
    // put, put_grey or end can be used with a preview.
    if (preview_) {
      picture* shown = nullptr;
      preview_source_rect(&shown, &visible_, false);
      map_ = shown ? fill_preview_source_pixmap() : nullptr;
      width_ = effect_preview_state().row_width;
      if (!map_) return false;
    }
    *rows = rows_of(rect);
    return true;
  }
  bool previewing() const { return preview_; }
  // The part of the rectangle (target coordinates) whose rows are worth making.
  ShortRect rows_of(const ShortRect& r) const {
    // Without a preview the rectangle passes unchanged; with one it shrinks to the visible part,
    // so a kernel computes no row that to_map would drop.
    if (!preview_) return r;
    ShortRect shown{};
    return tbx_intersect_rect(&r, &visible_, &shown) ? shown : ShortRect{};
  }
  void put(int16_t y, int16_t left, int16_t count, const uint32_t* row, bool keep_top) {
    if (preview_)
      to_map(y, left, count, [&](int16_t i) { return row[i]; });
    else
      write_row(k_, y, left, count, row, keep_top);
  }
  // A row of mask values (the low byte, or the top byte) shown as grey in the preview.
  void put_grey(int16_t y, int16_t left, int16_t count, const uint32_t* row, bool low_byte) {
    // Spreads the mask value over red, green and blue. fill_channel holds it in the low byte for a
    // channel row's mask and in the top byte for the target itself, hence the switch.
    to_map(y, left, count, [&](int16_t i) {
      const uint32_t g = low_byte ? row[i] & 0xFF : row[i] >> 24;
      return g << 16 | g << 8 | g;
    });
  }
  // Always true: the kernel's answer once its rows are done.
  bool end() {
    // Kernels also come here with an empty rectangle, so a preview is rebuilt even when no row was
    // written.
    if (!preview_ || !map_) return true;
    const auto rows = static_cast<int16_t>(visible_.bottom - visible_.top);
    // The call receives the address just past the last visible row, together with the number of
    // rows.
    copy_preview_source_rows(map_ + static_cast<size_t>(rows) * static_cast<size_t>(width_), rows);
    return true;
  }

 private:
  template <typename Value>
  void to_map(int16_t y, int16_t left, int16_t count, Value value) {
    // The map's first pixel stands for visible_.top, visible_.left, and its rows lie width_ pixels
    // apart. Rows outside the visible part are dropped, since they would land outside the map.
    if (!map_ || y < visible_.top || y >= visible_.bottom) return;
    const int16_t from = std::max(left, visible_.left);
    const auto to = std::min(static_cast<int16_t>(left + count), visible_.right);
    uint32_t* out = map_ + static_cast<size_t>(y - visible_.top) * static_cast<size_t>(width_);
    // The value is indexed from the unclipped left, so clipping does not shift the row: with left
    // 5 and visible_.left 8, the first map pixel takes value 3.
    for (int16_t x = from; x < to; ++x) out[x - visible_.left] = value(static_cast<int16_t>(x - left));
  }
  const KernelTarget& k_;
  bool preview_;
  uint32_t* map_ = nullptr;
  ShortRect visible_{};
  int16_t width_ = 0;
};

// The selection-mask bytes of a row of the target, read from the canvas under it (255 where the
// canvas does not reach).
void mask_row(const KernelTarget& k, int16_t y, int16_t left, int16_t count, std::vector<uint32_t>& out) {
  // 255 means not selected, so masked_fill_pixel leaves such a pixel as it was unless the caller
  // inverts the mask. Filling first also clears what the previous row left in the reused buffer.
  std::fill(out.begin(), out.end(), 0xFF000000u);
  const int16_t cy = static_cast<int16_t>(k.is_canvas ? y : y + k.target->origin_v);
  const int16_t cx = static_cast<int16_t>(k.is_canvas ? left : left + k.target->origin_h);
  if (cy < 0 || cy >= k.owner->height) return;
  // Only the part over the canvas is read, and it is stored at its own place: for cx -3 and count
  // 10 in a wide canvas, columns 0 to 7 (end excluded) go to out[3] onwards.
  const int16_t from = std::max<int16_t>(cx, 0), to = std::min<int16_t>(static_cast<int16_t>(cx + count), k.owner->width);
  if (to > from)
    k.owner->plane_database(plane_colour)->pb_get(cy, from, static_cast<int16_t>(to - from), out.data() + (from - cx));
}

// Calls run(y, left, right) for every run of marked pixels within the fill's area.
template <typename Run>
void for_each_marked_run(const ShortRect& area, Run run) {
  // The bitmap is addressed in target coordinates and runs are half open: marks at 4, 5 and 6 give
  // run(y, 4, 7). A run never crosses a row or leaves the area, so buffers as wide as the area are
  // enough.
  for (int32_t y = area.top; y < area.bottom; ++y) {
    int32_t x = area.left;
    while (x < area.right) {
      while (x < area.right && !bitmap_test_bit(fill_bitmap_row(y), x)) ++x;
      const int32_t start = x;
      while (x < area.right && bitmap_test_bit(fill_bitmap_row(y), x)) ++x;
      // The scan can also stop at the area's right side without finding a mark; that empty run is
      // not reported.
      if (x > start) run(static_cast<int16_t>(y), static_cast<int16_t>(start), static_cast<int16_t>(x));
    }
  }
}

// The region kernels' common loop: each marked run read, changed pixel by pixel, written back.
template <typename Pixel>
bool fill_marked(const FillSourceRow& source, bool keep_top, Pixel pixel) {
  // pixel receives the source colour, the old pixel and the pixel's target coordinates x and y,
  // and returns the new pixel. An area clipped to nothing counts as success and opens no undo
  // step.
  KernelTarget k;
  if (!kernel_target(k)) return false;
  const ShortRect area = clipped(k, fill_state().fill_bounds);
  if (tbx_rect_is_empty(&area)) return true;
  std::vector<uint32_t> row, src;
  try {
    row.resize(static_cast<size_t>(area.right - area.left));
    src.resize(row.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  checkpoint(k, area, kPaintBucketUndo);
  for_each_marked_run(area, [&](int16_t y, int16_t left, int16_t right) {
    const auto count = static_cast<int16_t>(right - left);
    // Each run is packed from index 0 of the buffers, not at its offset in the area, which is why
    // the pixel's column is rebuilt as left + i below.
    k.db->pb_get(y, left, count, row.data());
    source(y, left, count, src.data());
    for (int16_t i = 0; i < count; ++i) row[i] = pixel(src[i], row[i], static_cast<int16_t>(left + i), y);
    write_row(k, y, left, count, row.data(), keep_top);
  });
  return true;
}

// The target's offset in the canvas (0 for the canvas itself).
int16_t target_offset_h(const KernelTarget& k) { return k.is_canvas ? 0 : k.target->origin_h; }
int16_t target_offset_v(const KernelTarget& k) { return k.is_canvas ? 0 : k.target->origin_v; }

ShortRect moved_by(const ShortRect& r, int16_t dh, int16_t dv) {
  return ShortRect{static_cast<int16_t>(r.top + dv), static_cast<int16_t>(r.left + dh),
                   static_cast<int16_t>(r.bottom + dv), static_cast<int16_t>(r.right + dh)};
}

// The mask a channel fill writes into: its database and where it lies in the canvas.
struct ChannelTarget {
  EditedMask mask;
  IPictureDatabase* db = nullptr;
};

// Needs the fill state's channel_entry, which paint_bucket_fill sets before the kernels run and
// clears afterwards. False when the entry yields no mask or the mask has no database.
bool channel_target(ChannelTarget& t) {
  const FillState& s = fill_state();
  if (!edited_mask_of(s.channel_entry, &t.mask)) return false;
  t.db = t.mask.object.channel->mask_plane.database();
  return t.db != nullptr;
}

// The rectangle (target coordinates) clipped to the target and the canvas, moved into the canvas
// and clipped to the channel's mask.
ShortRect channel_area(const KernelTarget& k, const ChannelTarget& t, const ShortRect& rect) {
  // The clip happens in target coordinates and the move to the canvas follows; in the other order
  // the layer's offset would be counted wrongly.
  const ShortRect r = clipped(k, rect);
  if (tbx_rect_is_empty(&r)) return ShortRect{};
  return edited_mask_area(k.owner, t.mask, moved_by(r, target_offset_h(k), target_offset_v(k)));
}

// The region fill into a channel: the marked runs' grey values become the mask's values.
bool fill_region_into_channel(const FillSourceRow& source) {
  KernelTarget k;
  ChannelTarget t;
  if (!kernel_target(k) || !channel_target(t)) return false;
  const ShortRect area = clipped(k, fill_state().fill_bounds);
  const ShortRect in_canvas = channel_area(k, t, area);
  if (tbx_rect_is_empty(&in_canvas)) return true;
  std::vector<uint32_t> src;
  try {
    src.resize(static_cast<size_t>(in_canvas.right - in_canvas.left));
  } catch (const std::bad_alloc&) {
    return false;
  }
  user_abort_requested = 0;
  checkpoint_edited_mask(k.owner, t.mask, in_canvas, kPaintBucketUndo);
  const int16_t dh = target_offset_h(k), dv = target_offset_v(k);
  for_each_marked_run(area, [&](int16_t y, int16_t left, int16_t right) {
    const auto cy = static_cast<int16_t>(y + dv);
    // The run moves into the canvas and is cut to the mask's area. With dh 10, a run 0 to 30
    // becomes 10 to 40; if the area starts at 15, the source is read from target column 5.
    const auto from = std::max<int16_t>(static_cast<int16_t>(left + dh), in_canvas.left);
    const auto to = std::min<int16_t>(static_cast<int16_t>(right + dh), in_canvas.right);
    if (cy < in_canvas.top || cy >= in_canvas.bottom || to <= from) return;
    const auto count = static_cast<int16_t>(to - from);
    source(y, static_cast<int16_t>(from - dh), count, src.data());
    // The grey is put in the top byte to go with the 3 passed to pb_put_mask; fill_channel keeps
    // it in the low byte and passes 0.
    for (int16_t i = 0; i < count; ++i) src[i] = fill_grey(src[i]) << 24;
    t.db->pb_put_mask(static_cast<int16_t>(cy - t.mask.offset_v), static_cast<int16_t>(from - t.mask.offset_h), count,
                      src.data(), 3, false);
  });
  return true;
}

}  // namespace

// The weights add up to 100 and the 50 rounds, so white stays 255 and pure red becomes (7650 + 50)
// / 100 = 77.
uint32_t fill_grey(uint32_t colour) {
  return (30 * channel(colour, 16) + 59 * channel(colour, 8) + 11 * channel(colour, 0) + 50) / 100;
}

// The order of the tests matters: A set with B clear replaces whatever C is. For g 128 and t 128
// the results are 128 replaced, 64 multiplied and 192 screened.
uint32_t layer_top_byte_from_grey(uint32_t g, uint32_t t, const uint8_t flags[3]) {
  if (flags[0] && !flags[1]) return g;
  if (!flags[0] || flags[2]) return g * t / 255;
  return 255 - ((255 - g) * (255 - t)) / 255;
}

// The old pixel is first flattened against white, the source is blended in at coverage l, and the
// result is split again into a colour and a transparency. Full coverage gives the opaque source
// and zero coverage the old pixel, bit for bit.
uint32_t paint_over_layer_pixel(uint32_t s, uint32_t o, int32_t l) {
  if (l >= 255) return s & 0x00FFFFFF;
  if (l <= 0) return o;
  const int32_t t = static_cast<int32_t>(o >> 24);
  int32_t w[3] = {static_cast<int32_t>(channel(o, 16)), static_cast<int32_t>(channel(o, 8)),
                  static_cast<int32_t>(channel(o, 0))};
  int32_t top = 0;
  if (t != 0) {
    // Multiplying by 257, adding 32768 and shifting by 16 is a rounded division by 255. A black
    // pixel with transparency 128 becomes grey 128 here, and a fully transparent one becomes white
    // whatever colour it stored.
    for (int32_t& c : w) c = 255 - (((255 - c) * (255 - t) * 257 + 32768) >> 16);
    // The transparency left is about (255 - l) * t / 255: for t 128 and l 128 it is 127 - 63 = 64.
    top = t == 255 ? 255 - l : 255 - l - (((255 - l) * (255 - t) * 257 + 32768) >> 16);
  }
  // Coverage as a 15-bit weight, so that the signed products below fit in 32 bits; l 128 gives
  // 16448 of 32768.
  const int32_t w15 = (l * 257) >> 1;
  const int32_t sv[3] = {static_cast<int32_t>(channel(s, 16)), static_cast<int32_t>(channel(s, 8)),
                         static_cast<int32_t>(channel(s, 0))};
  int32_t c[3];
  for (int i = 0; i < 3; ++i) c[i] = w[i] + (((sv[i] - w[i]) * w15 + 16384) >> 15);
  if (top != 0 && top != 255) {
    // Part of the colour goes back into the transparency: the darkest channel bounds it.
    const int32_t n = std::min({c[0], c[1], c[2], top});
    // 8355840 is 255 * 32768, so q is 255 / (255 - n) in 15-bit fixed point. top is below 255 here
    // and n is no larger, so the divisor cannot be 0.
    const int32_t q = 8355840 / (255 - n);
    // Takes the white share n out of each channel and stretches the rest back to 0 to 255. Black
    // painted at coverage 128 over black with transparency 128 arrives as 64 with n 64, and leaves
    // as black with transparency 64.
    for (int32_t& v : c) v = ((v - n) * q + 16384) >> 15;
    top = n;
  }
  return static_cast<uint32_t>(top) << 24 | static_cast<uint32_t>(c[0] & 0xFF) << 16 |
         static_cast<uint32_t>(c[1] & 0xFF) << 8 | static_cast<uint32_t>(c[2] & 0xFF);
}

// m runs opposite to coverage: 255 keeps the old pixel and 0 takes the source at the given
// opacity. Without layer the old top byte is carried over and only the colour changes.
uint32_t masked_fill_pixel(uint32_t s, uint32_t o, uint32_t m, uint32_t op16, bool layer) {
  if (m == 255 || op16 == 0) return o;
  if (!layer) {
    const uint32_t top = o & 0xFF000000u;
    if (m == 0) return top | (op16 == 65535 ? s & 0x00FFFFFF : blend_rgb(s, o, 65536 - op16));
    // 257 * m stretches the byte to 0 to 65535, so the source's weight falls from 65535 at m 0 to
    // nothing at m 255; m 128 gives 32639.
    if (op16 == 65535) return top | blend_rgb(o, s, 65535 - 257 * m);
    return top | blend_rgb(o, blend_rgb(s, o, 65536 - op16), 65535 - 257 * m);
  }
  // Mask and opacity combine into one coverage from 0 to 255: m 55 leaves 200, and with op16 32768
  // that becomes 100.
  const int32_t l = op16 == 65535 ? static_cast<int32_t>(255 - m)
                                  : ((static_cast<int32_t>(255 - m) * static_cast<int32_t>(op16) + 32768) >> 16);
  return paint_over_layer_pixel(s, o, l);
}

bool fill_rect(const ShortRect& rect, const FillSourceRow& source, double opacity, int16_t undo_kind, bool preview) {
  KernelTarget k;
  if (!kernel_target(k)) return false;
  RowOutput out(k, preview);
  ShortRect r;
  // r holds only the rows worth making: the clipped rectangle itself, or the part of it the
  // preview shows. Buffers and loops are sized by r, not by rect.
  if (!out.begin(clipped(k, rect), &r)) return false;
  if (tbx_rect_is_empty(&r)) return out.end();
  const int16_t w = static_cast<int16_t>(r.right - r.left);
  std::vector<uint32_t> row, src;
  try {
    row.resize(static_cast<size_t>(w));
    src.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const auto op16 = static_cast<uint32_t>(opacity16(opacity));
  // The step opens after the last point of failure and before the first write. A preview skips it,
  // as its rows never reach the target.
  if (!out.previewing()) checkpoint(k, r, undo_kind);
  for (int16_t y = r.top; y < r.bottom; ++y) {
    k.db->pb_get(y, r.left, w, row.data());
    source(y, r.left, w, src.data());
    for (int16_t i = 0; i < w; ++i) {
      // A weight of 65535 is just short of a whole, so full opacity copies the source instead of
      // blending it. On a layer the 16-bit opacity is cut to a byte: 65535 gives coverage 255,
      // 32768 gives 128.
      if (k.keep_top)
        row[i] = (row[i] & 0xFF000000u) | (op16 == 65535 ? src[i] & 0x00FFFFFF : blend_rgb(row[i], src[i], op16));
      else
        row[i] = paint_over_layer_pixel(src[i], row[i], static_cast<int32_t>(op16 >> 8));
    }
    out.put(y, r.left, w, row.data(), k.keep_top);
  }
  return out.end();
}

bool fill_rect_masked(const ShortRect& rect, const FillSourceRow& source, bool invert, double opacity,
                      int16_t undo_kind, bool preview) {
  KernelTarget k;
  if (!kernel_target(k)) return false;
  RowOutput out(k, preview);
  ShortRect r;
  if (!out.begin(clipped(k, rect), &r)) return false;
  if (tbx_rect_is_empty(&r)) return out.end();
  const int16_t w = static_cast<int16_t>(r.right - r.left);
  std::vector<uint32_t> row, src, mask;
  try {
    row.resize(static_cast<size_t>(w));
    src.resize(static_cast<size_t>(w));
    mask.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const auto op16 = static_cast<uint32_t>(opacity16(opacity));
  if (!out.previewing()) checkpoint(k, r, undo_kind);
  for (int16_t y = r.top; y < r.bottom; ++y) {
    k.db->pb_get(y, r.left, w, row.data());
    source(y, r.left, w, src.data());
    mask_row(k, y, r.left, w, mask);
    for (int16_t i = 0; i < w; ++i) {
      // Inverting swaps the painted side: a mask byte of 255, normally left alone, becomes 0 and
      // takes the full fill.
      const uint32_t m = invert ? 255 - (mask[i] >> 24) : mask[i] >> 24;
      row[i] = masked_fill_pixel(src[i], row[i], m, op16, !k.keep_top);
    }
    out.put(y, r.left, w, row.data(), k.keep_top);
  }
  return out.end();
}

// Only mask values change here, never colours: the source's grey goes to the low byte of a working
// pixel for a channel row's mask, or to the top byte of the target's own pixels.
bool fill_channel(const ShortRect& rect, const FillSourceRow& source, double opacity, int16_t undo_kind,
                  bool masked, bool preview) {
  KernelTarget k;
  if (!kernel_target(k)) return false;
  const bool into_channel = fill_state().channel_target;
  ChannelTarget t;
  if (into_channel && !channel_target(t)) return false;
  RowOutput out(k, preview);
  // Rows are walked in the canvas for a channel (its mask lies there) and in the target
  // otherwise; the source is read at the canvas's coordinates in both.
  const int16_t dh = target_offset_h(k), dv = target_offset_v(k);
  // For a channel, y and r are canvas coordinates and row_dh, row_dv lead back to the target;
  // otherwise both are 0. The preview and the source work in target coordinates, so the offsets
  // are taken off before either is called.
  const int16_t row_dh = into_channel ? dh : 0, row_dv = into_channel ? dv : 0;
  const ShortRect all = into_channel ? channel_area(k, t, rect) : clipped(k, rect);
  ShortRect in_target;
  if (!out.begin(moved_by(all, static_cast<int16_t>(-row_dh), static_cast<int16_t>(-row_dv)), &in_target)) return false;
  const ShortRect r = moved_by(in_target, row_dh, row_dv);
  if (tbx_rect_is_empty(&r)) return out.end();
  const int16_t w = static_cast<int16_t>(r.right - r.left);
  std::vector<uint32_t> row, src, old, mask;
  try {
    row.resize(static_cast<size_t>(w));
    src.resize(static_cast<size_t>(w));
    old.resize(static_cast<size_t>(w));
    if (masked) mask.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const auto op16 = static_cast<uint32_t>(opacity16(opacity));
  user_abort_requested = 0;
  if (!out.previewing()) {
    // The coordinates follow the kind of checkpoint: the channel's r already lies in the canvas,
    // the current layer takes r in its own coordinates, and the remaining case has r moved into
    // the canvas.
    if (into_channel)
      checkpoint_edited_mask(k.owner, t.mask, r, undo_kind);
    else if (!k.is_canvas && static_cast<picture*>(k.owner->current_layer) == k.target)
      checkpoint_layer_rect(k.owner, &r, true, undo_kind);
    else
      checkpoint_canvas_rect(k.owner, moved_by(r, dh, dv), true, undo_kind);
  }
  // On the canvas these flags make layer_top_byte_from_grey return the grey itself, so the
  // selection mask is simply replaced.
  const uint8_t no_flags[3] = {1, 0, 0};
  const uint8_t* flags = k.is_canvas ? no_flags : k.target->mask_state;
  for (int16_t y = r.top; y < r.bottom; ++y) {
    const auto mask_row_v = static_cast<int16_t>(y - t.mask.offset_v);
    const auto mask_column = static_cast<int16_t>(r.left - t.mask.offset_h);
    if (into_channel) {
      std::fill(old.begin(), old.end(), 0u);  // only the mask byte is read
      t.db->pb_get_mask(mask_row_v, mask_column, w, old.data(), 0, false);
    } else {
      k.db->pb_get(y, r.left, w, old.data());
    }
    source(static_cast<int16_t>(y - row_dv), static_cast<int16_t>(r.left - row_dh), w, src.data());
    for (int16_t i = 0; i < w; ++i) {
      const uint32_t g = fill_grey(src[i]);
      uint32_t v;
      if (into_channel) {
        // Only the low byte changes, so the blend for partial opacity acts on the mask value
        // alone; in the other branch the value sits in the top byte and needs the four-channel
        // blend.
        v = (old[i] & 0xFFFFFF00u) | g;
        if (op16 < 65535) v = blend_rgb(old[i], v, op16);
      } else {
        v = (old[i] & 0x00FFFFFF) | layer_top_byte_from_grey(g, old[i] >> 24, flags) << 24;
        if (op16 < 65535) v = blend_argb(old[i], v, op16);
      }
      row[i] = v;
    }
    if (masked) {
      // The canvas's selection under the row decides how much of the new value is kept.
      KernelTarget in_canvas = k;
      // y and r.left are already canvas coordinates for a channel; marking the copy as the canvas
      // keeps mask_row from adding the layer's origin a second time.
      if (into_channel) in_canvas.is_canvas = true;
      mask_row(in_canvas, y, r.left, w, mask);
      // The merge must cover the byte that holds the grey: the low one for a channel, the top one
      // otherwise.
      if (into_channel)
        merge_rgb_by_third_mask(row.data(), old.data(), mask.data(), w);
      else
        merge_argb_by_third_mask(row.data(), old.data(), mask.data(), w);
    }
    if (out.previewing())
      out.put_grey(static_cast<int16_t>(y - row_dv), static_cast<int16_t>(r.left - row_dh), w, row.data(), into_channel);
    else if (into_channel)
      t.db->pb_put_mask(mask_row_v, mask_column, w, row.data(), 0, false);
    else
      k.db->pb_put(y, r.left, w, row.data());
  }
  return out.end();
}

bool fill_outside_rect(const ShortRect& inner, const FillSourceRow& source) {
  KernelTarget k;
  if (!kernel_target(k)) return false;
  const ShortRect r = clipped(k, fill_state().fill_bounds);
  if (tbx_rect_is_empty(&r)) return true;
  const int16_t w = static_cast<int16_t>(r.right - r.left);
  std::vector<uint32_t> row, src;
  try {
    row.resize(static_cast<size_t>(w));
    src.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    return false;
  }
  checkpoint(k, r, kPaintBucketUndo);
  // Paints columns from to to of the current row, cut to r. The cut lets inner reach past r or
  // miss it: for r 0 to 100 and inner 20 to 60 the calls paint 0 to 20 and 60 to 100, and for
  // inner 120 to 150 the first call paints the whole row.
  auto paint = [&](int16_t from, int16_t to) {
    from = std::max(from, r.left);
    to = std::min(to, r.right);
    for (int16_t x = from; x < to; ++x) {
      const size_t i = static_cast<size_t>(x - r.left);
      row[i] = k.keep_top ? (row[i] & 0xFF000000u) | (src[i] & 0x00FFFFFF) : src[i] & 0x00FFFFFF;
    }
  };
  for (int16_t y = r.top; y < r.bottom; ++y) {
    k.db->pb_get(y, r.left, w, row.data());
    source(y, r.left, w, src.data());
    if (y < inner.top || y >= inner.bottom) {
      paint(r.left, r.right);
    } else {
      paint(r.left, inner.left);
      paint(inner.right, r.right);
    }
    // The full row goes back, including the inner columns, which still hold the pixels just read.
    write_row(k, y, r.left, w, row.data(), k.keep_top);
  }
  return true;
}

bool fill_region(const FillSourceRow& source) {
  if (fill_state().channel_target) return fill_region_into_channel(source);
  // With transparency codes the marked pixels become the opaque source colour, top byte 0; without
  // them the old top byte stays and the write leaves it alone as well.
  const bool codes = fill_state().transparency_codes;
  return fill_marked(source, !codes, [codes](uint32_t s, uint32_t o, int16_t, int16_t) {
    return codes ? s & 0x00FFFFFF : (o & 0xFF000000u) | (s & 0x00FFFFFF);
  });
}

bool fill_region_scaled_by_mask(const FillSourceRow& source) {
  return fill_marked(source, false, [](uint32_t s, uint32_t o, int16_t, int16_t) {
    const uint32_t t = o >> 24;
    if (t == 255) return s & 0x00FFFFFF;
    uint32_t out = 0;
    // Rounds down t * colour / 255 per channel: top byte 128 and colour 200 give 100. Only a top
    // byte of 255, handled above, keeps the full colour.
    for (int shift : {16, 8, 0}) out |= ((t * channel(s, shift) * 257) >> 16) << shift;
    return out;
  });
}

bool fill_region_feathered(const FillSourceRow& source, bool antialias) {
  FillState& fs = fill_state();
  // Growing has to come before fill_bounds is copied below, since it widens those bounds and adds
  // the marks that the edge test looks at.
  if (antialias) dilate_fill_bitmap();
  const int32_t feather = fill_state().feather;
  // fill_threshold is tolerance and feather together: colours up to this value fill fully, and
  // those between it and fill_threshold fade.
  const int32_t tolerance = fs.fill_threshold - feather;
  const bool codes = fs.transparency_codes;
  const ShortRect area = fs.fill_bounds;
  // A pixel lies on the region's edge when it is on the border of the area or one of its eight
  // neighbours is not marked.
  auto on_edge = [&](int16_t x, int16_t y) {
    // Treating the area's border as edge also keeps the neighbour lookups below inside the area.
    if (x <= area.left || y <= area.top || x >= area.right - 1 || y >= area.bottom - 1) return true;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if ((dx || dy) && !bitmap_test_bit(fill_bitmap_row(y + dy), x + dx)) return true;
    return false;
  };
  return fill_marked(source, !codes, [&](uint32_t s, uint32_t o, int16_t x, int16_t y) {
    const int32_t d = color_distance(fill_layer_sample(o), fs.seed_value);
    const bool edge = antialias && on_edge(x, y);
    int32_t w;
    if (edge || d > fs.fill_threshold) {
      // Edge pixels, and those growing added beyond the threshold, fade over the whole remaining
      // distance up to 256. With tolerance 32, a distance of 200 gives 256 - 192 = 64.
      w = 256 - ((d - tolerance) * 256) / (256 - tolerance);
      w = std::clamp(w, 0, 256);
    } else {
      // The division is reached only when d lies above tolerance and not above fill_threshold, so
      // feather is not 0 there. With tolerance 32 and feather 16, a distance of 40 gives weight
      // 128.
      w = d <= tolerance ? 256 : 256 - ((d - tolerance) * 256) / feather;
    }
    if (w == 0) return o;
    if (codes) return w == 256 ? s & 0x00FFFFFF : blend_rgb(o, s, (o >> 24) * 257);
    uint32_t out = 0;
    // The weight runs to 256, not 255, so the shift by 8 returns the source exactly at full
    // weight.
    for (int shift : {16, 8, 0})
      out |= ((static_cast<uint32_t>(w) * channel(s, shift) + static_cast<uint32_t>(256 - w) * channel(o, shift)) >> 8)
             << shift;
    return out | (o & 0xFF000000u);
  });
}

// Marks each pixel whose left, right, upper or lower neighbour is marked; diagonal neighbours do
// not count. Without a bitmap or a target, or without memory for the row copies, the region keeps
// its size.
void dilate_fill_bitmap() {
  FillState& s = fill_state();
  if (!s.fill_bitmap || !s.fill_target) return;
  const ShortRect limit = s.fill_limit_rect;
  const int32_t stride = s.row_stride;
  std::vector<uint8_t> above, here, below;
  try {
    above.assign(static_cast<size_t>(stride), 0);
    here.resize(static_cast<size_t>(stride));
    below.resize(static_cast<size_t>(stride));
  } catch (const std::bad_alloc&) {
    return;
  }
  auto bit = [&](const std::vector<uint8_t>& r, int32_t x) { return (r[static_cast<size_t>(x >> 3)] & (0x80 >> (x & 7))) != 0; };
  auto row_at = [&](int32_t y) { return s.fill_bitmap + static_cast<size_t>(y) * static_cast<size_t>(stride); };
  for (int32_t y = limit.top; y < limit.bottom; ++y) {
    // Neighbours are tested in copies made before the row is changed. Testing the bitmap itself
    // would let a new mark set the next one, and a single mark would run across the row and down
    // the picture.
    std::copy(row_at(y), row_at(y) + stride, here.begin());
    if (y + 1 < limit.bottom)
      std::copy(row_at(y + 1), row_at(y + 1) + stride, below.begin());
    else
      std::fill(below.begin(), below.end(), 0);
    uint8_t* out = row_at(y);
    for (int32_t x = limit.left; x < limit.right; ++x) {
      const bool set = bit(here, x) || (x > 0 && bit(here, x - 1)) || (x + 1 < s.fill_target->width && bit(here, x + 1)) ||
                       bit(above, x) || bit(below, x);
      if (set) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
    // The unchanged copy of this row becomes the upper neighbour of the next one; the old buffer
    // is reused and overwritten.
    std::swap(above, here);
  }
  ShortRect& a = s.fill_bounds;
  // Each side moves by two only where two pixels fit, so the bounds stay within the picture: a top
  // of 10 becomes 8, while 1 and 0 stay.
  if (a.top > 1) a.top = static_cast<int16_t>(a.top - 2);
  if (a.left > 1) a.left = static_cast<int16_t>(a.left - 2);
  if (a.bottom < s.fill_target->height - 1) a.bottom = static_cast<int16_t>(a.bottom + 2);
  if (a.right < s.fill_target->width - 1) a.right = static_cast<int16_t>(a.right + 2);
}

// The offsets are copied into the returned function, so it does not depend on target staying
// alive.
FillSourceRow clone_fill_source_row(const picture* target, bool in_canvas) {
  const int16_t dh = in_canvas && !target->is_canvas ? target->origin_h : 0;
  const int16_t dv = in_canvas && !target->is_canvas ? target->origin_v : 0;
  return [dh, dv](int16_t y, int16_t left, int16_t count, uint32_t* out) {
    clone_get(static_cast<int16_t>(y + dv), static_cast<int16_t>(left + dh), count, out);
    // Clears the top byte, as a FillSourceRow promises plain 0x00RRGGBB colours.
    for (int16_t i = 0; i < count; ++i) out[i] &= 0x00FFFFFF;
  };
}

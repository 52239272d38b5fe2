/*
 * Collects the pixels around a seed that pass a test into a one-bit bitmap and its bounding
 * rectangle, all held in the one state behind fill_state. The target and options are set first,
 * then alloc_fill_bitmap, one of the two fills, the use of the marks, and free_fill_bitmap.
 * span_fill pops runs from a stack, grows them and pushes their neighbours; seed_fill_by_color
 * leaves the walk to seed_fill and gives it callbacks that mark and poll. Both ask
 * fill_pixel_matches, which refuses marked pixels, so no pixel is taken twice. The wand's
 * functions set up its test, add unconnected matches and write the mask.
 */
#include "selection/seed_fill.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "document/imaging/seed_fill.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/picture.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/ChannelEntry.h"
#include "selection/masks/edited_mask.h"
#include "selection/masks/mask_pixel.h"
#include "selection/selection_faults.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_window.h"
#include "Tiles/tile_manager.h"
#include "tools/wand/magic_wand.h"

namespace {

uint32_t transparency_codes_table[256];
bool table_built = false;

// Entry 1 is 254 and entry 255 is 0, so no other entry can equal the 0x808080 of entry 0, and
// opaque pixels stay apart from the rest in an exact comparison.
void build_transparency_codes() {
  transparency_codes_table[0] = 0x808080u;
  for (uint32_t k = 1; k < 256; ++k) transparency_codes_table[k] = 255 - k;
  table_built = true;
}

// A fill's blocks come from the memory manager after it has been asked to make room for them.
void* take_fill_block(int32_t bytes) {
  RIP_instance().GetTileManager().memory_prep(static_cast<uint64_t>(bytes));
  return selection_faults().alloc_fill_block(bytes);
}

// Only ever widens the bounds, so seed_setup must have put them on the seed first; from an empty
// rectangle at 0, 0 they would always take in the corner. Right and bottom are exclusive, hence
// the + 1. The caller has checked that the pixel lies in the bitmap.
void mark(int16_t x, int16_t y) {
  FillState& s = fill_state();
  bitmap_set_bit(fill_bitmap_row(y), x);
  ShortRect& b = s.fill_bounds;
  b.left = std::min<int16_t>(b.left, x);
  b.right = std::max<int16_t>(b.right, static_cast<int16_t>(x + 1));
  b.top = std::min<int16_t>(b.top, y);
  b.bottom = std::max<int16_t>(b.bottom, static_cast<int16_t>(y + 1));
}

// False when the seed lies outside the target (the region is empty then). A limit that reaches
// beyond the target, as a played-back one may, is clamped to it so no row or column outside the
// bitmap is ever looked at.
bool seed_setup(int16_t x, int16_t y, bool for_color_fill) {
  FillState& s = fill_state();
  const picture* t = s.fill_target;
  ShortRect& lim = s.fill_limit_rect;
  lim.top = std::max<int16_t>(lim.top, 0);
  lim.left = std::max<int16_t>(lim.left, 0);
  lim.bottom = std::min<int16_t>(lim.bottom, t->height);
  lim.right = std::min<int16_t>(lim.right, t->width);
  s.out_of_memory = 0;
  if (x < 0 || y < 0 || x >= t->width || y >= t->height) {
    s.fill_bounds = ShortRect{};
    return false;
  }
  // The span fill's seed is always a colour: its tests of a channel read the target's own top
  // bytes, never the seed's channel value.
  uint32_t sample = 0;
  if (for_color_fill || !s.channel_target) {
    sample = fill_sample(x, y);
  } else {
    sample = get_picture_pixel(t, x, y);
    if (!t->is_canvas) sample = fill_layer_sample(sample);
  }
  // A colour fill on a channel keeps the top byte, because the tolerance test takes the mask value
  // from there. Otherwise it is cut off, as colours are compared without it.
  s.seed_value = for_color_fill && s.channel_target ? sample : sample & 0x00FFFFFFu;
  s.seed_top_byte = sample & 0xFF000000u;
  // The feather widens what is accepted: tolerance 32 and feather 4 take in differences up to 36.
  s.fill_threshold = static_cast<int16_t>(s.tolerance + s.feather);
  s.fill_bounds = ShortRect{y, x, static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 1)};
  return true;
}

// Shows the busy dialog once a fill has run long enough; drawn at once, since the fill keeps the
// event loop from drawing it.
void show_busy_dialog_when_due() {
  FillState& s = fill_state();
  if (s.busy_dialog_shown || tbx_ticks_since_start() - s.busy_start_tick <= kFillBusyTicks) return;
  s.busy_dialog = new_dialog_centered(kFillBusyDialog, nullptr, kTbxInFront);
  // Set before the null test, so a dialog that could not be made is not tried again at each poll
  // of this fill.
  s.busy_dialog_shown = 1;
  if (!s.busy_dialog) return;
  tbx_show_window(s.busy_dialog);
  tbx_draw_dialog(s.busy_dialog);
}

// The shown flag stays until the next fill starts: it tells that the last fill ran long.
void close_busy_dialog() {
  FillState& s = fill_state();
  if (s.busy_dialog) tbx_free_dialog(s.busy_dialog);
  s.busy_dialog = nullptr;
}

// A refused block drops this one push and the fill goes on with what it reaches.
void push_segment(int16_t l, int16_t r, int16_t pl, int16_t pr, int16_t row, int16_t dir) {
  FillState& s = fill_state();
  SegmentBlock* block = s.segment_blocks;
  // A full block has segment_top one past its last slot. The 1001st waiting segment therefore
  // takes a second block, which goes to the front of the list.
  if (!block || s.segment_top == block->segments + kFillSegmentsPerBlock) {
    auto* fresh = static_cast<SegmentBlock*>(take_fill_block(kSegmentBlockBytes));
    if (!fresh) {
      s.out_of_memory = 1;
      return;
    }
    fresh->next = block;
    s.segment_blocks = fresh;
    s.segment_top = fresh->segments;
  }
  *s.segment_top++ = FillSegment{l, r, pl, pr, row, dir};
}

// A new block is taken only when the newest is full, so every block behind the newest is full too.
// That is why stepping back to an older block puts segment_top at its end.
bool pop_segment(FillSegment& out) {
  FillState& s = fill_state();
  SegmentBlock* block = s.segment_blocks;
  if (!block) return false;
  if (s.segment_top == block->segments) {
    // Only the list's last block stays when empty: it is the stack's first, kept for the fill.
    if (!block->next) return false;
    s.segment_blocks = block->next;
    selection_faults().free_fill_block(block);
    block = s.segment_blocks;
    s.segment_top = block->segments + kFillSegmentsPerBlock;
  }
  // Copied out before the block may be freed below. With 1001 segments waiting, this pop empties
  // the second block, which goes back at once and leaves the top after slot 1000 of the first.
  out = *--s.segment_top;
  if (s.segment_top == block->segments && block->next) {
    s.segment_blocks = block->next;
    selection_faults().free_fill_block(block);
    s.segment_top = s.segment_blocks->segments + kFillSegmentsPerBlock;
  }
  return true;
}

// Queues the row ahead over the whole run, and the row behind only where the run sticks out past
// the parent. For a run 2 to 12 on row 5, going down from a parent 4 to 8, that is 2 to 12 on row
// 6, and 9 to 12 and 2 to 3 on row 4 going up.
void emit_run(int16_t start, int16_t end, const FillSegment& seg) {
  const int16_t ahead = static_cast<int16_t>(seg.row + seg.direction);
  const int16_t back = static_cast<int16_t>(seg.row - seg.direction);
  const int16_t wide_left = static_cast<int16_t>(start - 1), wide_right = static_cast<int16_t>(end + 1);
  push_segment(start, end, wide_left, wide_right, ahead, seg.direction);
  if (end > seg.parent_right)
    push_segment(static_cast<int16_t>(seg.parent_right + 1), end, wide_left, wide_right, back,
                 static_cast<int16_t>(-seg.direction));
  if (start < seg.parent_left)
    push_segment(start, static_cast<int16_t>(seg.parent_left - 1), wide_left, wide_right, back,
                 static_cast<int16_t>(-seg.direction));
}

// Finds every run that touches the segment's columns. Only the first can reach further left than
// seg.left; a later one starts after a pixel that failed. For a segment 2 to 10 where 5 and 6
// fail, one run ends at 4 and the next starts at 7 and may go on past 10.
void grow_segment(const FillSegment& seg) {
  const ShortRect& lim = fill_state().fill_limit_rect;
  const int16_t row = seg.row;
  // Segments are pushed without a look at the limit: a seed in row 0 queues row -1. They must end
  // here, since the pixel test computes a bitmap address from the row unchecked.
  if (row < lim.top || row >= lim.bottom) return;
  bool open = false;
  int16_t start = seg.left;
  if (seg.left >= lim.left && seg.left < lim.right && fill_pixel_matches(seg.left, row)) {
    mark(seg.left, row);
    start = seg.left;
    for (int16_t c = static_cast<int16_t>(seg.left - 1); c >= lim.left && fill_pixel_matches(c, row); --c) {
      mark(c, row);
      start = c;
    }
    open = true;
  }
  for (int32_t c = seg.left + 1;; ++c) {
    if (c >= lim.right) {
      // A run that reaches the limit has no failing pixel to close it, so it is handed on here.
      if (open) emit_run(start, static_cast<int16_t>(c - 1), seg);
      return;
    }
    const auto col = static_cast<int16_t>(c);
    if (!open) {
      // With no run open, pixels past the segment's right end do not touch it through this row, so
      // the search stops.
      if (c > seg.right) return;
      if (fill_pixel_matches(col, row)) {
        mark(col, row);
        open = true;
        start = col;
      }
    } else if (fill_pixel_matches(col, row)) {
      mark(col, row);
    } else {
      emit_run(start, static_cast<int16_t>(c - 1), seg);
      open = false;
    }
  }
}

// Answers 1 only for a pixel marked by this very call, so a second visit gets 0. The limit is
// tested before the coordinates are narrowed to 16 bits and before the bitmap is read.
int32_t fill_inside_and_mark(int32_t x, int32_t y) {
  const ShortRect& lim = fill_state().fill_limit_rect;
  if (x < lim.left || x >= lim.right || y < lim.top || y >= lim.bottom) return 0;
  const auto h = static_cast<int16_t>(x), v = static_cast<int16_t>(y);
  if (!fill_pixel_matches(h, v)) return 0;
  mark(h, v);
  return 1;
}

void fill_span_progress(int32_t, int32_t, int32_t) {
  FillState& s = fill_state();
  // The counter carries over from fill to fill, so the first poll of a fill may come after
  // anything from 1 to 1024 spans.
  if (++s.span_counter % kSeedFillPollSpans != 0) return;
  if (check_user_abort()) stop_seed_fill();
  show_busy_dialog_when_due();
}

// Runs of the bitmap row within [left, right): calls run(start, end) with end exclusive.
template <typename Run>
void for_each_run(const uint8_t* bits, int32_t left, int32_t right, Run run) {
  // The bits 00111010 over columns 0 to 8 give run(2, 5) and run(6, 7). A run that crosses left or
  // right is cut there.
  for (int32_t x = left; x < right;) {
    while (x < right && !bitmap_test_bit(bits, x)) ++x;
    const int32_t start = x;
    while (x < right && bitmap_test_bit(bits, x)) ++x;
    if (x > start) run(start, x);
  }
}

}  // namespace

FillState& fill_state() {
  static FillState state;
  return state;
}

uint32_t composited_over_white(uint32_t pixel) {
  const uint32_t t = pixel >> 24;
  if (t == 0) return pixel;
  uint32_t out = pixel & 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const uint32_t c = (pixel >> shift) & 0xFF;
    // Times 257 and shifted by 16 is a rounded division by 255. Black at transparency 128 gives
    // 255 - 127 = 128, and at transparency 255 any colour becomes 255, plain white.
    const uint32_t v = 255 - (((255 - c) * (255 - t) * 257 + 32768) >> 16);
    out |= (v & 0xFF) << shift;
  }
  return out;
}

uint32_t transparency_code(uint32_t pixel) {
  // Built on first use, so the codes are right even before any bitmap has been allocated.
  if (!table_built) build_transparency_codes();
  return transparency_codes_table[pixel >> 24];
}

uint32_t fill_layer_sample(uint32_t pixel) {
  const FillState& s = fill_state();
  // White wins when both flags are set; with neither, the pixel passes unchanged.
  if (s.composite_over_white) return composited_over_white(pixel);
  if (s.transparency_codes) return transparency_code(pixel);
  return pixel;
}

uint32_t fill_sample(int16_t x, int16_t y) {
  const FillState& s = fill_state();
  EditedMask m;
  // When no edited mask is found for the entry, the colour value below is used instead.
  if (s.channel_target && s.fill_target && edited_mask_of(s.channel_entry, &m)) {
    // Read where the fill writes: the mask's values lie at its own place in the canvas, which
    // for a layer mask is the corner of the layer and the canvas together.
    const ShortPoint start = edited_mask_start_in(m, s.fill_target);
    return mask_pixel_at(s.fill_target, m.object.channel, x, y, start.v, start.h);
  }
  const uint32_t pixel = get_picture_pixel(s.fill_target, x, y);
  return s.fill_target && !s.fill_target->is_canvas ? fill_layer_sample(pixel) : pixel;
}

int32_t color_distance(uint32_t a, uint32_t b) {
  int32_t sum = 0;
  for (int shift : {16, 8, 0})
    sum += std::abs(static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF));
  // The division drops the remainder: a difference of 98 in one component alone gives 32 and still
  // passes a threshold of 32.
  return sum / 3;
}

uint8_t* fill_bitmap_row(int32_t y) {
  FillState& s = fill_state();
  return s.fill_bitmap + static_cast<ptrdiff_t>(y) * s.row_stride;
}

bool alloc_fill_bitmap() {
  FillState& s = fill_state();
  // A bitmap and stack left from an earlier fill are released first, so calling this again loses
  // no memory.
  free_fill_bitmap();
  if (!s.fill_target || s.fill_target->width <= 0 || s.fill_target->height <= 0) return false;
  // Rounded up to whole bytes: a width of 100 takes 13 bytes, the last one partly unused.
  s.row_stride = static_cast<int16_t>((s.fill_target->width + 7) / 8);
  const int32_t bytes = s.row_stride * s.fill_target->height;
  s.fill_bitmap = static_cast<uint8_t*>(take_fill_block(bytes));
  if (!s.fill_bitmap) return false;
  auto* first = static_cast<SegmentBlock*>(take_fill_block(kSegmentBlockBytes));
  if (!first) {
    free_fill_bitmap();
    return false;
  }
  first->next = nullptr;
  s.segment_blocks = first;
  s.segment_top = first->segments;
  std::fill(s.fill_bitmap, s.fill_bitmap + bytes, uint8_t{0});
  if (!table_built) build_transparency_codes();
  return true;
}

// Every pointer is cleared, so a second call does nothing. The bounds and options are left as they
// are.
void free_fill_bitmap() {
  FillState& s = fill_state();
  if (s.fill_bitmap) selection_faults().free_fill_block(s.fill_bitmap);
  s.fill_bitmap = nullptr;
  while (SegmentBlock* block = s.segment_blocks) {
    s.segment_blocks = block->next;
    selection_faults().free_fill_block(block);
  }
  s.segment_top = nullptr;
}

bool fill_pixel_matches(int16_t x, int16_t y) {
  const FillState& s = fill_state();
  // Refusing marked pixels is what lets a fill come to an end. There is no range check, so callers
  // must keep x and y inside the target.
  if (!s.fill_bitmap || bitmap_test_bit(fill_bitmap_row(y), x)) return false;
  const uint32_t sample = fill_sample(x, y);
  // The mask tests read the target's own top bytes even while a channel is the target.
  auto colour_value = [&] { return s.channel_target ? get_picture_pixel(s.fill_target, x, y) : sample; };
  switch (s.FillTestKind) {
    case kFillTestExact:
      return (s.channel_target ? sample : sample & 0x00FFFFFFu) == s.seed_value;
    case kFillTestWand:
      // The wand's test is for colours only; with a channel as the target it accepts nothing.
      return !s.channel_target && wand_color_matches(sample);
    case kFillTestMaskThreshold:
      return static_cast<int32_t>(colour_value() >> 24) > s.mask_threshold;
    case kFillTestSameMask:
      return (colour_value() & 0xFF000000u) == s.seed_top_byte;
    case kFillTestTolerance:
      // A channel gives one difference of 0 to 255, a colour the mean of three, both held against
      // the same threshold.
      if (s.channel_target)
        return std::abs(static_cast<int32_t>(sample >> 24) - static_cast<int32_t>(s.seed_value >> 24)) <= s.fill_threshold;
      return color_distance(sample, s.seed_value) <= s.fill_threshold;
    default:
      return false;
  }
}

// Marks the seed's own run first, then queues the rows below and above it and works until the
// stack is empty. alloc_fill_bitmap must have succeeded before, or nothing happens.
void span_fill(int16_t x, int16_t y) {
  FillState& s = fill_state();
  if (!s.fill_bitmap || !seed_setup(x, y, false)) return;
  s.busy_start_tick = tbx_ticks_since_start();
  s.busy_dialog_shown = 0;
  clear_user_abort();
  const ShortRect& lim = s.fill_limit_rect;
  int16_t right = x;
  for (; right < lim.right && fill_pixel_matches(right, y); ++right) mark(right, y);
  int16_t left = x;
  for (int16_t c = static_cast<int16_t>(x - 1); c >= lim.left && fill_pixel_matches(c, y); --c) {
    mark(c, y);
    left = c;
  }
  const auto last = static_cast<int16_t>(right - 1);
  push_segment(left, last, left, last, static_cast<int16_t>(y + 1), 1);
  push_segment(left, last, left, last, static_cast<int16_t>(y - 1), -1);
  FillSegment seg;
  for (uint32_t pops = 1; pop_segment(seg); ++pops) {
    if (pops % kSpanFillPollPops == 0) {
      // An abort drops the segment just popped but keeps all marks made so far, so the region
      // found up to then remains usable.
      if (check_user_abort()) break;
      show_busy_dialog_when_due();
    }
    grow_segment(seg);
  }
  // What an abort left waiting is not grown; only the stack's first block stays.
  while (pop_segment(seg)) {
  }
  close_busy_dialog();
}

void seed_fill_by_color(int16_t x, int16_t y) {
  FillState& s = fill_state();
  // Setup comes before the walk, because the callback's test and mark depend on the seed value,
  // threshold and starting bounds it stores.
  if (!s.fill_bitmap || !seed_setup(x, y, true)) return;
  s.busy_start_tick = tbx_ticks_since_start();
  s.busy_dialog_shown = 0;
  clear_user_abort();
  seed_fill(x, y, fill_inside_and_mark, fill_span_progress);
  close_busy_dialog();
}

// Sets both sampling flags, as options outlive a fill and another's would otherwise apply. The
// area is cut to the target: left 20 to right 300 on a width of 200 becomes 20 to 200. Without a
// target the limit admits no pixel.
void wand_fill_setup() {
  FillState& s = fill_state();
  const MagicWandState& w = magic_wand_state();
  s.composite_over_white = 1;
  s.transparency_codes = 0;
  s.FillTestKind = kFillTestWand;
  const picture* t = s.fill_target;
  const ShortRect whole = t ? ShortRect{0, 0, t->height, t->width} : ShortRect{};
  ShortRect lim = w.area_set ? w.area_rect : whole;
  lim.top = std::max(lim.top, whole.top);
  lim.left = std::max(lim.left, whole.left);
  lim.bottom = std::min(lim.bottom, whole.bottom);
  lim.right = std::min(lim.right, whole.right);
  s.fill_limit_rect = lim;
}

void wand_select_all_matching() {
  FillState& s = fill_state();
  const ShortRect& b = s.fill_bounds;
  const int32_t width = b.right - b.left;
  IPictureDatabase* db = s.fill_target ? s.fill_target->plane_database(plane_colour) : nullptr;
  // The bounds are empty after a seed outside the target, and then there is nothing to mark.
  if (!s.fill_bitmap || !db || width <= 0) return;
  auto* row = new (std::nothrow) uint32_t[static_cast<size_t>(width)];
  if (!row) return;
  const bool layer = !s.fill_target->is_canvas;
  for (int16_t y = b.top; y < b.bottom; ++y) {
    db->pb_get(y, b.left, static_cast<int16_t>(width), row);
    uint8_t* bits = fill_bitmap_row(y);
    for (int32_t i = 0; i < width; ++i) {
      // Converted as fill_sample does it, so a pixel is judged here just as in the connected fill.
      const uint32_t pixel = layer ? fill_layer_sample(row[i]) : row[i];
      if (wand_color_matches(pixel)) bitmap_set_bit(bits, b.left + i);
    }
  }
  delete[] row;
}

// Reads each marked run from the target, turns it into mask values in place and writes it to the
// canvas. Pixels without a mark are not written, so clearing an old mask is not done here.
bool wand_write_mask() {
  FillState& s = fill_state();
  canvas* c = s.fill_canvas;
  picture* t = s.fill_target;
  IPictureDatabase* canvas_db = c ? c->plane_database(plane_colour) : nullptr;
  IPictureDatabase* target_db = t ? t->plane_database(plane_colour) : nullptr;
  if (!canvas_db || !target_db || !s.fill_bitmap) return false;
  // One canvas width is enough, since each run is clipped to the canvas before it is read.
  auto* row = new (std::nothrow) uint32_t[static_cast<size_t>(std::max<int32_t>(c->width, 1))];
  if (!row) return false;
  const bool layer = !t->is_canvas;
  const int32_t oh = layer ? t->origin_h : 0, ov = layer ? t->origin_v : 0;
  const ShortRect& b = s.fill_bounds;
  for (int32_t y = b.top; y < b.bottom; ++y) {
    const int32_t cy = y + ov;
    if (cy < 0 || cy >= c->height) continue;
    for_each_run(fill_bitmap_row(y), b.left, b.right, [&](int32_t start, int32_t end) {
      // The run at its place in the canvas, clipped to the canvas's width.
      const int32_t left = std::max<int32_t>(start + oh, 0), right = std::min<int32_t>(end + oh, c->width);
      if (right <= left) return;
      const auto count = static_cast<int16_t>(right - left);
      // Back in target columns for the read: at origin_h -5, the run 2 to 10 lies at -3 to 5, is
      // clipped to 0 to 5, and is read from column 5 on.
      target_db->pb_get(static_cast<int16_t>(y), static_cast<int16_t>(left - oh), count, row);
      for (int32_t i = 0; i < count; ++i) row[i] = wand_pixel_mask(layer ? fill_layer_sample(row[i]) : row[i]);
      canvas_db->pb_put_alpha(static_cast<int16_t>(cy), static_cast<int16_t>(left), count, row);
    });
  }
  delete[] row;
  return true;
}

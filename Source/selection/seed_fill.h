// The region a click picks: from a seed pixel, the 4-connected pixels that pass a colour test,
// within a limit rectangle, marked in a one-bit bitmap of the picture together with their
// bounding rectangle. The paint bucket paints the marked pixels; the magic wand turns them into
// the selection mask. A fill runs from alloc_fill_bitmap to free_fill_bitmap inside one event on
// the interface thread, so the one module-wide state needs no lock; the options (tolerance,
// feather, mask threshold, test kind, sampling flags, limit rectangle) stay between fills.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class canvas;
class picture;
struct ChannelEntry;
struct TbxWindowRecord;

// How fill_pixel_matches tests a pixel.
constexpr int16_t kFillTestExact = 1;
constexpr int16_t kFillTestWand = 2;
constexpr int16_t kFillTestMaskThreshold = 3;
constexpr int16_t kFillTestSameMask = 4;
constexpr int16_t kFillTestTolerance = 5;

// A run waiting to be grown from: columns left..right (inclusive) of row, reached from the row
// before it in direction; the parent's run widened by one column on each side, whose columns are
// already known, so only what sticks out beyond them is searched again backwards.
struct FillSegment {
  int16_t left = 0;
  int16_t right = 0;
  int16_t parent_left = 0;
  int16_t parent_right = 0;
  int16_t row = 0;
  int16_t direction = 0;  // +1 down, -1 up
};
static_assert(sizeof(FillSegment) == 12);

constexpr int32_t kFillSegmentsPerBlock = 1000;
// The stack grows by blocks the memory manager is asked to make room for, newest first, so a
// fill over a large picture holds a few blocks instead of one run per pixel.
struct SegmentBlock {
  SegmentBlock* next;
  FillSegment segments[kFillSegmentsPerBlock];
};
constexpr int32_t kSegmentBlockBytes = 12008;
static_assert(sizeof(SegmentBlock) == kSegmentBlockBytes);

// Abort polling and the busy dialog come every this many pops (span_fill) or spans
// (seed_fill_by_color), and the dialog only once a fill has run this many ticks.
constexpr int32_t kSpanFillPollPops = 4096;
constexpr int32_t kSeedFillPollSpans = 1024;
constexpr uint32_t kFillBusyTicks = 120;
constexpr int16_t kFillBusyDialog = 43;

struct FillState {
  canvas* fill_canvas = nullptr;
  picture* fill_target = nullptr;  // the canvas itself or its current layer
  // One bit a pixel of fill_target, rows of row_stride bytes, column 0 in bit 7 of byte 0.
  uint8_t* fill_bitmap = nullptr;
  int16_t row_stride = 0;
  ShortRect fill_bounds{};      // of the marked pixels; also the rectangle the fill kernels fill
  ShortRect fill_limit_rect{};  // no pixel outside it is tested or marked
  // The limit came from a played-back "paint_bucket_limit_rect" and holds for the next click.
  uint8_t limit_rect_set = 0;
  uint32_t seed_value = 0;     // 0x00RRGGBB, or the whole channel value with channel_target
  uint32_t seed_top_byte = 0;  // the seed's top byte in place
  int16_t FillTestKind = kFillTestExact;
  int16_t tolerance = 32;
  int16_t feather = 0;
  int16_t fill_threshold = 0;  // tolerance plus feather
  int16_t mask_threshold = 0;  // 0 to 255: mask values above it count as inside
  // Layer pixels are seen over white before the test (their top byte is their transparency).
  uint8_t composite_over_white = 0;
  // Layer pixels are replaced by the code of their transparency before the test (and a region
  // fill makes the pixels it fills opaque).
  uint8_t transparency_codes = 0;
  // The fill reads and writes the canvas's selected mask channel row instead of colours.
  uint8_t channel_target = 0;
  ChannelEntry* channel_entry = nullptr;
  SegmentBlock* segment_blocks = nullptr;  // newest first
  FillSegment* segment_top = nullptr;      // the next free slot of the newest block
  // A segment block was refused during the last fill: the region may be incomplete.
  uint8_t out_of_memory = 0;
  TbxWindowRecord* busy_dialog = nullptr;
  uint8_t busy_dialog_shown = 0;
  uint32_t busy_start_tick = 0;
  int32_t span_counter = 0;  // spans seen by the generic fill's progress; never reset
  // The current colour when the fill began, and the middle of its area (target coordinates),
  // which gradients centre on.
  uint32_t colour = 0;
  int16_t centre_v = 0, centre_h = 0;
};
FillState& fill_state();

// A layer pixel whose top byte (its transparency) is not 0, seen over white; the top byte stays.
uint32_t composited_over_white(uint32_t pixel);
// The transparency-code table's entry for the pixel's top byte: 0x808080 for an opaque pixel,
// 255 - t otherwise.
uint32_t transparency_code(uint32_t pixel);
// A layer pixel as the fill's test sees it: composited over white or coded, as the fill asks.
uint32_t fill_layer_sample(uint32_t pixel);
// The pixel (x, y) of fill_target as the tests compare it: the mask value of the channel with
// channel_target, else the colour value, converted when the target is a layer.
uint32_t fill_sample(int16_t x, int16_t y);
// (|red difference| + |green difference| + |blue difference|) / 3 of two 0xRRGGBB values.
int32_t color_distance(uint32_t a, uint32_t b);

// The bit of column x of one bitmap row (most significant bit first).
inline bool bitmap_test_bit(const uint8_t* row, int32_t x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }
inline void bitmap_set_bit(uint8_t* row, int32_t x) { row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7)); }
// Row y of fill_bitmap.
uint8_t* fill_bitmap_row(int32_t y);

// The zeroed bitmap of fill_target and the segment stack's first block; false (nothing kept)
// when either cannot be had.
bool alloc_fill_bitmap();
void free_fill_bitmap();

bool fill_pixel_matches(int16_t x, int16_t y);
// Grows the region from (x, y) by runs kept on the segment stack (the mask-region fill and the
// wand).
void span_fill(int16_t x, int16_t y);
// Grows the region from (x, y) through the generic seed fill (the colour-region fill).
void seed_fill_by_color(int16_t x, int16_t y);

// The wand's fill: sampling over white, its colour test, and its own limit or the whole target.
// The wand sets fill_canvas and fill_target itself.
void wand_fill_setup();
// Marks every pixel of fill_bounds that the wand's colour test accepts, connected or not.
void wand_select_all_matching();
// The wand's mask value of every marked pixel into the canvas's selection mask (a layer's runs
// moved by its offset); false when no row buffer could be had.
bool wand_write_mask();

// Tracing-view compositing: the first tile contributes half of each byte, the others are added as
// they are. The additions are plain 32-bit sums on purpose: a byte above 255 carries into the next.
#include "rip.h"
#include "Tiles/tile.h"

namespace {

// The mask clears the lowest bit of each byte before the shift, so no bit slides into the byte
// below: 0x03030303 gives 0x01010101, and 0x01010101 gives 0.
inline uint32_t half(uint32_t v) { return (v & 0xFEFEFEFEu) >> 1; }

// Shared body of the four procedures. Tiles fixes at compile time how many inputs are read;
// pointers beyond that count are never dereferenced and may be null.
template <int Tiles>
void trace(ITile* t1, ITile* t2, ITile* t3, ITile* t4, ITile* t5, uint32_t* out,
           int16_t src_row_step, int16_t out_stride, int16_t step, const Rect* rect) {
  if (!rect || step < 1) return;
  // The division truncates, so a remainder smaller than step is dropped: 5 rows at step 2 give 2.
  int32_t rows = (rect->bottom - rect->top) / step;
  int32_t cols = (rect->right - rect->left) / step;
  if (rows <= 0) return;
  const uint32_t* p1 = t1->tile_pixels;
  const uint32_t* p2 = t2->tile_pixels;
  const uint32_t* p3 = Tiles >= 3 ? t3->tile_pixels : nullptr;
  const uint32_t* p4 = Tiles >= 4 ? t4->tile_pixels : nullptr;
  const uint32_t* p5 = Tiles >= 5 ? t5->tile_pixels : nullptr;
  int32_t src = rect->top * 240 + rect->left;
  // The output starts at the rectangle's corner scaled down by step, while src stays in full tile
  // coordinates, 240 values to a row.
  uint32_t* row = out + (rect->top / step) * out_stride + rect->left / step;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t j = 0; j < cols; ++j) {
      int32_t i = src + j * step;
      // With two tiles both are halved, so a byte reaches at most 127 + 127 = 254 and cannot
      // carry. With more tiles the second is added whole.
      uint32_t v = half(p1[i]) + (Tiles == 2 ? half(p2[i]) : p2[i]);
      if constexpr (Tiles >= 3) v += p3[i];
      if constexpr (Tiles >= 4) v += p4[i];
      if constexpr (Tiles >= 5) v += p5[i];
      row[j] = v;
    }
    // The caller's row step must already include the subsampling: 480 moves two tile rows on at
    // step 2.
    src += src_row_step;
    row += out_stride;
  }
}

}  // namespace

void view_tracing_2(ITile* t1, ITile* t2, ITile* t3, ITile* t4, ITile* t5, uint32_t* out,
                    int16_t src_row_step, int16_t out_stride, int16_t step, const Rect* rect) {
  trace<2>(t1, t2, t3, t4, t5, out, src_row_step, out_stride, step, rect);
}
void view_tracing_3(ITile* t1, ITile* t2, ITile* t3, ITile* t4, ITile* t5, uint32_t* out,
                    int16_t src_row_step, int16_t out_stride, int16_t step, const Rect* rect) {
  trace<3>(t1, t2, t3, t4, t5, out, src_row_step, out_stride, step, rect);
}
void view_tracing_4(ITile* t1, ITile* t2, ITile* t3, ITile* t4, ITile* t5, uint32_t* out,
                    int16_t src_row_step, int16_t out_stride, int16_t step, const Rect* rect) {
  trace<4>(t1, t2, t3, t4, t5, out, src_row_step, out_stride, step, rect);
}
void view_tracing_5(ITile* t1, ITile* t2, ITile* t3, ITile* t4, ITile* t5, uint32_t* out,
                    int16_t src_row_step, int16_t out_stride, int16_t step, const Rect* rect) {
  trace<5>(t1, t2, t3, t4, t5, out, src_row_step, out_stride, step, rect);
}

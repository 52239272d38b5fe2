#include "document/compositing/row_repeats.h"

void RowRepeats::start(int32_t top, int32_t bottom) {
  top_ = top;
  spans_.assign(static_cast<size_t>(std::max(0, bottom - top)), Span{});
  known_ = false;
}

void RowRepeats::forget() {
  if (!known_) return;
  std::fill(spans_.begin(), spans_.end(), Span{});
  known_ = false;
}

void RowRepeats::take_out(int32_t y, int32_t from, int32_t to) {
  Span* s = known_ ? span_of(y) : nullptr;
  if (!s || to <= s->from || from >= s->to) return;
  const Span left{s->from, std::min(s->to, from)}, right{std::max(s->from, to), s->to};
  *s = left.to - left.from >= right.to - right.from ? left : right;
  if (s->from >= s->to) *s = Span{};
}

void RowRepeats::drawn(int32_t y, int32_t from, int32_t to, int32_t copies) {
  if (from >= to) return;
  // The row written no longer repeats the row above it there, nor the row after the last copy
  // the row it came after.
  take_out(y, from, to);
  take_out(y + std::max(0, copies) + 1, from, to);
  for (int32_t r = y + 1; r <= y + copies; ++r) {
    Span* s = span_of(r);
    if (!s) continue;
    known_ = true;
    if (s->from >= s->to || to < s->from || from > s->to) {
      // Apart from what was known (or nothing was): the wider run is kept.
      if (s->to - s->from < to - from) *s = Span{from, to};
    } else {
      *s = Span{std::min(s->from, from), std::max(s->to, to)};
    }
  }
}

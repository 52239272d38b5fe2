// Which window rows of a band hold what the row above them holds, and over which columns, as far
// as the drawing done through it has made them so. Zoomed in, a row combined over the buffer is
// copied down to the rows below it that held the same pixels before; rows the layers below were
// copied down into are known to, which spares comparing them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class RowRepeats {
 public:
  // Rows [top, bottom) of the band, none known to repeat.
  void start(int32_t top, int32_t bottom);
  // Nothing known any more: the rows were drawn by something that does not tell.
  void forget();
  // Whether row y is known to hold what row y - 1 holds over the columns [from, to).
  bool repeats(int32_t y, int32_t from, int32_t to) const {
    const Span* s = known_ ? span_of(y) : nullptr;
    return s && y > top_ && from < to && s->from <= from && to <= s->to;
  }
  // Row y was written over the columns [from, to) and its values copied to the `copies` rows
  // below it (a fill of one colour over several rows is the same).
  void drawn(int32_t y, int32_t from, int32_t to, int32_t copies);

 private:
  // The one run of columns of a row known to repeat the row above; a row whose known columns
  // would split in two keeps the wider part.
  struct Span {
    int32_t from = 0;
    int32_t to = 0;
  };
  Span* span_of(int32_t y) {
    const uint32_t i = static_cast<uint32_t>(y - top_);
    return i < spans_.size() ? &spans_[i] : nullptr;
  }
  const Span* span_of(int32_t y) const { return const_cast<RowRepeats*>(this)->span_of(y); }
  void take_out(int32_t y, int32_t from, int32_t to);

  int32_t top_ = 0;
  std::vector<Span> spans_;
  bool known_ = false;  // some span is not empty
};

#include "Tiles/reduced_copy.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Tiles/copy_memory.h"
#include "Tiles/tile.h"
#include "Tiles/tile_manager.h"

using namespace RIP;

namespace {

enum : uint8_t { kRowNotMade = 0, kRowBeingMade = 1, kRowMade = 2 };

// Copies are made on the thread that hands out the work and freed wherever the pool lets a
// tile's memory go.
std::atomic<uint64_t>& held_bytes() {
  static std::atomic<uint64_t> bytes{0};
  return bytes;
}

size_t bytes_for(int32_t values) {
  return (kReducedValuesOffset + sizeof(uint32_t) * static_cast<size_t>(values) + 63) / 64 * 64;
}

constexpr int32_t kLineValues = 16;

// The copies' share of memory: an eighth of what the tiles themselves may take, which holds a
// copy for every tile at a third of the size and for half of them at half.
uint64_t most_bytes() {
  return static_cast<uint64_t>(ITileManager::instance().get_max_tiles()) * kTileBytes / 8;
}

// The values of every step-th of the first extent columns (or rows) from phase on.
int32_t values_across(int32_t phase, int32_t step, int32_t extent) {
  return extent > phase ? (extent - phase + step - 1) / step : 0;
}

// A row state taken from not made to being made, unless a writer holds the copy. The writer's
// hold and this thread's claim are both locked changes, and each side looks at the other's
// after its own: a claim made before the hold is seen by the writer's hand-back (which then
// drops the copy, or brings the row up to date once it is made), and one after it sees the hold
// and gives the row back, so that no row is made from values a writer is writing.
bool claim_row(ReducedCopy* copy, uint8_t& state, uint8_t& expected) {
  expected = kRowNotMade;
  if (!__atomic_compare_exchange_n(&state, &expected, kRowBeingMade, false, __ATOMIC_SEQ_CST, __ATOMIC_ACQUIRE))
    return false;
  if (__atomic_load_n(&copy->held, __ATOMIC_SEQ_CST)) {
    __atomic_store_n(&state, kRowNotMade, __ATOMIC_RELEASE);
    expected = kRowBeingMade;
    return false;
  }
  return true;
}

}  // namespace

namespace {

// The rows [from, to) of a copy of means that read tile rows [top, bottom).
struct CopyRows {
  int32_t from, to;
};
CopyRows rows_reading(const ReducedCopy& copy, int32_t top, int32_t bottom) {
  top = std::max(top, 0);
  bottom = std::min(bottom, kTileSide);
  if (bottom <= top) return {0, 0};
  const int32_t step = copy.step, n = copy.outputs;
  // A block's mean reads all of its rows; its 2 x 2 mean i reads its rows i and i + 1.
  const int32_t first = top % step, last = (bottom - 1) % step;
  return {n * (top / step) + (n == 1 ? 0 : std::max(first - 1, 0)),
          n * ((bottom - 1) / step) + (n == 1 ? 0 : std::min(last, n - 1)) + 1};
}

// The tile's copy of the kind, step, phase and size, the current one when it is good for them,
// else started over for them (see prepare_reduced_copy).
// started: whether the copy was started over (every row not made).
ReducedCopy* copy_for(ITile* tile, ReducedKind kind, int32_t step, int32_t outputs, int32_t phase_x, int32_t phase_y,
                      int32_t width, int32_t height, bool in_use, uint64_t made_with = 0, bool* started = nullptr) {
  ReducedCopy* copy = tile->reduced_copy;
  // A copy held for a writer is neither read nor made again while the writer writes: the view
  // reads the tile itself, and the writer's hand-back makes the copy good again.
  if (copy && __atomic_load_n(&copy->held, __ATOMIC_ACQUIRE)) return nullptr;
  const bool good = copy && tile->has_flags(kTileReduced);
  auto same = [&] {
    return copy->kind == kind && copy->step == step && copy->outputs == outputs && copy->phase_x == phase_x &&
           copy->phase_y == phase_y && copy->width == width && copy->rows == height && copy->made_with == made_with;
  };
  if (started) *started = false;
  if (good && same()) return copy;
  if (in_use) return nullptr;
  const int32_t pitch = (width + kLineValues - 1) / kLineValues * kLineValues;
  // Marks are only rows' states.
  const int32_t values = kind == kReducedRowMarks ? 0 : pitch * height;
  // A copy too small for this step is given up for one of the size needed (zoomed further out
  // the same memory serves).
  if (copy && copy->capacity < values) free_reduced_copy(tile);
  copy = tile->reduced_copy;
  if (!copy) {
    const size_t bytes = bytes_for(values);
    if (held_bytes().load(std::memory_order_relaxed) + bytes > most_bytes()) return nullptr;
    void* memory = take_copy_memory(bytes);
    if (!memory) return nullptr;
    copy = new (memory) ReducedCopy;
    copy->capacity = values;
    tile->reduced_copy = copy;
    held_bytes() += bytes;
  }
  for (uint8_t& s : copy->row_state) s = kRowNotMade;
  // The first redraw after every tile was written starts every copy over, mostly for the step
  // and phase it had: its tables stand, and only the rows' states are written again (the record
  // is out of the caches by then, each of its lines a fetch). Made again they are counted out
  // rather than divided, a division per tile row and column being most of what starting a copy
  // over costs.
  if (!same()) {
    copy->kind = kind;
    copy->step = step;
    copy->outputs = outputs;
    copy->phase_x = phase_x;
    copy->phase_y = phase_y;
    copy->width = width;
    copy->rows = height;
    copy->pitch = pitch;
    copy->made_with = made_with;
    std::fill(std::begin(copy->copy_row_of), std::end(copy->copy_row_of), kNoCopyRow);
    if (kind == kReducedSamples) {
      for (int32_t c = 0; c < height; ++c) copy->copy_row_of[phase_y + step * c] = static_cast<uint8_t>(c);
    } else {
      for (int32_t r = 0; r < kTileSide; ++r) copy->copy_row_of[r] = static_cast<uint8_t>(rows_reading(*copy, r, r + 1).from);
    }
    // The copy's rows (columns) before tile row (column) r: those of its first ones that lie above r.
    for (int32_t r = 0, row = 0, column = 0; r <= kTileSide; ++r) {
      copy->first_row_at[r] = static_cast<uint8_t>(row);
      copy->first_column_at[r] = static_cast<uint8_t>(column);
      if (row < height && phase_y + step * row == r) ++row;
      if (column < width && phase_x + step * column == r) ++column;
    }
  }
  tile->set_flags(kTileReduced);
  if (started) *started = true;
  return copy;
}

}  // namespace

ReducedCopy* prepare_reduced_copy(ITile* tile, int32_t step, int32_t phase_x, int32_t phase_y, bool in_use,
                                  int32_t columns, int32_t rows) {
  if (!tile || !tile->tile_pixels || step < 2 || step > kMostReducedStep) return nullptr;
  if (phase_x < 0 || phase_x >= step || phase_y < 0 || phase_y >= step) return nullptr;
  const int32_t width = values_across(phase_x, step, std::min(columns, kTileSide));
  const int32_t height = values_across(phase_y, step, std::min(rows, kTileSide));
  if (width <= 0 || height <= 0) return nullptr;
  return copy_for(tile, kReducedSamples, step, 1, phase_x, phase_y, width, height, in_use);
}

ReducedCopy* prepare_averaged_copy(ITile* tile, int32_t step, ReducedKind kind, bool in_use, int32_t outputs) {
  if (!tile || !tile->tile_pixels || kind == kReducedSamples || step < 2 || step > kMostReducedStep ||
      kTileSide % step || outputs < 1 || (outputs > 1 && outputs >= step))
    return nullptr;
  // The means of the whole tile, edge tiles too: the reduction averages every block of the tile.
  const int32_t side = kTileSide / step * outputs;
  return copy_for(tile, kind, step, outputs, 0, 0, side, side, in_use);
}

CombinedMeans prepare_combined_means(ITile* tile, ITile* const* others, int32_t count, uint64_t made_with,
                                     int32_t step, ReducedKind kind, int32_t outputs) {
  CombinedMeans means;
  if (made_with == 0 || count < 1 || count > kMostCombinedTiles || kind == kReducedSamples || kind == kReducedRowMarks)
    return means;
  if (!tile || !tile->tile_pixels || step < 2 || step > kMostReducedStep || kTileSide % step || outputs < 1 ||
      (outputs > 1 && outputs >= step))
    return means;
  const int32_t side = kTileSide / step * outputs;
  ReducedCopy* marks[kMostCombinedTiles] = {nullptr, nullptr, nullptr, nullptr};
  bool marks_started = false;
  for (int32_t i = 0; i < count; ++i) {
    if (!others[i] || !others[i]->tile_pixels || others[i] == tile) return means;
    bool started = false;
    // Whose marks they are: the same tile laid under two others, or in another place among them,
    // says nothing of the rows the other means made.
    const uint64_t whose = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(tile)) << 3 | static_cast<uint64_t>(i + 1);
    marks[i] = copy_for(others[i], kReducedRowMarks, step, outputs, 0, 0, side, side, false, whose, &started);
    if (!marks[i]) return means;
    marks_started = marks_started || started;
  }
  ReducedCopy* copy = copy_for(tile, kind, step, outputs, 0, 0, side, side, false, made_with);
  if (!copy) return means;
  // Marks started over say nothing of the rows made before: those are made again, and from then
  // on every row of the marks holds until a write forgets it.
  if (marks_started) {
    for (int32_t r = 0; r < copy->rows; ++r) {
      if (__atomic_load_n(&copy->row_state[r], __ATOMIC_ACQUIRE) == kRowBeingMade) return means;
      __atomic_store_n(&copy->row_state[r], kRowNotMade, __ATOMIC_RELEASE);
    }
    for (int32_t i = 0; i < count; ++i)
      for (int32_t r = 0; r < marks[i]->rows; ++r) __atomic_store_n(&marks[i]->row_state[r], kRowMade, __ATOMIC_RELEASE);
  }
  means.copy = copy;
  means.count = count;
  for (int32_t i = 0; i < count; ++i) means.marks[i] = marks[i];
  return means;
}

bool combined_row_made(const CombinedMeans& means, int32_t copy_row) {
  if (!means.copy || !reduced_copy_row_made(*means.copy, copy_row)) return false;
  for (int32_t i = 0; i < means.count; ++i)
    if (!reduced_copy_row_made(*means.marks[i], copy_row)) return false;
  return true;
}

uint32_t* claim_combined_row(const CombinedMeans& means, int32_t copy_row) {
  if (!means.copy || combined_row_made(means, copy_row)) return nullptr;
  ReducedCopy* copy = means.copy;
  // A row made before a write to a tile laid over it goes back to not made, to be made again.
  uint8_t made = kRowMade;
  __atomic_compare_exchange_n(&copy->row_state[copy_row], &made, kRowNotMade, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
  uint32_t* out = claim_reduced_copy_row(copy, copy_row);
  if (!out) return nullptr;
  int32_t claimed = 0;
  for (; claimed < means.count; ++claimed) {
    ReducedCopy* marks = means.marks[claimed];
    // A mark that holds stays as it is; one forgotten is taken as the row is.
    if (reduced_copy_row_made(*marks, copy_row)) continue;
    uint8_t expected;
    if (!claim_row(marks, marks->row_state[copy_row], expected)) break;
  }
  if (claimed == means.count) return out;
  // Let go of what was taken: the row is made another time.
  for (int32_t i = 0; i < claimed; ++i) {
    uint8_t taken = kRowBeingMade;
    __atomic_compare_exchange_n(&means.marks[i]->row_state[copy_row], &taken, kRowNotMade, false, __ATOMIC_ACQ_REL,
                                __ATOMIC_ACQUIRE);
  }
  __atomic_store_n(&copy->row_state[copy_row], kRowNotMade, __ATOMIC_RELEASE);
  return nullptr;
}

void publish_combined_rows(const CombinedMeans& means, const int16_t* rows, int32_t count) {
  if (!means.copy || count <= 0) return;
  publish_reduced_copy_rows(means.copy, rows, count);
  for (int32_t i = 0; i < means.count; ++i)
    for (int32_t k = 0; k < count; ++k) {
      // Only marks this thread took: one a write forgot meanwhile stays forgotten.
      uint8_t taken = kRowBeingMade;
      __atomic_compare_exchange_n(&means.marks[i]->row_state[rows[k]], &taken, kRowMade, false, __ATOMIC_ACQ_REL,
                                  __ATOMIC_ACQUIRE);
    }
}

const uint32_t* reduced_copy_row(ReducedCopy* copy, const uint32_t* tile_values, int32_t copy_row) {
  uint8_t& state = copy->row_state[copy_row];
  uint32_t* out = copy->values() + static_cast<ptrdiff_t>(copy_row) * copy->pitch;
  if (__atomic_load_n(&state, __ATOMIC_ACQUIRE) == kRowMade) return out;
  uint8_t expected;
  if (!claim_row(copy, state, expected)) return expected == kRowMade ? out : nullptr;
  const uint32_t* row = tile_values + static_cast<ptrdiff_t>(copy->phase_y + copy->step * copy_row) * kTileSide + copy->phase_x;
  for (int32_t i = 0, n = copy->width, step = copy->step; i < n; ++i) out[i] = row[i * step];
  __atomic_store_n(&state, kRowMade, __ATOMIC_RELEASE);
  return out;
}

uint32_t* claim_reduced_copy_row(ReducedCopy* copy, int32_t copy_row) {
  uint8_t& state = copy->row_state[copy_row];
  if (__atomic_load_n(&state, __ATOMIC_ACQUIRE) != kRowNotMade) return nullptr;
  uint8_t expected;
  if (!claim_row(copy, state, expected)) return nullptr;
  return copy->values() + static_cast<ptrdiff_t>(copy_row) * copy->pitch;
}

int32_t claim_reduced_copy_rows(ReducedCopy* copy, const uint8_t* wanted, uint8_t* claimed) {
  static_assert(RIP::kTileSide % 8 == 0 && offsetof(ReducedCopy, row_state) % 8 == 0);
  // Eight rows' states as one word, read and changed only by locked or atomic accesses.
  using Word = uint64_t __attribute__((may_alias));
  constexpr uint64_t kAllBeingMade = 0x0101010101010101ull * kRowBeingMade;
  static_assert(kRowNotMade == 0);
  int32_t taken = 0;
  for (int32_t w = 0; w < RIP::kTileSide; w += 8) {
    uint64_t flags;
    std::memcpy(&flags, wanted + w, sizeof flags);
    if (flags == 0) {
      std::memset(claimed + w, 0, 8);
      continue;
    }
    Word* word = reinterpret_cast<Word*>(copy->row_state + w);
    uint64_t expected = 0;
    if (flags == 0x0101010101010101ull && __atomic_load_n(word, __ATOMIC_ACQUIRE) == 0 &&
        __atomic_compare_exchange_n(word, &expected, kAllBeingMade, false, __ATOMIC_SEQ_CST, __ATOMIC_ACQUIRE)) {
      std::memset(claimed + w, 1, 8);
      taken += 8;
      continue;
    }
    for (int32_t r = w; r < w + 8; ++r) {
      uint8_t& state = copy->row_state[r];
      uint8_t was = kRowNotMade;
      claimed[r] = wanted[r] && __atomic_load_n(&state, __ATOMIC_ACQUIRE) == kRowNotMade &&
                   __atomic_compare_exchange_n(&state, &was, kRowBeingMade, false, __ATOMIC_SEQ_CST, __ATOMIC_ACQUIRE);
      taken += claimed[r];
    }
  }
  // The writer's hold is looked at once, after every claim (see claim_row): one it made before
  // any of them is seen here, and one after them sees them all.
  if (taken > 0 && __atomic_load_n(&copy->held, __ATOMIC_SEQ_CST)) {
    for (int32_t r = 0; r < RIP::kTileSide; ++r)
      if (claimed[r]) __atomic_store_n(&copy->row_state[r], kRowNotMade, __ATOMIC_RELEASE);
    std::memset(claimed, 0, RIP::kTileSide);
    taken = 0;
  }
  return taken;
}

bool wait_for_reduced_copy_row(const ReducedCopy& copy, int32_t copy_row) {
  // Another thread makes a row of means in a few microseconds; one put aside meanwhile is not
  // waited for (the caller reduces the tile itself).
  constexpr int kTries = 4096;
  for (int i = 0; i < kTries; ++i) {
    const uint8_t state = __atomic_load_n(&copy.row_state[copy_row], __ATOMIC_ACQUIRE);
    if (state == kRowMade) return true;
    if (state != kRowBeingMade) return false;
#if defined(__SSE2__)
    _mm_pause();
#endif
  }
  return false;
}

void stream_reduced_copy_row(const ReducedCopy& copy, uint32_t* row, const uint32_t* values) {
  int32_t i = 0;
  const int32_t n = copy.width;
#if defined(__SSE2__)
  // Rows start on a cache line, so four values at a time are whole aligned pieces of one.
  for (; i + 4 <= n; i += 4)
    _mm_stream_si128(reinterpret_cast<__m128i*>(row + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i)));
  for (; i < n; ++i) _mm_stream_si32(reinterpret_cast<int*>(row + i), static_cast<int>(values[i]));
#else
  for (; i < n; ++i) row[i] = values[i];
#endif
}

void publish_reduced_copy_rows(ReducedCopy* copy, const int16_t* rows, int32_t count) {
  if (count <= 0) return;
#if defined(__SSE2__)
  // Streamed stores are ordered by nothing else.
  _mm_sfence();
#endif
  for (int32_t i = 0; i < count; ++i) __atomic_store_n(&copy->row_state[rows[i]], kRowMade, __ATOMIC_RELEASE);
}

namespace {

// The copy's columns [from, to): those whose tile column phase_x + step * j lies in [first, end).
struct CopyColumns {
  int32_t from, to;
};
CopyColumns copy_columns(const ReducedCopy& copy, int32_t first, int32_t end) {
  return {copy.first_column_at[std::clamp(first, 0, kTileSide)], copy.first_column_at[std::clamp(end, 0, kTileSide)]};
}

// The rows of a copy of means that read what a writer wrote left to be made again, from all the
// tile rows they read, by the next view that reads them; false when another thread is making one
// of them at this moment (it may keep values from before the write).
bool forget_rows(ReducedCopy* copy, CopyRows rows) {
  for (int32_t c = rows.from; c < rows.to; ++c) {
    // Ordered after the hold, see claim_row.
    const uint8_t state = __atomic_load_n(&copy->row_state[c], __ATOMIC_SEQ_CST);
    if (state == kRowBeingMade) return false;
    if (state == kRowMade) __atomic_store_n(&copy->row_state[c], kRowNotMade, __ATOMIC_RELEASE);
  }
  return true;
}

// The copy's sampled values of tile row tile_row in its columns cols brought up to date from the
// tile, where the copy has made that row; false when another thread is making the row at this
// moment (it may keep values from before the write). A copy of means forgets the rows that read it.
bool bring_row_into_copy(ReducedCopy* copy, const uint32_t* tile_values, int32_t tile_row, CopyColumns cols) {
  if (copy->kind != kReducedSamples) return forget_rows(copy, rows_reading(*copy, tile_row, tile_row + 1));
  const uint8_t copy_row = copy->copy_row_of[tile_row];
  if (copy_row == kNoCopyRow) return true;
  // A made row goes back to not made only when the copy is started over, which no redraw does
  // while the picture is written. (Ordered after the hold, see claim_row.)
  const uint8_t state = __atomic_load_n(&copy->row_state[copy_row], __ATOMIC_SEQ_CST);
  if (state == kRowBeingMade) return false;
  if (state != kRowMade) return true;
  const int32_t step = copy->step;
  const uint32_t* row = tile_values + static_cast<ptrdiff_t>(tile_row) * kTileSide + copy->phase_x;
  uint32_t* out = copy->values() + static_cast<ptrdiff_t>(copy_row) * copy->pitch;
  for (int32_t j = cols.from; j < cols.to; ++j) out[j] = row[j * step];
  return true;
}

}  // namespace

void reduced_copy_row_written(ITile* tile, int32_t tile_row, int32_t first, int32_t count) {
  ReducedCopy* copy = tile ? tile->reduced_copy : nullptr;
  if (!copy || count <= 0 || tile_row < 0 || tile_row >= kTileSide || !tile->has_flags(kTileReduced)) return;
  // A copy held for a writer's hand-back would miss the row: it goes.
  if (__atomic_load_n(&copy->held, __ATOMIC_RELAXED) ||
      !bring_row_into_copy(copy, tile->tile_pixels, tile_row, copy_columns(*copy, first, first + count)))
    tile->clear_flags(kTileReduced);
}

void hold_reduced_copy(ITile* tile) {
  ReducedCopy* copy = tile ? tile->reduced_copy : nullptr;
  if (copy && !__atomic_load_n(&copy->held, __ATOMIC_RELAXED)) __atomic_exchange_n(&copy->held, 1, __ATOMIC_SEQ_CST);
}

void reduced_copy_area_written(ITile* tile, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ReducedCopy* copy = tile ? tile->reduced_copy : nullptr;
  if (!copy) return;
  if (!__atomic_load_n(&copy->held, __ATOMIC_ACQUIRE)) {
    // No copy to hold when the writer took the tile: one a view made meanwhile may hold values
    // from before the write.
    tile->clear_flags(kTileReduced);
    return;
  }
  left = std::max(left, 0);
  top = std::clamp(top, 0, kTileSide);
  right = std::min(right, kTileSide);
  bottom = std::min(bottom, kTileSide);
  // Another write meanwhile dropped the copy: there is nothing to bring up to date.
  const bool was_good = tile->has_flags(kTileReduced);
  bool good = was_good;
  if (good && right > left && copy->kind != kReducedSamples) {
    good = forget_rows(copy, rows_reading(*copy, top, bottom));
  } else if (good && right > left) {
    // Only the rows the copy samples, from the first at or below top.
    const int32_t step = copy->step;
    const CopyColumns cols = copy_columns(*copy, left, right);
    for (int32_t c = copy->first_row_at[top], end = bottom > top ? copy->first_row_at[bottom] : c; good && c < end; ++c)
      good = bring_row_into_copy(copy, tile->tile_pixels, copy->phase_y + step * c, cols);
  }
  if (was_good && !good) tile->clear_flags(kTileReduced);
  // The copy's values are settled before a view can see it let go.
  __atomic_store_n(&copy->held, 0, __ATOMIC_RELEASE);
}

void ask_for_reduced_copy_record(const ITile* tile) {
  // Only a hint: a copy freed meanwhile on another thread costs a wasted fetch, never a fault.
  const ReducedCopy* copy = __atomic_load_n(&tile->reduced_copy, __ATOMIC_RELAXED);
  if (!copy) return;
  // Up to the last row state: the record's first lines.
  constexpr size_t kLines = (offsetof(ReducedCopy, row_state) + sizeof(ReducedCopy::row_state) + 63) / 64;
  const char* at = reinterpret_cast<const char*>(copy);
  for (size_t i = 0; i < kLines; ++i) __builtin_prefetch(at + 64 * i, 1);
}

void free_reduced_copy(ITile* tile) {
  if (!tile || !tile->reduced_copy) return;
  const size_t bytes = bytes_for(tile->reduced_copy->capacity);
  tile->reduced_copy->~ReducedCopy();
  give_back_copy_memory(tile->reduced_copy, bytes);
  tile->reduced_copy = nullptr;
  tile->clear_flags(kTileReduced);
  held_bytes() -= bytes;
}

uint64_t reduced_copy_bytes() { return held_bytes(); }

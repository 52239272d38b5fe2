#include "files/native/riff_plane_coding.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "document/compositing/band_threads.h"
#include "files/native/riff_rows.h"

namespace {

// Small enough to share a plane's rows out evenly, large enough that starting a piece (one row
// more to lay out) costs little.
constexpr int32_t kPieceRows = 16;

int32_t piece_count(int32_t rows) { return (rows + kPieceRows - 1) / kPieceRows; }

// The threads for a plane of the given rows: each group of rows costs waking them and a wait
// at its end for the slowest, so a small plane takes fewer (each thread at least two pieces),
// and one piece none but the caller.
int32_t coding_threads(int32_t rows) {
  const int32_t wanted = native_coding_settings().threads;
  const int32_t team = std::max(1, wanted > 0 ? wanted : available_band_threads());
  return std::clamp(piece_count(rows) / 2, 1, team);
}

// The room one row's record may take (a reader takes records up to the section's largest, which
// a plane narrower than its section may exceed).
size_t record_room(const RiffStreamState& s) {
  return static_cast<size_t>(std::max(riff_largest_record_for(riff_row_bytes(s)), s.largest_record)) + 16;
}

// The 4-byte words a row's values take (bytes are kept in words too).
size_t row_words(const RiffStreamState& s) { return static_cast<size_t>(std::max<int32_t>(s.plane_width, 1)) + 4; }

// Rows in a wave: as many as the settings' wave bytes hold at per_row bytes each, whole pieces,
// at least one piece.
int32_t wave_rows(size_t per_row) {
  const size_t rows = native_coding_settings().wave_bytes / std::max<size_t>(per_row, 1);
  return static_cast<int32_t>(std::max<size_t>(rows / kPieceRows, 1) * kPieceRows);
}

// A buffer left uninitialised: its pages are first touched by whoever fills them, on whichever
// thread, and nothing is cleared that is written over anyway.
template <typename T>
std::unique_ptr<T[]> raw_buffer(size_t count) {
  std::unique_ptr<T[]> p(new T[count]);
  return p;
}

// A byte buffer that grows without clearing what it gains.
struct GrowingBytes {
  std::unique_ptr<uint8_t[]> bytes;
  size_t capacity = 0;
  uint8_t* room_for(size_t end) {
    if (end > capacity) {
      const size_t grown = std::max(end, capacity * 2);
      std::unique_ptr<uint8_t[]> more = raw_buffer<uint8_t>(grown);
      if (capacity) std::memcpy(more.get(), bytes.get(), capacity);
      bytes = std::move(more);
      capacity = grown;
    }
    return bytes.get();
  }
};

// A coding thread's own buffers, kept from plane to plane.
RiffPieceCoder& thread_coder() {
  static thread_local RiffPieceCoder coder;
  return coder;
}

// The rows of one wave as the source gave them, with the row above the wave first (the last
// row of the wave before, none at the plane's top), and what its pieces made of them.
struct SourceWave {
  int32_t y0 = 0;
  int32_t rows = 0;
  std::unique_ptr<uint32_t[]> values;
  size_t words = 0;
  bool above = false;
  std::vector<GrowingBytes> records;  // a piece's records
  std::vector<size_t> record_bytes;
  std::vector<uint32_t> counts;       // a piece's 256 counts
  uint32_t* row(int32_t i) { return values.get() + static_cast<size_t>(i + 1) * words; }
};

}  // namespace

// The two waves of the planes coded on a thread while a RiffKeptCodingBuffers lives there: a
// document's planes take buffers of tens of megabytes each, and fresh ones cost the system
// clearing every page again for each plane, twice (counting and writing).
struct RiffWaveStore {
  SourceWave waves[2];
  size_t value_words = 0;  // what each wave's values hold
};

namespace {

thread_local RiffWaveStore* kept_waves = nullptr;

// Codes piece k of the wave: counts its transformed bytes, or makes its records.
void code_piece(const RiffStreamState& s, SourceWave& w, int32_t k, bool counting) {
  const int32_t from = k * kPieceRows, to = std::min(w.rows, from + kPieceRows);
  RiffPieceCoder& coder = thread_coder();
  riff_begin_piece(s, coder, (from > 0 || w.above) ? w.row(from - 1) : nullptr);
  if (counting) {
    uint32_t* counts = &w.counts[size_t(k) * 256];
    std::fill(counts, counts + 256, 0u);
    for (int32_t i = from; i < to; ++i) riff_encode_piece_row(s, coder, w.row(i), nullptr, counts);
    return;
  }
  const size_t room = record_room(s);
  GrowingBytes& out = w.records[size_t(k)];
  size_t at = 0;
  for (int32_t i = from; i < to; ++i) at += riff_encode_piece_row(s, coder, w.row(i), out.room_for(at + room) + at, nullptr);
  w.record_bytes[size_t(k)] = at;
}

// Codes every row of the current plane in waves of rows, two in turn: while the threads code one,
// one of them fetches the next from the source; then the calling thread hands the coded one over
// (hand_over(wave), in order). False when memory is short.
template <typename HandOver>
bool code_plane(RiffStreamState* s, const RiffRowSource& source, bool counting, const HandOver& hand_over) {
  const int32_t height = s->plane_height;
  const size_t words = row_words(*s);
  const int32_t rows_at_once = std::max(1, std::min(height, wave_rows(words * 4) / 2));
  const int32_t wave_count = (height + rows_at_once - 1) / rows_at_once;
  const int32_t pieces = piece_count(rows_at_once);
  RiffWaveStore own;
  RiffWaveStore& store = kept_waves ? *kept_waves : own;
  SourceWave(&waves)[2] = store.waves;
  const size_t value_words = static_cast<size_t>(rows_at_once + 1) * words;
  try {
    if (store.value_words < value_words) {
      store.value_words = 0;
      for (SourceWave& w : waves) w.values.reset();
      for (SourceWave& w : waves) w.values = raw_buffer<uint32_t>(value_words);
      store.value_words = value_words;
    }
    for (SourceWave& w : waves) {
      w.words = words;
      w.above = false;
      if (counting) w.counts.resize(static_cast<size_t>(pieces) * 256);
      else w.records.resize(static_cast<size_t>(pieces)), w.record_bytes.resize(static_cast<size_t>(pieces));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  auto fetch = [&](int32_t k) {
    SourceWave& w = waves[k % 2];
    w.y0 = k * rows_at_once;
    w.rows = std::min(rows_at_once, height - w.y0);
    if (k > 0) {
      const SourceWave& before = waves[(k + 1) % 2];
      std::memcpy(w.values.get(), before.values.get() + static_cast<size_t>(before.rows) * words, words * 4);
      w.above = true;
    }
    for (int32_t i = 0; i < w.rows; ++i) source(static_cast<int16_t>(w.y0 + i), w.row(i));
  };
  // Share 0 fetches the next wave (the longest share, handed out first); the others code the
  // pieces of this one.
  std::atomic<bool> short_of_memory{false};
  const int32_t threads = coding_threads(height);
  fetch(0);
  for (int32_t k = 0; k < wave_count; ++k) {
    SourceWave& w = waves[k % 2];
    const bool more = k + 1 < wave_count;
    run_band_shares(threads, piece_count(w.rows) + 1, [&](int32_t share) {
      if (share == 0) {
        if (more) fetch(k + 1);
        return;
      }
      try {
        code_piece(*s, w, share - 1, counting);
      } catch (const std::bad_alloc&) {
        short_of_memory = true;
      }
    });
    if (short_of_memory) return false;
    hand_over(w);
  }
  s->rows_done = static_cast<int16_t>(height);
  return true;
}

}  // namespace

RiffKeptCodingBuffers::RiffKeptCodingBuffers() {
  if (kept_waves) return;
  store_ = std::make_unique<RiffWaveStore>();
  kept_waves = store_.get();
}

RiffKeptCodingBuffers::~RiffKeptCodingBuffers() {
  if (store_) kept_waves = nullptr;
}

NativeCodingSettings& native_coding_settings() {
  static NativeCodingSettings settings;
  return settings;
}

bool riff_count_plane(RiffStreamState* s, const RiffRowSource& source, uint32_t counts[256]) {
  if (!s || !counts || riff_row_bytes(*s) <= 0 || s->plane_height <= 0) return true;
  return code_plane(s, source, true, [&](const SourceWave& w) {
    for (int32_t k = 0; k < piece_count(w.rows); ++k)
      for (int v = 0; v < 256; ++v) counts[v] += w.counts[size_t(k) * 256 + size_t(v)];
  });
}

bool riff_write_plane(RiffStreamState* s, const RiffRowSource& source, const std::function<void(int32_t)>& rows_written) {
  if (!s || !s->out) return true;
  const int32_t height = s->plane_height;
  if (riff_row_bytes(*s) <= 0 || height <= 0) return true;
  if (s->uncompressed) {
    // Stored rows cost no more than copying them: the stream is the work.
    std::vector<uint32_t> row;
    try {
      row.resize(row_words(*s));
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (int32_t y = 0; y < height; ++y) {
      source(static_cast<int16_t>(y), row.data());
      riff_write_row(s, row.data());
      rows_written(1);
    }
    return true;
  }
  return code_plane(s, source, false, [&](const SourceWave& w) {
    for (int32_t k = 0; k < piece_count(w.rows); ++k) {
      s->out->write(reinterpret_cast<const char*>(w.records[size_t(k)].bytes.get()),
                    static_cast<std::streamsize>(w.record_bytes[size_t(k)]));
      rows_written(std::min(w.rows, (k + 1) * kPieceRows) - k * kPieceRows);
    }
  });
}

namespace {

// The rows of one read wave: the records as read, their vertical sums, the rows made whole.
struct ReadWave {
  int32_t y0 = 0;
  int32_t rows = 0;
  int result = kRiffRowRead;  // of reading its records
  GrowingBytes records;
  std::vector<size_t> record_at;
  std::vector<int32_t> record_length;
  std::unique_ptr<uint8_t[]> sums;     // rows x n
  std::vector<uint8_t> carries;        // pieces x n: what each piece's sums lack
  std::unique_ptr<uint32_t[]> values;  // rows x words
};

// Reads the records of the wave's rows on the calling thread; false when memory is short.
void read_records(RiffStreamState* s, ReadWave& w) {
  const size_t room = record_room(*s);
  size_t at = 0;
  w.result = kRiffRowRead;
  try {
    for (int32_t i = 0; i < w.rows; ++i) {
      int32_t length = 0;
      w.result = riff_read_record(s, w.records.room_for(at + room) + at, &length);
      if (w.result != kRiffRowRead) return;
      w.record_at[size_t(i)] = at;
      w.record_length[size_t(i)] = length;
      at += static_cast<size_t>(length) + 4;  // with the decoder's look-ahead zeros
    }
  } catch (const std::bad_alloc&) {
    w.result = kRiffPlaneNoMemory;
  }
}

// Piece k of the wave decoded and summed down from zero; false for a record that does not
// decode.
bool decode_piece(const RiffStreamState& s, ReadWave& w, int32_t k, int32_t n) {
  const int32_t from = k * kPieceRows, to = std::min(w.rows, from + kPieceRows);
  auto record = [&](int32_t i) { return w.records.bytes.get() + w.record_at[size_t(i)]; };
  auto sums = [&](int32_t i) { return &w.sums[size_t(i) * size_t(n)]; };
  // Rows two at a time, then summed down.
  int32_t i = from;
  for (; i + 1 < to; i += 2)
    if (!riff_decode_records(s, record(i), w.record_length[size_t(i)], sums(i), record(i + 1),
                             w.record_length[size_t(i + 1)], sums(i + 1)))
      return false;
  if (i < to && !riff_decode_record(s, record(i), w.record_length[size_t(i)], sums(i))) return false;
  for (i = from + 1; i < to; ++i) riff_add_rows(sums(i), sums(i - 1), n);
  return true;
}

// Piece k of the wave given the sums above it, its rows made whole.
void finish_piece(const RiffStreamState& s, ReadWave& w, int32_t k, int32_t n, size_t words) {
  const int32_t from = k * kPieceRows, to = std::min(w.rows, from + kPieceRows);
  for (int32_t i = from; i < to; ++i) {
    uint8_t* b = &w.sums[size_t(i) * size_t(n)];
    riff_add_rows(b, &w.carries[size_t(k) * size_t(n)], n);
    riff_finish_row(s, b, &w.values[size_t(i) * words]);
  }
}

}  // namespace

int riff_read_plane(RiffStreamState* s, const RiffRowSink& sink, const std::function<bool()>& go_on) {
  if (!s || !s->in) return kRiffRowStreamFailed;
  const int32_t height = s->plane_height;
  const int32_t n = riff_row_bytes(*s);
  if (height <= 0) return kRiffRowRead;
  if (n <= 0 || n + 16 > s->buffer_bytes) return kRiffRowBadLength;
  const size_t words = row_words(*s);
  if (s->uncompressed) {
    std::vector<uint32_t> row;
    try {
      row.resize(words);
    } catch (const std::bad_alloc&) {
      return kRiffPlaneNoMemory;
    }
    for (int32_t y = 0; y < height; ++y) {
      const int got = riff_read_row(s, row.data());
      if (got != kRiffRowRead) return got;
      sink(static_cast<int16_t>(y), row.data());
      if (!go_on()) return kRiffPlaneStopped;
    }
    return kRiffRowRead;
  }
  // Two waves in turn: while the threads decode or finish one, one of them reads the next one's
  // records or hands the one before over.
  const int32_t rows_at_once = std::min(height, wave_rows(static_cast<size_t>(n) + 4 * words) / 2);
  const int32_t wave_count = (height + rows_at_once - 1) / rows_at_once;
  ReadWave waves[2];
  // The sums of the rows read so far; none at first, as the plane's first row keeps its bytes.
  std::vector<uint8_t> carry;
  try {
    for (ReadWave& w : waves) {
      w.record_at.resize(static_cast<size_t>(rows_at_once));
      w.record_length.resize(static_cast<size_t>(rows_at_once));
      w.sums = raw_buffer<uint8_t>(static_cast<size_t>(rows_at_once) * size_t(n));
      w.values = raw_buffer<uint32_t>(static_cast<size_t>(rows_at_once) * words);
      w.carries.resize(static_cast<size_t>(piece_count(rows_at_once)) * size_t(n));
    }
    carry.assign(static_cast<size_t>(n), 0);
  } catch (const std::bad_alloc&) {
    return kRiffPlaneNoMemory;
  }
  auto begin_wave = [&](int32_t k) {
    ReadWave& w = waves[k % 2];
    w.y0 = k * rows_at_once;
    w.rows = std::min(rows_at_once, height - w.y0);
    read_records(s, w);
  };
  std::atomic<bool> bad{false};
  int result = kRiffRowRead;
  const int32_t threads = coding_threads(height);
  auto hand_over = [&](const ReadWave& w) {
    for (int32_t i = 0; i < w.rows; ++i) sink(static_cast<int16_t>(w.y0 + i), &w.values[size_t(i) * words]);
  };
  begin_wave(0);
  if (waves[0].result != kRiffRowRead) return waves[0].result;
  for (int32_t k = 0; k < wave_count && result == kRiffRowRead; ++k) {
    ReadWave& w = waves[k % 2];
    ReadWave* before = k > 0 ? &waves[(k + 1) % 2] : nullptr;
    // Share 0 hands the wave before over; the others decode this one's pieces.
    run_band_shares(threads, piece_count(w.rows) + 1, [&](int32_t share) {
      if (share == 0) {
        if (before) hand_over(*before);
        return;
      }
      if (!decode_piece(*s, w, share - 1, n)) bad = true;
    });
    if (bad) return kRiffRowBadRecord;
    if (before && !go_on()) return kRiffPlaneStopped;
    for (int32_t p = 0; p < piece_count(w.rows); ++p) {
      std::memcpy(&w.carries[size_t(p) * size_t(n)], carry.data(), size_t(n));
      const int32_t last = std::min(w.rows, (p + 1) * kPieceRows) - 1;
      riff_add_rows(carry.data(), &w.sums[size_t(last) * size_t(n)], n);
    }
    // Share 0 reads the next wave's records; the others make this one's rows whole.
    const bool more = k + 1 < wave_count;
    run_band_shares(threads, piece_count(w.rows) + 1, [&](int32_t share) {
      if (share == 0) {
        if (more) begin_wave(k + 1);
        return;
      }
      finish_piece(*s, w, share - 1, n, words);
    });
    if (more && waves[(k + 1) % 2].result != kRiffRowRead) result = waves[(k + 1) % 2].result;
  }
  if (result != kRiffRowRead) return result;
  hand_over(waves[(wave_count - 1) % 2]);
  if (!go_on()) return kRiffPlaneStopped;
  s->rows_done = static_cast<int16_t>(height);
  return kRiffRowRead;
}

#include "files/native/riff_plane_coding.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "files/native/riff_rows.h"

namespace {

// Small enough to share a plane's rows out evenly, large enough that starting a piece (one row
// more to lay out) costs little.
constexpr int32_t kPieceRows = 32;
// What the rows coded at once may hold: their values, records and the read side's sums.
constexpr size_t kWaveBytes = size_t{64} << 20;

int32_t coding_threads() {
  if (omp_in_parallel()) return 1;
  const int32_t wanted = native_coding_settings().threads;
  return std::max(1, wanted > 0 ? wanted : omp_get_max_threads());
}

int32_t piece_count(int32_t rows) { return (rows + kPieceRows - 1) / kPieceRows; }

// The room one row's record may take (a reader takes records up to the section's largest, which
// a plane narrower than its section may exceed).
size_t record_room(const RiffStreamState& s) {
  return static_cast<size_t>(std::max(riff_largest_record_for(riff_row_bytes(s)), s.largest_record)) + 16;
}

// The 4-byte words a row's values take (bytes are kept in words too).
size_t row_words(const RiffStreamState& s) { return static_cast<size_t>(std::max<int32_t>(s.plane_width, 1)) + 4; }

// Rows in a wave: as many as kWaveBytes holds at per_row bytes each, whole pieces, at least one
// piece.
int32_t wave_rows(size_t per_row) {
  const size_t rows = kWaveBytes / std::max<size_t>(per_row, 1);
  return static_cast<int32_t>(std::max<size_t>(rows / kPieceRows, 1) * kPieceRows);
}

// Runs job(k) for k in [0, count) on the coding threads; false when one ran short of memory.
template <typename Job>
bool run_pieces(int32_t count, const Job& job) {
  const int32_t threads = std::min(coding_threads(), count);
  std::atomic<bool> short_of_memory{false};
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads) if (threads > 1)
  for (int32_t k = 0; k < count; ++k) {
    if (short_of_memory.load(std::memory_order_relaxed)) continue;
    try {
      job(k);
    } catch (const std::bad_alloc&) {
      short_of_memory = true;
    }
  }
  return !short_of_memory;
}

// A buffer left uninitialised: its pages are first touched by whoever fills them, on whichever
// thread, and nothing is cleared that is written over anyway.
template <typename T>
std::unique_ptr<T[]> raw_buffer(size_t count) {
  std::unique_ptr<T[]> p(new T[count]);
  return p;
}

// A coding thread's own buffers, kept from plane to plane.
RiffPieceCoder& thread_coder() {
  static thread_local RiffPieceCoder coder;
  return coder;
}

// The rows of one wave as the source gave them, with the row above the wave first (the last
// row of the wave before, none at the plane's top).
struct SourceWave {
  std::unique_ptr<uint32_t[]> values;
  size_t words = 0;
  bool above = false;
  uint32_t* row(int32_t i) { return values.get() + static_cast<size_t>(i + 1) * words; }
};

// The records of one piece.
struct PieceRecords {
  std::unique_ptr<uint8_t[]> bytes;
  size_t length = 0;
};

// Codes piece k of a wave of the given rows: counts into counts, or records into out.
void code_piece(const RiffStreamState& s, SourceWave& w, int32_t rows, int32_t k, PieceRecords* out,
                uint32_t* counts) {
  const int32_t from = k * kPieceRows, to = std::min(rows, from + kPieceRows);
  RiffPieceCoder& coder = thread_coder();
  riff_begin_piece(s, coder, (from > 0 || w.above) ? w.row(from - 1) : nullptr);
  if (out && !out->bytes) out->bytes = raw_buffer<uint8_t>(static_cast<size_t>(kPieceRows) * record_room(s));
  size_t at = 0;
  for (int32_t i = from; i < to; ++i)
    at += riff_encode_piece_row(s, coder, w.row(i), out ? out->bytes.get() + at : nullptr, counts);
  if (out) out->length = at;
}

// Walks the plane wave by wave: fetch on the calling thread, then code(y0, rows) for each wave.
template <typename Code>
bool by_waves(RiffStreamState* s, const RiffRowSource& source, size_t per_row_extra, const Code& code) {
  const int32_t height = s->plane_height;
  SourceWave w;
  w.words = row_words(*s);
  const int32_t rows_at_once = std::min(height, wave_rows(w.words * 4 + per_row_extra));
  try {
    w.values = raw_buffer<uint32_t>(static_cast<size_t>(rows_at_once + 1) * w.words);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t y0 = 0; y0 < height; y0 += rows_at_once) {
    const int32_t y1 = std::min(height, y0 + rows_at_once);
    if (y0 > 0) {
      // The last row of the wave before is the row above this one.
      std::memcpy(w.values.get(), w.row(rows_at_once - 1), w.words * 4);
      w.above = true;
    }
    for (int32_t y = y0; y < y1; ++y) source(static_cast<int16_t>(y), w.row(y - y0));
    if (!code(w, y0, y1 - y0)) return false;
  }
  return true;
}

}  // namespace

NativeCodingSettings& native_coding_settings() {
  static NativeCodingSettings settings;
  return settings;
}

bool riff_count_plane(RiffStreamState* s, const RiffRowSource& source, uint32_t counts[256]) {
  if (!s || !counts || riff_row_bytes(*s) <= 0 || s->plane_height <= 0) return true;
  std::vector<uint32_t> piece_counts;
  const bool counted = by_waves(s, source, 0, [&](SourceWave& w, int32_t, int32_t rows) {
    const int32_t pieces = piece_count(rows);
    try {
      piece_counts.assign(static_cast<size_t>(pieces) * 256, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    if (!run_pieces(pieces, [&](int32_t k) { code_piece(*s, w, rows, k, nullptr, &piece_counts[size_t(k) * 256]); }))
      return false;
    for (int32_t k = 0; k < pieces; ++k)
      for (int v = 0; v < 256; ++v) counts[v] += piece_counts[size_t(k) * 256 + size_t(v)];
    return true;
  });
  s->rows_done = s->plane_height;
  return counted;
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
  std::vector<PieceRecords> records;
  const bool written = by_waves(s, source, record_room(*s), [&](SourceWave& w, int32_t, int32_t rows) {
    const int32_t pieces = piece_count(rows);
    if (records.size() < static_cast<size_t>(pieces)) records.resize(static_cast<size_t>(pieces));
    if (!run_pieces(pieces, [&](int32_t k) { code_piece(*s, w, rows, k, &records[size_t(k)], nullptr); }))
      return false;
    for (int32_t k = 0; k < pieces; ++k) {
      const PieceRecords& r = records[size_t(k)];
      s->out->write(reinterpret_cast<const char*>(r.bytes.get()), static_cast<std::streamsize>(r.length));
      rows_written(std::min(rows, (k + 1) * kPieceRows) - k * kPieceRows);
    }
    return true;
  });
  s->rows_done = static_cast<int16_t>(height);
  return written;
}

namespace {

// The rows of one read wave: the records as read, their vertical sums, the rows made whole.
struct ReadWave {
  int32_t rows = 0;
  std::unique_ptr<uint8_t[]> records;  // rows x the record room
  std::vector<size_t> record_at;
  std::vector<int32_t> record_length;
  std::unique_ptr<uint8_t[]> sums;      // rows x n
  std::vector<uint8_t> carries;         // pieces x n: what each piece's sums lack
  std::unique_ptr<uint32_t[]> values;   // rows x words
};

int read_records(RiffStreamState* s, ReadWave& w) {
  size_t at = 0;
  for (int32_t i = 0; i < w.rows; ++i) {
    int32_t length = 0;
    const int got = riff_read_record(s, w.records.get() + at, &length);
    if (got != kRiffRowRead) return got;
    w.record_at[size_t(i)] = at;
    w.record_length[size_t(i)] = length;
    at += static_cast<size_t>(length) + 4;  // with the decoder's look-ahead zeros
  }
  return kRiffRowRead;
}

}  // namespace

int riff_read_plane(RiffStreamState* s, const RiffRowSink& sink, const std::function<bool()>& go_on) {
  if (!s || !s->in) return kRiffRowStreamFailed;
  const int32_t height = s->plane_height;
  const int32_t n = riff_row_bytes(*s);
  if (height <= 0) return kRiffRowRead;
  if (n <= 0 || n + 16 > s->buffer_bytes) return kRiffRowBadLength;
  const size_t words = row_words(*s);
  try {
    if (s->uncompressed) {
      std::vector<uint32_t> row(words);
      for (int32_t y = 0; y < height; ++y) {
        const int got = riff_read_row(s, row.data());
        if (got != kRiffRowRead) return got;
        sink(static_cast<int16_t>(y), row.data());
        if (!go_on()) return kRiffPlaneStopped;
      }
      return kRiffRowRead;
    }
    const int32_t rows_at_once = std::min(height, wave_rows(record_room(*s) + static_cast<size_t>(n) + 4 * words));
    ReadWave w;
    // Records take their length and four bytes; the last one read may take the whole room.
    w.records = raw_buffer<uint8_t>(static_cast<size_t>(rows_at_once) * (record_room(*s) + 4));
    w.record_at.resize(static_cast<size_t>(rows_at_once));
    w.record_length.resize(static_cast<size_t>(rows_at_once));
    w.sums = raw_buffer<uint8_t>(static_cast<size_t>(rows_at_once) * size_t(n));
    w.values = raw_buffer<uint32_t>(static_cast<size_t>(rows_at_once) * words);
    // The sums of the rows read so far; none at first, as the plane's first row keeps its bytes.
    std::vector<uint8_t> carry(static_cast<size_t>(n), 0);
    for (int32_t y0 = 0; y0 < height; y0 += rows_at_once) {
      w.rows = std::min(rows_at_once, height - y0);
      const int got = read_records(s, w);
      if (got != kRiffRowRead) return got;
      // Decoded piece by piece, each summed down from zero.
      const int32_t pieces = piece_count(w.rows);
      std::atomic<bool> bad{false};
      if (!run_pieces(pieces, [&](int32_t k) {
            const int32_t from = k * kPieceRows, to = std::min(w.rows, from + kPieceRows);
            for (int32_t i = from; i < to && !bad.load(std::memory_order_relaxed); ++i) {
              uint8_t* b = &w.sums[size_t(i) * size_t(n)];
              if (!riff_decode_record(*s, &w.records[w.record_at[size_t(i)]], w.record_length[size_t(i)], b)) {
                bad = true;
                return;
              }
              if (i > from) riff_add_rows(b, b - n, n);
            }
          }))
        return kRiffPlaneNoMemory;
      if (bad) return kRiffRowBadRecord;
      // What each piece lacks: the sums of every row above it.
      w.carries.resize(static_cast<size_t>(pieces) * size_t(n));
      for (int32_t k = 0; k < pieces; ++k) {
        std::memcpy(&w.carries[size_t(k) * size_t(n)], carry.data(), size_t(n));
        const int32_t last = std::min(w.rows, (k + 1) * kPieceRows) - 1;
        riff_add_rows(carry.data(), &w.sums[size_t(last) * size_t(n)], n);
      }
      if (!run_pieces(pieces, [&](int32_t k) {
            const int32_t from = k * kPieceRows, to = std::min(w.rows, from + kPieceRows);
            for (int32_t i = from; i < to; ++i) {
              uint8_t* b = &w.sums[size_t(i) * size_t(n)];
              riff_add_rows(b, &w.carries[size_t(k) * size_t(n)], n);
              riff_finish_row(*s, b, &w.values[size_t(i) * words]);
            }
          }))
        return kRiffPlaneNoMemory;
      for (int32_t i = 0; i < w.rows; ++i) sink(static_cast<int16_t>(y0 + i), &w.values[size_t(i) * words]);
      if (!go_on()) return kRiffPlaneStopped;
    }
  } catch (const std::bad_alloc&) {
    return kRiffPlaneNoMemory;
  }
  s->rows_done = static_cast<int16_t>(height);
  return kRiffRowRead;
}

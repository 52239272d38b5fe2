// Whole planes of the native format coded on several threads. A plane is cut into pieces of
// consecutive rows; each piece starts from the row above it, so the pieces are coded apart and
// the file holds exactly the records one thread would write. Reading parts the other way: the
// records are decoded on every thread, the vertical sums carried from piece to piece, and the
// rows made whole on every thread again. The pictures' rows are fetched and stored one group of
// rows at a time, by one thread at a time, while the others code: the tile engine serves one
// thread fastest. The threads are the compositor's, which sleep when there is nothing to do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "files/native/riff_stream_state.h"

struct NativeCodingSettings {
  // Threads a plane is coded on; 0: all the machine offers.
  int32_t threads = 0;
  // What the rows of the two groups coded at once may hold: their values, and on reading their
  // sums (the records take what they need beside). At least one piece of rows is coded at once.
  size_t wave_bytes = size_t{96} << 20;
};
NativeCodingSettings& native_coding_settings();

// While one lives, the planes written on the thread that made it share their buffers instead of
// taking fresh ones for each plane (a document writes several, each counted and then written);
// they are freed when it ends. One inside another changes nothing.
struct RiffWaveStore;
class RiffKeptCodingBuffers {
 public:
  RiffKeptCodingBuffers();
  ~RiffKeptCodingBuffers();
  RiffKeptCodingBuffers(const RiffKeptCodingBuffers&) = delete;
  RiffKeptCodingBuffers& operator=(const RiffKeptCodingBuffers&) = delete;

 private:
  std::unique_ptr<RiffWaveStore> store_;
};

// Results of riff_read_plane beside those of riff_read_row.
constexpr int kRiffPlaneNoMemory = -2;
constexpr int kRiffPlaneStopped = -3;

// Fills row y of the current plane (4-byte values for the wide kinds, bytes otherwise); called
// for the rows in order, never on two threads at once (not always on the calling thread).
using RiffRowSource = std::function<void(int16_t y, void* row)>;
// Takes row y of the current plane as riff_read_row gives it, in a buffer the sink may change;
// called for the rows in order, never on two threads at once (not always on the calling thread).
using RiffRowSink = std::function<void(int16_t y, void* row)>;

// Adds the transformed bytes of every row of the current plane to counts; false when memory is
// short.
bool riff_count_plane(RiffStreamState* s, const RiffRowSource& source, uint32_t counts[256]);
// Writes every row of the current plane; rows_written(k) on the calling thread each time k
// more rows are in the stream. False when memory is short.
bool riff_write_plane(RiffStreamState* s, const RiffRowSource& source, const std::function<void(int32_t)>& rows_written);
// Reads every row of the current plane into sink; go_on() on the calling thread each time some
// rows are in, false stopping the read (kRiffPlaneStopped). kRiffRowRead when all rows are in,
// else a result of riff_read_row or kRiffPlaneNoMemory.
int riff_read_plane(RiffStreamState* s, const RiffRowSink& sink, const std::function<bool()>& go_on);

#include "files/twain_transfer.h"

#include <algorithm>

#include "app/dialogs/alerts.h"
#include "files/twain_strips.h"
#include "tbx_memory.h"
#include "windows/twain/twain_session.h"

namespace {

constexpr uint32_t kAppOwnsPointer = 0x0001 | 0x0008;
constexpr int16_t kNoCanvasAlert = 73;
// A source that keeps answering with codes that mean neither a strip nor an end would hold the
// program forever: after this many such answers in a row the transfer ends as a failure.
constexpr int kMostRepeatedRequests = 10000;

uint16_t call_source(uint32_t group, uint16_t data, uint16_t message, void* record) {
  TwainState& s = twain_state();
  if (!s.entry) return kTwainFailure;
  return s.entry(&s.application, &s.source, group, data, message, record);
}

// What of the current plane is still to come in a planar transfer.
struct PlaneState {
  int32_t plane_size = 0;
  int32_t missing = 0;
  int16_t plane = 0;
};

// A source that counts rows on from one plane into the next puts each plane's rows past the
// image's last row: rows are taken within the image's length.
int16_t row_in_plane(int32_t y, int32_t length) {
  if (length <= 0) return static_cast<int16_t>(y);
  return static_cast<int16_t>(((y % length) + length) % length);
}

void store_planar(PlaneState& p, int16_t columns, int16_t x, int16_t rows, int16_t y, int16_t bytes_per_row,
                  const uint8_t* samples, int32_t length) {
  if (columns <= 0 || rows <= 0 || p.plane > 2) return;
  const int32_t pixels = int32_t{columns} * rows;
  if (pixels <= p.missing) {
    twain_put_gray_or_plane_strip(columns, x, rows, row_in_plane(y, length), bytes_per_row, samples, p.plane);
    p.missing -= pixels;
    if (p.missing <= 0) ++p.plane, p.missing = p.plane_size;
    return;
  }
  // The strip runs over the end of the plane: what fits goes into this plane, the rest into the next.
  const auto first = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(p.missing) /
                                                                static_cast<uint32_t>(columns)));
  if (first > 0)
    twain_put_gray_or_plane_strip(columns, x, first, row_in_plane(y, length), bytes_per_row, samples, p.plane);
  ++p.plane;
  p.missing = p.plane_size;
  if (first >= rows || p.plane > 2) return;
  store_planar(p, columns, x, static_cast<int16_t>(rows - first), static_cast<int16_t>(y + first), bytes_per_row,
               samples + static_cast<ptrdiff_t>(first) * bytes_per_row, length);
}

}  // namespace

void twain_memory_transfer(const TwainImageInfo& info) {
  if (!twain_begin_picture(static_cast<int16_t>(info.width), static_cast<int16_t>(info.length),
                           static_cast<int32_t>(uint32_t{static_cast<uint16_t>(info.x_resolution.whole)} << 16 |
                                                info.x_resolution.fraction))) {
    error_alert(kNoCanvasAlert);
    twain_end_picture(0, false);
    return;
  }
  TwainSetupMemoryTransfer setup;
  call_source(kTwainControl, kTwainSetupMemoryData, kTwainGet, &setup);
  uint32_t size = 0;
  void* buffer = twain_alloc_transfer_buffer(setup.min_buffer, setup.preferred, &size);
  if (!buffer) {
    // Nothing could take a strip: the source is not asked for one.
    twain_end_picture(0, false);
    return;
  }
  const bool planar = info.planar != 0 && info.samples_per_pixel == 3;
  PlaneState plane;
  if (planar) plane.plane_size = plane.missing = info.width * info.length;
  const int32_t bytes_per_pixel = info.samples_per_pixel == 3 && !planar ? 3 : 1;
  bool done = false;
  for (int repeats = 0; repeats < kMostRepeatedRequests;) {
    TwainImageMemoryTransfer strip;
    strip.memory = TwainMemory{kAppOwnsPointer, size, buffer};
    const uint16_t result = call_source(kTwainImage, kTwainImageMemoryData, kTwainGet, &strip);
    if (result == kTwainFailure || result == kTwainCancel) break;
    if (result != kTwainSuccess && result != kTwainTransferDone) {
      ++repeats;
      continue;
    }
    repeats = 0;
    const auto columns = static_cast<int16_t>(strip.columns), x = static_cast<int16_t>(strip.x_offset);
    auto rows = static_cast<int16_t>(strip.rows);
    const auto y = static_cast<int16_t>(strip.y_offset), bytes_per_row = static_cast<int16_t>(strip.bytes_per_row);
    // What the source says it sent is read only as far as the buffer and each row reach.
    if (bytes_per_row > 0 && columns > 0 && int32_t{bytes_per_row} >= bytes_per_pixel * columns) {
      rows = static_cast<int16_t>(std::min<int32_t>(rows, static_cast<int32_t>(size / static_cast<uint32_t>(bytes_per_row))));
      const auto* samples = static_cast<const uint8_t*>(buffer);
      if (info.samples_per_pixel == 1) twain_put_gray_or_plane_strip(columns, x, rows, y, bytes_per_row, samples, -1);
      else if (planar) store_planar(plane, columns, x, rows, y, bytes_per_row, samples, info.length);
      else twain_put_rgb_strip(columns, x, rows, y, bytes_per_row, samples);
    }
    if (result == kTwainTransferDone) {
      done = true;
      break;
    }
  }
  tbx_free_block(buffer);
  twain_end_picture(0, done);
}

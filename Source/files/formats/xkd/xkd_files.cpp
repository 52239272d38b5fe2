/*
 * Turns the composite of a layered XKD image into the colour plane of one canvas. read_facts gets
 * size, depth, resolution and row length in a single library call and fits applies the size limit;
 * the probe and the reader share both checks, so they agree on which files are refused. After that
 * the decoder fills buffer, convert_row turns it into canvas pixels in row, and pb_put stores them
 * at line y.
 */
#include "files/formats/xkd/xkd_files.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "PicDB/picture_database.h"
#include "QZStringUTF8.h"
#include "xkd_sdk.h"

namespace {

constexpr int16_t kUnreadableMessage = 32;
constexpr int16_t kNoMemoryMessage = 73;
constexpr int16_t kFrameTextList = 400;
constexpr int16_t kReadProgressItem = 237;
// The display unit of the canvas's resolution: per inch, per centimetre.
constexpr int16_t kPerInchUnit = 1;
constexpr int16_t kPerCentimetreUnit = 2;

struct XkdFacts {
  uint32_t width = 0, height = 0, layers = 0, row_bytes = 0;
  uint8_t sixteen_bit = 0, unit_flag = 0;
  double resolution = 72.0;
};

bool read_facts(const char* path, XkdFacts& f) {
  return GetXKDFileAPIInfo(path, &f.width, &f.height, &f.layers, &f.sixteen_bit, &f.resolution, &f.unit_flag,
                           kXKDCompositeKind, &f.row_bytes, 0) == kXKDNoError;
}

// The limit of 16382 lies below 32767, so sides that pass can be cast to int16_t without loss.
bool fits(const XkdFacts& f) { return f.width <= kXkdMaxSide && f.height <= kXkdMaxSide; }

// The first width pixels of a composite row as opaque canvas pixels: the three colour bytes (the
// high bytes of 16-bit samples), the spare sample dropped.
void convert_row(const uint8_t* in, uint32_t width, bool sixteen_bit, uint32_t* out) {
  // A pixel has four samples. 16-bit samples are stored low byte first, so the high byte sits at
  // offset 1 and the colours at in[1], in[3] and in[5]. The first sample lands in the lowest byte:
  // the 8-bit bytes 10 20 30 (hex) become 0xFF302010.
  const uint32_t stride = sixteen_bit ? 8 : 4, step = sixteen_bit ? 2 : 1, high = sixteen_bit ? 1 : 0;
  for (uint32_t x = 0; x < width; ++x, in += stride)
    out[x] = 0xFF000000u | uint32_t(in[2 * step + high]) << 16 | uint32_t(in[step + high]) << 8 | in[high];
}

}  // namespace

void xkd_probe_size(const char* path, int16_t* height, int16_t* width) {
  XkdFacts f;
  const bool ok = read_facts(path, f) && fits(f);
  // Either pointer may be null when the caller wants one side.
  if (height) *height = ok ? static_cast<int16_t>(f.height) : 0;
  if (width) *width = ok ? static_cast<int16_t>(f.width) : 0;
}

canvas* xkd_read_document(const char* path, const TQZStringUTF8& name, bool revert, bool placing) {
  (void)placing;
  XkdFacts f;
  if (!read_facts(path, f)) {
    error_alert(kUnreadableMessage);
    return nullptr;
  }
  if (!fits(f)) {
    error_alert(kOutOfMemoryAlert);
    return nullptr;
  }
  XKDDecoder* decoder = nullptr;
  uint32_t buffer_size = f.row_bytes;
  if (StartDecodeXKDCompositeRows(path, kXKDRowsPerCall, &decoder, &buffer_size, f.row_bytes) != kXKDNoError) {
    error_alert(kUnreadableMessage);
    return nullptr;
  }
  canvas* c = nullptr;
  // From here on the decoder is running, so failures fall through to the shared cleanup at the end
  // instead of returning; free accepts a null block.
  auto* buffer = static_cast<uint8_t*>(std::malloc(f.row_bytes));
  auto* row = static_cast<uint32_t*>(std::malloc(size_t(f.width) * sizeof(uint32_t)));
  if (!buffer || !row) {
    error_alert(kNoMemoryMessage);
  } else {
    const auto h = static_cast<int16_t>(f.height), w = static_cast<int16_t>(f.width);
    c = revert ? reset_canvas_picture(h, w, true) : create_canvas(h, w, name.Bytes(), 0, true);
    if (!c) {
      // Resetting the current picture has shown the message already.
      if (!revert) error_alert(kNoMemoryMessage);
    } else {
      c->resolution = static_cast<float>(f.resolution);
      c->resolution_units[3] = f.unit_flag ? kPerCentimetreUnit : kPerInchUnit;
      unsigned char title[256] = {};
      get_indexed_pstring(title, kFrameTextList, kReadProgressItem);
      begin_progress(title);
      IPictureDatabase* db = c->plane_database(plane_colour);
      for (uint32_t y = 0; y < f.height; ++y) {
        uint32_t rows = 0;
        if (GetNextXKDCompositeRows(decoder, buffer, &rows) != kXKDNoError || rows == 0) {
          // What was read so far stays in the document.
          error_alert(kUnreadableMessage);
          break;
        }
        convert_row(buffer, f.width, f.sixteen_bit != 0, row);
        db->pb_put(static_cast<int16_t>(y), 0, w, row);
        set_progress(static_cast<uint16_t>(uint64_t(y) * 65536 / f.height), true);
      }
      end_progress();
    }
  }
  StopDecodeXKDCompositeRows(decoder);
  std::free(buffer);
  std::free(row);
  return c;
}

/*
 * Writes a document's composite as a bitmap and reads bitmaps into a canvas, both row by row from
 * the bottom up. The writer fills the headers, sets the row globals and passes each composited row
 * to write_bmp_row, which relies on those globals. The reader checks headers and file length
 * before it makes a canvas, so those refusals leave nothing to undo, while a read that fails later
 * discards the canvas. Both sides take their row size from bmp_row_size.
 */
#include "files/formats/bmp/bmp_files.h"

#include <algorithm>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "document/compositing/layer_composite.h"
#include "document/tree/canvas.h"
#include "files/formats/raster/raster_file_frame.h"
#include "files/native/native_records.h"
#include "files/native/riff_format.h"
#include "files/output_file.h"
#include "PicDB/picture_database.h"
#include "tbx_basics.h"

namespace {

// The save under way, for write_bmp_row.
int32_t g_row_width = 0;
int32_t g_row_size = 0;
// Always 0 to 3, and equal to the width modulo 4.
int32_t g_row_pad = 0;

// Byte arrays need no padding between them, so the struct is exactly the 54 bytes on disk.
struct BmpHeaders {
  uint8_t file[kBmpFileHeaderBytes];
  uint8_t info[kBmpInfoHeaderBytes];
};

bool read_headers(std::istream& in, BmpHeaders& h) {
  return read_exact(in, h.file, sizeof h.file) && read_exact(in, h.info, sizeof h.info);
}

}  // namespace

int32_t bmp_row_size(int32_t width, int32_t bits_per_pixel) {
  // Any depth other than 4 or 8 counts as 24 bits. A width of 5 gives 15 bytes stored as 16 at 24
  // bits, 5 stored as 8 at 8 bits, and 3 stored as 4 at 4 bits.
  int32_t bytes = width * 3;
  if (bits_per_pixel == 8) bytes = width;
  else if (bits_per_pixel == 4) bytes = (width + 1) / 2;
  return (bytes + 3) & ~3;
}

void write_bmp_row(std::ostream& out, uint32_t* row) {
  // The packing overwrites the caller's pixels, so the row has to be composited afresh before each
  // call.
  uint8_t* bytes = pack_bgr_in_place(row, g_row_width);
  std::fill_n(bytes + 3 * g_row_width, g_row_pad, uint8_t{0});
  out.write(reinterpret_cast<const char*>(bytes), g_row_size);
}

int16_t write_bmp_file(canvas* c, bool write_info) {
  if (!begin_raster_write(c)) return 1;
  const int32_t height = c->height, width = c->width;
  const int32_t row_size = bmp_row_size(width, 24);
  // Taken in 64 bits so that the product cannot wrap before the size is capped for the output
  // file.
  const int64_t image = int64_t(height) * row_size;
  std::ostream* out = create_document_output_file(c, static_cast<int32_t>(std::min<int64_t>(image + 54, INT32_MAX)),
                                                  fourcc("BMP "), kProgramCreator);
  // The output file's own message has told why; a lack of memory was none of it.
  if (!out) {
    return 1;
  }
  // Pixels per inch become pixels per metre, rounded: 72 gives 2834.6 and is stored as 2835.
  const uint32_t per_metre = static_cast<uint32_t>(c->resolution / 2.54 * 100.0 + 0.5);
  // Fields not set below stay 0, which in this format means no compression and no palette.
  BmpHeaders h{};
  h.file[0] = 'B';
  h.file[1] = 'M';
  put_le32(h.file + 2, static_cast<uint32_t>(image + 54));
  put_le32(h.file + 10, 54);
  put_le32(h.info + 0, kBmpInfoHeaderBytes);
  put_le32(h.info + 4, static_cast<uint32_t>(width));
  // A positive height declares the rows bottom-up, which the loop below must match by starting at
  // height - 1.
  put_le32(h.info + 8, static_cast<uint32_t>(height));
  put_le16(h.info + 12, 1);
  put_le16(h.info + 14, 24);
  put_le32(h.info + 20, static_cast<uint32_t>(image));
  put_le32(h.info + 24, per_metre);
  put_le32(h.info + 28, per_metre);
  out->write(reinterpret_cast<const char*>(&h), sizeof h);
  // Room for the pad bytes after the packed pixels as well.
  std::vector<uint32_t> row(static_cast<size_t>(width) + 1);
  // These must be set before the first write_bmp_row, which takes its sizes from nowhere else.
  g_row_width = width;
  g_row_size = row_size;
  g_row_pad = row_size - 3 * width;
  begin_row_progress(kBmpWritingProgressItem);
  reset_layer_pick_cache();
  for (int32_t i = 0; i < height; ++i) {
    composited_row(c, static_cast<int16_t>(height - 1 - i), row.data());
    write_bmp_row(*out, row.data());
    report_row_progress(i, height);
  }
  end_progress();
  return finish_raster_write(c, out, write_info) ? 0 : 1;
}

canvas* read_bmp_file(std::istream& in, const std::string& name, bool into_current, bool placing) {
  const int64_t length = stream_length(in);
  BmpHeaders h{};
  if (!read_headers(in, h)) {
    error_alert(kBmpBadFileAlert);
    return nullptr;
  }
  // Read as signed, so the negative height of a top-down file fails the check below. A width of
  // 65537 narrows to 1 and is caught by the comparison with the full value.
  const int32_t full_width = static_cast<int32_t>(get_le32(h.info + 4));
  const int32_t full_height = static_cast<int32_t>(get_le32(h.info + 8));
  const auto width = static_cast<int16_t>(full_width), height = static_cast<int16_t>(full_height);
  // A size that does not fit 16 bits would be read as another, smaller image. Any positive size
  // is an image: the writer saves documents down to one pixel, which must open again.
  if (h.file[0] != 'B' || h.file[1] != 'M' || width < 1 || height < 1 || full_width != width ||
      full_height != height) {
    error_alert(kBmpBadFileAlert);
    return nullptr;
  }
  const uint16_t planes = get_le16(h.info + 12), bits = get_le16(h.info + 14);
  if (planes != 1 || (bits != 4 && bits != 8 && bits != 24) || get_le32(h.info + 16) != 0) {
    error_alert(kBmpUnsupportedAlert);
    return nullptr;
  }
  const uint32_t header_size = get_le32(h.info + 0);
  const uint32_t data_offset = get_le32(h.file + 10);
  const int32_t row_size = bmp_row_size(width, bits);
  // A file too short for its rows is refused before anything is made of it.
  if (length < 0 || int64_t(data_offset) + int64_t(row_size) * height > length) {
    error_alert(kBmpBadFileAlert);
    return nullptr;
  }
  // Four-bit rows are unpacked two pixels to a byte, so an odd width fills one entry too many: 5
  // pixels take 3 bytes and write 6 entries.
  std::vector<uint32_t> row(static_cast<size_t>(width) * 4 + 64);
  std::vector<uint8_t> raw(static_cast<size_t>(row_size));
  canvas* c = raster_reader_canvas(height, width, name, into_current);
  if (!c) return nullptr;
  uint32_t palette[256] = {};
  if (bits != 24) {
    // As much of the 256 entries as the file holds; entries past its end stay black.
    const int64_t at = int64_t(kBmpFileHeaderBytes) + header_size;
    // With a 40-byte header the table starts at 54, so a 155-byte file leaves 101 bytes, of which
    // 100 are read as 25 whole entries.
    const int64_t available = std::clamp<int64_t>(length - at, 0, 1024);
    uint8_t table[1024] = {};
    // A stream in a failed state ignores seekg, so the state is cleared first.
    in.clear();
    in.seekg(static_cast<std::streamoff>(std::min<int64_t>(at, length)));
    read_exact(in, table, static_cast<std::streamsize>(available & ~int64_t(3)));
    const uint32_t mask = placing ? 0u : 0xFF000000u;
    for (int32_t i = 0; i < 256; ++i) palette[i] = (get_le32(table + 4 * i) & 0x00FFFFFF) | mask;
  }
  const uint32_t direct_mask = placing ? 0u : 0xFF000000u;
  in.clear();
  // Going by the stored offset skips whatever lies between the palette and the pixels.
  in.seekg(data_offset);
  begin_row_progress(kBmpReadingProgressItem);
  IPictureDatabase* plane = c->plane_database(plane_colour);
  bool damaged = false;
  for (int32_t i = 0; i < height && !damaged; ++i) {
    if (!read_exact(in, raw.data(), row_size)) {
      damaged = true;
      break;
    }
    if (bits == 4) {
      for (int32_t x = 0; x < (width + 1) / 2; ++x) {
        // The high half of the byte is the left pixel: 0x3A gives entry 3, then entry 10.
        row[2 * static_cast<size_t>(x)] = palette[raw[x] >> 4];
        row[2 * static_cast<size_t>(x) + 1] = palette[raw[x] & 0x0F];
      }
    } else if (bits == 8) {
      for (int32_t x = 0; x < width; ++x) row[x] = palette[raw[x]];
    } else {
      for (int32_t x = 0; x < width; ++x)
        row[x] = direct_mask | uint32_t(raw[3 * x + 2]) << 16 | uint32_t(raw[3 * x + 1]) << 8 | raw[3 * x];
    }
    plane->pb_put(static_cast<int16_t>(height - 1 - i), 0, width, row.data());
    report_row_progress(i, height);
  }
  end_progress();
  // The progress is closed before this point on both outcomes, so the alert comes after it.
  if (damaged) {
    discard_reader_canvas(c, into_current);
    error_alert(kBmpBadFileAlert);
    return nullptr;
  }
  // The reverse of the writer's conversion, without rounding: 2835 comes back as about 72.009.
  c->resolution = static_cast<float>(int32_t(get_le32(h.info + 24)) / 100.0 * 2.54);
  return c;
}

// Moves the stream to its start and does not restore the position afterwards. Either pointer may
// be null to skip that value.
void bmp_probe_size(std::istream& in, int16_t* height, int16_t* width) {
  BmpHeaders h{};
  in.clear();
  in.seekg(0);
  read_headers(in, h);
  if (height) *height = static_cast<int16_t>(get_le32(h.info + 8));
  if (width) *width = static_cast<int16_t>(get_le32(h.info + 4));
}

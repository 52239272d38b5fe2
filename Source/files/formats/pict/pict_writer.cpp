/*
 * Writes the visible composite of a canvas as a PICT file. write_pict_file checks the size, fills
 * the head for the first band and composites row by row; write_pict_pixel_row packs each row and,
 * where a band ends, writes the record that opens the next. The two share the static
 * PictWriteState, which must hold the sizes, counters, buffers and head before the first row is
 * passed. The picture's length is known only at the end, so the header is then written a second
 * time over the first.
 */
#include "files/formats/pict/pict_writer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "document/compositing/layer_composite.h"
#include "document/tree/canvas.h"
#include "files/formats/raster/raster_file_frame.h"
#include "files/native/riff_format.h"
#include "files/output_file.h"
#include "PicDB/picture_database.h"
#include "tbx_basics.h"
#include "tbx_fixed.h"

namespace {

// Opcodes of a version-2 picture start at even offsets, and packed rows can have any length. A
// failed tellp gives -1 and adds nothing.
void pad_to_even(std::ostream& out) {
  const std::streamoff at = out.tellp();
  if (at >= 0 && (at & 1)) out.put('\0');
}

// Swapped back after writing because the record stays in the state and its fields are changed for
// the next band.
void write_pixmap_record(std::ostream& out, PictPixmapRecord& r) {
  swap_pict_pixmap_record(&r);
  out.write(reinterpret_cast<const char*>(&r), sizeof r);
  swap_pict_pixmap_record(&r);
}

int32_t round_half_up(double v) { return static_cast<int32_t>(v + 0.5); }

int32_t frame_points(int32_t pixels, double resolution) { return round_half_up(pixels * 72.0 / resolution); }

int16_t frame_side(int32_t pixels, double resolution) {
  return static_cast<int16_t>(std::max<int32_t>(1, frame_points(pixels, resolution)));
}

}  // namespace

PictWriteState& pict_write_state() {
  static PictWriteState state;
  return state;
}

int32_t pict_least_resolution(int32_t pixels) {
  // The estimate is rounded down and can fall short: 30000 pixels start at 65, which gives 33231
  // points, and 66 gives 32727. A small side starts at 0, and the test for less than 1 comes first
  // to keep zero out of the division.
  auto resolution = static_cast<int32_t>(std::floor(pixels * 72.0 / (kPictMaxFrameSide + 0.5)));
  while (resolution < 1 || frame_points(pixels, resolution) > kPictMaxFrameSide) ++resolution;
  return resolution;
}

// A width of 1000 gives 262144 / 4000 = 65 rows. The width must be at least 1; up to kPictMaxWidth
// a band has room for 16 rows or more.
int16_t pict_band_rows(int32_t width, int32_t height) {
  return static_cast<int16_t>(std::min(kPictBandBytes / (width * 4), height));
}

void write_pict_pixel_row(std::ostream& out, const uint32_t* row) {
  PictWriteState& s = pict_write_state();
  const size_t w = static_cast<size_t>(s.width);
  uint8_t* planes = s.planes.data();
  for (size_t x = 0; x < w; ++x) {
    planes[x] = static_cast<uint8_t>(row[x] >> 24);
    planes[w + x] = static_cast<uint8_t>(row[x] >> 16);
    planes[2 * w + x] = static_cast<uint8_t>(row[x] >> 8);
    planes[3 * w + x] = static_cast<uint8_t>(row[x]);
  }
  const int32_t row_bytes = s.width * 4;
  // A row of one pixel is stored as its four bytes, without packing or a count.
  if (row_bytes < 8) {
    out.write(reinterpret_cast<const char*>(planes), row_bytes);
  } else {
    const uint8_t* from = planes;
    uint8_t* to = s.packed.data();
    for (int32_t left = row_bytes; left > 0;) {
      const int32_t piece = std::min(left, kPictMaxPackPiece);
      tbx_pack_bits(&from, &to, piece);
      left -= piece;
    }
    const auto count = static_cast<uint16_t>(to - s.packed.data());
    // The count takes one byte up to 250 row bytes: a width of 62 has 248 bytes in two pieces and
    // packs to at most 250, while a width of 63 has 252 and takes two count bytes, the high one
    // first.
    if (row_bytes > 250) {
      const char word[2] = {static_cast<char>(count >> 8), static_cast<char>(count)};
      out.write(word, 2);
    } else {
      out.put(static_cast<char>(count));
    }
    out.write(reinterpret_cast<const char*>(s.packed.data()), count);
  }
  ++s.rows_written;
  if (s.rows_written == s.band_end && s.rows_written < s.height) {
    pad_to_even(out);
    // With 100 rows in bands of 65, the second record covers rows 65 to 100 in the destination,
    // while its bounds and source run from 0 to 35. The last band opens no further record.
    s.band_rows = std::min<int16_t>(s.band_rows, static_cast<int16_t>(s.height - s.rows_written));
    PictPixmapRecord& r = s.head.pixmap;
    r.destination = ShortRect{s.rows_written, 0, static_cast<int16_t>(s.rows_written + s.band_rows), s.width};
    r.bounds.bottom = s.band_rows;
    r.source.bottom = s.band_rows;
    s.band_end = static_cast<int16_t>(s.rows_written + s.band_rows);
    write_pixmap_record(out, r);
  }
}

int16_t write_pict_file(canvas* c, bool) {
  if (!begin_raster_write(c)) return 1;
  const int16_t height = c->height, width = c->width;
  if (width > kPictMaxWidth) {
    error_alert(kPictTooWideAlert);
    return 1;
  }
  // Refused before the file is made, so that a file there already stays as it was.
  if (frame_points(std::max(width, height), c->resolution) > kPictMaxFrameSide) {
    const std::string least = std::to_string(pict_least_resolution(std::max(width, height)));
    unsigned char text[16] = {static_cast<unsigned char>(least.size())};
    std::copy(least.begin(), least.end(), text + 1);
    error_alert_filled(1, kPictFrameTooLargeAlert, text, nullptr, nullptr);
    return 1;
  }
  PictWriteState& s = pict_write_state();
  const int16_t band_rows = pict_band_rows(width, height);
  // Packed planes grow by at most one byte in 127, and a count byte each piece.
  s.planes.assign(static_cast<size_t>(width) * 4 + 64, 0);
  s.packed.assign(static_cast<size_t>(width) * 4 + static_cast<size_t>(width) * 4 / kPictMaxPackPiece + 64, 0);
  const int64_t estimate = 3 * int64_t(width) * height + 2048;
  std::ostream* out = create_document_output_file(c, static_cast<int32_t>(std::min<int64_t>(estimate, INT32_MAX)),
                                                  fourcc("PICT"), kProgramCreator);
  if (!out) return 1;
  const char zeros[kPictAppHeaderBytes] = {};
  out->write(zeros, sizeof zeros);
  const double resolution = c->resolution;
  const int32_t fixed_resolution = static_cast<int32_t>(resolution * 65536.0 + 0.5);
  PictFileHead& head = s.head;
  head = PictFileHead{};
  PictHeaderRecord& h = head.header;
  // The frame is in points; a side that rounds to none (a picture of a pixel or two at a high
  // resolution) keeps one point, since readers scale the picture from its frame and have
  // nothing to scale from an empty one.
  h.frame = ShortRect{0, 0, frame_side(height, resolution), frame_side(width, resolution)};
  h.version_op = kPictVersionOp;
  h.version = kPictVersion2;
  h.header_op = kPictHeaderOp;
  h.header_version = kPictExtendedVersion;
  h.h_res = h.v_res = fixed_resolution;
  h.source = ShortRect{0, 0, height, width};
  head.region = ShortRect{0, 0, height, width};
  PictPixmapRecord& p = head.pixmap;
  // The top bit marks the record as a pixel map rather than a bitmap; 4095 pixels make 16380
  // bytes, which leaves that bit free.
  p.row_bytes = static_cast<uint16_t>(0x8000 | (width * 4));
  p.bounds = ShortRect{0, 0, band_rows, width};
  p.h_res = p.v_res = fixed_resolution;
  p.source = ShortRect{0, 0, band_rows, width};
  p.destination = ShortRect{0, 0, band_rows, width};
  swap_pict_file_head(&head);
  out->write(reinterpret_cast<const char*>(&head), sizeof head);
  // Back to host order: the row writer goes on changing the pixel map, and pic_size is filled in
  // after the rows.
  swap_pict_file_head(&head);
  s.rows_written = 0;
  s.band_rows = band_rows;
  s.height = height;
  s.band_end = band_rows;
  s.width = width;
  std::vector<uint32_t> row(static_cast<size_t>(width));
  IPictureDatabase* mask = first_mask_channel_database(c);
  begin_row_progress(kPictWritingProgressItem);
  reset_layer_pick_cache();
  for (int16_t y = 0; y < height; ++y) {
    composited_row(c, y, row.data());
    // The first channel's values are the alpha plane. Without one the picture carries no alpha:
    // the composite's top bytes say nothing of transparency, and read back they would all make
    // a channel of their own.
    if (mask) merge_mask_into_top_bytes(mask, y, width, row.data());
    else
      for (uint32_t& p : row) p &= 0x00FFFFFF;
    write_pict_pixel_row(*out, row.data());
    report_row_progress(y, height);
  }
  pad_to_even(*out);
  const char end_op[2] = {0x00, static_cast<char>(0xFF)};
  out->write(end_op, 2);
  out->flush();
  const std::streamoff end = out->tellp();
  end_progress();
  // The field keeps the low 16 bits of the length: 100000 bytes are stored as the bits of 34464.
  h.pic_size = static_cast<int16_t>(static_cast<uint16_t>((end - kPictAppHeaderBytes) & 0xFFFF));
  swap_pict_header(&h);
  out->seekp(kPictAppHeaderBytes);
  out->write(reinterpret_cast<const char*>(&h), sizeof h);
  swap_pict_header(&h);
  out->seekp(0, std::ios::end);
  const bool ok = finish_raster_write(c, out, false);
  // The state is static, so the buffers are emptied here rather than kept until the next save.
  s.planes = {};
  s.packed = {};
  return ok ? 0 : 1;
}

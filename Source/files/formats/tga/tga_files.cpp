/*
 * Reads and writes TGA images. Saving emits a header, the file name as the id and uncompressed
 * true-colour rows from the bottom up, with an optional fourth byte taken from the first mask
 * channel, the selection or full opacity. Loading checks the header and the file length before a
 * canvas is made, then brings each row to raw bytes, converts it to 32-bit pixels and puts it in
 * place. The alpha of a 32-bit file ends as the selection and a new channel.
 */
#include "files/formats/tga/tga_files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "document/compositing/layer_composite.h"
#include "document/tree/canvas.h"
#include "document/tree/MaskChannel.h"
#include "files/formats/raster/raster_file_frame.h"
#include "files/native/native_records.h"
#include "files/native/riff_format.h"
#include "files/output_file.h"
#include "PicDB/picture_database.h"
#include "selection/selection_state.h"
#include "tbx_basics.h"

namespace {

// The width of the save under way, for the row packer.
int32_t g_pack_width = 0;

struct TgaHeader {
  uint8_t id_length;
  uint8_t map_type;
  uint8_t image_type;
  uint16_t first_index;
  uint16_t map_length;
  uint8_t entry_bits;
  int16_t width;
  int16_t height;
  uint8_t depth;
  uint8_t descriptor;
};

// b must hold at least 18 bytes; bytes 8 to 11 are skipped. Sides above 32767 turn negative in the
// cast, 40000 becoming -25536, and the reader's check for sides below 1 then refuses them.
TgaHeader parse_header(const uint8_t* b) {
  TgaHeader h{};
  h.id_length = b[0];
  h.map_type = b[1];
  h.image_type = b[2];
  h.first_index = get_le16(b + 3);
  h.map_length = get_le16(b + 5);
  h.entry_bits = b[7];
  h.width = static_cast<int16_t>(get_le16(b + 12));
  h.height = static_cast<int16_t>(get_le16(b + 14));
  h.depth = b[16];
  h.descriptor = b[17];
  return h;
}

// Moves each 5-bit field to the top of its own byte and drops bit 15: 0x7FFF becomes 0xFFF8F8F8.
uint32_t from_16bit(uint32_t w) {
  return 0xFF000000u | (w & 0x7C00) << 9 | (w & 0x03E0) << 6 | (w & 0x001F) << 3;
}

bool colour_mapped(uint8_t type) { return type == 1 || type == 9; }
bool true_colour(uint8_t type) { return type == 2 || type == 10; }
bool grey(uint8_t type) { return type == 3 || type == 11; }

// The variants this reader converts; the others would come out as guesses, so they are refused
// with the header's alert.
bool convertible(const TgaHeader& h, int32_t d) {
  if (colour_mapped(h.image_type)) {
    if (d != 1 && d != 2) return false;
    if (h.map_type == 0 || h.map_length == 0) return false;
    // These sizes come to 2, 3 or 4 bytes an entry, which is what the palette loop in
    // read_tga_file can index.
    return h.entry_bits == 15 || h.entry_bits == 16 || h.entry_bits == 24 || h.entry_bits == 32;
  }
  if (true_colour(h.image_type)) return d >= 2 && d <= 4;
  if (grey(h.image_type)) return d == 1;
  return false;
}

// One row of width pixels of d bytes; a packet that runs past the row's end loses the rest.
bool decode_rle_row(StreamWindow& window, uint8_t* out, int32_t width, int32_t d) {
  const int32_t total = width * d;
  int32_t done = 0;
  uint8_t pixel[4];
  while (done < total) {
    uint8_t header = 0;
    if (!window.next(header)) return false;
    // The low seven bits hold the count less one: 0x83 repeats one pixel four times, 0x03 is
    // followed by four literal pixels.
    const int32_t n = (header & 0x7F) + 1;
    if (header & 0x80) {
      if (!window.take(pixel, static_cast<size_t>(d))) return false;
      for (int32_t k = 0; k < n; ++k)
        for (int32_t b = 0; b < d; ++b, ++done)
          if (done < total) out[done] = pixel[b];
    } else {
      // Bytes beyond the row are still taken from the window, so that the next row starts on a
      // packet header.
      for (int32_t k = 0; k < n * d; ++k, ++done) {
        uint8_t b = 0;
        if (!window.next(b)) return false;
        if (done < total) out[done] = b;
      }
    }
  }
  return true;
}

void convert_row(const TgaHeader& h, int32_t d, const uint8_t* raw, uint32_t* row, const uint32_t* palette,
                 int32_t kept, bool placing) {
  // Zero when placing, so that grey and 24-bit pixels carry a clear top byte; the palette arrives
  // already cleared to match.
  const uint32_t opaque_mask = placing ? 0u : 0xFF000000u;
  const int32_t width = h.width;
  for (int32_t x = 0; x < width; ++x) {
    const uint8_t* p = raw + static_cast<size_t>(x) * d;
    if (colour_mapped(h.image_type)) {
      // With first_index 16, a pixel of 18 picks entry 2 and a pixel of 5 gives -11, which the
      // range test catches.
      const int32_t index = (d == 1 ? p[0] : get_le16(p)) - h.first_index;
      // Indices outside the kept map are black.
      row[x] = index >= 0 && index < kept ? palette[index] : (0xFF000000u & opaque_mask);
    } else if (grey(h.image_type)) {
      row[x] = opaque_mask | uint32_t(p[0]) * 0x010101u;
    } else if (d == 2) {
      row[x] = from_16bit(get_le16(p));
    } else if (d == 3) {
      row[x] = opaque_mask | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    } else {
      // File alpha rises with coverage while the mask byte falls, so 255 becomes 0, fully
      // selected.
      row[x] = uint32_t(255 - p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
  }
}

}  // namespace

bool canvas_has_single_channel(const canvas* c) {
  if (!c || list_head_empty(c->mask_channels) || c->mask_channels.next->next != &c->mask_channels) return false;
  return reinterpret_cast<const MaskChannel*>(c->mask_channels.next)->mask_plane.database() != nullptr;
}

void merge_first_channel_into_alpha(canvas* c, int16_t row, int16_t width, uint32_t* pixels) {
  merge_mask_into_top_bytes(first_mask_channel_database(c), row, width, pixels);
}

int16_t write_tga_file(canvas* c, bool with_alpha, bool write_info, const std::string& file_name) {
  if (!begin_raster_write(c)) return 1;
  const int32_t height = c->height, width = c->width;
  // Worked out in 64 bits because 30000 by 30000 pixels come to 2,700,000,000 bytes, more than an
  // int32_t holds; the call below clamps it.
  const int64_t estimate = 3 * int64_t(width) * height + 44;
  std::ostream* out = create_document_output_file(c, static_cast<int32_t>(std::min<int64_t>(estimate, INT32_MAX)),
                                                  fourcc("TPIC"), kProgramCreator);
  if (!out) return 1;
  const size_t id_length = std::min<size_t>(file_name.size(), 255);
  // The bytes left at zero count too: no colour map, and a descriptor that declares rows bottom
  // first and left to right, as the loop below sends them.
  uint8_t header[kTgaHeaderBytes] = {};
  header[0] = static_cast<uint8_t>(id_length);
  header[2] = 2;
  put_le16(header + 12, static_cast<uint16_t>(width));
  put_le16(header + 14, static_cast<uint16_t>(height));
  header[16] = with_alpha ? 32 : 24;
  out->write(reinterpret_cast<const char*>(header), sizeof header);
  out->write(file_name.data(), static_cast<std::streamsize>(id_length));
  std::vector<uint32_t> row(static_cast<size_t>(width));
  g_pack_width = width;
  begin_row_progress(kTgaWritingProgressItem);
  reset_layer_pick_cache();
  // Without a channel the alpha is the selection, taken from the canvas's own mask bytes (the
  // composite's top bytes are 255 when no layer was combined). A mask byte counts the other way
  // (0 fully selected), so it is turned over to read back as the same selection; with no
  // selection in force the picture is opaque.
  const bool no_channel = with_alpha && !first_mask_channel_database(c);
  std::vector<uint32_t> selection;
  // The vector's size doubles as the flag: when it is left empty, the loop falls through to the
  // no_channel test.
  if (no_channel && canvas_has_selection(c, nullptr)) selection.resize(static_cast<size_t>(width));
  for (int32_t i = 0; i < height; ++i) {
    const auto y = static_cast<int16_t>(height - 1 - i);
    composited_row(c, y, row.data());
    if (with_alpha) merge_first_channel_into_alpha(c, y, static_cast<int16_t>(width), row.data());
    if (!selection.empty()) {
      c->plane_database(plane_colour)->pb_get(y, 0, static_cast<int16_t>(width), selection.data());
      // A mask byte of 55 is written as 200, and convert_row turns 200 back into 55.
      for (int32_t x = 0; x < width; ++x) row[x] = (row[x] & 0x00FFFFFFu) | (~selection[x] & 0xFF000000u);
    } else if (no_channel) {
      for (uint32_t& p : row) p |= 0xFF000000u;
    }
    // 32-bit pixels are in the file's order as they stand: blue, green, red, mask byte.
    const int32_t d = with_alpha ? 4 : 3;
    const uint8_t* bytes =
        with_alpha ? reinterpret_cast<const uint8_t*>(row.data()) : pack_bgr_in_place(row.data(), g_pack_width);
    out->write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(g_pack_width) * d);
    report_row_progress(i, height);
  }
  end_progress();
  return finish_raster_write(c, out, write_info) ? 0 : 1;
}

canvas* read_tga_file(std::istream& in, const std::string& name, bool into_current, bool placing) {
  // Must run first: besides measuring, it rewinds the stream, so the header is read from byte 0.
  const int64_t length = stream_length(in);
  uint8_t bytes[kTgaHeaderBytes];
  if (!read_exact(in, bytes, sizeof bytes)) {
    error_alert(kTgaBadFileAlert);
    return nullptr;
  }
  const TgaHeader h = parse_header(bytes);
  const int32_t d = (h.depth + 7) / 8;
  // Any positive size is an image: the writer saves documents down to one pixel, which must open
  // again.
  if (h.image_type >= 12 || h.width < 1 || h.height < 1 || h.map_length > kTgaMaxMapLength || h.entry_bits > 32 ||
      !convertible(h, d)) {
    error_alert(kTgaBadFileAlert);
    return nullptr;
  }
  const bool compressed = h.image_type >= 9;
  const int32_t map_count = h.map_type != 0 ? h.map_length : 0;
  // Only colour-mapped pixels use the map; in other files it is passed over, whatever its
  // entry size.
  const int32_t kept = colour_mapped(h.image_type) ? std::min(map_count, kTgaKeptMapEntries) : 0;
  const int32_t entry_bytes = (h.entry_bits + 7) / 8;
  // A 10-byte id and 256 entries of 24 bits put the pixels 778 bytes past the header. The whole
  // map counts, even entries that are not kept.
  const int64_t data_at = kTgaHeaderBytes + int64_t(h.id_length) + int64_t(map_count) * entry_bytes;
  // Plain rows can be measured against the file before anything is made of it.
  const int64_t plain_rows = compressed ? 0 : int64_t(h.width) * h.height * d;
  // Refusing here, before raster_reader_canvas, leaves the current document alone when a plain
  // file is cut short. A compressed file is only checked as far as data_at; later damage shows up
  // while decoding.
  if (length < 0 || data_at + plain_rows > length) {
    error_alert(kTgaBadFileAlert);
    return nullptr;
  }
  in.seekg(kTgaHeaderBytes + h.id_length);
  std::vector<uint32_t> row(static_cast<size_t>(h.width) * 4 + 64);
  std::vector<uint8_t> raw(static_cast<size_t>(h.width) * 4 + 64);
  std::vector<uint32_t> palette(kTgaKeptMapEntries, 0xFF000000u);
  std::vector<uint8_t> map(static_cast<size_t>(kept) * entry_bytes);
  if (!read_exact(in, map.data(), static_cast<std::streamsize>(map.size()))) {
    error_alert(kTgaBadFileAlert);
    return nullptr;
  }
  for (int32_t i = 0; i < kept; ++i) {
    const uint8_t* e = map.data() + static_cast<size_t>(i) * entry_bytes;
    palette[i] = entry_bytes == 2 ? from_16bit(get_le16(e)) : 0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
  }
  if (placing)
    for (uint32_t& p : palette) p &= 0x00FFFFFF;
  // A second seek is needed, since the map read may have stopped short of the map's end or taken
  // nothing.
  in.seekg(static_cast<std::streamoff>(data_at));
  canvas* c = raster_reader_canvas(h.height, h.width, name, into_current);
  if (!c) return nullptr;
  StreamWindow window(in, static_cast<size_t>(h.width) * 8 + 128);
  const bool from_top = (h.descriptor & 0x20) != 0, mirrored = (h.descriptor & 0x10) != 0;
  IPictureDatabase* plane = c->plane_database(plane_colour);
  begin_row_progress(kTgaReadingProgressItem);
  bool damaged = false;
  for (int32_t i = 0; i < h.height; ++i) {
    if (compressed) {
      window.top_up();
      damaged = !decode_rle_row(window, raw.data(), h.width, d);
    } else {
      damaged = !read_exact(in, raw.data(), static_cast<std::streamsize>(h.width) * d);
    }
    if (damaged) break;
    convert_row(h, d, raw.data(), row.data(), palette.data(), kept, placing);
    if (mirrored) std::reverse(row.begin(), row.begin() + h.width);
    // Bottom-first files fill the canvas upwards: of 10 rows, the file's first lands on canvas row
    // 9.
    plane->pb_put(static_cast<int16_t>(from_top ? i : h.height - 1 - i), 0, h.width, row.data());
    report_row_progress(i, h.height);
  }
  end_progress();
  // The file carried alpha: it becomes the selection and is kept as a channel.
  const bool no_channel = !damaged && true_colour(h.image_type) && d == 4 && !keep_selection_as_channel(c);
  if (damaged || no_channel) {
    discard_reader_canvas(c, into_current);
    error_alert(damaged ? kTgaBadFileAlert : kOutOfMemoryAlert);
    return nullptr;
  }
  return c;
}

void tga_probe_size(std::istream& in, int16_t* height, int16_t* width) {
  uint8_t bytes[kTgaHeaderBytes] = {};
  // The result is ignored: the buffer starts as zeros, so an empty stream yields 0 by 0. Nothing
  // here rewinds, so the stream must already be at the header.
  read_exact(in, bytes, sizeof bytes);
  if (height) *height = static_cast<int16_t>(get_le16(bytes + 14));
  if (width) *width = static_cast<int16_t>(get_le16(bytes + 12));
}

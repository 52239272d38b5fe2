/*
 * Reads PCX files into a canvas and writes a canvas as 24-bit PCX, one scanline at a time. Reading
 * checks the 128-byte header, chooses a row form from its bits and planes, builds the palette,
 * then goes back to the pixel data and decodes and converts each row into the colour plane.
 * Writing composites each row, splits it into red, green and blue planes and run-length encodes
 * them together. The row writer works on file-level buffers that write_pcx_file must size first,
 * so only one save can be under way at a time.
 */
#include "files/formats/pcx/pcx_files.h"

#include <algorithm>
#include <cstring>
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

// The save under way, for write_pcx_row: the width, the bytes per line of one plane, and the
// planes and encoded bytes of a row.
int32_t g_width = 0;
// The width rounded up to an even number.
int32_t g_bytes_per_line = 0;
std::vector<uint8_t> g_planes;
std::vector<uint8_t> g_encoded;

struct PcxHeader {
  uint8_t manufacturer, version, bits, planes;
  int16_t x_min, y_min, x_max, y_max, h_res;
  uint16_t bytes_per_line;
  uint8_t palette16[48];
};

// Takes the fields from their fixed little-endian offsets without judging them; read_pcx_file does
// the checks. The bounds are signed, so a minimum may be negative.
PcxHeader parse_header(const uint8_t* b) {
  PcxHeader h{};
  h.manufacturer = b[0];
  h.version = b[1];
  h.bits = b[3];
  h.x_min = static_cast<int16_t>(get_le16(b + 4));
  h.y_min = static_cast<int16_t>(get_le16(b + 6));
  h.x_max = static_cast<int16_t>(get_le16(b + 8));
  h.y_max = static_cast<int16_t>(get_le16(b + 10));
  h.h_res = static_cast<int16_t>(get_le16(b + 12));
  std::memcpy(h.palette16, b + 16, 48);
  h.planes = b[65];
  h.bytes_per_line = get_le16(b + 66);
  return h;
}

enum class RowForm { kBits1, kBits2, kBytes, kPlanar1, kDirect24, kNone };

// The order matters: three planes of 8 bits must be caught before the general 8-bit case, which
// would read them as palette indexes. What matches nothing is kNone, which the reader refuses.
RowForm row_form(const PcxHeader& h) {
  if (h.planes == 3 && h.bits == 8) return RowForm::kDirect24;
  if (h.planes == 1 && h.bits == 1) return RowForm::kBits1;
  if (h.planes >= 2 && h.bits == 1) return RowForm::kPlanar1;
  if (h.bits == 2) return RowForm::kBits2;
  if (h.bits == 8) return RowForm::kBytes;
  return RowForm::kNone;
}

// Pixels one byte of a plane holds in the form.
int32_t pixels_per_byte(RowForm f) {
  switch (f) {
    case RowForm::kBits1:
    case RowForm::kPlanar1: return 8;
    case RowForm::kBits2: return 4;
    default: return 1;
  }
}

// One scanline; a run past its end is consumed whole and the excess dropped. False when the
// data ends first.
bool decode_scanline(StreamWindow& window, uint8_t* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    uint8_t b = 0;
    if (!window.next(b)) return false;
    if (b < 0xC0) {
      out[done++] = b;
      continue;
    }
    // A count of zero is possible (0xC0): it uses up two bytes and adds nothing.
    const size_t count = b & 0x3F;
    uint8_t value = 0;
    if (!window.next(value)) return false;
    for (size_t k = 0; k < count && done < size; ++k) out[done++] = value;
  }
  return true;
}

// Fills the entries the file defines and leaves the others as the caller set them. It may move the
// read position to the end of the file, so the caller has to seek back before decoding.
void build_palette(std::istream& in, const PcxHeader& h, int64_t length, bool placing, uint32_t palette[256]) {
  const int32_t product = h.bits * h.planes;
  // Colours the pixel depth can address: 4 planes of 1 bit give 16, one plane of 8 bits 256, and
  // 24-bit images none.
  const int32_t entries = product <= 8 ? 1 << product : 0;
  auto rgb = [](uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; };
  if (h.version == 3 && h.bits == 1 && h.planes == 3) {
    // Bit 2 of the index is red, bit 1 green and bit 0 blue, so index 5 is magenta.
    for (uint32_t i = 0; i < 8; ++i) palette[i] = rgb(i & 4 ? 255 : 0, i & 2 ? 255 : 0, i & 1 ? 255 : 0);
  } else if (h.version == 3) {
    for (int32_t i = 0; i < entries; ++i) palette[i] = rgb(uint32_t(i), uint32_t(i), uint32_t(i));
  } else if (h.bits == 8 && h.planes == 3) {
    // These pixels carry their own colours, so there is no palette to build or to clear for
    // placing.
    return;
  } else {
    bool block = false;
    // The 256-colour table is the last block of the file. The length test keeps it from
    // overlapping the header, and the marker byte tells it from pixel data; without it the
    // header's 16 colours are used.
    if (h.version == 5 && h.bits == 8 && length >= kPcxHeaderBytes + kPcxPaletteBlockBytes) {
      uint8_t table[kPcxPaletteBlockBytes];
      in.clear();
      in.seekg(static_cast<std::streamoff>(length - kPcxPaletteBlockBytes));
      if (read_exact(in, table, sizeof table) && table[0] == kPcxPaletteMarker) {
        block = true;
        for (int32_t i = 0; i < 256; ++i) palette[i] = rgb(table[1 + 3 * i], table[2 + 3 * i], table[3 + 3 * i]);
      }
    }
    if (!block)
      for (int32_t i = 0; i < std::min(entries, 16); ++i)
        palette[i] = rgb(h.palette16[3 * i], h.palette16[3 * i + 1], h.palette16[3 * i + 2]);
  }
  if (placing) {
    // When placing, the top byte of the colours goes from 0xFF to 0, with the RGB values kept.
    const int32_t cleared = h.bits == 8 && h.planes == 1 ? 256 : entries;
    for (int32_t i = 0; i < cleared; ++i) palette[i] &= 0x00FFFFFF;
  }
}

void convert_row(const PcxHeader& h, RowForm form, const uint8_t* scan, int32_t width, const uint32_t* palette,
                 uint32_t* row) {
  const size_t bpl = h.bytes_per_line;
  for (int32_t x = 0; x < width; ++x) {
    // The index of the byte within one plane, which the planar forms add to the start of each
    // plane.
    const size_t byte = static_cast<size_t>(x) / pixels_per_byte(form);
    switch (form) {
      // The leftmost pixel is in the highest bit: x = 10 is in byte 1, shifted right by 5.
      case RowForm::kBits1: row[x] = palette[scan[byte] >> (7 - (x & 7)) & 1]; break;
      // Four pixels to a byte, the leftmost in the top two bits: x = 5 is in byte 1, shifted right
      // by 4.
      case RowForm::kBits2: row[x] = palette[scan[byte] >> (6 - 2 * (x & 3)) & 3]; break;
      case RowForm::kBytes: row[x] = palette[scan[byte]]; break;
      case RowForm::kPlanar1: {
        // Planes past the fourth carry nothing of the index; three planes make eight colours.
        const int32_t used = h.planes == 4 ? 4 : std::min<int32_t>(h.planes, 3);
        uint32_t index = 0;
        // Plane p supplies bit p of the index, so a pixel set in planes 0 and 2 gets index 5.
        for (int32_t p = 0; p < used; ++p) index |= uint32_t(scan[p * bpl + byte] >> (7 - (x & 7)) & 1) << p;
        row[x] = palette[index];
        break;
      }
      case RowForm::kDirect24:
        row[x] = 0xFF000000u | uint32_t(scan[byte]) << 16 | uint32_t(scan[bpl + byte]) << 8 | scan[2 * bpl + byte];
        break;
      case RowForm::kNone: break;
    }
  }
}

}  // namespace

// out must have room for twice count, the worst case when every byte needs an escape. Returns the
// bytes used.
size_t pcx_encode(const uint8_t* bytes, size_t count, uint8_t* out) {
  size_t n = 0;
  for (size_t i = 0; i < count;) {
    if (i + 1 < count && bytes[i] == bytes[i + 1]) {
      size_t run = 2;
      while (i + run < count && bytes[i + run] == bytes[i]) ++run;
      // A count has six bits, so long runs are cut into pieces of at most 63: 130 equal bytes
      // become 0xFF, 0xFF and 0xC4, each followed by the value.
      for (size_t left = run; left > 0;) {
        const size_t piece = std::min<size_t>(left, 63);
        out[n++] = static_cast<uint8_t>(0xC0 + piece);
        out[n++] = bytes[i];
        left -= piece;
      }
      i += run;
    } else {
      // 0xC1 is a run of one. Without it a single byte of 0xC0 or more would be decoded as a
      // count.
      if (bytes[i] >= 64) out[n++] = 0xC1;
      out[n++] = bytes[i++];
    }
  }
  return n;
}

// Needs the width, line size and buffers set by write_pcx_file. The top byte of each pixel is
// dropped.
void write_pcx_row(std::ostream& out, const uint32_t* row) {
  const size_t bpl = static_cast<size_t>(g_bytes_per_line);
  // Keeps the padding byte of each plane at zero when the width is odd.
  std::fill(g_planes.begin(), g_planes.end(), uint8_t{0});
  for (int32_t k = 0; k < g_width; ++k) {
    g_planes[k] = static_cast<uint8_t>(row[k] >> 16);
    g_planes[bpl + k] = static_cast<uint8_t>(row[k] >> 8);
    g_planes[2 * bpl + k] = static_cast<uint8_t>(row[k]);
  }
  // The three planes are encoded in one call, as decode_scanline reads them back.
  const size_t n = pcx_encode(g_planes.data(), 3 * bpl, g_encoded.data());
  out.write(reinterpret_cast<const char*>(g_encoded.data()), static_cast<std::streamsize>(n));
}

int16_t write_pcx_file(canvas* c, bool write_info) {
  if (!begin_raster_write(c)) return 1;
  const int32_t height = c->height, width = c->width;
  // The size before encoding, in 64 bits because a large image would overflow 32; it is capped
  // when passed on.
  const int64_t estimate = 3 * int64_t(width) * height + 128;
  std::ostream* out = create_document_output_file(c, static_cast<int32_t>(std::min<int64_t>(estimate, INT32_MAX)),
                                                  fourcc("PCX "), kProgramCreator);
  if (!out) return 1;
  g_width = width;
  // An odd width gets one padding byte: 101 becomes 102.
  g_bytes_per_line = (width + 1) & ~1;
  g_planes.assign(3 * static_cast<size_t>(g_bytes_per_line), 0);
  // Every byte escaped at worst: twice the planes.
  g_encoded.assign(6 * static_cast<size_t>(g_bytes_per_line) + 4, 0);
  // Rounded to the nearest whole number: 72.5 is stored as 73.
  const auto resolution = static_cast<uint16_t>(static_cast<int32_t>(c->resolution + 0.5f));
  uint8_t header[kPcxHeaderBytes] = {};
  header[0] = 10;
  header[1] = 5;
  header[2] = 1;
  header[3] = 8;
  // The bounds are inclusive and the minimums stay 0, so the maximums are one less than the size.
  put_le16(header + 8, static_cast<uint16_t>(width - 1));
  put_le16(header + 10, static_cast<uint16_t>(height - 1));
  put_le16(header + 12, resolution);
  put_le16(header + 14, resolution);
  header[65] = 3;
  put_le16(header + 66, static_cast<uint16_t>(g_bytes_per_line));
  put_le16(header + 68, 1);
  put_le16(header + 70, 640);
  put_le16(header + 72, 480);
  out->write(reinterpret_cast<const char*>(header), sizeof header);
  std::vector<uint32_t> row(static_cast<size_t>(width));
  begin_row_progress(kPcxWritingProgressItem);
  reset_layer_pick_cache();
  for (int32_t i = 0; i < height; ++i) {
    composited_row(c, static_cast<int16_t>(i), row.data());
    write_pcx_row(*out, row.data());
    report_row_progress(i, height);
  }
  end_progress();
  const bool ok = finish_raster_write(c, out, write_info);
  // Emptied once the last row is out; write_pcx_row cannot be called again until another save
  // sizes them.
  g_planes = {};
  g_encoded = {};
  return ok ? 0 : 1;
}

canvas* read_pcx_file(std::istream& in, const std::string& name, bool into_current, bool placing) {
  const int64_t length = stream_length(in);
  uint8_t bytes[kPcxHeaderBytes];
  if (!read_exact(in, bytes, sizeof bytes)) {
    error_alert(kPcxBadFileAlert);
    return nullptr;
  }
  const PcxHeader h = parse_header(bytes);
  const RowForm form = row_form(h);
  // The bounds are inclusive, hence the added 1, and the sum is done in 32 bits because the span
  // of two 16-bit bounds can exceed 16 bits.
  const int32_t width = int32_t(h.x_max) - h.x_min + 1, height = int32_t(h.y_max) - h.y_min + 1;
  // Beyond the header's own checks: a form this reader converts, and planes wide enough for the
  // image (else a row would be made of the bytes of another). Equal bounds are one row or column,
  // as the writer saves a document one pixel high or wide.
  if (h.manufacturer != 10 || h.y_max < h.y_min || h.x_max < h.x_min || h.bits < 1 || h.bits > 32 || h.planes < 1 ||
      h.planes > 8 || form == RowForm::kNone || int64_t(h.bytes_per_line) * pixels_per_byte(form) < width) {
    error_alert(kPcxBadFileAlert);
    return nullptr;
  }
  // All planes of one line, decoded together.
  const size_t scanline = static_cast<size_t>(h.planes) * h.bytes_per_line;
  std::vector<uint32_t> row(static_cast<size_t>(width) * 4 + 64);
  std::vector<uint8_t> scan(scanline);
  // Grows with the width up to a limit: 2,320 bytes for 100 pixels, 65,536 from 3,261 pixels on.
  const size_t window_bytes = std::min<size_t>(20 * static_cast<size_t>(width) + 320, 65536);
  // Made only after the header has passed, so a file refused above leaves the current document
  // untouched.
  canvas* c = raster_reader_canvas(static_cast<int16_t>(std::min(height, 0x7FFF)),
                                   static_cast<int16_t>(std::min(width, 0x7FFF)), name, into_current);
  if (!c) return nullptr;
  uint32_t palette[256] = {};
  // Entries the file does not define stay opaque black, so any index gives a set colour.
  std::fill(std::begin(palette), std::end(palette), 0xFF000000u);
  build_palette(in, h, length, placing, palette);
  // The palette may have been read from the end of the file; clear any end-of-file state first, as
  // a seek on a failed stream does nothing, then return to the pixel data before the window is set
  // up.
  in.clear();
  in.seekg(kPcxHeaderBytes);
  StreamWindow window(in, window_bytes);
  IPictureDatabase* plane = c->plane_database(plane_colour);
  begin_row_progress(kPcxReadingProgressItem);
  bool damaged = false;
  for (int32_t i = 0; i < height && !damaged; ++i) {
    window.top_up();
    if (!decode_scanline(window, scan.data(), scanline)) {
      damaged = true;
      break;
    }
    convert_row(h, form, scan.data(), width, palette, row.data());
    plane->pb_put(static_cast<int16_t>(i), 0, static_cast<int16_t>(width), row.data());
    report_row_progress(i, height);
  }
  end_progress();
  // Rows already stored are not kept: a file that ends early gives no image, and the progress
  // display is closed before the message appears.
  if (damaged) {
    discard_reader_canvas(c, into_current);
    error_alert(kPcxBadFileAlert);
    return nullptr;
  }
  c->resolution = static_cast<float>(h.h_res);
  return c;
}

// Reads the bounds only, with no message and no check of the other fields. The buffer starts
// zeroed, so with nothing to read both sizes come out as 1.
void pcx_probe_size(std::istream& in, int16_t* height, int16_t* width) {
  uint8_t bytes[kPcxHeaderBytes] = {};
  read_exact(in, bytes, sizeof bytes);
  const PcxHeader h = parse_header(bytes);
  if (height) *height = static_cast<int16_t>(h.y_max - h.y_min + 1);
  if (width) *width = static_cast<int16_t>(h.x_max - h.x_min + 1);
}

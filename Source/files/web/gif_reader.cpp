/*
 * Decodes the first image of a GIF stream into a canvas, or reads just its size. The full read
 * checks the header, collects colour table and transparent index while walking the blocks, creates
 * or resets the canvas, then alternates between topping up compressed bytes, decoding them to
 * indices and writing finished rows through the palette. Palette entries carry the mask level in
 * their top byte, so one lookup yields both colour and transparency. Bad data stops the read with
 * a message, whereas image data that merely ends early still gives a document, its remainder
 * white.
 */
#include "files/web/gif_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "files/formats/foreign_formats.h"
#include "files/formats/raster/raster_file_frame.h"
#include "files/native/native_reader.h"
#include "files/web/gif_lzw.h"
#include "PicDB/picture_database.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int32_t kMemoryRoom = 200000;
constexpr int16_t kNoDocumentMessage = 73;
constexpr int32_t kDataTopUp = 300;
constexpr uint32_t kPaperWhite = 0x00FFFFFF;

// GIF stores 16-bit numbers low byte first: 0x2C, 0x01 is 300.
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool read_bytes(std::istream& in, uint8_t* out, std::streamsize n) {
  in.read(reinterpret_cast<char*>(out), n);
  return in.gcount() == n;
}

// The low three bits of the packed byte give the size: 7 means 256 entries, or 768 bytes. A short
// read leaves the palette as it was. Entries get 255 in the top byte, which the caller may later
// clear.
void read_colour_table(std::istream& in, uint8_t packed, uint32_t palette[256]) {
  const int32_t entries = 1 << ((packed & 7) + 1);
  std::vector<uint8_t> table(static_cast<size_t>(entries) * 3);
  if (!read_bytes(in, table.data(), static_cast<std::streamsize>(table.size()))) return;
  for (int32_t i = 0; i < entries; ++i)
    palette[i] = 0xFF000000u | table[i * 3u] << 16 | table[i * 3u + 1] << 8 | table[i * 3u + 2];
}

// Each sub-block is a length byte followed by that many bytes, and length 0 ends the chain. A file
// that stops before that zero gives false.
bool skip_sub_blocks(std::istream& in) {
  for (;;) {
    const int length = in.get();
    if (length == EOF) return false;
    if (length == 0) return true;
    in.seekg(length, std::ios::cur);
    if (!in) return false;
  }
}

// Rows of an interlaced image in the order they are stored: every eighth from 0, every eighth
// from 4, every fourth from 2, every second from 1.
struct InterlacedRows {
  int32_t height;
  int32_t pass = 1;
  int32_t y = 0;
  // The row to fill now; -1 when the passes are used up.
  int32_t take() {
    static constexpr int32_t kStart[] = {0, 0, 4, 2, 1}, kStep[] = {0, 8, 8, 4, 2};
    // A loop, because a low image can have passes without rows: with height 3, pass 2 would start
    // at row 4 and is skipped, giving 0, 2, 1.
    while (pass <= 4 && y >= height) {
      ++pass;
      if (pass <= 4) y = kStart[pass];
    }
    if (pass > 4) return -1;
    const int32_t row = y;
    y += kStep[pass];
    return row;
  }
};

}  // namespace

// Reads from the stream's current position and does not restore it. Either output may be null.
void gif_probe_size(std::istream& in, int16_t* height, int16_t* width) {
  uint8_t header[13];
  if (!read_bytes(in, header, 13) || std::memcmp(header, "GIF8", 4) != 0 || (header[4] != '7' && header[4] != '9') ||
      header[5] != 'a')
    return;
  if (header[10] & 0x80) in.seekg(3 * (1 << ((header[10] & 7) + 1)), std::ios::cur);
  for (;;) {
    const int kind = in.get();
    if (kind == 0x21) {
      // The byte taken first is the extension's label; the sub-blocks begin right after it.
      if (in.get() == EOF || !skip_sub_blocks(in)) return;
      continue;
    }
    if (kind != 0x2C) return;
    uint8_t d[9];
    if (!read_bytes(in, d, 9)) return;
    // The separator byte is already consumed, so the width follows the two position fields at
    // offset 4; gif_read_document keeps the separator in its buffer and finds it at 5.
    if (width) *width = static_cast<int16_t>(le16(d + 4));
    if (height) *height = static_cast<int16_t>(le16(d + 6));
    return;
  }
}

canvas* gif_read_document(std::istream& in, const std::string& name, bool reuse_current,
                          bool opaque_without_transparency) {
  if (!ITileManager::instance().memory_prep(kMemoryRoom)) {
    error_alert(kOutOfMemoryAlert);
    return nullptr;
  }
  // The flags are cleared first because a seek on a stream in a failed state does nothing.
  in.clear();
  in.seekg(0);
  uint8_t header[13];
  if (!read_bytes(in, header, 13) || std::memcmp(header, "GIF", 3) != 0) {
    error_alert(kGifNotAGifMessage);
    return nullptr;
  }
  if (header[3] != '8' || (header[4] != '7' && header[4] != '9') || header[5] != 'a') {
    error_alert(kGifVersionMessage);
    return nullptr;
  }
  uint32_t palette[256] = {};
  if (header[10] & 0x80) read_colour_table(in, header[10], palette);
  int32_t transparent = -1;
  for (bool image = false; !image;) {
    uint8_t two[2];
    if (!read_bytes(in, two, 2)) {
      error_alert(kGifNotAGifMessage);
      return nullptr;
    }
    if (two[0] == 0x21 && two[1] == 0xF9) {
      uint8_t control[6];
      if (!read_bytes(in, control, 6)) {
        error_alert(kGifNotAGifMessage);
        return nullptr;
      }
      // The six bytes are the block length, flags, two of delay, the transparent index and the
      // terminator. The index counts only when flag bit 0 is set.
      if (control[1] & 1) transparent = control[4];
    } else if (two[0] == 0x21) {
      if (!skip_sub_blocks(in)) {
        error_alert(kGifNotAGifMessage);
        return nullptr;
      }
    } else if (two[0] == 0x2C) {
      // Stepping back over both bytes lets the descriptor be read whole, separator included.
      in.seekg(-2, std::ios::cur);
      image = true;
    } else {
      error_alert(kGifNotAGifMessage);
      return nullptr;
    }
  }
  uint8_t descriptor[10];
  const int code_size_byte = read_bytes(in, descriptor, 10) ? 0 : -1;
  if (code_size_byte < 0) {
    error_alert(kGifNotAGifMessage);
    return nullptr;
  }
  const int16_t width = static_cast<int16_t>(le16(descriptor + 5));
  const int16_t height = static_cast<int16_t>(le16(descriptor + 7));
  const bool interlaced = (descriptor[9] & 0x40) != 0;
  // The image's own table is written over the global one from entry 0 up.
  if (descriptor[9] & 0x80) read_colour_table(in, descriptor[9], palette);
  const int c = in.get();
  // Sizes above 32767 turn negative in the 16-bit cast, 40000 becoming -25536, and are refused
  // here with the zero ones.
  if (c < 1 || c > 8 || width <= 0 || height <= 0) {
    error_alert(kGifNotAGifMessage);
    return nullptr;
  }
  if (refuse_image_larger_than_a_canvas(height, width)) return nullptr;
  canvas* doc = reuse_current ? reset_canvas_picture(height, width, true)
                              : create_canvas(height, width, name, 0x00FFFFFF, true);
  if (!doc) {
    error_alert(kNoDocumentMessage);
    return nullptr;
  }
  if (transparent >= 0) {
    // The transparent entry gets mask byte 255 and every other entry 0, so the rows written below
    // carry the mask along with the colour.
    for (int32_t i = 0; i < 256; ++i) palette[i] = i == transparent ? palette[i] | 0xFF000000u : palette[i] & 0x00FFFFFF;
    doc->mask_bounds = ShortRect{0, 0, height, width};
    doc->selection_active = 1;
    // The transparency is the selection the picture was saved with: the open that shows the
    // document traces it and puts it in force, so that saving as a GIF again can offer the
    // transparency instead of dropping it.
    g_file_had_mask_bytes = 1;
  } else if (opaque_without_transparency) {
    for (uint32_t& p : palette) p &= 0x00FFFFFF;
  }
  unsigned char title[256] = {};
  get_indexed_pstring(title, 1, kGifReadingProgressItem);
  begin_progress(title);
  GifLzwDecoder decoder;
  std::vector<uint8_t> data;
  // Decoding starts only while less than a row is held, so there is always room for at least
  // another row and 64 indices.
  std::vector<uint8_t> indices(static_cast<size_t>(std::max<int32_t>(width * 2 + 64, 30000)));
  std::vector<uint32_t> row(static_cast<size_t>(width));
  // Counts the indices waiting at the front of the buffer; it may span several rows and carries
  // over from one to the next.
  int32_t decoded = 0;
  bool first_call = true, done = false, data_ended = false, failed = false, cut_short = false;
  // The file ended inside its image data, before the block that closes it.
  bool file_ended = false;
  InterlacedRows interlace{height};
  IPictureDatabase* plane = doc->plane_database(plane_colour);
  for (int32_t i = 0; i < height && !failed; ++i) {
    // The data holds rows in stored order i, while y is where the row belongs in the picture.
    const int32_t y = interlaced ? interlace.take() : i;
    if (y < 0) {
      failed = true;
      break;
    }
    while (decoded < width && !done) {
      while (!data_ended && data.size() < kDataTopUp) {
        const int length = in.get();
        if (length <= 0) {
          data_ended = true;
          // Length 0 is the regular end of the image data; only EOF marks the file as cut.
          file_ended = length == EOF;
          break;
        }
        const size_t at = data.size();
        data.resize(at + static_cast<size_t>(length));
        in.read(reinterpret_cast<char*>(data.data() + at), length);
        if (in.gcount() < length) {
          // The part of a sub-block that the file still holds is kept, and nothing after it.
          data.resize(at + static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
          data_ended = file_ended = true;
        }
      }
      // Padding goes into a copy, so that the zeros never become part of the data still held.
      std::vector<uint8_t> input = data;
      // The slack lets the last codes of complete data be taken; after a cut it would only decode
      // as made-up pixels.
      if (data_ended && !file_ended) input.insert(input.end(), 4, 0);
      const uint8_t* from = input.data();
      auto left = static_cast<int32_t>(input.size());
      uint8_t* to = indices.data() + decoded;
      auto space = static_cast<int32_t>(indices.size()) - decoded;
      const bool ok = decoder.decode(from, left, to, space, done, c, first_call);
      first_call = false;
      const auto used = static_cast<size_t>(from - input.data());
      // The decoder may have eaten into the padding: with 3 real bytes and 5 used, only 3 are
      // erased.
      data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(used, data.size())));
      const auto made = static_cast<int32_t>(to - (indices.data() + decoded));
      decoded += made;
      if (!ok) {
        failed = true;
        break;
      }
      // Nothing more can come: the rows left take what there is.
      if (made == 0 && data_ended) done = true;
    }
    if (failed) break;
    // What the file does not hold of the image is white paper, and the user is told so.
    if (decoded < width) cut_short = true;
    for (int32_t x = 0; x < width; ++x)
      row[static_cast<size_t>(x)] = x < decoded ? palette[indices[static_cast<size_t>(x)]] : kPaperWhite;
    plane->pb_put(static_cast<int16_t>(y), 0, width, row.data());
    // With width 100 and 250 indices decoded, 150 move to the front and the next row needs no
    // decoding. The ranges can overlap, hence memmove.
    const int32_t taken = std::min(decoded, static_cast<int32_t>(width));
    std::memmove(indices.data(), indices.data() + taken, static_cast<size_t>(decoded - taken));
    decoded -= taken;
    set_progress(static_cast<uint16_t>(std::min<int64_t>(0xFFFF, int64_t(i) * 0x10000 / height)), false);
  }
  end_progress();
  if (failed) {
    error_alert(decoder.free_bytes() <= 0 ? kGifStoreFullMessage : kGifBadDataMessage);
    // A canvas created here is released; with reuse_current it is the current document and stays.
    if (!reuse_current) release_cruiser(doc);
    return nullptr;
  }
  doc->resolution = 72.0f;
  if (cut_short) error_alert(kDamagedFileMessage);
  return doc;
}

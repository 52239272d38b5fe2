/*
 * Writes picture rows as planar, run-length packed data and converts the start block and band
 * records between host and big-endian order. The writer's settings and buffers live in the one
 * global pict_writer, which has to be set up before the first row, and rows must come in order
 * from the top, because write_pict_row counts them. When that count reaches the end of a band, the
 * same call also writes the record that opens the next band.
 */
#include "document/imaging/pict_rows.h"

#include <algorithm>

#include "tbx_prim_pack.h"

PictWriterState pict_writer;

namespace {

// A row one pixel wide has 4 bytes and goes out raw with no length in front; from two pixels (8
// bytes) on, rows are packed.
constexpr int32_t kUnpackedBelow = 8;
// Chosen by the unpacked size: 62 pixels are 248 bytes, packed in two pieces to at most 250, so
// one length byte is enough. 63 pixels are 252 bytes and take two.
constexpr int32_t kByteLengthBelow = 251;
constexpr int32_t kPackPiece = 127;

template <typename T>
void swap(T& v) {
  if constexpr (sizeof(T) == 2) {
    const uint16_t u = static_cast<uint16_t>(v);
    v = static_cast<T>(static_cast<uint16_t>((u >> 8) | (u << 8)));
  } else {
    const uint32_t u = static_cast<uint32_t>(v);
    v = static_cast<T>((u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24));
  }
}

// Fields of packed records are copied out and back, since they need not be aligned.
template <typename T>
void swap_field(T* field) {
  T v;
  std::copy_n(reinterpret_cast<const char*>(field), sizeof(T), reinterpret_cast<char*>(&v));
  swap(v);
  std::copy_n(reinterpret_cast<const char*>(&v), sizeof(T), reinterpret_cast<char*>(field));
}

template <typename T, size_t N>
void swap_array(T (&a)[N]) {
  for (size_t i = 0; i < N; ++i) swap_field(&a[i]);
}

}  // namespace

void swap_pict_band_record(PictBandRecord& r) {
  swap_field(&r.opcode);
  swap_field(&r.base_address);
  swap_field(&r.row_bytes);
  swap_array(r.bounds);
  swap_field(&r.pixmap_version);
  swap_field(&r.pack_type);
  swap_field(&r.pack_size);
  swap_field(&r.h_resolution);
  swap_field(&r.v_resolution);
  swap_field(&r.pixel_type);
  swap_field(&r.pixel_size);
  swap_field(&r.component_count);
  swap_field(&r.component_size);
  swap_field(&r.plane_bytes);
  swap_field(&r.colour_table);
  swap_array(r.source_rect);
  swap_array(r.dest_rect);
  swap_field(&r.transfer_mode);
}

void swap_pict_start_block(PictStartBlock& b) {
  swap_field(&b.picture_size);
  swap_array(b.frame);
  swap_field(&b.version_opcode);
  swap_field(&b.version);
  swap_field(&b.header_opcode);
  swap_field(&b.header_version);
  swap_field(&b.header_reserved);
  swap_field(&b.h_resolution);
  swap_field(&b.v_resolution);
  swap_array(b.source_rect);
  swap_field(&b.reserved);
  swap_field(&b.clip_opcode);
  swap_field(&b.region_size);
  swap_array(b.region_rect);
  swap_pict_band_record(b.band);
}

int32_t write_pict_row(std::ostream& stream, const uint32_t* pixels) {
  PictWriterState& s = pict_writer;
  const int32_t w = s.width;
  const int32_t bytes = 4 * w;
  s.planar.resize(static_cast<size_t>(bytes));
  for (int32_t i = 0; i < w; ++i) {
    const uint32_t p = pixels[i];
    s.planar[static_cast<size_t>(i)] = static_cast<uint8_t>(p >> 24);
    s.planar[static_cast<size_t>(w + i)] = static_cast<uint8_t>(p >> 16);
    s.planar[static_cast<size_t>(2 * w + i)] = static_cast<uint8_t>(p >> 8);
    s.planar[static_cast<size_t>(3 * w + i)] = static_cast<uint8_t>(p);
  }
  if (bytes < kUnpackedBelow) {
    stream.write(reinterpret_cast<const char*>(s.planar.data()), bytes);
  } else {
    // Room for the worst case, one extra byte per piece: 508 bytes make four pieces and get 508 +
    // 4 + 2 = 514.
    s.packed.resize(static_cast<size_t>(bytes + bytes / kPackPiece + 2));
    const uint8_t* src = s.planar.data();
    uint8_t* dst = s.packed.data();
    for (int32_t done = 0; done < bytes;) {
      const int16_t piece = static_cast<int16_t>(std::min(kPackPiece, bytes - done));
      tbx_pack_bits(&src, &dst, piece);
      done += piece;
    }
    const int32_t length = static_cast<int32_t>(dst - s.packed.data());
    if (bytes < kByteLengthBelow) {
      stream.put(static_cast<char>(length));
    } else {
      // High byte first, whatever the host's order.
      stream.put(static_cast<char>(length >> 8));
      stream.put(static_cast<char>(length));
    }
    stream.write(reinterpret_cast<const char*>(s.packed.data()), length);
  }

  ++s.row_count;
  if (s.row_count == s.band_end_row && s.row_count < s.total_rows) {
    const std::streamoff at = stream.tellp();
    // Band records start at an even stream offset. A failed stream reports -1 and gets no padding.
    if (at >= 0 && (at & 1)) stream.put('\0');
    // The last band may be shorter: with 100 rows in bands of 32, the record written after row 96
    // has height 4.
    const int32_t height = std::min(s.band_height, s.total_rows - s.row_count);
    s.band_end_row = s.row_count + height;
    PictBandRecord& band = s.start.band;
    band.bounds[2] = static_cast<int16_t>(height);
    band.source_rect[2] = static_cast<int16_t>(height);
    band.dest_rect[0] = static_cast<int16_t>(s.row_count);
    band.dest_rect[2] = static_cast<int16_t>(s.band_end_row);
    // The kept record stays in host order between bands; it is swapped for the write and swapped
    // back, so the next band can set its fields directly.
    swap_pict_band_record(band);
    stream.write(reinterpret_cast<const char*>(&band), sizeof band);
    swap_pict_band_record(band);
  }
  return 0;
}

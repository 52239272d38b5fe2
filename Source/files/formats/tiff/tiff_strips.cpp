/*
 * Rows of canvas pixels are made one at a time, and a strip is loaded only when the one before it
 * is used up. tiff_prepare_strips derives the layout and buffers from the chosen directory,
 * tiff_reset_strips then sets the counters, and tiff_decode_row may be called once per row after
 * that. It decodes into the plane buffers, undoes the predictor and the inversion, and converts
 * the result to pixels. They all share the one tiff_codec_state record, so two images cannot be
 * decoded in turns. Once the buffers are freed, the next image has to begin again with the
 * preparation.
 */
#include "files/formats/tiff/tiff_strips.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "color/cmyk_import.h"
#include "files/formats/tiff/tiff_decompress.h"
#include "files/formats/tiff/tiff_state.h"
#include "files/native/native_records.h"

namespace {

constexpr size_t kStripSlack = 2000;
constexpr uint16_t kCompressionNone = 1;
constexpr uint16_t kCompressionCcitt = 2;
constexpr uint16_t kCompressionLzw = 5;
constexpr uint16_t kCompressionPackBits = 32773;
constexpr uint16_t kCompressionThunderScan = 32809;
constexpr uint16_t kPhotometricRgb = 2;
constexpr uint16_t kPhotometricCmyk = 5;
// The most strip offsets a directory may give: more strips than rows are never read.
constexpr uint32_t kMostStrips = 3u * 32768u;

// Zero marks a field type that is not read; tiff_field_values then answers with an empty list.
size_t type_size(uint16_t type) {
  switch (type) {
    case 1: return 1;
    case 3: return 2;
    case 4: return 4;
    default: return 0;
  }
}

// Any size other than 1 or 2 is read as four bytes, so that many must lie behind p.
uint32_t value_at(const uint8_t* p, size_t size, bool big) {
  if (size == 1) return *p;
  if (size == 2) return big ? get_be16(p) : get_le16(p);
  return big ? get_be32(p) : get_le32(p);
}

// The bytes are not cleared, and lack of memory gives null instead of an exception. At least one
// byte is asked for, so a size of zero also gives a usable pointer.
std::unique_ptr<uint8_t[]> raw_buffer(size_t n) { return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[n ? n : 1]); }

// Loads the next strip of every plane; false when the strip failed to decode.
bool load_strip(std::istream& in) {
  TiffCodecState& st = tiff_codec_state();
  TiffStripReader& s = st.strips;
  const TiffImageInfo& info = st.info;
  ++s.strip_index;
  s.rows_in_strip = static_cast<int32_t>(s.rows_per_strip);
  // The last strip holds only the rows left over. With 100 rows in strips of 32 that is 99 % 32 +
  // 1 = 4; with 96 rows it is 95 % 32 + 1 = 32, where a plain 96 % 32 would have given 0.
  if (s.strips_per_plane > 1 && s.strip_index == s.strips_per_plane - 1)
    s.rows_in_strip = static_cast<int32_t>((info.height - 1) % s.rows_per_strip) + 1;
  s.row_in_strip = 0;
  for (int p = 0; p < s.planes; ++p) {
    TiffPlane& plane = s.plane[p];
    const uint32_t offset = plane.next_offset < plane.offsets.size() ? plane.offsets[plane.next_offset] : 0;
    ++plane.next_offset;
    // An uncompressed strip needs no loading: tiff_decode_row reads its rows straight from the
    // file, starting at this position.
    plane.stream_position = offset;
    if (info.compression == kCompressionNone) continue;
    // The read asks for the largest count of the image, not this strip's own, so it may take in
    // bytes that follow the strip. compressed_length is what really came, which is less near the
    // end of the file.
    plane.compressed_length = tiff_read_at(in, offset, plane.compressed.get(), s.largest_strip_count);
    if (info.compression == kCompressionLzw) {
      // An LZW strip is expanded whole here and then handed out row by row through this cursor.
      // The other compressions only get their input set, and expand one row per call.
      plane.lzw_cursor = 0;
      if (!tiff_lzw_decode_strip(plane.compressed.get(), plane.compressed_length, plane.lzw_output.get(),
                                 s.strip_capacity, &plane.lzw_length))
        return false;
    } else if (p == 0) {
      tiff_set_strip_input(plane.compressed.get(), plane.compressed_length,
                           static_cast<int32_t>(std::min<size_t>(s.strip_capacity, INT32_MAX)));
    }
  }
  return true;
}

void fill_white(uint32_t* pixels, int32_t n) { std::fill(pixels, pixels + n, 0x00FFFFFFu); }

// Each stored byte is the difference from the same sample one pixel to the left, so a running sum
// restores the row. The sum has to go from left to right, because it builds on bytes already
// restored.
void undo_predictor(TiffStripReader& s, const TiffImageInfo& info) {
  const size_t e = s.plane_row_bytes;
  // The step is the distance between equal samples: 1 for separate planes, grey or palette, 3 for
  // RGB, 4 for CMYK, and the full sample count when there are extra samples. An RGB row 10 20 30 1
  // 2 3 becomes 10 20 30 11 22 33.
  size_t step = 1;
  if (info.extra_samples) step = std::max<size_t>(1, info.samples_per_pixel);
  else if (s.planes == 1 && info.full_colour && !info.palette) step = info.photometric == kPhotometricCmyk ? 4 : 3;
  for (int p = 0; p < s.planes; ++p) {
    uint8_t* r = s.plane[p].row.data();
    // The sum wraps at 256 on purpose: 250 followed by a difference of 10 gives 4.
    for (size_t i = step; i < e; ++i) r[i] = static_cast<uint8_t>(r[i] + r[i - step]);
  }
}

void convert_row(TiffCodecState& st, CmykImportConverter* transform, uint32_t* out) {
  const TiffImageInfo& info = st.info;
  TiffStripReader& s = st.strips;
  const uint8_t* r = s.plane[0].row.data();
  const int32_t w = info.width;
  const uint32_t m = st.default_mask;
  if (info.palette) {
    for (int32_t x = 0; x < w; ++x) {
      // Two 4-bit indices share a byte, the left pixel in the high half: 0xA3 gives entry 10, then
      // entry 3.
      const uint8_t index = info.bits_per_sample == 4 ? static_cast<uint8_t>((r[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F) : r[x];
      // The entry goes out unchanged and the default mask is not added, so the palette must
      // already carry the mask byte.
      out[x] = st.palette[index];
    }
    return;
  }
  const size_t spp = std::max<size_t>(1, info.samples_per_pixel);
  if (info.photometric == kPhotometricRgb) {
    if (s.planes == 3) {
      const uint8_t* g = s.plane[1].row.data();
      const uint8_t* b = s.plane[2].row.data();
      for (int32_t x = 0; x < w; ++x) out[x] = m | uint32_t(r[x]) << 16 | uint32_t(g[x]) << 8 | b[x];
    } else if (info.extra_samples) {
      // Alpha and mask run in opposite directions: alpha 255 (opaque) becomes mask 0, and alpha 0
      // becomes mask 255. Samples beyond the fourth are stepped over by spp.
      for (int32_t x = 0; x < w; ++x, r += spp)
        out[x] = uint32_t(255 - r[3]) << 24 | uint32_t(r[0]) << 16 | uint32_t(r[1]) << 8 | r[2];
    } else {
      for (int32_t x = 0; x < w; ++x, r += 3) out[x] = m | uint32_t(r[0]) << 16 | uint32_t(r[1]) << 8 | r[2];
    }
    return;
  }
  if (info.photometric == kPhotometricCmyk) {
    const size_t step = info.extra_samples ? spp : 4;
    // Reading big-endian puts cyan in the top byte whatever the file's byte order, as
    // tiff_cmyk_row_to_rgb expects.
    for (int32_t x = 0; x < w; ++x) out[x] = get_be32(r + size_t(x) * step);
    tiff_cmyk_row_to_rgb(transform, out, out, w);
    // This has to follow the conversion, which puts the default mask in the top byte. The alpha is
    // taken from the row buffer again, since out no longer holds any CMYK data.
    if (info.extra_samples)
      for (int32_t x = 0; x < w; ++x) out[x] = (out[x] & 0x00FFFFFFu) | uint32_t(255 - r[size_t(x) * step + 4]) << 24;
    return;
  }
  // Grey and bilevel.
  auto grey = [m](uint8_t v) { return m | uint32_t(v) << 16 | uint32_t(v) << 8 | v; };
  switch (info.bits_per_sample) {
    case 8:
      for (int32_t x = 0; x < w; ++x) out[x] = grey(r[x]);
      break;
    case 6:
      for (int32_t x = 0; x < w; ++x) {
        const size_t bit = size_t(x) * 6;
        // A 6-bit sample may straddle two bytes, so two are always joined. Pixel 1 starts at bit 6
        // and is shifted right by 10 - 6 = 4. For the last pixel the second byte can lie just past
        // the row, which the spare room in the row buffer allows for.
        const uint32_t pair = uint32_t(r[bit >> 3]) << 8 | r[(bit >> 3) + 1];
        out[x] = grey(st.grey_ramp[(pair >> (10 - (bit & 7))) & 0x3F]);
      }
      break;
    case 4:
      for (int32_t x = 0; x < w; ++x) out[x] = grey(st.grey_ramp[(r[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F]);
      break;
    default:
      // The leftmost pixel is the highest bit, and a set bit is white; WhiteIsZero images were
      // already inverted by the caller.
      for (int32_t x = 0; x < w; ++x) out[x] = grey((r[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0);
      break;
  }
}

}  // namespace

size_t tiff_read_at(std::istream& in, uint64_t offset, void* out, size_t n) {
  // A seek does nothing while the fail bit of an earlier short read is set, so the state is
  // cleared first. It is cleared again on the way out for the next user of the stream.
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  if (!in) {
    in.clear();
    return 0;
  }
  in.read(static_cast<char*>(out), static_cast<std::streamsize>(n));
  const size_t got = static_cast<size_t>(in.gcount());
  in.clear();
  return got;
}

std::vector<uint32_t> tiff_field_values(std::istream& in, const TiffField& field, uint32_t max_count) {
  const TiffCodecState& st = tiff_codec_state();
  std::vector<uint32_t> values;
  const size_t size = type_size(field.type);
  if (size == 0 || field.count == 0) return values;
  uint64_t count = std::min<uint64_t>(field.count, max_count);
  // Two SHORTs take 4 bytes and sit in the entry itself; three take 6, and the entry then holds
  // their offset.
  if (size * field.count <= 4) {
    for (uint64_t i = 0; i < count; ++i) values.push_back(value_at(field.value + i * size, size, st.big_endian));
    return values;
  }
  const uint32_t offset = value_at(field.value, 4, st.big_endian);
  if (offset >= st.file_length) return values;
  // The count is cut to what the file can hold after the offset before anything is allocated, so a
  // false count cannot ask for more memory than the file's own size.
  count = std::min<uint64_t>(count, (st.file_length - offset) / size);
  std::vector<uint8_t> bytes(static_cast<size_t>(count * size));
  const size_t got = tiff_read_at(in, offset, bytes.data(), bytes.size());
  for (size_t i = 0; i + size <= got; i += size) values.push_back(value_at(bytes.data() + i, size, st.big_endian));
  return values;
}

bool tiff_prepare_strips(std::istream& in) {
  TiffCodecState& st = tiff_codec_state();
  TiffStripReader& s = st.strips;
  const TiffImageInfo& info = st.info;
  s.planes = info.planes;
  const size_t width = static_cast<size_t>(std::max(info.width, 0));
  const size_t height = static_cast<size_t>(std::max(info.height, 0));
  // Rows are padded to whole bytes: 5 pixels of 6 bits are 30 bits, hence (30 + 7) / 8 = 4 bytes.
  s.sample_row_bytes = (size_t(info.bits_per_sample) * width + 7) / 8;
  const size_t spp = info.samples_per_pixel;
  if (info.extra_samples) s.plane_row_bytes = s.sample_row_bytes * spp;
  else if (s.planes == 1 && info.photometric == kPhotometricRgb) s.plane_row_bytes = s.sample_row_bytes * 3;
  else if (s.planes == 1 && info.photometric == kPhotometricCmyk) s.plane_row_bytes = s.sample_row_bytes * 4;
  else s.plane_row_bytes = s.sample_row_bytes;

  std::vector<uint32_t> offsets = tiff_field_values(in, info.strip_offsets, kMostStrips);
  // With one strip or none, the directory's rows per strip is ignored and the strip covers the
  // whole image. Otherwise it is limited to the height, which also takes care of the all-ones
  // unset value.
  if (offsets.size() <= 1) s.rows_per_strip = static_cast<uint32_t>(height);
  else s.rows_per_strip = info.rows_per_strip >= height ? static_cast<uint32_t>(height) : info.rows_per_strip;
  if (s.rows_per_strip == 0) s.rows_per_strip = 1;  // a strip holds at least a row
  // The offsets list all strips of the first plane, then those of the second, and so on. Leftover
  // offsets are dropped: 7 offsets for 3 planes give 2 strips each, and plane 1 starts at index 2.
  s.strips_per_plane = static_cast<int32_t>(offsets.size() / size_t(s.planes));
  s.strip_size = size_t(s.rows_per_strip) * s.plane_row_bytes;
  s.strip_capacity = s.strip_size + kStripSlack;
  for (int p = 0; p < s.planes; ++p) {
    auto first = offsets.begin() + std::ptrdiff_t(p) * s.strips_per_plane;
    s.plane[p].offsets.assign(first, first + s.strips_per_plane);
    s.plane[p].next_offset = 0;
  }

  // A strip never holds more than the file: a byte count past its end is not believed.
  s.largest_strip_count = 0;
  if (info.compression != kCompressionNone) {
    if (offsets.size() == 1) {
      // A lone strip may run to the end of the file, so its byte count is not consulted: offset 8
      // in a file of 1000 bytes gives 992.
      s.largest_strip_count = offsets[0] < st.file_length ? static_cast<size_t>(st.file_length - offsets[0]) : 0;
    } else {
      for (uint32_t count : tiff_field_values(in, info.strip_byte_counts, kMostStrips))
        s.largest_strip_count = std::max<size_t>(s.largest_strip_count, count);
      s.largest_strip_count = std::min<size_t>(s.largest_strip_count, static_cast<size_t>(st.file_length));
    }
  }

  // The room beyond the row lets convert_row look one byte ahead in 6-bit rows.
  const size_t row_size = s.planes > 1 ? s.sample_row_bytes + 128
                                       : s.sample_row_bytes * std::max<size_t>(spp, 4) + 512;
  try {
    for (int p = 0; p < s.planes; ++p) {
      TiffPlane& plane = s.plane[p];
      plane.row.assign(std::max(row_size, s.plane_row_bytes), 0);
      if (info.compression != kCompressionNone) {
        plane.compressed = raw_buffer(s.largest_strip_count);
        if (!plane.compressed) return false;
      }
      if (info.compression == kCompressionLzw) {
        plane.lzw_output = raw_buffer(s.strip_capacity);
        if (!plane.lzw_output) return false;
      }
    }
    s.pixel_row.assign(std::max<size_t>(width, 1), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  s.pixel_width = info.width;
  return true;
}

void tiff_reset_strips() {
  TiffStripReader& s = tiff_codec_state().strips;
  s.error = 0;
  s.cut_short = 0;
  s.strip_index = -1;
  s.rows_in_strip = 0;
  // An equal row count and strip length reads as a used-up strip, so the first tiff_decode_row
  // call loads strip 0.
  s.row_in_strip = s.rows_in_strip;
  for (TiffPlane& plane : s.plane) plane.next_offset = 0;
}

void tiff_read_row(std::istream& in, uint32_t* out) {
  TiffCodecState& st = tiff_codec_state();
  TiffStripReader& s = st.strips;
  tiff_decode_row(st.cmyk_through_transform ? st.cmyk : nullptr, in, s.pixel_row.data());
  if (out != s.pixel_row.data()) std::copy_n(s.pixel_row.data(), s.pixel_width, out);
}

void tiff_decode_row(CmykImportConverter* transform, std::istream& in, uint32_t* pixels) {
  TiffCodecState& st = tiff_codec_state();
  TiffStripReader& s = st.strips;
  const TiffImageInfo& info = st.info;
  const size_t e = s.plane_row_bytes;
  // The error stays set until tiff_reset_strips, so no later strip is tried after a failure.
  if (s.error) {
    fill_white(pixels, info.width);
    return;
  }
  bool decode = true, row_cut = false;
  if (s.row_in_strip >= s.rows_in_strip) {
    if (s.strip_index + 1 >= s.strips_per_plane) {
      for (int p = 0; p < s.planes; ++p) std::fill_n(s.plane[p].row.data(), e, uint8_t(0xFF));
      decode = false;
    } else if (!load_strip(in)) {
      s.error = 1;
      fill_white(pixels, info.width);
      return;
    }
  }
  if (decode) {
    ++s.row_in_strip;
    TiffPlane& first = s.plane[0];
    switch (info.compression) {
      case kCompressionNone:
        for (int p = 0; p < s.planes; ++p) {
          TiffPlane& plane = s.plane[p];
          // One short plane is enough to condemn the row, as its colours would mix new samples
          // with old ones. The position still moves on, to keep the planes in step.
          if (tiff_read_at(in, plane.stream_position, plane.row.data(), e) < e) row_cut = true;
          plane.stream_position += e;
        }
        break;
      case kCompressionCcitt:
        tiff_ccitt_row(first.row.data(), s.sample_row_bytes, info.width);
        break;
      case kCompressionLzw:
        for (int p = 0; p < s.planes; ++p) {
          TiffPlane& plane = s.plane[p];
          // A strip that decoded short gives zeros where its rows are missing.
          const size_t have = plane.lzw_cursor < plane.lzw_length ? std::min(e, plane.lzw_length - plane.lzw_cursor) : 0;
          std::memcpy(plane.row.data(), plane.lzw_output.get() + plane.lzw_cursor, have);
          std::memset(plane.row.data() + have, 0, e - have);
          plane.lzw_cursor += e;
        }
        break;
      case kCompressionPackBits:
        if (!tiff_packbits_row(first.row.data(), e)) s.error = 1;
        break;
      case kCompressionThunderScan:
        if (!tiff_thunderscan_row(first.row.data(), info.width)) s.error = 1;
        break;
      default:
        break;
    }
  }
  // The predictor goes first because the differences were taken between samples as stored.
  // Inverting whole bytes then suits every packed depth: 4-bit values 3 and 10 in 0x3A become 12
  // and 5 in 0xC5.
  if (info.predictor_on) undo_predictor(s, info);
  if (info.white_is_zero)
    for (size_t i = 0; i < e; ++i) s.plane[0].row[i] = static_cast<uint8_t>(~s.plane[0].row[i]);
  convert_row(st, transform, pixels);
  // A row the file does not hold is white paper, with the mask byte of the rows it does hold,
  // not what the buffer kept from the row before.
  if (row_cut) {
    s.cut_short = 1;
    std::fill(pixels, pixels + info.width, st.default_mask | 0x00FFFFFFu);
  }
}

void tiff_cmyk_row_to_rgb(CmykImportConverter* transform, uint32_t* cmyk, uint32_t* out, int32_t n) {
  const uint32_t m = tiff_codec_state().default_mask;
  if (transform && transform->transform) {
    std::vector<uint32_t> kept;
    // With separate buffers the caller gets its CMYK row back as it was, whatever ConvertRow does
    // to its input.
    if (cmyk != out) kept.assign(cmyk, cmyk + n);
    transform->ConvertRow(cmyk, out, static_cast<int16_t>(std::min(n, 32767)));
    if (cmyk != out) std::copy(kept.begin(), kept.end(), cmyk);
    for (int32_t i = 0; i < n; ++i) out[i] = (out[i] & 0x00FFFFFFu) | m;
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t v = cmyk[i];
    const uint32_t c = v >> 24, mg = (v >> 16) & 0xFF, y = (v >> 8) & 0xFF, k = v & 0xFF;
    // Black is added to each ink and the sum stops at 255: cyan 100 with black 50 gives red 105,
    // cyan 200 with black 100 gives red 0.
    out[i] = m | (255 - std::min(255u, c + k)) << 16 | (255 - std::min(255u, mg + k)) << 8 | (255 - std::min(255u, y + k));
  }
}

void tiff_free_read_buffers() {
  TiffStripReader& s = tiff_codec_state().strips;
  // Assigning a fresh plane releases its buffers and drops its strip offsets. The other counters
  // keep their values, so no row may be read until tiff_prepare_strips has run again.
  for (TiffPlane& plane : s.plane) plane = TiffPlane{};
  s.pixel_row = {};
  tiff_free_lzw_table();
}

void tiff_clear_read_buffers() { tiff_free_read_buffers(); }

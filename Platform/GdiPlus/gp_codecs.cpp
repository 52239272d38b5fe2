// PNG through libpng's simplified reader, JPEG through libjpeg, BMP by hand.
#include "gp_codecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace Gdiplus {
namespace gp {

namespace {

// Turns the bytes of an image file into a bitmap of 32-bit pixels, and a bitmap back into file
// bytes. decode_image picks a decoder from the leading signature bytes and, on success, records
// the file format in the bitmap; the decoders check the dimensions with size_ok before they
// allocate pixels. encode_image switches on the codec, and its encoders start from
// straight_pixels, so they work on tightly packed 0xAARRGGBB words whatever the bitmap's own
// format or stride. The JPEG reader and writer are split in two: an inner function holds the
// setjmp and the libjpeg object, while its caller owns the buffers that must survive a jump.
constexpr int64_t kMaxPixels = INT32_MAX / 4;

// The limit keeps the pixel data of an accepted image, at four bytes a pixel, within a signed
// 32-bit byte count: 536870911 pixels take 2147483644 bytes. The sides arrive as 64-bit values so
// that their product does not wrap before it is compared. Zero and negative sides are refused too.
bool size_ok(int64_t w, int64_t h) { return w > 0 && h > 0 && w * h <= kMaxPixels; }

Status decode_png(const uint8_t* data, size_t size, std::unique_ptr<BitmapImpl>* out) {
  png_image image;
  // libpng's simplified reader expects a zeroed structure with the version filled in before the
  // first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return UnknownImageFormat;
  // This must be read before the format field is overwritten below, because until then it
  // describes the file. A palette may carry transparent entries, so a colour-mapped file counts as
  // possibly transparent until its pixels have been looked at.
  bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0 ||
               (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  if (!size_ok(image.width, image.height)) {
    png_image_free(&image);
    return OutOfMemory;
  }
  // Asks libpng to convert whatever the file holds to 8-bit B, G, R, A bytes, which a
  // little-endian machine reads as 0xAARRGGBB words.
  image.format = PNG_FORMAT_BGRA;
  auto b = BitmapImpl::create(static_cast<int32_t>(image.width),
                              static_cast<int32_t>(image.height),
                              alpha ? PixelFormat32bppARGB : PixelFormat32bppRGB);
  if (!png_image_finish_read(&image, nullptr, b->scan0, b->stride, nullptr)) {
    png_image_free(&image);
    return UnknownImageFormat;
  }
  if (!alpha) {
    for (auto& p : b->storage) p |= 0xFF000000u;
  } else {
    // A palette image may still be fully opaque; keep such images in the opaque format.
    bool opaque = true;
    // One pixel with alpha below 255 is enough to keep the ARGB format. A file with an alpha
    // channel in which the alpha is 255 throughout also ends up as RGB.
    for (uint32_t p : b->storage) opaque = opaque && (p >> 24) == 0xFF;
    if (opaque) b->format = PixelFormat32bppRGB;
  }
  *out = std::move(b);
  return Ok;
}

struct JpegError {
  // Has to stay the first member: libjpeg hands back a pointer to this manager, and
  // jpeg_error_exit casts it to the enclosing JpegError to find the jump buffer.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which would end the process. It must not return, since
// libjpeg does not expect to continue after a fatal error; the value 1 makes the waiting setjmp
// take its failure branch.
void jpeg_error_exit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
// Drops warnings and trace messages, so a damaged but readable file decodes without output.
void jpeg_silent(j_common_ptr, int) {}

// What the JPEG reader fills, kept outside the frame that calls setjmp so that a jump back
// leaves it in a defined state.
struct JpegOutput {
  // Owned here so that a bitmap left half filled by a jump is freed when decode_jpeg's result goes
  // out of scope.
  std::unique_ptr<BitmapImpl> bitmap;
  // One row of CMYK samples. It stays empty for other colour spaces, and the read loop uses that
  // emptiness to tell the two cases apart.
  std::vector<uint8_t> line;
};

// libjpeg reports fatal errors by jumping back to the setjmp below; the frames it skips are
// the library's own.
Status decode_jpeg_into(const uint8_t* data, size_t size, JpegOutput* out) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  // The overrides come after jpeg_std_error, which fills in the whole manager and would otherwise
  // undo them.
  err.mgr.error_exit = jpeg_error_exit;
  err.mgr.emit_message = jpeg_silent;
  // Yields 0 when called directly and 1 when jpeg_error_exit jumps here. It has to precede the
  // libjpeg calls that can fail, because the jump buffer holds nothing usable until it has run.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return UnknownImageFormat;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return UnknownImageFormat;
  }
  // libjpeg can turn YCCK into CMYK but not CMYK into RGB, so both four-ink kinds are read as CMYK
  // and converted in the loop below. The rest is delivered directly in the bitmap's own byte
  // order.
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
    cinfo.out_color_space = JCS_CMYK;
  } else {
    cinfo.out_color_space = JCS_EXT_BGRA;
  }
  // The output width and height are settled by this call, which is why the size check follows it.
  jpeg_start_decompress(&cinfo);
  if (!size_ok(cinfo.output_width, cinfo.output_height)) {
    jpeg_destroy_decompress(&cinfo);
    return OutOfMemory;
  }
  out->bitmap = BitmapImpl::create(static_cast<int32_t>(cinfo.output_width),
                                   static_cast<int32_t>(cinfo.output_height),
                                   PixelFormat32bppRGB);
  if (cinfo.out_color_space == JCS_CMYK) out->line.resize(static_cast<size_t>(out->bitmap->width) * 4);
  // jpeg_read_scanlines advances output_scanline, so the row number is taken before the call and
  // the loop needs no counter of its own.
  while (cinfo.output_scanline < cinfo.output_height) {
    int32_t y = static_cast<int32_t>(cinfo.output_scanline);
    uint32_t* dst = out->bitmap->row(y);
    // Without a CMYK line buffer, libjpeg writes straight into the bitmap's row and no copy is
    // made.
    JSAMPROW row = out->line.empty() ? reinterpret_cast<JSAMPROW>(dst) : out->line.data();
    jpeg_read_scanlines(&cinfo, &row, 1);
    if (!out->line.empty()) {
      // Adobe writes CMYK inverted: each stored byte is 255 minus the ink.
      for (int32_t x = 0; x < out->bitmap->width; ++x) {
        const uint8_t* p = &out->line[static_cast<size_t>(x) * 4];
        uint32_t k = p[3];
        // With inverted samples, multiplying by the stored black gives the light that remains. A
        // stored cyan of 255 (no ink) and a stored black of 128 give red 255 * 128 / 255 = 128.
        uint32_t r = p[0] * k / 255, g = p[1] * k / 255, bl = p[2] * k / 255;
        dst[x] = 0xFF000000u | (r << 16) | (g << 8) | bl;
      }
    } else {
      for (int32_t x = 0; x < out->bitmap->width; ++x) dst[x] |= 0xFF000000u;
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return Ok;
}

// Keeps the owning objects out of the frame that calls setjmp. The caller's pointer is changed
// only on success; otherwise a partly read bitmap is destroyed along with the local result.
Status decode_jpeg(const uint8_t* data, size_t size, std::unique_ptr<BitmapImpl>* out) {
  JpegOutput result;
  Status s = decode_jpeg_into(data, size, &result);
  if (s == Ok) *out = std::move(result.bitmap);
  return s;
}

uint32_t le32(const uint8_t* p) {
  // The top byte is widened to unsigned before the shift, because a value of 128 or more would
  // otherwise be shifted into the sign bit of an int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Shifts and widths of a bit-field mask, to widen a field to 8 bits.
struct Field {
  int shift = 0;
  int bits = 0;
  // Counts the zero bits below the field, then the run of ones. The mask 0x7C00 gives shift 10 and
  // 5 bits. A zero mask leaves both at 0, and the early return also keeps the first loop from
  // running forever.
  explicit Field(uint32_t mask) {
    if (!mask) return;
    while (!(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    while (mask & 1) {
      mask >>= 1;
      ++bits;
    }
  }
  uint32_t get(uint32_t v) const {
    if (!bits) return 0;
    // A shift by 32 is undefined for a 32-bit value, so a full-width mask is handled apart.
    uint32_t x = (v >> shift) & ((bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1));
    // Wide fields lose their low bits: ten bits of 0x3FF become 255. Narrow ones are scaled so
    // that their maximum reaches 255; in five bits, 31 gives 255 and 16 gives 16 * 255 / 31 = 131.
    if (bits >= 8) return x >> (bits - 8);
    return (x * 255) / ((1u << bits) - 1);
  }
};

Status decode_bmp(const uint8_t* data, size_t size, std::unique_ptr<BitmapImpl>* out) {
  // 14 bytes of file header plus the 12 bytes of the smallest info header; the reads up to the
  // header size depend on this.
  if (size < 14 + 12) return UnknownImageFormat;
  uint32_t pixel_offset = le32(data + 10);
  const uint8_t* h = data + 14;
  uint32_t header_size = le32(h);
  // Once this holds, fields inside the declared header can be read without further size checks.
  // The sum is made in size_t so that a huge header size does not wrap on a 64-bit build.
  if (header_size < 12 || 14 + static_cast<size_t>(header_size) > size) return UnknownImageFormat;
  int64_t width, height;
  uint16_t bits;
  uint32_t compression = 0, colors_used = 0;
  uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  size_t palette_entry = 4;
  // The 12-byte header stores its dimensions in 16 bits and its palette entries as three bytes,
  // without the fourth padding byte.
  if (header_size == 12) {
    width = le16(h + 4);
    height = static_cast<int16_t>(le16(h + 6));
    bits = le16(h + 10);
    palette_entry = 3;
  } else {
    if (header_size < 40) return UnknownImageFormat;
    width = static_cast<int32_t>(le32(h + 4));
    height = static_cast<int32_t>(le32(h + 8));
    bits = le16(h + 14);
    compression = le32(h + 16);
    colors_used = le32(h + 32);
    if (compression == BI_BITFIELDS) {
      // The masks follow the 40-byte header, or sit inside a larger one.
      if (14 + 40 + 12 > size) return UnknownImageFormat;
      // Either way the masks start 40 bytes after the start of the info header, so one offset
      // serves both layouts. The alpha mask is read only when the header is long enough to contain
      // it, at bytes 52 to 55.
      for (int i = 0; i < 3; ++i) masks[i] = le32(h + 40 + 4 * i);
      masks[3] = header_size >= 56 ? le32(h + 52) : 0;
    } else if (compression != BI_RGB) {
      return UnknownImageFormat;  // run-length and embedded codecs are not read
    }
  }
  // A negative height means that the first stored row is the top one. The 64-bit variable lets
  // even the lowest 32-bit value be negated.
  bool top_down = height < 0;
  if (top_down) height = -height;
  if (!size_ok(width, height)) return UnknownImageFormat;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return UnknownImageFormat;
  // Without explicit masks, 16-bit pixels hold five bits per channel, and the masks set up at the
  // start fit 32-bit pixels only.
  if (bits == 16 && compression == BI_RGB) {
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  }
  std::vector<uint32_t> palette;
  if (bits <= 8) {
    // A count of zero stands for the full palette, such as 16 entries at 4 bits.
    size_t count = colors_used ? colors_used : (1u << bits);
    if (count > 256) return UnknownImageFormat;
    // The palette follows the header, and also the three masks when they lie outside a 40-byte
    // header.
    size_t at = 14 + header_size + (compression == BI_BITFIELDS && header_size == 40 ? 12 : 0);
    if (at + count * palette_entry > size) return UnknownImageFormat;
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* p = data + at + i * palette_entry;
      palette.push_back(0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0]);
    }
  }
  // Stored rows are padded to a multiple of four bytes. Three pixels at 24 bits need 9 bytes and
  // occupy (72 + 31) / 32 * 4 = 12.
  size_t row_bytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  // The offset is compared first so that the unsigned subtraction cannot wrap. After this check
  // the pixel loop reads rows without testing bounds.
  if (pixel_offset > size || row_bytes * height > size - pixel_offset) return UnknownImageFormat;
  // The fourth byte counts as alpha only when the file gives a mask for it; plain 32-bit files are
  // treated as opaque.
  bool alpha = masks[3] != 0 && (bits == 16 || bits == 32);
  auto b = BitmapImpl::create(static_cast<int32_t>(width), static_cast<int32_t>(height),
                              alpha ? PixelFormat32bppARGB : PixelFormat32bppRGB);
  Field fr(masks[0]), fg(masks[1]), fb(masks[2]), fa(masks[3]);
  for (int64_t y = 0; y < height; ++y) {
    // Bottom-up files are flipped here: with a height of 3, output row 0 is read from stored row
    // 2.
    const uint8_t* src = data + pixel_offset + row_bytes * (top_down ? y : height - 1 - y);
    uint32_t* dst = b->row(static_cast<int32_t>(y));
    for (int64_t x = 0; x < width; ++x) {
      uint32_t v;
      switch (bits) {
        case 1:
        case 4:
        case 8: {
          size_t bit = static_cast<size_t>(x) * bits;
          // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 0 shifts by 4
          // and x = 1 shifts by 0.
          uint32_t index = (src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
          // A palette may be shorter than the index range allows, and indexes past its end become
          // opaque black.
          v = index < palette.size() ? palette[index] : 0xFF000000u;
          break;
        }
        case 24: {
          const uint8_t* p = src + x * 3;
          v = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
          break;
        }
        default: {
          uint32_t raw = bits == 16 ? le16(src + x * 2) : le32(src + x * 4);
          uint32_t a = alpha ? fa.get(raw) : 0xFF;
          v = (a << 24) | (fr.get(raw) << 16) | (fg.get(raw) << 8) | fb.get(raw);
          break;
        }
      }
      dst[x] = v;
    }
  }
  *out = std::move(b);
  return Ok;
}

}  // namespace

Status decode_image(const uint8_t* data, size_t size, std::unique_ptr<BitmapImpl>* out) {
  // Four bytes cover the signature tests for JPEG and BMP; the PNG test checks for its own eight.
  if (!data || size < 4) return UnknownImageFormat;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Status s = UnknownImageFormat;
  GUID format = ImageFormatMemoryBMP;
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
    s = decode_png(data, size, out);
    format = ImageFormatPNG;
  } else if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    s = decode_jpeg(data, size, out);
    format = ImageFormatJPEG;
  } else if (data[0] == 'B' && data[1] == 'M') {
    s = decode_bmp(data, size, out);
    format = ImageFormatBMP;
  }
  // The raw format is set after decoding because the decoders create the bitmap without it. Data
  // that matches no signature leaves the status at UnknownImageFormat and the output untouched.
  if (s == Ok && *out) (*out)->raw_format = format;
  return s;
}

namespace {

// The bitmap's rows as straight 0xAARRGGBB words, opaque for the RGB format.
std::vector<uint32_t> straight_pixels(const BitmapImpl& b) {
  // The result has no row padding: pixel (x, y) is at y * width + x. Premultiplied bitmaps are
  // converted back to straight alpha, since the encoders expect plain colour values.
  std::vector<uint32_t> out(static_cast<size_t>(b.width) * b.height);
  for (int32_t y = 0; y < b.height; ++y)
    convert_pixels(b.row(y), b.format, out.data() + static_cast<size_t>(y) * b.width,
                   b.format == PixelFormat32bppRGB ? PixelFormat32bppRGB : PixelFormat32bppARGB,
                   static_cast<size_t>(b.width));
  return out;
}

void put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

Status encode_bmp(const BitmapImpl& b, std::vector<uint8_t>* out) {
  std::vector<uint32_t> px = straight_pixels(b);
  bool opaque = b.format == PixelFormat32bppRGB;
  uint32_t bits = opaque ? 24 : 32;
  size_t row_bytes = ((static_cast<size_t>(b.width) * bits + 31) / 32) * 4;
  size_t image = row_bytes * static_cast<size_t>(b.height);
  // The file size field has 32 bits and counts the 54 header bytes as well, so the image must
  // leave room for them.
  if (image > UINT32_MAX - 54) return OutOfMemory;
  std::vector<uint8_t>& v = *out;
  v.clear();
  v.reserve(54 + image);
  v.push_back('B');
  v.push_back('M');
  put32(v, static_cast<uint32_t>(54 + image));
  put32(v, 0);
  // The pixels start right after the 14-byte file header and the 40-byte info header, as no
  // palette is written.
  put32(v, 54);
  put32(v, 40);
  put32(v, static_cast<uint32_t>(b.width));
  put32(v, static_cast<uint32_t>(b.height));  // bottom-up
  put16(v, 1);
  put16(v, bits);
  put32(v, 0);  // BI_RGB
  put32(v, static_cast<uint32_t>(image));
  put32(v, 3780);  // 96 dpi
  put32(v, 3780);
  put32(v, 0);
  put32(v, 0);
  for (int32_t y = b.height - 1; y >= 0; --y) {
    const uint32_t* row = px.data() + static_cast<size_t>(y) * b.width;
    // Padding is measured from the start of the row. Five opaque pixels take 15 bytes and get one
    // zero byte to reach 16.
    size_t start = v.size();
    for (int32_t x = 0; x < b.width; ++x) {
      uint32_t p = row[x];
      v.push_back(static_cast<uint8_t>(p));
      v.push_back(static_cast<uint8_t>(p >> 8));
      v.push_back(static_cast<uint8_t>(p >> 16));
      if (!opaque) v.push_back(static_cast<uint8_t>(p >> 24));
    }
    while (v.size() - start < row_bytes) v.push_back(0);
  }
  return Ok;
}

Status encode_png(const BitmapImpl& b, std::vector<uint8_t>* out) {
  std::vector<uint32_t> px = straight_pixels(b);
  bool opaque = b.format == PixelFormat32bppRGB;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(b.width);
  image.height = static_cast<png_uint_32>(b.height);
  std::vector<uint8_t> rows;
  if (opaque) {
    image.format = PNG_FORMAT_BGR;
    rows.reserve(px.size() * 3);
    for (uint32_t p : px) {
      rows.push_back(static_cast<uint8_t>(p));
      rows.push_back(static_cast<uint8_t>(p >> 8));
      rows.push_back(static_cast<uint8_t>(p >> 16));
    }
  } else {
    image.format = PNG_FORMAT_BGRA;
    rows.resize(px.size() * 4);
    // The words already lie in memory as B, G, R, A on a little-endian machine, so they can be
    // copied as they are.
    std::memcpy(rows.data(), px.data(), rows.size());
  }
  png_alloc_size_t size = 0;
  // With no buffer, the call only works out the size that is needed. The second call writes the
  // file and reports the bytes used, to which the vector is then cut. A row stride of 0 means
  // tightly packed rows.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr)) return GenericError;
  out->resize(size);
  if (!png_image_write_to_memory(&image, out->data(), &size, 0, rows.data(), 0, nullptr)) return GenericError;
  out->resize(size);
  return Ok;
}

// What the JPEG writer fills, outside the frame that calls setjmp.
struct JpegSink {
  // Starting as null makes jpeg_mem_dest allocate the buffer itself, with malloc, which is why
  // encode_jpeg releases it with std::free rather than delete.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

Status encode_jpeg_into(const std::vector<uint8_t>& rgb, int width, int height, int quality, JpegSink* sink) {
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_error_exit;
  err.mgr.emit_message = jpeg_silent;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return GenericError;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &sink->buffer, &sink->size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // jpeg_set_defaults depends on the input colour space, so that is set before it; the quality
  // comes afterwards because the defaults would overwrite it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg takes rows through a non-const pointer but only reads them when compressing, hence
    // the cast.
    auto* row = const_cast<JSAMPLE*>(rgb.data() + static_cast<size_t>(cinfo.next_scanline) * width * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return Ok;
}

Status encode_jpeg(const BitmapImpl& b, int quality, std::vector<uint8_t>* out) {
  std::vector<uint32_t> px = straight_pixels(b);
  std::vector<uint8_t> rgb;
  rgb.reserve(px.size() * 3);
  for (uint32_t p : px) {
    // Transparent pixels show what their colour is on white, as an opaque format must.
    uint32_t a = p >> 24;
    // Adding 127 rounds to the nearest value. Black at alpha 128 gives (0 + 255 * 127 + 127) / 255
    // = 127, and at alpha 255 the colour comes through unchanged.
    auto on_white = [&](uint32_t c) { return static_cast<uint8_t>((c * a + 255 * (255 - a) + 127) / 255); };
    rgb.push_back(on_white((p >> 16) & 0xFF));
    rgb.push_back(on_white((p >> 8) & 0xFF));
    rgb.push_back(on_white(p & 0xFF));
  }
  JpegSink sink;
  Status s = encode_jpeg_into(rgb, b.width, b.height, quality, &sink);
  if (s == Ok && sink.buffer) out->assign(sink.buffer, sink.buffer + sink.size);
  if (sink.buffer) std::free(sink.buffer);
  return s;
}

}  // namespace

Status encode_image(const BitmapImpl& bitmap, Codec codec, int quality, std::vector<uint8_t>* out) {
  // Bitmaps without pixels are refused here, so the encoders can assume at least one row and one
  // column.
  if (bitmap.width <= 0 || bitmap.height <= 0) return InvalidParameter;
  switch (codec) {
    case Codec::Bmp: return encode_bmp(bitmap, out);
    case Codec::Png: return encode_png(bitmap, out);
    case Codec::Jpeg: return encode_jpeg(bitmap, std::clamp(quality, 0, 100), out);
  }
  return UnknownImageFormat;
}

}  // namespace gp
}  // namespace Gdiplus

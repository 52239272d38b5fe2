/*
 * Reads PNG and BMP files into one common form: 4 bytes per pixel in blue, green, red, alpha
 * order, top row first, without padding between rows. PNG decoding is left to libpng's simplified
 * API, while BMP headers, palettes and rows are taken apart here. Both loaders return nullopt on
 * failure and write a message that starts with the path through error, which must therefore point
 * to a string.
 */
#include "images.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace rescomp {

std::optional<plat::ResourceImage> load_png(const std::string& path, std::string* error) {
  png_image png;
  // libpng expects the struct zeroed and the version set before the first call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    *error = path + ": " + png.message;
    return std::nullopt;
  }
  plat::ResourceImage image;
  // Must be read before the next line replaces the file's own format with the requested one. The
  // buffer size further down depends on the new format.
  image.has_alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.format = PNG_FORMAT_BGRA;
  image.width = static_cast<int32_t>(png.width);
  image.height = static_cast<int32_t>(png.height);
  image.bgra.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.bgra.data(), 0, nullptr)) {
    *error = path + ": " + png.message;
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

namespace {

// The top byte is widened before shifting, because a byte of 0x80 or more shifted by 24 would not
// fit a signed int.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

std::optional<plat::ResourceImage> load_bmp(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot be read";
    return std::nullopt;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto bad = [&](const char* why) {
    *error = path + ": " + why;
    return std::nullopt;
  };
  // 54 bytes are the 14-byte file header plus the 40-byte info header, which covers the fixed
  // field offsets read below.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return bad("not a BMP file");
  uint32_t pixels_at = le32(&b[10]);
  uint32_t header_size = le32(&b[14]);
  if (header_size < 40 || 14 + header_size > b.size()) return bad("unsupported BMP header");
  int32_t width = static_cast<int32_t>(le32(&b[18]));
  int32_t height = static_cast<int32_t>(le32(&b[22]));
  uint16_t bits = le16(&b[28]);
  uint32_t compression = le32(&b[30]);
  uint32_t colours = le32(&b[46]);
  // A negative height marks rows stored from the top down; a positive one means the bottom row
  // comes first.
  bool top_down = height < 0;
  if (top_down) height = -height;
  if (width <= 0 || height <= 0 || width > 0x8000 || height > 0x8000) return bad("bad BMP size");
  if (compression != 0 && !(compression == 3 && bits == 32)) return bad("compressed BMP files are not supported");
  if (bits != 8 && bits != 24 && bits != 32) return bad("only 8, 24 and 32 bits per pixel are supported");
  // Compression 3 puts three channel masks at offsets 54 to 65. With these values the bytes
  // already lie in blue, green, red order, so pixels can be copied unchanged.
  if (compression == 3 && (b.size() < 66 || le32(&b[54]) != 0x00FF0000 || le32(&b[58]) != 0x0000FF00 ||
                           le32(&b[62]) != 0x000000FF))
    return bad("only the standard 32-bit channel masks are supported");
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes and occupy 12.
  size_t stride = (static_cast<size_t>(width) * bits / 8 + 3) & ~size_t{3};
  if (pixels_at > b.size() || stride * height > b.size() - pixels_at) return bad("pixel data cut short");
  const uint8_t* palette = &b[14 + header_size];
  if (bits == 8) {
    // A colour count of 0 stands for the full 256 entries.
    if (colours == 0) colours = 256;
    if (colours > 256 || 14 + header_size + colours * 4 > pixels_at) return bad("bad BMP palette");
  }
  plat::ResourceImage image;
  image.width = width;
  image.height = height;
  image.bgra.resize(static_cast<size_t>(width) * height * 4);
  bool any_alpha = false;
  for (int32_t y = 0; y < height; ++y) {
    // For a bottom-up file of height 2, output row 0 comes from stored row 1.
    const uint8_t* row = &b[pixels_at + stride * static_cast<size_t>(top_down ? y : height - 1 - y)];
    uint8_t* out = &image.bgra[static_cast<size_t>(y) * width * 4];
    for (int32_t x = 0; x < width; ++x, out += 4) {
      if (bits == 8) {
        uint8_t index = row[x];
        if (index >= colours) return bad("palette index out of range");
        // Palette entries are 4 bytes: blue, green, red and a reserved byte, which is not copied;
        // the pixel is made opaque instead.
        std::memcpy(out, palette + index * 4, 3);
        out[3] = 0xFF;
      } else if (bits == 24) {
        std::memcpy(out, row + x * 3, 3);
        out[3] = 0xFF;
      } else {
        std::memcpy(out, row + x * 4, 4);
        any_alpha = any_alpha || out[3] != 0;
      }
    }
  }
  // 32-bit files that leave the fourth byte 0 everywhere mean it as unused: opaque.
  if (bits == 32) {
    image.has_alpha = any_alpha;
    if (!any_alpha)
      for (size_t i = 3; i < image.bgra.size(); i += 4) image.bgra[i] = 0xFF;
  }
  return image;
}

}  // namespace rescomp
